// User data of the video stream: the bytes after a user_data_start_code, up
// to the next start code, go to the consumers the player registered in the
// decoder instance: the sink port of the level of the last header (with its
// notification callback) and, after a picture header, the picture user-data
// buffer. User data after a sequence header is also scanned for two tagged
// records that carry decoder options. The copies include the four start-code
// bytes; nothing else of the user data is interpreted.
#include <algorithm>

#include "platform/crt/crt.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/video_component_calls.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/header_layer.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using velra::game::movie_player::VideoDecoderInstance;
using velra::game::movie_player::video::call;
using velra::game::stream_layer::buffer_call;
using velra::game::streaming::DataBufferInterface;
using velra::game::streaming::MemRegion;
using velra::game::video_decoder::kWholeStream;
using velra::game::video_decoder::port_give_back;
using velra::game::video_decoder::port_lock;
using velra::game::video_decoder::port_release;
using V = VideoDecoderInstance;

// The two seven-character tags of sequence-level user data.
constexpr uint32_t kOptionTag = 0x8204D51C;  // one value at +16
constexpr uint32_t kValuesTag = 0x8204D524;  // three values at +16, +24, +32
constexpr uint32_t kTagLength = 7;
constexpr uint32_t kOptionValueAt = 16;
constexpr uint32_t kValueOffsets[] = {16, 24, 32};
constexpr uint32_t kStartCodeBytes = 4;
constexpr uint32_t kUserDataOn = 3;

constexpr uint32_t kLevelSequence = 1;
constexpr uint32_t kLevelPicture = 3;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

uint32_t start_code_class(PPCContext& ctx, uint8_t* base, uint32_t at) {
  return r32(call(ctx, base, sub_829D87C0, {at}));
}

bool tag_at(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t tag) {
  return r32(call(ctx, base, sub_829EC950, {at, tag, kTagLength})) == 0;
}

// The decimal value at `at`, read no further than `end`.
int32_t decimal_before(const uint8_t* base, uint32_t at, uint32_t end) {
  const uint32_t limit = at < end ? end - at : 0;
  return velra::crt::narrow_to_integer(base, at, nullptr, 10, limit);
}

// Copies length bytes from data into the sink port: one writable window, a
// second one for what the first could not take; each window takes what it
// holds.
void copy_to_sink(PPCContext& ctx, uint8_t* base, uint32_t sink, uint32_t data, uint32_t length) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t window = frame.local(80);
  uint32_t copied = 0;
  for (int pass = 0; pass < 2 && (pass == 0 || copied < length); ++pass) {
    guest::store_u32(base, window, 0);
    guest::store_u32(base, window + 4, 0);
    buffer_call(ctx, base, sink, DataBufferInterface::kAcquire, 0, length - copied, window);
    const auto& region = guest::at<MemRegion>(base, window);
    const int32_t room = region.length;
    const uint32_t n =
        std::min(length - copied, room > 0 ? static_cast<uint32_t>(room) : uint32_t{0});
    guest::copy_guest(base, region.address, data + copied, n);
    buffer_call(ctx, base, sink, DataBufferInterface::kCommit, 1, window);
    copied += n;
  }
}

}  // namespace

// User data entry: r3 = instance, r4 = StreamPort standing on a
// user_data_start_code. Distributes the user data in the window the port
// holds, consumes the start code and seeks the next one, which passes over
// the user data. The distribution's result: 0, or -1 (no terminating start
// code in the window, or tagged values 8 or 9).
PPC_FUNC_IMPL(__imp__sub_829D8398) {
  const uint32_t instance = r32(ctx.r3), port = r32(ctx.r4);
  const uint32_t window = instance + V::kDataWindow;
  port_lock(ctx, base, port, kWholeStream, window);
  const auto& region = guest::at<MemRegion>(base, window);
  const uint32_t result = r32(call(
      ctx, base, sub_829D8110, {instance, region.address, static_cast<uint32_t>(region.length)}));
  guest::Frame frame(ctx, base, 112);
  const uint32_t head = frame.local(80), rest = frame.local(88);
  call(ctx, base, sub_829B67B8, {window, kStartCodeBytes, head, rest});
  port_release(ctx, base, port, head);
  port_give_back(ctx, base, port, rest);
  call(ctx, base, sub_829D7158, {port});
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(result));
}

// Distributes user data: r3 = instance, r4 = its bytes (from the start
// code), r5 = bytes available. Its length runs to the next start code found
// from byte 4 on (the three last bytes cannot begin one); without one, the
// bytes up to there are distributed and the result is -1. Sequence-level
// user data is scanned for its tags (a -1 of the scan is the result); the
// sink of the level gets a copy and its callback (user word, level) a call;
// picture-level user data also fills the picture buffer up to its capacity.
PPC_FUNC_IMPL(__imp__sub_829D8110) {
  const uint32_t instance = r32(ctx.r3), data = r32(ctx.r4);
  const int32_t available = static_cast<int32_t>(r32(ctx.r5));
  const int32_t last = available - 3;
  int32_t i = kStartCodeBytes;
  bool ended = false;
  for (; i < last; ++i) {
    if (start_code_class(ctx, base, data + static_cast<uint32_t>(i)) != 0) {
      ended = true;
      break;
    }
  }
  // Without an end the length stays inside the window.
  const uint32_t length = static_cast<uint32_t>(std::clamp(i, 0, std::max(available, 0)));
  int32_t result = ended ? 0 : -1;

  const uint32_t level = word(base, instance + V::kHeaderLevel);
  if (level == kLevelSequence &&
      static_cast<int32_t>(r32(call(ctx, base, sub_829D7048, {instance, data, length}))) == -1) {
    result = -1;
  }
  if (level < V::kUserDataLevels) {
    const uint32_t consumer = instance + V::kUserDataSinks + V::kUserDataSinkSize * level;
    const uint32_t sink = word(base, consumer);
    if (sink != 0) {
      copy_to_sink(ctx, base, sink, data, length);
      const uint32_t callback = word(base, consumer + 4);
      if (callback != 0) {
        ctx.r3 = word(base, consumer + 8);
        ctx.r4 = level;
        guest::call_indirect(ctx, base, callback);
      }
    }
  }
  const uint32_t buffer = word(base, instance + V::kPictureUserData);
  if (level == kLevelPicture && buffer != 0) {
    const uint32_t n = std::min(length, word(base, instance + V::kPictureUserDataCapacity));
    guest::copy_guest(base, buffer, data, n);
    guest::store_u32(base, instance + V::kPictureUserDataLength, n);
  }
  ctx.r3 = guest::sign_extend(result);
}

// Tag scan of sequence-level user data: r3 = instance, r4 = its bytes (from
// the start code), r5 = its length. At every position after the start code,
// the option tag sets the user-data option word (3 for a non-zero value, 0
// for 0) and the values tag stores its three decimal values; a start code
// ends the scan. Only bytes inside the user data are compared or read. -1
// when the first tagged value now holds 8 or 9, else 0.
PPC_FUNC_IMPL(__imp__sub_829D7048) {
  const uint32_t instance = r32(ctx.r3), data = r32(ctx.r4), length = r32(ctx.r5);
  const uint32_t end = data + length;
  for (uint32_t p = data + kStartCodeBytes; length > kStartCodeBytes && p < end; ++p) {
    const uint32_t left = end - p;
    if (left >= kTagLength) {
      if (tag_at(ctx, base, p, kOptionTag)) {
        const int32_t value = decimal_before(base, p + kOptionValueAt, end);
        guest::store_u32(base, instance + V::kUserDataOption, value != 0 ? kUserDataOn : 0);
      } else if (tag_at(ctx, base, p, kValuesTag)) {
        for (uint32_t k = 0; k < 3; ++k) {
          guest::store_u32(base, instance + V::kTagValues + 4 * k,
                           static_cast<uint32_t>(decimal_before(base, p + kValueOffsets[k], end)));
        }
      }
    }
    if (left >= kStartCodeBytes && start_code_class(ctx, base, p) != 0) break;
  }
  const int32_t first = static_cast<int32_t>(word(base, instance + V::kTagValues));
  ctx.r3 = guest::sign_extend(first == 8 || first == 9 ? -1 : 0);
}
