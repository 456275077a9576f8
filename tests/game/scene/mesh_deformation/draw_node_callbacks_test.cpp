// Draw-node callbacks of deformed parts: each method's own step, its
// forwarding down the chain and its answer at the end of the chain.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

constexpr uint32_t kNode = 0x83E70000, kNext = 0x83E70100;
constexpr uint32_t kNextTable = 0x83E70200;
constexpr uint32_t kElements = 0x83E70300, kElementArray = 0x83E70340;
constexpr uint32_t kElement = 0x83E70400;
constexpr uint32_t kItem = 0x83E70500;
constexpr uint32_t kNextMethod = title::kCodeBase + 0x3B00;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kDevice = 0x83E70600;

using Method = void (*)(PPCContext&, uint8_t*);

class DeformDrawNodeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kNode + 4, 0);
    put_u32(kNode + 8, kElements);
    // The expected use count that sub_8248F318 and sub_8248F440 compare with the running count at
    // kNode + 20.
    put_u32(kNode + 12, 3);
    put_u32(kNode + 16, 0);
    put_u32(kNode + 20, 0);
    put_u32(kElements + 20, 1);
    put_u32(kElements + 32, kElementArray);
    put_u32(kElementArray, kElement);
    put_u32(kElement + 16, 0);
    put_u32(kItem, 0);
    put_u32(kItem + 16, 30);
    put_u32(kItem + 20, 90);
    put_u32(kItem + 80, 0);
    put_u32(kItem + 112, 5);
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kNext, kNextTable);
    // Eight table slots get distinct code addresses, 4 bytes apart, so a forward through the wrong
    // slot cannot look like the right one. Slots 2 to 5 get a recording body below.
    for (uint32_t slot = 0; slot < 8; ++slot)
      put_u32(kNextTable + 4 * slot, kNextMethod + 4 * slot);
    for (uint32_t slot = 2; slot <= 5; ++slot)
      fake(kNextMethod + 4 * slot, [this, slot](PPCContext& c, uint8_t*) {
        forwarded.push_back({slot, guest::r32(c.r3), guest::r32(c.r4)});
        // 0x77 is neither 0 nor 1, the answers the methods give themselves, so it shows that the
        // result came from the next node.
        c.r3 = 0x77;
      });
    // The device's state setters (device + 56 + state) record what is set.
    for (uint32_t state : {0x30u, 0x38u, 0x60u, 0x64u}) {
      // The setter codes lie at kNextMethod + 0x70, 0x78, 0xA0 and 0xA4, clear of the method
      // slots, which end at + 0x1C.
      const uint32_t code = kNextMethod + 0x40 + state;
      put_u32(kDevice + 56 + state, code);
      fake(code, [this, state](PPCContext& c, uint8_t*) {
        states.push_back({state, guest::r32(c.r4)});
      });
    }
    velra::platform::d3d::CallLog().clear();
  }
  std::vector<std::pair<uint32_t, uint32_t>> states;
  // The indexed draws logged, as {device, type, base vertex, first, count}.
  std::vector<std::vector<uint64_t>> draws() const {
    std::vector<std::vector<uint64_t>> out;
    for (const auto& r : velra::platform::d3d::CallLog().records("DrawIndexedPrimitive"))
      out.push_back(r.args);
    return out;
  }
  // Runs method on kNode for kItem, with or without a next node: r3 afterwards.
  uint64_t call(Method method, bool chained) {
    // Rewrites the link for each call and empties forwarded, but leaves states and the draw log
    // alone; a test that compares those clears them first.
    put_u32(kNode + 4, chained ? kNext : 0);
    forwarded.clear();
    ctx.r3 = kNode;
    ctx.r4 = kItem;
    method(ctx, base);
    return ctx.r3;
  }
  struct Forward {
    uint32_t slot, r3, r4;
    bool operator==(const Forward&) const = default;
  };
  std::vector<Forward> forwarded;
};

// A chained call must forward exactly once, in the method's own slot, with r3 changed to the next
// node and r4 still the item.
TEST_F(DeformDrawNodeTest, MethodsForwardInTheirSlotAndAnswerOneAtTheEnd) {
  struct Case {
    Method method;
    uint32_t slot;
  };
  for (const Case& c :
       {Case{sub_8248F2E0, 2}, Case{sub_8248F318, 3}, Case{sub_8248EB68, 4}, Case{sub_8248F1D0, 4},
        Case{sub_8248F3C0, 4}, Case{sub_8248F260, 5}, Case{sub_8248F440, 5}}) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(call(c.method, true), 0x77u);
    EXPECT_EQ(forwarded, (std::vector<Forward>{{c.slot, kNext, kItem}}));
    const uint64_t last = call(c.method, false);
    EXPECT_TRUE(forwarded.empty());
    // The two slot 5 methods are the ones that draw; their r3 at the end of the chain is left
    // unchecked.
    if (c.slot != 5) {
      EXPECT_EQ(last, 1u);
    }
  }
}

TEST_F(DeformDrawNodeTest, CountAndTestLetTheChainDrawOnlyWhenTheUseCountIsDue) {
  // Flag 1 turns the use count on. Each frame counts first and tests second, so the test sees 1,
  // 2, 3 and 4 against the expected 3.
  put_u32(kElement + 16, 1);
  std::vector<uint64_t> answers;
  for (int frame = 0; frame < 4; ++frame) {
    call(sub_8248F2E0, false);
    answers.push_back(call(sub_8248F318, true));
  }
  EXPECT_EQ(u32(kNode + 20), 4u);
  // Due (use count 3 = expected 3) only in the third frame: forwarded then.
  EXPECT_EQ(answers, (std::vector<uint64_t>{0, 0, 0x77, 0}));
  // A flag other than 1, or an element index at the count (no element), goes on.
  for (const auto& [flag, index] : {std::pair{2u, 0u}, std::pair{1u, 1u}}) {
    // The count now stands at 4, so flag 1 with a valid element would answer 0. The forward must
    // come from flag 2 or from index 1 in a list of one.
    put_u32(kElement + 16, flag);
    put_u32(kItem, index);
    EXPECT_EQ(call(sub_8248F318, true), 0x77u);
  }
}

TEST_F(DeformDrawNodeTest, RenderStatesAndDrawsOfEachMethod) {
  struct Case {
    Method method;
    uint32_t element_flag, item_blend, draw_flag, uses, element_index;
    std::vector<std::pair<uint32_t, uint32_t>> states;
    bool draws;
  };
  // States are compared in the order they were set. The last four rows show that sub_8248F440
  // draws with element flag 1, draw flag 1 and 3 uses together; changing any one of them stops
  // both its state and its draw.
  const std::vector<Case> cases = {
      {sub_8248EB68, 1, 0, 0, 0, 0, {{0x60, 1}, {0x64, 64}}, false},
      {sub_8248EB68, 0, 0, 0, 0, 0, {}, false},
      {sub_8248EB68, 1, 0, 0, 0, 1, {}, false},  // no element at the count
      {sub_8248F1D0, 0, 1, 0, 0, 0, {{0x38, 6}, {0x60, 1}, {0x64, 4}}, false},
      {sub_8248F1D0, 0, 0, 0, 0, 0, {{0x38, 6}}, false},
      {sub_8248F3C0, 0, 0, 0, 0, 0, {{0x30, 1}}, false},
      {sub_8248F3C0, 0, 0, 1, 0, 0, {}, false},
      {sub_8248F260, 0, 0, 0, 0, 0, {{0x38, 2}, {0x38, 5}}, true},
      {sub_8248F440, 1, 0, 1, 3, 0, {{0x30, 1}}, true},
      {sub_8248F440, 1, 0, 1, 2, 0, {}, false},
      {sub_8248F440, 1, 0, 0, 3, 0, {}, false},
      {sub_8248F440, 2, 0, 1, 3, 0, {}, false},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(n);
    const Case& c = cases[n];
    put_u32(kElement + 16, c.element_flag);
    put_u32(kItem + 80, c.item_blend);
    put_u32(kNode + 16, c.draw_flag);
    put_u32(kNode + 20, c.uses);
    put_u32(kItem, c.element_index);
    velra::platform::d3d::CallLog().clear();
    states.clear();
    call(c.method, false);
    EXPECT_EQ(states, c.states);
    // First 30 and count 90 are the words SetUp put at kItem + 16 and + 20.
    const std::vector<std::vector<uint64_t>> expected_draws =
        c.draws ? std::vector<std::vector<uint64_t>>{{kDevice, 6, 0, 30, 90}}
                : std::vector<std::vector<uint64_t>>{};
    EXPECT_EQ(draws(), expected_draws);
  }
}

}  // namespace
}  // namespace velra::test
