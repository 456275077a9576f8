// The item-mask decoder through its translated entry point, decoding one
// 256 x 512 run-length image into an item-mask texture of pitch 256 (with
// the page-protection calls around the writes), against a plain host
// run-length decoder of the same stream into a host array:
//
//   item_mask_decode/{ours,host}   the whole image, runs of 1 to 254 texels
//                                  with a 255-run now and then.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kWidth = 256, kRows = 512, kTexels = kWidth * kRows;
constexpr uint32_t kStream = kBufferA;
constexpr uint32_t kItemMaskLocks = 0x833B4538;
constexpr uint32_t kProfile = 4, kSlot = 1;

// A stream that covers the image: state 1, then runs of varied lengths.
std::vector<uint8_t> make_stream() {
  std::vector<uint8_t> stream = {1};
  uint32_t covered = 0, seed = 12345;
  while (covered < kTexels) {
    seed = seed * 1103515245u + 12345u;
    const uint8_t run = (seed >> 16) % 13 == 0 ? 255 : static_cast<uint8_t>(1 + (seed >> 16) % 254);
    stream.push_back(run);
    covered += run;
  }
  return stream;
}

void host_decode(const std::vector<uint8_t>& stream, uint8_t* out) {
  uint32_t state = stream[0], done = 0;
  for (size_t i = 1; done < kTexels && i < stream.size(); ++i) {
    const uint32_t run = stream[i];
    const uint32_t n = run < kTexels - done ? run : kTexels - done;
    std::memset(out + done, static_cast<uint8_t>(0u - state), n);
    done += n;
    if (run != 255) state ^= 1;
  }
}

// The texture's memory is a virtual allocation of its own, so that the
// protection calls around the writes find it.
// Returns the texture's address.
uint32_t put_world(GuestWorld& world, const std::vector<uint8_t>& stream) {
  world.ctx.r3 = 0;
  world.ctx.r4 = kTexels;
  world.ctx.r5 = 0x3000;  // reserve and commit
  world.ctx.r6 = 4;
  sub_82782168(world.ctx, world.base);
  const uint32_t texture = static_cast<uint32_t>(world.ctx.r3);
  if (texture == 0) std::abort();
  guest::copy_to_guest(world.base, kStream, stream.data(), stream.size());
  const uint32_t record = kItemMaskLocks + 8 * (3 * kProfile + kSlot);
  guest::store_u32(world.base, record, kWidth);
  guest::store_u32(world.base, record + 4, texture);
  return texture;
}

void decode(GuestWorld& world) {
  world.ctx.r3 = kStream;
  world.ctx.r4 = kProfile;
  world.ctx.r5 = kSlot;
  sub_824B8628(world.ctx, world.base);
}

void ItemMaskDecode_Ours(benchmark::State& state) {
  GuestWorld world;
  const std::vector<uint8_t> stream = make_stream();
  const uint32_t texture = put_world(world, stream);
  decode(world);
  std::vector<uint8_t> host(kTexels);
  host_decode(stream, host.data());
  if (std::memcmp(world.host(texture), host.data(), kTexels) != 0)
    state.SkipWithError("the decoded mask differs from the host reference");
  for (auto _ : state) {
    decode(world);
    benchmark::ClobberMemory();
  }
}

void ItemMaskDecode_Host(benchmark::State& state) {
  const std::vector<uint8_t> stream = make_stream();
  std::vector<uint8_t> out(kTexels);
  for (auto _ : state) {
    host_decode(stream, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::ItemMaskDecode_Ours)->Name("item_mask_decode/ours");
BENCHMARK(velra::bench::ItemMaskDecode_Host)->Name("item_mask_decode/host");
