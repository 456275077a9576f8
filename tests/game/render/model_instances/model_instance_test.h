// Fixture of the model instance tests: the signature strings and name
// fragments of the image, a deformation block in pointer form with signed
// entries (each with a mesh of no points) and settings records, and a record
// of the kernel calls (the kernels answer as the test sets).
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "render/model_instances/model_instances.h"

namespace velra::test {

namespace mi = velra::game::model_instances;

class ModelInstanceTest : public WorkerLoopTest {
 protected:
  static constexpr uint32_t kBlock = 0x83E00000;
  static constexpr uint32_t kEntries = 0x83E01000;   // 0x200 bytes each
  static constexpr uint32_t kControls = 0x83E10000;  // 0x100 bytes each
  static constexpr uint32_t kSettings = 0x83E18000;  // 0x80 bytes each
  static constexpr uint32_t kNames = 0x83E1C000;     // 0x40 bytes each
  static constexpr uint32_t kMemory = 0x83E40000;
  static constexpr uint32_t kPose = 0x82493398;
  static constexpr uint32_t kSolve = 0x82493920;
  static constexpr uint32_t kUpdate = 0x824969F0;
  static constexpr uint32_t kBuffer = 0x82496F88;
  static constexpr uint32_t kParams = 0x824974F8;

  struct Call {
    uint32_t routine, r3, r4;
    uint64_t r5, r6;
    // The caller's doublewords at +80 (where a matrix from r5 continues) and
    // +88 (the same for one from r6).
    uint64_t stack80, stack88;
  };

  void SetUp() override {
    WorkerLoopTest::SetUp();
    put_string(mi::kDeformationSignature, "DFBLOCK");
    put_string(mi::kLinkPointSignature, "LINKPTS");
    put_string(mi::kSimulationSignature, "SIMBLOCK");
    put_string(0x822A7AEC, "_b8");
    put_string(0x822A7AF4, "_b14");
    answer = [this](uint32_t a, PPCContext& c, uint8_t* b) {
      switch (a) {
        case kPose:
        case kSolve:
        case kUpdate:
        case kBuffer:
        case kParams: record_kernel(a, c, b); return;
        default: return;
      }
    };
    // The kernels are reached through their function-table entries: each
    // records its call here instead of running.
    for (const uint32_t k : {kPose, kSolve, kUpdate, kBuffer, kParams})
      fake(k, [this, k](PPCContext& c, uint8_t* b) { record_kernel(k, c, b); });
    sub_824AEC10(ctx, base);
  }

  void record_kernel(uint32_t a, PPCContext& c, uint8_t* b) {
    {
      std::lock_guard lock(calls_mutex);
      calls.push_back({a, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), c.r5, c.r6,
                       guest::load_u64(b, guest::r32(c.r1) + 80),
                       guest::load_u64(b, guest::r32(c.r1) + 88)});
    }
    if (on_kernel) on_kernel(a, c);
  }

  static uint32_t entry(uint32_t i) { return kEntries + 0x200 * i; }
  // Entry i's settings record: its stored one until creation binds the
  // entry, then the one laid out in the instance memory.
  uint32_t control(uint32_t i) const { return u32(entry(i) + 76); }
  // The entry's cost figure: with no collision nodes, its mesh's point
  // count (set after creation, so that the binding lays out no points).
  void set_cost(uint32_t e, uint32_t points) { put_u32(u32(e + 36) + 36, points); }

  // A block of n signed entries named "part<i>" (or by `names`), each with a
  // control record and a settings record, at `block`.
  void make_block(uint32_t n, std::vector<std::string> names = {}, uint32_t block = kBlock,
                  uint32_t first = 0) {
    put_string(block, "DFBLOCK");
    put_u32(block + 16, 2);
    put_u32(block + 20, 1);
    put_u32(block + 24, n);
    const uint32_t table = block + 0x100;
    put_u32(block + 28, table);
    put_u32(block + 32, 0);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t e = entry(first + i);
      put_u32(table + 4 * i, e);
      put_string(e, "SIMBLOCK");
      put_u32(e + 28, 1);
      put_u32(e + 32, kSettings + 0x80 * (first + i));
      put_u32(e + 76, kControls + 0x100 * (first + i));
      put_u32(e + 36, e + 0x100);  // a mesh without points
      const uint32_t name = kNames + 0x40 * (first + i);
      put_string(name, i < names.size() ? names[i] : "part" + std::to_string(i));
      put_u32(e + 60, name);
    }
  }

  int32_t create(uint32_t block, int32_t handle, uint32_t memory = kMemory) {
    ctx.r3 = block;
    ctx.r4 = memory;
    ctx.r5 = 0;
    ctx.r6 = guest::sign_extend(handle);
    sub_824AECD8(ctx, base);
    return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
  }
  void release(int32_t handle) {
    ctx.r3 = guest::sign_extend(handle);
    sub_824AEF68(ctx, base);
  }
  mi::ModelInstance& record(int32_t h) { return mi::instance(base, h); }

  std::vector<Call> kernel_calls() {
    std::lock_guard lock(calls_mutex);
    return calls;
  }
  void clear_calls() {
    std::lock_guard lock(calls_mutex);
    calls.clear();
  }

  // Work-memory bytes of a block as its sizing reports them.
  uint32_t block_bytes(uint32_t block) {
    ctx.r3 = block;
    sub_82491C68(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::function<void(uint32_t, PPCContext&)> on_kernel;
  orun::HostMutex calls_mutex;
  std::vector<Call> calls;
};

}  // namespace velra::test
