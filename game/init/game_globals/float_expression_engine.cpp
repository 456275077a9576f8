// Engine of the single-float expression initialisers (see initialiser_rows.h):
// layout values of the online lobby derived from its base values, the casino
// values derived with a square root and the small copies next to them.
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "init/game_globals/initialiser_rows.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

namespace {

// The guest's negated multiply-subtract flips the sign of its result unless
// that result is a NaN, which passes through with its own sign.
double negated(double value) { return std::isnan(value) ? value : -value; }

// a * b + c formed exactly, rounded to double and then to single.
double fused(double a, double b, double c) { return guest::round_single(guest::fma(a, b, c)); }

// a * b - c, fused; a NaN c (with numeric factors) comes through as it is,
// not with the sign its negation would give it.
double fused_difference(double a, double b, double c) {
  if (std::isnan(c) && !std::isnan(a) && !std::isnan(b)) return guest::round_single(c);
  return fused(a, b, -c);
}

}  // namespace

void float_expression(PPCContext& ctx, uint8_t* base, const FloatExpressionRow& row) {
  if (row.form == ExpressionForm::Copy) {
    guest::store_u32(base, row.target, guest::load_u32(base, row.a));
    return;
  }
  crt::enter_scalar_mode(ctx);
  const auto in = [base](uint32_t address) -> double { return guest::load_f32(base, address); };
  const auto single = [](double value) { return guest::round_single(value); };
  const auto put = [base](uint32_t address, double value) {
    guest::store_f32(base, address, static_cast<float>(value));
  };
  switch (row.form) {
    case ExpressionForm::Copy: break;
    case ExpressionForm::Sum: put(row.target, single(in(row.a) + in(row.b))); break;
    case ExpressionForm::Difference: put(row.target, single(in(row.a) - in(row.b))); break;
    case ExpressionForm::Product: put(row.target, single(in(row.a) * in(row.b))); break;
    case ExpressionForm::MultiplyAdd:
      put(row.target, fused(in(row.a), in(row.b), in(row.c)));
      break;
    case ExpressionForm::MultiplySubtract:
      put(row.target, fused_difference(in(row.a), in(row.b), in(row.c)));
      break;
    case ExpressionForm::NegatedMultiplySubtract:
      put(row.target, negated(fused_difference(in(row.a), in(row.b), in(row.c))));
      break;
    case ExpressionForm::Approach: {
      // The start value is read once, before the target (often the same word) is written.
      const double start = in(row.a);
      put(row.target, fused(single(in(row.b) - start), in(row.c), start));
      break;
    }
    case ExpressionForm::ProductOfProduct:
      put(row.target, single(in(row.a) * single(in(row.b) * in(row.c))));
      break;
    case ExpressionForm::ScaledNegatedMultiplySubtract:
      put(row.target,
          single(in(row.d) * negated(fused_difference(in(row.a), in(row.b), in(row.c)))));
      break;
    case ExpressionForm::NegatedDifferenceLess:
      put(row.target, single(-single(in(row.a) - in(row.b)) - in(row.c)));
      break;
    case ExpressionForm::DifferenceDifference:
      put(row.target, single(single(in(row.a) - in(row.b)) - in(row.c)));
      break;
    case ExpressionForm::SumOfDifference:
      put(row.target, single(in(row.c) + single(in(row.a) - in(row.b))));
      break;
    case ExpressionForm::DifferenceOfSum:
      put(row.target, single(single(in(row.a) + in(row.b)) - in(row.c)));
      break;
    case ExpressionForm::MultiplyAddDifference:
      put(row.target, single(fused(in(row.a), in(row.b), in(row.c)) - in(row.d)));
      break;
    case ExpressionForm::UnsignedWord: {
      // The wrapped 32-bit result, zero-extended, goes through the 8-byte
      // scratch word at r1-16 into a 64-bit integer conversion (exact).
      const uint32_t word = guest::load_u32(base, row.a) + static_cast<uint32_t>(row.addend);
      const uint32_t scratch = static_cast<uint32_t>(ctx.r1) - 16;
      guest::store_u64(base, scratch, word);
      put(row.target, single(static_cast<double>(guest::load_u64(base, scratch))));
      break;
    }
    case ExpressionForm::ScaledSquares: {
      const double s = single(in(row.a) * in(row.a));
      const double outer = single(in(row.b) * s);
      put(row.target, outer);
      put(row.target + 4, single(s * in(row.c)));
      put(row.target + 8, outer);
      guest::store_u32(base, row.target + 12, 0);
      break;
    }
    case ExpressionForm::ScaledVector: {
      // The product is formed by the vector unit, whose mode stays set.
      constexpr uint32_t kVectorMode =
          PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
      ctx.fpscr.csr |= kVectorMode;
#if defined(__x86_64__) || defined(_M_X64)
      _mm_setcsr(_mm_getcsr() | kVectorMode);
#endif
      const auto lane = [&](uint32_t address) {
        return guest::flush_denormal(guest::flush_denormal(guest::load_f32(base, address)) *
                                     guest::flush_denormal(guest::load_f32(base, row.c)));
      };
      const float outer = lane(row.a);
      guest::store_f32(base, row.target, outer);
      guest::store_f32(base, row.target + 4, lane(row.b));
      guest::store_f32(base, row.target + 8, outer);
      guest::store_f32(base, row.target + 12, outer);
      break;
    }
    case ExpressionForm::SlopeSquareRoot: {
      // A negative or NaN argument goes to the runtime's square root, which
      // answers with a NaN.
      const double run = single(in(row.a) - in(row.a + 8));
      const double rise = single(in(row.a + 4) - in(row.a + 12));
      const double p = single(in(row.b) * single(rise / run));
      double v;
      if (p >= 0) {
        v = single(std::sqrt(p));
      } else {
        v = std::isnan(p) ? p : std::numeric_limits<double>::quiet_NaN();
      }
      put(row.target, v);
      break;
    }
    case ExpressionForm::ProductPair: {
      const double shared = in(row.b);
      put(row.target, single(in(row.a) * shared));
      put(row.target + 4, single(in(row.c) * shared));
      break;
    }
  }
}

}  // namespace velra::game::game_globals
