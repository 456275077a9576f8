// The vertex declaration of the screen quads with a packed colour.
#include "render/render_helpers/render_helpers.h"

namespace {
constexpr uint32_t kDeclaration = 0x83984F1C;
}  // namespace

// Creates once the declaration {three-float position, packed colour, two-float
// texture coordinate; 24 bytes a vertex} into 0x83984F1C; r3 = it (0 while the
// creation fails, which the next call tries again).
PPC_FUNC_IMPL(__imp__sub_825550F8) {
  using namespace velra::game::render_helpers;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t elements = frame.local(0x60);
  write_element(base, elements, 0, 0, kTypeFloat3, kUsagePosition, 0);
  write_element(base, elements + 12, 0, 12, kTypeColour, kUsageColour, 0);
  write_element(base, elements + 24, 0, 16, kTypeFloat2, kUsageTexcoord, 0);
  write_end_marker(base, elements + 36);
  if (guest::load_u32(base, kDeclaration) == 0) {
    ctx.r3 = velra::game::engine::kRenderContext;
    ctx.r4 = elements;
    ctx.r5 = kDeclaration;
    sub_82410D68(ctx, base);
  }
  ctx.r3 = guest::load_u32(base, kDeclaration);
}
