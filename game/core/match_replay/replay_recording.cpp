// The volleyball match's instant replay: a ring of 300 frame records of 772
// bytes in the buffer +500 of the asset layout (placed by layout mode 0 only),
// the per-update driver, the reset, the frame recorder and the store of a
// player's sound event into the current record. Whenever the replay neither
// records nor replays, the record pointers address the idle record at
// 0x83420610, so writers and readers of the current record always have a
// valid target.
#include "core/match_replay/match_replay.h"

using namespace velra::game;
using namespace velra::game::replay;

namespace {

void park(uint8_t* base) {
  kRingBase(base) = kRingStorage(base).get();
  kCurrentRecord(base) = kIdleRecord;
  kPreviousRecord(base) = kIdleRecord;
  kNextRecord(base) = kIdleRecord;
}

void mark_players(uint8_t* base) {
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u8(base, 0x833B8510 + i) != 0) guest::store_u8(base, 0x833B852B + 152 * i, 1);
  }
}

}  // namespace

// Reset.
PPC_FUNC_IMPL(__imp__sub_82502528) {
  if (guest::load_u32(base, 0x83984918) == 0) guest::store_u32(base, 0x83984918, 1);
  kPreviousHead(base) = guest::load_f32(base, kHeadResetValue);
  kPreviousState(base) = 255;
  kPreviousWhole(base) = -1;
  kPhase(base) = 4;
  for (uint32_t a :
       {kFrameCount.address, kRingIndex.address, kNextIndex.address, kPreviousIndex.address,
        kOldestIndex.address, kNewestIndex.address, 0x83420550u}) {
    guest::store_u32(base, a, 0);
  }
  clear_movement_flags(base);
  kCurrentRecord(base) = kIdleRecord;
  kPreviousRecord(base) = kIdleRecord;
  kNextRecord(base) = kIdleRecord;
  kRingBase(base) = kRingStorage(base).get();
}

// Driver, once per match update.
PPC_FUNC_IMPL(__imp__sub_82502610) {
  if (kRingStorage(base).get() == 0 || guest::load_u32(base, 0x834204BC) == 0) {
    sub_82502528(ctx, base);
    return;
  }
  uint8_t state = kMatchState(base);
  guest::store_u32(base, 0x83984918, 1);
  const int32_t phase = kPhase(base);
  int32_t next = 4;
  if (state == 0) {
    if (phase == 0) {
      park(base);
    } else {
      sub_82502528(ctx, base);
    }
    next = 0;
  } else if (state <= 4) {
    if (phase == 2) mark_players(base);
    sub_82502880(ctx, base);
    next = 1;
  } else if (state == 5) {
    if (phase != 2) {
      kPreviousHead(base) = guest::load_f32(base, kHeadResetValue);
      kPreviousWhole(base) = -1;
      mark_players(base);
    }
    sub_825029A0(ctx, base);
    state = kMatchState(base);
    next = 2;
  } else if (state <= 7) {
    if (phase == 2) mark_players(base);
    park(base);
    next = 3;
  }
  kPhase(base) = next;
  kPreviousState(base) = state;
  kPreviousHead(base) = kPlayHead(base).get();
  kPreviousWhole(base) = static_cast<int32_t>(kPlayHeadWhole(base).get());
}

// Frame recorder: starts the next ring record (unless paused) and points the
// current record at it.
PPC_FUNC_IMPL(__imp__sub_82502880) {
  const bool paused = guest::load_u8(base, 0x833B74B1) != 0;
  if (!paused) {
    const int32_t index = (kRingIndex(base).get() + 1) % kRingRecords;
    const int32_t count = kFrameCount(base).get() + 1;
    kFrameCount(base) = count;
    kRingIndex(base) = index;
    kNewestIndex(base) = index;
    if (count > kRingRecords) kFrameCount(base) = kRingRecords;
  }
  const uint32_t record = ring_record(base, kRingIndex(base));
  kCurrentRecord(base) = record;
  if (paused) return;
  ctx.r3 = record;
  ctx.r4 = 0;
  ctx.r5 = kRecordSize;
  sub_829F0480(ctx, base);
  auto& r = guest::at<ReplayFrameRecord>(base, record);
  for (auto& player : r.players) {
    for (int s = 0; s < 4; ++s) {
      player.sound_keys[s] = -1;
      player.sound_values[s] = 0xFFFFFFFFu;
    }
  }
  for (int s = 0; s < 4; ++s) {
    r.positioned.sound_keys[s] = -1;
    r.positioned.sound_values[s] = 0xFFFFFFFFu;
  }
}

// Sound pair store: r3 player, r4 key, r5 value, into the first free slot.
PPC_FUNC_IMPL(__imp__sub_82502E78) {
  const uint32_t block = kCurrentRecord(base).get() + 48 * r32(ctx.r3);
  for (uint32_t s = 0; s < 4; ++s) {
    if (static_cast<int32_t>(guest::load_u32(base, block + 16 + 4 * s)) == -1) {
      guest::store_u32(base, block + 16 + 4 * s, r32(ctx.r4));
      guest::store_u32(base, block + 32 + 4 * s, r32(ctx.r5));
      return;
    }
  }
}
