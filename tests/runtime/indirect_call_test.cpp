// Indirect guest calls: the table, the resolver fallback, out-of-range targets,
// frames and traps.
#include <gtest/gtest.h>

#include "guest_test.h"
#include "orun/runtime.h"

namespace {

using velra::test::GuestTest;

void add_one(PPCContext& ctx, uint8_t*) { ctx.r3 += 1; }
void add_ten(PPCContext& ctx, uint8_t*) { ctx.r3 += 10; }

// A table that holds 0x82410100 (add_ten) only.
const orun::GuestFunctionEntry kTable[] = {{0x82410100, add_ten}, {0, nullptr}};

class IndirectCallTest : public GuestTest {
 protected:
  const orun::GuestFunctionEntry* function_table() const override { return kTable; }
};

TEST_F(IndirectCallTest, TableSlotIsCalledWithoutTheResolver) {
  fake(0x82410200, add_one);
  ctx.r3 = 1;
  ctx.indirect_target = 0xDEADBEEF;
  guest::call_indirect(ctx, base, 0x82410200);
  EXPECT_EQ(ctx.r3, 2u);
  EXPECT_EQ(ctx.indirect_target, 0xDEADBEEFu);  // untouched on a table hit
}

TEST_F(IndirectCallTest, InstalledTableFillsTheSlots) {
  PPCFunc** slot = guest::indirect_slot(base, 0x82410100);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, &add_ten);
  // The slot lies at the table base + 2 x (address - code base).
  EXPECT_EQ(reinterpret_cast<uint8_t*>(slot),
            guest::host_ptr(base, velra::test::kIndirectTable + 0x100 * 2));
}

TEST_F(IndirectCallTest, EmptySlotFallsBackToTheResolverAndRecordsTheTarget) {
  // Clear the slot the table filled: the resolver still knows the function.
  fake(0x82410100, static_cast<PPCFunc*>(nullptr));
  ctx.r3 = 0;
  guest::call_indirect(ctx, base, 0x82410100);
  EXPECT_EQ(ctx.r3, 10u);
  EXPECT_EQ(ctx.indirect_target, 0x82410100u);
}

// An unresolved call answers r3 = 0 and f1 = 0, whatever the caller left
// there (a class-table call leaves the object's address in r3), and touches
// no other register.
TEST_F(IndirectCallTest, UnresolvedTargetsAreReportedAndAnswerZero) {
  for (uint32_t target : {0x82410300u, 0x00001234u, 0x82A7A000u, 0x90000000u}) {
    SCOPED_TRACE(target);
    ctx.r3 = 0x83000040, ctx.r4 = 7, ctx.f1 = 2.5, ctx.f2 = 3.5;
    guest::call_indirect(ctx, base, target);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(ctx.f1, 0.0);
    EXPECT_EQ(ctx.r4, 7u);
    EXPECT_EQ(ctx.f2, 3.5);
    EXPECT_EQ(ctx.indirect_target, target);
  }
  // A virtual call through an empty slot answers 0, not the object it was
  // called on.
  constexpr uint32_t kObject = 0x83000000, kClassTable = 0x83000100;
  put_u32(kObject, kClassTable);
  ctx.f1 = 2.5;
  guest::call_virtual(ctx, base, kObject, 9);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(ctx.f1, 0.0);
  EXPECT_TRUE(logged("cpu", "82410300"));
  EXPECT_TRUE(logged("cpu", "00001234"));
}

// The report's call site is the caller of call_indirect (or call_virtual): a
// loop over the same dead target is one report and its count, and the same
// target from elsewhere is a report of its own.
TEST_F(IndirectCallTest, UnresolvedCallsAreCountedPerTargetAndCallSite) {
  constexpr uint32_t kObject = 0x83000000, kClassTable = 0x83000100;
  put_u32(kObject, kClassTable);  // every slot of the class table is 0
  for (int i = 0; i < 10; ++i) {
    for (uint32_t target : {0u, 0x1234u}) guest::call_indirect(ctx, base, target);
    guest::call_virtual(ctx, base, kObject, 2);
  }
  guest::call_indirect(ctx, base, 0);
  const std::string dead = "Indirect call to 00000000 resolves to no function; call skipped";
  const std::string other = "Indirect call to 00001234 resolves to no function; call skipped";
  EXPECT_EQ(log_texts("cpu"),
            (std::vector<std::string>{dead, other, dead, dead + " (repeated 10 times)",
                                      other + " (repeated 10 times)", dead + " (repeated 10 times)",
                                      dead}));
}

TEST_F(IndirectCallTest, TargetsPastTheCodeSizeNeverReadTheTable) {
  const uint32_t past = velra::test::kCodeBase + velra::test::kCodeSize;
  EXPECT_EQ(guest::indirect_slot(base, past), nullptr);
  EXPECT_EQ(guest::indirect_slot(base, velra::test::kCodeBase - 4), nullptr);
  EXPECT_NE(guest::indirect_slot(base, past - 4), nullptr);
  // The two low bits of a target are ignored, as the guest's branch does.
  EXPECT_EQ(guest::indirect_slot(base, 0x82410102), guest::indirect_slot(base, 0x82410100));
}

TEST(FunctionTableInstall, RefusesUnsortedOrOutOfRangeTables) {
  orun::Memory& memory = orun::GlobalMemory();
  const orun::GuestFunctionEntry unsorted[] = {
      {0x82410100, add_ten}, {0x82410100, add_one}, {0, nullptr}};
  const orun::GuestFunctionEntry outside[] = {{0x82000000, add_ten}, {0, nullptr}};
  for (const orun::GuestFunctionEntry* table : {unsorted, outside}) {
    orun::PPCImageInfo image{velra::test::kCodeBase,
                             velra::test::kCodeSize,
                             velra::test::kImageBase,
                             velra::test::kImageSize,
                             table,
                             false,
                             nullptr,
                             nullptr};
    EXPECT_FALSE(orun::StatusSucceeded(orun::InstallFunctionTable(memory, image)));
  }
}

TEST_F(IndirectCallTest, FrameSavesTheLinkWordAndBackChain) {
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  ctx.lr = 0x82410444;
  {
    guest::Frame frame(ctx, base, 0x60);
    EXPECT_EQ(ctx.r1, sp - 0x60u);
    EXPECT_EQ(u32(sp - 0x60), sp);        // back chain
    EXPECT_EQ(u32(sp - 8), 0x82410444u);  // saved link register
    EXPECT_EQ(frame.local(0x50), sp - 0x10);
    ctx.lr = 0x12345678;  // a call inside the frame changes lr
  }
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(ctx.lr, 0x82410444u);
}

TEST_F(IndirectCallTest, TrapIsLoggedAndExecutionGoesOn) {
  guest::trap(ctx, 22);
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 22)"));
}

}  // namespace
