// The dialogue system: the one dialogue stack with its entries, line buffers,
// window record, speaker plates and timed callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::ui_text {

using guest::be;

// One stacked line of dialogue. Pushing copies the fields into the stack and swaps a null text for
// the default text, so the pushed record need not outlive the call.
struct DialogueEntry {
  be<uint32_t> text;  // 16-bit string
  be<int32_t> voice;  // sound event, -1 = none
  uint8_t speaker;    // 0..8, 0xFE = none
  uint8_t pad9[3];
};
static_assert(sizeof(DialogueEntry) == 12);

// Fires once both entry and page are reached, each compared on its own: a trigger for entry 0,
// page 2 stays armed at entry 1, page 0, because 2 > 0.
struct DialogueTrigger {
  uint8_t entry;
  uint8_t state;  // 1 armed, 2 fired
  be<uint16_t> page;
  be<uint32_t> argument;
  be<uint32_t> callback;
};
static_assert(sizeof(DialogueTrigger) == 12);

constexpr int kDialogueLines = 4;
constexpr int kLineChars = 256;
constexpr int kDialogueDepth = 10;
constexpr int kSpeakers = 9;
constexpr uint8_t kNoSpeaker = 0xFE;

// Overlays guest memory at a fixed address, so field order, sizes and padding must stay as they
// are; the asserts below pin the offsets.
struct DialogueStack {
  be<int32_t> state;
  be<uint16_t> lines_text[kDialogueLines][kLineChars];
  // Lines in use, counted from 1: text goes to buffer lines - 1. Clearing sets 0, and continuing
  // raises that to 1 before using it.
  int8_t lines;
  int8_t max_lines;
  uint8_t reveal_mode;  // 1 character by character, 0 all at once
  uint8_t pad2055;
  // A reveal step runs when frame is a multiple of this; 0 steps on every frame.
  be<uint16_t> period;
  uint8_t pad2058[2];
  be<int32_t> frame;
  be<int16_t> x;
  be<int16_t> y;
  be<int16_t> width_plain;
  be<int16_t> width_speaker;
  be<int16_t> height;
  be<int16_t> margin_x;
  be<int16_t> margin_y;
  be<int16_t> right;
  be<int16_t> text_x;
  be<int16_t> text_y;
  be<int16_t> width;
  uint8_t pad2086[4];
  uint8_t element_byte;
  uint8_t layer_override;  // 0xFF = none
  int8_t spacing;
  uint8_t language;
  // Cleared by a markup request of 0xFF, so the next entry follows at once; continuing sets it to
  // 1 again.
  uint8_t wait_for_player;
  uint8_t entry;
  // Also rises at a line feed within a page, and restarts at 0 with each new entry.
  uint8_t page;
  int8_t depth;
  uint8_t closed_flag;
  uint8_t byte2099;
  be<uint32_t> frame_word;
  // Reveal steps left in a pause; at 0 the reveal resumes from saved_position and saved_count
  // without parsing again.
  be<int16_t> wait;
  uint8_t pad2106[2];
  be<uint32_t> saved_position;
  be<uint32_t> saved_count;
  uint8_t first_appearance[kSpeakers];
  uint8_t byte2125;  // cleared when the front-end lays the window out
  uint8_t style;     // 1 on the vacation screens with the framed style
  uint8_t pad2127;
  DialogueEntry entries[kDialogueDepth];
  be<uint32_t> source;
  be<uint32_t> destination;
  be<uint32_t> callback;
  be<uint32_t> callback_argument;
  ui::UiWindow window;
  ui::UiWindowCallbacks descriptor;
  uint8_t speaker;
  uint8_t previous_speaker;
  uint8_t alpha_from;
  uint8_t alpha_to;
  be<uint32_t> change_length;
  // The change is over once this reaches change_length; an unchanged speaker starts it there.
  be<uint32_t> change_counter;
  be<float> plate_scale;
  be<uint32_t> slide_counter;
  be<uint32_t> slide_length;
  be<int16_t> slide_from;
  be<int16_t> slide_to;
  be<int16_t> revealed;
  be<int16_t> erase_countdown;
  be<int16_t> erase_lines;
  uint8_t pad2338[2];
  DialogueTrigger triggers[2];
  be<int32_t> trigger_count;
};
// 4 bytes of state plus 4 lines x 256 characters x 2 bytes = 2052.
static_assert(offsetof(DialogueStack, lines) == 2052);
static_assert(offsetof(DialogueStack, frame) == 2060);
static_assert(offsetof(DialogueStack, width) == 2084);
static_assert(offsetof(DialogueStack, element_byte) == 2090);
static_assert(offsetof(DialogueStack, frame_word) == 2100);
static_assert(offsetof(DialogueStack, first_appearance) == 2116);
static_assert(offsetof(DialogueStack, byte2125) == 2125);
static_assert(offsetof(DialogueStack, style) == 2126);
static_assert(offsetof(DialogueStack, entries) == 2128);
static_assert(offsetof(DialogueStack, source) == 2248);
static_assert(offsetof(DialogueStack, window) == 2264);
static_assert(offsetof(DialogueStack, descriptor) == 2284);
static_assert(offsetof(DialogueStack, speaker) == 2304);
static_assert(offsetof(DialogueStack, plate_scale) == 2316);
static_assert(offsetof(DialogueStack, revealed) == 2332);
static_assert(offsetof(DialogueStack, triggers) == 2340);
static_assert(sizeof(DialogueStack) == 2368);

constexpr uint32_t kDialogueStack = 0x833BBB78;
constexpr uint32_t kPlateSpring = 0x83C0ED30;

inline DialogueStack& dialogue_stack(uint8_t* base) {
  return guest::at<DialogueStack>(base, kDialogueStack);
}
// Lines lie 512 bytes apart; passing kDialogueLines gives the end bound of the buffers.
inline uint32_t dialogue_line_address(int line) {
  return kDialogueStack + offsetof(DialogueStack, lines_text) + 2 * kLineChars * line;
}

}  // namespace velra::game::ui_text
