// The rendered picture of the item shown on the vacation item screen, with a
// cross-fade: when the requested item changes, the previous item's picture
// fades out while the new one fades in, both drawn at the same place from the
// preview record's slot textures (ItemPreviewRecord at 0x83C10BC0).
#include <optional>

#include "ui/drawing_2d/draw_list.h"
#include "ui/photo_mode/overlay_sprite.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
namespace d2 = velra::game::drawing_2d;
using guest::be;

struct ItemPreviewRecord {
  uint8_t pad0[76];
  be<float> opacity_a;          // +76
  be<float> opacity_b;          // +80
  uint8_t pad84[8];             //
  be<int32_t> slot_item[3];     // +92 item asset id of each slot
  be<int32_t> slot_state[3];    // +104 kSlotReady: the picture may be drawn
  uint8_t pad116[136];          //
  uint8_t slot_texture[3][52];  // +252 texture header of each slot's picture
  be<int32_t> current;          // +408 item asset id shown (kNoItem: none)
  be<int32_t> previous;         // +412 item faded out
  be<float> fade_in;            // +416
  be<float> fade_out;           // +420
};
static_assert(offsetof(ItemPreviewRecord, slot_item) == 92);
static_assert(offsetof(ItemPreviewRecord, slot_texture) == 252);
static_assert(offsetof(ItemPreviewRecord, current) == 408);
static_assert(sizeof(ItemPreviewRecord) == 424);

constexpr uint32_t kItemPreview = 0x83C10BC0;
constexpr int32_t kNoItem = 794;
constexpr int32_t kSlotReady = 2;
constexpr uint32_t kSlots = 3;
constexpr uint32_t kDrawState = 0x83DC7748;

constexpr uint32_t kLow = 0x823E9434;
constexpr uint32_t kHigh = 0x82063DE0;
constexpr uint32_t kStep = 0x82064494;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kBaseX = 0x83DC8A44, kBaseY = 0x83DC8A48;
constexpr uint32_t kOffsetX = 0x823EC87C, kOffsetY = 0x823EC880;
constexpr uint32_t kSize = 0x822002B8;
constexpr uint16_t kTexelExtent = 512;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The first slot, in slot order, that holds `item` ready to draw.
std::optional<uint32_t> ready_slot(const ItemPreviewRecord& record, int32_t item) {
  for (uint32_t i = 0; i < kSlots; ++i)
    if (record.slot_item[i] == item && record.slot_state[i] == kSlotReady) return i;
  return std::nullopt;
}

// Draws slot i's picture at `level` at once, after the 2D graphics set-up.
void draw_slot(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t slot, float level) {
  const auto& record = guest::at<ItemPreviewRecord>(base, kItemPreview);
  const float a = level * record.opacity_b * record.opacity_a * f32(base, kAlphaScale);
  auto& q = guest::at<d2::SpriteQuad2D>(base, command);
  q.texture = kItemPreview + offsetof(ItemPreviewRecord, slot_texture) + 52 * slot;
  q.x = f32(base, kBaseX) + f32(base, kOffsetX);
  q.y = f32(base, kBaseY) + f32(base, kOffsetY);
  q.width = f32(base, kSize);
  q.height = f32(base, kSize);
  q.colour = alpha_colour(static_cast<uint32_t>(guest::to_s64(a)));
  q.blend_preset = 0;
  q.texel_left = 0;
  q.texel_top = 0;
  q.texel_right = kTexelExtent;
  q.texel_bottom = kTexelExtent;
  q.layer = 0;
  q.anchor = 0;
  q.uv_mode = 0;
  q.pad43 = 0;
  // The render-flag word: no draw mode, and no save and restore of the
  // render states around the quad (the set-up below is applied first).
  guest::store_u32(base, command + 44, 0);
  ctx.r3 = kDrawState;
  sub_82746E40(ctx, base);
  ctx.r3 = command;
  sub_824E16D8(ctx, base);
}

}  // namespace

// Item preview picture: r5 = requested item asset id (794: none). A new
// request restarts the cross-fade (the old item from the high level, the new
// one from the low level). The previous picture fades out on every call and
// is drawn first; the current one fades in only while its slot is ready.
PPC_FUNC_IMPL(__imp__sub_824F9DD8) {
  const auto requested = static_cast<int32_t>(guest::r32(ctx.r5));
  auto& record = guest::at<ItemPreviewRecord>(base, kItemPreview);
  const float low = f32(base, kLow), high = f32(base, kHigh), step = f32(base, kStep);
  float fade_out = record.fade_out;
  if (requested != record.current) {
    record.previous = record.current.get();
    record.current = requested;
    record.fade_in = low;
    fade_out = high;
  }
  fade_out = fade_out - step;
  if (fade_out < low) fade_out = low;
  record.fade_out = fade_out;

  guest::Frame frame(ctx, base, 144);
  const uint32_t command = frame.local(80);
  if (record.previous != kNoItem) {
    if (const auto slot = ready_slot(record, record.previous))
      draw_slot(ctx, base, command, *slot, record.fade_out);
  }
  auto& current = guest::at<ItemPreviewRecord>(base, kItemPreview);
  if (current.current == kNoItem) return;
  const auto slot = ready_slot(current, current.current);
  if (!slot) return;
  float fade_in = current.fade_in + step;
  if (fade_in > high) fade_in = high;
  current.fade_in = fade_in;
  draw_slot(ctx, base, command, *slot, fade_in);
}
