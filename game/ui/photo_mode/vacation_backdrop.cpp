// Three small pieces of the vacation item screens: the darkening backdrop
// drawn first on several pages, the fading badge sprite, and the requests
// that keep the models of the five carousel items in the object model slots
// (each newly requested model's preview fades in again from zero).
#include "ui/photo_mode/overlay_sprite.h"
#include "ui/photo_mode/preview_screen.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;

constexpr uint32_t kBackdropWidth = 0x823E7244, kBackdropHeight = 0x8228AD70;
constexpr uint32_t kBackdropFactor = 0x8228BBA8;
constexpr uint32_t kBadgeY = 0x821CE340, kBadgeScale = 0x821CE85C;
constexpr uint32_t kBadgeSprite = 0x000D0000;
constexpr uint32_t kWideScreen = 0x834A3250;  // bit 0
constexpr uint32_t kHighestModel = 311;
constexpr uint32_t kCarouselItems = 5;

uint32_t requested_id(const uint8_t* base, uint32_t slot) {
  return load_u16(base, kObjectModelSlots + kObjectModelSlotSize * slot + 2);
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Backdrop of a preview page: r3 = PreviewScreenBlock. One black rectangle
// over the screen whose opacity follows the page's master opacity.
PPC_FUNC_IMPL(__imp__sub_824FA8E0) {
  const uint32_t block = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  const float level = load_f32(base, kBackdropFactor) * load_f32(base, block + kPreviewOpacity);
  const float zero = load_f32(base, kPreviewZero);
  draw_black_rectangle(ctx, base, frame.local(80), zero, zero, load_f32(base, kBackdropWidth),
                       load_f32(base, kBackdropHeight),
                       alpha_byte(load_f32(base, kAlphaScale) * level));
}

// Badge sprite: f1 = opacity (0 to 1). Sprite 0 of 2D resource slot 13 in
// layer 2, at x 850 on a wide screen and 820 on a narrow one; a fully
// transparent badge is still submitted.
PPC_FUNC_IMPL(__imp__sub_824FA7F8) {
  const float opacity = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 128);
  const float scale = load_f32(base, kBadgeScale);
  const float x = (load_u32(base, kWideScreen) & 1) != 0 ? 850.0f : 820.0f;
  submit_overlay_sprite(ctx, base, frame.local(80),
                        {kBadgeSprite, x, load_f32(base, kBadgeY), 2, scale, scale,
                         alpha_colour(alpha_byte(load_f32(base, kAlphaScale) * opacity))});
}

// Model requests of the carousel: r3 = PreviewScreenBlock, r4 = five 32-bit
// item ids (r5 is not read). Ids above 311 and ids an object slot already
// requests are skipped; every other id takes the first slot whose request is
// not among the five, and that slot's preview fade-in restarts at zero. At
// most the five preview slots are used, whatever the object slot count.
PPC_FUNC_IMPL(__imp__sub_824FB938) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t ids = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 144);
  uint32_t wanted[kCarouselItems];
  for (uint32_t j = 0; j < kCarouselItems; ++j) wanted[j] = load_u32(base, ids + 4 * j);
  bool used[kPreviewSlotCount] = {};
  for (uint32_t k = 0; k < kPreviewSlotCount; ++k) {
    for (uint32_t j = 0; j < kCarouselItems; ++j)
      used[k] = used[k] || requested_id(base, k) == wanted[j];
  }
  uint32_t n = preview_slots(base);
  for (uint32_t j = 0; j < kCarouselItems; ++j) {
    const uint32_t id = wanted[j];
    if (id > kHighestModel) continue;
    bool held = false;
    for (uint32_t k = 0; k < n; ++k) held = held || (used[k] && requested_id(base, k) == id);
    if (held) continue;
    for (uint32_t k = 0; k < n; ++k) {
      if (used[k]) continue;
      ctx.r3 = k;
      ctx.r4 = id;
      ctx.r5 = 255;
      ctx.r6 = 0;
      sub_8266F2C0(ctx, base);
      guest::store_f32(base, block + kPreviewFadeIns + 4 * k, load_f32(base, kPreviewZero));
      used[k] = true;
      n = preview_slots(base);
      break;
    }
  }
}
