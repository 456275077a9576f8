// The item preview carousel of the vacation screen: up to five items side by
// side as the textures the preview renderer draws their models into, the
// middle one the current choice, the others shrinking and fading with their
// distance from it. The carousel eases its scroll back to the rest position
// every frame; the screen only offsets it when the choice moves.
#include "ui/photo_mode/preview_screen.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;

constexpr uint32_t kRest = 0x8219441C;
constexpr uint32_t kSnapLow = 0x821CB124, kSnapHigh = 0x821CE4A4;
constexpr uint32_t kEasing = 0x823EB984;
constexpr uint32_t kSpacing = 0x821E2840, kOffset = 0x82200B4C;
constexpr uint32_t kShrink = 0x823EC37C;
constexpr uint32_t kFadeOut = 0x82E71FE4, kSizeFactor = 0x82E71BE0;  // guest data words
constexpr uint32_t kAnchor = 0x820BD90C;
constexpr uint32_t kPictureY = 0x822002C8;
constexpr uint32_t kMinusOne = 0x8228B9B0;
constexpr uint32_t kFadeInStep = 0x82064494;
constexpr uint32_t kFadeInLower = 0x823EB800, kFadeInUpper = 0x823EB870;  // doubles
constexpr uint32_t kMiddle = 2;
constexpr uint32_t kDrawOrder[5] = {0, 1, 3, 4, kMiddle};

// The first preview slot below the usable count whose model is `id`.
bool slot_of(const uint8_t* base, uint32_t id, uint32_t& slot) {
  const uint32_t n = preview_slots(base);
  for (uint32_t j = 0; j < n; ++j) {
    if (load_u16(base, kObjectModelSlots + kObjectModelSlotSize * j + 4) == id) {
      slot = j;
      return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Carousel: r3 = PreviewScreenBlock, r4 = five 32-bit item ids (r5 is not
// read). Eases the scroll +124 to its rest value, then queues the picture of
// every position whose item an object slot holds, the middle last so that it
// lies on top; each drawn slot's fade-in rises one step. Only the five
// preview slots are searched, whatever the object slot count.
PPC_FUNC_IMPL(__imp__sub_824FC0E8) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t ids = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 208);
  const uint32_t item = frame.local(80), description = frame.local(144);

  const float rest = load_f32(base, kRest);
  float scroll = load_f32(base, block + kCarouselScroll);
  const float d = rest - scroll;
  if (load_f32(base, kSnapLow) < d && d < load_f32(base, kSnapHigh)) {
    scroll = rest;
  } else if (d != 0.0f) {
    scroll = scroll + d * load_f32(base, kEasing);
  }
  guest::store_f32(base, block + kCarouselScroll, scroll);

  const float zero = load_f32(base, kPreviewZero), one = load_f32(base, kPreviewOne);
  const float s1 = load_f32(base, kSpacing), s2 = load_f32(base, kOffset);
  for (const uint32_t i : kDrawOrder) {
    uint32_t j = 0;
    if (!slot_of(base, load_u32(base, ids + 4 * i), j)) continue;
    const uint32_t fade_at = block + kPreviewFadeIns + 4 * j;
    float fade = load_f32(base, fade_at) + load_f32(base, kFadeInStep);
    if (fade < zero) {
      fade = static_cast<float>(guest::load_f64(base, kFadeInLower));
    } else if (fade >= one) {
      fade = static_cast<float>(guest::load_f64(base, kFadeInUpper));
    }
    guest::store_f32(base, fade_at, fade);

    const uint32_t texture = block + kPreviewTextures + 52 * j;
    ctx.r3 = texture;
    ctx.r4 = 0;
    ctx.r5 = description;
    sub_826F5BD0(ctx, base);
    const auto width = static_cast<float>(load_u32(base, description + 24));
    const auto height = static_cast<float>(load_u32(base, description + 28));

    const float p = i == kMiddle ? (scroll - s2) + s2 : static_cast<float>(i) * s1 + (scroll - s2);
    float distance = rest - p;
    if (distance < zero) distance = distance * load_f32(base, kMinusOne);
    const float size = one - distance * load_f32(base, kShrink);
    float fading = one;
    if (distance >= s2) {
      fading = zero;
    } else if (distance >= s1) {
      fading = one - (distance - s1) * load_f32(base, kFadeOut);
    }
    const float w = width * size * load_f32(base, kSizeFactor);
    const float h = height * size * load_f32(base, kSizeFactor);
    const float x = p - w * load_f32(base, kAnchor);
    const uint32_t alpha = alpha_byte(fading * fade * load_f32(base, kAlphaScale));

    guest::store_u32(base, item, texture);
    guest::store_f32(base, item + 8, x);
    guest::store_f32(base, item + 12, load_f32(base, kPictureY));
    guest::store_f32(base, item + 16, w);
    guest::store_f32(base, item + 20, h);
    guest::store_u32(base, item + 24, alpha << 24 | 0xFFFFFF);
    guest::store_u32(base, item + 28, 0);
    guest::store_u16(base, item + 32, 0);
    guest::store_u16(base, item + 34, 0);
    guest::store_u16(base, item + 36, static_cast<uint16_t>(guest::to_s32(w)));
    guest::store_u16(base, item + 38, static_cast<uint16_t>(guest::to_s32(h)));
    guest::store_u8(base, item + 40, 1);
    guest::store_u8(base, item + 41, 0);
    guest::store_u16(base, item + 42, 0);
    guest::store_u16(base, item + 44, 0);
    ctx.r3 = item;
    ctx.r4 = 0;
    sub_824E0CC8(ctx, base);
  }
}
