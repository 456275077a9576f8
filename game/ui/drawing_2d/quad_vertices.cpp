// Vertex helpers of 2D quads: texture coordinates from a texel rectangle,
// the corners of rotated quads in both vertex forms, and the level-0 size of
// a texture (not translated yet: it reports its call and does nothing).
#include "ui/drawing_2d/quad_vertices.h"

#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace velra::game::drawing_2d {

template <uint32_t Stride>
void rotated_quad(PPCContext& ctx, uint8_t* base) {
  const uint32_t vertices = guest::r32(ctx.r3);
  const float x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  const float width = static_cast<float>(ctx.f3), height = static_cast<float>(ctx.f4);
  const double angle = static_cast<float>(ctx.f5);
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  const auto c = static_cast<float>(ctx.f1);
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  const auto s = static_cast<float>(ctx.f1);
  store_corners<Stride>(
      base, vertices,
      rotate_corners(x, y, width, height, c, s, guest::load_f32(base, kCentringFactor),
                     guest::load_f32(base, kScreenOffsetX), guest::load_f32(base, kScreenOffsetY)));
}

template void rotated_quad<24>(PPCContext&, uint8_t*);
template void rotated_quad<32>(PPCContext&, uint8_t*);

}  // namespace velra::game::drawing_2d

// Texture coordinates of the four 32-byte vertices starting at r3 + 8 x r4
// from the texel rectangle r5 left, r6 top, r7 right, r8 bottom of a texture
// of r9 x r10 texels. No check of a zero size is made.
PPC_FUNC_IMPL(__imp__sub_824DCB28) {
  const uint32_t quad = guest::r32(ctx.r3) + 8 * guest::r32(ctx.r4);
  const auto texels = [](uint64_t value) {
    return static_cast<float>(static_cast<double>(static_cast<int32_t>(value)));
  };
  const float w = texels(ctx.r9), h = texels(ctx.r10);
  const float u0 = texels(ctx.r5) / w, v0 = texels(ctx.r6) / h;
  const float u1 = texels(ctx.r7) / w, v1 = texels(ctx.r8) / h;
  const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_f32(base, quad + 32 * i + 16, us[i]);
    guest::store_f32(base, quad + 32 * i + 20, vs[i]);
  }
}
// Corners of the rotated quad in 32-byte vertices.
PPC_FUNC_IMPL(__imp__sub_824E5928) { velra::game::drawing_2d::rotated_quad<32>(ctx, base); }
// Corners of the rotated quad in 24-byte vertices.
PPC_FUNC_IMPL(__imp__sub_824E5A78) { velra::game::drawing_2d::rotated_quad<24>(ctx, base); }
