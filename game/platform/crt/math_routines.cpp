// The guest C runtime's double-precision math routines: argument in f1 (and
// f2), result in f1. They run in the scalar float mode (denormals kept).
#include <bit>
#include <cmath>
#include <cstdint>

#include "crt.h"

namespace {

// The runtime's switch to the scalar float mode, asked only when the
// context shows the vector mode (the switch does nothing otherwise).
void scalar_mode(PPCContext& ctx) {
  constexpr uint32_t kVectorMode =
      PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
  if ((ctx.fpscr.csr & kVectorMode) != 0) velra::crt::enter_scalar_mode(ctx);
}

template <double (*Fn)(double)>
void unary(PPCContext& ctx) {
  scalar_mode(ctx);
  ctx.f1 = Fn(ctx.f1);
}

// The sine and the cosine are asked for the same angle several times in a row
// (a position, then its velocity, then the forces at it): each keeps, per
// thread, its last argument and result, and a repeat gives the very same
// bits. The host follows the context into the scalar mode first; should the
// two ever differ, only a denormal argument could come out otherwise, so
// those are always computed afresh.
template <double (*Fn)(double)>
void remembered(PPCContext& ctx) {
  struct Last {
    uint64_t argument = 0;
    bool valid = false;
    double result = 0.0;
  };
  thread_local Last last;
  scalar_mode(ctx);
  const double x = ctx.f1;
  const uint64_t argument = std::bit_cast<uint64_t>(x);
  if (last.valid && last.argument == argument) {
    ctx.f1 = last.result;
    return;
  }
  const double result = Fn(x);
  if (std::fpclassify(x) != FP_SUBNORMAL) last = {argument, true, result};
  ctx.f1 = result;
}

template <double (*Fn)(double, double)>
void binary(PPCContext& ctx) {
  scalar_mode(ctx);
  ctx.f1 = Fn(ctx.f1, ctx.f2);
}

// ceil as the runtime gives it: NaN, zeros and magnitudes of 2^52 and more
// come back unchanged; values between -1 and 0 give +0.0.
double runtime_ceil(double x) {
  if (std::isnan(x) || x == 0.0 || std::fabs(x) >= 4503599627370496.0) return x;
  if (x < 0.0 && x > -1.0) return 0.0;
  return std::ceil(x);
}

double host_sin(double x) { return std::sin(x); }
double host_cos(double x) { return std::cos(x); }
double host_tan(double x) { return std::tan(x); }
double host_atan(double x) { return std::atan(x); }
double host_asin(double x) { return std::asin(x); }
double host_acos(double x) { return std::acos(x); }
double host_floor(double x) { return std::floor(x); }
double host_exp(double x) { return std::exp(x); }
double host_log(double x) { return std::log(x); }
double host_log10(double x) { return std::log10(x); }
double host_atan2(double y, double x) { return std::atan2(y, x); }
double host_pow(double x, double y) { return std::pow(x, y); }
double host_fmod(double x, double y) { return std::fmod(x, y); }

}  // namespace

PPC_FUNC_IMPL(__imp__sub_829EBBF0) { unary<runtime_ceil>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829ECC30) { unary<host_atan>(ctx); }
// atan2: f1 = y, f2 = x.
PPC_FUNC_IMPL(__imp__sub_829ECD18) { binary<host_atan2>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829ECE48) { remembered<host_sin>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829ECF20) { remembered<host_cos>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829ECFF8) { unary<host_tan>(ctx); }
// pow: f1 raised to f2.
PPC_FUNC_IMPL(__imp__sub_829ED880) { binary<host_pow>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EDD80) { binary<host_fmod>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EE130) { unary<host_asin>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EE1F8) { unary<host_acos>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EE5B0) { unary<host_floor>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EEC88) { unary<host_exp>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EF600) { unary<host_log>(ctx); }
PPC_FUNC_IMPL(__imp__sub_829EF780) { unary<host_log10>(ctx); }
