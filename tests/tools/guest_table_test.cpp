/*
 * Checks a five-entry guest function table and the hooks in it, both by direct calls and by calls
 * through the indirect-call table. The fixture hands the table to GuestTest, whose SetUp installs
 * it afresh for each test. Tests pass arguments in ctx.r3 and ctx.r4 and read the result back from
 * ctx.r3.
 */
#include <gtest/gtest.h>

#include "fixture_hook_rows.h"
#include "function_table.h"
#include "guest_test.h"
#include "velra_pch.h"

extern int g_fixture_hook_calls;

namespace {

class GuestTableTest : public velra::test::GuestTest {
 protected:
  const orun::GuestFunctionEntry* function_table() const override {
    return velra::kGuestFunctionTable;
  }
  void SetUp() override {
    GuestTest::SetUp();
    // The counter is a global that outlives a test, and the tests below expect exactly one call.
    g_fixture_hook_calls = 0;
  }
};

TEST_F(GuestTableTest, TableIsSortedAndEndsWithAZeroPair) {
  ASSERT_EQ(velra::kGuestFunctionCount, 5u);
  const uint64_t expected[] = {0x82410000, 0x82410010, 0x82410020, 0x82410030, 0x82410040};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(velra::kGuestFunctionTable[i].guest_address, expected[i]);
    EXPECT_NE(velra::kGuestFunctionTable[i].host_function, nullptr);
  }
  // The zero pair sits one past the counted entries and ends the table for code that walks it
  // without a count.
  EXPECT_EQ(velra::kGuestFunctionTable[5].guest_address, 0u);
  EXPECT_EQ(velra::kGuestFunctionTable[5].host_function, nullptr);
}

TEST_F(GuestTableTest, HookedEntryHoldsTheHookAndUnhookedTheForwarder) {
  EXPECT_EQ(velra::kGuestFunctionTable[2].host_function, &sub_82410020);
  EXPECT_EQ(velra::kGuestFunctionTable[0].host_function, &sub_82410000);
}

TEST_F(GuestTableTest, HookCatchesADirectCall) {
  ctx.r3 = 5;
  sub_82410010(ctx, base);  // (5 * 2 + 100) + 1
  EXPECT_EQ(ctx.r3, 111u);
  EXPECT_EQ(g_fixture_hook_calls, 1);
}

TEST_F(GuestTableTest, HookCatchesAnIndirectCallThroughTheTable) {
  ctx.r3 = 1;
  ctx.r4 = 0x82410020;
  // Calls the address in r4, so the hook is reached through its slot: 1 * 2 + 100.
  sub_82410030(ctx, base);
  EXPECT_EQ(ctx.r3, 102u);
  EXPECT_EQ(g_fixture_hook_calls, 1);
}

// A hook written from a data row: in the table, reached by direct and
// indirect calls, over the game's own body, and in its family's member list.
TEST_F(GuestTableTest, HookRowClaimsItsEntryAndRunsItsEngineOverTheBody) {
  EXPECT_EQ(velra::kGuestFunctionTable[4].host_function, &sub_82410040);
  EXPECT_EQ(orun::ResolveIndirectFunction(0x82410040), &sub_82410040);
  ctx.r3 = 2;
  sub_82410040(ctx, base);  // 2 * 3 + 7
  EXPECT_EQ(ctx.r3, 13u);
  ctx.r3 = 1;
  ctx.r4 = 0x82410040;
  // The same hook reached through r4: 1 * 3 + 7.
  sub_82410030(ctx, base);
  EXPECT_EQ(ctx.r3, 10u);
  ASSERT_EQ(velra::game::rows::fixture_hook_rows.size(), 1u);
  EXPECT_EQ(velra::game::rows::fixture_hook_rows[0].routine, 0x82410040u);
  // This amount is the 7 added in both results above.
  EXPECT_EQ(velra::game::rows::fixture_hook_rows[0].row.amount, 7);
}

TEST_F(GuestTableTest, ResolverFindsEveryTableEntryAndNothingElse) {
  EXPECT_EQ(orun::ResolveIndirectFunction(0x82410020), &sub_82410020);
  EXPECT_EQ(orun::ResolveIndirectFunction(0x82410030), &sub_82410030);
  // Only an exact start address resolves: this one lies between two entries, the next just past
  // the last one's start.
  EXPECT_EQ(orun::ResolveIndirectFunction(0x82410004), nullptr);
  EXPECT_EQ(orun::ResolveIndirectFunction(0x82410044), nullptr);
}

}  // namespace
