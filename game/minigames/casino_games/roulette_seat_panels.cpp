// The roulette's seat panels: set-up with the table, refresh after a seat
// change and the per-frame drawing. A panel follows its seat's girl code
// (RouletteSeat +23, 254 = nobody): it springs in on the seat's screen
// spring (slot k) when a girl sits down; when she leaves it springs in once
// more for 26 frames and then fades out over nine.
#include "minigames/casino_games/roulette_seat_panels.h"

#include "minigames/casino_games/roulette_record.h"
#include "ui/drawing_2d/display_elements.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
namespace ui = velra::game::ui;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

namespace {

constexpr uint8_t kNobody = 254;
constexpr uint32_t kGirls = 9;
constexpr uint32_t kSpringFrames = 25;  // empty frames that spring before the fade
constexpr int32_t kFadeFrames = 10;

constexpr uint32_t kRestValue = 0x823E9434;  // c0
constexpr uint32_t kFullValue = 0x82063DE0;  // c1
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTimeStep = 0x82064494;
constexpr uint32_t kPortraitOffset = 0x822A77C4;
constexpr uint32_t kLabelScale = 0x82064468;
constexpr uint32_t kPortraitImages = 0x82BFC800;  // word per girl
constexpr uint32_t kLabelPositions = 0x82E71950;  // two s16 per seat
constexpr uint32_t kPortraitScale = 0x82E71AB4;
constexpr uint32_t kScaleFlagWord = 0x834A3250;  // bit 0 set: portraits at scale c1

// The 2D items of the portraits, by girl code.
constexpr uint32_t kPortraitItems[kGirls] = {0x340009, 0x340006, 0x340003, 0x340007, 0x340001,
                                             0x340004, 0x340008, 0x340002, 0x340005};

constexpr uint32_t kFrameSize = 176;
constexpr uint32_t kEndsLocal = 80;    // the fade's pair {c1, c0}
constexpr uint32_t kItemLocal = 96;    // 40-byte portrait item
constexpr uint32_t kLabelLocal = 144;  // 16-byte label request

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

ui::UiSpring& seat_spring(uint8_t* base, uint32_t k) {
  return guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * k);
}
void reset_spring(uint8_t* base, uint32_t k) {
  auto& s = seat_spring(base, k);
  const float rest = constant(base, kRestValue);
  s.acceleration = rest;
  s.velocity = rest;
  s.position = rest;
  s.target = constant(base, kFullValue);
}

uint8_t seat_girl(uint8_t* base, uint32_t k) {
  return guest::at<RouletteRecord>(base, kRouletteRecord).seats[k].girl_code;
}

}  // namespace

// Set-up: r3 = panel block. Every panel starts on its seat's girl (nobody
// for a code past the nine) with its spring reset and mode 1; the panels
// stay hidden until the draw enable is set.
PPC_FUNC_IMPL(__imp__sub_8244EFE0) {
  const uint32_t address = r32(ctx.r3);
  auto& block = guest::at<SeatPanelBlock>(base, address);
  const float rest = constant(base, kRestValue), half = constant(base, kHalf);
  for (uint32_t k = 0; k < kSeatPanelCount; ++k) {
    reset_spring(base, k);
    SeatPanel& p = block.panels[k];
    p.x = 0;
    p.y = 0;
    p.label_x = 0;
    p.label_y = 0;
    p.width = 0;
    p.height = 0;
    const uint8_t girl = seat_girl(base, k);
    p.shown_girl = girl < kGirls ? girl : kNobody;
    p.word16 = -1;
    p.portrait_image = 4;
    p.half24 = 40;
    p.half26 = 257;
    p.word28 = 4;
    p.float36 = rest;
    p.float40 = rest;
    p.word44 = 0;
    const uint32_t flags = address + sizeof(SeatPanel) * k + 47;
    guest::store_u8(base, flags, guest::load_u8(base, flags) | 12);
    p.float48 = half;
    p.float52 = half;
    p.word56 = -1;
    p.word60 = -1;
    block.mode[k] = kPanelSpring;
    block.empty_frames[k] = 0;
  }
  block.draw_enable = 0;
}

// Refresh after a seat change: r3 = panel block. The empty-seat counters
// restart; a panel whose seat has another girl now springs in afresh, and
// an empty seat's spring is reset.
PPC_FUNC_IMPL(__imp__sub_8244F0F8) {
  auto& block = guest::at<SeatPanelBlock>(base, r32(ctx.r3));
  for (uint32_t k = 0; k < kSeatPanelCount; ++k) {
    block.empty_frames[k] = 0;
    const uint8_t girl = seat_girl(base, k);
    if (block.panels[k].shown_girl != girl) {
      reset_spring(base, k);
      block.mode[k] = kPanelSpring;
    }
    if (girl >= kGirls) reset_spring(base, k);
  }
}

// Per-frame panels: r3 = panel block. While the draw enable is set, each
// panel takes its mode from its seat, steps its alpha by the mode, and is
// drawn: the portrait item and the girl's label.
PPC_FUNC_IMPL(__imp__sub_8244F1B0) {
  const uint32_t address = r32(ctx.r3);
  auto block = [&]() -> SeatPanelBlock& { return guest::at<SeatPanelBlock>(base, address); };
  if (block().draw_enable == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const float rest = constant(base, kRestValue), full = constant(base, kFullValue);

  for (uint32_t k = 0; k < kSeatPanelCount; ++k) {
    const uint8_t cur = seat_girl(base, k);
    uint8_t shown = block().panels[k].shown_girl;
    uint8_t mode;
    if (cur == shown) {
      mode = cur == kNobody ? kPanelEmpty : kPanelSpring;
    } else if (cur != kNobody) {
      shown = cur;
      mode = kPanelSpring;
    } else {
      const uint8_t counter = block().empty_frames[k];
      if (counter == 0) reset_spring(base, k);
      mode = counter > kSpringFrames ? kPanelFadeOut : kPanelSpring;
      block().empty_frames[k] = static_cast<uint8_t>(counter + 1);
    }
    block().mode[k] = mode;

    float alpha;
    if (mode == kPanelEmpty) {
      alpha = full;
    } else if (mode == kPanelSpring) {
      const float step =
          guest::load_u8(base, ui::kPauseByte) != 0 ? rest : constant(base, kTimeStep);
      alpha = ui::advance_spring(base, seat_spring(base, k), step);
    } else if (mode == kPanelFadeOut) {
      const uint32_t ends = frame.local(kEndsLocal);
      guest::store_f32(base, ends, full);
      guest::store_f32(base, ends + 4, rest);
      ctx.r3 = guest::sign_extend(static_cast<int32_t>(block().empty_frames[k]) - 25);
      ctx.r4 = kFadeFrames;
      ctx.r5 = ends;
      ctx.r6 = 0;
      sub_8244EB40(ctx, base);
      alpha = static_cast<float>(ctx.f1);
      if (alpha <= rest) shown = cur;
    } else {
      shown = kNobody;
      alpha = full;
    }

    SeatPanel& p = block().panels[k];
    p.shown_girl = shown > 8 ? kNobody : shown;
    p.x = static_cast<int16_t>(270 + 130 * k);
    p.y = 320;
    p.width = 100;
    p.height = 70;
    p.label_x = static_cast<int16_t>(guest::load_u16(base, kLabelPositions + 4 * k));
    p.label_y = static_cast<int16_t>(guest::load_u16(base, kLabelPositions + 4 * k + 2));

    uint32_t image = shown;
    if (shown >= 10 && shown != kNobody) {
      sub_82447620(ctx, base);
      image = r32(ctx.r3);
    }
    if (image < kGirls)
      block().panels[k].portrait_image = guest::load_u32(base, kPortraitImages + 4 * image);
    block().panels[k].alpha = alpha;

    const float label_x = block().panels[k].label_x, label_y = block().panels[k].label_y;
    if (shown < kGirls && block().draw_enable != 0) {
      const float offset = constant(base, kPortraitOffset);
      const float s = (guest::load_u32(base, kScaleFlagWord) & 1) == 0
                          ? guest::load_f32(base, kPortraitScale)
                          : full;
      d2::draw_sprite_element(ctx, base, frame.local(kItemLocal),
                              {.image = kPortraitItems[shown],
                               .x = label_x + offset,
                               .y = label_y + offset,
                               .layer = 4,
                               .anchor = 80,
                               .scale_x = alpha * s,
                               .scale_y = alpha,
                               .colour = 0xFFFFFFFF});
    }
    const uint8_t girl = block().panels[k].shown_girl;
    if (block().draw_enable != 0 && girl < kGirls) {
      const uint32_t label = frame.local(kLabelLocal);
      guest::store_u16(base, label + 0, static_cast<uint16_t>(block().panels[k].label_x.get()));
      guest::store_u16(base, label + 2, static_cast<uint16_t>(block().panels[k].label_y.get()));
      static constexpr uint8_t kLabelBytes[6] = {0, 0, 255, 5, 0, 1};
      guest::store_u8(base, label + 4, girl);
      for (uint32_t i = 1; i < 6; ++i) guest::store_u8(base, label + 4 + i, kLabelBytes[i]);
      guest::store_f32(base, label + 12, alpha * constant(base, kLabelScale));
      ctx.r3 = label;
      sub_824E55E0(ctx, base);
    }
  }
}
