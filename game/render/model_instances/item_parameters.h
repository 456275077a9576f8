// Item parameters of a loaded model: the 56-byte parameter record that a part
// item may carry, the 64-byte parameter commands that rewrite such records,
// and the cyclic parameter chunk of a character's assets that computes a
// command payload from a keyed table of parameter sets. All fields are
// big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_instances {

using guest::be;

// The parameter record of a part item (16-byte aligned).
struct ItemParameters {
  be<float> first[4];
  be<float> second[4];
  be<float> third[4];
  be<float> scalar;
  be<uint32_t> key;  // 0 until derived from the third vector
};
static_assert(sizeof(ItemParameters) == 56);
static_assert(offsetof(ItemParameters, third) == 32);
static_assert(offsetof(ItemParameters, key) == 52);

// A parameter set: 13 floats. As a command payload it holds the second
// vector before the first.
struct ParameterPayload {
  be<float> second[4];
  be<float> first[4];
  be<float> third[4];
  be<float> scalar;
};
static_assert(sizeof(ParameterPayload) == 52);
constexpr uint32_t kParameterSetFloats = 13;

// Command kinds; a list of commands ends with kind -1.
constexpr int16_t kCommandItem = 1, kCommandPart = 2, kCommandAllParts = 3;
constexpr int16_t kCommandNone = -2, kCommandEnd = -1;

// The first 12 bytes of a command: what it applies to.
struct ParameterCommandHeader {
  be<int16_t> kind;
  uint8_t unused2[2];
  be<uint32_t> key;         // items must carry this key (part and all-parts commands)
  be<uint16_t> part_index;  // item and part commands
  be<uint16_t> item_index;  // item commands
};
static_assert(sizeof(ParameterCommandHeader) == 12);

struct ParameterCommand {
  ParameterCommandHeader header;
  ParameterPayload payload;
};
static_assert(sizeof(ParameterCommand) == 64);
static_assert(offsetof(ParameterCommand, payload) == 12);

// Chunk of kind 11 in a character's asset chunk directory.
struct CyclicParameterChunk {
  be<uint32_t> headers;    // 12-byte command headers, ended by kind -1
  be<uint32_t> positions;  // key positions, bytes 0 to 255 ascending
  be<uint32_t> values;     // one 52-byte parameter set per key
  uint8_t key_count;       // 0 = nothing to do
  uint8_t routine;         // index into the interpolation routine table
  uint8_t cycle_length;    // p: the cycle is 30 p counter units
  uint8_t unused15;
};
static_assert(sizeof(CyclicParameterChunk) == 16);
constexpr uint32_t kCyclicParameterChunkKind = 11;

}  // namespace velra::game::model_instances
