// Static initialiser of the eight placement positions of the location scene's
// transforms: a 2 x 4 grid of positions at 0x83C4E140, each multiplied lane by
// lane by the scale word at 0x82064494 in the vector unit's mode (denormal
// inputs and products flushed to zero).
#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kScale = 0x82064494;
constexpr uint32_t kW = 0x823E9434;
constexpr uint32_t kPositions = 0x83C4E140;
constexpr uint32_t kXNear = 0x823EDDEC, kXFar = 0x823EDDDC, kY = 0x823EDDF0;
constexpr uint32_t kZ[4] = {0x823EDDF4, 0x823EDDE8, 0x823EDDE4, 0x823EDDE0};

// Sets the vector unit's float mode: flush to zero and denormals as zero.
void enter_vector_mode(PPCContext& ctx) {
  constexpr uint32_t kVectorMode =
      PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
  ctx.fpscr.csr |= kVectorMode;
#if defined(__x86_64__) || defined(_M_X64)
  _mm_setcsr(_mm_getcsr() | kVectorMode);
#endif
}

}  // namespace

// Builds the placement positions (s x x, s x y, s x z, s x W); the scalar
// components pass through the scratch words r1-64 to r1-49, the product is
// stored with one aligned vector store per position. Leaves the vector mode
// set.
PPC_FUNC_IMPL(__imp__sub_82A1B490) {
  ctx.r12 = ctx.lr;
  sub_829EFDEC(ctx, base);
  const uint32_t sp = guest::r32(ctx.r1);
  velra::crt::enter_scalar_mode(ctx);
  const float s = guest::flush_denormal(guest::load_f32(base, kScale));
  for (uint32_t i = 0; i < 8; ++i) {
    velra::crt::enter_scalar_mode(ctx);
    const uint32_t sources[4] = {i < 4 ? kXNear : kXFar, kY, kZ[i % 4], kW};
    for (uint32_t lane = 0; lane < 4; ++lane) {
      guest::store_u32(base, sp - 64 + 4 * lane, guest::load_u32(base, sources[lane]));
    }
    enter_vector_mode(ctx);
    guest::v128 product{};
    for (int lane = 0; lane < 4; ++lane) {
      const float value = guest::flush_denormal(guest::load_f32(base, sp - 64 + 4 * lane));
      guest::v128_set_element(product, lane, value * s);
    }
    ctx.v[0] = product;
    guest::store_v128(base, kPositions + 16 * i, product);
  }
  sub_829EFE3C(ctx, base);
}
