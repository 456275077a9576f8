// The playback position of a player: its current position (+4116 / +4120)
// plus the position offset, either the stored offset at the same rate or the
// value of the offset's time record scaled to the position's rate.
#include "sound/movie_player/clock_access.h"
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;
using T = InstanceTiming;

}  // namespace

// Playback position of the player r3 into the words r4 (value) and r5
// (rate); 0. A rate of 1 is a marker and takes no offset.
PPC_FUNC_IMPL(__imp__sub_829C68C0) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t value_word = r32(ctx.r4), rate_word = r32(ctx.r5);
  int32_t value = instance_word(base, player, VDI::kSampleTime);
  const int32_t rate = instance_word(base, player, VDI::kSampleRate);
  if (rate != 1) {
    const uint32_t offset = player + T::kFirstOutput;
    if (instance_word(base, player, T::kOffsetRate) == rate) {
      value = add32(value, instance_word(base, player, T::kOffsetValue));
    } else if (guest::load_u32(base, offset + TimeRecord::kValid) != 0) {
      ctx.r3 = guest::load_u32(base, offset + TimeRecord::kTicks);
      ctx.r4 = guest::sign_extend(rate);
      ctx.r5 = guest::load_u32(base, offset + TimeRecord::kRate);
      sub_829C1FE8(ctx, base);
      value = add32(value, static_cast<int32_t>(r32(ctx.r3)));
    }
  }
  guest::store_u32(base, value_word, static_cast<uint32_t>(value));
  guest::store_u32(base, rate_word, static_cast<uint32_t>(rate));
  ctx.r3 = 0;
}
