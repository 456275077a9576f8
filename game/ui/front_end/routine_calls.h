// Calls of guest routines with their integer arguments in r3, r4, ... as the
// scene code makes them many times over: sets the argument registers, calls
// and answers the low word of r3.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest.h"

namespace velra::game::front_end {

inline uint32_t call_routine(PPCContext& ctx, uint8_t* base, PPCFunc* routine,
                             std::initializer_list<uint64_t> args = {}) {
  uint64_t* const registers[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6,
                                 &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  uint32_t n = 0;
  for (uint64_t value : args) *registers[n++] = value;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

// The same for a signed argument that the callee reads as a full register.
inline uint64_t signed_arg(int32_t value) { return guest::sign_extend(value); }

}  // namespace velra::game::front_end
