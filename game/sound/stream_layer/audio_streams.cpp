// The stream layer's audio streams: the pool of 32, creation and destruction,
// the accessors the stream-handle layer reads and sets them through, the
// output query their format record calls while it decodes, and the service
// pass over all of them. None takes a lock: the callers hold the library's
// global lock.
#include <algorithm>

#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using S = AudioStream;

namespace {

constexpr uint32_t kOutputQuery = 0x829B1AC0;

uint32_t format_of(const uint8_t* base, uint32_t stream) {
  return guest::load_u32(base, stream + S::kFormat);
}

// The channels a record has room for: its outputs and output regions are two.
uint32_t bounded_channels(int32_t count) {
  return static_cast<uint32_t>(std::clamp<int32_t>(count, 0, S::kMaxChannels));
}

}  // namespace

// Creates an audio stream: r3 = input buffer object, r4 = channel count N,
// r5 = address of N output buffer objects. Takes the first free record of
// the 32, makes its format record over the first output's buffer (base, half
// its size, half its size plus half its extra, in samples) with this
// stream's output query, and answers the stream in state 0; 0 when no record
// is free or no format record can be made. The record keeps two outputs: a
// larger N keeps only the first two.
PPC_FUNC_IMPL(__imp__sub_829B1F90) {
  const uint32_t input = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t outputs = r32(ctx.r5);
  uint32_t stream = 0;
  for (uint32_t i = 0; i < kAudioStreamRecords && stream == 0; ++i) {
    if (guest::load_u8(base, audio_stream(i) + S::kInUse) == 0) stream = audio_stream(i);
  }
  if (stream == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t first = guest::load_u32(base, outputs);
  const uint32_t buffer = static_cast<uint32_t>(call_s32(ctx, base, sub_829A8658, first));
  const int32_t size = call_s32(ctx, base, sub_829A86D8, first);
  const int32_t extra = call_s32(ctx, base, sub_829A8758, first);
  ctx.r3 = static_cast<uint32_t>(count);
  ctx.r4 = buffer;
  ctx.r5 = guest::sign_extend(size / 2);
  ctx.r6 = guest::sign_extend(size / 2 + extra / 2);
  sub_829B9088(ctx, base);
  const uint32_t format = r32(ctx.r3);
  guest::store_u32(base, stream + S::kFormat, format);
  if (format == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = format;
  ctx.r4 = kOutputQuery;
  ctx.r5 = stream;
  sub_829B8950(ctx, base);
  guest::store_u32(base, stream + S::kInput, input);
  guest::store_u8(base, stream + S::kChannels, static_cast<uint8_t>(count));
  for (uint32_t i = 0; i < bounded_channels(count); ++i) {
    guest::store_u32(base, stream + S::kOutputs + 4 * i, guest::load_u32(base, outputs + 4 * i));
  }
  guest::store_u8(base, stream + S::kState, kStreamCreated);
  for (uint32_t field :
       {S::kHeaderLength, S::kDecoded, S::kWord48, S::kFramesHanded, S::kPosition, S::kWord68,
        S::kSilence, S::kDiscard, S::kEndCallback, S::kEndUser, S::kWord80, S::kWord84}) {
    guest::store_u32(base, stream + field, 0);
  }
  store_s32(base, stream + S::kWriteLimit, 0x7FFFFFFF);
  store_s32(base, stream + S::kEndPosition, -1);
  guest::store_u8(base, stream + S::kSizeCheck, 0);
  guest::store_u8(base, stream + S::kInUse, 1);
  ctx.r3 = stream;
}

// Destroys stream r3 (0 is left alone): its format record first, then the
// 172 bytes.
PPC_FUNC_IMPL(__imp__sub_829B1730) {
  const uint32_t stream = r32(ctx.r3);
  if (stream == 0) return;
  const uint32_t format = format_of(base, stream);
  if (format != 0) {
    guest::store_u32(base, stream + S::kFormat, 0);
    ctx.r3 = format;
    sub_829B8848(ctx, base);
  }
  guest::fill_guest(base, stream, 0, S::kSize);
}

// Output query of stream r3 (its format record's callback): acquires up to
// 0x4000 bytes of free space from each output into the stream's output
// regions, then *r4 = the first region's sample offset in the first output's
// buffer, *r5 = the samples it holds at most the write limit, *r6 = the
// samples left before the end position (0x1FFFFFFF without one). r3 = the
// format record's output base.
PPC_FUNC_IMPL(__imp__sub_829B1AC0) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t position_out = r32(ctx.r4);
  const uint32_t room_out = r32(ctx.r5);
  const uint32_t left_out = r32(ctx.r6);
  const uint32_t format = format_of(base, stream);
  const uint32_t channels = bounded_channels(call_s32(ctx, base, sub_829B8978, format));
  for (uint32_t i = 0; i < channels; ++i) {
    acquire_region(ctx, base, guest::load_u32(base, stream + S::kOutputs + 4 * i), kFreeSpace,
                   kOutputQueryBytes, stream + S::kOutputRegions + 8 * i);
  }
  const uint32_t first = guest::load_u32(base, stream + S::kOutputs);
  const auto buffer = static_cast<uint32_t>(call_s32(ctx, base, sub_829A8658, first));
  const uint32_t address = guest::load_u32(base, stream + S::kOutputRegions);
  const int32_t length = load_s32(base, stream + S::kOutputRegions + 4);
  store_s32(base, position_out, static_cast<int32_t>(address - buffer) / 2);
  store_s32(base, room_out, std::min(length / 2, load_s32(base, stream + S::kWriteLimit)));
  const int32_t end = load_s32(base, stream + S::kEndPosition);
  store_s32(base, left_out, end < 0 ? kNoEndLeft : end - load_s32(base, stream + S::kPosition));
  ctx.r3 = format;
  sub_829B8960(ctx, base);
}

// The audio streams' service pass: the pre-pass hook, the per-stream step of
// every record in use (in address order), the post-pass hook.
PPC_FUNC_IMPL(__imp__sub_829B2720) {
  if (const uint32_t hook = guest::load_u32(base, kStreamPrePass); hook != 0) {
    ctx.r3 = guest::load_u32(base, kStreamPrePassUser);
    guest::call_indirect(ctx, base, hook);
  }
  for (uint32_t i = 0; i < kAudioStreamRecords; ++i) {
    if (guest::load_u8(base, audio_stream(i) + S::kInUse) != 1) continue;
    ctx.r3 = audio_stream(i);
    sub_829B2690(ctx, base);
  }
  if (const uint32_t hook = guest::load_u32(base, kStreamPostPass); hook != 0) {
    ctx.r3 = guest::load_u32(base, kStreamPostPassUser);
    guest::call_indirect(ctx, base, hook);
  }
}

// r3 = the state byte of stream r3.
PPC_FUNC_IMPL(__imp__sub_829B1790) { ctx.r3 = guest::load_u8(base, r32(ctx.r3) + S::kState); }

// Write limit of stream r3: r4 samples, handed on to its format record; r3 =
// that record's answer.
PPC_FUNC_IMPL(__imp__sub_829B17B0) {
  const uint32_t stream = r32(ctx.r3);
  guest::store_u32(base, stream + S::kWriteLimit, r32(ctx.r4));
  ctx.r3 = format_of(base, stream);
  sub_829B9638(ctx, base);
}

// Runs the external-decoder hook of stream r3's format record.
PPC_FUNC_IMPL(__imp__sub_829B17C0) {
  ctx.r3 = format_of(base, r32(ctx.r3));
  sub_829B96A8(ctx, base);
}

// r3 = the decoded-output word of stream r3.
PPC_FUNC_IMPL(__imp__sub_829B1E00) { ctx.r3 = guest::load_u32(base, r32(ctx.r3) + S::kDecoded); }

// End position of stream r3: r4 samples (-1 = none).
PPC_FUNC_IMPL(__imp__sub_829B1E28) {
  guest::store_u32(base, r32(ctx.r3) + S::kEndPosition, r32(ctx.r4));
}

// Current position of stream r3: r4 samples.
PPC_FUNC_IMPL(__imp__sub_829B1E30) {
  guest::store_u32(base, r32(ctx.r3) + S::kPosition, r32(ctx.r4));
}

// r3 = the sample rate of stream r3's format.
PPC_FUNC_IMPL(__imp__sub_829B1E48) {
  ctx.r3 = format_record_at(base, format_of(base, r32(ctx.r3))).rate.get();
}

// r3 = the frames per block of stream r3's format.
PPC_FUNC_IMPL(__imp__sub_829B1E60) {
  ctx.r3 = format_of(base, r32(ctx.r3));
  sub_829B9FB8(ctx, base);
}

// r3 = the stop value of stream r3's format.
PPC_FUNC_IMPL(__imp__sub_829B1E78) {
  ctx.r3 = format_of(base, r32(ctx.r3));
  sub_829B8A20(ctx, base);
}

// r3 = the reposition word of stream r3's format; 0 for stream 0 or a stream
// without a format record.
PPC_FUNC_IMPL(__imp__sub_829B1E80) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t format = stream != 0 ? format_of(base, stream) : 0;
  ctx.r3 = format != 0 ? format_record_at(base, format).reposition.get() : 0;
}

// r3 = the sector offset of the data in stream r3's format.
PPC_FUNC_IMPL(__imp__sub_829B1EA0) {
  ctx.r3 = format_record_at(base, format_of(base, r32(ctx.r3))).sector_offset.get();
}

// Channel value r4 of stream r3: while the stream decodes (state 2 or 3) and
// its format record holds channel values, that value; otherwise -128.
PPC_FUNC_IMPL(__imp__sub_829B1F08) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t channel = r32(ctx.r4);
  const uint32_t format = format_of(base, stream);
  const int32_t values = call_s32(ctx, base, sub_829B8A40, format);
  const uint8_t state = guest::load_u8(base, stream + S::kState);
  if (values > 0 && (state == kStreamDecoding || state == kStreamFinished)) {
    ctx.r3 = format;
    ctx.r4 = channel;
    sub_829B8A50(ctx, base);
    return;
  }
  ctx.r3 = guest::sign_extend(kNoChannelValue);
}

// Two empty routines of the stream module, reached only through guest data.
PPC_FUNC_IMPL(__imp__sub_829B1728) {}
PPC_FUNC_IMPL(__imp__sub_829B2828) {}
