// The date comparison of the photo list through its write-attribution
// wrapper against its bare translated body, on the same two packages:
//
//   write_attribution/compare/{ours,host}
//       with velra_native60_counter_scan off (the game's default): "ours"
//       calls the wrapper, which tests the flag and tail-calls the body;
//       "host" calls the body. Both bodies format the two file names through
//       the name formatter, itself a wrapped routine.
//   write_attribution/compare/flag_on
//       the wrapper with the flag on: the attribution of the comparison and
//       of its two nested formatter calls (snapshots before and after each,
//       three notes), the cost a flagged update pays per call.
//
// Before timing, "ours" checks that the wrapper leaves the result the body
// leaves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "guest_world.h"
#include "orun/cvar.h"

namespace velra::bench {
namespace {

constexpr uint32_t kNameFormat = 0x822A3528;
constexpr uint32_t kPair = kBufferA;
constexpr uint32_t kFirst = kBufferA + 0x1000, kSecond = kBufferA + 0x2000;
constexpr uint32_t kFileName = 264;

void put_pair(GuestWorld& w) {
  std::memcpy(w.host(kNameFormat), "%s", 3);
  std::memcpy(w.host(kFirst + kFileName), "202401020304", 13);
  std::memcpy(w.host(kSecond + kFileName), "202401020305", 13);
  guest::store_u32(w.base, kPair, kFirst);
  guest::store_u32(w.base, kPair + 4, kSecond);
}

uint64_t compare(GuestWorld& w, PPCFunc* fn) {
  w.ctx.r3 = kPair;
  w.ctx.r4 = kPair + 4;
  fn(w.ctx, w.base);
  return w.ctx.r3;
}

void set_scan(bool on) {
  orun::cvar::SetFlagByName("velra_native60_counter_scan", on ? "true" : "false");
}

void Compare_Ours(benchmark::State& state) {
  GuestWorld world;
  put_pair(world);
  set_scan(false);
  const uint64_t by_body = compare(world, &__imp__sub_82412BA8);
  if (compare(world, &sub_82412BA8) != by_body) {
    state.SkipWithError("the wrapper's result differs from the body's");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare(world, &sub_82412BA8));
  }
}

void Compare_Host(benchmark::State& state) {
  GuestWorld world;
  put_pair(world);
  set_scan(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare(world, &__imp__sub_82412BA8));
  }
}

void Compare_FlagOn(benchmark::State& state) {
  GuestWorld world;
  put_pair(world);
  set_scan(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare(world, &sub_82412BA8));
  }
  set_scan(false);
}

}  // namespace

BENCHMARK(Compare_Ours)->Name("write_attribution/compare/ours");
BENCHMARK(Compare_Host)->Name("write_attribution/compare/host");
BENCHMARK(Compare_FlagOn)->Name("write_attribution/compare/flag_on");

}  // namespace velra::bench
