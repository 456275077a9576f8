// The player's timing record as the video node and the output read it: the
// step statistics of a stepped counter, the playback speed, the due test of a
// picture and the target test.
#include "sound/movie_player/clock_access.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;
using T = InstanceTiming;

constexpr int32_t kNone = -5;
constexpr int32_t kUnset = 0x7FFFFFFF;

}  // namespace

// Folds the new value r4 of a stepped counter into the timing record r3: the
// first value is only remembered (+660); an unchanged value changes nothing;
// otherwise the step d updates the largest (+668) and smallest (+672) step,
// and the smoothed step (+664) follows a rising step at once and a falling
// one by an eighth of the gap (at once when that eighth is 0).
PPC_FUNC_IMPL(__imp__sub_829C52D0) {
  const uint32_t timing = r32(ctx.r3);
  const auto value = static_cast<int32_t>(r32(ctx.r4));
  const auto at = [&](uint32_t offset) { return timing + from_clock_block(offset); };
  const auto load = [&](uint32_t offset) {
    return static_cast<int32_t>(guest::load_u32(base, at(offset)));
  };
  const auto store = [&](uint32_t offset, int32_t v) {
    guest::store_u32(base, at(offset), static_cast<uint32_t>(v));
  };
  const int32_t last = load(T::kIntervalBase);
  if (last == kNone) {
    store(T::kIntervalBase, value);
    return;
  }
  const int32_t d = add32(value, -last);
  if (d == 0) return;
  store(T::kIntervalBase, value);
  if (d > load(T::kIntervalSecond)) store(T::kIntervalSecond, d);
  if (d < load(T::kSmallestStep)) store(T::kSmallestStep, d);
  const int32_t smoothed = load(T::kIntervalFirst);
  if (smoothed == kUnset || d >= smoothed) {
    store(T::kIntervalFirst, d);
    return;
  }
  const int32_t eighth = guest::divw(add32(smoothed, -d), 8);
  store(T::kIntervalFirst, eighth == 0 ? d : add32(smoothed, -eighth));
}

// Playback speed of the player r3 in thousandths (+4148).
PPC_FUNC_IMPL(__imp__sub_829C5F68) {
  ctx.r3 = guest::sign_extend(instance_word(base, r32(ctx.r3), VDI::kSpeed));
}

// Due test of the picture information r4 of the player r3: 0 without one,
// else the presentation decision on its time (+20) at its rate (+24).
PPC_FUNC_IMPL(__imp__sub_829C6BC0) {
  const uint32_t info = r32(ctx.r4);
  if (info == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r4 = guest::load_u32(base, info + PictureInfo::kFrameWord0);
  ctx.r5 = guest::load_u32(base, info + PictureInfo::kFrameWord1);
  sub_829C6A58(ctx, base);
}

// Target test of the player r3: 1 while its progress word (+2384) is 0; 0
// without a target (-5); else 1 once the position p / r has reached the
// target v / e plus one picture at 29.97 a second: p * e >= (v + e * 2000 /
// 59940) * r in 32-bit products.
PPC_FUNC_IMPL(__imp__sub_829C5EB0) {
  const uint32_t player = r32(ctx.r3);
  if (instance_word(base, player, VDI::kProgress) == 0) {
    ctx.r3 = 1;
    return;
  }
  const int32_t v = instance_word(base, player, VDI::kLastFrameWords);
  if (v == kNone) {
    ctx.r3 = 0;
    return;
  }
  const int32_t e = instance_word(base, player, VDI::kLastFrameWords + 4);
  const int32_t p = instance_word(base, player, VDI::kSampleTime);
  const int32_t r = instance_word(base, player, VDI::kSampleRate);
  const int32_t target = add32(v, guest::divw(mul32(e, 2000), 59940));
  ctx.r3 = mul32(p, e) >= mul32(target, r) ? 1 : 0;
}
