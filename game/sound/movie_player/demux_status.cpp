// Status of the program-stream demultiplexer while its instance plays: the
// parser's stream maxima, the start of the stream channels once enough input
// is buffered, the stream parameters copied into the instance, a stream type
// the program does not carry switched off, and the saved-header block that a
// restarted movie (a loop or a seek) is set up from without reading the
// program's beginning again. The block is filled only during the first pass,
// while no program end has been counted.
#include <algorithm>
#include <utility>

#include "sound/movie_player/program_stream_demux.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using D = ProgramStreamDemux;
using I = DemuxInstance;
using S = SavedDemuxBlock;

uint32_t parser_of(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, demux_of(base, instance) + D::kParser);
}

uint32_t channel_call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t instance, uint32_t c) {
  ctx.r3 = instance;
  ctx.r4 = c;
  fn(ctx, base);
  return r32(ctx.r3);
}

uint32_t saved_part(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  ctx.r3 = instance;
  sub_829CC410(ctx, base);
  return r32(ctx.r3);
}

int32_t clamp_header_length(int32_t n) {
  return n < 0 ? 0 : n > int32_t{kSavedHeaderMax} ? int32_t{kSavedHeaderMax} : n;
}

constexpr uint32_t kStreamWords[] = {I::kAudioChannel, I::kVideoChannel, I::kPrivateChannel};

}  // namespace

// Status update of the instance r3 after a demultiplexer step while it
// plays: stream maxima, channel start, stream parameters, missing stream
// type, time bases, in that order.
PPC_FUNC_IMPL(__imp__sub_829CCAF0) {
  const uint32_t instance = r32(ctx.r3);
  {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = instance;
    ctx.r4 = frame.local(80);
    ctx.r5 = frame.local(84);
    sub_829CBBE8(ctx, base);
  }
  for (PPCFunc* step : {sub_829CC2A0, sub_829CBC68, sub_829CBAE0, sub_829CC768}) {
    ctx.r3 = instance;
    step(ctx, base);
  }
}

// System header bounds of the player r3: over the parser's three system
// header slots, the largest audio_bound and video_bound, each starting from 0
// (a slot never filled reads all ones, -1). The video bound goes to +4 of the
// demultiplexer state, the audio bound to +8, and both to the words r4
// (audio) and r5 (video) when those are not 0.
PPC_FUNC_IMPL(__imp__sub_829CBBE8) {
  const uint32_t instance = r32(ctx.r3), out_audio = r32(ctx.r4), out_video = r32(ctx.r5);
  const uint32_t demux = demux_of(base, instance), parser = parser_of(base, instance);
  guest::Frame frame(ctx, base, 128);
  const uint32_t record = frame.local(80);
  int32_t video = 0, audio = 0;
  for (uint32_t k = 0; k < kParserStreams; ++k) {
    guest::fill_guest(base, record, 0, ParserStreamRecord::kSize);
    ctx.r3 = parser;
    ctx.r4 = k;
    ctx.r5 = record;
    sub_829DB048(ctx, base);
    video = std::max(video, load_s32(base, record + ParserStreamRecord::kVideoBound));
    audio = std::max(audio, load_s32(base, record + ParserStreamRecord::kAudioBound));
  }
  guest::store_u32(base, demux + D::kVideoMax, static_cast<uint32_t>(video));
  guest::store_u32(base, demux + D::kAudioMax, static_cast<uint32_t>(audio));
  if (out_audio != 0) guest::store_u32(base, out_audio, static_cast<uint32_t>(audio));
  if (out_video != 0) guest::store_u32(base, out_video, static_cast<uint32_t>(video));
}

// Starts the stream channels of the instance r3 once: when none has its
// signal flag yet, the input channel's is set and the input holds the
// threshold, every present stream channel is signalled.
PPC_FUNC_IMPL(__imp__sub_829CC2A0) {
  const uint32_t instance = r32(ctx.r3);
  sub_829CB978(ctx, base);
  if (r32(ctx.r3) != 0) return;
  if (channel_call(ctx, base, sub_829D2878, instance,
                   channel_index(base, instance, I::kInputChannel)) != 1) {
    return;
  }
  ctx.r3 = instance;
  sub_829CBA70(ctx, base);
  if (r32(ctx.r3) != 1) return;
  ctx.r3 = instance;
  ctx.r4 = 1;
  sub_829CB9F8(ctx, base);
}

// r3 = the OR of the signal flags of the audio, video and private channels
// of the instance r3 (an absent channel reads 0).
PPC_FUNC_IMPL(__imp__sub_829CB978) {
  const uint32_t instance = r32(ctx.r3);
  uint32_t any = 0;
  for (const uint32_t word : kStreamWords) {
    any |= channel_call(ctx, base, sub_829D2878, instance, channel_index(base, instance, word));
  }
  ctx.r3 = any;
}

// Sets the signal flag of the audio, video and private channels of the
// instance r3 that are present to r4.
PPC_FUNC_IMPL(__imp__sub_829CB9F8) {
  const uint32_t instance = r32(ctx.r3), value = r32(ctx.r4);
  for (const uint32_t word : kStreamWords) {
    const uint32_t c = channel_index(base, instance, word);
    if (c == kNoChannel) continue;
    ctx.r3 = instance;
    ctx.r4 = c;
    ctx.r5 = value;
    sub_829D2860(ctx, base);
  }
}

// r3 = 1 when channel 0 of the instance r3 holds at least the input
// threshold: the limit +2660, lowered to the creation's threshold +8 when
// that is positive, else to the input channel's capacity.
PPC_FUNC_IMPL(__imp__sub_829CBA70) {
  const uint32_t instance = r32(ctx.r3);
  int32_t t = load_s32(base, instance + I::kThresholdLimit);
  const int32_t b = load_s32(base, instance + I::kInputThreshold);
  if (b > 0) {
    if (b < t) t = b;
  } else {
    const auto c = static_cast<int32_t>(channel_call(
        ctx, base, sub_829D26D8, instance, channel_index(base, instance, I::kInputChannel)));
    if (c > 0 && c < t) t = c;
  }
  const auto held = static_cast<int32_t>(channel_call(ctx, base, sub_829D26F8, instance, 0));
  ctx.r3 = held >= t ? 1 : 0;
}

// Copies what the parser knows of the stream into the instance r3's stream
// information block; -1 stands for unknown and is not copied over.
PPC_FUNC_IMPL(__imp__sub_829CBC68) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t demux = demux_of(base, instance), parser = parser_of(base, instance);
  guest::Frame frame(ctx, base, 144);
  const uint32_t first = frame.local(80), second = frame.local(88), record = frame.local(96);
  guest::fill_guest(base, first, 0, 16);
  ctx.r3 = parser;
  ctx.r4 = first;
  ctx.r5 = second;
  sub_829DAFE0(ctx, base);
  const int32_t low = load_s32(base, second + 4);
  if (low > 0) guest::store_u32(base, instance + I::kStreamInfoA, static_cast<uint32_t>(low));
  guest::fill_guest(base, record, 0xFF, ParserStreamRecord::kSize);
  ctx.r3 = parser;
  ctx.r4 = 1;
  ctx.r5 = record;
  sub_829DB048(ctx, base);
  const uint32_t fifth = guest::load_u32(base, record + ParserStreamRecord::kFixedFlag);
  if (fifth != 0xFFFFFFFFu) guest::store_u32(base, instance + I::kStreamInfoB, fifth);
  if (load_s32(base, instance + I::kStreamInfoC) == -1) {
    guest::store_u32(base, instance + I::kStreamInfoC, guest::load_u32(base, demux + D::kAudioMax));
  }
  if (load_s32(base, instance + I::kStreamInfoD) == -1) {
    guest::store_u32(base, instance + I::kStreamInfoD, guest::load_u32(base, demux + D::kVideoMax));
  }
}

// Switches off a stream type the program of the instance r3 does not carry:
// audio (option 6, when option 80 allows it) once no audio stream is known,
// its channel is empty and the picture output (component 6) has data; video
// (option 5, with option 79) the same way against component 7.
PPC_FUNC_IMPL(__imp__sub_829CBAE0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t demux = demux_of(base, instance);
  struct Gate {
    uint32_t option, allow, channel, count, component;
  };
  for (const Gate& g : {Gate{6, 80, 2, D::kAudioMax, 6}, Gate{5, 79, 1, D::kVideoMax, 7}}) {
    if (instance_option(base, instance, g.option) == 0 ||
        instance_option(base, instance, g.allow) == 0) {
      continue;
    }
    if (channel_call(ctx, base, sub_829D26F8, instance, g.channel) != 0) continue;
    if (load_s32(base, demux + g.count) != 0) continue;
    if (channel_call(ctx, base, sub_829D17B0, instance, g.component) == 0) continue;
    ctx.r3 = instance;
    ctx.r4 = g.option;
    ctx.r5 = 0;
    sub_829C4FF8(ctx, base);
  }
}

// Address of the demultiplexer part of the instance r3's saved-header block;
// 0 without a block or once a program end has been counted.
PPC_FUNC_IMPL(__imp__sub_829CC410) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t block = guest::load_u32(base, instance + I::kSavedBlock);
  const int32_t ends = load_s32(base, demux_of(base, instance) + D::kProgramEnds);
  ctx.r3 = block != 0 && ends <= 0 ? block + S::kOffset : 0;
}

// Saves the system header at r5 (r6 bytes, cut to 176) of the instance r3
// with the parser r4 into the first or second header slot of the saved
// block, by the parser's system-header words, while the block is not
// complete.
PPC_FUNC_IMPL(__imp__sub_829CC808) {
  const uint32_t instance = r32(ctx.r3), parser = r32(ctx.r4), data = r32(ctx.r5);
  const auto length = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t part = saved_part(ctx, base, instance);
  if (part == 0 || guest::load_u32(base, part + S::kComplete) != 0) return;
  guest::Frame frame(ctx, base, 128);
  const uint32_t words = frame.local(80);
  guest::fill_guest(base, words, 0, 32);
  ctx.r3 = parser;
  ctx.r4 = words;
  sub_829DB0C0(ctx, base);
  const auto n = static_cast<uint32_t>(clamp_header_length(length));
  uint32_t slot = 0, length_word = 0;
  if (load_s32(base, words + 12) > 0) {
    slot = S::kHeaderA;
    length_word = S::kLengthA;
  } else if (load_s32(base, words + 8) > 0) {
    slot = S::kHeaderB;
    length_word = S::kLengthB;
  } else {
    return;
  }
  guest::copy_guest(base, part + slot, data, n);
  guest::store_u32(base, part + length_word, n);
}

// Time bases of the instance r3, once the demultiplexed time (+24) is known:
// the offset +3808 between passes from it and the saved start time, and,
// while the saved block is not complete, the stream words, maxima, time base,
// smallest audio time and first sub-streams into it.
PPC_FUNC_IMPL(__imp__sub_829CC768) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t demux = demux_of(base, instance);
  const uint32_t part = saved_part(ctx, base, instance);
  if (part == 0) return;
  const int64_t second = load_s64(base, demux + D::kAudioTimeB);
  if (second == kNoTime) return;
  guest::store_u64(base, instance + I::kTimeOffset,
                   static_cast<uint64_t>(second - load_s64(base, part + S::kAudioTime)));
  if (guest::load_u32(base, part + S::kComplete) != 0) return;
  const auto word = [&](uint32_t to, uint32_t from) {
    guest::store_u32(base, part + to, guest::load_u32(base, from));
  };
  guest::store_u32(base, part + S::kInfoA,
                   static_cast<uint32_t>(load_s32(base, instance + I::kStreamInfoA) * 50));
  word(S::kInfoB, instance + I::kStreamInfoB);
  word(S::kVideoMax, demux + D::kVideoMax);
  word(S::kAudioMax, demux + D::kAudioMax);
  guest::store_u64(base, part + S::kTimeBase, guest::load_u64(base, instance + I::kTimeBase));
  guest::store_u64(base, part + S::kAudioTime, guest::load_u64(base, demux + D::kAudioTime));
  word(S::kFirstVideo, demux + D::kFirstVideo);
  word(S::kFirstAudio, demux + D::kFirstAudio);
}

// Restores the instance r3 from its complete saved block: the parser side is
// reset, the saved system headers are replayed through the parser, then the
// first sub-streams, the time base and the smallest audio time come back.
// r3 = 0 (also without a complete block) or 0xFF000D0D when a replay failed.
PPC_FUNC_IMPL(__imp__sub_829CC8A8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t demux = demux_of(base, instance);
  const uint32_t part = saved_part(ctx, base, instance);
  if (part == 0 || guest::load_u32(base, part + S::kComplete) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = instance;
  sub_829D3F28(ctx, base);
  ctx.r3 = instance;
  ctx.r4 = demux;
  ctx.r5 = part;
  sub_829CBDF8(ctx, base);
  if (r32(ctx.r3) != 0) return;
  guest::store_u32(base, demux + D::kFirstVideo, guest::load_u32(base, part + S::kFirstVideo));
  guest::store_u32(base, demux + D::kFirstAudio, guest::load_u32(base, part + S::kFirstAudio));
  guest::store_u64(base, instance + I::kTimeBase, guest::load_u64(base, part + S::kTimeBase));
  guest::store_u64(base, demux + D::kAudioTime, guest::load_u64(base, part + S::kAudioTime));
  ctx.r3 = 0;
}

// Replays the two system headers of the saved block part r5 through the
// parser of the demultiplexer r4 of the instance r3, each as one unit (an
// empty slot is passed over). r3 = 0, or 0xFF000D0D when either failed.
PPC_FUNC_IMPL(__imp__sub_829CBDF8) {
  const uint32_t instance = r32(ctx.r3), demux = r32(ctx.r4), part = r32(ctx.r5);
  const uint32_t parser = guest::load_u32(base, demux + D::kParser);
  guest::Frame frame(ctx, base, 112);
  const uint32_t consumed = frame.local(80), kinds = frame.local(84);
  bool failed = false;
  for (const auto& [slot, length_word] :
       {std::pair{S::kHeaderA, S::kLengthA}, std::pair{S::kHeaderB, S::kLengthB}}) {
    const int32_t n = clamp_header_length(load_s32(base, part + length_word));
    if (n == 0) continue;
    ctx.r3 = parser;
    ctx.r4 = part + slot;
    ctx.r5 = static_cast<uint32_t>(n);
    ctx.r6 = consumed;
    ctx.r7 = kinds;
    sub_829D9DE0(ctx, base);
    if (r32(ctx.r3) != 0) failed = true;
  }
  ctx.r3 = failed ? demux_error(ctx, base, instance, kErrReplay) : 0;
}
