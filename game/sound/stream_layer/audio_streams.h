// The audio stream: the record that turns the encoded bytes of one input
// buffer object into 16-bit samples in one output buffer object per channel,
// through its StreamFormatRecord. 32 records of 172 bytes live in guest
// memory, big-endian, at kAudioStreamPool (module_records.h); a stream handle
// keeps its stream in its word +4. Fields are byte offsets from the record.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/stream_layer/module_records.h"
#include "sound/stream_layer/stream_calls.h"

namespace velra::game::stream_layer {

struct AudioStream {
  static constexpr uint32_t kSize = 172;
  static constexpr uint32_t kInUse = 0;           // u8
  static constexpr uint32_t kState = 1;           // u8 AudioStreamState
  static constexpr uint32_t kChannels = 2;        // u8 output objects, 1 or 2
  static constexpr uint32_t kSizeCheck = 3;       // u8 1: the feed step first asks the input size
  static constexpr uint32_t kFormat = 4;          // StreamFormatRecord
  static constexpr uint32_t kInput = 8;           // input buffer object
  static constexpr uint32_t kOutputs = 12;        // u32 x 2 output buffer objects
  static constexpr uint32_t kInputRegion = 20;    // MemRegion
  static constexpr uint32_t kOutputRegions = 28;  // MemRegion x 2
  static constexpr uint32_t kDecoded = 44;        // s32
  static constexpr uint32_t kWord48 = 48;         // s32
  static constexpr uint32_t kFramesHanded = 52;   // s32 frames handed to the decoder
  static constexpr uint32_t kWriteLimit = 56;     // s32 samples
  static constexpr uint32_t kEndPosition = 60;    // s32 samples, -1 = none
  static constexpr uint32_t kPosition = 64;       // s32 samples
  static constexpr uint32_t kWord68 = 68;
  static constexpr uint32_t kEndCallback = 72;  // guest function, 0 = none
  static constexpr uint32_t kEndUser = 76;
  static constexpr uint32_t kWord80 = 80;
  static constexpr uint32_t kWord84 = 84;
  static constexpr uint32_t kHeaderCopy = 88;     // 64 bytes, format kind 2 only
  static constexpr uint32_t kHeaderLength = 152;  // s32
  static constexpr uint32_t kZeroSkip = 156;      // u32 non-zero: skip zeros after a closing block
  static constexpr uint32_t kSilence = 160;       // u32 samples of silence pending
  static constexpr uint32_t kDiscard = 164;       // u32 samples to discard pending
  static constexpr uint32_t kContinue = 168;      // u32 1: kind 1 feeds past its frame count
  static constexpr uint32_t kMaxChannels = 2;
};

enum AudioStreamState : uint8_t {
  kStreamCreated = 0,
  kStreamPreparing = 1,
  kStreamDecoding = 2,
  kStreamFinished = 3,
  kStreamFailed = 4,
};

constexpr uint32_t kAudioStreamRecords = 32;
constexpr uint32_t audio_stream(uint32_t index) {
  return kAudioStreamPool + AudioStream::kSize * index;
}

// Hooks around the service pass (image data: function, user word).
constexpr uint32_t kStreamPrePass = 0x82E7D624;
constexpr uint32_t kStreamPrePassUser = 0x82E7D628;
constexpr uint32_t kStreamPostPass = 0x82E7D62C;
constexpr uint32_t kStreamPostPassUser = 0x82E7D630;

// Non-zero: the prepare step reports nothing.
constexpr uint32_t kQuietPrepare = 0x82E7D848;

// Fixed texts of the prepare step's two-part reports.
constexpr uint32_t kTextOddZeros = 0x820498F0;
constexpr uint32_t kTextOddZerosDetail = 0x82049910;
constexpr uint32_t kTextNoHeader = 0x820498AC;
constexpr uint32_t kTextNoHeaderDetail = 0x820498CC;

// Stream-step constants.
constexpr uint32_t kFirstRead = 51200;     // bytes the prepare step asks for
constexpr uint32_t kProbeMinimum = 16;     // bytes a header probe needs
constexpr uint32_t kHeaderCopyBytes = 64;  // most bytes copied to +88
constexpr uint32_t kOutputQueryBytes = 0x4000;
constexpr uint32_t kAllBytes = 0x7FFFFFFF;  // "as much as there is"
constexpr uint16_t kClosingMarker = 0x8001;
constexpr int32_t kExternalEndMargin = 576;  // frames, format kind 10
constexpr int32_t kNoEndLeft = 0x1FFFFFFF;   // samples left without an end position

inline int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
inline void store_s32(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(value));
}

// Calls routine with r3 = a (and r4 = b) and answers r3 as a signed word.
inline int32_t call_s32(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t a,
                        uint32_t b = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  routine(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// ---- Buffer-object calls on a region ---------------------------------------

// Acquires at most `most` bytes of `kind` from `object` into the region at
// `region`; answers its length.
inline int32_t acquire_region(PPCContext& ctx, uint8_t* base, uint32_t object, int32_t kind,
                              uint32_t most, uint32_t region) {
  buffer_call(ctx, base, object, DataBufferInterface::kAcquire, static_cast<uint32_t>(kind), most,
              region);
  return static_cast<int32_t>(guest::load_u32(base, region + 4));
}
inline void give_back_region(PPCContext& ctx, uint8_t* base, uint32_t object, int32_t kind,
                             uint32_t region) {
  buffer_call(ctx, base, object, DataBufferInterface::kGiveBack, static_cast<uint32_t>(kind),
              region);
}
inline void commit_region(PPCContext& ctx, uint8_t* base, uint32_t object, int32_t kind,
                          uint32_t region) {
  buffer_call(ctx, base, object, DataBufferInterface::kCommit, static_cast<uint32_t>(kind), region);
}
inline int32_t size_of_kind(PPCContext& ctx, uint8_t* base, uint32_t object, int32_t kind) {
  return static_cast<int32_t>(buffer_call(ctx, base, object, DataBufferInterface::kSizeOfKind,
                                          static_cast<uint32_t>(kind)));
}

// Splits the region at `region` after at most `head` bytes into the regions
// at `head_out` and `rest_out` (either may be `region` itself).
inline void split_region(PPCContext& ctx, uint8_t* base, uint32_t region, uint32_t head,
                         uint32_t head_out, uint32_t rest_out) {
  ctx.r3 = region;
  ctx.r4 = head;
  ctx.r5 = head_out;
  ctx.r6 = rest_out;
  sub_829B67B8(ctx, base);
}

// The number of zero bytes at the start of `length` bytes at `address`.
inline uint32_t leading_zeros(const uint8_t* base, uint32_t address, int32_t length) {
  uint32_t count = 0;
  while (static_cast<int32_t>(count) < length && guest::load_u8(base, address + count) == 0) {
    ++count;
  }
  return count;
}

}  // namespace velra::game::stream_layer
