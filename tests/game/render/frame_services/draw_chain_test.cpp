// Object entries of the render queue and the draw-chain node methods: the
// list selector of the object entry, the entry callback, matrix publishing,
// the batch filters, depth writes off and the part and batch draws.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "render/frame_services/draw_chain_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kNext = 0x83400100;
constexpr uint32_t kNode = 0x83400200;
constexpr uint32_t kBatches = 0x83420000;  // DrawBatch i at kBatches + 0x20 i (0x100 i when drawn)
constexpr uint32_t kPart = 0x83430000;
constexpr uint32_t kPartTable = 0x83430100;

// Transform slot k of the engine's array.
constexpr uint32_t engine_slots(uint32_t k) { return game::engine::kTransformSlots + 64 * k; }

using DrawEntryTest = DrawChainTest;

// The call takes the cell holding the object's address, the selector, a signed key and the flags
// in r3 to r6. Selector s ends up in list 2s + 1.
TEST_F(DrawEntryTest, SelectorPicksListOneThreeOrFive) {
  make_object(kObject);
  put_u32(kCell, kObject);
  const struct {
    uint32_t selector;
    int list;
  } cases[] = {{0, 1}, {1, 3}, {2, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    lay_out();
    ctx.r3 = kCell;
    ctx.r4 = c.selector;
    ctx.r5 = static_cast<uint32_t>(-7);
    // Only the low 16 bits fit the entry's flag halfword: 0x1FFFF is stored as 0xFFFF.
    ctx.r6 = 0x1FFFF;
    sub_8275BC68(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    // An entry is 16 bytes: key, callback and argument words, then two halfwords, the flags and
    // zero.
    EXPECT_EQ(record(0).next, kArena + 16);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(entries(k).size(), k == c.list ? 1u : 0u) << k;
    ASSERT_EQ(entries(c.list).size(), 1u);
    const uint32_t e = entries(c.list)[0];
    EXPECT_EQ(e, kArena);
    EXPECT_EQ(static_cast<int32_t>(u32(e)), -7);
    EXPECT_EQ(u32(e + 4), 0x8275BD70u);
    EXPECT_EQ(u32(e + 8), kObject);
    EXPECT_EQ(u16(e + 12), 0xFFFF);
    EXPECT_EQ(u16(e + 14), 0);
  }
}

TEST_F(DrawEntryTest, UnknownSelectorTakesItsBytesAndQueuesNothing) {
  put_u32(kCell, kObject);
  ctx.r3 = kCell;
  ctx.r4 = 3;
  sub_8275BC68(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  // The 16 bytes stay taken although no list refers to them, unlike the full-list case below,
  // which gives them back.
  EXPECT_EQ(record(0).next, kArena + 16);
  EXPECT_EQ(record(0).requests, 16u);
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(entries(k).empty()) << k;
}

TEST_F(DrawEntryTest, FullArenaOrListDropsTheEntry) {
  put_u32(kCell, kObject);
  lay_out(16, 0);  // room for one entry, no list slot
  ctx.r3 = kCell;
  ctx.r4 = 0;
  sub_8275BC68(ctx, base);
  // The result is 1 for a dropped entry too, so a caller cannot tell it from a queued one.
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_TRUE(entries(1).empty());
  EXPECT_EQ(record(0).next, kArena);  // the arena got its bytes back
  lay_out(8, 8);                      // no room in the arena
  ctx.r3 = kCell;
  ctx.r4 = 0;
  sub_8275BC68(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_TRUE(entries(1).empty());
  EXPECT_EQ(record(0).next, kArena);
}

TEST_F(DrawEntryTest, EntryWithFlagBitClearIsQueuedButNeverCalled) {
  make_object(kObject);
  put_u32(kCell, kObject);
  ctx.r3 = kCell;
  ctx.r4 = 0;
  ctx.r6 = 0;
  sub_8275BC68(ctx, base);
  ASSERT_EQ(entries(1).size(), 1u);
  EXPECT_EQ(u16(entries(1)[0] + 12), 0);
  ctx.r3 = kQueue;
  sub_827571F8(ctx, base);  // dispatch
  // The callback asks slot 2 of its object first, and that would be recorded, so an empty list
  // means it never ran.
  EXPECT_TRUE(calls.empty());
}

TEST_F(DrawEntryTest, CallbackDrawsTheObjectAsItsOwnContextWhenPrepared) {
  make_object(kObject);
  for (uint32_t prepared : {0u, 1u}) {
    SCOPED_TRACE(prepared);
    calls.clear();
    answers[kObject].reply[2] = prepared;
    ctx.r3 = 1;
    ctx.r4 = kObject;
    sub_8275BD70(ctx, base);
    // Slot 2 decides: 0 stops there, 1 goes on to slot 8. Both calls get the object as r3 and
    // again as r4, where a separate context would otherwise go.
    std::vector<Call> expected = {{kObject, 2, kObject, kObject}};
    if (prepared) expected.push_back({kObject, 8, kObject, kObject});
    EXPECT_EQ(calls, expected);
  }
}

class DrawNodeTest : public DrawChainTest {
 protected:
  // A description of `count` batch passes with the given pass values and
  // extra-list flags, and a node at kNode with class table 0 wrapping next.
  void describe(std::vector<std::pair<uint32_t, uint32_t>> passes) {
    put_u32(kDescription + 20, static_cast<uint32_t>(passes.size()));
    put_u32(kDescription + 32, kPassTable);
    for (uint32_t i = 0; i < passes.size(); ++i) {
      put_u32(kPassTable + 4 * i, kPasses + 0x40 * i);
      put_u32(kPasses + 0x40 * i + 8, passes[i].first);
      put_u32(kPasses + 0x40 * i + 16, passes[i].second);
      // The batch's first word is its number, which the filters use to find its pass in the table.
      put_u32(kBatches + 0x20 * i, i);
    }
  }
  // What field8 points to depends on the method run: the description for the filters, the part or
  // the batch for the draw nodes. field12 is the pass value for the pass filter. The class-table
  // word is not written, as run calls the method directly.
  void node(uint32_t next, uint32_t field8 = kDescription, uint32_t field12 = 0) {
    put_u32(kNode + 4, next);
    put_u32(kNode + 8, field8);
    put_u32(kNode + 12, field12);
  }
  uint32_t run(void (*method)(PPCContext&, uint8_t*), uint32_t r4) {
    ctx.r3 = kNode;
    ctx.r4 = r4;
    method(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(DrawNodeTest, FiltersTakeOnlyTheirBatches) {
  describe({{2, 0}, {8, 1}, {1, 0}});
  put_u32(kBatches + 0x20 * 3, 3);  // a batch number past the description
  make_object(kNext);
  // 7 differs from the 0 and 1 that the filters answer themselves, so it shows the next object's
  // reply being handed back unchanged.
  answers[kNext].reply[3] = 7;
  const struct {
    bool pass_filter;
    uint32_t pass;
    uint32_t batch;
    bool with_next;
    uint32_t result;
  } cases[] = {
      {true, 8, 1, true, 7},   {true, 8, 1, false, 1}, {true, 2, 1, true, 0},
      {true, 2, 0, false, 1},  {true, 1, 3, true, 0},  {false, 0, 1, true, 7},
      {false, 0, 1, false, 1}, {false, 0, 0, true, 0}, {false, 0, 3, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pass_filter << " " << c.pass << " " << c.batch);
    calls.clear();
    node(c.with_next ? kNext : 0, kDescription, c.pass);
    const uint32_t batch = kBatches + 0x20 * c.batch;
    // sub_8275AC68 goes by the batch's pass value, sub_8275AD08 by its extra-list flag. Batch 1
    // has value 8 and flag 1, so it passes for pass 8 and is refused for pass 2. A refusal, also
    // for batch number 3 of this three-pass description, returns 0 without asking next.
    EXPECT_EQ(run(c.pass_filter ? sub_8275AC68 : sub_8275AD08, batch), c.result);
    if (c.with_next && c.result != 0) {
      EXPECT_EQ(calls, (std::vector<Call>{{kNext, 3, kNext, batch}}));
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST_F(DrawNodeTest, MatrixNodesPublishTheirMatricesThenPassPrepareOn) {
  make_object(kNext);
  answers[kNext].reply[2] = 5;
  const struct {
    void (*method)(PPCContext&, uint8_t*);
    uint32_t count;
  } cases[] = {{sub_8275AA18, 1}, {sub_8275AAB0, 2}, {sub_8275AB70, 3}};
  for (const auto& c : cases) {
    for (bool with_next : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.count << " " << with_next);
      // Clears slots 3 to 5 each round, since matrices left by the round before would hide a
      // method that publishes nothing.
      for (uint32_t i = 0; i < 64 * 3; i += 4) put_u32(engine_slots(3) + i, 0);
      node(with_next ? kNext : 0);
      // All three matrices are filled even for a node that publishes one, so a copy too many
      // shows: slot 4 would then hold 100 to 115 instead of zeros.
      for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 16; ++i) put_f32(kNode + 16 + 64 * k + 4 * i, 100.0f * k + i);
      }
      EXPECT_EQ(run(c.method, 0), with_next ? 5u : 1u);
      for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 16; ++i) {
          EXPECT_EQ(f32(engine_slots(3 + k) + 4 * i), k < c.count ? 100.0f * k + i : 0.0f)
              << k << " " << i;
        }
      }
    }
  }
}

TEST_F(DrawNodeTest, DepthWriteOffTurnsDepthWritesOffAndAsksNext) {
  constexpr uint32_t kDevice = 0x83500000;
  constexpr uint32_t kSetter = 0x82700000;
  put_u32(game::engine::kRenderContext + 72, kDevice);
  // The method reaches the setter through the address stored 104 bytes into the device, so the
  // fake receives the value it writes.
  put_u32(kDevice + 56 + 48, kSetter);
  std::vector<uint32_t> values;
  fake(kSetter, [&](PPCContext& c, uint8_t*) { values.push_back(guest::r32(c.r4)); });
  make_object(kNext);
  answers[kNext].reply[4] = 9;
  for (bool with_next : {false, true}) {
    SCOPED_TRACE(with_next);
    values.clear();
    calls.clear();
    node(with_next ? kNext : 0);
    EXPECT_EQ(run(sub_8275ADA0, kBatches), with_next ? 9u : 1u);
    EXPECT_EQ(values, std::vector<uint32_t>{0});
    if (with_next) {
      EXPECT_EQ(calls, (std::vector<Call>{{kNext, 4, kNext, kBatches}}));
    }
  }
}

TEST_F(DrawNodeTest, PartNodeDrawsAcceptedBatchesThenPassesTheDrawOn) {
  constexpr uint32_t kContext = 0x83400400;
  // This has to be the first object made: make_object hands out blocks from kFakes in order, and
  // kFakes + 12 below is slot 3 of the first one.
  make_object(kContext);
  make_object(kNext);
  put_u32(kPart + 32, kPartTable);
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(kPartTable + 4 * i, kBatches + 0x100 * i);
    // Without a bound mesh an accepted batch would be skipped and never reach batch_draws.
    bind_batch(kBatches + 0x100 * i);
  }
  for (uint32_t count : {0u, 3u}) {
    SCOPED_TRACE(count);
    calls.clear();
    batch_draws.clear();
    put_u32(kPart + 20, count);
    answers[kContext].reply[3] = 1;
    // The context refuses the middle batch.
    fake(kFakes + 12, [this](PPCContext& c, uint8_t*) {
      // This function replaces the one make_object installed, so it must record the call itself
      // for calls_of(3) to count it.
      calls.push_back({kContext, 3, guest::r32(c.r3), guest::r32(c.r4)});
      c.r3 = guest::r32(c.r4) != kBatches + 0x100;
    });
    node(kNext, kPart);
    run(sub_8275A8F0, kContext);
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    if (count) drawn = {{kBatches, kContext}, {kBatches + 0x200, kContext}};
    EXPECT_EQ(batch_draws, drawn);
    // All three batches are offered, though only the first and third are drawn. The next object
    // gets the draw either way, even for an empty part.
    EXPECT_EQ(calls_of(3).size(), count);
    EXPECT_EQ(calls_of(8), (std::vector<Call>{{kNext, 8, kNext, kContext}}));
  }
}

TEST_F(DrawNodeTest, BatchNodeDrawsItsBatchWhenAccepted) {
  constexpr uint32_t kContext = 0x83400400;
  make_object(kContext);
  bind_batch(kBatches);
  // In the last case the context would accept, so it is the zero batch address that stops the
  // draw, before slot 3 is asked.
  const struct {
    uint32_t batch;
    uint32_t accepted;
    bool drawn;
  } cases[] = {{kBatches, 1, true}, {kBatches, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.batch << " " << c.accepted);
    calls.clear();
    batch_draws.clear();
    answers[kContext].reply[3] = c.accepted;
    node(0, c.batch);
    run(sub_8275A9B0, kContext);
    EXPECT_EQ(calls_of(3).size(), c.batch ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(batch_draws, (std::vector<std::pair<uint32_t, uint32_t>>{{c.batch, kContext}}));
    } else {
      EXPECT_TRUE(batch_draws.empty());
    }
  }
}

}  // namespace
}  // namespace velra::test
