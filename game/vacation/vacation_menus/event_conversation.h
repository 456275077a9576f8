// The event conversation screen: the current girl talks with the event's
// other girl (the partner byte below) over the dialogue system, with the
// partner's picture and five decorative sprites. What its line, pick, state
// and sprite files share. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/ui_text.h"

namespace velra::game::vacation {

constexpr uint32_t kEventPartner = 0x82E54050;  // byte: the event's other girl
constexpr uint32_t kEventScreenKind = 0x82E54009;

// Reaction line ids by reaction kind, and the kind stored by the last pick.
constexpr uint32_t kReactionLines = 0x82194950;
constexpr uint32_t kReactionKinds = 42;
constexpr uint32_t kStoredReactionKind = 0x82AB0C1C;

// Entry record of the unvoiced lines the conversation pushes.
constexpr uint32_t kUnvoicedEntry = 0x83DC8FD0;

// The decorative sprites of the screen.
struct ConversationSpriteEntry {
  guest::be<uint32_t> word0;
  guest::be<uint32_t> picture;  // picture choice; 0 once the sprite has finished
  guest::be<uint16_t> word8;
  guest::be<uint16_t> word10;
  guest::be<uint32_t> word12;
  guest::be<uint16_t> x;     // horizontal position, screen units
  guest::be<uint16_t> life;  // 350 at the start, one less per step
  uint8_t fade;              // 255 opaque .. 0 gone
  uint8_t pad21[43];
  guest::be<int32_t> direction;  // +1 or -1
  guest::be<float> speed;        // divisor of the steps taken
  guest::be<float> amplitude;    // of the sideways wobble
  uint8_t pad76[4];
};
static_assert(sizeof(ConversationSpriteEntry) == 80);
static_assert(offsetof(ConversationSpriteEntry, fade) == 20);
static_assert(offsetof(ConversationSpriteEntry, direction) == 64);
static_assert(offsetof(ConversationSpriteEntry, amplitude) == 72);

constexpr uint32_t kConversationSprites = 0x83971AA8;
constexpr uint32_t kConversationSpriteCount = 5;

// The text of dialogue line `line` for `speaker` in the language column, and
// its voice id; lines outside the table have neither.
inline uint32_t line_text(const uint8_t* base, uint32_t line, uint32_t speaker, uint32_t column) {
  using namespace ui_text;
  if (!is_dialogue_line(line, speaker)) return 0;
  return guest::load_u32(base,
                         kDialogueTable + kDialogueRecordSize * line + 36 * speaker + 4 * column);
}
inline uint32_t line_voice(const uint8_t* base, uint32_t line, uint32_t speaker) {
  using namespace ui_text;
  if (!is_dialogue_line(line, speaker)) return 0xFFFFFFFFu;
  return guest::load_u32(base, dialogue_voice_id(line, speaker));
}

// Empties the dialogue stack: current entry and depth 0.
inline void empty_dialogue(uint8_t* base) {
  auto& ds = ui_text::dialogue_stack(base);
  ds.entry = 0;
  ds.depth = 0;
}

}  // namespace velra::game::vacation
