// Steps shared by the script commands that work on the characters on stage:
// the character of a command (with the commands' rule for characters outside
// the cast), the code override of the running script's parameters, and the
// standard reset of a character's script-driven fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ui/front_end/script_thread.h"

namespace velra::game::front_end {

constexpr uint32_t kFullLevel = 0x82063DE0;  // f32 image constant: the start level of the fields

// A character's slot bytes (+3 model slot, +4 own slot, +5 asset slot) each
// name one of four slots, 255 none. A slot outside 0 to 3 has no record in
// the four-slot tables nor among the character's deformation records: what
// it would index is left alone.
constexpr uint32_t kCharacterSlotCount = 4;
inline bool character_slot(uint32_t slot) { return slot < kCharacterSlotCount; }

// The character of the current command's actor operand. A mapped character
// outside 0 to 3 would index past the four records: the command then
// completes without effect and this gives false.
inline bool character_or_complete(uint8_t* base, uint32_t thread, uint32_t& character) {
  if (command_character(base, thread, character)) return true;
  complete_command(base, thread);
  return false;
}

// Character number operand (0 to 3, read signed); outside it the command
// completes without effect.
inline bool character_number_or_complete(uint8_t* base, uint32_t thread, uint32_t k,
                                         uint32_t& character) {
  const int32_t c = operand_s16(base, thread, k);
  if (c >= 0 && c < static_cast<int32_t>(kCharacterCount)) {
    character = static_cast<uint32_t>(c);
    return true;
  }
  complete_command(base, thread);
  return false;
}

// The character code a command names for character c: the running script's
// override byte for c when it is not 0xFF, else `code`.
inline uint32_t override_code(const uint8_t* base, uint32_t thread, uint32_t c, uint32_t code) {
  const uint8_t forced = guest::load_u8(
      base, thread + offsetof(ScriptThread, params) + offsetof(ScriptParams, characters) + 12 * c);
  return forced != 0xFF ? forced : code;
}

// The seven script-driven fields of a character back to their start values.
inline void reset_character_fields(uint8_t* base, uint32_t character) {
  const uint32_t s = character_state_address(character);
  guest::store_u32(base, s + 48, guest::load_u32(base, kFullLevel));
  guest::store_u16(base, s + 52, 0);
  guest::store_u8(base, s + 56, 1);
  guest::store_u8(base, s + 58, 0);
  guest::store_u8(base, s + 62, 0);
  guest::store_u16(base, s + 64, 0);
  guest::store_u16(base, s + 66, 0);
}

inline uint8_t character_byte(const uint8_t* base, uint32_t character, uint32_t offset) {
  return guest::load_u8(base, character_state_address(character) + offset);
}

}  // namespace velra::game::front_end
