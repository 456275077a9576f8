// The animated model slots of the location scene classes: each set-up binds
// a model record either to a streamed model asset by id or to one of the
// class's props, placed by a matrix passed by value (the identity unless the
// row names one) and followed by option words.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

constexpr uint32_t kModelById = 0x825A5678;
constexpr uint32_t kModelFromProp = 0x825A5530;

// One model slot: from a model id, or from the class's prop `source` (the
// prop number held in `source_word` when that is set) with the matrix at
// `matrix` (0: the identity) and r5 = `r5`.
struct ModelObjectRow {
  uint32_t object;
  uint32_t initialiser;
  uint32_t source;  // model id, or prop number for kModelFromProp
  uint32_t r5;
  uint32_t matrix;
  std::array<uint32_t, 4> words;  // the argument words after the matrix
  uint32_t source_word = 0;
};

// r3 = the scene object. The matrix goes by value from r6 (argument slot 3),
// the words follow it in argument slots 11 to 14 (their low words at the
// caller's r1 + 116, + 124, + 132 and + 140).
void model_objects(PPCContext& ctx, uint8_t* base, std::span<const ModelObjectRow> rows);

}  // namespace velra::game::location_scenes
