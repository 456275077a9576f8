// The water's stencil tint pass: the central grid, a horizontal square around
// the scene camera and the raised rings are drawn without colour into the
// stencil surface cleared to 128; then a screen-covering quad in a fixed tint
// colour is drawn into the frame's colour target against that stencil. The
// two tint colours are built once and kept.
#include "minigames/water_surface/water_render.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::water_render;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;
namespace engine = velra::game::engine;
using velra::game::water::kImageOne;
using velra::game::water::kImageZero;

namespace {

constexpr RenderStateValue kStencilStates[] = {
    {56, 0},  {96, 0},  {40, 0},  {48, 0},  {108, 1}, {112, 1},
    {124, 6}, {120, 0}, {152, 7}, {148, 0}, {132, 1}, {140, 0xFFFFFFFFu},
    {128, 7}, {60, 0},  {80, 0},  {72, 6},  {76, 0}};
constexpr RenderStateValue kTintStates[] = {{56, 0},  {96, 0},  {40, 0},  {48, 0},
                                            {108, 1}, {124, 0}, {128, 1}, {132, 128},
                                            {60, 1},  {80, 0},  {72, 6},  {76, 7}};
constexpr uint32_t kStencilClearFlags = 48;
constexpr uint32_t kStencilClearValue = 128;

// Scene camera slots: the current index, the slot array (4,144 bytes a slot,
// eight slots), a slot's in-use word and its position vector.
constexpr uint32_t kCameraSlotIndex = 0x839BC4B8;
constexpr uint32_t kCameraSlots = 0x839BC490;
constexpr uint32_t kCameraSlotBytes = 4144;
constexpr uint32_t kCameraSlotCount = 8;
constexpr uint32_t kCameraInUse = 3620;
constexpr uint32_t kCameraPosition = 192;

// Half side and height of the square around the camera.
constexpr uint32_t kSquareHalf = 0x82289490;
constexpr uint32_t kSquareHeight = 0x82200274;
// Corners of the screen quad: minus one and one.
constexpr uint32_t kMinusOne = 0x8228B9B0;

// Tint colours and their guard word (bit value 1 colour A, 2 colour B), and
// the view-mode word that picks colour B when it is 2.
constexpr uint32_t kTintA = 0x83DC99B0;
constexpr uint32_t kTintB = 0x83DC99A0;
constexpr uint32_t kTintGuard = 0x83DC99C0;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kTintRegister = 30;

constexpr uint32_t kInlineVertexBytes = 12;

void build_colour(uint8_t* base, uint32_t out, uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
  d3d::store_float4(base, out, f32(base, x), f32(base, y), f32(base, z), f32(base, w));
}

// A quad of four inline vertices (x, y, z); nothing when no room is given.
void draw_inline_quad(PPCContext& ctx, uint8_t* base, const float (&corners)[4][3]) {
  const uint32_t dev = device(base);
  const uint32_t out =
      rh::begin_inline_vertices(ctx, base, dev, kPrimitiveQuad, 4, kInlineVertexBytes);
  if (out == 0) return;
  for (uint32_t v = 0; v < 4; ++v) {
    for (uint32_t k = 0; k < 3; ++k) {
      guest::store_f32(base, out + kInlineVertexBytes * v + 4 * k, corners[v][k]);
    }
  }
  d3d::end_inline_vertices(base, dev);
}

}  // namespace

// Stencil pass set-up: the stencil geometry's shader without pixel shader,
// its render states, the declaration, no colour target, and the stencil
// surface cleared to 128 over the display.
PPC_FUNC_IMPL(__imp__sub_8265B830) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t rect = frame.local(0x60);
  const uint32_t colour = frame.local(0x70);
  publish_identity(ctx, base);
  bind_shaders(ctx, base, word(base, kMaskVertexShader), 0);
  set_render_states(ctx, base, kStencilStates);
  set_water_declaration(base);
  set_render_target(ctx, base, 0);
  set_depth_surface(ctx, base, word(base, kStencilSurface));
  clear_display_rect(ctx, base, rect, colour, kStencilClearFlags, kStencilClearValue);
}

// Stencil geometry: r3 = GPU mesh record. The central grid, then a square of
// half side K around the current scene camera's position (or around the
// origin when no usable camera slot is current; a slot array not there yet
// counts as no slot).
PPC_FUNC_IMPL(__imp__sub_8265BB00) {
  const uint32_t mesh = guest::r32(ctx.r3);
  ctx.r3 = mesh;
  sub_8265B560(ctx, base);
  publish_identity(ctx, base);

  float cx = f32(base, kImageZero), cz = f32(base, kImageZero);
  const uint32_t slot = word(base, kCameraSlotIndex);
  const uint32_t slots = word(base, kCameraSlots);
  if (slot < kCameraSlotCount && slots != 0) {
    const uint32_t record = slots + kCameraSlotBytes * slot;
    if (word(base, record + kCameraInUse) != 0) {
      cx = f32(base, record + kCameraPosition);
      cz = f32(base, record + kCameraPosition + 8);
    }
  }
  const float k = f32(base, kSquareHalf), y = f32(base, kSquareHeight);
  const float corners[4][3] = {
      {cx - k, y, cz - k}, {cx - k, y, cz + k}, {cx + k, y, cz + k}, {cx + k, y, cz - k}};
  draw_inline_quad(ctx, base, corners);
}

// Tint quad: default clear record, the frame's targets with the stencil
// surface as depth, the tint shaders and states, the tint colour in pixel
// constant 30, a quad over the screen; then no depth surface, render state
// 56 = 6 and 108 = 0 for the passes after the water.
PPC_FUNC_IMPL(__imp__sub_8265BCD0) {
  restore_default_clear(base);
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
  set_depth_surface(ctx, base, word(base, kStencilSurface));
  publish_identity(ctx, base);
  bind_shaders(ctx, base, word(base, kTintVertexShader), word(base, kTintPixelShader));
  set_render_states(ctx, base, kTintStates);

  uint32_t guard = word(base, kTintGuard);
  if ((guard & 1) == 0) {
    guard |= 1;
    guest::store_u32(base, kTintGuard, guard);
    build_colour(base, kTintA, 0x8228BBA8, 0x821CE37C, 0x820BD90C, 0x82194838);
  }
  if ((guard & 2) == 0) {
    guard |= 2;
    guest::store_u32(base, kTintGuard, guard);
    build_colour(base, kTintB, 0x821CE820, 0x820BD90C, 0x8228A5C0, 0x82194838);
  }
  const uint32_t tint = word(base, kViewMode) == 2 ? kTintB : kTintA;
  const uint32_t dev = device(base);
  d3d::write_pixel_constant(base, dev, kTintRegister, f32(base, tint), f32(base, tint + 4),
                            f32(base, tint + 8), f32(base, tint + 12));

  const float n = f32(base, kMinusOne), p = f32(base, kImageOne), z = f32(base, kImageZero);
  const float corners[4][3] = {{n, p, z}, {n, n, z}, {p, n, z}, {p, p, z}};
  draw_inline_quad(ctx, base, corners);

  set_depth_surface(ctx, base, 0);
  rh::set_render_state(ctx, base, 56, 6);
  rh::set_render_state(ctx, base, 108, 0);
}
