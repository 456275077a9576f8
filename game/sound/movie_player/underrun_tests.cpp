// The tests the underrun management of a playing decoder instance asks: the
// underrun test (the clock has caught up with the decoded pictures while the
// input is starved: hold the instance) and the recovery test (a stream ended,
// an input is well filled again, or enough decoded time lies ahead of the
// clock: the hold may end), with the fill tests of the video and the second
// stream's input slots. The tests change nothing.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

struct ClockReading {
  int32_t time;
  int32_t rate;
};

ClockReading play_clock(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t time_word = frame.local(80);
  const uint32_t rate_word = frame.local(84);
  guest::store_u32(base, time_word, 0);
  guest::store_u32(base, rate_word, 0);
  call_routine(ctx, base, sub_829C5620, instance, time_word, rate_word);
  return {static_cast<int32_t>(guest::load_u32(base, time_word)),
          static_cast<int32_t>(guest::load_u32(base, rate_word))};
}

// The latest decoded picture's time less `lead_us` microseconds, in ticks at
// its rate +4112.
int32_t decoded_less_lead(PPCContext& ctx, uint8_t* base, uint32_t instance, int32_t lead_us) {
  const uint32_t rate = guest::load_u32(base, instance + VDI::kLatestRate);
  const int32_t lead =
      call_routine(ctx, base, sub_829C1FE8, static_cast<uint32_t>(lead_us), rate, 1000000);
  return static_cast<int32_t>(guest::load_u32(base, instance + VDI::kLatestTime) -
                              static_cast<uint32_t>(lead));
}

// 1 when d / rate_d is not earlier than t / r.
uint32_t not_earlier(PPCContext& ctx, uint8_t* base, ClockReading clock, int32_t d,
                     uint32_t rate_d) {
  ctx.r3 = static_cast<uint32_t>(clock.time);
  ctx.r4 = static_cast<uint32_t>(clock.rate);
  ctx.r5 = static_cast<uint32_t>(d);
  ctx.r6 = rate_d;
  sub_829CDC18(ctx, base);
  return r32(ctx.r3);
}

bool holds_data(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t channel) {
  return call_routine(ctx, base, sub_829D3050, instance, channel) > 0;
}

// Bytes the ring buffer of channel c holds and 80 percent of the channel's
// capacity (signed, truncated); not present for an index outside 0..7 (8
// names none) or a channel without a ring buffer.
struct ChannelFill {
  bool present;
  int32_t held;
  int32_t four_fifths;
};
ChannelFill channel_fill(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t c) {
  using velra::game::streaming::DataBufferInterface;
  const uint32_t channel = channel_address(instance, c);
  const uint32_t object =
      c < kChannelCount ? guest::load_u32(base, channel + StreamSlot::kBuffer) : 0;
  if (object == 0) return {false, 0, 0};
  ctx.r3 = object;
  ctx.r4 = velra::game::streaming::kData;
  guest::call_table_slot(ctx, base, guest::load_u32(base, object),
                         DataBufferInterface::kSizeOfKind / 4);
  const auto held = static_cast<int32_t>(r32(ctx.r3));
  const int32_t capacity =
      static_cast<int32_t>(guest::load_u32(base, channel + StreamSlot::kCapacity));
  const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(capacity) * 80u);
  return {true, held, guest::divw(scaled, 100)};
}

}  // namespace

// Underrun test of the instance r3: 1 = hold it. Only with the test enabled
// (option 67), a clock source, no pause, state 4 and no stream ended for
// good; a video input that is not starved, data waiting in channel 2 (second
// stream) or channel 0 (with component 1), or a well-filled video input
// answer 0. Then 1 exactly when the clock time is positive, the decoded time
// less the underrun lead (option 68) is positive and the clock is later.
PPC_FUNC_IMPL(__imp__sub_829C30A8) {
  const uint32_t instance = r32(ctx.r3);
  const auto answer = [&](uint32_t value) { ctx.r3 = value; };
  if (instance_option(base, instance, 67) == 0 || instance_option(base, instance, 15) == 0 ||
      guest::load_u32(base, instance + VDI::kPause) != 0 ||
      instance_word(base, instance, VDI::kState) != 4) {
    return answer(0);
  }
  if (call_routine(ctx, base, sub_829C25E8, instance) != 0) return answer(0);
  const bool video = instance_option(base, instance, 5) == 1;
  if (video && guest::load_u32(base, instance + VDI::kInputStarved) == 0) return answer(0);
  if (instance_option(base, instance, 6) == 1 && holds_data(ctx, base, instance, 2)) {
    return answer(0);
  }
  if (call_routine(ctx, base, sub_829D17E0, instance, 1) != 0 &&
      holds_data(ctx, base, instance, 0)) {
    return answer(0);
  }
  if (video && call_routine(ctx, base, sub_829C2690, instance) != 0) return answer(0);
  const ClockReading clock = play_clock(ctx, base, instance);
  const int32_t d = decoded_less_lead(ctx, base, instance, instance_option(base, instance, 68));
  if (clock.time <= 0 || d <= 0) return answer(0);
  answer(not_earlier(ctx, base, clock, d, guest::load_u32(base, instance + VDI::kLatestRate)) == 0
             ? 1
             : 0);
}

// Recovery test of the instance r3: 1 = the hold may end, when a stream has
// ended for good, the enabled video input or second stream's input is well
// filled, or the decoded time less the recovery lead (option 69) is not
// earlier than the clock.
PPC_FUNC_IMPL(__imp__sub_829C3228) {
  const uint32_t instance = r32(ctx.r3);
  if (call_routine(ctx, base, sub_829C25E8, instance) != 0 ||
      (instance_option(base, instance, 5) != 0 &&
       call_routine(ctx, base, sub_829C2690, instance) != 0) ||
      (instance_option(base, instance, 6) != 0 &&
       call_routine(ctx, base, sub_829C2738, instance) != 0)) {
    ctx.r3 = 1;
    return;
  }
  const ClockReading clock = play_clock(ctx, base, instance);
  const int32_t d = decoded_less_lead(ctx, base, instance, instance_option(base, instance, 69));
  ctx.r3 = not_earlier(ctx, base, clock, d, guest::load_u32(base, instance + VDI::kLatestRate));
}

// Fill test of the second stream's input (the channel of component 3) of the
// instance r3: 1 when its ring buffer holds at least 80 percent of the
// channel's capacity (signed, truncated). A channel index outside 0..7 (8
// names none) or a channel without a ring buffer holds nothing: 0.
PPC_FUNC_IMPL(__imp__sub_829C2738) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t c = guest::load_u32(base, component_address(instance, 3) + PlayerNode::kChannel);
  const ChannelFill fill = channel_fill(ctx, base, instance, c);
  ctx.r3 = fill.present && fill.held >= fill.four_fifths ? 1 : 0;
}

// Fill test of the current stream slot (+8248, the video node's input) of
// the player r3: 1 when its ring buffer holds at least 80 percent of the
// slot's capacity or at least player parameter 70; no slot or no ring
// buffer holds nothing: 0.
PPC_FUNC_IMPL(__imp__sub_829C2690) {
  const uint32_t instance = r32(ctx.r3);
  const ChannelFill fill =
      channel_fill(ctx, base, instance, guest::load_u32(base, instance + VDI::kInputChannel));
  ctx.r3 = fill.present && (fill.held >= fill.four_fifths ||
                            fill.held >= instance_option(base, instance, 70))
               ? 1
               : 0;
}
