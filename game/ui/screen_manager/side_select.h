// Records of the side selection screen: its whole state (SideSelectState, one
// static block that the menu-screen panels also draw from: the selector strip
// record at +1040, the preview record at +1188, the caption record at +2776 and
// the player count at +2860), the per-player and per-position records and the
// one-value tween (UiMotion) every panel of the screen keeps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::side_select {

using guest::be;

// One-value tween: start -> end over `duration` frames on one of two curves.
struct UiMotion {
  be<float> start;
  be<float> end;
  be<float> current;
  uint8_t state;  // kMotion* below
  uint8_t frame;
  uint8_t duration;
  uint8_t speed;
};
static_assert(sizeof(UiMotion) == 16);

// States of a UiMotion; only states with bit 0x10 are stepped.
enum : uint8_t {
  kMotionFirstCurve = 17,   // running towards its end
  kMotionSecondCurve = 18,  // running back to rest
  kMotionAtRest = 33,
  kMotionFinished = 34,  // finished after the first curve
};

// One player slot of the screen.
struct SideSelectPlayer {
  uint8_t highlighted;  // selector index 0-8 of the highlighted character
  uint8_t to_fill;      // positions this player fills: 2, 1, or 0 when absent
  uint8_t filled;       // positions already filled
  uint8_t position;     // position index 0-3 being filled
  uint8_t side_key;     // low bit = side; read as a signed byte by the drawing
  uint8_t cast_top;     // top byte of the slot's cast index word
  uint8_t pad6[2];
  be<uint32_t> state;     // kPlayer* below
  be<uint32_t> previous;  // state before entry
};
static_assert(sizeof(SideSelectPlayer) == 16);

enum : uint32_t {
  kPlayerChooseCharacter = 0,
  kPlayerItemList = 1,
  kPlayerItemWidget = 2,
  kPlayerDone = 3,
  kPlayerAbsent = 4,
};

// Layer record of a position's item list.
struct SideSelectItemLayer {
  be<uint16_t> half0;
  be<uint16_t> half2;
  be<uint32_t> word4;
  be<uint32_t> word8;
  be<float> float12;
  be<float> float16;
  uint8_t byte20;
  uint8_t byte21;
  uint8_t byte22;
  uint8_t page_size;
};
static_assert(sizeof(SideSelectItemLayer) == 24);

// One of the four positions (two per side).
struct SideSelectPosition {
  uint8_t active;
  uint8_t index;      // 0-3; bit 0 is the side
  uint8_t character;  // character code shown (254 and 255 are special codes)
  uint8_t joined;     // 1 when the pad slot of the same number is joined
  be<uint16_t> item;  // chosen item id, 0xFFFF = none
  uint8_t cast_index;
  uint8_t byte7;
  uint8_t byte8;
  uint8_t byte9;
  uint8_t pad10[2];
  be<uint32_t> current_item;  // address of the current character's id in the item row
  be<uint16_t> shown[3];      // previous, current, next item ids; 0xFFFF = none
  uint8_t pad22[2];
  be<uint32_t> item_row;  // address of the side's item row
  SideSelectItemLayer layer;
  ui::UiList list;        // three-slot item carousel
  be<uint32_t> list_ptr;  // address of `list`
  uint8_t pad136[4];
  UiMotion motions[3];  // panel motions
  be<int32_t> watched;  // -1 while the character code is 254
  be<int32_t> watched_previous;
  be<uint32_t> watched_frames;  // frames since it last changed
};
static_assert(sizeof(SideSelectPosition) == 200);
static_assert(offsetof(SideSelectPosition, current_item) == 12);
static_assert(offsetof(SideSelectPosition, item_row) == 24);
static_assert(offsetof(SideSelectPosition, layer) == 28);
static_assert(offsetof(SideSelectPosition, list) == 52);
static_assert(offsetof(SideSelectPosition, list_ptr) == 132);
static_assert(offsetof(SideSelectPosition, motions) == 140);
static_assert(offsetof(SideSelectPosition, watched) == 188);

// Item row of one side: one item id and one remembered cursor per character.
struct SideSelectItemRow {
  be<uint16_t> items[9];
  uint8_t cursors[9];
  uint8_t pad27;
};
static_assert(sizeof(SideSelectItemRow) == 28);

// The screen's whole state, at kSideSelectState.
struct SideSelectState {
  SideSelectPlayer players[4];
  SideSelectPosition positions[4];
  SideSelectItemRow rows[2];  // side 0, side 1
  be<uint32_t> phase;         // 0 wait for the window, 1 players choose, 2 closing menu
  be<uint32_t> previous_phase;
  be<uint32_t> frames;  // 0 at entry, +1 per update
  be<uint16_t> half932;
  uint8_t taken[9];  // 1 = a position holds the character of that selector entry
  uint8_t pad943[37];
  be<float> closing_rows[10];  // animated values of the closing menu rows
  uint8_t pad1020;
  uint8_t byte1021;
  uint8_t closing_player;  // player slot that drives the closing menu
  uint8_t pad1023;
  UiMotion closing_motion;
  uint8_t strip[148];     // selector strip record of the menu-screen drawing
  uint8_t preview[1588];  // preview (position panel) record of the menu-screen drawing
  uint8_t caption[84];    // caption (information panel) record of the menu-screen drawing
  be<uint32_t> count;     // player count handed to the panel drawing
  be<int32_t> countdown;  // frames left: 1800 at entry, 600 in the closing phase
};
static_assert(offsetof(SideSelectState, positions) == 64);
static_assert(offsetof(SideSelectState, rows) == 864);
static_assert(offsetof(SideSelectState, phase) == 920);
static_assert(offsetof(SideSelectState, half932) == 932);
static_assert(offsetof(SideSelectState, taken) == 934);
static_assert(offsetof(SideSelectState, closing_rows) == 980);
static_assert(offsetof(SideSelectState, closing_player) == 1022);
static_assert(offsetof(SideSelectState, closing_motion) == 1024);
static_assert(offsetof(SideSelectState, strip) == 1040);
static_assert(offsetof(SideSelectState, preview) == 1188);
static_assert(offsetof(SideSelectState, caption) == 2776);
static_assert(offsetof(SideSelectState, count) == 2860);
static_assert(offsetof(SideSelectState, countdown) == 2864);
static_assert(sizeof(SideSelectState) == 2868);

constexpr uint32_t kSideSelectState = 0x83C444A0;
constexpr uint32_t kStrip = kSideSelectState + 1040;
constexpr uint32_t kPreview = kSideSelectState + 1188;
constexpr uint32_t kCaption = kSideSelectState + 2776;
constexpr uint32_t kCount = kSideSelectState + 2860;

// Fields of the preview record the screen writes.
constexpr uint32_t kListFade = kSideSelectState + 1080;
constexpr uint32_t kTimerFade = kSideSelectState + 1264;
constexpr uint32_t kPositionFades = kSideSelectState + 1300;  // + 4k
constexpr uint32_t kItemFades = kSideSelectState + 1316;      // + 4k
constexpr uint32_t kPanelMark2 = kSideSelectState + 1356;
constexpr uint32_t kPanelMark3 = kSideSelectState + 1360;
constexpr uint32_t kItemShown = kSideSelectState + 2744;  // + 4k
constexpr uint32_t kCaptionFade = kSideSelectState + 2852;

constexpr uint32_t position_address(uint32_t n) { return kSideSelectState + 64 + 200 * n; }
constexpr uint32_t player_address(uint32_t k) { return kSideSelectState + 16 * k; }

inline SideSelectState& state(uint8_t* base) {
  return guest::at<SideSelectState>(base, kSideSelectState);
}

}  // namespace velra::game::side_select
