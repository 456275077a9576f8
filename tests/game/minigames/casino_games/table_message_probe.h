// Reading the casino tables' one-line messages back from text slot 1, where
// they start: the key of the last one shown and the text it shows, with
// distinct texts for the messages a test names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "guest.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {

constexpr uint32_t kMessageSlot = game::captions::slot_address(1);
constexpr uint32_t kMessageTexts = 0x51800000;  // where the tests' message texts lie

inline const game::captions::CaptionSlot& message_slot(uint8_t* base) {
  return guest::at<game::captions::CaptionSlot>(base, kMessageSlot);
}
// The key of the message in text slot 1; 0 when none was shown.
inline uint32_t shown_message_key(uint8_t* base) { return message_slot(base).request.id; }
inline std::u16string shown_message_text(uint8_t* base) {
  return guest::read_wstring(base, kMessageSlot + offsetof(game::captions::CaptionSlot, text), 64);
}

// Message `message` of language column `column` reads `text`; each message
// gets its own 0x100 bytes. Returns the text's address.
inline uint32_t put_message(uint8_t* base, int32_t message, std::u16string_view text,
                            uint32_t column = 0) {
  const uint32_t at =
      kMessageTexts + 0x100 * (static_cast<uint32_t>(message) & 0xFFF) + 0x20 * column;
  for (size_t i = 0; i < text.size(); ++i)
    guest::store_u16(base, at + 2 * static_cast<uint32_t>(i), text[i]);
  guest::store_u16(base, at + 2 * static_cast<uint32_t>(text.size()), 0);
  guest::store_u32(
      base, game::ui_text::kTextTable + 36 * static_cast<uint32_t>(message) + 4 * column, at);
  return at;
}

}  // namespace velra::test
