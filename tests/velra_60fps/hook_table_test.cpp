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
