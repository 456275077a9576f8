// The producer cycle of a stream reader on a file-reader buffer object: a
// 64 KiB ring with 8 KiB extra, each iteration acquires a read-sized span of
// free space (4 sectors), commits the 6,000-byte head as data (with the
// copies behind the end and at the start that keep spans contiguous), gives
// the unused tail back, and the consumer acquires all data in one span and
// commits it as free space. Ours runs the locked interface operations on the
// guest record; the host reference is a plain ring in host memory with the
// same arithmetic and copies:
//
//   file_reader_ring/{ours,host}   one producer and consumer cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::bench {
namespace {

constexpr int32_t kSize = 0x10000, kExtra = 0x2000;
constexpr int32_t kReadSpan = 4 * 2048, kHead = 6000;
constexpr uint32_t kRing = kBufferA;
constexpr uint32_t kFreeRegion = kBufferB, kDataRegion = kBufferB + 8;
// Cycles run before the comparison: enough to wrap the ring many times.
constexpr int kCheckCycles = 200;

// The reference: the same ring over host memory, without checks or lock.
struct HostRing {
  std::vector<uint8_t> memory = std::vector<uint8_t>(kSize + kExtra);
  int32_t data = 0, free = kSize, write = 0, read = 0;
  int32_t counters[4] = {};

  struct Span {
    int32_t offset, length;
  };
  Span acquire(int32_t kind, int32_t most) {
    int32_t& amount = kind == 0 ? free : data;
    int32_t& position = kind == 0 ? write : read;
    const int32_t length = std::max(0, std::min({amount, kSize + kExtra - position, most}));
    const Span span{position, length};
    position = (position + length) % kSize;
    amount -= length;
    counters[kind == 0 ? 0 : 2] += length;
    return span;
  }
  void commit_data(Span s) {
    if (s.length <= 0) return;
    uint8_t* buffer = memory.data();
    if (s.offset < kExtra) {
      std::memmove(buffer + kSize + s.offset, buffer + s.offset,
                   std::min(s.length, kExtra - s.offset));
    }
    const int32_t end = s.offset + s.length;
    if (end > kSize) {
      const int32_t n = std::min(s.length, end - kSize);
      std::memmove(buffer, buffer + s.offset + s.length - n, n);
    }
    data += s.length;
    counters[3] += s.length;
  }
  void commit_free(Span s) {
    if (s.length <= 0) return;
    free += s.length;
    counters[1] += s.length;
  }
  void give_back_free(Span s) {
    if (s.length <= 0) return;
    if (s.offset % kSize == (write - s.length + kSize) % kSize) {
      write = s.offset % kSize;
      free += s.length;
    }
    counters[0] -= s.length;
  }
  void cycle(bool fill, uint8_t value) {
    const Span span = acquire(0, kReadSpan);
    const Span head{span.offset, std::min(span.length, kHead)};
    if (fill) std::memset(memory.data() + head.offset, value, head.length);
    commit_data(head);
    give_back_free({head.offset + head.length, span.length - head.length});
    commit_free(acquire(1, 0x7FFFFFFF));
  }
};

class GuestRing {
 public:
  explicit GuestRing(GuestWorld& world) : world_(world) {
    sub_829A8180(world.ctx, world.base);
    world.ctx.r3 = kRing;
    world.ctx.r4 = kSize;
    world.ctx.r5 = kExtra;
    sub_829A8860(world.ctx, world.base);
    object_ = guest::r32(world.ctx.r3);
  }
  uint32_t object() const { return object_; }

  void cycle(bool fill, uint8_t value) {
    uint8_t* base = world_.base;
    call(sub_829A84A8, 0, kReadSpan, kFreeRegion);
    const uint32_t address = guest::load_u32(base, kFreeRegion);
    const auto length = static_cast<int32_t>(guest::load_u32(base, kFreeRegion + 4));
    const int32_t head = std::min(length, kHead);
    if (fill) guest::fill_guest(base, address, value, static_cast<uint32_t>(head));
    guest::store_u32(base, kFreeRegion + 4, static_cast<uint32_t>(head));
    call(sub_829A84E8, 1, kFreeRegion);
    guest::store_u32(base, kFreeRegion, address + static_cast<uint32_t>(head));
    guest::store_u32(base, kFreeRegion + 4, static_cast<uint32_t>(length - head));
    call(sub_829A8520, 0, kFreeRegion);
    call(sub_829A84A8, 1, 0x7FFFFFFF, kDataRegion);
    call(sub_829A84E8, 0, kDataRegion);
  }

 private:
  void call(PPCFunc* routine, uint32_t r4, uint32_t r5, uint32_t r6 = 0) {
    PPCContext& ctx = world_.ctx;
    ctx.r3 = object_;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    routine(ctx, world_.base);
  }
  GuestWorld& world_;
  uint32_t object_ = 0;
};

// Both rings after the same filled cycles: equal amounts, positions,
// counters and bytes.
bool same_as_reference(GuestWorld& world) {
  GuestRing ours(world);
  HostRing host;
  for (int i = 0; i < kCheckCycles; ++i) {
    ours.cycle(true, static_cast<uint8_t>(i * 37 + 1));
    host.cycle(true, static_cast<uint8_t>(i * 37 + 1));
  }
  const uint32_t o = ours.object();
  const int32_t words[] = {host.data, host.free, host.write, host.read};
  for (uint32_t i = 0; i < 4; ++i) {
    if (static_cast<int32_t>(guest::load_u32(world.base, o + 12 + 4 * i)) != words[i]) return false;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    if (static_cast<int32_t>(guest::load_u32(world.base, o + 40 + 4 * i)) != host.counters[i]) {
      return false;
    }
  }
  return std::memcmp(world.host(kRing), host.memory.data(), host.memory.size()) == 0;
}

void FileReaderRing_Ours(benchmark::State& state) {
  GuestWorld world;
  if (!same_as_reference(world)) state.SkipWithError("the ring differs from the host reference");
  GuestRing ring(world);
  for (auto _ : state) {
    ring.cycle(false, 0);
    benchmark::ClobberMemory();
  }
}

void FileReaderRing_Host(benchmark::State& state) {
  HostRing ring;
  for (auto _ : state) {
    ring.cycle(false, 0);
    benchmark::DoNotOptimize(ring.memory.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::FileReaderRing_Ours)->Name("file_reader_ring/ours");
BENCHMARK(velra::bench::FileReaderRing_Host)->Name("file_reader_ring/host");
