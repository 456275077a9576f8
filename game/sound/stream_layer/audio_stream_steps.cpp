// The three work steps of an audio stream, run by its per-stream step under
// the library's global lock: prepare (recognise the header at the front of
// the input), silence (write pending zero samples to every output) and feed
// (hand the input to the format record once it is idle). Every path that
// does not consume what it acquired gives it back, so a step that ends early
// loses nothing.
#include <algorithm>

#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using S = AudioStream;

namespace {

// Stack frame of the steps: three regions and a 16-bit result.
constexpr uint32_t kFrameSize = 0x80;
constexpr uint32_t kRegion = 0x50;
constexpr uint32_t kHead = 0x58;
constexpr uint32_t kRest = 0x60;
constexpr uint32_t kBlockLength = 0x68;

uint32_t channel_count(const uint8_t* base, uint32_t stream) {
  return std::min<uint32_t>(guest::load_u8(base, stream + S::kChannels), S::kMaxChannels);
}

uint32_t output_of(const uint8_t* base, uint32_t stream, uint32_t channel) {
  return guest::load_u32(base, stream + S::kOutputs + 4 * channel);
}

void set_state(uint8_t* base, uint32_t stream, AudioStreamState state) {
  guest::store_u8(base, stream + S::kState, state);
}

// Reports the two texts through the two-part error report unless the
// prepare step is quiet.
void report_pair(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
  if (guest::load_u32(base, kQuietPrepare) != 0) return;
  ctx.r3 = first;
  ctx.r4 = second;
  sub_829B0660(ctx, base);
}

// Splits the region at `region` after `head` bytes: the head is committed as
// free space (consumed) and the rest given back as data.
void consume_head(PPCContext& ctx, uint8_t* base, uint32_t input, uint32_t region, uint32_t head,
                  const guest::Frame& frame) {
  split_region(ctx, base, region, head, frame.local(kHead), frame.local(kRest));
  if (head != 0) commit_region(ctx, base, input, kFreeSpace, frame.local(kHead));
  give_back_region(ctx, base, input, kData, frame.local(kRest));
}

bool keeps_header(int32_t kind) {
  return kind == 10 || kind == 11 || kind == 12 || kind == 15 || kind == 20;
}

// Drops the zero bytes that follow a closing block while the stream's
// zero-skip switch is set: each round consumes the leading zeros of the
// input's data and goes on only while all of it was zeros.
void skip_zeros(PPCContext& ctx, uint8_t* base, uint32_t stream, const guest::Frame& frame) {
  const uint32_t input = guest::load_u32(base, stream + S::kInput);
  const uint32_t region = frame.local(kRegion);
  while (guest::load_u32(base, stream + S::kZeroSkip) != 0) {
    const int32_t length = acquire_region(ctx, base, input, kData, kAllBytes, region);
    if (length <= 0) {
      give_back_region(ctx, base, input, kData, region);
      return;
    }
    const uint32_t zeros = leading_zeros(base, guest::load_u32(base, region), length);
    consume_head(ctx, base, input, region, zeros, frame);
    if (static_cast<int32_t>(zeros) != length) return;
  }
}

}  // namespace

// Prepare step of stream r3 (state 1): takes up to 51,200 bytes of input,
// consumes an even number of leading zero bytes, probes the header of the
// rest and, once a header is known, consumes it (the kinds whose decoder
// reads the header itself keep it) and moves to state 2. Short data leaves
// state 1 for a later pass; an odd count of zeros, or no header without a
// fallback kind, fails the stream (state 4) with a report.
PPC_FUNC_IMPL(__imp__sub_829B1848) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t input = guest::load_u32(base, stream + S::kInput);
  const uint32_t format = guest::load_u32(base, stream + S::kFormat);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kRegion);
  const uint32_t rest = frame.local(kRest);
  const int32_t length = acquire_region(ctx, base, input, kData, kFirstRead, region);
  const uint32_t zeros = leading_zeros(base, guest::load_u32(base, region), length);
  if (zeros % 2 != 0) {
    give_back_region(ctx, base, input, kData, region);
    report_pair(ctx, base, kTextOddZeros, kTextOddZerosDetail);
    set_state(base, stream, kStreamFailed);
    return;
  }
  split_region(ctx, base, region, zeros, frame.local(kHead), rest);
  if (zeros != 0) commit_region(ctx, base, input, kFreeSpace, frame.local(kHead));
  const uint32_t data = guest::load_u32(base, rest);
  const int32_t available = load_s32(base, rest + 4);
  if (available < static_cast<int32_t>(kProbeMinimum)) {
    give_back_region(ctx, base, input, kData, rest);
    return;
  }
  ctx.r3 = format;
  ctx.r4 = data;
  ctx.r5 = static_cast<uint32_t>(available);
  sub_829B9440(ctx, base);
  int32_t header = static_cast<int32_t>(r32(ctx.r3));
  if (header == 0 || header > available) {
    give_back_region(ctx, base, input, kData, rest);
    return;
  }
  if (header < 0) {
    if (format_record_at(base, format).fallback_kind.get() == 0) {
      give_back_region(ctx, base, input, kData, rest);
      report_pair(ctx, base, kTextNoHeader, kTextNoHeaderDetail);
      set_state(base, stream, kStreamFailed);
      return;
    }
    ctx.r3 = format;
    sub_829B88A8(ctx, base);
    header = 0;
  }
  store_s32(base, stream + S::kHeaderLength, header);
  const int32_t kind = call_s32(ctx, base, sub_829B8968, format);
  if (kind == kFormatSnd) guest::store_u8(base, stream + S::kSizeCheck, 1);
  if (kind == kFormatTaggedPcm) {
    guest::copy_guest(base, stream + S::kHeaderCopy, data,
                      std::min<uint32_t>(static_cast<uint32_t>(available), kHeaderCopyBytes));
  }
  if (keeps_header(kind)) {
    give_back_region(ctx, base, input, kData, rest);
  } else {
    consume_head(ctx, base, input, rest, static_cast<uint32_t>(header), frame);
  }
  set_state(base, stream, kStreamDecoding);
}

// Silence step of stream r3: writes the pending silence (+160 samples) to
// every output, as much as the output with the least free space in one
// region takes, in whole samples, and lowers +160 by what was written.
PPC_FUNC_IMPL(__imp__sub_829B1BA8) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t pending = guest::load_u32(base, stream + S::kSilence);
  if (pending == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kRegion);
  const uint32_t channels = channel_count(base, stream);
  int64_t bytes = int64_t{2} * pending;
  for (uint32_t i = 0; i < channels; ++i) {
    const int32_t free_bytes =
        acquire_region(ctx, base, output_of(base, stream, i), kFreeSpace, kAllBytes, region);
    bytes = std::min<int64_t>(bytes, free_bytes);
    give_back_region(ctx, base, output_of(base, stream, i), kFreeSpace, region);
  }
  const auto samples = static_cast<uint32_t>(std::max<int64_t>(bytes / 2, 0));
  if (samples == 0) return;
  for (uint32_t i = 0; i < channels; ++i) {
    const uint32_t output = output_of(base, stream, i);
    const int32_t got = acquire_region(ctx, base, output, kFreeSpace, 2 * samples, region);
    guest::fill_guest(base, guest::load_u32(base, region), 0,
                      std::min<uint32_t>(2 * samples, static_cast<uint32_t>(std::max(got, 0))));
    commit_region(ctx, base, output, kData, region);
  }
  guest::store_u32(base, stream + S::kSilence, pending - samples);
}

// Feed step of stream r3 (state 2, format record idle): runs the end
// callback once the position reaches the end position, finishes the stream
// (state 3) at the end of its input, at a closing block or at its frame
// count, and otherwise hands the input data to the format record as its new
// source window when output channel 0 has room for a block.
PPC_FUNC_IMPL(__imp__sub_829B20F0) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t input = guest::load_u32(base, stream + S::kInput);
  const uint32_t format = guest::load_u32(base, stream + S::kFormat);
  const uint32_t region = stream + S::kInputRegion;
  const int32_t end = load_s32(base, stream + S::kEndPosition);
  if (end >= 0 && load_s32(base, stream + S::kPosition) >= end) {
    if (const uint32_t callback = guest::load_u32(base, stream + S::kEndCallback); callback != 0) {
      ctx.r3 = guest::load_u32(base, stream + S::kEndUser);
      guest::call_indirect(ctx, base, callback);
    }
  }
  if (guest::load_u8(base, stream + S::kSizeCheck) == 1 &&
      size_of_kind(ctx, base, input, kData) == 0) {
    set_state(base, stream, kStreamFinished);
    return;
  }
  const int32_t length = acquire_region(ctx, base, input, kData, kAllBytes, region);
  const uint32_t data = guest::load_u32(base, region);
  const int32_t kind = call_s32(ctx, base, sub_829B8968, format);
  if (kind == kFormatBlocks && length >= 4 && guest::load_u16(base, data) == kClosingMarker) {
    set_state(base, stream, kStreamFinished);
    guest::Frame frame(ctx, base, kFrameSize);
    ctx.r3 = data;
    ctx.r4 = static_cast<uint32_t>(length);
    ctx.r5 = frame.local(kBlockLength);
    sub_829B78D8(ctx, base);
    if (r32(ctx.r3) != 0) return;  // fewer than 16 bytes: left as it is
    const int32_t block = static_cast<int16_t>(guest::load_u16(base, frame.local(kBlockLength)));
    if (length < block) {
      give_back_region(ctx, base, input, kData, region);
      return;
    }
    consume_head(ctx, base, input, region, static_cast<uint32_t>(std::max(block, 0)), frame);
    skip_zeros(ctx, base, stream, frame);
    return;
  }
  const int32_t handed = load_s32(base, stream + S::kFramesHanded);
  const auto frames = static_cast<int32_t>(call_s32(ctx, base, sub_829B8A10, format));
  const bool continues = kind == kFormatTagged && guest::load_u32(base, stream + S::kContinue) == 1;
  const bool finished = handed >= frames
                            ? !continues
                            : kind == kFormatExternalBlocks &&
                                  int64_t{frames} <= int64_t{handed} + kExternalEndMargin;
  if (finished) {
    set_state(base, stream, kStreamFinished);
    give_back_region(ctx, base, input, kData, region);
    return;
  }
  const int32_t room = size_of_kind(ctx, base, output_of(base, stream, 0), kFreeSpace) / 2;
  if (room < call_s32(ctx, base, sub_829B9FB8, format)) {
    give_back_region(ctx, base, input, kData, region);
    return;
  }
  if (kind == kFormatExternalBlocks) give_back_region(ctx, base, input, kData, region);
  ctx.r3 = format;
  ctx.r4 = data;
  ctx.r5 = guest::load_u32(base, region + 4);
  sub_829B8BE8(ctx, base);
  ctx.r3 = format;
  sub_829B8C48(ctx, base);
}
