// Records and globals of the volleyball match replay.
#pragma once

#include "core/main_loop/main_loop.h"

namespace velra::game::replay {

using guest::be;
using guest::Global;

// The two pad bytes bring the 14 bytes of position and value up to 16, so that the four-byte sound
// words stay aligned and the block keeps its 48 bytes.
struct ReplayPlayerBlock {
  be<float> position[3];
  be<uint16_t> value;
  uint8_t pad14[2];
  be<int32_t> sound_keys[4];
  be<uint32_t> sound_values[4];
};
static_assert(sizeof(ReplayPlayerBlock) == 48);

struct ReplayPositionedBlock {
  be<float> position[3];
  be<uint16_t> vector[3];
  uint8_t unused[2];
  be<int32_t> sound_keys[4];
  be<uint32_t> sound_values[4];
};
static_assert(sizeof(ReplayPositionedBlock) == 52);

// The offsets add up as 4 x 48 = 192, plus 4 x 116 = 656, plus 52 and 64 = 772; resizing any part
// moves what follows it and breaks the asserts.
struct ReplayFrameRecord {
  ReplayPlayerBlock players[4];
  uint8_t motion[4][116];
  ReplayPositionedBlock positioned;
  uint8_t unused[64];
};
static_assert(sizeof(ReplayFrameRecord) == 772);
static_assert(offsetof(ReplayFrameRecord, motion) == 192);
static_assert(offsetof(ReplayFrameRecord, positioned) == 656);

constexpr int32_t kRingRecords = 300;
constexpr uint32_t kRecordSize = 772;
// A 772-byte record here ends at 0x83420913, directly below kNextIndex, so a larger record would
// run into that word.
constexpr uint32_t kIdleRecord = 0x83420610;
constexpr uint32_t kHeadResetValue = 0x8228B9B0;

constexpr Global<uint8_t> kMatchState{0x833B745D};
constexpr Global<be<uint32_t>> kRingStorage{0x833B899C};
// The 16 eight-byte replay markers from 0x83420570 end right below this word; a seventeenth would
// overwrite it.
constexpr Global<be<int32_t>> kPhase{0x834205F0};
constexpr Global<be<int32_t>> kFrameCount{0x834205F4};
constexpr Global<be<int32_t>> kRingIndex{0x8342060C};
constexpr Global<be<int32_t>> kNewestIndex{0x83420604};
constexpr Global<be<int32_t>> kOldestIndex{0x83420608};
constexpr Global<be<uint32_t>> kCurrentRecord{0x83420600};
constexpr Global<be<uint32_t>> kNextRecord{0x83420560};
constexpr Global<be<uint32_t>> kPreviousRecord{0x834205F8};
constexpr Global<be<int32_t>> kNextIndex{0x83420914};
constexpr Global<be<int32_t>> kPreviousIndex{0x8342055C};
constexpr Global<be<float>> kFraction{0x83420554};
constexpr Global<be<float>> kNextWeight{0x8342056C};
constexpr Global<be<float>> kCurrentWeight{0x8342091C};
constexpr Global<be<int32_t>> kPreviousWhole{0x83420558};
constexpr Global<be<float>> kPreviousHead{0x83420568};
constexpr Global<be<uint32_t>> kRingBase{0x83420918};
constexpr Global<uint8_t> kPreviousState{0x833BB762};
constexpr Global<be<float>> kPlayHead{0x833B8DBC};
constexpr Global<be<uint16_t>> kPlayHeadWhole{0x833B8518};

constexpr uint32_t kMovementFlags[5] = {0x833B8517, 0x833B7451, 0x833B74B0, 0x833B74B2, 0x833B4C5F};
inline void clear_movement_flags(uint8_t* base) {
  for (uint32_t a : kMovementFlags) guest::store_u8(base, a, 0);
}
// Returns a guest address, not a host pointer. The index is neither wrapped nor checked, so
// callers keep it within 0 to 299: index 2 gives base + 1544, while -1 gives the address 772 bytes
// before the ring.
inline uint32_t ring_record(uint8_t* base, int32_t index) {
  return kRingBase(base).get() + kRecordSize * static_cast<uint32_t>(index);
}

}  // namespace velra::game::replay
