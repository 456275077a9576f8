// The guest C runtime's unbounded narrow formatter (vsprintf over an argument
// list) on the game's typical formats (a few %d, %s, %08X and %.2f per call),
// through its translated entry point, against the host's snprintf with the
// same format and values.
//
// Each pair is vsprintf/ours/<format> and vsprintf/host/<format>, the number
// indexing kFormats.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr const char* kFormats[] = {
    "%d",                   // a countdown
    "%d / %d",              // a score
    "%s %08X",              // a name and an id
    "%.2f",                 // a money amount
    "%s: %d %d %08X %.2f",  // a diagnostic line
};

constexpr uint32_t kFormat = kBufferA;
constexpr uint32_t kOut = kBufferA + 0x1000;
constexpr uint32_t kList = kBufferB;
constexpr uint32_t kName = kBufferB + 0x100;

constexpr const char* kNameText = "player";
constexpr int kFirst = 1234;
constexpr int kSecond = -56;
constexpr uint32_t kId = 0x8204DF20;
constexpr double kAmount = 12.345;

size_t format_of(const benchmark::State& state) { return static_cast<size_t>(state.range(0)); }

// The argument list of a format: each conversion takes the next value of the
// kind it names, 8 bytes a slot.
void put_arguments(GuestWorld& world, const char* format) {
  uint32_t slot = kList;
  int numbers = 0;
  for (const char* c = format; *c; ++c) {
    if (*c != '%') continue;
    while (*c && std::strchr("dsXf", *c) == nullptr) ++c;
    uint64_t value = 0;
    if (*c == 'd') value = static_cast<uint32_t>(numbers++ == 0 ? kFirst : kSecond);
    if (*c == 's') value = kName;
    if (*c == 'X') value = kId;
    if (*c == 'f') value = std::bit_cast<uint64_t>(kAmount);
    guest::store_u64(world.base, slot, value);
    slot += 8;
  }
}

// The host's snprintf of format `which` with the same values.
int host_format(size_t which, char* out, size_t size) {
  const char* format = kFormats[which];
  benchmark::DoNotOptimize(format);
  switch (which) {
    case 0: return std::snprintf(out, size, format, kFirst);
    case 1: return std::snprintf(out, size, format, kFirst, kSecond);
    case 2: return std::snprintf(out, size, format, kNameText, kId);
    case 3: return std::snprintf(out, size, format, kAmount);
    default: return std::snprintf(out, size, format, kNameText, kFirst, kSecond, kId, kAmount);
  }
}

void Vsprintf_Ours(benchmark::State& state) {
  GuestWorld world;
  const char* format = kFormats[format_of(state)];
  std::memcpy(world.host(kFormat), format, std::strlen(format) + 1);
  std::memcpy(world.host(kName), kNameText, std::strlen(kNameText) + 1);
  put_arguments(world, format);
  // Both sides of the pair write the same text.
  char expected[256];
  host_format(format_of(state), expected, sizeof expected);
  world.ctx.r3 = kOut, world.ctx.r4 = kFormat, world.ctx.r5 = kList;
  sub_82784838(world.ctx, world.base);
  if (guest::read_cstring(world.base, kOut) != expected) state.SkipWithError("texts differ");
  for (auto _ : state) {
    world.ctx.r3 = kOut;
    world.ctx.r4 = kFormat;
    world.ctx.r5 = kList;
    sub_82784838(world.ctx, world.base);
    benchmark::DoNotOptimize(world.ctx.r3);
    benchmark::ClobberMemory();
  }
}

void Vsprintf_Host(benchmark::State& state) {
  GuestWorld world;
  const size_t which = format_of(state);
  char* out = reinterpret_cast<char*>(world.host(kOut));
  for (auto _ : state) {
    benchmark::DoNotOptimize(host_format(which, out, 0x1000));
    benchmark::ClobberMemory();
  }
}

void Formats(benchmark::internal::Benchmark* b) {
  for (size_t k = 0; k < std::size(kFormats); ++k) b->Arg(static_cast<int64_t>(k));
}

BENCHMARK(Vsprintf_Ours)->Name("vsprintf/ours")->Apply(Formats);
BENCHMARK(Vsprintf_Host)->Name("vsprintf/host")->Apply(Formats);

}  // namespace
}  // namespace velra::bench
