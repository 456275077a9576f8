// The stream handle's loop callbacks and its two polls. The playback start
// installs the loop set-up as the stream's end callback: at the first loop
// point it saves the codec state and hands over to the loop point, which
// sends every later loop back to the loop start with that state. The polls
// run after every state step of the handle's service: the output poll moves
// a handle whose voice has stopped to state 5, the end-of-file check tells
// the format record's external codec when the whole file has arrived.
#include <string_view>

#include "sound/stream_layer/audio_streams.h"
#include "sound/streaming/stream_handles.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using H = velra::game::streaming::StreamHandle;

namespace {

constexpr uint32_t kLoopPoint = 0x829B7910;
// The samples the most recently polled output held.
constexpr uint32_t kPolledSamples = 0x83DD51C8;
constexpr int32_t kNoLooping = -1;
constexpr int32_t kVoicePlaying = 2;

constexpr uint32_t kFrameSize = 0x90;
constexpr uint32_t kRegion = 0x50;
constexpr uint32_t kText = 0x58;  // the report's text, at most 48 bytes
constexpr std::string_view kTextShortLoop = "loop point: fewer bytes buffered than to drop";

uint32_t field(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}

// The loop of a stream: start in samples and bytes, end in samples.
struct LoopPoints {
  int32_t start, start_bytes, end;
};

LoopPoints loop_points(PPCContext& ctx, uint8_t* base, uint32_t stream) {
  return {call_s32(ctx, base, sub_829B1E78, stream), call_s32(ctx, base, sub_829B1E80, stream),
          call_s32(ctx, base, sub_829B1E98, stream)};
}

// Sends the stream back to the loop start: counted from there again, one
// loop length to go.
void rewind_to_loop_start(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t stream,
                          const LoopPoints& loop) {
  const auto length = static_cast<uint32_t>(loop.end - loop.start);
  call_s32(ctx, base, sub_829B1E30, stream, 0);
  guest::store_u32(base, handle + H::kStopValue, length);
  call_s32(ctx, base, sub_829B1E28, stream, length);
  call_s32(ctx, base, sub_829B1E38, stream, static_cast<uint32_t>(loop.start_bytes));
  call_s32(ctx, base, sub_829B1E08, stream, static_cast<uint32_t>(loop.start));
}

// Takes up to `bytes` of the buffer object's data and frees them; answers the
// bytes the region held.
int32_t drop_data(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t bytes,
                  uint32_t region) {
  const int32_t got = acquire_region(ctx, base, object, kData, bytes, region);
  commit_region(ctx, base, object, kFreeSpace, region);
  return got;
}

// Reports the loop point's text through the error report; the text lives in
// the routine's own stack frame for the call.
void report_short_loop(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  const uint32_t text = frame.local(kText);
  guest::copy_to_guest(base, text, kTextShortLoop.data(), kTextShortLoop.size());
  guest::store_u8(base, text + static_cast<uint32_t>(kTextShortLoop.size()), 0);
  ctx.r3 = text;
  sub_829B05E0(ctx, base);
}

}  // namespace

// Loop set-up of handle r3 (the stream's end callback at its first loop
// point): saves the codec state at the loop start, sends the stream back to
// the loop start and installs the loop point as the stream's end callback.
PPC_FUNC_IMPL(__imp__sub_829B8188) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t stream = field(base, handle, H::kStream);
  const LoopPoints loop = loop_points(ctx, base, stream);
  call_s32(ctx, base, sub_829B1F80, stream);
  rewind_to_loop_start(ctx, base, handle, stream, loop);
  ctx.r3 = stream;
  ctx.r4 = kLoopPoint;
  ctx.r5 = handle;
  sub_829B1E18(ctx, base);
}

// Loop point of handle r3 (the stream's end callback at every later loop
// point). A handle of kind 2 or 3 without its loop switch stops looping.
// Otherwise the buffered bytes past the loop end (+80) are dropped (fewer
// than that is reported), the stream goes back to the loop start, a handle
// that owns its input drops the bytes before the loop start from the start
// of its reset buffer, the codec state of the loop start is restored and the
// loop is counted (+76).
PPC_FUNC_IMPL(__imp__sub_829B7910) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t stream = field(base, handle, H::kStream);
  const uint32_t input = field(base, handle, H::kInput);
  const uint8_t kind = guest::load_u8(base, handle + H::kKind);
  const LoopPoints loop = loop_points(ctx, base, stream);
  if ((kind == velra::game::streaming::kHandleOwnsInput ||
       kind == velra::game::streaming::kHandleFromSource) &&
      guest::load_u8(base, handle + H::kLoop) == 0) {
    call_s32(ctx, base, sub_829B1E28, stream, static_cast<uint32_t>(kNoLooping));
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kRegion);
  const auto past_end = static_cast<int32_t>(field(base, handle, H::kAlignSkip));
  if (drop_data(ctx, base, input, static_cast<uint32_t>(past_end), region) < past_end) {
    report_short_loop(ctx, base, frame);
  }
  rewind_to_loop_start(ctx, base, handle, stream, loop);
  if (kind == velra::game::streaming::kHandleOwnsInput) {
    buffer_call(ctx, base, input, DataBufferInterface::kReset, 0);
    drop_data(ctx, base, input, static_cast<uint32_t>(loop.start_bytes), region);
  }
  call_s32(ctx, base, sub_829B1F88, stream);
  guest::store_u32(base, handle + H::kSetupWord, field(base, handle, H::kSetupWord) + 1);
}

// Output poll of handle r3: records the samples its output holds and moves
// the handle to state 5 once the voice no longer plays.
PPC_FUNC_IMPL(__imp__sub_829B8070) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t slot = field(base, handle, H::kOutputSlot);
  guest::store_u32(base, kPolledSamples,
                   static_cast<uint32_t>(call_s32(ctx, base, sub_829AFDE0, slot)));
  if (call_s32(ctx, base, sub_829AFE28, slot) != kVoicePlaying) {
    guest::store_u8(base, handle + H::kState, velra::game::streaming::kHandleEnded);
  }
}

// End-of-file check of handle r3, after every state step: a handle with a
// reader and a state tells its stream's external codec that the input has
// ended, kinds 0 and 1 once the reader has finished, kind 2 at once.
PPC_FUNC_IMPL(__imp__sub_829B8120) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t reader = field(base, handle, H::kReader);
  if (reader == 0 || call_s32(ctx, base, sub_829AEC60, handle) == 0) return;
  const auto kind = static_cast<int8_t>(guest::load_u8(base, handle + H::kKind));
  const bool ended = kind < 2 ? call_s32(ctx, base, sub_829B2AD0, reader) == kReaderFinished
                              : kind == velra::game::streaming::kHandleOwnsInput;
  if (ended) call_s32(ctx, base, sub_829B17C0, field(base, handle, H::kStream));
}

// Stores r4 in word +32 of the handle's buffer set r3 (the playback start
// passes the stream's sample rate).
PPC_FUNC_IMPL(__imp__sub_829B6B78) { guest::store_u32(base, r32(ctx.r3) + 32, r32(ctx.r4)); }
