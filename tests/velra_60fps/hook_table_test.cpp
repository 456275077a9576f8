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
    {0x824110C0, &sub_824110C0, &__imp__sub_824110C0},
    {0x82411360, &sub_82411360, &__imp__sub_82411360},
    {0x824C0B78, &sub_824C0B78, &__imp__sub_824C0B78},
    {0x8258C910, &sub_8258C910, &__imp__sub_8258C910},
    {0x8258E000, &sub_8258E000, &__imp__sub_8258E000},
    {0x8258E0D8, &sub_8258E0D8, &__imp__sub_8258E0D8},
    {0x8258E500, &sub_8258E500, &__imp__sub_8258E500},
    {0x825A0FD8, &sub_825A0FD8, &__imp__sub_825A0FD8},
    {0x825A4E78, &sub_825A4E78, &__imp__sub_825A4E78},
    {0x82666DA0, &sub_82666DA0, &__imp__sub_82666DA0},
    {0x826676A0, &sub_826676A0, &__imp__sub_826676A0},
    {0x82668CC8, &sub_82668CC8, &__imp__sub_82668CC8},
    {0x82669180, &sub_82669180, &__imp__sub_82669180},
    {0x8273C140, &sub_8273C140, &__imp__sub_8273C140},
    {0x82745140, &sub_82745140, &__imp__sub_82745140},
    {0x82781150, &sub_82781150, &__imp__sub_82781150},
    {0x827D0FB8, &sub_827D0FB8, &__imp__sub_827D0FB8},
    {0x829BD948, &sub_829BD948, &__imp__sub_829BD948},
    {0x829BF270, &sub_829BF270, &__imp__sub_829BF270},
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
