// The one way the vacation screens' drawers hand their display elements to
// the 2D draw list: a sprite element is submitted unless its skip bit is set,
// a text element is drawn as it stands, and an opacity kept as a float lands
// in the first byte of the element's colour word. Drawers describe their
// elements as constant rows (element offset, kind, layer, layout constants)
// and place each one before calling these.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

PPC_EXTERN_FUNC(sub_824DF090);
PPC_EXTERN_FUNC(sub_824DF368);

namespace velra::game::vacation {

// Sprite (image) element fields the drawers set.
inline constexpr uint32_t kSpriteX = 12, kSpriteY = 16, kSpriteLayer = 20, kSpriteFlags = 23;
inline constexpr uint32_t kSpriteScaleX = 24, kSpriteScaleY = 28, kSpriteColour = 36;
// Text element fields the drawers set.
inline constexpr uint32_t kTextPointer = 4, kTextX = 8, kTextY = 12, kTextColour = 16;
inline constexpr uint32_t kTextLayer = 21, kTextFlags = 22, kTextWidth = 24;
inline constexpr uint32_t kTextScaleX = 28, kTextScaleY = 32;

// Bit of a sprite element's flags byte that keeps it out of the draw list.
inline constexpr uint8_t kSpriteSkipBit = 0x10;

// The opacity byte of a float opacity: truncated toward zero with the guest's
// saturation, lowest byte kept.
inline uint8_t opacity_byte(float opacity) { return static_cast<uint8_t>(guest::to_s32(opacity)); }

// Stores the opacity byte in the first byte of the colour word at `colour`.
inline void store_opacity(uint8_t* base, uint32_t colour, float opacity) {
  guest::store_u8(base, colour, opacity_byte(opacity));
}

// Submits the sprite element (r4 = 0, r5 = 0x10, r6 = 0) unless its skip bit
// is set. Answers whether it was submitted.
inline bool submit_sprite_element(PPCContext& ctx, uint8_t* base, uint32_t element) {
  if ((guest::load_u8(base, element + kSpriteFlags) & kSpriteSkipBit) != 0) return false;
  ctx.r3 = element;
  ctx.r4 = 0;
  ctx.r5 = 0x10;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
  return true;
}

// Draws the text element as it stands (r4 = 0).
inline void submit_text_element(PPCContext& ctx, uint8_t* base, uint32_t element) {
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

}  // namespace velra::game::vacation
