// Emptying a {head, tail} node list: every node leaves with cleared links,
// also when the links run in a circle.
#include "game_test.h"

namespace velra::test {
namespace {

class VacListUnlinkTest : public GameTest {};

TEST_F(VacListUnlinkTest, EveryNodeLeavesWithClearedLinks) {
  constexpr uint32_t kList = 0x83700000, kA = 0x83700100, kB = 0x83700200, kC = 0x83700300;
  for (bool circle : {false, true}) {
    SCOPED_TRACE(circle);
    put_u32(kList, kA);
    put_u32(kList + 4, kC);
    put_u32(kA + 60, kB), put_u32(kB + 56, kA);
    put_u32(kB + 60, kC), put_u32(kC + 56, kB);
    put_u32(kC + 60, circle ? kA : 0);
    put_u32(kA + 56, circle ? kC : 0);
    ctx.r3 = kList;
    sub_826C4320(ctx, base);
    EXPECT_EQ(u32(kList), 0u);
    EXPECT_EQ(u32(kList + 4), 0u);
    for (uint32_t node : {kA, kB, kC}) {
      EXPECT_EQ(u32(node + 56), 0u) << std::hex << node;
      EXPECT_EQ(u32(node + 60), 0u) << std::hex << node;
    }
  }
}

}  // namespace
}  // namespace velra::test
