// The stream layer's service step of one stream handle, run for every handle
// in use by the library's server pass: the step of the handle's state
// (prepare, buffering, playing, draining), then the closing step and the
// error check. Prepare configures the stream, its reader and the output once
// the header is known; buffering waits for enough samples and starts the
// voice; playing waits for the data to run out. Two callbacks installed by
// prepare live here too: the resynchronisation of a block stream at its next
// header and the reader's marker callback.
#include <algorithm>

#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/format_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/stream_handles.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using H = velra::game::streaming::StreamHandle;
using velra::game::streaming::kClockWord;
using velra::game::streaming::kHandleDecoderFed;
using velra::game::streaming::kHandleOwnsInput;

namespace {

constexpr uint32_t kTextNoHandle = 0x8204A564;
constexpr uint32_t kTextTooManyChannels = 0x8204A524;
// Called with (handle, rate, channels, frames) when a handle is prepared.
constexpr uint32_t kPreparedCallback = 0x82E7D828;
// The playing step's last measurement, kept for inspection only.
constexpr uint32_t kLastDrainBytes = 0x83DD51C0;
constexpr uint32_t kLastDrainChannels = 0x83DD51C4;

constexpr int32_t kTargetCeiling = 8192;  // samples the voice start waits for at most
constexpr int32_t kDrainedBytes = 63;     // a channel holding more is still playing
constexpr uint32_t kNoMarker = 0x7FFFFFFF;
constexpr uint32_t kResyncCallback = 0x829B7B88;
constexpr uint32_t kMarkerCallback = 0x829B7A88;
constexpr uint32_t kBlockTableCallback = 0x829B8188;

constexpr uint32_t kFrameSize = 0x90;
constexpr uint32_t kNumberText = 0x50;  // 16 bytes
constexpr uint32_t kPitch = 0x60;       // two words
constexpr uint32_t kRegionA = 0x68;
constexpr uint32_t kRegionB = 0x70;
constexpr uint32_t kHead = 0x78;
constexpr uint32_t kRest = 0x80;
constexpr uint32_t kBlockLength = 0x88;   // u16
constexpr uint32_t kMarkerOffset = 0x8A;  // u16

uint32_t field(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}
int16_t field16(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return static_cast<int16_t>(guest::load_u16(base, handle + offset));
}

void fail(uint8_t* base, uint32_t handle) {
  guest::store_u16(base, handle + H::kErrorCode, static_cast<uint16_t>(-1));
  guest::store_u8(base, handle + H::kState, velra::game::streaming::kHandleFailed);
}

// Calls routine with r3 to r5 as given.
void call3(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t a, uint32_t b, uint32_t c) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  routine(ctx, base);
}

// The format record's block-reading value (+36) of the handle's stream.
int16_t block_reading(uint8_t* base, uint32_t stream) {
  return format_record_at(base, guest::load_u32(base, stream + AudioStream::kFormat))
      .block_reading.get();
}

// Buffering target: three times the rate over the divisor (halved without
// block reading), raised to the next multiple of two blocks above it.
int32_t buffering_target(int32_t rate, int32_t divisor, int32_t frames_per_block, bool halved) {
  int32_t target = divisor != 0 ? guest::divw(rate, divisor) * 3 : 0;
  if (halved) target /= 2;
  const int32_t step = 2 * frames_per_block;
  return guest::divw(target + step, step) * step;
}

void prepare_output(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t stream,
                    const guest::Frame& frame) {
  const uint32_t slot = field(base, handle, H::kOutputSlot);
  const int32_t rate = call_s32(ctx, base, sub_829B1E48, stream);
  const int32_t channels = call_s32(ctx, base, sub_829B1E50, stream);
  call_s32(ctx, base, sub_829AFEF0, slot, static_cast<uint32_t>(rate));
  call_s32(ctx, base, sub_829AFED8, slot, static_cast<uint32_t>(channels));
  call_s32(ctx, base, sub_829AEFB0, handle,
           static_cast<uint32_t>(int32_t{field16(base, handle, H::kLevel)}));
  const uint32_t pitch = frame.local(kPitch);
  guest::store_u32(base, pitch, 0);
  guest::store_u32(base, pitch + 4, 0);
  call3(ctx, base, sub_829AF378, handle, pitch, pitch + 4);
  const uint32_t coarse = guest::load_u32(base, pitch);
  const uint32_t fine = guest::load_u32(base, pitch + 4);
  if (coarse != 0 || fine != 0) call3(ctx, base, sub_829AF328, handle, coarse, fine);
  call_s32(ctx, base, sub_829B7B30, handle);
  if (const uint32_t companion = field(base, handle, H::kCompanion); companion != 0) {
    call_s32(ctx, base, sub_829B6B78, companion, static_cast<uint32_t>(rate));
  }
  const uint32_t format = guest::load_u32(base, stream + AudioStream::kFormat);
  if (call_s32(ctx, base, sub_829B8968, format) == kFormatTaggedPcm) {
    const auto part = static_cast<uint32_t>(call_s32(ctx, base, sub_829B1F78, stream));
    call_s32(ctx, base, sub_829CBDE0, slot, part);
  }
  call_s32(ctx, base, sub_829AFD50, slot, 1);
  if (const uint32_t callback = guest::load_u32(base, kPreparedCallback); callback != 0) {
    const int32_t frames = call_s32(ctx, base, sub_829B1E68, stream);
    ctx.r3 = handle;
    ctx.r4 = guest::sign_extend(rate);
    ctx.r5 = guest::sign_extend(channels);
    ctx.r6 = guest::sign_extend(frames);
    guest::call_indirect(ctx, base, callback);
  }
}

}  // namespace

// Service step of stream handle r3 under the global lock: the step of its
// state (1 prepare, 2 buffering, 3 playing, 4 draining; other states none),
// then the closing step and the error check. Handle 0 is reported.
PPC_FUNC_IMPL(__imp__sub_829B8598) {
  const uint32_t handle = r32(ctx.r3);
  LibraryLock lock(ctx, base);
  if (handle == 0) {
    ctx.r3 = kTextNoHandle;
    sub_829B05E0(ctx, base);
    return;
  }
  ctx.r3 = handle;
  switch (guest::load_u8(base, handle + H::kState)) {
    case velra::game::streaming::kHandlePrepare: sub_829B8218(ctx, base); break;
    case velra::game::streaming::kHandleBuffering: sub_829B7E48(ctx, base); break;
    case velra::game::streaming::kHandlePlaying: sub_829B7F90(ctx, base); break;
    case velra::game::streaming::kHandleDraining: sub_829B8070(ctx, base); break;
    default: break;
  }
  ctx.r3 = handle;
  sub_829B8120(ctx, base);
  ctx.r3 = handle;
  sub_829B80C0(ctx, base);
}

// Prepare step of handle r3 (state 1): reopens its file when a reopen is
// pending (once its reader has stopped reading), waits for the stream to
// know its header, checks the channel count, sets the buffering target, the
// stop value, the reader's marker and the stream's callback, configures the
// output and moves to state 2. A failed stream fails the handle; a stream
// with more channels than the handle was opened for stops it.
PPC_FUNC_IMPL(__imp__sub_829B8218) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t stream = field(base, handle, H::kStream);
  const uint32_t reader = field(base, handle, H::kReader);
  const uint8_t kind = guest::load_u8(base, handle + H::kKind);
  guest::Frame frame(ctx, base, kFrameSize);
  if (kind < 2 && guest::load_u8(base, handle + H::kReopenPending) == 1) {
    if (reader != 0 && reader_at(base, reader).state == kReaderReading) return;
    if (const uint32_t ring = field(base, handle, H::kRing); ring != 0) {
      buffer_call(ctx, base, ring, DataBufferInterface::kReset, 0);
    }
    ctx.r3 = handle;
    ctx.r4 = field(base, handle, H::kReopenName);
    ctx.r5 = field(base, handle, H::kReopenName + 4);
    ctx.r6 = field(base, handle, H::kReopenName + 8);
    ctx.r7 = field(base, handle, H::kReopenName + 12);
    sub_829AF928(ctx, base);
    guest::store_u8(base, handle + H::kReopenPending, 0);
  }
  const int32_t state = call_s32(ctx, base, sub_829B1790, stream);
  if (state == kStreamFailed) {
    guest::store_u8(base, handle + H::kState, velra::game::streaming::kHandleFailed);
    return;
  }
  if (state != kStreamDecoding) return;
  const int32_t channels = call_s32(ctx, base, sub_829B1E50, stream);
  const uint8_t opened_for = guest::load_u8(base, handle + H::kChannels);
  if (channels > opened_for) {
    const uint32_t text = frame.local(kNumberText);
    ctx.r3 = guest::sign_extend(channels);
    ctx.r4 = opened_for;
    ctx.r5 = text;
    ctx.r6 = 16;
    sub_829B07B0(ctx, base);
    ctx.r3 = kTextTooManyChannels;
    ctx.r4 = text;
    sub_829B0660(ctx, base);
    ctx.r3 = handle;
    sub_829AEC28(ctx, base);
    return;
  }
  const bool whole_stream = block_reading(base, stream) < 1;
  const int32_t target = buffering_target(call_s32(ctx, base, sub_829B1E48, stream),
                                          static_cast<int32_t>(field(base, handle, H::kDivisor)),
                                          call_s32(ctx, base, sub_829B1E60, stream), whole_stream);
  guest::store_u32(base, handle + H::kTarget, static_cast<uint32_t>(target));
  call_s32(ctx, base, sub_829B17B0, stream, static_cast<uint32_t>(target));
  uint32_t callback = kBlockTableCallback;
  if (whole_stream) {
    call_s32(ctx, base, sub_829B2BE8, reader, kNoMarker);
    const int32_t frames = call_s32(ctx, base, sub_829B1E68, stream);
    call_s32(ctx, base, sub_829B1E28, stream, static_cast<uint32_t>(frames));
    callback = kResyncCallback;
  } else {
    if (kind == kHandleOwnsInput) {
      guest::store_u32(base, handle + H::kAlignSkip, 0);
    } else {
      const auto offset = static_cast<uint32_t>(call_s32(ctx, base, sub_829B1EA0, stream));
      const uint32_t first = (offset + kSectorBytes - 1) / kSectorBytes;
      guest::store_u32(base, handle + H::kFirstSector, first);
      guest::store_u32(base, handle + H::kAlignSkip,
                       (kSectorBytes - offset % kSectorBytes) % kSectorBytes);
      call_s32(ctx, base, sub_829B2BE8, reader, first);
      call3(ctx, base, sub_829B2BB8, reader, kMarkerCallback, handle);
    }
    const int32_t stop = call_s32(ctx, base, sub_829B1E78, stream);
    guest::store_u32(base, handle + H::kStopValue, static_cast<uint32_t>(stop));
    call_s32(ctx, base, sub_829B1E28, stream, static_cast<uint32_t>(stop));
  }
  guest::store_u32(base, stream + AudioStream::kPosition, 0);
  guest::store_u32(base, stream + AudioStream::kWord68, 0);
  call3(ctx, base, sub_829B1E18, stream, callback, handle);
  prepare_output(ctx, base, handle, stream, frame);
  guest::store_u8(base, handle + H::kState, velra::game::streaming::kHandleBuffering);
}

// Buffering step of handle r3 (state 2): once the output holds the target
// (at most 8,192 samples), has no room for another block, or the stream has
// delivered everything, starts the voice and moves to state 3 (unless a
// start hold keeps it in 2; a voice hold starts the state without the
// voice), and marks the buffering done. After the end of the stream's data
// each channel gets a tail of silence behind its last samples.
PPC_FUNC_IMPL(__imp__sub_829B7E48) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t stream = field(base, handle, H::kStream);
  const uint32_t slot = field(base, handle, H::kOutputSlot);
  const int32_t queued = call_s32(ctx, base, sub_829AFDE0, slot);
  const int32_t target =
      std::min(static_cast<int32_t>(field(base, handle, H::kTarget)), kTargetCeiling);
  if (queued < target &&
      call_s32(ctx, base, sub_829AFE18, slot) > call_s32(ctx, base, sub_829B1E60, stream) &&
      call_s32(ctx, base, sub_829B1790, stream) != kStreamFinished) {
    return;
  }
  if (guest::load_u8(base, handle + H::kStartHold) == 0) {
    if (guest::load_u8(base, handle + H::kVoiceHold) == 0) {
      call_s32(ctx, base, sub_829AFD70, slot, 1);
      guest::store_u32(base, handle + H::kSmoothBase, 0);
      guest::store_u32(base, handle + H::kSmoothClock, guest::load_u32(base, kClockWord));
    }
    guest::store_u8(base, handle + H::kState, velra::game::streaming::kHandlePlaying);
  }
  guest::store_u8(base, handle + H::kBuffered, 1);
  if (call_s32(ctx, base, sub_829B1790, stream) != kStreamFinished) return;
  const int32_t channels = call_s32(ctx, base, sub_829AEDE0, handle);
  const auto tail =
      static_cast<uint32_t>(2 * channels * static_cast<int32_t>(field(base, handle, H::kTarget)));
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kRegionA);
  for (int32_t i = 0; i < std::min<int32_t>(channels, H::kMaxChannels); ++i) {
    const uint32_t object = field(base, handle, H::kChannelBuffers + 4 * i);
    const int32_t got = acquire_region(ctx, base, object, kFreeSpace, tail, region);
    guest::fill_guest(base, guest::load_u32(base, region), 0,
                      static_cast<uint32_t>(std::max(got, 0)));
    commit_region(ctx, base, object, kData, region);
  }
}

// Playing step of handle r3 (state 3): without looping, a stop position the
// stream has passed ends its stop value; once the stream has delivered
// everything, the output gets its end-of-data mark and the handle moves to
// draining (state 4) when no channel buffer holds more than 63 bytes.
PPC_FUNC_IMPL(__imp__sub_829B7F90) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t stream = field(base, handle, H::kStream);
  const uint32_t slot = field(base, handle, H::kOutputSlot);
  const auto stop_at = static_cast<int32_t>(field(base, handle, H::kStopPosition));
  if (guest::load_u8(base, handle + H::kLoop) == 0 && stop_at != 0 &&
      call_s32(ctx, base, sub_829B1DF8, stream) >= stop_at) {
    call_s32(ctx, base, sub_829B1E28, stream, static_cast<uint32_t>(-1));
  }
  if (call_s32(ctx, base, sub_829B1790, stream) != kStreamFinished) return;
  const int32_t channels = call_s32(ctx, base, sub_829AEDE0, handle);
  store_s32(base, kLastDrainChannels, channels);
  call_s32(ctx, base, sub_829B01B8, slot);
  for (int32_t i = 0; i < std::min<int32_t>(channels, H::kMaxChannels); ++i) {
    const int32_t held =
        size_of_kind(ctx, base, field(base, handle, H::kChannelBuffers + 4 * i), kData);
    store_s32(base, kLastDrainBytes, held);
    if (held > kDrainedBytes) return;
  }
  call_s32(ctx, base, sub_829AFD50, slot, 0);
  guest::store_u8(base, handle + H::kState, velra::game::streaming::kHandleDraining);
}

// Error check of handle r3 after every step: a failed reader or a failed
// decoder fails the handle (state 6, error code -1).
PPC_FUNC_IMPL(__imp__sub_829B80C0) {
  const uint32_t handle = r32(ctx.r3);
  if (const uint32_t reader = field(base, handle, H::kReader);
      reader != 0 && reader_at(base, reader).state == kReaderFailed) {
    fail(base, handle);
  }
  if (const uint32_t decoder = field(base, handle, H::kDecoder);
      decoder != 0 && call_s32(ctx, base, sub_829B7010, decoder) == kDecoderFailed) {
    fail(base, handle);
  }
}

// Applies the pan of handle r3: both channels' values, or channel 0's alone
// for a mono stream.
PPC_FUNC_IMPL(__imp__sub_829B7B30) {
  const uint32_t handle = r32(ctx.r3);
  const int32_t channels = call_s32(ctx, base, sub_829B1E50, field(base, handle, H::kStream));
  call3(ctx, base, sub_829AEE58, handle, 0,
        static_cast<uint32_t>(int32_t{field16(base, handle, H::kPan)}));
  if (channels != 1) {
    call3(ctx, base, sub_829AEE58, handle, 1,
          static_cast<uint32_t>(int32_t{field16(base, handle, H::kPan + 2)}));
  }
}

// Resynchronisation of a block stream (stream callback, r3 = handle), while
// the handle's flag is set: the data must begin with a closing block; the
// bytes up to the next header marker behind it are dropped, the stream is
// restarted on that header and one stream step parses it. Without a closing
// block or a marker, all data goes back unchanged and the flag is cleared.
PPC_FUNC_IMPL(__imp__sub_829B7B88) {
  const uint32_t handle = r32(ctx.r3);
  if (guest::load_u8(base, handle + H::kResync) == 0) return;
  const uint32_t input = field(base, handle, H::kInput);
  const uint32_t stream = field(base, handle, H::kStream);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t a = frame.local(kRegionA);
  const uint32_t b = frame.local(kRegionB);
  const auto clear_flag = [&] { call_s32(ctx, base, sub_829AF440, handle, 0); };
  const int32_t a_length = acquire_region(ctx, base, input, kData, kAllBytes, a);
  const int32_t b_length = acquire_region(ctx, base, input, kData, kAllBytes, b);
  const uint32_t a_data = guest::load_u32(base, a);
  call3(ctx, base, sub_829B78D8, a_data, static_cast<uint32_t>(a_length),
        frame.local(kBlockLength));
  if (r32(ctx.r3) != 0) {
    give_back_region(ctx, base, input, kData, b);
    give_back_region(ctx, base, input, kData, a);
    clear_flag();
    return;
  }
  const uint32_t block = guest::load_u16(base, frame.local(kBlockLength));
  const uint32_t offset = frame.local(kMarkerOffset);
  bool in_a = false;
  bool in_b = false;
  if (static_cast<int32_t>(block) <= a_length) {
    call3(ctx, base, sub_829B7448, a_data + block, static_cast<uint32_t>(a_length) - block, offset);
    in_a = r32(ctx.r3) == 0;
  }
  if (!in_a) {
    call3(ctx, base, sub_829B7448, guest::load_u32(base, b), static_cast<uint32_t>(b_length),
          offset);
    in_b = r32(ctx.r3) == 0;
  }
  if (!in_a && !in_b) {
    give_back_region(ctx, base, input, kData, b);
    give_back_region(ctx, base, input, kData, a);
    clear_flag();
    return;
  }
  const uint32_t marker = guest::load_u16(base, offset);
  uint32_t split = a;
  uint32_t at = marker + block;
  if (in_b) {
    commit_region(ctx, base, input, kFreeSpace, a);
    split = b;
    at = marker;
  } else {
    give_back_region(ctx, base, input, kData, b);
  }
  split_region(ctx, base, split, at, frame.local(kHead), frame.local(kRest));
  commit_region(ctx, base, input, kFreeSpace, frame.local(kHead));
  give_back_region(ctx, base, input, kData, frame.local(kRest));
  const int32_t skipped = call_s32(ctx, base, sub_829B1E00, stream);
  guest::store_u32(base, handle + H::kSkipped, field(base, handle, H::kSkipped) + skipped);
  call_s32(ctx, base, sub_829B1810, stream);
  call_s32(ctx, base, sub_829B17C8, stream);
  call_s32(ctx, base, sub_829B2690, stream);
  if (call_s32(ctx, base, sub_829B1790, stream) != kStreamDecoding) {
    clear_flag();
    return;
  }
  call_s32(ctx, base, sub_829B17B0, stream, field(base, handle, H::kTarget));
  call_s32(ctx, base, sub_829B1E28, stream,
           static_cast<uint32_t>(call_s32(ctx, base, sub_829B1E68, stream)));
  guest::store_u32(base, stream + AudioStream::kWord68, 0);
  guest::store_u32(base, stream + AudioStream::kPosition, 0);
}

// Marker callback of handle r3's reader, run when the reader reaches its
// marker sector: a looping handle (of a kind other than 4) sends the reader
// back to the stream's reposition sector; otherwise a passed stop position
// ends the stream's stop value, and the marker is cleared.
PPC_FUNC_IMPL(__imp__sub_829B7A88) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t reader = field(base, handle, H::kReader);
  const uint32_t stream = field(base, handle, H::kStream);
  if (reader == 0 || stream == 0) return;
  const auto reposition = static_cast<uint32_t>(call_s32(ctx, base, sub_829B1E80, stream));
  if (guest::load_u8(base, handle + H::kKind) != kHandleDecoderFed) {
    if (guest::load_u8(base, handle + H::kLoop) != 0) {
      call_s32(ctx, base, sub_829B2B10, reader, reposition / kSectorBytes);
      return;
    }
    if (call_s32(ctx, base, sub_829B1DF8, stream) >=
        static_cast<int32_t>(field(base, handle, H::kStopPosition))) {
      call_s32(ctx, base, sub_829B1E28, stream, static_cast<uint32_t>(-1));
    }
  }
  call_s32(ctx, base, sub_829B2BE8, reader, kNoMarker);
}
