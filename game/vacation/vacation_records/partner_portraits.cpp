// The portraits of the current girl and her partner on the vacation
// screens, at their places of layout sheet 25. Two screen springs set the
// emphasis: the selector picks which portrait is scaled by which spring and
// which of the two lies on top; with the selector 255 the springs stand
// still and both portraits keep their plain scales. Main thread only.
#include "core/items/items.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/frame_panel.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;

constexpr uint32_t kLargeScale = 0x821CE820, kPlainScale = 0x82064468;
constexpr uint32_t kSpringStep = 0x82064494;
constexpr uint32_t kSecondPlaceCopy = 0x83DC9404, kSheetWord344Copy = 0x83DC9408;
constexpr uint32_t kWord344 = 344, kSecondPlace = 348, kFirstPlace = 352;
constexpr uint32_t kPresentLayer = drawing_2d::kUiLayoutFrame + 33;
constexpr uint32_t kPresentOwnLayers = drawing_2d::kUiLayoutFrame + 34;
constexpr uint8_t kStill = 255;

// The sprite description the icon drawer takes (a girl's portrait is image
// row 0 of the bank, indexed by the girl).
struct PortraitItem {
  guest::be<int16_t> x, y;
  uint8_t image;
  uint8_t zero;
  uint8_t opacity;
  uint8_t layer;
  uint8_t row;
  uint8_t visible;
  uint8_t pad10[2];
  guest::be<float> scale;
};
static_assert(sizeof(PortraitItem) == 16);

void draw_portrait(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t place, uint32_t girl,
                   uint8_t opacity, uint8_t layer, float scale) {
  auto& p = guest::at<PortraitItem>(base, item);
  p.x = static_cast<int16_t>(guest::to_s32(guest::load_f32(base, place + 12)));
  p.y = static_cast<int16_t>(guest::to_s32(guest::load_f32(base, place + 16)));
  p.image = static_cast<uint8_t>(girl);
  p.zero = 0;
  p.opacity = opacity;
  p.layer = static_cast<uint8_t>(layer + guest::load_u8(base, place + 20));
  p.row = 0;
  p.visible = 1;
  p.scale = scale;
  ctx.r3 = item;
  sub_824E55E0(ctx, base);
}

}  // namespace

// Draws the partner's portrait and the current girl's: r3 = selector (255:
// springs still; 0: the partner on top, scaled by spring 1 with the large
// scale; any other: the girl on top, the scales swapped), r4 = opacity.
PPC_FUNC_IMPL(__imp__sub_826C44D8) {
  const auto selector = static_cast<uint8_t>(ctx.r3);
  const auto opacity = static_cast<uint8_t>(ctx.r4);
  const float large = guest::load_f32(base, kLargeScale);
  const float plain = guest::load_f32(base, kPlainScale);
  float scale_a = large, scale_b = plain;
  uint8_t add_a = 0, add_b = 0;
  if (selector != kStill) {
    const float step = guest::load_f32(base, kSpringStep);
    const float s0 =
        ui::advance_spring(base, guest::at<ui::UiSpring>(base, ui::kScreenSprings), step);
    const float s1 = ui::advance_spring(
        base, guest::at<ui::UiSpring>(base, ui::kScreenSprings + sizeof(ui::UiSpring)), step);
    if (selector == 0) {
      scale_a = s1 * large;
      scale_b = s0 * plain;
      add_a = 2;
      add_b = 1;
    } else {
      scale_a = s1 * plain;
      scale_b = s0 * large;
      add_a = 1;
      add_b = 2;
    }
  }
  const uint32_t sheet = guest::load_u32(base, vacation::kVacationSheet);
  guest::store_u32(base, kSheetWord344Copy, guest::load_u32(base, sheet + kWord344));
  const uint32_t second_place = guest::load_u32(base, sheet + kSecondPlace);
  guest::store_u32(base, kSecondPlaceCopy, second_place);
  const uint8_t layer =
      guest::load_u8(base, kPresentOwnLayers) != 0 ? guest::load_u8(base, kPresentLayer) : 0;

  guest::Frame frame(ctx, base, 112);
  const uint32_t item = frame.local(80);
  sub_826CA900(ctx, base);
  const uint32_t partner = r32(ctx.r3);
  draw_portrait(ctx, base, item, guest::load_u32(base, sheet + kFirstPlace), partner, opacity,
                static_cast<uint8_t>(layer + add_a), scale_a);
  draw_portrait(ctx, base, item, second_place, items::current_girl(base), opacity,
                static_cast<uint8_t>(layer + add_b), scale_b);
}
