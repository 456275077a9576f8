// Key tracks of the location scenes: a table of rows of 12-byte key entries
// stepped once per update, with a loop range and count, a delayed restart and
// loop parameters that take effect at the next restart or wrap.
#include "velra_pch.h"

using namespace velra::game;
using guest::r32;

namespace {

// `KeyTrack` fields.
constexpr uint32_t kTable = 0;      // u32 `KeyTable`: +0 key count, rows from +8
constexpr uint32_t kRow = 4;        // u32 address of the current row
constexpr uint32_t kRowLast = 8;    // u32 entries per row minus one
constexpr uint32_t kIndex = 12;     // s32 current key (keys count from 1)
constexpr uint32_t kCount = 16;     // s32 key count in effect
constexpr uint32_t kFraction = 20;  // f32 part of the step between keys
constexpr uint32_t kLoopStart = 104;
constexpr uint32_t kLoopEnd = 108;
constexpr uint32_t kLoopsLeft = 112;
constexpr uint32_t kPending = 120;  // four words for +104 to +116
constexpr uint32_t kRestartBase = 136;
constexpr uint32_t kCountdown = 140;
constexpr uint32_t kRestartOffset = 144;

constexpr uint32_t kStep = 0x82063DE0;          // keys per call
constexpr uint32_t kRestFraction = 0x823E9434;  // fraction after a restart or loop

uint32_t row_size(const uint8_t* base, uint32_t track) {
  return 12 * (guest::load_u32(base, track + kRowLast) + 1);
}

// The pending loop range, count and fourth parameter take effect; the
// fourth pending word is marked unused.
void apply_pending(uint8_t* base, uint32_t track) {
  guest::copy_guest(base, track + kLoopStart, track + kPending, 16);
  guest::store_u32(base, track + kPending + 12, 0xFFFFFFFFu);
}

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

}  // namespace

// One step of a `KeyTrack` (r3). A running restart countdown that reaches 0
// starts the track at key +136 + +144 before the step; a step that reaches
// the loop end goes back to the loop start while loops remain; passing the
// key count wraps to key 1. The row pointer moves one row per changed key.
PPC_FUNC_IMPL(__imp__sub_825C0658) {
  const uint32_t track = r32(ctx.r3);
  const uint32_t table = guest::load_u32(base, track + kTable);
  const float step = guest::load_f32(base, kStep);
  const float rest = guest::load_f32(base, kRestFraction);

  const uint32_t countdown = guest::load_u32(base, track + kCountdown);
  if (countdown != 0) {
    guest::store_u32(base, track + kCountdown, countdown - 1);
    if (countdown == 1) {
      const uint32_t k = guest::load_u32(base, track + kRestartBase) +
                         guest::load_u32(base, track + kRestartOffset);
      guest::store_u32(base, track + kIndex, k);
      guest::store_u32(base, track + kCount, guest::load_u32(base, table));
      apply_pending(base, track);
      guest::store_u32(base, track + kRow, table + 8 + row_size(base, track) * (k - 1));
    }
  }

  const int32_t index = load_s32(base, track + kIndex);
  float p = (static_cast<float>(index) + guest::load_f32(base, track + kFraction)) + step;

  const int32_t loop_end = load_s32(base, track + kLoopEnd);
  const float end = static_cast<float>(loop_end);
  const uint32_t loops = guest::load_u32(base, track + kLoopsLeft);
  if (p < end + step && !(p < end) && loops != 0) {
    const int32_t loop_start = load_s32(base, track + kLoopStart);
    guest::store_u32(base, track + kLoopsLeft, loops - 1);
    guest::store_f32(base, track + kFraction, rest);
    const uint32_t back = row_size(base, track) * static_cast<uint32_t>(loop_end - loop_start);
    guest::store_u32(base, track + kRow, guest::load_u32(base, track + kRow) - back);
    p = static_cast<float>(loop_start);
  }

  if (p > static_cast<float>(load_s32(base, track + kCount))) {
    guest::store_f32(base, track + kFraction, rest);
    guest::store_u32(base, track + kIndex, 1);
    apply_pending(base, track);
    guest::store_u32(base, track + kCount, guest::load_u32(base, table));
    guest::store_u32(base, track + kRow, table + 8);
    return;
  }

  const int32_t next = guest::to_s32(p);
  guest::store_u32(base, track + kIndex, static_cast<uint32_t>(next));
  guest::store_f32(base, track + kFraction, p - static_cast<float>(next));
  if (next != index) {
    guest::store_u32(base, track + kRow,
                     guest::load_u32(base, track + kRow) + row_size(base, track));
  }
}
