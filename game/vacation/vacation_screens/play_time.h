// The vacation's play-time clock: the real time since the last commit, in
// ticks of 166,666 x 100 ns (about 1/60 s), added to the total and to the
// current girl's play time at every save point, and the two file-time marks
// of the last commit. Main thread only.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

constexpr uint64_t kTickUnits = 166'666;         // 100-ns units of one tick
constexpr uint32_t kTotalTimeMark = 0x83975808;  // u64 file time of the last commit
constexpr uint32_t kGirlTimeMark = 0x83975898;   // u64 file time of the last commit
constexpr uint8_t kNoTimeGirl = 254;             // commit argument: count no girl's time

// Whole ticks from `mark` to `now` (unsigned 64-bit difference, so a clock set
// back gives a huge count), at most 0xFFFFFFFF.
constexpr uint32_t play_ticks(uint64_t now, uint64_t mark) {
  const uint64_t ticks = (now - mark) / kTickUnits;
  return ticks > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ticks);
}

// Where the commit takes the time and how it refreshes the save data. The
// guest routine uses the platform clock (millisecond resolution) and the
// save-data snapshot; `snapshot` answers non-zero on success.
struct PlayTimeServices {
  uint64_t (*now)(PPCContext& ctx, uint8_t* base);
  uint32_t (*snapshot)(PPCContext& ctx, uint8_t* base);
};
extern const PlayTimeServices kGuestPlayTimeServices;

// The commit: adds the ticks since the marks, stores the resume kind, brings
// the block up to date and takes the snapshot; on success both marks move to
// a fresh reading and the answer is 1, on failure the additions are taken
// back and the answer is 0. `girl` 254 counts no girl's time.
uint32_t commit_play_time(PPCContext& ctx, uint8_t* base, uint8_t kind, uint8_t girl,
                          const PlayTimeServices& services);

}  // namespace velra::game::vacation
