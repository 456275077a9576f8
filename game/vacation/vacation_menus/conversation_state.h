// The running conversation's record (guest 0x83971668, 64 bytes and the line
// buffer behind it), read by the line composers and the relation meter. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct ConversationState {
  guest::be<uint32_t> state;       // +0 controller state 0-10
  guest::be<uint32_t> gift_entry;  // +4 gift's position in the current girl's item list
  guest::be<uint32_t> talk_kind;   // +8 6 at set-up; gift talk: reaction code 0-8
  guest::be<uint32_t> frames;      // +12 +1 after every controller step
  guest::be<uint16_t> gift_item;   // +16 -1 when none
  guest::be<uint16_t> follow_up;   // +18 follow-up asset id, -1 none
  uint8_t gift_kind;               // +20 kind byte of the gift's item-list entry
  uint8_t line_timer;              // +21 30-frame line timer started
  uint8_t new_partner;             // +22 254 = none
  uint8_t old_partner;             // +23 254 = none
  guest::be<uint32_t> accepted;    // +24
  uint8_t talk_count;              // +28 0-3
  uint8_t pad29[3];
  guest::be<uint32_t> line_end;       // +32
  guest::be<uint32_t> branch;         // +36
  guest::be<uint32_t> gift_taken;     // +40
  guest::be<uint32_t> gift_talk;      // +44
  guest::be<uint32_t> branch_block;   // +48
  uint8_t relation_before;            // +52
  uint8_t relation_after;             // +53
  uint8_t meter_relation;             // +54
  uint8_t meter_shown;                // +55 1 = draw the meter every frame
  guest::be<uint32_t> continuations;  // +56
  uint8_t pad60[4];
};
static_assert(sizeof(ConversationState) == 64);
static_assert(offsetof(ConversationState, accepted) == 24);
static_assert(offsetof(ConversationState, branch_block) == 48);
static_assert(offsetof(ConversationState, meter_shown) == 55);
static_assert(offsetof(ConversationState, continuations) == 56);

constexpr uint32_t kConversation = 0x83971668;
constexpr uint32_t kConversationLines = 0x839716A8;  // wide-text buffer of the composed lines
// Word just before the record: whether a follow-up scene held the screen
// (byte 0x833B4C68 = 1) at the previous step of talk modes 2 and 3.
constexpr uint32_t kConversationSceneHeld = 0x83971664;
inline ConversationState& conversation(uint8_t* base) {
  return guest::at<ConversationState>(base, kConversation);
}

}  // namespace velra::game::vacation
