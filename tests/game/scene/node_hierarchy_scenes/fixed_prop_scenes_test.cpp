// The fixed-prop classes A5 and A6: loader, update and their own props.
#include "node_hierarchy_test.h"

namespace velra::test {
namespace {

using Routine = void (*)(PPCContext&, uint8_t*);
using FixedPropScenesTest = NodeHierarchyTest;

// Both classes go through the same steps: load the class's fixed prop array, then update it, with
// the prop class's table pointing at recording functions. A case differs only in its routines, its
// first prop address and its prop count.
TEST_F(FixedPropScenesTest, FixedPropClassesHandleTheirOwnProps) {
  struct Case {
    const char* name;
    Routine load, update, draw;
    uint32_t first, count;
  };
  const Case cases[] = {
      {"A5", sub_825CA860, sub_825CA8D0, sub_825CA988, 0x82E2FA90, 2},
      {"A6", sub_825CA9F8, sub_825CAA68, sub_825CAAF8, 0x82E2FAE0, 1},
  };
  constexpr uint32_t kPropClass = 0x83E70000, kPrepared = 0x82500410;
  // Static, since a lambda turned into a plain function pointer can capture nothing.
  static std::vector<uint32_t> resources_asked;
  put_u32(kPropClass + 4 * ls::kPropLoad, kLoadFn);
  put_u32(kPropClass + 4 * ls::kPropResources, kPrepared);
  fake(
      kPrepared, +[](PPCContext& c, uint8_t*) {
        resources_asked.push_back(guest::r32(c.r3));
        c.r3 = kResources;
      });
  set_nodes(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls().clear();
    // A scale of 3 is put in node 0's slot first, so the identity expected at the end must have
    // been written by the class's own routines.
    put_matrix(kSlots, scale(3));
    resources_asked.clear();
    // Props lie 40 bytes apart and begin with their class table's address; A5's second is at
    // 0x82E2FAB8.
    for (uint32_t i = 0; i < c.count; ++i) put_u32(c.first + 40 * i, kPropClass);
    put_u32(kObject + 8, 7);
    ctx.r3 = kObject;
    c.load(ctx, base);
    EXPECT_EQ(u32(kObject + 4), c.first);
    EXPECT_EQ(u32(kObject + 8), c.count);
    const auto loads = calls_of(ls::kPropLoad);
    ASSERT_EQ(loads.size(), c.count);
    for (uint32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(loads[i].prop, c.first + 40 * i);
      EXPECT_EQ(loads[i].r4, kResources);
    }
    // The update asks each prop for its resources once, whatever the count word.
    put_u32(kObject + 8, 5);
    ctx.r3 = kObject;
    c.update(ctx, base);
    std::vector<uint32_t> want;
    for (uint32_t i = 0; i < c.count; ++i) want.push_back(c.first + 40 * i);
    EXPECT_EQ(resources_asked, want);
    expect_matrix(matrix(kSlots), kIdentity, "node matrix");
  }
}

}  // namespace
}  // namespace velra::test
