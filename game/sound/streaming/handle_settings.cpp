// The stream handle's small operations: state and format queries, pan and
// level, loop control, the buffering divisor, the position offset, the
// resynchronise flag, voice pause and pitch, a locked server pass, and the
// unlocked silence writer and header probes. Every operation on a handle
// runs inside the global lock and goes through one checked access: a null
// handle is reported with the operation's text, or, for the operations that
// have none, does nothing at all.
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/handle_lock.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/stream_handles.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;
using velra::game::stream_layer::buffer_call;

using H = StreamHandle;

constexpr uint32_t kNoText = 0;

// Answers the handle in r3, or 0 after reporting null_text (unless it is
// kNoText) when r3 is 0.
uint32_t checked_handle(PPCContext& ctx, uint8_t* base, uint32_t null_text) {
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0 && null_text != kNoText) {
    ctx.r3 = null_text;
    sub_829B05E0(ctx, base);
  }
  return handle;
}

int32_t load_signed(uint8_t* base, uint32_t address, uint32_t width) {
  switch (width) {
    case 1: return static_cast<int8_t>(guest::load_u8(base, address));
    case 2: return static_cast<int16_t>(guest::load_u16(base, address));
    default: return static_cast<int32_t>(guest::load_u32(base, address));
  }
}

void store_width(uint8_t* base, uint32_t address, uint32_t width, uint32_t value) {
  switch (width) {
    case 1: guest::store_u8(base, address, static_cast<uint8_t>(value)); break;
    case 2: guest::store_u16(base, address, static_cast<uint16_t>(value)); break;
    default: guest::store_u32(base, address, value);
  }
}

// Calls a one-argument stream routine and answers its signed result.
int32_t ask_stream(PPCContext& ctx, uint8_t* base, PPCFunc* query, uint32_t stream,
                   uint32_t r4 = 0) {
  ctx.r3 = stream;
  ctx.r4 = r4;
  query(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// ---- Queries ---------------------------------------------------------------

// A query answers a signed field of the handle, or (with a stream routine)
// what the audio stream answers once the handle has reached buffering: the
// stream's format is known only after the prepare state, so idle and
// preparing handles answer 0.
struct HandleQuery {
  uint32_t field;       // offset of the field (when stream is null)
  uint32_t width;       // 1, 2 or 4 bytes
  PPCFunc* stream;      // stream routine asked instead of a field
  bool per_channel;     // r4 picks one of the two halves at field
  uint32_t null_text;   // reported for a null handle
  int32_t null_result;  // answered for a null handle
};

constexpr HandleQuery kStateQuery{H::kState, 1, nullptr, false, kTextStateNull, -1};
constexpr HandleQuery kFramesQuery{0, 4, sub_829B1E68, false, kTextFramesNull, -1};
constexpr HandleQuery kRateQuery{0, 4, sub_829B1E48, false, kTextRateNull, -1};
constexpr HandleQuery kChannelsQuery{0, 4, sub_829B1E50, false, kTextChannelsNull, -1};
constexpr HandleQuery kPanQuery{H::kPan, 2, nullptr, true, kTextPanNull, 0};
constexpr HandleQuery kLevelQuery{H::kLevel, 2, nullptr, false, kTextLevelNull, 0};
constexpr HandleQuery kErrorCodeQuery{H::kErrorCode, 2, nullptr, false, kTextErrorCodeNull, -1};

// The answer of a query for a handle that is not null.
int32_t query_answer(PPCContext& ctx, uint8_t* base, const HandleQuery& query, uint32_t handle,
                     uint32_t channel) {
  if (query.stream != nullptr) {
    if (guest::load_u8(base, handle + H::kState) < kHandleBuffering) return 0;
    return ask_stream(ctx, base, query.stream, guest::load_u32(base, handle + H::kStream));
  }
  if (!query.per_channel) return load_signed(base, handle + query.field, query.width);
  // Only channels 0 and 1 have a pan half; any other index answers 0.
  if (channel >= H::kMaxChannels) return 0;
  return load_signed(base, handle + query.field + query.width * channel, query.width);
}

void run_query(PPCContext& ctx, uint8_t* base, const HandleQuery& query) {
  HandleLock lock(ctx, base);
  const uint32_t channel = r32(ctx.r4);
  const uint32_t handle = checked_handle(ctx, base, query.null_text);
  const int32_t result =
      handle == 0 ? query.null_result : query_answer(ctx, base, query, handle, channel);
  ctx.r3 = guest::sign_extend(result);
}

// ---- Stored settings -------------------------------------------------------

// A setting stores the low bytes of r4 into a field of the handle.
struct HandleSetting {
  uint32_t field;
  uint32_t width;
  uint32_t null_text;  // kNoText: a null handle does nothing
};

constexpr HandleSetting kDivisorSetting{H::kDivisor, 4, kTextDivisorNull};
constexpr HandleSetting kOpenByteSetting{H::kOpenByte, 1, kNoText};
constexpr HandleSetting kOffsetSetting{H::kPositionOffset, 4, kNoText};
constexpr HandleSetting kResyncSetting{H::kResync, 1, kNoText};

// Stores the setting and answers the handle (0 when there was none).
uint32_t run_setting(PPCContext& ctx, uint8_t* base, const HandleSetting& setting) {
  const uint32_t value = r32(ctx.r4);
  const uint32_t handle = checked_handle(ctx, base, setting.null_text);
  if (handle != 0) store_width(base, handle + setting.field, setting.width, value);
  return handle;
}

// Hands r4 and r5 to an output-slot routine of the handle's slot.
void run_slot_call(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t null_text) {
  HandleLock lock(ctx, base);
  const uint64_t r4 = ctx.r4;
  const uint64_t r5 = ctx.r5;
  const uint32_t handle = checked_handle(ctx, base, null_text);
  if (handle == 0) return;
  ctx.r3 = guest::load_u32(base, handle + H::kOutputSlot);
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
}

// Raises a byte offset to the next 2,048-byte boundary.
int32_t sector_ceiling(int32_t bytes) {
  return static_cast<int32_t>((static_cast<uint32_t>(bytes) + 2047u) & ~2047u);
}

// One round of the silence writer: free space of at most wanted bytes,
// filled with zeros in whole frames and committed as data; the rest of the
// region goes back as free space. Answers the bytes committed.
int32_t commit_silence(PPCContext& ctx, uint8_t* base, uint32_t input, int32_t wanted,
                       int32_t frame, const guest::Frame& stack) {
  const uint32_t region = stack.local(0x50);
  const uint32_t head = stack.local(0x58);
  const uint32_t rest = stack.local(0x60);
  guest::fill_guest(base, region, 0, 8);
  buffer_call(ctx, base, input, DataBufferInterface::kAcquire, kFreeSpace,
              static_cast<uint32_t>(wanted), region);
  // The object never hands out more than asked; a region that claims more
  // (or a negative length) is taken at most at the size asked for.
  const int32_t length = std::clamp<int32_t>(
      static_cast<int32_t>(guest::load_u32(base, region + 4)), 0, std::max(wanted, 0));
  const int32_t used = length / frame * frame;
  guest::fill_guest(base, guest::load_u32(base, region), 0, static_cast<uint32_t>(used));
  ctx.r3 = region;
  ctx.r4 = static_cast<uint32_t>(used);
  ctx.r5 = head;
  ctx.r6 = rest;
  sub_829B67B8(ctx, base);
  buffer_call(ctx, base, input, DataBufferInterface::kCommit, kData, head);
  buffer_call(ctx, base, input, DataBufferInterface::kGiveBack, kFreeSpace, rest);
  return used;
}

}  // namespace

// ---- Queries ---------------------------------------------------------------

PPC_FUNC_IMPL(__imp__sub_829AEC60) { run_query(ctx, base, kStateQuery); }
PPC_FUNC_IMPL(__imp__sub_829AECF0) { run_query(ctx, base, kFramesQuery); }
PPC_FUNC_IMPL(__imp__sub_829AED68) { run_query(ctx, base, kRateQuery); }
PPC_FUNC_IMPL(__imp__sub_829AEDE0) { run_query(ctx, base, kChannelsQuery); }
PPC_FUNC_IMPL(__imp__sub_829AEF48) { run_query(ctx, base, kPanQuery); }
PPC_FUNC_IMPL(__imp__sub_829AF038) { run_query(ctx, base, kLevelQuery); }
PPC_FUNC_IMPL(__imp__sub_829AF190) { run_query(ctx, base, kErrorCodeQuery); }

// ---- Operations ------------------------------------------------------------

// Stop under the global lock (the stop reports a null handle itself).
PPC_FUNC_IMPL(__imp__sub_829AEC28) {
  HandleLock lock(ctx, base);
  sub_829AE3D8(ctx, base);
}

// Server pass under the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF168) {
  HandleLock lock(ctx, base);
  sub_829AE7A0(ctx, base);
}

// Set pan (r3 handle, r4 channel, r5 pan, -128 for the default). The handle
// keeps the value asked for; the output receives it plus the stream's own
// offset when the handle uses it, the default spreading a two-channel stream
// -15/+15, and 0 whatever is asked while 0x82E73860 is set.
PPC_FUNC_IMPL(__imp__sub_829AEE58) {
  HandleLock lock(ctx, base);
  const uint32_t channel = r32(ctx.r4);
  const int16_t pan = static_cast<int16_t>(ctx.r5);
  const uint32_t handle = checked_handle(ctx, base, kTextSetPanNull);
  if (handle == 0) return;
  const uint32_t stream = guest::load_u32(base, handle + H::kStream);
  int32_t offset = 0;
  if (guest::load_u8(base, handle + H::kStreamOffsets) == 1) {
    offset = static_cast<int16_t>(ask_stream(ctx, base, sub_829B1F08, stream, channel));
    if (offset == -128) offset = 0;
  }
  int32_t value = 0;
  if (guest::load_u32(base, kPanToZero) == 0) {
    if (pan == -128) {
      if (ask_stream(ctx, base, sub_829B1E50, stream) == 2 && channel < 2) {
        value = channel == 0 ? -15 : 15;
      }
      value += offset;
    } else {
      value = pan + offset;
    }
  }
  // The handle has two pan halves, whatever its channel count byte says.
  const uint32_t channels =
      std::min<uint32_t>(guest::load_u8(base, handle + H::kChannels), H::kMaxChannels);
  if (channel >= channels) {
    ctx.r3 = kTextPanChannel;
    sub_829B05E0(ctx, base);
    return;
  }
  guest::store_u16(base, handle + H::kPan + 2 * channel, static_cast<uint16_t>(pan));
  ctx.r3 = guest::load_u32(base, handle + H::kOutputSlot);
  ctx.r4 = channel;
  ctx.r5 = guest::sign_extend(value);
  sub_829B0070(ctx, base);
}

// Set level (r3 handle, r4 level): stored, and applied plus the stream's
// level offset when the handle uses it.
PPC_FUNC_IMPL(__imp__sub_829AEFB0) {
  HandleLock lock(ctx, base);
  const int16_t level = static_cast<int16_t>(ctx.r4);
  const uint32_t handle = checked_handle(ctx, base, kTextSetLevelNull);
  if (handle == 0) return;
  guest::store_u16(base, handle + H::kLevel, static_cast<uint16_t>(level));
  int32_t offset = 0;
  if (guest::load_u8(base, handle + H::kStreamOffsets) == 1) {
    offset = static_cast<int16_t>(
        ask_stream(ctx, base, sub_829B1EA8, guest::load_u32(base, handle + H::kStream)));
  }
  ctx.r3 = guest::load_u32(base, handle + H::kOutputSlot);
  ctx.r4 = guest::sign_extend(level + offset);
  sub_829B0008(ctx, base);
}

// Default buffering divisor for new handles (r3); also the last divisor set.
PPC_FUNC_IMPL(__imp__sub_829AF088) {
  HandleLock lock(ctx, base);
  guest::store_u32(base, kDefaultDivisor, r32(ctx.r3));
  guest::store_u32(base, kLastDivisor, r32(ctx.r3));
}

// Buffering divisor of one handle (r4); also the last divisor set.
PPC_FUNC_IMPL(__imp__sub_829AF0C8) {
  HandleLock lock(ctx, base);
  const uint32_t divisor = r32(ctx.r4);
  if (run_setting(ctx, base, kDivisorSetting) != 0) {
    guest::store_u32(base, kLastDivisor, divisor);
  }
}

// The byte +109, kept for other layers.
PPC_FUNC_IMPL(__imp__sub_829AF128) {
  HandleLock lock(ctx, base);
  run_setting(ctx, base, kOpenByteSetting);
}

// Position offset added to every reported position.
PPC_FUNC_IMPL(__imp__sub_829AF400) {
  HandleLock lock(ctx, base);
  run_setting(ctx, base, kOffsetSetting);
}

// Resynchronise flag: the handle's byte, and the stream's zero-skip switch
// when the handle has a stream.
PPC_FUNC_IMPL(__imp__sub_829AF440) {
  HandleLock lock(ctx, base);
  const uint32_t flag = r32(ctx.r4);
  const uint32_t handle = run_setting(ctx, base, kResyncSetting);
  if (handle == 0) return;
  if (const uint32_t stream = guest::load_u32(base, handle + H::kStream); stream != 0) {
    ask_stream(ctx, base, sub_829B1E10, stream, flag);
  }
}

// Loop flag (r4). Switching a running loop off sets the stop position to the
// end of the loop pass the stream's data has reached, so that the stream
// plays to the end of its data window once more and stops there.
PPC_FUNC_IMPL(__imp__sub_829AF1E8) {
  HandleLock lock(ctx, base);
  const uint32_t flag = r32(ctx.r4);
  const uint32_t handle = checked_handle(ctx, base, kTextLoopNull);
  if (handle == 0) return;
  const uint32_t input = guest::load_u32(base, handle + H::kInput);
  const int32_t buffered = input != 0
                               ? static_cast<int32_t>(buffer_call(
                                     ctx, base, input, DataBufferInterface::kSizeOfKind, kData))
                               : 0;
  if (guest::load_u8(base, handle + H::kKind) != kHandleDecoderFed &&
      guest::load_u8(base, handle + H::kLoop) == 1 && flag == 0) {
    const uint32_t stream = guest::load_u32(base, handle + H::kStream);
    const int32_t position = ask_stream(ctx, base, sub_829B1DF8, stream);
    const int32_t start = sector_ceiling(ask_stream(ctx, base, sub_829B1E80, stream));
    const int32_t end = sector_ceiling(ask_stream(ctx, base, sub_829B1EA0, stream));
    const int32_t window = static_cast<int32_t>(static_cast<uint32_t>(end) - start);
    int32_t stop = 0;
    if (window > 0) {
      const int32_t reached = static_cast<int32_t>(static_cast<uint32_t>(position) + buffered -
                                                   static_cast<uint32_t>(start));
      stop = static_cast<int32_t>(static_cast<uint32_t>(start) +
                                  static_cast<uint32_t>(guest::divw(reached, window) * window));
    }
    guest::store_u32(base, handle + H::kStopPosition, static_cast<uint32_t>(stop));
  }
  guest::store_u8(base, handle + H::kLoop, static_cast<uint8_t>(flag));
}

// Voice pause (r4 non-zero) or resume (0) through the handle's output slot.
PPC_FUNC_IMPL(__imp__sub_829AF2E0) { run_slot_call(ctx, base, sub_829B01D0, kNoText); }
// Pitch set (r4, r5) and read back (r4, r5 out addresses) through the slot.
PPC_FUNC_IMPL(__imp__sub_829AF328) { run_slot_call(ctx, base, sub_829AFF08, kTextSetPitchNull); }
PPC_FUNC_IMPL(__imp__sub_829AF378) { run_slot_call(ctx, base, sub_829AFF68, kTextPitchNull); }

// The audio stream's format operation.
PPC_FUNC_IMPL(__imp__sub_829AF3C8) {
  HandleLock lock(ctx, base);
  const uint32_t handle = checked_handle(ctx, base, kNoText);
  if (handle == 0) return;
  ctx.r3 = guest::load_u32(base, handle + H::kStream);
  sub_829B17C0(ctx, base);
}

// ---- Unlocked helpers ------------------------------------------------------

// Write silence (r3 handle, r4 channels, r5 samples; the caller holds the
// global lock): silent 18-byte blocks, one per channel for every 32 samples,
// committed into the input buffer in whole frames over at most two regions
// (the free space may wrap). Answers the samples written.
PPC_FUNC_IMPL(__imp__sub_829AE928) {
  const uint32_t handle = r32(ctx.r3);
  const int32_t channels = static_cast<int32_t>(r32(ctx.r4));
  const int32_t samples = static_cast<int32_t>(r32(ctx.r5));
  if (handle == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t input = guest::load_u32(base, handle + H::kInput);
  const int32_t frame = 18 * channels;
  if (input == 0 || frame <= 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame stack(ctx, base, 0x70);
  const int32_t wanted = samples / 32 * frame;
  const int32_t first = commit_silence(ctx, base, input, wanted, frame, stack);
  const int32_t second = commit_silence(ctx, base, input, wanted - first, frame, stack);
  ctx.r3 = guest::sign_extend((first + second) / frame * 32);
}

// Probe for a 0x8000 header (r3 buffer, r4 length, r5 out word): 1 and the
// header length when the buffer holds a whole header, else 0.
PPC_FUNC_IMPL(__imp__sub_829AE878) {
  const uint32_t buffer = r32(ctx.r3);
  const int32_t length = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t out = r32(ctx.r5);
  if (length < 2 || guest::load_u8(base, buffer) != 0x80 || guest::load_u8(base, buffer + 1) != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame stack(ctx, base, 0x90);
  const uint32_t sp = stack.sp();
  const uint32_t fields = stack.local(0x60);  // the parse's out fields
  guest::fill_guest(base, fields, 0, 0x20);
  ctx.r3 = buffer;
  ctx.r4 = static_cast<uint32_t>(length);
  ctx.r5 = fields;      // half: header length
  ctx.r6 = fields + 4;  // bytes 4 to 7
  ctx.r7 = fields + 6;
  ctx.r8 = fields + 5;
  ctx.r9 = fields + 7;
  ctx.r10 = fields + 8;  // words at 8 and 12, the derived word
  guest::set_stack_arg(base, sp, 8, fields + 12);
  guest::set_stack_arg(base, sp, 9, fields + 16);
  sub_829B7498(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, out,
                   static_cast<uint32_t>(static_cast<int16_t>(guest::load_u16(base, fields))));
  ctx.r3 = 1;
}

// Probe for a 0x8001 block (r3 buffer, r4 length, r5 out word): 1 and the
// length when the buffer begins with 0x80 0x01, else 0.
PPC_FUNC_IMPL(__imp__sub_829AE900) {
  const uint32_t buffer = r32(ctx.r3);
  const int32_t length = static_cast<int32_t>(r32(ctx.r4));
  if (length < 2 || guest::load_u8(base, buffer) != 0x80 ||
      guest::load_u8(base, buffer + 1) != 0x01) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, r32(ctx.r5), static_cast<uint32_t>(length));
  ctx.r3 = 1;
}
