// The audio stream's per-stream step and the operations the stream-handle
// layer calls on it: the decode step that runs the format record and spreads
// a finished step over the outputs, the drop of pending samples, the counter
// restart, and the small setters and queries that forward to the stream's
// format record. None checks its stream or takes a lock: the stream-handle
// layer passes only records in use and holds the library's global lock.
#include <algorithm>

#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using S = AudioStream;

namespace {

// Stack frame of the delivery and the drop: two regions.
constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kHead = 0x50;
constexpr uint32_t kRest = 0x58;

uint32_t format_of(const uint8_t* base, uint32_t stream) {
  return guest::load_u32(base, stream + S::kFormat);
}

uint32_t output_of(const uint8_t* base, uint32_t stream, uint32_t channel) {
  return guest::load_u32(base, stream + S::kOutputs + 4 * channel);
}

void add_s32(uint8_t* base, uint32_t address, int32_t delta) {
  guest::store_u32(base, address, guest::load_u32(base, address) + static_cast<uint32_t>(delta));
}

// The outputs of a stream's channel byte (signed), at most the two the
// record has words and regions for.
int32_t output_count(const uint8_t* base, uint32_t stream) {
  const auto count = static_cast<int8_t>(guest::load_u8(base, stream + S::kChannels));
  return std::min<int32_t>(count, S::kMaxChannels);
}

// Format kinds whose external codec writes its output itself: the decode
// step only counts what they produced.
bool writes_own_output(int32_t kind) {
  return kind == 10 || kind == 11 || kind == 12 || kind == 15 || kind == 20;
}

// Calls a forwarding query of the stream's format record with r3 = the
// record and leaves its answer in r3.
void forward(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  ctx.r3 = format_of(base, r32(ctx.r3));
  routine(ctx, base);
}

}  // namespace

// Per-stream step of the service pass (r3 = stream): pending silence first,
// then the step of its state (2 decodes, 1 primes), then the drop of pending
// samples.
PPC_FUNC_IMPL(__imp__sub_829B2690) {
  const uint32_t stream = r32(ctx.r3);
  if (load_s32(base, stream + S::kSilence) > 0) call_s32(ctx, base, sub_829B1BA8, stream);
  switch (guest::load_u8(base, stream + S::kState)) {
    case kStreamDecoding: call_s32(ctx, base, sub_829B25B8, stream); break;
    case kStreamPreparing: call_s32(ctx, base, sub_829B1848, stream); break;
    default: break;
  }
  if (load_s32(base, stream + S::kDiscard) > 0) call_s32(ctx, base, sub_829B1CD8, stream);
}

// Decode step of stream r3: an idle format record is fed first, then run;
// a completed step is delivered to the outputs. For the kinds whose codec
// writes its output itself, the samples it produced (at most those left
// before the record's frame count) and the bytes it consumed are counted.
PPC_FUNC_IMPL(__imp__sub_829B25B8) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t format = format_of(base, stream);
  if (call_s32(ctx, base, sub_829B8BE0, format) == kTransferIdle) {
    call_s32(ctx, base, sub_829B20F0, stream);
  }
  call_s32(ctx, base, sub_829B9530, format);
  if (call_s32(ctx, base, sub_829B8BE0, format) == kTransferReported) {
    call_s32(ctx, base, sub_829B2408, stream);
  }
  if (!writes_own_output(call_s32(ctx, base, sub_829B8968, format))) return;
  const int32_t produced = call_s32(ctx, base, sub_829B8CE8, format);
  const int32_t left =
      call_s32(ctx, base, sub_829B8A10, format) - load_s32(base, stream + S::kFramesHanded);
  const int32_t n = std::min(produced, left);
  add_s32(base, stream + S::kFramesHanded, n);
  add_s32(base, stream + S::kDecoded, n);
  add_s32(base, stream + S::kWord48, call_s32(ctx, base, sub_829B8CE0, format));
}

// Delivery of a completed decode step of stream r3: the consumed input bytes
// become free space of the input and the rest stays readable; of every
// channel's output region the first 2n bytes (n samples, at most those left
// before the frame count unless a kind-1 record continues past it) go to the
// output callback and become readable, the rest goes back as free space.
// Then the counters advance and the record's step ends.
PPC_FUNC_IMPL(__imp__sub_829B2408) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t format = format_of(base, stream);
  const uint32_t input = guest::load_u32(base, stream + S::kInput);
  const int32_t total = call_s32(ctx, base, sub_829B8A10, format);
  const int32_t consumed = call_s32(ctx, base, sub_829B8CE0, format);
  int32_t n = call_s32(ctx, base, sub_829B8CE8, format);
  const bool continues = call_s32(ctx, base, sub_829B8968, format) == kFormatTagged &&
                         load_s32(base, stream + S::kContinue) == 1;
  if (!continues) n = std::min(n, total - load_s32(base, stream + S::kFramesHanded));
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t head = frame.local(kHead);
  const uint32_t rest = frame.local(kRest);
  split_region(ctx, base, stream + S::kInputRegion, static_cast<uint32_t>(consumed), head, rest);
  commit_region(ctx, base, input, kFreeSpace, head);
  give_back_region(ctx, base, input, kData, rest);
  const uint32_t bytes = 2 * static_cast<uint32_t>(n);
  for (uint32_t i = 0;
       i < S::kMaxChannels && static_cast<int32_t>(i) < call_s32(ctx, base, sub_829B8978, format);
       ++i) {
    split_region(ctx, base, stream + S::kOutputRegions + 8 * i, bytes, head, rest);
    if (const uint32_t callback = guest::load_u32(base, stream + S::kWord80); callback != 0) {
      ctx.r3 = guest::load_u32(base, stream + S::kWord84);
      ctx.r4 = i;
      ctx.r5 = guest::load_u32(base, head);
      ctx.r6 = guest::load_u32(base, head + 4);
      guest::call_indirect(ctx, base, callback);
    }
    commit_region(ctx, base, output_of(base, stream, i), kData, head);
    give_back_region(ctx, base, output_of(base, stream, i), kFreeSpace, rest);
  }
  add_s32(base, stream + S::kDecoded, n);
  add_s32(base, stream + S::kWord48, consumed);
  add_s32(base, stream + S::kFramesHanded, n);
  add_s32(base, stream + S::kPosition, n);
  add_s32(base, stream + S::kWord68, consumed);
  call_s32(ctx, base, sub_829B8C98, format);
}

// Drop of stream r3's pending samples (+164): as many as the output holding
// the fewest readable samples has, taken from every output's data and freed;
// +164 falls by that count.
PPC_FUNC_IMPL(__imp__sub_829B1CD8) {
  const uint32_t stream = r32(ctx.r3);
  const int32_t outputs = output_count(base, stream);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kHead);
  auto bytes = static_cast<int32_t>(2 * guest::load_u32(base, stream + S::kDiscard));
  for (int32_t i = 0; i < outputs; ++i) {
    const uint32_t output = output_of(base, stream, static_cast<uint32_t>(i));
    bytes = std::min(bytes, acquire_region(ctx, base, output, kData, kAllBytes, region));
    give_back_region(ctx, base, output, kData, region);
  }
  const int32_t n = bytes / 2;
  if (n >= 1) {
    for (int32_t i = 0; i < outputs; ++i) {
      const uint32_t output = output_of(base, stream, static_cast<uint32_t>(i));
      acquire_region(ctx, base, output, kData, 2 * static_cast<uint32_t>(n), region);
      commit_region(ctx, base, output, kFreeSpace, region);
    }
  }
  add_s32(base, stream + S::kDiscard, -n);
}

// Input buffer object of stream r3: r4; the format record's external codec
// is told about it too.
PPC_FUNC_IMPL(__imp__sub_829B17A0) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t input = r32(ctx.r4);
  guest::store_u32(base, stream + S::kInput, input);
  call_s32(ctx, base, sub_829B9618, format_of(base, stream), input);
}

// Restart of stream r3: every counter and position back to its start, no
// end position, the write limit open, no silence or drop pending, the header
// to be read again (state 1).
PPC_FUNC_IMPL(__imp__sub_829B17C8) {
  const uint32_t stream = r32(ctx.r3);
  for (uint32_t field : {S::kHeaderLength, S::kDecoded, S::kWord48, S::kFramesHanded, S::kPosition,
                         S::kWord68, S::kSilence, S::kDiscard}) {
    guest::store_u32(base, stream + field, 0);
  }
  store_s32(base, stream + S::kWriteLimit, 0x7FFFFFFF);
  store_s32(base, stream + S::kEndPosition, -1);
  guest::store_u8(base, stream + S::kSizeCheck, 0);
  guest::store_u8(base, stream + S::kState, kStreamPreparing);
}

// Stops stream r3: its format record's window and block job are released
// and the state byte becomes 0.
PPC_FUNC_IMPL(__imp__sub_829B1810) {
  const uint32_t stream = r32(ctx.r3);
  call_s32(ctx, base, sub_829B8C60, format_of(base, stream));
  guest::store_u8(base, stream + S::kState, kStreamCreated);
}

// r3 = word +48 of record r3 (of a stream: the input bytes consumed since
// its restart).
PPC_FUNC_IMPL(__imp__sub_829B1DF8) { ctx.r3 = guest::load_u32(base, r32(ctx.r3) + S::kWord48); }

// r3 = word +48 of stream r3's format record: the loop end in samples.
PPC_FUNC_IMPL(__imp__sub_829B1E98) {
  ctx.r3 = format_record_at(base, format_of(base, r32(ctx.r3))).byte_position.get();
}

// Frames handed of stream r3: r4.
PPC_FUNC_IMPL(__imp__sub_829B1E08) {
  guest::store_u32(base, r32(ctx.r3) + S::kFramesHanded, r32(ctx.r4));
}

// Stores r4 into the stream's zero-skip switch and answers it.
PPC_FUNC_IMPL(__imp__sub_829B1E10) {
  guest::store_u32(base, r32(ctx.r3) + S::kZeroSkip, r32(ctx.r4));
  ctx.r3 = ctx.r4;
}

// End callback of stream r3: r4 = guest function, r5 = its user word.
PPC_FUNC_IMPL(__imp__sub_829B1E18) {
  const uint32_t stream = r32(ctx.r3);
  guest::store_u32(base, stream + S::kEndCallback, r32(ctx.r4));
  guest::store_u32(base, stream + S::kEndUser, r32(ctx.r5));
}

// Input byte position (+68) of stream r3: r4.
PPC_FUNC_IMPL(__imp__sub_829B1E38) {
  guest::store_u32(base, r32(ctx.r3) + S::kWord68, r32(ctx.r4));
}

// r3 = the format kind of stream r3's format record.
PPC_FUNC_IMPL(__imp__sub_829B1E40) { forward(ctx, base, sub_829B8968); }

// r3 = the channel count of stream r3's format record (-1 after a report
// when it has none).
PPC_FUNC_IMPL(__imp__sub_829B1E50) { forward(ctx, base, sub_829B8978); }

// r3 = the bits per sample of stream r3's format: 4, 8 or 16.
PPC_FUNC_IMPL(__imp__sub_829B1E58) { forward(ctx, base, sub_829B89B8); }

// r3 = the frame count of stream r3's format.
PPC_FUNC_IMPL(__imp__sub_829B1E68) { forward(ctx, base, sub_829B8A10); }

// r3 = the block-reading value (+36) of stream r3's format.
PPC_FUNC_IMPL(__imp__sub_829B1E70) { forward(ctx, base, sub_829B8A18); }

// Level offset of stream r3: while it decodes (state 2 or 3) and its format
// record holds channel values, the record's 16-bit level offset; else 0.
PPC_FUNC_IMPL(__imp__sub_829B1EA8) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t format = format_of(base, stream);
  const int32_t values = call_s32(ctx, base, sub_829B8A40, format);
  const uint8_t state = guest::load_u8(base, stream + S::kState);
  if (values > 0 && (state == kStreamDecoding || state == kStreamFinished)) {
    ctx.r3 = format;
    sub_829B8A48(ctx, base);
    return;
  }
  ctx.r3 = 0;
}

// r3 = the address of stream r3's header copy (+88).
PPC_FUNC_IMPL(__imp__sub_829B1F78) { ctx.r3 = r32(ctx.r3) + S::kHeaderCopy; }

// Saves the block job's codec state of stream r3's format record.
PPC_FUNC_IMPL(__imp__sub_829B1F80) { forward(ctx, base, sub_829B8A60); }

// Restores the block job's codec state of stream r3's format record.
PPC_FUNC_IMPL(__imp__sub_829B1F88) { forward(ctx, base, sub_829B8AB0); }

namespace {

// The buffer set of a stream handle (its +116 record): a state byte, a
// channel count byte, two arrays of buffer objects and a word per channel.
struct HandleBufferSet {
  static constexpr uint32_t kState = 1;        // u8
  static constexpr uint32_t kChannels = 2;     // u8, at most 2
  static constexpr uint32_t kFirst = 4;        // u32 x 2 buffer objects
  static constexpr uint32_t kSecond = 12;      // u32 x 2 buffer objects
  static constexpr uint32_t kPerChannel = 20;  // u32 x 2
  static constexpr uint32_t kWord44 = 44;
  static constexpr uint8_t kReady = 2;
};

// Resets a buffer object and fills its whole free space with zeros.
void reset_to_silence(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t region) {
  buffer_call(ctx, base, object, DataBufferInterface::kReset, 0);
  const auto free_bytes = static_cast<uint32_t>(size_of_kind(ctx, base, object, kFreeSpace));
  const int32_t got = acquire_region(ctx, base, object, kFreeSpace, free_bytes, region);
  if (got > 0) {
    guest::fill_guest(base, guest::load_u32(base, region), 0, static_cast<uint32_t>(got));
  }
  give_back_region(ctx, base, object, kFreeSpace, region);
}

}  // namespace

// Resets a handle's buffer set for a new playback (r3 = set): its channel
// words cleared, every buffer of both arrays reset with its free space
// zero-filled, state 2. The set holds two channels at most.
PPC_FUNC_IMPL(__imp__sub_829B69C0) {
  using B = HandleBufferSet;
  const uint32_t set = r32(ctx.r3);
  const uint32_t channels = std::min<uint32_t>(guest::load_u8(base, set + B::kChannels), 2);
  for (uint32_t i = 0; i < channels; ++i) guest::store_u32(base, set + B::kPerChannel + 4 * i, 0);
  guest::store_u32(base, set + B::kWord44, 0);
  guest::Frame frame(ctx, base, kFrameSize);
  for (uint32_t array : {B::kFirst, B::kSecond}) {
    for (uint32_t i = 0; i < channels; ++i) {
      reset_to_silence(ctx, base, guest::load_u32(base, set + array + 4 * i), frame.local(kHead));
    }
  }
  guest::store_u8(base, set + B::kState, B::kReady);
}
