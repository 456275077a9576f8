// The render queue's three list sorts on 2,000 entry pointers each, against
// std::sort of 2,000 host entry pointers on the same keys and ordering. Every
// iteration starts from the same unsorted array (the copy is in both sides).
// The keys repeat (a few hundred distinct values), as depths of a scene do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kCount = 2000;
constexpr uint32_t kEntries = kBufferA;  // entry i at kEntries + 16 i, key at +0
constexpr uint32_t kUnsorted = kBufferB;
constexpr uint32_t kWork = kBufferB + 0x10000;

struct HostEntry {
  union {
    float depth;
    int32_t key;
  };
  uint32_t pad[3];
};

enum class Order { kAscendingFloat, kDescendingFloat, kAscendingInt };

// Keys of entry i: floats from -100 to 100 in steps of 0.5, or ints of the
// same spread, in a fixed random order.
std::vector<HostEntry> make_entries(Order order) {
  std::mt19937 random(20261220);
  std::vector<HostEntry> entries(kCount);
  for (HostEntry& e : entries) {
    const int32_t v = static_cast<int32_t>(random() % 401) - 200;
    if (order == Order::kAscendingInt) {
      e.key = v * 37;
    } else {
      e.depth = static_cast<float>(v) * 0.5f;
    }
  }
  return entries;
}

void Sort_Ours(benchmark::State& state, Order order, PPCFunc* sort) {
  GuestWorld world;
  const std::vector<HostEntry> entries = make_entries(order);
  for (uint32_t i = 0; i < kCount; ++i) {
    const uint32_t at = kEntries + 16 * i;
    if (order == Order::kAscendingInt) {
      guest::store_u32(world.base, at, static_cast<uint32_t>(entries[i].key));
    } else {
      guest::store_f32(world.base, at, entries[i].depth);
    }
    guest::store_u32(world.base, kUnsorted + 4 * i, at);
  }
  PPCContext& ctx = world.ctx;
  const uint64_t sp = ctx.r1;
  for (auto _ : state) {
    std::memcpy(world.host(kWork), world.host(kUnsorted), 4 * kCount);
    ctx.r1 = sp;
    ctx.r3 = kWork;
    ctx.r4 = kWork + 4 * kCount;
    ctx.r5 = kCount;
    ctx.r6 = 0;
    sort(ctx, world.base);
    benchmark::DoNotOptimize(world.host(kWork));
    benchmark::ClobberMemory();
  }
}

void Sort_Host(benchmark::State& state, Order order) {
  const std::vector<HostEntry> entries = make_entries(order);
  std::vector<const HostEntry*> unsorted(kCount), work(kCount);
  for (uint32_t i = 0; i < kCount; ++i) unsorted[i] = &entries[i];
  for (auto _ : state) {
    std::memcpy(work.data(), unsorted.data(), sizeof(const HostEntry*) * kCount);
    switch (order) {
      case Order::kAscendingFloat:
        std::sort(work.begin(), work.end(),
                  [](const HostEntry* a, const HostEntry* b) { return a->depth < b->depth; });
        break;
      case Order::kDescendingFloat:
        std::sort(work.begin(), work.end(),
                  [](const HostEntry* a, const HostEntry* b) { return a->depth > b->depth; });
        break;
      case Order::kAscendingInt:
        std::sort(work.begin(), work.end(),
                  [](const HostEntry* a, const HostEntry* b) { return a->key < b->key; });
        break;
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
}

void Ascending_Ours(benchmark::State& s) { Sort_Ours(s, Order::kAscendingFloat, sub_824ED8B8); }
void Ascending_Host(benchmark::State& s) { Sort_Host(s, Order::kAscendingFloat); }
void Descending_Ours(benchmark::State& s) { Sort_Ours(s, Order::kDescendingFloat, sub_824EDA38); }
void Descending_Host(benchmark::State& s) { Sort_Host(s, Order::kDescendingFloat); }
void Key_Ours(benchmark::State& s) { Sort_Ours(s, Order::kAscendingInt, sub_824EDBB8); }
void Key_Host(benchmark::State& s) { Sort_Host(s, Order::kAscendingInt); }

BENCHMARK(Ascending_Ours)->Name("list_sort_depth_up_2000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Ascending_Host)->Name("list_sort_depth_up_2000/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(Descending_Ours)->Name("list_sort_depth_down_2000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Descending_Host)->Name("list_sort_depth_down_2000/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(Key_Ours)->Name("list_sort_key_2000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Key_Host)->Name("list_sort_key_2000/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
