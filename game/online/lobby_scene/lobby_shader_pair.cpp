// The lobby's own vertex and pixel shader pair and the draw method of the
// lobby objects that wrap an inner object: the pair is made on the first draw
// (and again while its making fails), bound, and the inner object draws with
// the same context.
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kVertexShader = 0x83984ED8;  // handles, 0 until made
constexpr uint32_t kPixelShader = 0x83984EDC;
constexpr uint32_t kVertexMicrocode = 0x821EABB8;
constexpr uint32_t kPixelMicrocode = 0x821EAE28;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kInnerDrawSlot = 4;

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Draw of a wrapping lobby object: r3 = the wrapper (+4 its inner object, 0
// for none), r4 = the draw context, whose +12 record gets its word +28
// cleared. Only the vertex shader's word tells whether the pair exists, so a
// pair whose making failed is made again on the next draw. r3 = 1 without an
// inner object, else what its slot-4 draw answers.
PPC_FUNC_IMPL(__imp__sub_8256A820) {
  const uint32_t wrapper = r32(ctx.r3), context = r32(ctx.r4);
  guest::store_u32(base, guest::load_u32(base, context + 12) + 28, 0);
  if (guest::load_u32(base, kVertexShader) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kVertexMicrocode;
    ctx.r5 = kVertexShader;
    sub_824B5B00(ctx, base);
    ctx.r3 = kRenderContext;
    ctx.r4 = kPixelMicrocode;
    ctx.r5 = kPixelShader;
    sub_824B5B60(ctx, base);
  }
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShader);
  ctx.r5 = guest::load_u32(base, kPixelShader);
  sub_8273EE30(ctx, base);
  const uint32_t inner = guest::load_u32(base, wrapper + 4);
  if (inner == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r4 = context;
  guest::call_virtual(ctx, base, inner, kInnerDrawSlot);
}
