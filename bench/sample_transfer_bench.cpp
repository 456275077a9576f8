// The stream layer's little-endian 16-bit stereo transfer step over one
// window of 4,096 frames (the two low bytes of a frame before its two high
// bytes, de-interleaved into two big-endian planes) against a plain host
// loop that de-interleaves host-order samples into two host-order planes.
// Both are checked against each other before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guest_world.h"
#include "sound/stream_layer/format_records.h"

namespace velra::bench {
namespace {

namespace sl = velra::game::stream_layer;

// The source window takes 4 * 4096 = 16,384 bytes at kBufferA and the two output planes 8,192
// bytes each at kBufferB.
constexpr uint32_t kFrames = 4096;
constexpr uint32_t kRecord = sl::kFormatRecordTable;
constexpr uint32_t kJob = 0x83DD2CC0;
constexpr uint32_t kQuery = 0x82500200;
constexpr uint32_t kConsumed = 0x82500210;

// The frame of index i: left sample, right sample.
uint16_t left_of(uint32_t i) { return static_cast<uint16_t>(i * 40503u + 7); }
// Both multipliers are odd, so no two of the 4,096 frames share a left or a right value, and a
// sample put in the wrong place shows up in the check. Values wrap modulo 65,536.
uint16_t right_of(uint32_t i) { return static_cast<uint16_t>(i * 9973u + 3); }

// Writes the source window and the one format record the transfer works from, then installs the
// two guest callbacks that record names. It runs once per world; transfer() relies on it.
void set_up(GuestWorld& world) {
  uint8_t* base = world.base;
  uint8_t* source = world.host(kBufferA);
  for (uint32_t i = 0; i < kFrames; ++i) {
    // Frame 1 has left 40510 (0x9E3E) and right 9976 (0x26F8), so its four bytes are 3E F8 9E 26.
    source[4 * i + 0] = static_cast<uint8_t>(left_of(i));
    source[4 * i + 1] = static_cast<uint8_t>(right_of(i));
    source[4 * i + 2] = static_cast<uint8_t>(left_of(i) >> 8);
    source[4 * i + 3] = static_cast<uint8_t>(right_of(i) >> 8);
  }
  auto& r = sl::format_record_at(base, kRecord);
  r.in_use = 1;
  r.job = kJob;
  r.kind = sl::kFormatTagged;
  r.sub_kind = 2;
  r.channels = 2;
  r.source = kBufferA;
  r.source_frames = kFrames;
  r.conv_base = kBufferB;
  r.conv_capacity = kFrames;
  // With the stride equal to the frame count, the right plane starts straight after the left one,
  // which is where Transfer_Ours looks for it.
  r.conv_stride = kFrames;
  r.query = kQuery;
  r.consumed = kConsumed;
  // Answers with 0 through the address in r4 and the full window through the one in r5, the same
  // on every call, so no pass gets less work than another.
  world.put_function(kQuery, [](PPCContext& ctx, uint8_t* b) {
    guest::store_u32(b, guest::r32(ctx.r4), 0);
    guest::store_u32(b, guest::r32(ctx.r5), kFrames);
  });
  world.put_function(kConsumed, [](PPCContext&, uint8_t*) {});
}

// The transfer state and r3 are set anew each time, so a pass does not depend on what the previous
// call left in either.
void transfer(GuestWorld& world) {
  sl::format_record_at(world.base, kRecord).transfer = sl::kTransferFilled;
  world.ctx.r3 = kRecord;
  sub_829BB5B0(world.ctx, world.base);
}

// Writes by index, so both planes must already hold kFrames samples and the input twice that.
void host_transfer(const std::vector<uint16_t>& frames, std::vector<uint16_t>& left,
                   std::vector<uint16_t>& right) {
  for (uint32_t i = 0; i < kFrames; ++i) {
    left[i] = frames[2 * i];
    right[i] = frames[2 * i + 1];
  }
}

void Transfer_Ours(benchmark::State& state) {
  GuestWorld world;
  set_up(world);
  transfer(world);
  // One untimed pass is compared sample by sample; a mismatch ends the whole process with status
  // 1, so no timing is reported for wrong output.
  for (uint32_t i = 0; i < kFrames; ++i) {
    if (guest::load_u16(world.base, kBufferB + 2 * i) != left_of(i) ||
        guest::load_u16(world.base, kBufferB + 2 * (kFrames + i)) != right_of(i)) {
      std::fprintf(stderr, "sample transfer: frame %u differs from the reference\n", i);
      std::exit(1);
    }
  }
  for (auto _ : state) {
    transfer(world);
    // Makes the compiler treat memory as read here, so the stores of a pass are not dropped as
    // unused.
    benchmark::ClobberMemory();
  }
}

void Transfer_Host(benchmark::State& state) {
  std::vector<uint16_t> frames(2 * kFrames), left(kFrames), right(kFrames);
  for (uint32_t i = 0; i < kFrames; ++i)
    frames[2 * i] = left_of(i), frames[2 * i + 1] = right_of(i);
  host_transfer(frames, left, right);
  for (uint32_t i = 0; i < kFrames; ++i) {
    if (left[i] != left_of(i) || right[i] != right_of(i)) {
      std::fprintf(stderr, "sample transfer: host reference differs\n");
      std::exit(1);
    }
  }
  for (auto _ : state) {
    host_transfer(frames, left, right);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Transfer_Ours)->Name("pcm_stereo_transfer/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Transfer_Host)->Name("pcm_stereo_transfer/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
