// Every hook of the port is what callers reach at its guest address: the
// function table's entry and the indirect-call resolver's answer.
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
    // Winnings, timing consumers, the water slide.
    {0x82433740, &sub_82433740, &__imp__sub_82433740},
    {0x82433CD0, &sub_82433CD0, &__imp__sub_82433CD0},
    {0x82435360, &sub_82435360, &__imp__sub_82435360},
    {0x82455330, &sub_82455330, &__imp__sub_82455330},
    {0x82459010, &sub_82459010, &__imp__sub_82459010},
    {0x82459698, &sub_82459698, &__imp__sub_82459698},
    {0x8245D4E0, &sub_8245D4E0, &__imp__sub_8245D4E0},
    {0x8245DE40, &sub_8245DE40, &__imp__sub_8245DE40},
    {0x826A7748, &sub_826A7748, &__imp__sub_826A7748},
    {0x8245E628, &sub_8245E628, &__imp__sub_8245E628},
    {0x8244B348, &sub_8244B348, &__imp__sub_8244B348},
    {0x824F19F0, &sub_824F19F0, &__imp__sub_824F19F0},
    {0x82699980, &sub_82699980, &__imp__sub_82699980},
    {0x826CAAA8, &sub_826CAAA8, &__imp__sub_826CAAA8},
    {0x825A4550, &sub_825A4550, &__imp__sub_825A4550},
    {0x825B0050, &sub_825B0050, &__imp__sub_825B0050},
    {0x825F3110, &sub_825F3110, &__imp__sub_825F3110},
    {0x825B7C08, &sub_825B7C08, &__imp__sub_825B7C08},
    {0x825E04C8, &sub_825E04C8, &__imp__sub_825E04C8},
    {0x82605298, &sub_82605298, &__imp__sub_82605298},
    {0x8265E7B8, &sub_8265E7B8, &__imp__sub_8265E7B8},
    {0x82740E08, &sub_82740E08, &__imp__sub_82740E08},
    {0x826A4288, &sub_826A4288, &__imp__sub_826A4288},
    {0x826A4AB8, &sub_826A4AB8, &__imp__sub_826A4AB8},
    {0x826A4800, &sub_826A4800, &__imp__sub_826A4800},
    {0x826A4CF0, &sub_826A4CF0, &__imp__sub_826A4CF0},
    {0x826A4E00, &sub_826A4E00, &__imp__sub_826A4E00},
    {0x826A75A8, &sub_826A75A8, &__imp__sub_826A75A8},
    {0x826A7C70, &sub_826A7C70, &__imp__sub_826A7C70},
    {0x826A69A8, &sub_826A69A8, &__imp__sub_826A69A8},
    {0x825F83D0, &sub_825F83D0, &__imp__sub_825F83D0},
    {0x826F42B0, &sub_826F42B0, &__imp__sub_826F42B0},
    {0x826F43F0, &sub_826F43F0, &__imp__sub_826F43F0},
    {0x826F4518, &sub_826F4518, &__imp__sub_826F4518},
    {0x826F4650, &sub_826F4650, &__imp__sub_826F4650},
    {0x826F46C8, &sub_826F46C8, &__imp__sub_826F46C8},
    {0x826A3440, &sub_826A3440, &__imp__sub_826A3440},
    {0x826A34C8, &sub_826A34C8, &__imp__sub_826A34C8},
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

}  // namespace
}  // namespace velra::test
