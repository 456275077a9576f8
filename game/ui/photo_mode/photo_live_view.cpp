// The live view of camera item 625: each frame the player's pad moves the
// focus mark over the grid of 117 focus points (or locks it), changes the two
// camera settings, zooms with the analog triggers, turns the five-way
// selector, counts down the refusal timers and releases the shutter. It draws
// nothing; the photo overlay shows what it leaves in the photo mode object.
#include <algorithm>
#include <array>
#include <span>

#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr int kRows = 7, kColumns = 36;
using FocusGrid = std::array<std::array<uint8_t, kColumns>, kRows>;

// Row layout: the end points take `edge` cells each, the points between two.
constexpr FocusGrid make_grid() {
  struct Row {
    int first, last, edge;
  };
  constexpr Row rows[kRows] = {{0, 13, 6},  {14, 30, 3},  {31, 48, 2},  {49, 67, 1},
                               {68, 85, 2}, {86, 102, 3}, {103, 116, 6}};
  FocusGrid grid{};
  for (int r = 0; r < kRows; ++r) {
    int column = 0;
    for (int p = rows[r].first; p <= rows[r].last; ++p) {
      const int cells = (p == rows[r].first || p == rows[r].last) ? rows[r].edge : 2;
      for (int k = 0; k < cells; ++k) grid[r][column++] = static_cast<uint8_t>(p);
    }
  }
  return grid;
}
constexpr FocusGrid kGrid = make_grid();
static_assert(kGrid[0][5] == 0 && kGrid[0][6] == 1 && kGrid[0][35] == 13);
static_assert(kGrid[3][0] == 49 && kGrid[3][35] == 67 && kGrid[6][35] == 116);

// The row ends that lead toward the middle row: {point, row, column}.
struct EndStep {
  int point, row, column;
};
constexpr EndStep kLeftEnds[] = {{0, 1, 1},  {14, 2, 0}, {31, 3, 0},
                                 {68, 3, 0}, {86, 4, 0}, {103, 5, 1}};
constexpr EndStep kRightEnds[] = {{13, 1, 33}, {30, 2, 34},  {48, 3, 35},
                                  {85, 3, 35}, {102, 4, 34}, {116, 5, 33}};

// Pad bits.
constexpr uint32_t kHeldFreeze = 0x20, kHeldSelector = 0x40, kHeldSettings = 0x80;
constexpr uint32_t kHeldColumnStep = 0x10000 | 0x20000;
constexpr uint32_t kPressSelectorBack = 0x4, kPressSelectorForward = 0x8;
constexpr uint32_t kPressLock = 0x400, kPressShutter = 0x2000;
constexpr uint32_t kRepeatSecondUp = 0x1, kRepeatSecondDown = 0x2;
constexpr uint32_t kRepeatFirstDown = 0x4, kRepeatFirstUp = 0x8;
constexpr uint32_t kRepeatUp = 0x10000, kRepeatDown = 0x20000;
constexpr uint32_t kRepeatLeft = 0x40000, kRepeatRight = 0x80000;

constexpr int32_t kIdleAfter = 60;  // frames without a move before the mark idles
constexpr int32_t kSelectorCount = 5;

constexpr uint32_t kHigh = 0x82063DE0;  // A
constexpr uint32_t kLow = 0x823E9434;   // Z
constexpr uint32_t kZoomC5 = 0x823EBE0C, kZoomC7 = 0x821CB190, kZoomC9 = 0x823EBC0C,
                   kZoomC10 = 0x8206434C;
constexpr uint32_t kTriggerDeadZone = 0x82064494, kTriggerSecond = 0x821CE85C;

constexpr uint32_t kPlayMode = 0x83996995;  // byte + 50192 x the slot word: 0 refuses
constexpr uint32_t kPlayModeStride = 50192;
constexpr uint32_t kPlayModeSlot = 0x83983C64;

constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kSoundConfig = 0x839866A0;
constexpr uint32_t kShutterSound = 424, kNoShotsSound = 428, kRefusalSound = 440;

// The focus point of a grid cell; cells outside the grid read as the
// nearest cell, so that a stray row or column cannot reach past the grid.
int point_at(int32_t row, int32_t column) {
  row = std::clamp<int32_t>(row, 0, kRows - 1);
  column = std::clamp<int32_t>(column, 0, kColumns - 1);
  return kGrid[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

struct Pad {
  uint32_t held, pressed, repeated;
};
// The pad state of the view's player, read anew for each group of tests.
Pad read_pad(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = controller(base, object).pad_index.get();
  sub_824FFF20(ctx, base);
  const uint32_t record = r32(ctx.r3);
  return {load_u32(base, record), load_u32(base, record + 8), load_u32(base, record + 16)};
}

float animation(PPCContext& ctx, uint8_t* base, uint32_t object, int32_t frame) {
  ctx.r3 = object;
  ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(frame));
  sub_82501E70(ctx, base);
  return static_cast<float>(ctx.f1);
}

void play(PPCContext& ctx, uint8_t* base, uint32_t which) {
  ctx.r3 = load_u32(base, kSoundManager);
  ctx.r4 = load_u32(base, load_u32(base, kSoundConfig) + which);
  ctx.f1 = load_f32(base, kHigh);
  ctx.r6 = 1;
  ctx.r7 = static_cast<uint64_t>(-1);
  sub_82666EB0(ctx, base);
}

void call_on(PPCContext& ctx, uint8_t* base, uint32_t object, void (*fn)(PPCContext&, uint8_t*)) {
  ctx.r3 = object;
  fn(ctx, base);
}

// A step left or right from point `from` (or a column step while the
// column-step buttons are held). K0 is the point under the mark at the start.
void step_sideways(PhotoModeController& c, const Pad& p, int k0, bool left) {
  int32_t row = c.focus_row, column = c.focus_column;
  if (p.held & kHeldColumnStep) {
    column = left ? std::max(column - 1, 0) : std::min(column + 1, kColumns - 1);
  } else {
    const int from = point_at(row, column);
    const EndStep* end = nullptr;
    for (const EndStep& e :
         left ? std::span<const EndStep>(kLeftEnds) : std::span<const EndStep>(kRightEnds)) {
      if (e.point == from) end = &e;
    }
    if (end != nullptr) {
      row = end->row;
      column = end->column;
    } else if (left) {
      while (column > 0) {
        --column;
        if (point_at(row, column) != k0) break;
      }
    } else {
      while (column < kColumns - 1) {
        ++column;
        if (point_at(row, column) != k0) break;
      }
    }
  }
  c.focus_row = row;
  c.focus_column = column;
  c.still_frames = 0;
}

void move_mark(PPCContext& ctx, uint8_t* base, uint32_t object, int k0) {
  auto& c = controller(base, object);
  const Pad p = read_pad(ctx, base, object);
  if (p.held & kHeldFreeze) {
    c.mark_frozen = 1;
    return;
  }
  c.mark_frozen = 0;
  if (c.focus_locked.get() != 0) {
    if (p.pressed & kPressLock) {
      c.focus_locked = 0;
      c.single_mark = 1;
      c.still_frames = 0;
    }
    c.blink = 0;
  } else {
    c.still_frames = c.still_frames.get() + 1;
    if (c.still_frames.get() <= kIdleAfter) {
      if (p.repeated & kRepeatUp) {
        c.focus_row = std::max(c.focus_row.get() - 1, 0);
        c.still_frames = 0;
      } else if (p.repeated & kRepeatDown) {
        c.focus_row = std::min(c.focus_row.get() + 1, kRows - 1);
        c.still_frames = 0;
      }
      if (p.repeated & kRepeatLeft) {
        step_sideways(c, p, k0, true);
      } else if (p.repeated & kRepeatRight) {
        step_sideways(c, p, k0, false);
      }
    }
    const int32_t row = c.focus_row;
    if (row == 0 || row == kRows - 1) {
      if (c.focus_column.get() == 0) c.focus_column = 1;
      if (c.focus_column.get() == kColumns - 1) c.focus_column = kColumns - 2;
    }
    const int32_t period = 2 * c.blink_half_period.get();
    if (period == 0) {
      guest::trap(ctx, 6);  // the guest's divide check; the counter just grows
      c.blink = c.blink.get() + 1;
    } else {
      c.blink = (c.blink.get() + 1) % period;
    }
    if (p.pressed & kPressLock) {
      if (c.still_frames.get() <= kIdleAfter) {
        c.focus_locked = 1;
        c.single_mark = 0;
      } else {
        c.still_frames = 0;
      }
    }
    const int32_t s = c.still_frames;
    if ((s >= 0 && s <= 14) || (s >= 30 && s <= 44) || s > kIdleAfter) {
      c.mark_visibility = load_f32(base, kHigh);
    } else if ((s >= 15 && s <= 29) || (s >= 45 && s <= kIdleAfter)) {
      c.mark_visibility = load_f32(base, kLow);
    }
  }
  const int under = point_at(c.focus_row, c.focus_column);
  if (under != k0) c.blink = 0;
  c.focus_point = under;
}

void change_settings(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& c = controller(base, object);
  const Pad p = read_pad(ctx, base, object);
  if (!(p.held & kHeldSettings)) {
    c.settings_held = 0;
    return;
  }
  c.settings_held = 1;
  const int32_t first = c.first_index[0], second = c.shutter_index[0];
  const auto first_max = static_cast<int32_t>(load_u32(base, kFirstSettingMax));
  const auto second_max = static_cast<int32_t>(load_u32(base, kShutterSettingMax));
  if (p.repeated & kRepeatFirstUp) {
    if (first < first_max) c.first_index[0] = first + 1;
  } else if (p.repeated & kRepeatFirstDown) {
    if (first > 0) c.first_index[0] = first - 1;
  }
  if (p.repeated & kRepeatSecondUp) {
    if (second < second_max) c.shutter_index[0] = second + 1;
  } else if (p.repeated & kRepeatSecondDown) {
    if (second > 0) c.shutter_index[0] = second - 1;
  }
  if (c.first_index[0].get() != first) call_on(ctx, base, object, sub_82501DA8);
  if (controller(base, object).shutter_index[0].get() != second) {
    call_on(ctx, base, object, sub_82501E08);
  }
}

// The zoom value at 0x8343780C through its position u in [Z, A]; axis 4
// lowers the position, axis 5 raises it.
void zoom(PPCContext& ctx, uint8_t* base) {
  const float a = load_f32(base, kHigh), z = load_f32(base, kLow);
  const float c5 = load_f32(base, kZoomC5), c7 = load_f32(base, kZoomC7);
  const float c9 = load_f32(base, kZoomC9), c10 = load_f32(base, kZoomC10);
  float f = load_f32(base, kZoomValue);
  float u = ((f - a) * c10) / (f * c9);
  const auto trigger = [&](uint32_t axis) {
    ctx.r3 = axis;
    ctx.f1 = load_f32(base, kTriggerDeadZone);
    ctx.f2 = load_f32(base, kTriggerSecond);
    sub_8242C458(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  const float t4 = trigger(4);
  if (t4 > z) {
    u = guest::fma(-t4, c7, u);
    if (u < z) u = z;
    f = c5 / (u * c9 - c10);
  }
  const float t5 = trigger(5);
  if (t5 > z) {
    u = guest::fma(t5, c7, u);
    if (u > a) u = a;
    f = c5 / (u * c9 - c10);
  }
  guest::store_f32(base, kZoomValue, f);
}

// The shutter; true when it was released (the view then ends for this frame).
bool shutter(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t allowed) {
  const Pad p = read_pad(ctx, base, object);
  auto& c = controller(base, object);
  if (!(p.pressed & kPressShutter)) return false;
  if (c.shots.get() == 0) {
    play(ctx, base, kNoShotsSound);
    return false;
  }
  if (allowed == 0) return false;
  bool refused = shot_refused(base, c);
  if (!refused) {
    sub_82413318(ctx, base);
    refused = r32(ctx.r3) == 1;
  }
  if (refused) {
    play(ctx, base, kRefusalSound);
    return false;
  }
  play(ctx, base, kShutterSound);
  controller(base, object).blink = 0;
  restart_overlay_animations(ctx, base, object);
  call_on(ctx, base, object, sub_82501CC0);
  call_on(ctx, base, object, sub_82501BF0);
  controller(base, object).released = 1;
  set_photo_state(ctx, base, object, kPhotoShutter);
  return true;
}

void turn_selector(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& c = controller(base, object);
  const Pad p = read_pad(ctx, base, object);
  const int32_t k1 = c.selector;
  if (p.held & kHeldSelector) {
    c.selector_held = 1;
    if (p.pressed & kPressSelectorBack) c.selector = (c.selector.get() + 4) % kSelectorCount;
    if (p.pressed & kPressSelectorForward) c.selector = (c.selector.get() + 1) % kSelectorCount;
    c.selector_frame = c.selector_frame.get() + 1;
  } else {
    c.selector_held = 0;
    c.selector_frame = 0;
  }
  c.selector_anim = animation(ctx, base, object, c.selector_frame);
  auto& d = controller(base, object);
  if (d.selector.get() != k1) d.selection_frame = 0;
  d.selection_frame = d.selection_frame.get() + 1;
  d.selection_anim = animation(ctx, base, object, d.selection_frame);
}

}  // namespace

bool shot_refused(uint8_t* base, PhotoModeController& c) {
  const uint32_t slot = load_u32(base, kPlayModeSlot);
  int timer = -1;
  if (load_u8(base, kPlayMode + kPlayModeStride * slot) == 0) {
    timer = 1;
  } else if (c.capture_failed.get() != 0) {
    timer = 0;
  } else if (c.storage_word.get() == 0) {
    timer = 1;
  } else if (c.storage_value.get() < kStorageNeeded) {
    timer = 0;
  } else if (!(c.storage_used.get() < c.storage_limit.get())) {
    timer = 0;
  }
  if (timer < 0) return false;
  c.refusal_timer[timer] = static_cast<int32_t>(kMessageFrames);
  return true;
}

}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Live view of camera 625: r3 = the photo mode object, r4 = shutter allowed.
// The mark moves while unlocked and awake (at most 60 frames since its last
// move), the row ends lead toward the middle row, and a release needs shots,
// permission and room on the storage; a refused release plays the refusal
// sound and sets a refusal timer to 60 frames. No result.
PPC_FUNC_IMPL(__imp__sub_82500530) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t allowed = r32(ctx.r4);
  guest::Frame frame(ctx, base, 384);
  derive_settings_on_entry(ctx, base, object);
  const auto& c = controller(base, object);
  const int k0 = point_at(c.focus_row, c.focus_column);
  move_mark(ctx, base, object, k0);
  change_settings(ctx, base, object);

  auto& s = controller(base, object);
  if (s.settings_held.get() != 0) {
    s.settings_frame = s.settings_frame.get() + 1;
    s.second_frame = s.second_frame.get() + 1;
  } else {
    s.settings_frame = 0;
    s.second_frame = 0;
  }
  s.settings_anim = animation(ctx, base, object, s.settings_frame);
  controller(base, object).second_anim =
      animation(ctx, base, object, controller(base, object).second_frame);

  zoom(ctx, base);
  sub_8258DCC0(ctx, base);
  controller(base, object).projection_scale = static_cast<int32_t>(r32(ctx.r3));

  if (shutter(ctx, base, object, allowed)) return;

  auto& t = controller(base, object);
  for (auto& timer : t.refusal_timer) {
    if (timer.get() != 0) timer = timer.get() - 1;
  }
  turn_selector(ctx, base, object);
}
