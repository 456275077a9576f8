// Random-event records for tests: record i of the static random-event table
// names an event, a play chance and a variant list {cue, weight, played}
// ended by cue -1. Tests of code that plays sound events use one-variant
// records to map an event to a cue through the real resolver.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "guest.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {

struct TestVariant {
  int32_t cue;
  uint32_t weight;
  uint32_t played = 0;
};

// Writes record i {event, list, chance} and the list at `list`.
inline void put_random_event(uint8_t* base, uint32_t i, uint32_t event, uint32_t chance,
                             uint32_t list, const std::vector<TestVariant>& variants) {
  namespace sm = velra::game::sound_manager;
  const uint32_t record = sm::kRandomEvents + sizeof(sm::RandomEventRecord) * i;
  guest::store_u32(base, record, event);
  guest::store_u32(base, record + 4, list);
  guest::store_u32(base, record + 8, chance);
  uint32_t at = list;
  for (const TestVariant& v : variants) {
    guest::store_u32(base, at, static_cast<uint32_t>(v.cue));
    guest::store_u32(base, at + 4, v.weight);
    guest::store_u32(base, at + 8, v.played);
    at += sizeof(sm::SoundVariant);
  }
  guest::store_u32(base, at, 0xFFFFFFFFu);
}

// Maps event to cue: record i, always played, one variant (its list in a
// 32-byte cell of `lists`). Every resolution of the event gives the cue.
inline void put_event_cue(uint8_t* base, uint32_t i, uint32_t event, uint32_t cue,
                          uint32_t lists = 0x83E70000) {
  put_random_event(base, i, event, 100, lists + 32 * i, {{static_cast<int32_t>(cue), 1}});
}

}  // namespace velra::test
