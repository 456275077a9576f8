// DrawChainTest: the render queue of RenderQueueTest, a small scratch ring,
// and draw objects whose class-table slots are test functions that record
// each call (slot, r3, r4) and answer what the test chose. The batch draws
// (batch, context) are recorded too.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "core/engine/render_context.h"
#include "render/frame_services/scratch_allocator.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {

class DrawChainTest : public RenderQueueTest {
 protected:
  static constexpr uint32_t kRing = 0x83DC880C;
  static constexpr uint32_t kRingStorage = 0x83200000;
  static constexpr uint32_t kRingUnits = 256;
  static constexpr uint32_t kTables = 0x83300000;  // object class tables, 0x40 each
  static constexpr uint32_t kFakes = 0x82600000;   // test functions, 0x100 per table
  // Where the tests place the draw object, the cell that holds it and a
  // description with its batch passes (BatchPass i at kPasses + 0x40 i).
  static constexpr uint32_t kObject = 0x83400000;
  static constexpr uint32_t kCell = 0x83400300;
  static constexpr uint32_t kDescription = 0x83410000;
  static constexpr uint32_t kPassTable = 0x83410100;
  static constexpr uint32_t kPasses = 0x83410200;
  static constexpr uint32_t kBatchDevice = 0x83500000;
  static constexpr uint32_t kBatchMesh = 0x83440000;

  struct Call {
    uint32_t object;
    uint32_t slot;
    uint32_t r3;
    uint32_t r4;
    bool operator==(const Call&) const = default;
  };

  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
    put_u32(kRing + 0, kRingStorage);
    put_u32(kRing + 4, kRingUnits);
    put_u32(kRing + 8, kRingStorage);
    put_u32(kRing + 16, 0);
    put_u32(kRing + 20, kRingStorage);
  }

  // A device for the batch draw, and a bound mesh for the batch at `batch`
  // (the batch draw skips a batch without one).
  void bind_batch(uint32_t batch) {
    put_u32(game::engine::kRenderContext + 72, kBatchDevice);
    put_u32(kBatchMesh, kBatchMesh + 0x40);  // its vertex-buffer references
    put_u32(batch + 12, kBatchMesh);
  }

  // Gives the object at `object` a class table of its own; every slot 0..8
  // records its call and answers answers[slot] in r3 (1 by default) or, for
  // slot 1, opacity in f1; slot 6 answers container, slot 7 matrix. A call
  // of slot 5 (after a batch) is the mark of a batch draw with this context.
  void make_object(uint32_t object) {
    const uint32_t table = kTables + 0x40 * objects;
    const uint32_t fakes = kFakes + 0x100 * objects;
    ++objects;
    put_u32(object, table);
    for (uint32_t slot = 0; slot <= 8; ++slot) {
      put_u32(table + 4 * slot, fakes + 4 * slot);
      fake(fakes + 4 * slot, [this, object, slot](PPCContext& c, uint8_t*) {
        calls.push_back({object, slot, guest::r32(c.r3), guest::r32(c.r4)});
        if (slot == 5) batch_draws.push_back({guest::r32(c.r4), object});
        auto& a = answers[object];
        if (slot == 1) {
          c.f1 = a.opacity;
        } else if (slot == 6) {
          c.r3 = a.container;
        } else if (slot == 7) {
          c.r3 = a.matrix;
        } else if (slot != 0 && slot != 5 && slot != 8) {
          c.r3 = a.reply.count(slot) ? a.reply[slot] : 1;
        }
      });
    }
  }

  // The calls of one slot, in order.
  std::vector<Call> calls_of(uint32_t slot) const {
    std::vector<Call> out;
    for (const auto& c : calls) {
      if (c.slot == slot) out.push_back(c);
    }
    return out;
  }

  // The live entries of list k.
  std::vector<uint32_t> entries(int k) {
    std::vector<uint32_t> out;
    for (uint32_t s = record(k).begin; s < record(k).next; s += 4) out.push_back(u32(s));
    return out;
  }

  struct Answers {
    double opacity = 1.0;
    uint32_t container = 0;
    uint32_t matrix = 0;
    std::map<uint32_t, uint32_t> reply;
  };
  std::map<uint32_t, Answers> answers;
  std::vector<Call> calls;
  std::vector<std::pair<uint32_t, uint32_t>> batch_draws;
  uint32_t objects = 0;
};

}  // namespace velra::test
