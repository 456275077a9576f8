// The guest C runtime's block and text routines, called through their
// translated entry points, against the host's own routines on the same bytes
// (the host side works on the host memory of the same guest buffers).
//
// Each pair is <routine>/ours/<bytes> and <routine>/host/<bytes>; the byte
// count is the whole buffer, terminator included for the texts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "guest_world.h"
#include "platform/crt/crt.h"

namespace velra::bench {
namespace {

// A text of size - 1 letters and its terminator at a guest address.
void put_text(GuestWorld& world, uint32_t address, size_t size) {
  uint8_t* text = world.host(address);
  for (size_t i = 0; i + 1 < size; ++i) text[i] = static_cast<uint8_t>('a' + i % 26);
  text[size - 1] = 0;
}

// A wide text of size / 2 units, terminator included (big-endian units, as
// the guest keeps them; the host copy moves the same bytes).
void put_wide_text(GuestWorld& world, uint32_t address, size_t size) {
  const size_t units = size / 2;
  for (size_t i = 0; i + 1 < units; ++i) {
    guest::store_u16(world.base, static_cast<uint32_t>(address + 2 * i),
                     static_cast<uint16_t>(0x3041 + i % 80));
  }
  guest::store_u16(world.base, static_cast<uint32_t>(address + 2 * (units - 1)), 0);
}

uint32_t bytes_of(const benchmark::State& state) { return static_cast<uint32_t>(state.range(0)); }

// A block routine of the runtime with r3 = kBufferA, r4 = second and r5 = the
// byte count, once per iteration.
void run_block_routine(benchmark::State& state, GuestWorld& world, PPCFunc* routine,
                       uint32_t second) {
  const uint32_t size = bytes_of(state);
  for (auto _ : state) {
    world.ctx.r3 = kBufferA;
    world.ctx.r4 = second;
    world.ctx.r5 = size;
    routine(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void Memcpy_Ours(benchmark::State& state) {
  GuestWorld world;
  std::memset(world.host(kBufferB), 0x5A, bytes_of(state));
  run_block_routine(state, world, &sub_829EFE60, kBufferB);
}
void Memcpy_Host(benchmark::State& state) {
  GuestWorld world;
  const uint32_t size = bytes_of(state);
  uint8_t* dest = world.host(kBufferA);
  uint8_t* src = world.host(kBufferB);
  std::memset(src, 0x5A, size);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(src);
    std::memcpy(dest, src, size);
    benchmark::ClobberMemory();
  }
}

void Memset_Ours(benchmark::State& state) {
  GuestWorld world;
  run_block_routine(state, world, &sub_829F0480, 0x5A);
}
void Memset_Host(benchmark::State& state) {
  GuestWorld world;
  const uint32_t size = bytes_of(state);
  uint8_t* dest = world.host(kBufferA);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dest);
    std::memset(dest, 0x5A, size);
    benchmark::ClobberMemory();
  }
}

// strlen: the runtime's length routine, the one its text routines share.
void Strlen_Ours(benchmark::State& state) {
  GuestWorld world;
  put_text(world, kBufferA, bytes_of(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(crt::narrow_length(world.base, kBufferA));
  }
}
void Strlen_Host(benchmark::State& state) {
  GuestWorld world;
  put_text(world, kBufferA, bytes_of(state));
  const char* text = reinterpret_cast<const char*>(world.host(kBufferA));
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strlen(text));
  }
}

// strcmp: the platform's text comparison on two equal texts, the case that
// reads both to the end.
void Strcmp_Ours(benchmark::State& state) {
  GuestWorld world;
  put_text(world, kBufferA, bytes_of(state));
  put_text(world, kBufferB, bytes_of(state));
  for (auto _ : state) {
    world.ctx.r3 = kBufferA;
    world.ctx.r4 = kBufferB;
    sub_82782618(world.ctx, world.base);
    benchmark::DoNotOptimize(world.ctx.r3);
  }
}
void Strcmp_Host(benchmark::State& state) {
  GuestWorld world;
  put_text(world, kBufferA, bytes_of(state));
  put_text(world, kBufferB, bytes_of(state));
  const char* a = reinterpret_cast<const char*>(world.host(kBufferA));
  const char* b = reinterpret_cast<const char*>(world.host(kBufferB));
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(std::strcmp(a, b));
  }
}

// Wide copy: wcscpy_s with a capacity of exactly the text; the host copies
// the same units with its UTF-16 length and copy.
void Wcscpy_Ours(benchmark::State& state) {
  GuestWorld world;
  const uint32_t size = bytes_of(state);
  put_wide_text(world, kBufferB, size);
  for (auto _ : state) {
    world.ctx.r3 = kBufferA;
    world.ctx.r4 = size / 2;
    world.ctx.r5 = kBufferB;
    sub_829EBD18(world.ctx, world.base);
    benchmark::DoNotOptimize(world.ctx.r3);
    benchmark::ClobberMemory();
  }
}
void Wcscpy_Host(benchmark::State& state) {
  GuestWorld world;
  const uint32_t size = bytes_of(state);
  put_wide_text(world, kBufferB, size);
  auto* dest = reinterpret_cast<char16_t*>(world.host(kBufferA));
  const auto* src = reinterpret_cast<const char16_t*>(world.host(kBufferB));
  using Traits = std::char_traits<char16_t>;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(src);
    Traits::copy(dest, src, Traits::length(src) + 1);
    benchmark::ClobberMemory();
  }
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(4 << 10)->Arg(1 << 20); }

BENCHMARK(Memcpy_Ours)->Name("memcpy/ours")->Apply(Sizes);
BENCHMARK(Memcpy_Host)->Name("memcpy/host")->Apply(Sizes);
BENCHMARK(Memset_Ours)->Name("memset/ours")->Apply(Sizes);
BENCHMARK(Memset_Host)->Name("memset/host")->Apply(Sizes);
BENCHMARK(Strlen_Ours)->Name("strlen/ours")->Apply(Sizes);
BENCHMARK(Strlen_Host)->Name("strlen/host")->Apply(Sizes);
BENCHMARK(Strcmp_Ours)->Name("strcmp/ours")->Apply(Sizes);
BENCHMARK(Strcmp_Host)->Name("strcmp/host")->Apply(Sizes);
BENCHMARK(Wcscpy_Ours)->Name("wcscpy_s/ours")->Apply(Sizes);
BENCHMARK(Wcscpy_Host)->Name("wcscpy_s/host")->Apply(Sizes);

}  // namespace
}  // namespace velra::bench
