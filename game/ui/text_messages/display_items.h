// The four timed 2D display items of the UI: the set that holds them with the
// colour fade and the screen copy, the item records and the start template.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::ui_text {

using guest::be;

// One timed display item: delay, fade in, hold, fade out, idle.
struct DisplayItem {
  uint8_t kind;  // 0..3: index into the initialiser and step tables
  uint8_t pad1[3];
  be<int32_t> phase;    // see the phases below
  be<uint32_t> curve;   // 1 = cubic ease-in, else linear
  be<int32_t> counter;  // frames of the current phase
  be<int16_t> length;   // frames of the current phase, -1 while holding
  be<int16_t> delay;    // frames before the fade in
  be<int32_t> pause;    // while positive the counter holds
  uint8_t variant;
  uint8_t priority;   // items step in falling priority order
  uint8_t stay;       // 0: the item ends after its fade in
  uint8_t suspended;  // not 0: the item is not stepped
};
static_assert(sizeof(DisplayItem) == 28);

enum : int32_t {
  kItemDelay = 0,
  kItemFadeIn = 1,
  kItemHold = 2,
  kItemFadeOut = 3,
  kItemIdle = 4,
};

struct DisplayItemSet {
  be<uint32_t> start_colour;
  be<uint32_t> end_colour;
  be<uint32_t> colour;  // current colour of the fade; its first byte is the alpha
  uint8_t mode;         // high nibble: fade kind; bit 0 towards transparent
  uint8_t running;
  uint8_t pad14[2];
  uint8_t flags;    // bit 0 -> copy flag on start; bit 1 keeps a kind-1 item running
  uint8_t capture;  // 1: a kind-1 start captures the screen
  uint8_t pad18[58];
  be<uint32_t> copy_texture;
  be<uint16_t> copy_width;
  be<uint16_t> copy_height;
  uint8_t copy_flag;
  uint8_t pad85[15];
  uint8_t kind2_finished;
  uint8_t pad101[27];
  be<uint32_t> kind2_word;
  uint8_t pad132[4];
  be<uint32_t> kind3_word;
  DisplayItem items[4];
};
static_assert(sizeof(DisplayItemSet) == 252);
static_assert(offsetof(DisplayItemSet, copy_texture) == 76);
static_assert(offsetof(DisplayItemSet, copy_flag) == 84);
static_assert(offsetof(DisplayItemSet, kind2_finished) == 100);
static_assert(offsetof(DisplayItemSet, kind2_word) == 128);
static_assert(offsetof(DisplayItemSet, kind3_word) == 136);
static_assert(offsetof(DisplayItemSet, items) == 140);

struct DisplayItemTemplate {
  uint8_t kind;
  uint8_t variant;
  uint8_t priority;
  uint8_t stay;
  be<uint32_t> curve;
  be<int16_t> fade_in;
  be<int16_t> delay;
  uint8_t pad12[4];
  uint8_t fade_mode;  // kind 0
  uint8_t white;      // kind 0: not 0 = through white
  uint8_t pad18[2];
  be<uint32_t> colour_a;  // kind 0, mode 0x20
  be<uint32_t> colour_b;
  uint8_t running;  // kind 0: the set's running flag
  uint8_t pad29[3];
};
static_assert(sizeof(DisplayItemTemplate) == 32);

constexpr uint32_t kDisplayItemSet = 0x833BC720;
constexpr uint32_t kDisplayItemTemplate = 0x833BC6C0;
constexpr uint32_t kItemInitialisers = 0x82C09BA8;
constexpr uint32_t kItemSteps = 0x82C09BB8;
constexpr uint32_t kFadeInCurve = 0x82E719F0;
constexpr uint32_t kFadeOutCurve = 0x82E719F8;
constexpr uint32_t kEffectSwitch = 0x82BDCC40;
constexpr uint32_t kDisplayGate = 0x82E719EC;
constexpr uint32_t kDisplayResetWord = 0x833BBB74;

inline uint32_t display_item_address(uint32_t index) {
  return kDisplayItemSet + offsetof(DisplayItemSet, items) + sizeof(DisplayItem) * index;
}
inline DisplayItemSet& display_item_set(uint8_t* base) {
  return guest::at<DisplayItemSet>(base, kDisplayItemSet);
}

// Starts display item `item` from a template built in the caller's frame by
// `fill`; the template's other bytes are 0. Argument registers other than
// r3 to r5 are left as the caller set them.
template <typename Fill>
void start_display_item(PPCContext& ctx, uint8_t* base, uint32_t item, Fill&& fill) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t address = frame.local(0x50);
  guest::fill_guest(base, address, 0, sizeof(DisplayItemTemplate));
  fill(guest::at<DisplayItemTemplate>(base, address));
  ctx.r3 = kDisplayItemSet;
  ctx.r4 = display_item_address(item);
  ctx.r5 = address;
  sub_824DABF0(ctx, base);
}

// The text item (item 0) as the minigames start their texts: variant 1,
// staying, on the eased curve, fading in over `fade_in` frames in
// `fade_mode`.
inline void start_text_item(PPCContext& ctx, uint8_t* base, int16_t fade_in, uint8_t fade_mode) {
  start_display_item(ctx, base, 0, [&](DisplayItemTemplate& t) {
    t.variant = 1;
    t.stay = 1;
    t.curve = 1;
    t.fade_in = fade_in;
    t.fade_mode = fade_mode;
  });
}

// The transition item (item 1) of a minigame's scene changes: `variant`,
// fading in over `fade_in` frames in fade mode 3, through white when `white`
// is not 0.
inline void start_transition_item(PPCContext& ctx, uint8_t* base, uint8_t variant, int16_t fade_in,
                                  uint8_t white) {
  start_display_item(ctx, base, 1, [&](DisplayItemTemplate& t) {
    t.kind = 1;
    t.variant = variant;
    t.fade_in = fade_in;
    t.fade_mode = 3;
    t.white = white;
  });
}

}  // namespace velra::game::ui_text
