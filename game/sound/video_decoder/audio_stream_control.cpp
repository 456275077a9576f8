// The audio decoder node's presentation time and sound controls: the time
// query the movie player uses as time-source callback 2 (the sound stream's
// position through the presentation clock, never running backwards), the
// picture-rate conversion of a sample count, and the five control routines
// of the audio control record that the audio output node calls.
#include <cmath>

#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using W = AudioWorkRecord;

// Calls the core routine with the node's handle and the arguments r4, r5 of
// the control call; r3 = its answer.
void control_call(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  const uint64_t r4 = ctx.r4;
  const uint64_t r5 = ctx.r5;
  call(ctx, base, routine, {audio_handle(base, r32(ctx.r3)), r4, r5});
}

// A level of r3 thousandths as the output's integer pair: hundredths of a
// decibel, 1000 giving 0; a level of 0 or less gives the quietest value.
int32_t level_pair_value(int32_t level) {
  constexpr int32_t kQuietest = -10000;
  if (level <= 0) return kQuietest;
  const double centibels = 2000.0 * std::log10(static_cast<double>(level) / 1000.0);
  return std::max(kQuietest, guest::to_s32(centibels));
}

}  // namespace

// Sound position of the player r3 through its presentation clock into the
// two words at r4 (count, rate): the handle's state byte is kept at
// 0x83DEF094, the core's position pair is the reference, the performance
// counter and its frequency the system pair, and the low words of the
// clock's output are answered.
PPC_FUNC_IMPL(__imp__sub_829CFAA8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const uint32_t handle = audio_handle(base, player);
  guest::store_u8(base, kLastTimeState,
                  static_cast<uint8_t>(call_s32(ctx, base, sub_829AEC60, {handle})));
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t words = frame.local(0x50);
  const uint32_t reference = frame.local(0x60);
  const uint32_t system = frame.local(0x70);
  const uint32_t output = frame.local(0x80);
  store_u32(base, words, 0);
  store_u32(base, words + 4, 1);
  call(ctx, base, sub_829AECB8, {handle, words, words + 4});
  guest::store_u64(base, reference, guest::sign_extend(load_s32(base, words)));
  guest::store_u64(base, reference + 8, guest::sign_extend(load_s32(base, words + 4)));
  sub_829D3288(ctx, base);
  guest::store_u64(base, system, ctx.r3);
  sub_829D3310(ctx, base);
  guest::store_u64(base, system + 8, ctx.r3);
  guest::fill_guest(base, output, 0, 16);
  call(ctx, base, sub_829DB728, {player + PlayerAudioFields::kClock, reference, system, output});
  store_u32(base, out, static_cast<uint32_t>(guest::load_u64(base, output)));
  store_u32(base, out + 4, static_cast<uint32_t>(guest::load_u64(base, output + 8)));
}

// Presentation time query of the player r3 (time-source callback 2): count
// into the word r4, rate into r5. Outside the active states the state test
// answers (-1, 1). While playing, a later sound position replaces the one
// last handed out; otherwise that one is answered again. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D0020) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t count_out = r32(ctx.r4);
  const uint32_t rate_out = r32(ctx.r5);
  if (call_s32(ctx, base, sub_829C5640, {player, count_out, rate_out}) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t work = audio_work(base, player);
  if (work == 0) {
    ctx.r3 = 0;
    return;
  }
  if (load_s32(base, player + MoviePlayer::kState) == velra::game::movie_player::kInstancePlaying) {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t position = frame.local(0x50);
    call(ctx, base, sub_829CFAA8, {player, position});
    const int32_t count = load_s32(base, position);
    if (count > load_s32(base, work + W::kLastCount)) {
      store_s32(base, work + W::kLastCount, count);
      store_u32(base, work + W::kLastRate, load_u32(base, position + 4));
    }
  }
  store_u32(base, count_out, load_u32(base, work + W::kLastCount));
  store_u32(base, rate_out, load_u32(base, work + W::kLastRate));
  ctx.r3 = 0;
}

// The value r4 of the player r3 converted with the movie's picture-rate pair
// (d, r): r4 x d / r by the scaled division, into the word r5.
PPC_FUNC_IMPL(__imp__sub_829CFBF0) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t value = ctx.r4;
  const uint32_t out = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t scale = frame.local(0x50);
  const uint32_t rate = frame.local(0x54);
  store_u32(base, scale, 0);
  store_u32(base, rate, 1);
  call(ctx, base, sub_829C5C10, {player, scale, rate});
  call(ctx, base, sub_829C1FE8, {value, load_u32(base, scale), load_u32(base, rate)});
  store_u32(base, out, r32(ctx.r3));
}

// ---- Control routines of the audio control record (player r3 first) ----------

// Per-channel value of channel r4 = r5.
PPC_FUNC_IMPL(__imp__sub_829CF258) { control_call(ctx, base, sub_829AEE58); }
// Per-channel value of channel r4.
PPC_FUNC_IMPL(__imp__sub_829CF268) { control_call(ctx, base, sub_829AEF48); }
// Level = r4.
PPC_FUNC_IMPL(__imp__sub_829CF278) { control_call(ctx, base, sub_829AEFB0); }
// Level as stored.
PPC_FUNC_IMPL(__imp__sub_829CF288) { control_call(ctx, base, sub_829AF038); }

// Level r4 in thousandths as the output's integer pair: 1000 passes (0, 0);
// any other level its logarithmic value in both halves. Nothing without a
// handle.
PPC_FUNC_IMPL(__imp__sub_829CF298) {
  const uint32_t handle = audio_handle(base, r32(ctx.r3));
  if (handle == 0) return;
  const auto level = static_cast<int32_t>(r32(ctx.r4));
  const int32_t value = level == 1000 ? 0 : level_pair_value(level);
  call(ctx, base, sub_829AF328, {handle, arg(value), arg(value)});
}
