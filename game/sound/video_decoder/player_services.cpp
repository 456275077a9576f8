// Services the movie player calls around video decoding: the tests and the
// setter of parameter 49 (more input follows a sequence end) and its
// companions 56 and 57, the history ring of a running total and the word
// queue in the player's timing record, the rounded 64-bit multiply-divide,
// and the getters of a decoder instance's picture information and stream
// values. The ring and the queue are shared with the stream threads and are
// changed only under the decoder library lock; their indices are taken
// modulo 32, so no count, however it drifts, reaches past the 32 entries.
// The ring ends at +491, before the queue's companion word at +492.
#include "sound/movie_player/decoder_lock.h"
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/time_records.h"
#include "sound/video_decoder/decoder_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using velra::game::video_decoder::decoder_valid;
using velra::game::video_decoder::report_decoder_error;
using VDI = MoviePlayer;
using T = InstanceTiming;
using DI = VideoDecoderInstance;

constexpr uint32_t kParamMoreInput = 49;

int32_t s32_at(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void put_s32(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(value));
}

bool parameter_set(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t k) {
  ctx.r3 = player;
  ctx.r4 = k;
  sub_829C4FB0(ctx, base);
  return r32(ctx.r3) != 0;
}

// 1 when parameter 49 is set, else parameter `other` (read only then).
void parameter_or(PPCContext& ctx, uint8_t* base, uint32_t other) {
  const uint32_t player = r32(ctx.r3);
  ctx.r3 = parameter_set(ctx, base, player, kParamMoreInput) ||
                   (other != 0 && parameter_set(ctx, base, player, other))
               ? 1
               : 0;
}

// Entry k (mod 32) of a 32-word table.
uint32_t ring_entry(uint32_t player, uint32_t table, int32_t k) {
  return player + table + 4 * (static_cast<uint32_t>(k) % kTimingRingEntries);
}

// The decoder instance check of a getter: 0 when `instance` is in use;
// otherwise `code` is reported on the default video error record and
// answered.
uint32_t check_decoder(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  return decoder_valid(ctx, base, instance) ? 0 : report_decoder_error(ctx, base, 0, code);
}

}  // namespace

// Public: sets parameter 49 of the player r3 to 1; 0, or the recorded
// 0xFF000161 when the player check fails.
PPC_FUNC_IMPL(__imp__sub_829D8A50) {
  const uint32_t player = r32(ctx.r3);
  if (const uint32_t error = check_instance_for<0x829D8A50>(ctx, base, player)) {
    ctx.r3 = error;
    return;
  }
  ctx.r3 = player;
  ctx.r4 = kParamMoreInput;
  ctx.r5 = 1;
  sub_829C4FF8(ctx, base);
  ctx.r3 = 0;
}

// 1 when parameter 49 of the player r3 is set, else 0.
PPC_FUNC_IMPL(__imp__sub_829D8AC0) { parameter_or(ctx, base, 0); }
// 1 when parameter 49 or 56 of the player r3 is set, else 0.
PPC_FUNC_IMPL(__imp__sub_829D8AF0) { parameter_or(ctx, base, 56); }
// 1 when parameter 49 or 57 of the player r3 is set, else 0.
PPC_FUNC_IMPL(__imp__sub_829D8B48) { parameter_or(ctx, base, 57); }

// Adds r4 to the running total of the player r3 and records the new total
// in the history ring at the entry of the count of totals, which moves on.
PPC_FUNC_IMPL(__imp__sub_829D8BA0) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  DecoderLock lock(ctx, base, player);
  const uint32_t total = guest::load_u32(base, player + VDI::kDurationSum) + value;
  guest::store_u32(base, player + VDI::kDurationSum, total);
  const int32_t count = s32_at(base, player + T::kTotalCount);
  guest::store_u32(base, ring_entry(player, T::kHistory, count), total);
  put_s32(base, player + T::kTotalCount, static_cast<int32_t>(static_cast<uint32_t>(count) + 1));
}

// Pushes the word r4 with the companion word r5 on the queue of the player
// r3: 1; 0 when 32 words wait already (nothing is stored).
PPC_FUNC_IMPL(__imp__sub_829D8C20) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  const uint32_t companion = r32(ctx.r5);
  uint64_t result = 0;
  {
    DecoderLock lock(ctx, base, player);
    const int32_t write = s32_at(base, player + T::kQueueWrite);
    const int32_t read = s32_at(base, player + T::kQueueRead);
    if (static_cast<int32_t>(static_cast<uint32_t>(write) - static_cast<uint32_t>(read)) <
        static_cast<int32_t>(kTimingRingEntries)) {
      guest::store_u32(base, player + T::kQueueCompanion, companion);
      guest::store_u32(base, ring_entry(player, T::kQueueEntries, write), value);
      put_s32(base, player + T::kQueueWrite,
              static_cast<int32_t>(static_cast<uint32_t>(write) + 1));
      result = 1;
    }
  }
  ctx.r3 = result;
}

// Pops the oldest word of the queue of the player r3 into *r4 and the
// companion word into *r5: 1; on an empty queue *r4 = -1 and 0.
PPC_FUNC_IMPL(__imp__sub_829D8CB8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t value_out = r32(ctx.r4);
  const uint32_t companion_out = r32(ctx.r5);
  uint64_t result = 0;
  {
    DecoderLock lock(ctx, base, player);
    const int32_t write = s32_at(base, player + T::kQueueWrite);
    const int32_t read = s32_at(base, player + T::kQueueRead);
    if (static_cast<int32_t>(static_cast<uint32_t>(write) - static_cast<uint32_t>(read)) <= 0) {
      put_s32(base, value_out, -1);
    } else {
      guest::store_u32(base, companion_out, guest::load_u32(base, player + T::kQueueCompanion));
      guest::store_u32(base, value_out,
                       guest::load_u32(base, ring_entry(player, T::kQueueEntries, read)));
      put_s32(base, player + T::kQueueRead, static_cast<int32_t>(static_cast<uint32_t>(read) + 1));
      result = 1;
    }
  }
  ctx.r3 = result;
}

// r3 x r4 / r5 (signed 64-bit) rounded half away from zero: the magnitudes'
// product (wrapping) plus half the divisor, divided truncating, with the
// sign of the three. A divisor of 0 gives the largest value of the
// product's sign.
PPC_FUNC_IMPL(__imp__sub_829D8D60) {
  const auto a = static_cast<int64_t>(ctx.r3);
  const auto b = static_cast<int64_t>(ctx.r4);
  const auto c = static_cast<int64_t>(ctx.r5);
  if (c == 0) {
    ctx.r3 = (a ^ b) >= 0 ? 0x7FFFFFFFFFFFFFFFull : 0x8000000000000000ull;
    return;
  }
  const auto magnitude = [](int64_t v) {
    return v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
  };
  const bool negative = ((a < 0) ^ (b < 0) ^ (c < 0)) != 0;
  const uint64_t q = (magnitude(a) * magnitude(b) + (magnitude(c) >> 1)) / magnitude(c);
  ctx.r3 = negative ? ~q + 1 : q;
}

// Copies the 128-byte picture information of the decoder instance r3 to r4;
// 0, or 0xFF03020C reported when the instance is not in use.
PPC_FUNC_IMPL(__imp__sub_829D8DE8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t destination = r32(ctx.r4);
  if (const uint32_t error = check_decoder(ctx, base, instance, 0xFF03020C)) {
    ctx.r3 = error;
    return;
  }
  guest::copy_guest(base, destination, instance + DI::kPictureInfo, 128);
  ctx.r3 = 0;
}

// The bit-rate field of the decoder instance r3 into *r4; 0, or 0xFF03020D.
PPC_FUNC_IMPL(__imp__sub_829D8E50) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  if (const uint32_t error = check_decoder(ctx, base, instance, 0xFF03020D)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, out, guest::load_u32(base, instance + DI::kBitRate));
  ctx.r3 = 0;
}

// Buffer values of the decoder instance r3: the buffer size in bytes into
// *r4, vbv_delay into *r5 and the buffer fullness in bytes into *r6 (bit
// rate x vbv_delay / 1800 in 32 bits, -1 for a variable rate); 0, or
// 0xFF03020F.
PPC_FUNC_IMPL(__imp__sub_829D8EB0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t size_out = r32(ctx.r4), delay_out = r32(ctx.r5), fullness_out = r32(ctx.r6);
  if (const uint32_t error = check_decoder(ctx, base, instance, 0xFF03020F)) {
    ctx.r3 = error;
    return;
  }
  const int32_t bit_rate = s32_at(base, instance + DI::kBitRate);
  const int32_t delay = s32_at(base, instance + DI::kVbvDelay);
  guest::store_u32(base, size_out, guest::load_u32(base, instance + DI::kVbvBufferSize) * 2048);
  put_s32(base, delay_out, delay);
  put_s32(base, fullness_out,
          static_cast<uint32_t>(bit_rate) == kVariableBitRate
              ? -1
              : guest::divw(static_cast<int32_t>(static_cast<uint32_t>(bit_rate) *
                                                 static_cast<uint32_t>(delay)),
                            1800));
  ctx.r3 = 0;
}

// Group flags of the decoder instance r3: closed_gop into *r4 and
// broken_link into *r5; 0, or 0xFF03020E.
PPC_FUNC_IMPL(__imp__sub_829D8F60) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t closed_out = r32(ctx.r4), broken_out = r32(ctx.r5);
  if (const uint32_t error = check_decoder(ctx, base, instance, 0xFF03020E)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, closed_out, guest::load_u32(base, instance + DI::kClosedGop));
  guest::store_u32(base, broken_out, guest::load_u32(base, instance + DI::kBrokenLink));
  ctx.r3 = 0;
}
