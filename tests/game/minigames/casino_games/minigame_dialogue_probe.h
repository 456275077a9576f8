// The minigames' dialogue window as the casino tests read it back: a test
// arms the probe (window laid out nowhere, no line shown, a mark in the line
// word) and afterwards reads whether the window was opened (the open lays
// the window out at x 99), whether a line was shown and which (the show
// raises a display flag and keeps the text), whether the line was reset
// (the empty text) and how many frames were drawn.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::test {

struct MinigameDialogueProbe {
  static constexpr uint32_t kActive = 0x83983E12;
  static constexpr uint32_t kLine = 0x83984024;
  static constexpr uint32_t kFrames = 0x83984028;
  static constexpr uint32_t kWindowX = 0x833BBB78 + 2064;
  static constexpr uint32_t kShownFlag = 0x833BC3C5;
  static constexpr uint32_t kEmptyText = 0x822A761C;
  static constexpr uint32_t kMark = 0x82000D1A;  // no routine writes this line

  uint8_t* base;

  void arm() const {
    guest::store_u16(base, kWindowX, 0);
    guest::store_u8(base, kShownFlag, 0);
    guest::store_u32(base, kLine, kMark);
  }
  bool opened() const { return guest::load_u16(base, kWindowX) == 99; }
  bool is_open() const { return guest::load_u8(base, kActive) != 0; }
  bool shown() const { return guest::load_u8(base, kShownFlag) != 0; }
  uint32_t line() const { return guest::load_u32(base, kLine); }
  bool reset() const { return line() == kEmptyText; }
  uint32_t frames() const { return guest::load_u32(base, kFrames); }
};

}  // namespace velra::test
