// End conditions and stream bookkeeping of a decoder instance: the ordered
// end checks of the playing state, the end rule (option 25) over the ended
// flags of the picture output (component 6) and the playing output
// (component 7), the play-time limit (option 54), the tests for data and for
// a stream that ended for good, and the housekeeping that switches a drained
// stream off (options 5 and 6 only go from 1 to 0 here) and moves the clock
// source (option 15) to the stream that remains.
#include <utility>

#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

uint32_t component_word(const uint8_t* base, uint32_t instance, uint32_t k, uint32_t offset) {
  return guest::load_u32(base, component_address(instance, k) + offset);
}
uint32_t ended_flag(const uint8_t* base, uint32_t instance, uint32_t k) {
  return component_word(base, instance, k, PlayerNode::kEnded);
}

void set_option(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t k, int32_t value) {
  call_routine(ctx, base, sub_829C4FF8, instance, k, static_cast<uint32_t>(value));
}

// The play-time limit option 54 stands for until it is set: the longest
// time in milliseconds that a 32-bit tick count at the clock source's rate
// holds, less one second (32-bit arithmetic, -1000 for a rate of 0).
int32_t default_time_limit(uint32_t rate) {
  const uint32_t seconds = rate == 0 ? 0 : 0x7FFFFFFFu / rate;
  return static_cast<int32_t>(seconds * 1000u - 1000u);
}

}  // namespace

// End check of the playing instance r3: the end position, the end rule, the
// further end test, the play-time limit and the stop request +96, in this
// order; the first that fires ends playback and its answer (non-zero only
// when the output could not be stopped) is the result; else 0.
PPC_FUNC_IMPL(__imp__sub_829C37B8) {
  const uint32_t instance = r32(ctx.r3);
  bool ended = false;
  for (PPCFunc* test : {sub_829C27B8, sub_829C2830, sub_829C2908, sub_829C2970}) {
    if (call_routine(ctx, base, test, instance) != 0) {
      ended = true;
      break;
    }
  }
  if (!ended && guest::load_u32(base, instance + VDI::kStopRequest) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = instance;
  sub_829C3310(ctx, base);
}

// End rule of the instance r3: 1 when neither stream is enabled; else, by
// option 25, both outputs ended (0), the playing output ended (1), the
// picture output ended (2), either ended (3), never (any other value). The
// flags combine bitwise.
PPC_FUNC_IMPL(__imp__sub_829C2830) {
  const uint32_t instance = r32(ctx.r3);
  if (instance_option(base, instance, 6) == 0 && instance_option(base, instance, 5) == 0) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t a = ended_flag(base, instance, kPictureOutput);
  const uint32_t b = ended_flag(base, instance, kPlayingOutput);
  uint32_t answer = 0;
  switch (instance_option(base, instance, 25)) {
    case 0: answer = a & b; break;
    case 1: answer = b; break;
    case 2: answer = a; break;
    case 3: answer = a | b; break;
    default: break;
  }
  ctx.r3 = answer;
}

// Play-time limit of the instance r3: 1 when the play clock has reached
// option 54 milliseconds. Only a playing instance that is neither paused nor
// held after an underrun is tested; a failed clock read or a negative time
// answers 0. An unset limit (-1) gets the default of the clock source's rate
// (option 15 = 1: 0x83DEF01C, else 0x83DEF018), stored as option 54.
PPC_FUNC_IMPL(__imp__sub_829C2970) {
  const uint32_t instance = r32(ctx.r3);
  if (instance_word(base, instance, VDI::kState) != 4 ||
      guest::load_u32(base, instance + VDI::kPause) == 1 ||
      guest::load_u32(base, instance + VDI::kHold) == 1) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t time_word = frame.local(80);
  const uint32_t rate_word = frame.local(84);
  guest::store_u32(base, time_word, 0);
  guest::store_u32(base, rate_word, 0);
  if (call_routine(ctx, base, sub_829C68C0, instance, time_word, rate_word) != 0) {
    ctx.r3 = 0;
    return;
  }
  const auto t = static_cast<int32_t>(guest::load_u32(base, time_word));
  const uint32_t r = guest::load_u32(base, rate_word);
  if (t < 0) {
    ctx.r3 = 0;
    return;
  }
  int32_t limit = instance_option(base, instance, 54);
  if (limit == -1) {
    const uint32_t rate = guest::load_u32(
        base, instance_option(base, instance, 15) == 1 ? kDisplayClockRate : kDisplayRefreshRate);
    limit = default_time_limit(rate);
    set_option(ctx, base, instance, 54, limit);
  }
  ctx.r3 = static_cast<uint32_t>(limit);
  ctx.r4 = 1000;
  ctx.r5 = static_cast<uint32_t>(t);
  ctx.r6 = r;
  sub_829CDC18(ctx, base);
}

// 1 when a stream of the instance r3 has ended for good: the enabled video
// stream's picture output or the enabled second stream's playing output has
// its ended flag, or any data channel 0..7 is finished; else 0.
PPC_FUNC_IMPL(__imp__sub_829C25E8) {
  const uint32_t instance = r32(ctx.r3);
  if ((instance_option(base, instance, 5) != 0 && ended_flag(base, instance, kPictureOutput)) ||
      (instance_option(base, instance, 6) != 0 && ended_flag(base, instance, kPlayingOutput))) {
    ctx.r3 = 1;
    return;
  }
  for (uint32_t i = 0; i < kChannelCount; ++i) {
    if (call_routine(ctx, base, sub_829D28B0, instance, i) != 0) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}

// 1 when every enabled stream of the instance r3 has data (or has ended) at
// its output component; a disabled stream counts as having data.
PPC_FUNC_IMPL(__imp__sub_829C2348) {
  const uint32_t instance = r32(ctx.r3);
  const auto has_data = [&](uint32_t option, uint32_t k) {
    if (instance_option(base, instance, option) == 0) return true;
    return (component_word(base, instance, k, PlayerNode::kStatus) |
            ended_flag(base, instance, k)) != 0;
  };
  ctx.r3 = has_data(5, kPictureOutput) && has_data(6, kPlayingOutput) ? 1 : 0;
}

// Stream housekeeping of the instance r3: switch-off, clock-source move,
// then the stream choice.
PPC_FUNC_IMPL(__imp__sub_829C2FF0) {
  const uint32_t instance = r32(ctx.r3);
  for (PPCFunc* step : {sub_829C23F0, sub_829C24A0, sub_829C2518}) {
    ctx.r3 = instance;
    step(ctx, base);
  }
}

// Switches off a stream of the instance r3 whose input ran dry: option 5
// (channel 1) or option 6 (channel 2) goes from 1 to 0, written directly,
// when the channel's amount and its word +48 are both 0; then both options
// go to the saved-header block.
PPC_FUNC_IMPL(__imp__sub_829C23F0) {
  const uint32_t instance = r32(ctx.r3);
  for (const auto& [option, channel] : {std::pair{5u, 1u}, std::pair{6u, 2u}}) {
    if (instance_option(base, instance, option) != 1) continue;
    if (call_routine(ctx, base, sub_829D26F8, instance, channel) == 0 &&
        guest::load_u32(base, channel_address(instance, channel) + StreamSlot::kAmount) == 0) {
      guest::store_u32(base, instance + VDI::kOptions + 4 * option, 0);
    }
  }
  call_routine(ctx, base, sub_829D1C90, instance,
               static_cast<uint32_t>(instance_option(base, instance, 5)),
               static_cast<uint32_t>(instance_option(base, instance, 6)));
}

// Moves the clock source of the instance r3 off a switched-off stream:
// source 2 goes to 1 without the second stream, then source 1 to 2 without
// the video stream (each write through the option check).
PPC_FUNC_IMPL(__imp__sub_829C24A0) {
  const uint32_t instance = r32(ctx.r3);
  if (instance_option(base, instance, 6) == 0 && instance_option(base, instance, 15) == 2) {
    set_option(ctx, base, instance, 15, 1);
  }
  if (instance_option(base, instance, 5) == 0 && instance_option(base, instance, 15) == 1) {
    set_option(ctx, base, instance, 15, 2);
  }
}
