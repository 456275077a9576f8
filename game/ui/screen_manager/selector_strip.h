// The selector strip: a row of nine character entries in a panel window,
// with two choice slots. One fixed block in guest memory; every routine works
// on it directly. Runs on the main guest thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::screens {

// A one-value tween of an entry (grows or shrinks it as it leaves or joins
// the row): the same 16-byte layout as the side selection screen's motions.
struct StripMotion {
  be<float> start;
  be<float> end;
  be<float> current;
  uint8_t state;  // 17, 18 running; 33 at rest; 34 finished after the first curve
  uint8_t frame;
  uint8_t duration;
  uint8_t speed;
};
static_assert(sizeof(StripMotion) == 16);

constexpr uint8_t kMotionToEnd = 17;
constexpr uint8_t kMotionToRest = 18;
constexpr uint8_t kMotionAtRest = 33;

struct SelectorEntry {
  be<uint32_t> state;  // 0 in the row, 2 out of the row
  uint8_t code;
  uint8_t pad5[3];
  be<float> slide_start;
  be<float> slide_end;
  be<float> x;       // centre of the entry
  be<float> bounce;  // the entry's spring position
  StripMotion motion;
};
static_assert(sizeof(SelectorEntry) == 40);

constexpr uint32_t kStripEntries = 9;
constexpr uint32_t kStripChoices = 2;
constexpr uint8_t kNoChoice = 254;
constexpr uint32_t kEntryInRow = 0;
constexpr uint32_t kEntryOut = 2;

struct SelectorStrip {
  SelectorEntry entries[kStripEntries];
  uint8_t active;
  uint8_t choice[kStripChoices];  // codes, 254 = none
  uint8_t variant;                // drawing variant of chosen entries
  be<float> brightness;
  be<int32_t> frames_since_layout;
  be<int32_t> slide_frames;
  ui::UiWindow window;
  be<uint32_t> open_routine;
  be<uint32_t> draw_routine;
  be<uint32_t> close_routine;
  be<uint32_t> argument;
};
static_assert(offsetof(SelectorStrip, active) == 360 && offsetof(SelectorStrip, brightness) == 364);
static_assert(offsetof(SelectorStrip, window) == 376 &&
              offsetof(SelectorStrip, open_routine) == 396);
static_assert(sizeof(SelectorStrip) == 412);

// A spring that makes an entry bounce.
struct StripSpring {
  be<float> acceleration;
  be<float> velocity;
  be<float> position;
  be<float> target;
};
static_assert(sizeof(StripSpring) == 16);

constexpr uint32_t kSelectorStrip = 0x834BC970;
constexpr uint32_t kStripCodes = 0x82B8421C;  // nine codes from the game image
constexpr uint32_t kStripSprings = 0x83C0ED30;
constexpr uint32_t kStripDrawRoutine = 0x8259F858;
constexpr uint32_t kDisplayWidthWord = 0x83DC8680;
constexpr uint32_t kStripEntryWidth = 0x82E2D944;
constexpr int32_t kStripSpacing = 128;
constexpr uint32_t kBounceStart = 0x82194838;  // spring position of a new choice

inline SelectorStrip& selector_strip(uint8_t* base) {
  return guest::at<SelectorStrip>(base, kSelectorStrip);
}
inline StripSpring& strip_spring(uint8_t* base, uint32_t i) {
  return guest::at<StripSpring>(base, kStripSprings + 16 * i);
}
inline uint8_t strip_code(const uint8_t* base, uint32_t i) {
  return guest::load_u8(base, kStripCodes + i);
}
inline uint32_t strip_entry_address(uint32_t i) { return kSelectorStrip + 40 * i; }

// Entries whose state is 0.
uint32_t strip_entries_in_row(uint8_t* base);

}  // namespace velra::game::screens
