// The focus marks of the first camera's live view: one sprite (sheet 24,
// frame 5) on the current focus point, or one on every listed focus point.
// Drawn by the photo overlay in the photo states 0 and 1 only.
#include <algorithm>

#include "ui/photo_mode/overlay_sprite.h"
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;

constexpr uint32_t kMarkSprite = sprite_id(24, 5);
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kAlphaScale = 0x82289470;
// The list of focus points has room for the 117 points of the table.
constexpr uint32_t kListRoom = kFocusPointCount;

struct MarkDrawer {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t item;
  int32_t offset;
  uint8_t layer;

  void draw(uint32_t point, uint32_t colour) const {
    const uint32_t at = kFocusPoints + 12 * point;
    const int32_t x = offset + static_cast<int32_t>(guest::load_u32(base, at));
    const int32_t y = static_cast<int32_t>(guest::load_u32(base, at + 4));
    const float unit = guest::load_f32(base, kUnit);
    submit_overlay_sprite(
        ctx, base, item,
        {kMarkSprite, static_cast<float>(x), static_cast<float>(y), layer, unit, unit, colour});
  }
};

}  // namespace

// Focus mark drawer: r3 = photo overlay record, r4 = horizontal offset. With
// the mark frozen (+92) the marks are opaque: only the current point when
// +96 is 1, else every listed point; otherwise the current point's mark (when
// +96 is 1) fades with the mark visibility. Points past the 117 of the
// position table are never drawn, and a list is never read past its room.
PPC_FUNC_IMPL(__imp__sub_824F5EE8) {
  const uint32_t overlay = guest::r32(ctx.r3);
  const int32_t offset = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto& photo = controller(base, kPhotoController);
  const uint32_t state = photo.state;
  if (state != kPhotoEntry && state != kPhotoLiveView) return;
  guest::Frame frame(ctx, base, 160);
  const MarkDrawer marks{ctx, base, frame.local(80), offset,
                         static_cast<uint8_t>(guest::load_u32(base, overlay + 8))};
  const uint32_t current = static_cast<uint32_t>(photo.focus_point.get());
  const bool current_valid = current < static_cast<uint32_t>(kFocusPointCount);

  if (photo.mark_frozen != 0) {
    if (photo.single_mark == 1) {
      if (current_valid) marks.draw(current, 0xFFFFFFFF);
      return;
    }
    const uint32_t count = std::min(guest::load_u32(base, kListedPointCount), kListRoom);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t point = guest::load_u32(base, kListedPoints + 4 * k);
      if (point < static_cast<uint32_t>(kFocusPointCount)) marks.draw(point, 0xFFFFFFFF);
    }
    return;
  }
  if (!current_valid || photo.single_mark != 1) return;
  const float level = static_cast<float>(guest::to_s32(photo.mark_visibility.get()));
  const float scaled = level * guest::load_f32(base, kAlphaScale);
  marks.draw(current, alpha_colour(static_cast<uint32_t>(guest::to_s64(scaled))));
}
