// The header driver of a video decoder instance: it walks the stream port
// from start code to start code, runs the parser of every header before the
// next picture's first slice and stops with the port on that slice's start
// code. Around it: the seek to the next start code window by window (keeping
// the last three bytes of a window without one, since a start code may
// straddle two windows), the take-and-drop of a few bytes, the skip to a
// start code of a class set, the driver over a block in memory and the skip
// of an extension.
#include "sound/movie_player/video_component_calls.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/video_decoder/decoder_calls.h"
#include "sound/video_decoder/header_layer.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

using guest::r32;
using movie_player::video::call;
using movie_player::video::call_s32;
using VDI = VideoDecoderInstance;
using SC = StartCodeClass;

void consume_window(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t window, uint32_t used) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t rest = frame.local(0x50);
  call(ctx, base, sub_829B67B8, {window, used, window, rest});
  port_release(ctx, base, port, window);
  port_give_back(ctx, base, port, rest);
}

namespace {

// The result of running out of data: -2, or -3 when setting 1 is not 0.
int32_t out_of_data(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, instance + VDI::kDataEndMode) == 0 ? -2 : -3;
}

int32_t report(PPCContext& ctx, uint8_t* base, uint32_t instance, int32_t code) {
  return static_cast<int32_t>(
      report_decoder_error(ctx, base, instance, static_cast<uint32_t>(code)));
}

// Runs the parser of the header class cls; answers its result.
int32_t parse_header(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port,
                     uint32_t cls) {
  PPCFunc* parser = nullptr;
  switch (cls) {
    case SC::kPicture: parser = sub_829D6B98; break;
    case SC::kGroup: parser = sub_829D69B8; break;
    case SC::kSequenceHeader: parser = sub_829D7330; break;
    case SC::kExtension: parser = sub_829D8038; break;
    case SC::kUserData: parser = sub_829D8398; break;
    default: return 0;
  }
  return call_s32(ctx, base, parser, {instance, port});
}

// The driver's walk after the instance check.
int32_t drive(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port) {
  guest::store_u32(base, instance + VDI::kPictureUserDataLength, 0);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t region = frame.local(0x50);
  port_lock(ctx, base, port, kWholeStream, region);
  port_give_back(ctx, base, port, region);
  if (call_s32(ctx, base, sub_829D68C0, {instance, region}) == 2) {
    return call_s32(ctx, base, sub_829DBC78, {instance, port, 0});
  }
  for (;;) {
    const int32_t found =
        call_s32(ctx, base, sub_829D82C0, {instance, guest::sign_extend(-1), port});
    if (found != 0) return report(ctx, base, instance, found);
    const uint32_t cls = r32(call(ctx, base, sub_829D6830, {port, region}));
    if (cls == 0 || (cls & (SC::kSlice | SC::kFirstSlice)) != 0) return 0;
    if (cls == SC::kSequenceEnd) return kSequenceEnded;
    const int32_t before = port_unconsumed(ctx, base, port);
    const int32_t parsed = parse_header(ctx, base, instance, port, cls);
    // A header that runs past the data is left in the port for a later call.
    if (parsed == kHeaderPastWindow && (cls & (SC::kHeaders)) != 0) {
      return report(ctx, base, instance, out_of_data(base, instance));
    }
    // A parser that took nothing has its start code dropped, so the walk
    // always moves on.
    if (port_unconsumed(ctx, base, port) == before &&
        r32(call(ctx, base, sub_829D72C0, {port, 1, 4})) < 4) {
      return report(ctx, base, instance, out_of_data(base, instance));
    }
  }
}

}  // namespace

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;
using velra::game::movie_player::video::call;
using velra::game::movie_player::video::call_s32;

// Seek (port r3): moves the port onto the next start code of any class and
// answers its class, 0 when the data ran out (the last three bytes, or fewer,
// stay in the port).
PPC_FUNC_IMPL(__imp__sub_829D7158) {
  const uint32_t port = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t window = frame.local(0x50), rest = frame.local(0x58);
  port_lock(ctx, base, port, kWholeStream, window);
  for (;;) {
    const auto& w = guest::at<MemRegion>(base, window);
    const uint32_t address = w.address;
    const int32_t length = w.length;
    if (length <= 3) break;
    const uint32_t hit = find_start_code_forward(base, address, uint32_t(length), 0xFFFFFFFF);
    const uint32_t keep = hit != 0 ? hit - address : uint32_t(length) - 3;
    call(ctx, base, sub_829B67B8, {window, keep, window, rest});
    port_release(ctx, base, port, window);
    port_give_back(ctx, base, port, rest);
    if (hit != 0) {
      ctx.r3 = r32(call(ctx, base, sub_829D87C0, {hit}));
      return;
    }
    port_lock(ctx, base, port, kWholeStream, window);
  }
  port_give_back(ctx, base, port, window);
  ctx.r3 = 0;
}

// Take and drop (port r3, consume r4, count r5): locks at most r5 bytes and
// releases them (as consumed when r4 is not 0); answers how many it got.
PPC_FUNC_IMPL(__imp__sub_829D72C0) {
  const uint32_t port = r32(ctx.r3), consume = r32(ctx.r4), n = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t window = frame.local(0x50);
  port_lock(ctx, base, port, n, window);
  port_release(ctx, base, port, window, consume != 0 ? 0 : 1);
  ctx.r3 = guest::load_u32(base, window + 4);
}

// Skip to a class (instance r3, class mask r4, port r5): 0 with the port on
// the first start code whose class meets the mask; -2 (setting 1 = 0) or -3
// when the data runs out first.
PPC_FUNC_IMPL(__imp__sub_829D82C0) {
  const uint32_t instance = r32(ctx.r3), mask = r32(ctx.r4), port = r32(ctx.r5);
  const int32_t ran_out = out_of_data(base, instance);
  int32_t result = ran_out;
  for (;;) {
    const uint32_t cls = r32(call(ctx, base, sub_829D7158, {port}));
    if (cls == 0) break;
    if ((cls & mask) != 0) {
      result = 0;
      break;
    }
    if (r32(call(ctx, base, sub_829D72C0, {port, 1, 4})) < 4) break;
  }
  ctx.r3 = guest::sign_extend(result);
}

// Header driver (instance r3, port r4): parses every header up to the next
// slice. 0 with the port on a slice start code (or the data ended on a
// partial start code), -2 at a sequence end (the port on it), -2 or -3 when
// the data ran out (also reported on the instance), -1 for an MPEG-2 stream,
// 0xFF03020C for an instance not in use (reported on the default record). A
// header that runs past the data stays in the port and counts as running out.
PPC_FUNC_IMPL(__imp__sub_829D8470) {
  const uint32_t instance = r32(ctx.r3), port = r32(ctx.r4);
  if (!decoder_valid(ctx, base, instance)) {
    ctx.r3 = report_decoder_error(ctx, base, 0, kErrBadInstance);
    return;
  }
  ctx.r3 = guest::sign_extend(drive(ctx, base, instance, port));
}

// Header driver over the block {*r4, *(r4 + 4)} (instance r3): *r5 = the
// bytes consumed; answers the driver's result, -1 when no memory port is
// free.
PPC_FUNC_IMPL(__imp__sub_829D8728) {
  const uint32_t instance = r32(ctx.r3), region = r32(ctx.r4), consumed = r32(ctx.r5);
  const uint32_t address = guest::load_u32(base, region);
  const int32_t length = static_cast<int32_t>(guest::load_u32(base, region + 4));
  const uint32_t port = r32(call(ctx, base, sub_829B4080, {address, uint32_t(length)}));
  if (port == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const uint64_t result = call(ctx, base, sub_829D8470, {instance, port});
  const int32_t left = port_unconsumed(ctx, base, port);
  guest::store_u32(base, consumed, uint32_t(length - left));
  velra::game::stream_layer::buffer_call(ctx, base, port, PortSlot::kRelease, 0);
  ctx.r3 = result;
}

// Skip an extension (instance r3, port r4): drops its start code and seeks
// the next one; no field is read. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829D8038) {
  const uint32_t instance = r32(ctx.r3), port = r32(ctx.r4);
  const uint32_t window = instance + VDI::kDataWindow;
  port_lock(ctx, base, port, kWholeStream, window);
  consume_window(ctx, base, port, window, 4);
  call(ctx, base, sub_829D7158, {port});
  ctx.r3 = 0;
}
