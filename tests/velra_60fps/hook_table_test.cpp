// Every hook of the port is what callers reach at its guest address: the
// function table's entry and the indirect-call resolver's answer.
#include <algorithm>
#include <vector>

#include "hook_rows.h"
#include "native60_test.h"
#include "orun/memory.h"
#include "ppc/ppc_memory.h"

namespace velra::test {
namespace {

struct Hook {
  uint32_t address;
  PPCFunc* hook;
  PPCFunc* body;
};

// One row per hook; the files that add hooks add their rows here.
const Hook kHooks[] = {
    {0x8258C910, &sub_8258C910, &__imp__sub_8258C910},
    {0x8258E000, &sub_8258E000, &__imp__sub_8258E000},
    {0x8258E0D8, &sub_8258E0D8, &__imp__sub_8258E0D8},
    {0x8258E500, &sub_8258E500, &__imp__sub_8258E500},
    {0x8273C140, &sub_8273C140, &__imp__sub_8273C140},
    {0x825B0028, &sub_825B0028, &__imp__sub_825B0028},
    {0x82417810, &sub_82417810, &__imp__sub_82417810},
    {0x82421CF8, &sub_82421CF8, &__imp__sub_82421CF8},
    {0x82430628, &sub_82430628, &__imp__sub_82430628},
    {0x82424558, &sub_82424558, &__imp__sub_82424558},
    {0x82606B98, &sub_82606B98, &__imp__sub_82606B98},
    {0x82612778, &sub_82612778, &__imp__sub_82612778},
    {0x825E6900, &sub_825E6900, &__imp__sub_825E6900},
    {0x82418280, &sub_82418280, &__imp__sub_82418280},
    {0x82418AA8, &sub_82418AA8, &__imp__sub_82418AA8},
    {0x82417ED8, &sub_82417ED8, &__imp__sub_82417ED8},
    {0x824183F0, &sub_824183F0, &__imp__sub_824183F0},
    {0x8241A630, &sub_8241A630, &__imp__sub_8241A630},
    {0x824187E0, &sub_824187E0, &__imp__sub_824187E0},
    {0x824186C8, &sub_824186C8, &__imp__sub_824186C8},
    {0x8241CD58, &sub_8241CD58, &__imp__sub_8241CD58},
    {0x8241D038, &sub_8241D038, &__imp__sub_8241D038},
    {0x82431050, &sub_82431050, &__imp__sub_82431050},
    {0x8241B1E0, &sub_8241B1E0, &__imp__sub_8241B1E0},
    {0x8241B640, &sub_8241B640, &__imp__sub_8241B640},
    {0x8241EB78, &sub_8241EB78, &__imp__sub_8241EB78},
    {0x8241B748, &sub_8241B748, &__imp__sub_8241B748},
    {0x8241D278, &sub_8241D278, &__imp__sub_8241D278},
    {0x8241E330, &sub_8241E330, &__imp__sub_8241E330},
    {0x8241BFE0, &sub_8241BFE0, &__imp__sub_8241BFE0},
    {0x8241BC30, &sub_8241BC30, &__imp__sub_8241BC30},
};

using HookTableTest = Native60Test;

TEST_F(HookTableTest, EveryHookIsTheTableEntryAndTheResolverAnswer) {
  for (const Hook& h : kHooks) {
    SCOPED_TRACE(fmt::format("{:08X}", h.address));
    const orun::GuestFunctionEntry* entry = kGuestFunctionTable;
    while (entry->guest_address != 0 && entry->guest_address != h.address) ++entry;
    ASSERT_EQ(entry->guest_address, h.address);
    EXPECT_EQ(entry->host_function, h.hook);
    EXPECT_NE(entry->host_function, h.body);
    EXPECT_EQ(orun::ResolveIndirectFunction(h.address), h.hook);
  }
}

// Every row of a hook data file is one of the hooks above.
TEST_F(HookTableTest, EveryHookRowIsListed) {
  std::vector<uint32_t> rows;
  for (const auto& m : game::rows::scene_camera_columns) rows.push_back(m.routine);
  for (const auto& m : game::rows::scene_object_cameras) rows.push_back(m.routine);
  for (const auto& m : game::rows::phase_field_hooks) rows.push_back(m.routine);
  EXPECT_EQ(rows.size(), 21u);
  for (const uint32_t address : rows) {
    EXPECT_TRUE(std::any_of(std::begin(kHooks), std::end(kHooks),
                            [&](const Hook& h) { return h.address == address; }))
        << std::hex << address;
  }
}

}  // namespace
}  // namespace velra::test
