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
#include "vacation/vacation_menus/relation_meter.h"

namespace velra::game::vacation {

constexpr uint32_t kEventPartner = 0x82E54050;  // byte: the event's other girl
constexpr uint32_t kEventScreenKind = 0x82E54009;

// Reaction line ids by reaction kind, and the kind stored by the last pick.
constexpr uint32_t kReactionLines = 0x82194950;
constexpr uint32_t kReactionKinds = 42;
constexpr uint32_t kStoredReactionKind = 0x82AB0C1C;

// Entry record of the unvoiced lines the conversation pushes.
constexpr uint32_t kUnvoicedEntry = 0x83DC8FD0;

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
