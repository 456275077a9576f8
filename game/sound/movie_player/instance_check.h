// The instance check of the decoder interface's public entries and the small
// reads of an instance's words that the control routines share. Each entry
// that checks its instance has one row below with the code it records (in the
// module error record, instance 0) when the check fails; the entries name
// their own address and the row gives the code.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::game::movie_player {

struct InstanceCheckRow {
  uint32_t routine;
  uint32_t code;
};

inline constexpr InstanceCheckRow kInstanceCheckRows[] = {
    {0x829C5C50, 0xFF00011B},  // frame-rate query
    {0x829C56E0, 0xFF000123},  // time callback
    {0x829C5688, 0xFF000124},  // skip callback
    {0x829C5730, 0xFF000129},  // counter callback
    {0x829C6B48, 0xFF00012A},  // clock update
    {0x829C5F70, 0xFF00012B},  // pacing pattern
    {0x829C2D08, 0xFF000134},  // component 0, operation 9
    {0x829C2D78, 0xFF000135},  // component 0, operation 10
    {0x829C2DD8, 0xFF000135},  // end of input
    {0x829C3468, 0xFF000136},  // frame take
    {0x829C3540, 0xFF000137},  // frame give-back
    {0x829C40B0, 0xFF000138},  // public step
    {0x829C2F28, 0xFF000139},  // source attachment
    {0x829C46B0, 0xFF000183},  // due-picture test
    {0x829C6DD0, 0xFF000181},  // core option
    {0x829C50E8, 0xFF000117},  // node state word
    {0x829C3FA0, 0xFF000131},  // engine close
    {0x829C33E0, 0xFF000132},  // flush
    {0x829CDB78, 0xFF000142},  // engine pause switch
    {0x829CDAA0, 0xFF000143},  // engine state request
    {0x829C6AF0, 0xFF000121},  // playback position
    {0x829D8A50, 0xFF000161},  // parameter 49 on
};

// The code of `routine`'s row, 0 when it has none.
constexpr uint32_t instance_check_code(uint32_t routine) {
  for (const InstanceCheckRow& row : kInstanceCheckRows) {
    if (row.routine == routine) return row.code;
  }
  return 0;
}

// Runs the instance check on `instance`: 0 when it passes; otherwise records
// `code` with instance 0 and answers it.
uint32_t check_instance_or_record(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code);

// The check of the entry at address Routine, with the code of its row.
template <uint32_t Routine>
uint32_t check_instance_for(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  constexpr uint32_t code = instance_check_code(Routine);
  static_assert(code != 0, "the routine has no instance-check row");
  return check_instance_or_record(ctx, base, instance, code);
}

// Current value of option k of an instance (k is a constant of the caller).
inline int32_t instance_option(const uint8_t* base, uint32_t instance, uint32_t k) {
  return static_cast<int32_t>(guest::load_u32(base, instance + MoviePlayer::kOptions + 4 * k));
}
// A signed word of an instance.
inline int32_t instance_word(const uint8_t* base, uint32_t instance, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, instance + offset));
}

// Calls routine with r3..r5 = a, b, c and answers r3 as a signed word.
inline int32_t call_routine(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t a,
                            uint32_t b = 0, uint32_t c = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  routine(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Operation `operation` of component k of the instance with (a, b): its
// answer, 0 when the component is absent.
uint32_t component_operation(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t k,
                             uint32_t operation, uint32_t a, uint32_t b);

}  // namespace velra::game::movie_player
