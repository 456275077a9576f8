// The engine heap on an allocate/free mix of the game's sizes against a plain
// first-fit free list over a host buffer running the same sequence.
//
// The sequence is fixed: sizes from 16 bytes to 64 KiB, mostly small, with
// frees of earlier blocks interleaved and at most kLive blocks alive. Every
// iteration starts both heaps afresh and runs the whole sequence.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/engine_heap/engine_heap.h"
#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kArea = kBufferA;
constexpr uint32_t kAreaBytes = kBufferB - kBufferA;
constexpr uint32_t kRecord = kBufferB;
constexpr size_t kOperations = 4096;
constexpr size_t kLive = 128;

struct Operation {
  bool allocate;
  uint32_t size;  // bytes to allocate
  uint32_t slot;  // the block this operation makes or frees
};

std::vector<Operation> make_sequence() {
  std::mt19937 random(20240611);
  std::vector<Operation> ops;
  std::vector<uint32_t> live;
  uint32_t slots = 0;
  while (ops.size() < kOperations) {
    const bool free_one = !live.empty() && (live.size() == kLive || random() % 10 < 4);
    if (free_one) {
      const size_t pick = random() % live.size();
      ops.push_back({false, 0, live[pick]});
      live[pick] = live.back();
      live.pop_back();
      continue;
    }
    const uint32_t kind = random() % 10;
    uint32_t size;
    if (kind < 7) {
      size = 16 + random() % (256 - 16 + 1);
    } else if (kind < 9) {
      size = 256 + random() % (4096 - 256 + 1);
    } else {
      size = 4096 + random() % (65536 - 4096 + 1);
    }
    ops.push_back({true, size, slots});
    live.push_back(slots++);
  }
  return ops;
}

uint32_t slot_count(const std::vector<Operation>& ops) {
  uint32_t n = 0;
  for (const Operation& op : ops) n = std::max(n, op.slot + 1);
  return n;
}

void Heap_Ours(benchmark::State& state) {
  GuestWorld world;
  PPCContext& ctx = world.ctx;
  const std::vector<Operation> ops = make_sequence();
  std::vector<uint32_t> blocks(slot_count(ops));
  auto& heap = guest::at<game::EngineHeap>(world.base, kRecord);
  for (auto _ : state) {
    heap.first = 0u;
    heap.fit_mode = 0u;
    ctx.r3 = kRecord;
    ctx.r4 = kArea;
    ctx.r5 = kAreaBytes;
    sub_827510B8(ctx, world.base);
    for (const Operation& op : ops) {
      if (op.allocate) {
        ctx.r3 = kRecord;
        ctx.r4 = op.size;
        ctx.r5 = 0;
        sub_82751120(ctx, world.base);
        blocks[op.slot] = static_cast<uint32_t>(ctx.r3);
      } else if (blocks[op.slot] != 0) {
        game::engine_heap_release(world.base, blocks[op.slot]);
      }
    }
    benchmark::ClobberMemory();
  }
}

// First fit over one address-ordered free list; 16-byte headers and sizes in
// multiples of 16 as in the engine heap; a freed block merges with the free
// blocks next to it.
class FreeListHeap {
 public:
  explicit FreeListHeap(uint32_t bytes) : bytes_(bytes), memory_(bytes / 16) {}

  void reset() {
    head_ = 0;
    at(0) = {bytes_ - kHeader, kNone, 1};
  }

  // Payload offset, or 0 when nothing fits.
  uint32_t allocate(uint32_t size) {
    const uint32_t want = (size + 15u) & ~15u;
    uint32_t prev = kNone;
    for (uint32_t b = head_; b != kNone; prev = b, b = at(b).next_free) {
      Header& block = at(b);
      if (block.size < want) continue;
      uint32_t next = block.next_free;
      if (block.size - want >= kHeader + 16) {
        const uint32_t rest = b + kHeader + want;
        at(rest) = {block.size - want - kHeader, next, 1};
        block.size = want;
        next = rest;
      }
      link(prev, next);
      block.free = 0;
      return b + kHeader;
    }
    return 0;
  }

  void free(uint32_t payload) {
    const uint32_t b = payload - kHeader;
    uint32_t prev = kNone, cur = head_;
    while (cur != kNone && cur < b) prev = cur, cur = at(cur).next_free;
    Header& block = at(b);
    block.free = 1;
    block.next_free = cur;
    link(prev, b);
    if (cur != kNone && b + kHeader + block.size == cur) {
      block.size += kHeader + at(cur).size;
      block.next_free = at(cur).next_free;
    }
    if (prev != kNone && prev + kHeader + at(prev).size == b) {
      at(prev).size += kHeader + block.size;
      at(prev).next_free = block.next_free;
    }
  }

 private:
  struct alignas(16) Header {
    uint32_t size;
    uint32_t next_free;
    uint32_t free;
  };
  static constexpr uint32_t kHeader = 16;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  Header& at(uint32_t offset) { return memory_[offset / 16]; }
  void link(uint32_t prev, uint32_t next) {
    if (prev == kNone) {
      head_ = next;
    } else {
      at(prev).next_free = next;
    }
  }

  uint32_t bytes_;
  std::vector<Header> memory_;
  uint32_t head_ = kNone;
};

void Heap_Host(benchmark::State& state) {
  const std::vector<Operation> ops = make_sequence();
  std::vector<uint32_t> blocks(slot_count(ops));
  FreeListHeap heap(kAreaBytes);
  for (auto _ : state) {
    heap.reset();
    for (const Operation& op : ops) {
      if (op.allocate) {
        blocks[op.slot] = heap.allocate(op.size);
      } else if (blocks[op.slot] != 0) {
        heap.free(blocks[op.slot]);
      }
    }
    benchmark::DoNotOptimize(blocks.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Heap_Ours)->Name("engine_heap_mix/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Heap_Host)->Name("engine_heap_mix/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
