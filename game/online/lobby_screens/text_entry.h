// The online lobby's keyboard text entry: the wide text string it keeps its
// texts in, the text-entry field with its key-binding table, and the kana
// conversion session with the composition the engine reports. Big-endian
// guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

// The guest library's wide string: +4 seven inline characters and the
// terminator, or from capacity 8 on the address of a heap buffer.
struct WideTextString {
  be<uint32_t> allocator;  // +0
  uint8_t storage[16];     // +4 inline units or the heap pointer
  be<uint32_t> length;     // +20 characters
  be<uint32_t> capacity;   // +24 7 while inline
};
static_assert(sizeof(WideTextString) == 28);
static_assert(offsetof(WideTextString, length) == 20);
constexpr uint32_t kWideInlineCapacity = 7;

struct TextEntryField {
  WideTextString text;     // +0
  WideTextString display;  // +28 the text with the composition at the caret
  be<uint32_t> caret;      // +56 0..length
  be<uint32_t> mode;       // +60 input mode 0..3
  uint8_t option;          // +64 toggled by its binding
  uint8_t key_read;        // +65 0 when the last read found no keystroke
  uint8_t touched;         // +66 1 once a key-down was handled
  uint8_t pad67;
  be<uint32_t> kana_modes;  // +68 the kana method's two mode descriptors
};
static_assert(sizeof(TextEntryField) == 72);
static_assert(offsetof(TextEntryField, caret) == 56);
static_assert(offsetof(TextEntryField, option) == 64);
static_assert(offsetof(TextEntryField, touched) == 66);

constexpr uint32_t kChatField = 0x82E283F0;

// Keystroke record, 8 bytes: +0 virtual key, +2 character, +4 flags, +6 user,
// +7 hardware key code.
constexpr uint16_t kKeyDown = 0x0001;
constexpr uint16_t kKeyShift = 0x0008;
constexpr uint16_t kKeyCtrl = 0x0010;
constexpr uint16_t kKeyAlt = 0x0020;
constexpr uint16_t kKeyFlagsKept = 0x003B;

struct KeyBinding {
  be<uint32_t> action;    // +0 guest routine (field, argument) -> accepted
  be<uint16_t> key;       // +4 virtual-key code
  be<uint16_t> required;  // +6
  be<uint16_t> ignored;   // +8
  be<uint16_t> reserved;  // +10
  be<uint32_t> argument;  // +12
};
static_assert(sizeof(KeyBinding) == 16);

constexpr uint32_t kKeyBindingsFirst = 0x82E286C0;  // word: first entry
constexpr uint32_t kKeyBindingsCount = 0x82E286C4;  // word: entry count

// 1 when a keystroke with `flags` matches the binding's flag rule.
constexpr bool binding_flags_match(uint16_t flags, uint16_t required, uint16_t ignored) {
  return (flags & kKeyFlagsKept & ~ignored) == required;
}

// A plain key object of the layout maps: r3 = the object; r3 = its
// character, the halfword at the row's offset.
struct KeyCharacterRow {
  uint32_t offset = 4;
};
void key_character(PPCContext& ctx, uint8_t* base, const KeyCharacterRow& row);

// Completion record of an asynchronous engine request (status 997 while
// pending) and the pending list's 36-byte node around it.
constexpr uint32_t kCompletionRecordSize = 28;
constexpr uint32_t kRequestPending = 997;
constexpr uint32_t kNodeNext = 0;
constexpr uint32_t kNodePrevious = 4;
constexpr uint32_t kNodeRecord = 8;

struct KanaSession {
  be<uint32_t> allocator;       // +0
  be<uint32_t> sentinel;        // +4 pending list sentinel node
  be<uint32_t> pending_count;   // +8
  WideTextString committed;     // +12
  be<uint32_t> state;           // +40 conversion state 0..2, 3 = none
  be<uint32_t> open_mode;       // +44 0 open for kana, 1 closed
  uint8_t last_key[8];          // +48 last keystroke of the key handler
  be<uint32_t> phase;           // +56 0 while no conversion is under way
  be<uint32_t> mode_flags;      // +60 sent with every engine command
  be<uint32_t> input_style;     // +64 1 or 2
  be<uint32_t> limit;           // +68 engine limit
  uint8_t conversion_mark;      // +72 set and cleared by the conversion actions
  uint8_t busy;                 // +73 requests pending
  uint8_t committed_available;  // +74
  uint8_t ready;                // +75 composing: set by open and the composition key
  uint8_t learning;             // +76 the saved learning dictionary is in use
  uint8_t pad77[3];
};
static_assert(offsetof(KanaSession, committed) == 12);
static_assert(offsetof(KanaSession, state) == 40);
static_assert(offsetof(KanaSession, phase) == 56);
static_assert(offsetof(KanaSession, limit) == 68);
static_assert(offsetof(KanaSession, busy) == 73);
static_assert(offsetof(KanaSession, learning) == 76);
static_assert(sizeof(KanaSession) == 80);

constexpr uint32_t kKanaSession = 0x83C225E8;
constexpr uint32_t kStateNone = 3;
constexpr uint32_t kKanaModeFlags = 0x10000012;
constexpr uint32_t kKanaModeFlagsAlt = 0x10000022;

struct KanaComposition {
  be<uint32_t> value0;     // +0
  be<uint32_t> clauses;    // +4 number of clauses
  be<uint32_t> caret;      // +8 caret inside the composition
  be<uint32_t> value12;    // +12
  be<uint16_t> text[128];  // +16 consecutive zero-terminated clauses
  uint8_t area[256];       // +272 engine area of 128 elements
};
static_assert(offsetof(KanaComposition, text) == 16);
static_assert(offsetof(KanaComposition, area) == 272);
static_assert(sizeof(KanaComposition) == 528);
constexpr uint32_t kCompositionCapacity = 128;

}  // namespace velra::game::online
