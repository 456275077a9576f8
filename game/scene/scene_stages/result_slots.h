// The result slots of the part-table searches: a search registers a word of
// its own stack frame in the slot's pointer word and hands each matching
// entry to the slot's callback, which stores it into that word.
#pragma once

#include <cstdint>

namespace velra::game::scene {

constexpr uint32_t kResultSlotWords = 0x834BD620;  // one pointer word per slot
constexpr uint32_t kResultCallbacks = 0x82B82B78;  // one callback address per slot
constexpr uint32_t kSearchSlot = 5;                // used by the hierarchy set-up

constexpr uint32_t result_slot_word(uint32_t slot) { return kResultSlotWords + 4 * slot; }
constexpr uint32_t result_callback_word(uint32_t slot) { return kResultCallbacks + 4 * slot; }

}  // namespace velra::game::scene
