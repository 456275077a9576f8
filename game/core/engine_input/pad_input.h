// The engine's pad input block at 0x83DC78F8: one record per pad port and a
// fifth, merged record that stands for any pad, each with its extended button
// mask (pad buttons, digital triggers, stick directions), pressed, released
// and auto-repeat edges, adaptive trigger thresholds and stick radii, and the
// motor speeds the game wants sent to the pad.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::input {

using guest::be;

constexpr uint32_t kPadInputBlock = 0x83DC78F8;
constexpr uint32_t kPadRecords = 5;  // ports 0-3 and the merged record
constexpr uint32_t kMergedPad = 4;
constexpr uint32_t kRepeatSlots = 24;

// A repeat tick slot: class pointer word and the tick count of the bit's last
// press or repeat.
struct TickSlot {
  be<uint32_t> vtable;
  uint8_t pad4[4];
  be<uint64_t> tick;
};
static_assert(sizeof(TickSlot) == 16);

struct PadRecord {
  be<uint16_t> raw_buttons;
  be<uint8_t> raw_left_trigger;
  be<uint8_t> raw_right_trigger;
  be<int16_t> raw_axes[4];  // left x, left y, right x, right y
  be<uint16_t> previous_buttons;
  be<uint16_t> buttons;
  be<uint16_t> pressed;
  be<uint16_t> released;
  be<float> previous_analog[6];
  be<float> analog[6];  // left x, left y, right x, right y, left trigger, right trigger
  uint8_t capabilities[20];
  be<uint8_t> connected;
  be<uint8_t> just_connected;
  be<uint8_t> just_disconnected;
  uint8_t unused91;
  be<uint16_t> motor_left;
  be<uint16_t> motor_right;
  TickSlot ticks[kRepeatSlots];
  be<float> repeat_wait[kRepeatSlots];
  be<float> repeat_delay;
  be<float> repeat_interval;
  be<int16_t> left_radius;
  be<int16_t> word586;
  be<int16_t> right_radius;
  be<int16_t> word590;
  be<int16_t> left_trigger_threshold;
  be<int16_t> right_trigger_threshold;
  uint8_t unused596[4];
};
static_assert(offsetof(PadRecord, previous_buttons) == 12);
static_assert(offsetof(PadRecord, analog) == 44);
static_assert(offsetof(PadRecord, capabilities) == 68);
static_assert(offsetof(PadRecord, connected) == 88);
static_assert(offsetof(PadRecord, motor_left) == 92);
static_assert(offsetof(PadRecord, ticks) == 96);
static_assert(offsetof(PadRecord, repeat_wait) == 480);
static_assert(offsetof(PadRecord, repeat_delay) == 576);
static_assert(offsetof(PadRecord, left_radius) == 584);
static_assert(offsetof(PadRecord, left_trigger_threshold) == 592);
static_assert(sizeof(PadRecord) == 600);

struct PadButtonRecord {
  be<uint32_t> previous;
  be<uint32_t> current;
  be<uint32_t> pressed;
  be<uint32_t> released;
  be<uint32_t> repeat;
  be<float> previous_analog[6];
  be<float> analog[6];
};
static_assert(offsetof(PadButtonRecord, previous_analog) == 20);
static_assert(sizeof(PadButtonRecord) == 68);

struct PadInputBlock {
  PadRecord pads[kPadRecords];
  PadButtonRecord buttons[kPadRecords];
  be<int32_t> active_pad;
  be<uint8_t> fixed_thresholds;
  uint8_t pad3345;
  be<int16_t> left_dead_zone;
  be<int16_t> right_dead_zone;
  be<int16_t> trigger_threshold;
  be<int16_t> radius_band;
  be<int16_t> trigger_band;
  be<int16_t> radius_drop;
};
static_assert(offsetof(PadInputBlock, buttons) == 3000);
static_assert(offsetof(PadInputBlock, active_pad) == 3340);
static_assert(offsetof(PadInputBlock, left_dead_zone) == 3346);
static_assert(offsetof(PadInputBlock, radius_drop) == 3356);
static_assert(sizeof(PadInputBlock) == 3358);

// Extended button mask bits beyond the pad's own sixteen.
constexpr uint32_t kLeftTriggerBit = 0x00010000;
constexpr uint32_t kRightTriggerBit = 0x00020000;
constexpr uint32_t kStickUp = 0x01000000;
constexpr uint32_t kStickDown = 0x02000000;
constexpr uint32_t kStickLeft = 0x04000000;
constexpr uint32_t kStickRight = 0x08000000;

}  // namespace velra::game::input
