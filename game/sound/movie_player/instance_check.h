// The instance check of the decoder's public routines. Each public routine
// first tests its decoder instance with the video decoder's check; one that
// fails records its own code in the module's global error record, changes
// nothing and answers that code. The codes are one table, a row per routine.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::movie_player {

struct CheckedRoutine {
  uint32_t routine;  // guest address of the public routine
  uint32_t code;     // recorded and answered when its instance fails the check
};

inline constexpr CheckedRoutine kCheckedRoutines[] = {
    {0x829C5C50, 0xFF00011B},  // frame-rate query
    {0x829C56E0, 0xFF000123},  // time callback
    {0x829C5688, 0xFF000124},  // skip callback
    {0x829C5730, 0xFF000129},  // counter callback
    {0x829C6B48, 0xFF00012A},  // clock update
    {0x829C5F70, 0xFF00012B},  // pacing pattern
    {0x829C6DD0, 0xFF000181},  // core option
};

// The code of a routine of the table; a routine without a row does not build.
consteval uint32_t check_code(uint32_t routine) {
  for (const CheckedRoutine& row : kCheckedRoutines) {
    if (row.routine == routine) return row.code;
  }
  throw "routine without an instance-check code";
}

// 0 when the instance passes the check; otherwise the code, recorded in the
// global error record (instance 0).
inline uint32_t instance_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  ctx.r3 = instance;
  sub_829D09F8(ctx, base);
  if (guest::r32(ctx.r3) == 0) return 0;
  ctx.r3 = 0;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

}  // namespace velra::game::movie_player
