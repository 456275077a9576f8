// The panels of the roulette's three computer seats: each shows the seated
// girl's portrait and label, springs in when she sits down and fades out
// shortly after she has left. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kSeatPanelBlock = 0x83A76488;
constexpr uint32_t kSeatPanelCount = 3;

struct SeatPanel {
  be<int16_t> x, y;              // +0 panel rectangle
  be<int16_t> label_x, label_y;  // +4
  be<int16_t> width, height;     // +8
  uint8_t shown_girl;            // +12 girl code whose portrait is shown, 254 none
  uint8_t pad13[3];
  be<int32_t> word16;           // +16
  be<uint32_t> portrait_image;  // +20
  be<uint16_t> half24, half26;  // +24
  be<uint32_t> word28;          // +28
  uint8_t pad32[4];
  be<float> float36, float40;  // +36
  be<uint32_t> word44;         // +44 (its low byte +47 holds flag bits)
  be<float> float48, float52;  // +48
  be<int32_t> word56, word60;  // +56
  be<float> alpha;             // +64
};
static_assert(sizeof(SeatPanel) == 68);
static_assert(offsetof(SeatPanel, shown_girl) == 12 && offsetof(SeatPanel, portrait_image) == 20);
static_assert(offsetof(SeatPanel, word44) == 44 && offsetof(SeatPanel, alpha) == 64);

enum SeatPanelMode : uint8_t {
  kPanelEmpty = 0,   // no girl and nothing shown
  kPanelSpring = 1,  // springs towards its target
  kPanelFadeOut = 2,
};

struct SeatPanelBlock {
  SeatPanel panels[kSeatPanelCount];  // +0
  uint8_t draw_enable;                // +204 panels are drawn only while non-zero
  uint8_t pad205[6];
  uint8_t mode[kSeatPanelCount];          // +211 SeatPanelMode, 3 and above hidden
  uint8_t empty_frames[kSeatPanelCount];  // +214 frames since the seat emptied
};
static_assert(offsetof(SeatPanelBlock, draw_enable) == 204);
static_assert(offsetof(SeatPanelBlock, mode) == 211 &&
              offsetof(SeatPanelBlock, empty_frames) == 214);

}  // namespace velra::game::casino_games
