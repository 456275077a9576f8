// Screen-space draw set-up, run once by the graphics initialisation: the
// ScreenDrawInfo (0x83DC870C) of simple coloured screen drawing and the
// ColourShaderSet (0x82E5501C). Nothing is checked: a creation that fails
// leaves 0 where its object would be and the set-up goes on.
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kRenderContext;

namespace {

// Microcode blobs of the colour shader set in the image's read-only data.
constexpr uint32_t kColourVertexBlob = 0x82063F48;
constexpr uint32_t kColourPixelBlob = 0x820641D8;

// The vertex-shader constant the colour shaders read their screen scale from.
constexpr uint32_t kColourConstant = 251;

// Position (three floats) and packed colour at 12; with `point_size`, a point
// size at 16 as a third element.
void write_colour_declaration(uint8_t* base, uint32_t list, bool point_size) {
  write_element(base, list, 0, 0, kTypeFloat3, kUsagePosition, 0);
  write_element(base, list + 12, 0, 12, kTypeColour, kUsageColour, 0);
  if (point_size) write_element(base, list + 24, 0, 16, kTypePointSize, kUsagePointSize, 0);
  write_end_marker(base, list + (point_size ? 36 : 24));
}

// An unsigned display size times the image's scale factor, rounded to single.
float scaled_size(uint32_t size, double scale) {
  return static_cast<float>(static_cast<double>(size) * scale);
}

}  // namespace

// ---- Screen draw information. r3 = ScreenDrawInfo (0x83DC870C); no result.
// +0 the position + colour declaration; +4/+8 the back-buffer width and height
// times the float at 0x820BD90C.
PPC_FUNC_IMPL(__imp__sub_82755280) {
  const uint32_t info = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t list = frame.local(0x50);
  write_colour_declaration(base, list, false);

  const double scale = guest::load_f32(base, kHalfFloat);
  guest::store_f32(base, info + 4, scaled_size(present_params(base).width, scale));
  guest::store_f32(base, info + 8, scaled_size(present_params(base).height, scale));
  guest::store_u32(base, info, create(ctx, base, list, sub_826FB278));
}

// ---- Colour shader set. r3 = ColourShaderSet (0x82E5501C); no result.
// +0 the position + colour declaration, +4 the same with a point size, +8 the
// vertex shader and +12 the pixel shader, created in that order. Then the
// shaders' constant c251 = (K0, K1, K1, display height) goes straight into the
// device's shadow with its group's dirty bit; other dirty bits stay set.
PPC_FUNC_IMPL(__imp__sub_82755368) {
  const uint32_t set = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t colour_list = frame.local(0x50);
  const uint32_t sized_list = frame.local(0x80);
  write_colour_declaration(base, colour_list, false);
  write_colour_declaration(base, sized_list, true);

  guest::store_u32(base, set + 0, create(ctx, base, colour_list, sub_826FB278));
  guest::store_u32(base, set + 4, create(ctx, base, sized_list, sub_826FB278));
  guest::store_u32(base, set + 8, create(ctx, base, kColourVertexBlob, sub_826FAF48));
  guest::store_u32(base, set + 12, create(ctx, base, kColourPixelBlob, sub_826FAB90));

  const auto& context = velra::game::engine::render_context(base, kRenderContext);
  const float k0 = guest::load_f32(base, kImageOne);
  const float k1 = guest::load_f32(base, kImageZero);
  const float height = static_cast<float>(static_cast<uint32_t>(context.height));
  velra::platform::d3d::write_vertex_constant(base, context.device, kColourConstant, k0, k1, k1,
                                              height);
}
