// Moving samples from a StreamVoice's channel sources into its ring of slots
// and on to the platform voice, how many bytes every source can deliver, how
// far the voice has played, and the platform's buffer-end notification.
#include <algorithm>

#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/stream_voices.h"
#include "velra_pch.h"

using namespace velra::game::streaming;
using guest::r32;

namespace {

constexpr uint32_t kFrameBytes = 4;
constexpr uint32_t kSampleBytes = 2;
constexpr uint32_t kMostSources = 2;
// Most frames one slot holds.
constexpr int32_t kSlotFrames = StreamVoice::kSlotBytes / kFrameBytes;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
int64_t load_s64(const uint8_t* base, uint32_t address) {
  return static_cast<int64_t>(guest::load_u64(base, address));
}

uint32_t source(const uint8_t* base, uint32_t record, uint32_t channel) {
  return guest::load_u32(base, record + StreamVoice::kSources + 4 * channel);
}

// Calls slot of the buffer object with r4 and r5; the r3 it answers.
uint32_t buffer_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t r4,
                     uint32_t r5, uint32_t r6 = 0) {
  const uint32_t table = guest::load_u32(base, object);
  ctx.r3 = object;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  guest::call_indirect(ctx, base, guest::load_u32(base, table + slot));
  return r32(ctx.r3);
}

// The channel sources a fill or a query uses: the channel count when it is 1
// or 2, else none (the record holds two source words).
uint32_t used_channels(const uint8_t* base, uint32_t record) {
  const int32_t channels = load_s32(base, record + StreamVoice::kChannels);
  return channels >= 1 && channels <= static_cast<int32_t>(kMostSources)
             ? static_cast<uint32_t>(channels)
             : 0;
}

}  // namespace

// Fills slot r4 of the voice r3 with up to r5 frames from its channel sources
// and submits it to the platform voice. Frames wanted are capped at what a
// slot holds, and each round copies no more frames than the shortest channel
// region offers. 0; -1 for a slot outside the ring (nothing done) or after a
// report when the platform refuses the buffer.
PPC_FUNC_IMPL(__imp__sub_829ACC40) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t slot = r32(ctx.r4);
  const int32_t wanted = std::clamp(static_cast<int32_t>(r32(ctx.r5)), 0, kSlotFrames);
  if (slot >= StreamVoice::kSlotCount) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const uint32_t first = StreamVoice::slot(record, slot);
  const uint32_t channels = used_channels(base, record);
  guest::Frame frame(ctx, base, 0x120);
  // Per channel: the acquired region, its head and its rest.
  const uint32_t regions = frame.local(0x50), heads = frame.local(0x60), rests = frame.local(0x70),
                 buffer = frame.local(0x80);
  uint32_t d = first;
  int32_t left = wanted;
  for (uint32_t round = 0; round < 2 * channels; ++round) {
    uint32_t n = static_cast<uint32_t>(left);
    for (uint32_t c = 0; c < channels; ++c) {
      const uint32_t region = regions + 8 * c;
      guest::store_u32(base, region, 0);
      guest::store_u32(base, region + 4, 0);
      buffer_slot(ctx, base, source(base, record, c), DataBufferInterface::kAcquire, kData,
                  static_cast<uint32_t>(left) * kSampleBytes, region);
      n = std::min(n, guest::load_u32(base, region + 4) / kSampleBytes);
    }
    const uint32_t from0 = guest::load_u32(base, regions);
    const uint32_t from1 = guest::load_u32(base, regions + 8);
    for (uint32_t i = 0; i < n; ++i, d += kFrameBytes) {
      guest::store_u16(base, d, guest::load_u16(base, from0 + kSampleBytes * i));
      guest::store_u16(base, d + 2,
                       channels == 2 ? guest::load_u16(base, from1 + kSampleBytes * i) : 0);
    }
    for (uint32_t c = 0; c < channels; ++c) {
      const uint32_t object = source(base, record, c);
      ctx.r3 = regions + 8 * c;
      ctx.r4 = n * kSampleBytes;
      ctx.r5 = heads + 8 * c;
      ctx.r6 = rests + 8 * c;
      sub_829B67B8(ctx, base);
      buffer_slot(ctx, base, object, DataBufferInterface::kCommit, kFreeSpace, heads + 8 * c);
      buffer_slot(ctx, base, object, DataBufferInterface::kGiveBack, kData, rests + 8 * c);
    }
    left -= static_cast<int32_t>(n);
  }
  guest::fill_guest(base, buffer, 0, kBufferRecordSize);
  guest::store_u32(base, buffer, first);
  guest::store_u32(base, buffer + 4, static_cast<uint32_t>(wanted - left) * kFrameBytes);
  guest::store_u32(base, buffer + 84, slot);
  ctx.r3 = guest::load_u32(base, record + StreamVoice::kVoice);
  ctx.r4 = buffer;
  ctx.r5 = 1;
  sub_82713DD8(ctx, base);
  const auto result = static_cast<int32_t>(r32(ctx.r3));
  if (result < 0) {
    report_output_result(ctx, base, kFormatSubmitFailed, result);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = 0;
}

// Bytes every channel source of the voice r3 can deliver, at most the read
// limit and never negative, stored at r4. 0.
PPC_FUNC_IMPL(__imp__sub_829ACB30) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t answer = r32(ctx.r4);
  int32_t ready = load_s32(base, record + StreamVoice::kReadLimit);
  const uint32_t channels = used_channels(base, record);
  for (uint32_t c = 0; c < channels; ++c) {
    const auto size = static_cast<int32_t>(buffer_slot(ctx, base, source(base, record, c),
                                                       DataBufferInterface::kSizeOfKind, kData, 0));
    ready = std::min(ready, size);
  }
  guest::store_u32(base, answer, static_cast<uint32_t>(std::max(ready, 0)));
  ctx.r3 = 0;
}

// Frames the voice r3 has played, as a 64-bit word at r4 (0: no answer
// wanted): frames per slot for each finished buffer plus the frames of the
// current one, counted only when no buffer finished during the state query.
// 0; -1 after a report for a null or dead record.
PPC_FUNC_IMPL(__imp__sub_829ACF20) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t answer = r32(ctx.r4);
  if (record == 0 || guest::load_u32(base, record + StreamVoice::kLive) == 0) {
    report_text(ctx, base, record == 0 ? kTextPositionNull : kTextPositionDead);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (answer == 0) {
    ctx.r3 = 0;
    return;
  }
  const int64_t before = load_s64(base, record + StreamVoice::kCompleted);
  uint32_t played;
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t state = frame.local(0x50);
    guest::fill_guest(base, state, 0, 16);
    ctx.r3 = guest::load_u32(base, record + StreamVoice::kVoice);
    ctx.r4 = state;
    sub_82713F98(ctx, base);
    played = guest::load_u32(base, state) >> 2;
  }
  const int64_t after = load_s64(base, record + StreamVoice::kCompleted);
  const int64_t frames_per_slot = load_s32(base, record + StreamVoice::kFramesPerSlot);
  const int64_t position = frames_per_slot * after + (before == after ? played : 0);
  guest::store_u64(base, answer, static_cast<uint64_t>(position));
  ctx.r3 = 0;
}

// Buffer-end notification: r3 = the address of a word holding the record.
// Counts one finished buffer once any buffer has been submitted.
PPC_FUNC_IMPL(__imp__sub_829ACA38) {
  const uint32_t record = guest::load_u32(base, r32(ctx.r3));
  if (load_s64(base, record + StreamVoice::kSubmitted) > 0) {
    const uint32_t completed = record + StreamVoice::kCompleted;
    guest::store_u64(base, completed, guest::load_u64(base, completed) + 1);
  }
}
