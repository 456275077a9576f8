// Full-screen effects of the 2D layer that run after a layer is drawn: a
// colour fill fading between two colours, an overlay of the screen texture
// and a re-composition of the frame. Each item routine rewrites its fixed
// parameter record and registers a callback in the five-entry table that the
// draw pass runs after the layer named by the owner's byte +24.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kColourFillElement = 0x83DCA2A0;
constexpr uint32_t kScreenOverlayQuad = 0x83DCA240;
constexpr uint32_t kCompositionParams = 0x833BC6F0;
constexpr uint32_t kCompositionTarget = 0x83984A60;
constexpr uint32_t kScreenTexture = 0x83984A5C;
constexpr uint32_t kFullWidth = 0x823E7244;
constexpr uint32_t kFullHeight = 0x8228AD70;
constexpr uint32_t kAlphaRange = 0x82289470;
constexpr uint32_t kColourFillCallback = 0x824DAF48;
constexpr uint32_t kOverlayCallback = 0x824DB320;
constexpr uint32_t kCompositionCallback = 0x824DB5B0;

// Takes the first free entry for {callback, record, layer}; with all five in
// use nothing is registered.
void register_callback(uint8_t* base, uint32_t callback, uint32_t record, uint32_t owner) {
  const auto layer = static_cast<int32_t>(static_cast<int8_t>(guest::load_u8(base, owner + 24)));
  for (int i = 0; i < kDeferredCallCount; ++i) {
    const uint32_t entry = kDeferredCalls + 12 * i;
    if (guest::load_u32(base, entry) != 0) continue;
    guest::store_u32(base, entry, callback);
    guest::store_u32(base, entry + 4, record);
    guest::store_u32(base, entry + 8, static_cast<uint32_t>(layer));
    return;
  }
}

}  // namespace

// Colour fill: r3 = item, r4 = owner, f1 = blend step. The item's colours +0
// and +4 are blended into +8, which fills the whole virtual screen in the
// owner's layer (marker byte 36 when the item's byte +13 is set, else 32).
PPC_FUNC_IMPL(__imp__sub_824DAF60) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t owner = r32(ctx.r4);
  ctx.r3 = item;
  ctx.r4 = item + 4;
  sub_824C7340(ctx, base);
  const uint32_t colour = r32(ctx.r3);
  guest::store_u32(base, item + 8, colour);

  const uint32_t e = kColourFillElement;
  const uint32_t zero = guest::load_u32(base, kZeroValue);
  guest::store_u16(base, e, 28);
  guest::store_u16(base, e + 2, 0x0105);
  guest::store_u32(base, e + 4, zero);
  guest::store_u32(base, e + 8, zero);
  guest::store_u32(base, e + 12, guest::load_u32(base, kFullWidth));
  guest::store_u32(base, e + 16, guest::load_u32(base, kFullHeight));
  guest::store_u32(base, e + 20, 0);
  guest::store_u8(base, e + 20, guest::load_u8(base, owner + 24));
  guest::store_u8(base, e + 22, guest::load_u8(base, item + 13) != 0 ? 36 : 32);
  guest::store_u32(base, e + 24, colour);
  register_callback(base, kColourFillCallback, e, owner);
}

// Frame re-composition: r3 = item, r4 = owner, f1 = factor. Fills the
// composition parameters from the item and registers their callback.
PPC_FUNC_IMPL(__imp__sub_824DB5E8) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t owner = r32(ctx.r4);
  const auto factor = static_cast<float>(ctx.f1);
  const float c0 = guest::load_f32(base, kZeroValue);
  const float c1 = guest::load_f32(base, kUnitValue);
  const float k = guest::load_f32(base, kByteFactor);
  const uint32_t p = kCompositionParams;
  guest::store_u32(base, p, guest::load_u8(base, item + 101) != 0 ? 1 : 0);
  float level = guest::load_f32(base, item + 104) - c1;
  if (level < c0) level = c0;
  if (level > c1) level = c1;
  guest::store_f32(base, p + 4, level);
  for (uint32_t i = 0; i < 3; ++i)
    guest::store_f32(base, p + 16 + 4 * i,
                     static_cast<float>(guest::load_u8(base, item + 97 + i)) * k);
  guest::store_f32(base, p + 28, static_cast<float>(guest::load_u8(base, item + 96)) * k * factor);
  guest::copy_guest(base, p + 32, item + 112, 16);
  register_callback(base, kCompositionCallback, p, owner);
}

// Screen overlay: r4 = owner, f1 = factor (r3, the item, is not read). The
// screen texture over the whole display, white with alpha from the factor.
PPC_FUNC_IMPL(__imp__sub_824DB740) {
  const uint32_t owner = r32(ctx.r4);
  const auto factor = static_cast<float>(ctx.f1);
  const uint32_t q = kScreenOverlayQuad;
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const uint32_t zero = guest::load_u32(base, kZeroValue);
  guest::store_u32(base, q, guest::load_u32(base, kScreenTexture));
  guest::store_u32(base, q + 8, zero);
  guest::store_u32(base, q + 12, zero);
  guest::store_f32(base, q + 16, static_cast<float>(static_cast<int32_t>(width)));
  guest::store_f32(base, q + 20, static_cast<float>(static_cast<int32_t>(height)));
  const auto alpha =
      static_cast<uint32_t>(guest::to_s32(guest::load_f32(base, kAlphaRange) * factor)) & 0xFF;
  guest::store_u32(base, q + 24, alpha << 24 | 0xFFFFFF);
  guest::store_u32(base, q + 28, 0);
  guest::store_u16(base, q + 32, 0);
  guest::store_u16(base, q + 34, 0);
  guest::store_u16(base, q + 36, static_cast<uint16_t>(width));
  guest::store_u16(base, q + 38, static_cast<uint16_t>(height));
  guest::store_u32(base, q + 40, 0);
  guest::store_u16(base, q + 44, 0);
  register_callback(base, kOverlayCallback, q, owner);
}

// Composition callback: r3 = the parameter record, copied to the composition
// parameters of the frame before the frame is composed again.
PPC_FUNC_IMPL(__imp__sub_824DB5B0) {
  guest::copy_guest(base, kCompositionTarget, r32(ctx.r3), 48);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8253E608(ctx, base);
}

// Copies the 32 bytes at r4 + 16 to r3 + 96.
PPC_FUNC_IMPL(__imp__sub_824DB588) {
  guest::copy_guest(base, r32(ctx.r3) + 96, r32(ctx.r4) + 16, 32);
}
