// The album screen's per-frame picture routine: it chooses the album's 2D
// layer, draws the background in the 1280 x 720 space, narrows the virtual
// screen on a 4:3 display, runs the album's draw routines in their fixed
// order, queues the render-pass call into the layer and fades the activity
// indicator in and out.

#include "ui/drawing_2d/display_elements.h"
#include "ui/menu_screens/album_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::album_draw;
using guest::r32;

constexpr uint32_t kRenderCall = 0x824E9D70;
constexpr uint32_t kIndicatorStep = 0x8228A5C0;
constexpr uint32_t kBusyWord = 0x82E2D830;  // the album is busy: the indicator fades in
constexpr uint32_t kIndicatorFrame = 0x8340F374;
constexpr uint32_t kIndicatorFrames = 32;
constexpr uint32_t kVirtualWidth = 0x82BF6D68, kVirtualHeight = 0x82BF6D6C;
constexpr uint32_t kNarrowScale = 0x82E71AB4;

constexpr uint32_t kIndicatorRing = 0x1B002C;
constexpr uint32_t kIndicatorSpinner = 0x1B000C;  // + frame 0..31
constexpr uint32_t kRingX = 0x823EC07C, kRingY = 0x82E71AAC;
constexpr uint32_t kSpinnerX = 0x82289464, kSpinnerY = 0x823EC078;

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

// The album's draw routines that take the x offset in r4.
void draw_with_offset(PPCContext& ctx, uint8_t* base, uint32_t state, int32_t dx,
                      PPCFunc* routine) {
  ctx.r3 = state;
  ctx.r4 = guest::sign_extend(dx);
  routine(ctx, base);
}

}  // namespace

// ---- Album picture: r3 = the album draw record. Layer 5 while the byte
// 0x833B8515 is 1, else 3; background, then (x offset 0 on a widescreen
// display, -160 in a 960-wide screen otherwise) messages, thumbnails,
// captions, cell frames, cursor, marks, page indicator, large view and title
// bar; the render-pass call in the layer; the display size back; then the
// indicator level steps toward its bound and the indicator is drawn while
// the level is above the lower bound.
PPC_FUNC_IMPL(__imp__sub_824E7890) {
  const uint32_t state = r32(ctx.r3);
  auto& record = guest::at<AlbumDrawState>(base, state);
  guest::Frame frame(ctx, base, 0x70);
  set_virtual_screen(ctx, base, 1280, 720);
  sub_82460E68(ctx, base);
  record.layer = guest::load_u8(base, kAlbumLayerSelect) == 1 ? 5u : 3u;
  ctx.r3 = state;
  sub_824E7A30(ctx, base);

  const bool wide = widescreen(base);
  const int32_t dx = wide ? 0 : -160;
  set_virtual_screen(ctx, base, wide ? 1280 : 960, 720);
  draw_with_offset(ctx, base, state, dx, sub_824E7C38);
  draw_with_offset(ctx, base, state, dx, sub_824E8478);
  draw_with_offset(ctx, base, state, dx, sub_824E94F8);
  draw_with_offset(ctx, base, state, dx, sub_824E8E48);
  draw_with_offset(ctx, base, state, dx, sub_824E8AB8);
  draw_with_offset(ctx, base, state, dx, sub_824E8C90);
  draw_with_offset(ctx, base, state, dx, sub_824E9138);
  draw_with_offset(ctx, base, state, dx, sub_824E8808);
  draw_with_offset(ctx, base, state, dx, sub_824E9970);

  ctx.r3 = kRenderCall;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(static_cast<int8_t>(record.layer & 0xFF));
  sub_824DF150(ctx, base);
  set_virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                     guest::load_u32(base, kDisplayHeight));

  const float step = cf(base, kIndicatorStep);
  float level = record.indicator_level;
  if (guest::load_u32(base, kBusyWord) != 0) {
    level = level + step;
    if (level > cf(base, kUnit)) level = cf(base, kUnit);
  } else {
    level = level - step;
    if (level < cf(base, kZero)) level = cf(base, kZero);
  }
  record.indicator_level = level;
  if (level > cf(base, kZero)) {
    ctx.f1 = level * picture_alpha(base);
    sub_824E9D78(ctx, base);
  }
}

// ---- Activity indicator: f1 = its alpha factor. In the 1280 x 720 space
// (the previous virtual size is restored afterwards), the ring and the
// spinner frame of the running counter, centred, in layer 1, squeezed
// horizontally on a 4:3 display; the counter runs through 32 frames.
PPC_FUNC_IMPL(__imp__sub_824E9D78) {
  const float factor = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t item = frame.local(0x60);
  const uint32_t saved_width = guest::load_u32(base, kVirtualWidth);
  const uint32_t saved_height = guest::load_u32(base, kVirtualHeight);
  set_virtual_screen(ctx, base, 1280, 720);
  const uint32_t colour = white_with_alpha(cf(base, kFullAlpha) * factor);
  const float scale_x = widescreen(base) ? cf(base, kUnit) : cf(base, kNarrowScale);
  const float scale_y = cf(base, kUnit);
  const uint32_t counter = guest::load_u32(base, kIndicatorFrame);
  const uint32_t sprites[2] = {kIndicatorRing, kIndicatorSpinner + counter % kIndicatorFrames};
  const float xs[2] = {cf(base, kRingX), cf(base, kSpinnerX)};
  const float ys[2] = {cf(base, kRingY), cf(base, kSpinnerY)};
  for (uint32_t k = 0; k < 2; ++k) {
    guest::fill_guest(base, item, 0, 52);
    velra::game::drawing_2d::draw_sprite_element(ctx, base, item,
                                                 {.image = sprites[k],
                                                  .x = xs[k],
                                                  .y = ys[k],
                                                  .layer = 1,
                                                  .anchor = 0x50,
                                                  .scale_x = scale_x,
                                                  .scale_y = scale_y,
                                                  .colour = colour,
                                                  .clear_word20 = true,
                                                  .store_byte22 = true});
  }
  const uint32_t next = counter + 1;
  guest::store_u32(base, kIndicatorFrame, next >= kIndicatorFrames ? 0 : next);
  set_virtual_screen(ctx, base, saved_width, saved_height);
}

// ---- The album's render call, run by the 2D list when it renders the
// album's layer: the render pipeline's pass with r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824E9D70) {
  ctx.r3 = 1;
  sub_8253EE10(ctx, base);
}
