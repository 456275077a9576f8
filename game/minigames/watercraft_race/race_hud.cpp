// Values of the race HUD for the racer driven on this console: the effect
// gauge, the two display timers and the anchor of the portrait display item
// at a fixed point of the craft's own frame; the window of the course map
// picture that follows a craft, with the craft's place inside the map panel;
// and the markers on that panel, faded out near its edges.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
using cm::d;
using cm::k;
using cm::Vec4;
using velra::game::ui_text::DisplayItem;
using velra::game::ui_text::kDisplayItemSet;

// `RaceHudState` fields written here.
constexpr uint32_t kHud = 0x834D8BE0;
constexpr uint32_t kGauge = kHud + 52;
constexpr uint32_t kPreviousGauge = kHud + 56;
constexpr uint32_t kProgressFlagCopy = kHud + 60;
constexpr uint32_t kTimerA = kHud + 64;
constexpr uint32_t kTimerAScaled = kHud + 68;
constexpr uint32_t kTimerB = kHud + 72;
constexpr uint32_t kTimerBScaled = kHud + 76;
constexpr uint32_t kMapVerticalFactor = kHud + 100;

// `RacerProgress` words read here.
constexpr uint32_t kProgressGate = 72;
constexpr uint32_t kProgressFlag = 276;
constexpr uint32_t kRaceStatusCount = 0x83CA4FE0;  // `RaceStatusBlock` +16
constexpr uint32_t kTimerAReset = 0x833DE530;

// The four display items of the text and portrait display, the portrait one
// (item 2) and the anchor the display reads for them.
constexpr uint32_t kItems = 0x833BC7AC;
constexpr uint32_t kPortraitItem = kItems + 28 * 2;
constexpr uint32_t kItemAnchor = 0x833BC790;
constexpr int32_t kItemFadeOut = 3;
constexpr int32_t kItemIdle = 4;

constexpr int32_t kTimerAHold = 180;
constexpr int32_t kTimerBHold = 267;
constexpr int32_t kTimerStep = 3;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void store_s32(uint8_t* base, uint32_t address, int32_t v) {
  guest::store_u32(base, address, static_cast<uint32_t>(v));
}
int32_t run_down(int32_t timer) { return std::max(timer - kTimerStep, 0); }

// The portrait item template: kind 2, staying, fading in over 2 updates at
// the anchor p.
void portrait_template(uint8_t* base, uint32_t t, const Vec4& p) {
  guest::store_u8(base, t + 0, 2);
  guest::store_u8(base, t + 1, 0);
  guest::store_u8(base, t + 2, 0);
  guest::store_u8(base, t + 3, 1);
  guest::store_u32(base, t + 4, 0);
  guest::store_u16(base, t + 8, 2);
  guest::store_u16(base, t + 10, 0);
  guest::store_u8(base, t + 16, 102);
  for (uint32_t i = 17; i < 20; ++i) guest::store_u8(base, t + i, 255);
  guest::store_u8(base, t + 20, 1);
  guest::store_u8(base, t + 21, 2);
  guest::store_f32(base, t + 24, k(base, 0x821CE314));
  velra::game::engine::store_vec4(base, t + 32, p);
}

// One of the three course map layouts: the map picture's size in pixels and
// its zooms, with the world-to-map placement shared by all of them.
constexpr uint32_t kMapLayouts = 3;
constexpr uint32_t kMapPanel = 0x82E71368;  // +8 width, +12 height
struct MapLayout {
  int32_t width, height;
  float zoom_x, zoom_y;
  float w() const { return static_cast<float>(width); }
  float h() const { return static_cast<float>(height); }
};
MapLayout map_layout(const uint8_t* base, uint32_t layout) {
  return {load_s32(base, 0x82B49814 + 4 * layout), load_s32(base, 0x82B49820 + 4 * layout),
          k(base, 0x82B4982C + 4 * layout), k(base, 0x82B49838 + 4 * layout)};
}
// World x and z as fractions of the map: (x - X0) * s and (z - Z0) * s.
std::pair<float, float> map_fraction(const uint8_t* base, const Vec4& pos) {
  const float s = k(base, 0x823EBAE8);
  return {guest::flush_denormal((pos[0] - k(base, 0x82B49800)) * s),
          guest::flush_denormal((pos[2] - k(base, 0x82B49804)) * s)};
}
float panel_width(const uint8_t* base) { return guest::load_f32(base, kMapPanel + 8); }
// The panel's height as the map uses it: its height times the HUD's factor.
float panel_height(const uint8_t* base) {
  return guest::load_f32(base, kMapPanel + 12) * guest::load_f32(base, kMapVerticalFactor);
}

}  // namespace

// Once per update, after the race loop's other work. The gauge and timers
// hold while the race is paused; the portrait item and its anchor follow the
// craft also then. A local racer index outside the four racers changes
// nothing.
PPC_FUNC_IMPL(__imp__sub_8263D340) {
  const auto local = static_cast<uint32_t>(int32_t{race::kLocalRacer(base)});
  if (local >= race::kRacerCount) return;
  const uint32_t racer = race::racer_address(local);
  const uint32_t progress = race::kRacerProgress + 288 * local;
  const cm::Mat4 world = velra::game::engine::load_mat4(base, race::rig_address(local) + 160);
  const Vec4 p = cm::point_through({0.0f, k(base, 0x821CE318), k(base, 0x821CD7A4), 1.0f}, world);
  const float one = k(base, cm::kOne);

  if (race::kPauseByte(base) == 0) {
    guest::store_f32(base, kPreviousGauge, guest::load_f32(base, kGauge));
    const float delay = static_cast<float>(load_s32(base, racer + 724));
    guest::store_f32(base, kGauge, cm::unit_clamp(base, delay * k(base, 0x82064494)));
    const int32_t flag = load_s32(base, progress + kProgressFlag);
    store_s32(base, kProgressFlagCopy, flag);
    if (flag != 0) {
      store_s32(base, kTimerA, kTimerAHold);
      guest::store_u32(base, kTimerAReset, 0);
    } else {
      store_s32(base, kTimerA, run_down(load_s32(base, kTimerA)));
    }
    guest::store_f32(base, kTimerAScaled,
                     static_cast<float>(load_s32(base, kTimerA)) * k(base, 0x823EC138));
    const int32_t m = load_s32(base, progress + kProgressGate);
    const int32_t n = load_s32(base, kRaceStatusCount);
    if (m >= 1 && int64_t{m} <= int64_t{n} - 1) {
      store_s32(base, kTimerB, kTimerBHold);
    } else {
      store_s32(base, kTimerB, run_down(load_s32(base, kTimerB)));
    }
    float b = static_cast<float>(load_s32(base, kTimerB)) * k(base, 0x821CE8EC);
    b = cm::below(b, one, d(base, cm::kClampHigh));
    if (guest::load_u32(base, race::kRaceSlots + 44 * local + 8) != 0) b = k(base, cm::kZero);
    guest::store_f32(base, kTimerBScaled, b);
  }

  if (load_s32(base, racer + 716) != 0) {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t t = frame.local(0x50);
    for (uint32_t i = 0; i < 48; i += 4) guest::store_u32(base, t + i, 0);
    portrait_template(base, t, p);
    ctx.r3 = kDisplayItemSet;
    ctx.r4 = kPortraitItem;
    ctx.r5 = t;
    ctx.r6 = 0;
    sub_824DABF0(ctx, base);
  }
  for (uint32_t i = 0; i < 4; ++i) {
    if (load_s32(base, kItems + 28 * i + 4) != kItemIdle) {
      velra::game::engine::store_vec4(base, kItemAnchor, p);
      break;
    }
  }
  auto& portrait = guest::at<DisplayItem>(base, kPortraitItem);
  const int32_t state = portrait.phase;
  if (guest::load_f32(base, kGauge) < one && state != kItemFadeOut && state != kItemIdle) {
    portrait.phase = kItemFadeOut;
    portrait.curve = 1;
    portrait.counter = 0;
    portrait.length = int16_t{10};
    portrait.delay = int16_t{0};
  }
}

// The course map window around a world position: r3, r4 = addresses of the
// panel x and y results, r5 = map layout 0..2, v1 = the position. Answers the
// window origin in map pixels, x in the upper and y in the lower halfword.
// A layout outside the three of the tables answers 0 and writes nothing.
PPC_FUNC_IMPL(__imp__sub_8263D6D8) {
  const uint32_t out_x = guest::r32(ctx.r3), out_y = guest::r32(ctx.r4);
  const uint32_t layout = guest::r32(ctx.r5);
  const Vec4 pos = velra::game::engine::vreg(ctx, 1);
  if (layout >= kMapLayouts) {
    ctx.r3 = 0;
    return;
  }
  const MapLayout map = map_layout(base, layout);
  const auto [fx, fz] = map_fraction(base, pos);
  const float px = guest::flush_denormal(fx * map.w());
  const float py = guest::flush_denormal(fz * map.h());
  const float centre = k(base, 0x820BD90C);
  // Origin of the window: centred on the pixel, kept on the map.
  const auto origin = [&](float pixel, int32_t size, float zoom) {
    const int32_t window = guest::to_s32(static_cast<float>(size) / zoom);
    const float start = std::fma(-static_cast<float>(window), centre, pixel);
    int32_t o = static_cast<int16_t>(guest::to_s32(start));
    if (o < 0) o = 0;
    if (int64_t{o} > int64_t{size} - window) o = size - window;
    return o;
  };
  const int32_t ox = origin(px, map.width, map.zoom_x);
  const int32_t oy = origin(py, map.height, map.zoom_y);
  guest::store_f32(base, out_x,
                   ((px - static_cast<float>(ox)) * (panel_width(base) / map.w())) * map.zoom_x);
  guest::store_f32(base, out_y,
                   ((py - static_cast<float>(oy)) * (panel_height(base) / map.h())) * map.zoom_y);
  ctx.r3 = (static_cast<uint32_t>(ox) << 16) | (static_cast<uint32_t>(oy) & 0xFFFFu);
}

// A world position on the map panel for the window origin r3 (as the window
// routine answers it): r4, r5 = addresses of the panel x and y, r6 = map
// layout 0..2, v1 = the position. A layout outside the three writes nothing.
PPC_FUNC_IMPL(__imp__sub_8263D8F0) {
  const uint32_t origin = guest::r32(ctx.r3);
  const uint32_t out_x = guest::r32(ctx.r4), out_y = guest::r32(ctx.r5);
  const uint32_t layout = guest::r32(ctx.r6);
  if (layout >= kMapLayouts) return;
  const MapLayout map = map_layout(base, layout);
  const auto [fx, fz] = map_fraction(base, velra::game::engine::vreg(ctx, 1));
  const float ox = static_cast<float>(static_cast<int16_t>(origin >> 16));
  const float oy = static_cast<float>(static_cast<int16_t>(origin & 0xFFFFu));
  const float ex = std::fma(fx, map.w(), -ox);
  const float ey = std::fma(fz, map.h(), -oy);
  guest::store_f32(base, out_x, ((panel_width(base) / map.w()) * ex) * map.zoom_x);
  guest::store_f32(base, out_y, ((panel_height(base) / map.h()) * map.zoom_y) * ey);
}

// Finishes a map marker item (r3) of kind r4: moves it by the screen offset
// and fades it by its distance from the panel's edges, measured before the
// move.
PPC_FUNC_IMPL(__imp__sub_8263DA20) {
  const uint32_t item = guest::r32(ctx.r3);
  guest::store_u8(base, item + 20, static_cast<uint8_t>(ctx.r4));
  const float x = guest::load_f32(base, item + 12), y = guest::load_f32(base, item + 16);
  guest::store_f32(base, item + 12, x + guest::load_f32(base, 0x839865BC));
  guest::store_f32(base, item + 16, y + guest::load_f32(base, 0x839865C0));
  const float low = d(base, cm::kClampLow), full = d(base, cm::kClampHigh);
  const float margin = k(base, 0x821CE7D4), slope = k(base, 0x82064494);
  // The fade of one axis over a panel extent: full inside the margins, the
  // distance to the nearer edge times the slope within them.
  const auto fade = [&](float v, float extent) {
    float c = v >= 0.0f ? v : low;
    if (c - extent >= 0.0f) c = extent;
    float f = c - margin >= 0.0f ? full : c * slope;
    if (c - (extent - margin) >= 0.0f) f = (extent - c) * slope;
    return f;
  };
  const float fx = fade(x, panel_width(base));
  const float fy = fade(y, panel_height(base));
  const float a = fx * (fy * static_cast<float>(guest::load_u8(base, 0x82E714BC)));
  const auto opacity = static_cast<uint8_t>(guest::to_s64(a));
  guest::store_u32(base, item + 36, (uint32_t{opacity} << 24) | 0x00FFFFFFu);
}
