// The start and the end of the video component's stream, around the decode
// loop of its step: the display option handed to the decoder core, the
// preset sequence header decoded before the stream's own data, the signal
// flag carried from the input to the output once the input is exhausted, the
// finish test that marks the output finished and switches video off
// (option 5), and the restart entry that lets decoding begin again from a
// saved sequence header.
#include "sound/movie_player/video_component_calls.h"
#include "sound/movie_player/time_records.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using VDI = MoviePlayer;
using SC = StartCodeClass;
using Q = PictureStore;

constexpr int32_t kWaitForI = 2;  // decode state: P pictures wait for an I picture
constexpr uint32_t kCoreOptionDisplay = 5;

bool signal_flag(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t channel) {
  return call_s32(ctx, base, sub_829D2878, {instance, channel}) == 1;
}

// Amount of channel c at least its capacity.
bool channel_full(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t c) {
  return call_s32(ctx, base, sub_829D26F8, {instance, c}) >=
         call_s32(ctx, base, sub_829D26D8, {instance, c});
}

}  // namespace

// Finished flag of the instance r3's output channel.
PPC_FUNC_IMPL(__imp__sub_829C7060) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = call(ctx, base, sub_829D28B0, {instance, output_channel(base, instance)});
}

// With option 28, the display option of the instance r3's playback
// configuration goes to the decoder core as its option 5 (1 when it is 0,
// else 0); nothing when there is none. Answers the core option's result, 0
// when nothing was set.
PPC_FUNC_IMPL(__imp__sub_829C6F80) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = 0;
  if (option(ctx, base, instance, 28) == 0) return;
  const int32_t v = call_s32(ctx, base, sub_829D38B0, {instance});
  if (v == -1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = call(ctx, base, sub_829C6DD0, {instance, kCoreOptionDisplay, v == 0 ? 1u : 0u});
}

// Preset sequence header of the instance r3 (+3456 address, +3460 length):
// decoded by the core while the stream still needs a sequence header; on
// success P pictures wait for an I picture and a group of pictures may start
// the stream. Answers the decode result, 0 when nothing was decoded.
PPC_FUNC_IMPL(__imp__sub_829C6FE0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = picture_store(base, instance);
  const uint32_t address = guest::load_u32(base, instance + VDI::kPresetHeader);
  const uint32_t length = guest::load_u32(base, instance + VDI::kPresetHeaderLength);
  ctx.r3 = 0;
  if (address == 0 || length == 0 ||
      guest::load_u32(base, store + PictureStore::kAcceptedClasses) != SC::kAcceptSequence) {
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t region = frame.local(0x50), left = frame.local(0x58);
  guest::store_u32(base, region, address);
  guest::store_u32(base, region + 4, length);
  guest::store_u32(base, left, 0);
  const uint64_t r =
      call(ctx, base, sub_829D8728, {guest::load_u32(base, store + Q::kCore), region, left});
  if (r32(r) == 0) {
    store_s32(base, store + Q::kDecodeState, kWaitForI);
    guest::store_u32(base, store + PictureStore::kAcceptedClasses, SC::kAcceptGroup);
  }
  ctx.r3 = r;
}

// End propagation of the instance r3: once the input's signal flag is set
// and the input is exhausted, the output's signal flag is set and the
// first-output record made valid.
PPC_FUNC_IMPL(__imp__sub_829CAA98) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t output = output_channel(base, instance);
  if (signal_flag(ctx, base, instance, output) ||
      !signal_flag(ctx, base, instance, input_channel(base, instance)) ||
      call_s32(ctx, base, sub_829C9DD0, {instance}) != 1) {
    return;
  }
  call(ctx, base, sub_829D2860, {instance, output, 1});
  call(ctx, base, sub_829C70E0, {instance});
}

// Input exhausted (instance r3): 1 at the end of input; else, once enough
// pictures wait, 1 when no more input can arrive in time; else 0.
PPC_FUNC_IMPL(__imp__sub_829C9DD0) {
  const uint32_t instance = r32(ctx.r3);
  if (guest::load_u32(base, picture_store(base, instance) + PictureStore::kEndFlag) != 0) {
    ctx.r3 = 1;
  } else if (call_s32(ctx, base, sub_829C7068, {instance}) == 1) {
    ctx.r3 = call_s32(ctx, base, sub_829C8AA8, {instance}) == 1 ? 1 : 0;
  } else {
    ctx.r3 = 0;
  }
}

// Enough pictures wait (instance r3): the decoded pictures without an
// output number (plus, in frame access mode 2, the frames handed out) reach
// the picture limit +44, or the second limit +2664 when it is set and lower.
PPC_FUNC_IMPL(__imp__sub_829C7068) {
  const uint32_t instance = r32(ctx.r3);
  int32_t limit = load_s32(base, instance + VDI::kPictureLimit);
  const int32_t second = load_s32(base, instance + VDI::kPictureLimit2);
  if (second != -1 && second < limit) limit = second;
  int64_t n = call_s32(ctx, base, sub_829C4200, {instance});
  if (load_s32(base, instance + VDI::kAccessMode) == 2) {
    n += load_s32(base, instance + VDI::kFramesOut);
  }
  ctx.r3 = n >= limit ? 1 : 0;
}

// No more input in time (instance r3): 1 when the input is finished, when the
// playback configuration is present with its input word 0, for a variable
// bit rate, when channel 1 holds the picture store's threshold; else 1 when
// the channel feeding the video (0 with a demultiplexer, else 1) is full.
PPC_FUNC_IMPL(__imp__sub_829C8AA8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = picture_store(base, instance);
  const auto no_more_input = [&] {
    if (call_s32(ctx, base, sub_829C7698, {instance}) == 1) return true;
    if (guest::load_u32(base, instance + VDI::kBlock120) != 0 &&
        guest::load_u32(base, instance + VDI::kBlockInputWord) == 0) {
      return true;
    }
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t rate = frame.local(0x50);
    guest::store_u32(base, rate, 0);
    call(ctx, base, sub_829D8E50, {guest::load_u32(base, store + Q::kCore), rate});
    if (guest::load_u32(base, rate) == kVariableBitRate) return true;
    if (call_s32(ctx, base, sub_829D26F8, {instance, 1}) >=
        load_s32(base, store + Q::kInputThreshold)) {
      return true;
    }
    const uint32_t c = r32(call(ctx, base, sub_829D17E0, {instance, 1})) != 0 ? 0 : 1;
    return channel_full(ctx, base, instance, c);
  };
  ctx.r3 = no_more_input() ? 1 : 0;
}

// Marks the first-output record of the instance r3 valid when it holds
// ticks.
PPC_FUNC_IMPL(__imp__sub_829C70E0) {
  const uint32_t instance = r32(ctx.r3);
  if (load_s32(base, instance + (MoviePlayer::kFirstOutput + TimeRecord::kTicks)) != 0x7FFFFFFF) {
    guest::store_u32(base, instance + MoviePlayer::kFirstOutput, 1);
  }
}

// Finish test of the instance r3 after the decode loop: when the stream is
// finished the output is marked finished, and with the progress word +2384
// still 0 video is switched off (option 5 = 0), so that later steps do
// nothing. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829C8B78) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t n = call_s32(ctx, base, sub_829C4200, {instance});
  const bool finished = n == -1 || call_s32(ctx, base, sub_829C7100, {instance, arg(n)}) == 1;
  if (finished) {
    call(ctx, base, sub_829C7180, {instance, 1});
    if (load_s32(base, instance + VDI::kProgress) == 0) {
      call(ctx, base, sub_829C4FF8, {instance, 5, 0});
    }
  }
  ctx.r3 = 0;
}

// Stream finished (instance r3, waiting pictures r4): only at the end of
// input; then with none waiting, or in frame access mode 1 with one waiting
// while a handed-out frame has not come back.
PPC_FUNC_IMPL(__imp__sub_829C7100) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t n = static_cast<int32_t>(r32(ctx.r4));
  ctx.r3 = 0;
  if (guest::load_u32(base, picture_store(base, instance) + PictureStore::kEndFlag) == 0) return;
  if (n == 0) {
    ctx.r3 = 1;
  } else if (load_s32(base, instance + VDI::kAccessMode) == 1 && n == 1) {
    ctx.r3 =
        load_s32(base, instance + VDI::kFramesBack) < load_s32(base, instance + VDI::kFramesOut)
            ? 1
            : 0;
  }
}

// Finished flag of the instance r3's output channel = r4.
PPC_FUNC_IMPL(__imp__sub_829C7180) {
  const uint32_t instance = r32(ctx.r3);
  call(ctx, base, sub_829D2898, {instance, output_channel(base, instance), ctx.r4});
}

// Restart entry of the video component (instance r3): replays the saved
// sequence header when there is one; then P pictures wait for an I picture
// and the stream may start at a group of pictures when the header was
// replayed and option 48 allows it, else only at a sequence header. Answers
// 0 or the replay's error.
PPC_FUNC_IMPL(__imp__sub_829CAA18) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = picture_store(base, instance);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t restored = frame.local(0x50);
  guest::store_u32(base, restored, 0);
  const uint64_t r = call(ctx, base, sub_829C9CC8, {instance, store, restored});
  if (r32(r) != 0) {
    ctx.r3 = r;
    return;
  }
  store_s32(base, store + Q::kDecodeState, kWaitForI);
  const bool at_group =
      guest::load_u32(base, restored) != 0 && option(ctx, base, instance, 48) != 0;
  guest::store_u32(base, store + PictureStore::kAcceptedClasses,
                   at_group ? SC::kAcceptGroup : SC::kAcceptSequence);
  ctx.r3 = 0;
}
