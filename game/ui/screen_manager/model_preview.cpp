// The model preview element of the vacation-mode screens: keeps a model's
// asset requested, sets up its model display slot, and draws it into an
// off-screen target over a copy of the screen behind it, shown as a 2D
// sprite that fades in over the first frames after the asset has arrived.
#include "ppc/records/picture_widgets.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::r32;

// The caller's record of one preview: a vacation screen's picture widget.
using ModelPreviewItem = velra::game::records::AssetWidgetRecord;

constexpr uint32_t kNoAsset = 0xFFFF;
constexpr uint32_t kAnySlot = 255;
constexpr uint32_t kAnyVariant = 255;
constexpr uint32_t kFadeInFrames = 10;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kRenderSetup = 0x83DC7748;
constexpr uint32_t kCapture = 0x83C0EE88;
constexpr uint32_t kLevelDescription = 0x8340F284;
constexpr uint32_t kTextureWidth = 0x83DCBBF8;
constexpr uint32_t kTextureHeight = 0x83DCBBF4;
constexpr uint32_t kSprite = 0x83DCBBC4;
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
constexpr uint32_t kFadeFactor = 0x823EB9E0;
constexpr uint32_t kShaderWord = 0x82E23B60;
constexpr uint32_t kAlphaReference = 0x83DC8A94;
constexpr uint32_t kChangeLimit = 84;

int32_t find_asset(PPCContext& ctx, uint8_t* base, PPCFunc* finder, uint32_t id) {
  ctx.r3 = id;
  ctx.r4 = kAnyVariant;
  finder(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}
bool asset_loaded(PPCContext& ctx, uint8_t* base, uint32_t id) {
  return find_asset(ctx, base, sub_8266F6A8, id) != -1;
}
void render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  sub_8273C920(ctx, base);
}
uint32_t frame_texture(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kRenderContext + 1276);
  return guest::load_u32(base, kRenderContext + 1268 + 4 * index);
}

// Minification filter 1 on a sampler, recorded in the change list when
// change tracking is on; a full list skips the change.
void point_min_filter(PPCContext& ctx, uint8_t* base, uint32_t sampler) {
  const bool tracking = guest::load_u8(base, kRenderContext + 76) != 0;
  const uint32_t count = guest::load_u32(base, kRenderContext + 1184);
  if (tracking) {
    if (count >= kChangeLimit) return;
    guest::store_u32(base, kRenderContext + 512 + 8 * count, sampler);
    guest::store_u32(base, kRenderContext + 512 + 8 * count + 4, 6);
    guest::store_u32(base, kRenderContext + 1184, count + 1);
  }
  ctx.r3 = guest::load_u32(base, kRenderContext + 72);
  ctx.r4 = sampler;
  ctx.r5 = 1;
  sub_827025B8(ctx, base);
}

// The sprite's colour: invisible until the asset is found loaded, then the
// alpha grows with the frame count and from frame 10 the item's colour.
uint32_t fade_colour(const uint8_t* base, const ModelPreviewItem& item) {
  const uint32_t frames = item.fade_frames;
  const uint32_t colour = item.colour;
  if (frames == 0) return 0;
  if (frames >= kFadeInFrames) return colour;
  const float alpha = static_cast<float>(frames) * static_cast<float>(colour >> 24) *
                      guest::load_f32(base, kFadeFactor);
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(guest::to_s32(alpha)) & 0xFF) << 24;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Asset request: r3 = asset id (0xFFFF none), r4 = asset slot (0-16, or 255
// for any). Requests the asset unless the slot asked for (any slot for 255)
// already holds it.
PPC_FUNC_IMPL(__imp__sub_8259E390) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t slot = r32(ctx.r4);
  if (id == kNoAsset) return;
  const int32_t held = find_asset(ctx, base, sub_8266F728, id);
  if (slot == kAnySlot ? held != -1 : held == static_cast<int32_t>(slot)) return;
  ctx.r3 = slot;
  ctx.r4 = id;
  ctx.r5 = kAnySlot;
  ctx.r6 = 0;
  sub_8266F2C0(ctx, base);
}

// r3 = 1 for the asset ids drawn with the alternative sprite mode.
PPC_FUNC_IMPL(__imp__sub_8259E418) {
  const uint32_t id = r32(ctx.r3);
  ctx.r3 = (id >= 330 && id <= 332) || (id >= 476 && id <= 478) ? 1 : 0;
}

// Update: r3 = the item, r4 = routine called with the item whenever the asset
// is found loaded (0 none). Tracks the asset and sets up the display slot.
PPC_FUNC_IMPL(__imp__sub_8259EB18) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t routine = r32(ctx.r4);
  auto& item = guest::at<ModelPreviewItem>(base, address);
  if (item.active == 0) {
    item.state = 0;
    item.fade_frames = 0;
    return;
  }
  if (!asset_loaded(ctx, base, item.asset)) {
    item.state = 1;
    item.fade_frames = 0;
  } else {
    item.state = 2;
    if (routine != 0) {
      ctx.r3 = address;
      guest::call_indirect(ctx, base, routine);
    }
  }
  const uint32_t view = item.display;
  ctx.r3 = item.asset.get();
  ctx.r4 = item.variant;
  ctx.r5 = guest::load_u32(base, view);
  ctx.r6 = item.display_index.get();
  ctx.r7 = guest::load_u16(base, view + 16);
  sub_82506AD8(ctx, base);
}

// Draw: r3 = the item, r4 = its view record. Renders the screen behind and
// the model into the view's off-screen target, then shows the target as a
// sprite.
PPC_FUNC_IMPL(__imp__sub_8259E6A0) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t view = r32(ctx.r4);
  auto& item = guest::at<ModelPreviewItem>(base, address);
  const uint32_t owner = guest::load_u32(base, view + 4);
  const uint32_t target = owner + 52;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t clear = (frame.local(80) + 15) & ~15u;

  ctx.r3 = kRenderSetup;
  sub_82746AA8(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA68(ctx, base);
  ctx.r3 = clear;
  ctx.r4 = kRenderContext + 1236;
  sub_8273BAC8(ctx, base);

  const uint32_t texture = frame_texture(base);
  guest::set_stack_arg(base, frame.sp(), 9, guest::load_u32(base, kRenderContext + 1256));
  guest::set_stack_arg(base, frame.sp(), 10, 0u);
  ctx.r3 = guest::load_u32(base, kRenderContext + 72);
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = texture;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = clear;
  ctx.f1 = guest::load_f32(base, kRenderContext + 1252);
  sub_826F90B0(ctx, base);

  ctx.r3 = target;
  sub_824DC650(ctx, base);

  uint32_t width = 0, height = 0;
  const uint32_t target_texture = guest::load_u32(base, owner + 60);
  if (target_texture != 0) {
    ctx.r3 = target_texture;
    ctx.r4 = 0;
    ctx.r5 = kLevelDescription;
    sub_826F5BD0(ctx, base);
    width = guest::load_u32(base, kLevelDescription + 24);
    height = guest::load_u32(base, kLevelDescription + 28);
  }
  guest::store_u32(base, kTextureWidth, width);
  guest::store_u32(base, kTextureHeight, height);
  render_state(ctx, base, 212, 7);
  render_state(ctx, base, 40, 0);

  if (guest::load_u8(base, kCapture + 69) == 0) {
    guest::copy_guest(base, kCapture + 16, texture, 52);
    guest::store_u16(base, kCapture, static_cast<uint16_t>(guest::load_u32(base, kDisplayWidth)));
    guest::store_u16(base, kCapture + 2,
                     static_cast<uint16_t>(guest::load_u32(base, kDisplayHeight)));
    guest::store_u32(base, kCapture + 4, width);
    guest::store_u32(base, kCapture + 8, height);
    guest::store_u32(base, kCapture + 12, kCapture + 16);
    guest::store_u8(base, kCapture + 68, 1);
    guest::store_u8(base, kCapture + 69, 1);
    guest::store_u8(base, kCapture + 70, 1);
    ctx.r3 = kRenderContext;
    sub_824DC998(ctx, base);
  }
  ctx.r3 = address + 12;
  ctx.r4 = width;
  ctx.r5 = height;
  sub_824DC768(ctx, base);
  if (guest::load_u8(base, kCapture + 69) != 0) guest::store_u8(base, kCapture + 69, 0);
  render_state(ctx, base, 40, 1);
  render_state(ctx, base, 212, 15);

  if (item.active != 0) {
    ctx.r3 = item.display_index.get();
    ctx.f1 = item.width.get();
    ctx.f2 = item.height.get();
    sub_82506DC8(ctx, base);
    if (asset_loaded(ctx, base, item.asset)) item.fade_frames = item.fade_frames.get() + 1;
  }
  ctx.r3 = target;
  sub_824DC578(ctx, base);

  ctx.r3 = kRenderSetup;
  sub_82746E40(ctx, base);
  render_state(ctx, base, 44, 1);
  guest::store_u32(base, kShaderWord, 0x72727272);
  ctx.r3 = kRenderSetup;
  sub_82746E40(ctx, base);
  point_min_filter(ctx, base, 0);
  point_min_filter(ctx, base, 1);
  render_state(ctx, base, 96, 1);
  render_state(ctx, base, 100, guest::load_u32(base, kAlphaReference));
  render_state(ctx, base, 104, 4);

  guest::store_u32(base, kSprite, target_texture);
  guest::store_f32(base, kSprite + 8, item.x);
  guest::store_f32(base, kSprite + 12, item.y);
  guest::store_f32(base, kSprite + 16, item.width);
  guest::store_f32(base, kSprite + 20, item.height);
  guest::store_u32(base, kSprite + 24, fade_colour(base, item));
  ctx.r3 = item.asset.get();
  sub_8259E418(ctx, base);
  guest::store_u32(base, kSprite + 28, r32(ctx.r3) == 1 ? 5 : 0);
  guest::store_u16(base, kSprite + 32, 0);
  guest::store_u16(base, kSprite + 34, 0);
  guest::store_u16(base, kSprite + 44, 0);
  guest::store_u16(base, kSprite + 36, static_cast<uint16_t>(guest::to_s32(item.width)));
  guest::store_u16(base, kSprite + 38, static_cast<uint16_t>(guest::to_s32(item.height)));
  for (uint32_t k = 40; k < 44; ++k) guest::store_u8(base, kSprite + k, 0);
  ctx.r3 = kSprite;
  ctx.f1 = guest::load_f32(base, kFadeLow);
  sub_824E16D8(ctx, base);
  render_state(ctx, base, 96, 0);
}
