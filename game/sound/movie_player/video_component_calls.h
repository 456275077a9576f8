// Calls the video component's routines make: a guest routine with its
// arguments in r3 upwards, the instance's option words, the error recorder,
// the picture store and the two channel indices, the readable split data of
// the input channel, its chunk buffer and the class of a start code.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/video_component_records.h"
#include "sound/stream_layer/stream_calls.h"
#include "velra_pch.h"

namespace velra::game::movie_player::video {

// Calls routine with the arguments in r3, r4, ... and answers r3.
inline uint64_t call(PPCContext& ctx, uint8_t* base, PPCFunc* routine,
                     std::initializer_list<uint64_t> args) {
  uint32_t n = 0;
  for (uint64_t a : args) {
    if (n == 0) {
      ctx.r3 = a;
    } else {
      (&ctx.r4)[n - 1] = a;
    }
    ++n;
  }
  routine(ctx, base);
  return ctx.r3;
}
inline int32_t call_s32(PPCContext& ctx, uint8_t* base, PPCFunc* routine,
                        std::initializer_list<uint64_t> args) {
  return static_cast<int32_t>(guest::r32(call(ctx, base, routine, args)));
}

inline int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
inline void store_s32(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(value));
}
// A signed word as a register argument.
inline uint64_t arg(int32_t value) { return guest::sign_extend(value); }

inline int32_t option(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t k) {
  return call_s32(ctx, base, sub_829C4FB0, {instance, k});
}

// Records code in the instance's error record; answers code.
inline uint32_t record_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  call(ctx, base, sub_829D0B90, {instance, code});
  return code;
}

inline uint32_t picture_store(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, instance + MoviePlayer::kPictureStore);
}
inline uint32_t input_channel(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, instance + MoviePlayer::kInputChannel);
}
inline uint32_t output_channel(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, instance + MoviePlayer::kOutputChannel);
}

// Reads the readable split data of the instance's input channel into the
// SplitData at `split` (cleared first); answers the channel layer's result.
inline uint32_t read_input_split(PPCContext& ctx, uint8_t* base, uint32_t instance,
                                 uint32_t split) {
  guest::fill_guest(base, split, 0, SplitData::kSize);
  return guest::r32(
      call(ctx, base, sub_829D2F40, {instance, input_channel(base, instance), split}));
}

// The input channel's chunk-buffer object, 0 when the channel has none.
inline uint32_t input_buffer(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t out) {
  guest::store_u32(base, out, 0);
  if (guest::r32(call(ctx, base, sub_829D2770, {instance, input_channel(base, instance), out})) !=
      0) {
    return 0;
  }
  return guest::load_u32(base, out);
}

// Class of the start-code word at address.
inline uint32_t start_code_class(PPCContext& ctx, uint8_t* base, uint32_t address) {
  return guest::r32(call(ctx, base, sub_829D87C0, {address}));
}

}  // namespace velra::game::movie_player::video
