// Emitter descriptions: 71 records of 208 bytes from 0x83CAB810 that the
// effect emitters are created from. Each record's initialiser copies image
// words into its 23 fields (196 bytes; the gap +0x28..+0x2F and the tail
// +0xC4..+0xCF are never written):
//   +0x00, +0x10            vector pair 1 (base, spread)
//   +0x20, +0x24            scalar pair 1
//   +0x30 .. +0x80          vector pairs 2 to 4 (base, spread each)
//   +0x90 .. +0xA4          scalar pairs 2 to 4
//   +0xA8, +0xAC, +0xB0     fixed scalar, scalar 5 and its random bound
//   +0xB4, +0xB8            emitters per request and the bound of extra ones (integers)
//   +0xBC, +0xC0            scalar 6 and its random bound
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest.h"

namespace velra::game::game_globals {

inline constexpr uint32_t kEmitterDescriptions = 0x83CAB810;
inline constexpr uint32_t kEmitterDescriptionSize = 208;
inline constexpr uint32_t kEmitterDescriptionCount = 71;

// Where each field's word comes from: the guest address of the image word,
// by word offset in the record (the gap words are unused), and the counts.
struct EmitterSources {
  uint32_t word[49] = {};
  int32_t base_count = 0;
  int32_t extra_bound = 0;
};

struct EmitterWord {
  uint32_t offset;
  uint32_t source;
};

// Every field from the float at 0x823E9434.
inline constexpr EmitterSources kUniform = [] {
  EmitterSources s;
  for (uint32_t& w : s.word) w = 0x823E9434;
  s.word[0x28 / 4] = s.word[0x2C / 4] = 0;
  return s;
}();

// A record's sources: those of from with the counts given and the listed
// words replaced.
constexpr EmitterSources described(const EmitterSources& from, int32_t base_count,
                                   int32_t extra_bound, std::initializer_list<EmitterWord> words) {
  EmitterSources s = from;
  s.base_count = base_count;
  s.extra_bound = extra_bound;
  for (const EmitterWord& w : words) s.word[w.offset / 4] = w.source;
  return s;
}

struct EmitterDescriptionRow {
  uint32_t record = 0;
  EmitterSources sources;
};

// Fills one record: the vectors +0x00 and +0x10, the floats +0x20 and +0x24,
// the vectors +0x30 to +0x80, then the words +0x90, +0x94, +0xB4, +0x98,
// +0xB8, +0x9C, +0xA0, +0xA4, +0xA8, +0xAC, +0xB0, +0xBC and +0xC0. Words are
// copied as bits.
void emitter_description(PPCContext& ctx, uint8_t* base, const EmitterDescriptionRow& row);

}  // namespace velra::game::game_globals
