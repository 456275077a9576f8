// The modifier stage: one kernel per node by kind, in list order, nodes of
// unknown kinds stepped over, the next node read after the kernel.
#include <utility>
#include <vector>

#include "apply_fixture.h"

namespace velra::test {
namespace {

// Checks which kernel the modifier stage calls for each node of a unit's list, and in what order.
// The fixture puts fakes at the nine kernel addresses, which log their own address and the node
// passed in r3. A test builds a list, calls run and compares the log; a hook lets it edit the list
// while a kernel is still running.
class SoftBodyModifierTest : public SoftBodyApplyTest {
 protected:
  // Indexed by kind minus 1, so kind 4 runs kKernels[3]; the expected logs rely on this order.
  static constexpr uint32_t kKernels[9] = {0x824A77D8, 0x824A79C0, 0x824A8BB8,
                                           0x824A9450, 0x824A97A0, 0x824A9A98,
                                           0x824AA118, 0x824AA610, 0x824AA7E8};
  static uint32_t modifier(uint32_t i) { return kLists + 0x40 * i; }

  void SetUp() override {
    SoftBodyApplyTest::SetUp();
    make_unit(0);
    for (uint32_t address : kKernels) {
      fake(address, [this, address](PPCContext& c, uint8_t*) {
        ran.push_back({address, guest::r32(c.r3)});
        // Called before the fake returns, so an edit made here is in place when the stage moves
        // on.
        if (on_kernel) on_kernel(guest::r32(c.r3));
      });
    }
  }
  // A modifier list of the given kinds.
  void make_list(const std::vector<uint32_t>& kinds) {
    put_u32(kUnit + 72, kinds.empty() ? 0 : modifier(0));
    for (uint32_t i = 0; i < kinds.size(); ++i) {
      put_u32(modifier(i), kinds[i]);
      put_u32(modifier(i) + 4, i + 1 < kinds.size() ? modifier(i + 1) : 0);
    }
  }
  void run() {
    ran.clear();
    ctx.r3 = kUnit;
    sub_824948B8(ctx, base);
  }
  std::vector<std::pair<uint32_t, uint32_t>> ran;  // kernel, node
  std::function<void(uint32_t)> on_kernel;
};

TEST_F(SoftBodyModifierTest, EveryKindRunsItsKernelInListOrder) {
  make_list({1, 2, 3, 4, 5, 6, 7, 8, 9});
  run();
  ASSERT_EQ(ran.size(), 9u);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(ran[i], std::make_pair(kKernels[i], modifier(i)));
}

TEST_F(SoftBodyModifierTest, UnknownKindsAreSteppedOverAndRepeatsRunAgain) {
  // 0 and 10 lie just outside the known kinds 1 to 9, and 0xFFFFFFFF is -1 when read as signed.
  // Only nodes 1, 4 and 5 may reach the log.
  make_list({0, 4, 10, 0xFFFFFFFF, 4, 9});
  run();
  EXPECT_EQ(ran, (std::vector<std::pair<uint32_t, uint32_t>>{{kKernels[3], modifier(1)},
                                                             {kKernels[3], modifier(4)},
                                                             {kKernels[8], modifier(5)}}));
  make_list({});
  run();
  EXPECT_TRUE(ran.empty());
}

TEST_F(SoftBodyModifierTest, NextNodeIsReadAfterTheKernel) {
  make_list({1, 2, 3});
  // The first kernel unlinks the second node.
  on_kernel = [this](uint32_t node) {
    if (node == modifier(0)) put_u32(modifier(0) + 4, modifier(2));
  };
  run();
  EXPECT_EQ(ran, (std::vector<std::pair<uint32_t, uint32_t>>{{kKernels[0], modifier(0)},
                                                             {kKernels[2], modifier(2)}}));
}

}  // namespace
}  // namespace velra::test
