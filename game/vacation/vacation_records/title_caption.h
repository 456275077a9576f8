// The caption request of the vacation screens' titles (guest 0x83DC9300):
// position, scale and colour from image constants, the text looked up by
// the id the screen set before. Main thread only.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::vacation {

constexpr uint32_t kTitleCaption = 0x83DC9300;

// Fills the title caption request. The vacation screens differ only in the
// two bytes +11 and +12 (backdrop and blink of the caption).
inline void fill_title_caption(uint8_t* base, uint8_t byte11, uint8_t byte12) {
  const uint32_t t = kTitleCaption;
  const auto copy_word = [base](uint32_t to, uint32_t from) {
    guest::store_u32(base, to, guest::load_u32(base, from));
  };
  copy_word(t + 0, 0x823EBDD0);
  copy_word(t + 4, 0x821CE840);
  copy_word(t + 24, 0x823E9434);
  copy_word(t + 28, 0x8228BBA8);
  copy_word(t + 32, 0x823E9434);
  const uint8_t bytes[8] = {0, 170, 2, byte11, byte12, 0, 0, 0};
  guest::copy_to_guest(base, t + 8, bytes, sizeof(bytes));
  guest::store_u32(base, t + 16, 0);
  guest::store_u16(base, t + 20, 0xFFFF);
  guest::store_u32(base, t + 36, 0);
}

}  // namespace velra::game::vacation
