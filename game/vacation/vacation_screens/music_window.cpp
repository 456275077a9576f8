// The music selection screen's window (UI window 26): layout 54 with two
// element draw callbacks (the background boxes, the tab highlights and the
// pulsing marks), the cursor, the content of the page and the help line. The
// window's fade level drives the presentation block; the pulse of the marks
// lives in the fade-direction words and the marks' colour words only, so it
// starts rising again at every opening.
#include "vacation/vacation_screens/music_selection_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kWindowClosing = 4;
constexpr uint32_t kWindowFade = 16;
constexpr uint32_t kPresentationFade = 0x8340F334;
constexpr uint32_t kDisplayFlags = 0x834A3250;
constexpr uint32_t kElementScale = 0x82E71AB4;
constexpr uint32_t kCursorScale = 0x823EC99C;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kByteFactor = 0x82003290;
constexpr uint32_t kPulseStep = 0x82E71FE4;
constexpr uint32_t kPulseHigh = 0x82063DE0, kPulseLow = 0x823E9434;
constexpr uint32_t kBoxesCallback = 0x826ECA98, kMarksCallback = 0x826ECC80;
constexpr uint32_t kScaledElements[] = {7, 29, 30, 35, 36, 41, 42};
constexpr uint32_t kMarkElements[8] = {14, 18, 22, 27, 5, 32, 38, 45};
constexpr uint32_t kCursorElement = 48, kCursorScaleElement = 50;

void draw_element(PPCContext& ctx, uint8_t* base, uint32_t n) {
  ctx.r3 = kMusicLayout << 16 | n;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

struct Quad {
  uint32_t x, y, width, height;  // float constants of the image
  uint32_t colour;
};

// One filled quad on layer 3 with the window's alpha.
void draw_quad(PPCContext& ctx, uint8_t* base, uint32_t item, float x, float y, float width,
               float height, uint32_t colour, uint8_t alpha) {
  guest::fill_guest(base, item, 0, 36);
  store_f32(base, item, x);
  store_f32(base, item + 4, y);
  store_f32(base, item + 8, width);
  store_f32(base, item + 12, height);
  store_u32(base, item + 16, colour);
  store_u32(base, item + 20, 0xFFFFFFFF);
  store_u32(base, item + 24, 0);
  const uint8_t bytes[7] = {3, 1, 0, alpha, 0xFF, 0, 0};
  for (uint32_t k = 0; k < 7; ++k) guest::store_u8(base, item + 28 + k, bytes[k]);
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

}  // namespace
}  // namespace velra::game::vacation

using namespace velra::game::vacation;

// Open callback of window 26: r3 = the window record. Installs the two
// element draw callbacks of layout 54 with the window as their argument and
// starts every pulse rising. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826ECE28) {
  const uint32_t window = r32(ctx.r3);
  const uint32_t boxes = music_element(base, 1), marks = music_element(base, 2);
  store_u32(base, boxes + 4, kBoxesCallback);
  store_u32(base, boxes + 8, window);
  store_u32(base, marks + 4, kMarksCallback);
  store_u32(base, marks + 8, window);
  for (uint32_t i = 0; i < 8; ++i) store_u32(base, kMusicFadeDirections + 4 * i, 1);
  ctx.r3 = 1;
}

// Per-frame callback of window 26: r3 = the window record. Draws layout 54
// at the window's fade level, the cursor, the content and, unless the window
// is closing, the help line. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826ECE88) {
  const uint32_t window = r32(ctx.r3);
  sub_82460E68(ctx, base);
  const float fade = load_f32(base, window + kWindowFade);
  store_f32(base, kPresentationFade, fade);
  if ((load_u32(base, kDisplayFlags) & 1) == 0) {
    const uint32_t scale = load_u32(base, kElementScale);
    for (uint32_t n : kScaledElements) store_u32(base, music_element(base, n) + 28, scale);
  }
  draw_element(ctx, base, 0);
  ctx.f1 = fade;
  sub_826EC9D0(ctx, base);
  ctx.f1 = fade;
  sub_826EBE28(ctx, base);
  if (load_u32(base, window) != kWindowClosing) {
    ctx.f1 = fade;
    sub_826EB970(ctx, base);
  }
  ctx.r3 = 1;
}

// Close callback of windows 21 and 26: shows the saved message box again
// with its default time. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826ECF70) {
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  ctx.r3 = 1;
}

// Cursor of the music selection window: element 48 on the point of the row
// (point list 1 on the options page, list 0 on a slot page, where the tab
// row is point 2).
PPC_FUNC_IMPL(__imp__sub_826EC9D0) {
  const MusicEditState& e = music_edit(base);
  const bool options = e.page.get() == kMusicOptionsPage;
  const auto point = static_cast<uint32_t>(e.row.get() + (options ? 2 : 3));
  float x = 0, y = 0;
  music_point(base, options ? 1 : 0, point, x, y);
  store_u32(base, music_element(base, kCursorScaleElement) + 24, load_u32(base, kCursorScale));
  const uint32_t cursor = music_element(base, kCursorElement);
  store_f32(base, cursor + 4, x);
  store_f32(base, cursor + 8, y);
  draw_element(ctx, base, kCursorElement);
}

// Background boxes of the music selection window (draw callback of element
// 1): r3 = the window record. A frame box, the list box (slot pages only)
// and the help box below, at the window's alpha.
PPC_FUNC_IMPL(__imp__sub_826ECA98) {
  const uint32_t window = r32(ctx.r3);
  const float fade = load_f32(base, window + kWindowFade);
  const auto alpha = static_cast<uint8_t>(guest::to_s32(fade * load_f32(base, kAlphaScale)));
  const bool options = music_edit(base).page.get() == kMusicOptionsPage;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  const float ax = load_f32(base, 0x82200DF8), ay = load_f32(base, 0x82200DFC);
  draw_quad(ctx, base, item, ax, ay, load_f32(base, 0x82200E00),
            load_f32(base, options ? 0x823EC0DC : 0x82200E04), 0xB4505050, alpha);
  if (!options) {
    draw_quad(ctx, base, item, load_f32(base, 0x821CE530), load_f32(base, 0x823EC0D4),
              load_f32(base, 0x823EC0D8), load_f32(base, 0x821E28D0), 0xAA222222, alpha);
  }
  draw_quad(ctx, base, item, load_f32(base, 0x821CE530), ay + (options ? 70.0f : 125.0f),
            load_f32(base, 0x823EC0D8), load_f32(base, 0x8228939C), 0xB4505050, alpha);
}

// Tab highlights and pulsing marks (draw callback of element 2): the tab of
// the current page is white, the others invisible; each of the four marks
// moves its alpha one step in its direction and turns at the bounds.
PPC_FUNC_IMPL(__imp__sub_826ECC80) {
  const uint32_t page = music_edit(base).page;
  for (uint32_t i = 0; i < 4; ++i)
    store_u32(base, music_element(base, kMarkElements[i]) + 36,
              i == page ? 0xFFFFFFFF : 0x00FFFFFF);
  const float step = load_f32(base, kPulseStep);
  const float high = load_f32(base, kPulseHigh), low = load_f32(base, kPulseLow);
  for (uint32_t i = 4; i < 8; ++i) {
    const uint32_t element = music_element(base, kMarkElements[i]);
    const uint32_t direction = kMusicFadeDirections + 4 * i;
    float a = static_cast<float>(guest::load_u8(base, element + 36)) * load_f32(base, kByteFactor);
    a = load_u32(base, direction) != 0 ? a + step : a - step;
    if (a > high) {
      a = high;
      store_u32(base, direction, 0);
    } else if (a < low) {
      a = low;
      store_u32(base, direction, 1);
    }
    const uint32_t alpha =
        static_cast<uint32_t>(guest::to_s32(a * load_f32(base, kAlphaScale))) & 0xFF;
    store_u32(base, element + 36, alpha << 24 | 0xFFFFFF);
  }
}
