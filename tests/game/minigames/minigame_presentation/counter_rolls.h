// For the tests of the money counters' users: which of the five shared
// counters had a roll prepared. mark_counter_rolls() sets their frame words
// apart; a preparation afterwards leaves frame 1 in them.
#pragma once

#include <cstdint>
#include <vector>

#include "minigames/minigame_presentation/money_counter.h"
#include "ppc/guest.h"

namespace velra::test {

inline void mark_counter_rolls(uint8_t* base) {
  namespace mp = game::minigame_presentation;
  for (uint32_t n = 0; n < mp::kMoneyCounterCount; ++n) {
    guest::at<mp::MoneyCounter>(base, mp::kMoneyCounters + mp::kMoneyCounterSize * n).frames =
        0x5A5A;
  }
}

// The counters whose roll was prepared since the mark, in slot order.
inline std::vector<uint32_t> prepared_counters(uint8_t* base) {
  namespace mp = game::minigame_presentation;
  std::vector<uint32_t> out;
  for (uint32_t n = 0; n < mp::kMoneyCounterCount; ++n) {
    if (guest::at<mp::MoneyCounter>(base, mp::kMoneyCounters + mp::kMoneyCounterSize * n)
            .frames.get() == 1) {
      out.push_back(n);
    }
  }
  return out;
}

// True while no counter rolls: a prepared roll always has a direction.
inline bool counters_idle(uint8_t* base) {
  namespace mp = game::minigame_presentation;
  for (uint32_t n = 0; n < mp::kMoneyCounterCount; ++n) {
    if (guest::at<mp::MoneyCounter>(base, mp::kMoneyCounters + mp::kMoneyCounterSize * n)
            .direction.get() != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace velra::test
