// The one instance check of the decoder interface's public entries and the
// single component call of the control routines.
#include "sound/movie_player/instance_check.h"

#include "velra_pch.h"

namespace velra::game::movie_player {

uint32_t check_instance_or_record(PPCContext& ctx, uint8_t* base, uint32_t instance,
                                  uint32_t code) {
  ctx.r3 = instance;
  sub_829D09F8(ctx, base);
  if (guest::r32(ctx.r3) == 0) return 0;
  ctx.r3 = 0;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

uint32_t component_operation(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t k,
                             uint32_t operation, uint32_t a, uint32_t b) {
  ctx.r3 = instance;
  ctx.r4 = k;
  ctx.r5 = operation;
  ctx.r6 = a;
  ctx.r7 = b;
  sub_829D1760(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace velra::game::movie_player
