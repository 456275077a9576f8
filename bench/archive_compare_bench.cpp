// The archive copy worker's block compare of its verification, over the two
// 0x50000-byte verification blocks of the service block, against host memcmp
// on the same bytes:
//
//   archive_block_compare/{ours,host}   two equal blocks (the whole length
//                                       is compared).
#include <benchmark/benchmark.h>

#include <cstring>

#include "guest_world.h"
#include "sound/archive_movie_client/archive_cache.h"

namespace velra::bench {
namespace {

namespace ac = velra::game::archive_cache;

constexpr uint32_t kDisc = ac::kServiceBlock + ac::kDiscBlock;
constexpr uint32_t kCopy = ac::kServiceBlock + ac::kCopyBlock;

void put_blocks(GuestWorld& world) {
  uint8_t* disc = world.host(kDisc);
  for (uint32_t i = 0; i < ac::kBlockSize; ++i) disc[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
  std::memcpy(world.host(kCopy), disc, ac::kBlockSize);
}

void ArchiveBlockCompare_Ours(benchmark::State& state) {
  GuestWorld world;
  put_blocks(world);
  // The answer against the reference, equal and with the last byte changed.
  const bool equal = ac::blocks_equal(world.base, kCopy, kDisc, ac::kBlockSize);
  world.host(kCopy)[ac::kBlockSize - 1] ^= 1;
  const bool changed = ac::blocks_equal(world.base, kCopy, kDisc, ac::kBlockSize);
  world.host(kCopy)[ac::kBlockSize - 1] ^= 1;
  if (!equal || changed) state.SkipWithError("the compare differs from the host reference");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ac::blocks_equal(world.base, kCopy, kDisc, ac::kBlockSize));
  }
}

void ArchiveBlockCompare_Host(benchmark::State& state) {
  GuestWorld world;
  put_blocks(world);
  const uint8_t* copy = world.host(kCopy);
  const uint8_t* disc = world.host(kDisc);
  for (auto _ : state) {
    benchmark::DoNotOptimize(copy);
    benchmark::DoNotOptimize(disc);
    benchmark::DoNotOptimize(std::memcmp(copy, disc, ac::kBlockSize) == 0);
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::ArchiveBlockCompare_Ours)->Name("archive_block_compare/ours");
BENCHMARK(velra::bench::ArchiveBlockCompare_Host)->Name("archive_block_compare/host");
