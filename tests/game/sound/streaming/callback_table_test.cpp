// The callback table: registration, removal, dispatch of a group and of all
// of them, the outer lock, the test-and-set and the module's lifetime.
#include <map>
#include <set>

#include "function_table.h"
#include "game_rows.h"
#include "library_test.h"

namespace velra::test {
namespace {

using namespace game::streaming;

constexpr uint32_t kRoutine = 0x82A70400;  // test routines at 0x82A70400 + 16 x n
constexpr uint32_t kName = 0x83100000;

// Keeps the module started for each test and gives thin wrappers that load the argument registers
// and read the answer back from r3. The fake routines share one log, so a test can see both which
// entries ran and in what order.
class CallbackTableTest : public LibraryTest {
 protected:
  // This start counts as one: a test that starts the module again needs two stops before the group
  // locks go away.
  void SetUp() override {
    LibraryTest::SetUp();
    sub_829B0C80(ctx, base);
  }
  // A routine that records its user word and answers result.
  uint32_t routine(int n, uint32_t result) {
    const uint32_t address = kRoutine + 16 * n;
    // The same register carries the argument in and the answer out, so the user word must be
    // recorded before result overwrites r3. The result is captured by value, which lets each
    // address keep its own answer.
    fake(address, [this, result](PPCContext& c, uint8_t*) {
      ran.push_back(guest::r32(c.r3));
      c.r3 = result;
    });
    return address;
  }
  // Answers the slot taken, or -1 on refusal; the cast makes that -1 comparable as a signed
  // number.
  int32_t add(uint32_t group, uint32_t address, uint32_t user, uint32_t name = 0) {
    ctx.r3 = group, ctx.r4 = address, ctx.r5 = user, ctx.r6 = name;
    sub_829B10D0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t dispatch(uint32_t group) {
    ctx.r3 = group;
    sub_829B0F70(ctx, base);
    return guest::r32(ctx.r3);
  }
  const CallbackEntry& entry(uint32_t group, uint32_t slot) const {
    return guest::at<CallbackEntry>(base, callback_entry(group, slot));
  }
  // Covers the eight groups and nothing behind them, so a test that suspects a write past the
  // table must check those words itself.
  std::vector<uint8_t> table() const { return bytes(kCallbackTable, 8 * kCallbackGroupSize); }

  // User words in the order the routines ran.
  std::vector<uint32_t> ran;
};

TEST_F(CallbackTableTest, SixRoutinesFillAGroupAndTheSeventhIsRefused) {
  text(kTextGroupFull, "group full");
  text(kTextDefaultName, "unnamed");
  const uint32_t r = routine(0, 0);
  // Slots are handed out from 0 upwards. Only n = 2 brings a name; the others pass 0 and get the
  // default text's address.
  for (uint32_t n = 0; n < 6; ++n) EXPECT_EQ(add(3, r, 100 + n, n == 2 ? kName : 0), int32_t(n));
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_EQ(add(3, r, 106), -1);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"group full"});
  EXPECT_EQ(string_at(kNotice), "group full");
  EXPECT_EQ(entry(3, 5).user, 105u);
  EXPECT_EQ(entry(3, 2).name, kName);
  EXPECT_EQ(entry(3, 0).name, kTextDefaultName);
  EXPECT_EQ(entry(4, 0).routine, 0u);  // the next group is untouched
}

TEST_F(CallbackTableTest, GroupsOutsideZeroToSevenAreRefusedWithoutAChange) {
  text(kTextRegisterGroup, "bad group");
  const auto before = table();
  // The second value is -1 when read as signed, so a check against the upper bound alone in signed
  // arithmetic would let it through.
  for (uint32_t group : {8u, 0xFFFFFFFFu}) {
    // Cleared on each pass, or the text left by group 8 would satisfy the check for the second
    // group.
    put_string(kNotice, "");
    EXPECT_EQ(add(group, routine(0, 0), 1), -1);
    EXPECT_EQ(string_at(kNotice), "bad group");
  }
  EXPECT_EQ(table(), before);
}

TEST_F(CallbackTableTest, RegisteringAtAUsedSlotReportsAndReplaces) {
  text(kTextAtSlotUsed, "slot used");
  text(kTextAtSlotEntry, "bad slot");
  const uint32_t first = routine(0, 0), second = routine(1, 0);
  // The first pass fills the empty slot 1 of group 2 and the second finds it taken. The user word
  // is the routine's address plus 1, so the entry shows which registration it holds.
  for (uint32_t r : {first, second}) {
    ctx.r3 = 2, ctx.r4 = 1, ctx.r5 = r, ctx.r6 = r + 1, ctx.r7 = 0;
    sub_829B1258(ctx, base);
  }
  EXPECT_EQ(string_at(kNotice), "slot used");
  EXPECT_EQ(entry(2, 1).routine, second);
  EXPECT_EQ(entry(2, 1).user, second + 1);

  const auto before = table();
  // Slot 6 is the first past the end, as a group has slots 0 to 5.
  ctx.r3 = 2, ctx.r4 = 6, ctx.r5 = first, ctx.r6 = 0, ctx.r7 = 0;
  sub_829B1258(ctx, base);
  EXPECT_EQ(string_at(kNotice), "bad slot");
  EXPECT_EQ(table(), before);
}

TEST_F(CallbackTableTest, RemovalClearsOneSlotAndRefusesSlotSixAndGroupEight) {
  text(kTextRemoveEntry, "bad slot");
  text(kTextRemoveGroup, "bad group");
  add(5, routine(0, 0), 1);
  add(5, routine(1, 0), 2);
  put_u32(callback_entry(8, 0) + 4, 0x1234);  // the word behind the table
  const auto before = table();
  ctx.r3 = 5, ctx.r4 = 6;
  sub_829B11A8(ctx, base);
  EXPECT_EQ(string_at(kNotice), "bad slot");
  ctx.r3 = 8, ctx.r4 = 0;
  sub_829B11A8(ctx, base);
  EXPECT_EQ(string_at(kNotice), "bad group");
  EXPECT_EQ(u32(callback_entry(8, 0) + 4), 0x1234u);
  EXPECT_EQ(table(), before);
  // A valid removal clears its slot in place: slot 1 is not moved down and keeps user word 2.
  ctx.r3 = 5, ctx.r4 = 0;
  sub_829B11A8(ctx, base);
  EXPECT_EQ(entry(5, 0).routine, 0u);
  EXPECT_EQ(entry(5, 0).name, 0u);
  EXPECT_EQ(entry(5, 1).user, 2u);
}

TEST_F(CallbackTableTest, ADispatchRunsTheGroupInSlotOrderAndAnswersTheOr) {
  EXPECT_EQ(dispatch(6), 0u);
  add(6, routine(0, 1), 10);
  add(6, routine(1, 4), 11);
  add(7, routine(2, 8), 12);
  // Placed at slot 4 while 2 and 3 are empty, so the dispatch has to step over a gap rather than
  // stop at it.
  ctx.r3 = 6, ctx.r4 = 4, ctx.r5 = routine(3, 0x10), ctx.r6 = 13, ctx.r7 = 0;
  sub_829B1258(ctx, base);
  // 1 | 4 | 0x10 = 0x15; had group 7's routine run as well, its 8 would make this 0x1D.
  EXPECT_EQ(dispatch(6), 0x15u);
  EXPECT_EQ(ran, (std::vector<uint32_t>{10, 11, 13}));
}

TEST_F(CallbackTableTest, ADispatchOfAGroupOutsideTheTableRunsNothing) {
  text(kTextGroupLockGroup, "bad lock group");
  text(kTextGroupUnlockGroup, "bad unlock group");
  // Group 8 would read its entries from the words behind the table (the
  // notice callback among them).
  put_u32(callback_entry(8, 0), routine(0, 1));
  EXPECT_EQ(dispatch(8), 0u);
  EXPECT_TRUE(ran.empty());
  // Both the lock and the unlock report the bad group, so the refused dispatch still passes
  // through the two of them.
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"bad lock group", "bad unlock group"}));
  EXPECT_EQ(u32(callback_entry(8, 0)), kRoutine);
}

TEST_F(CallbackTableTest, EachDispatcherRunsItsOwnGroupAndTheFullPassRunsZeroToSeven) {
  // Each routine's user word is its group number, so the log directly names the groups that ran.
  for (uint32_t group = 0; group < kGroupCount; ++group) add(group, routine(group, 1), group);
  // Counts how often each guest address is listed. A dispatcher must appear exactly once; a
  // missing one reads as 0 and fails too.
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  std::set<uint32_t> groups;
  for (const auto& m : game::rows::group_dispatchers) {
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
    ran.clear();
    guest::call_indirect(ctx, base, m.routine);
    EXPECT_EQ(ran, std::vector<uint32_t>{m.row.group}) << std::hex << m.routine;
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    groups.insert(m.row.group);
  }
  // The set drops repeats, so this size means that no group lacks a dispatcher.
  EXPECT_EQ(groups.size(), kGroupCount);

  ran.clear();
  sub_829B4AB8(ctx, base);
  EXPECT_EQ(ran, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The full pass answers 0 even though each routine it ran answered 1.
  EXPECT_EQ(ctx.r3, 0u);
}

// The first call finds 0, stores 1 and answers 1; the second finds the word already set, leaves it
// at 1 and answers 0.
TEST_F(CallbackTableTest, TheBuiltInTestAndSetWinsAZeroWordOnce) {
  constexpr uint32_t kFlag = 0x83100100;
  std::vector<uint32_t> answers;
  for (int i = 0; i < 2; ++i) {
    ctx.r3 = kFlag;
    sub_829B1050(ctx, base);
    answers.push_back(guest::r32(ctx.r3));
    EXPECT_EQ(u32(kFlag), 1u);
  }
  EXPECT_EQ(answers, (std::vector<uint32_t>{1, 0}));
}

TEST_F(CallbackTableTest, TheFirstReplacementTestAndSetStaysAndAnswers) {
  const uint32_t first = routine(0, 7), second = routine(1, 9);
  ctx.r3 = first;
  sub_829B0D80(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = second;
  sub_829B0D80(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = 0x83100100;
  sub_829B1050(ctx, base);
  EXPECT_EQ(ctx.r3, 7u);
  // The replacement receives the address of the word in r3, and its own answer 7 is passed on
  // unchanged.
  EXPECT_EQ(ran, std::vector<uint32_t>{0x83100100});
}

TEST_F(CallbackTableTest, TheOuterLockWrapsRegistrationAndReportsAReleaseByAnotherId) {
  std::vector<std::string> calls;
  constexpr uint32_t kLock = 0x82A70600, kUnlock = 0x82A70610;
  fake(kLock, [&](PPCContext& c, uint8_t*) { calls.push_back("lock " + std::to_string(c.r3)); });
  fake(kUnlock,
       [&](PPCContext& c, uint8_t*) { calls.push_back("unlock " + std::to_string(c.r3)); });
  ctx.r3 = kLock, ctx.r4 = 21;
  sub_829B0BB0(ctx, base);
  ctx.r3 = kUnlock, ctx.r4 = 22;
  sub_829B0BC8(ctx, base);
  add(1, routine(0, 0), 1);
  // One registration takes and releases the outer lock exactly once, each routine getting the word
  // it was installed with.
  EXPECT_EQ(calls, (std::vector<std::string>{"lock 21", "unlock 22"}));
  EXPECT_EQ(u32(kOuterDepth), 0u);

  text(kFormatOuterLockId, "outer lock of %d");
  ctx.r3 = 3;
  sub_829B09F8(ctx, base);
  sub_829B0A68(ctx, base);  // a nested take by id 1 keeps the outermost id
  EXPECT_EQ(u32(kOuterId), 3u);
  EXPECT_EQ(u32(kOuterDepth), 2u);
  // Depth goes from 2 to 1, so the id is not yet compared and no notice appears.
  sub_829B0F20(ctx, base);
  EXPECT_EQ(string_at(kNotice), "");
  sub_829B0F20(ctx, base);  // the last release comes from id 1
  EXPECT_EQ(string_at(kNotice), "outer lock of 3");
  EXPECT_EQ(u32(kOuterId), 0u);
  EXPECT_EQ(u32(kOuterDepth), 0u);
}

TEST_F(CallbackTableTest, AGroupHookPairOutsideTheEightGroupsIsRefused) {
  ctx.r3 = 7, ctx.r4 = 0x1111, ctx.r5 = 0x2222;
  sub_829B0F28(ctx, base);
  // A pair takes 8 bytes, so group 7's lies at 7 x 8 = 56 and the pairs end at 64.
  EXPECT_EQ(u32(kGroupHooks + 56), 0x1111u);
  EXPECT_EQ(u32(kGroupHooks + 60), 0x2222u);
  // These 96 bytes start right behind the pairs. Unchecked, group 8 would write at offset 64 and
  // group 12 at 96, both inside this window.
  const auto locks = bytes(kGroupHooks + 64, 0x60);
  for (uint32_t group : {8u, 12u, 0xFFFFFFFFu}) {
    ctx.r3 = group, ctx.r4 = 0x3333, ctx.r5 = 0x4444;
    sub_829B0F28(ctx, base);
  }
  EXPECT_EQ(bytes(kGroupHooks + 64, 0x60), locks);
  EXPECT_EQ(u32(kGroupHooks + 56), 0x1111u);
}

TEST_F(CallbackTableTest, TheGroupLocksLiveUntilTheStopThatBringsTheCountToZero) {
  std::vector<uint32_t> sections;
  for (uint32_t group = 0; group < kGroupCount; ++group) {
    sections.push_back(u32(kGroupLocks + 4 * group));
    EXPECT_EQ(sections.back(), kGroupLockMemory + 32 * group);
  }
  put_u32(kNoticeCallback, kRoutine);
  put_u32(kTestAndSetRoutine, kRoutine);
  add(4, routine(0, 0), 1);
  // Second start on top of the one in SetUp: the first stop below must leave the locks and
  // callbacks alone, and only the second tears them down.
  sub_829B0C80(ctx, base);
  sub_829B0D00(ctx, base);
  EXPECT_EQ(u32(kGroupLocks + 28), sections[7]);
  EXPECT_EQ(u32(kNoticeCallback), kRoutine);

  // Marks the last section's memory, so that reading 0 after the final stop shows it was really
  // cleared.
  put_u8(sections[7], 0xAA);
  sub_829B0D00(ctx, base);
  for (uint32_t group = 0; group < kGroupCount; ++group) {
    EXPECT_EQ(u32(kGroupLocks + 4 * group), 0u);
  }
  EXPECT_EQ(u8(sections[7]), 0);
  EXPECT_TRUE(hook_texts.empty());  // eight sections disposed of, none missing
  EXPECT_EQ(u32(kNoticeCallback), 0u);
  EXPECT_EQ(u32(kTestAndSetRoutine), 0u);
  EXPECT_EQ(entry(4, 0).routine, kRoutine);  // entries stay until removed

  // The next start-up makes the eight sections again and writes nothing past
  // them: group 0's hook behind the section words and the words after the
  // count stay.
  put_u32(kGroupHooks, 0x82A70410);
  // Nonzero values make a stray clearing by the start-up visible.
  put_u32(kOuterDepth, 2);
  put_u32(kDecoderErrorCallback, 0x82A70420);
  sub_829B0C80(ctx, base);
  EXPECT_EQ(u32(kCallbackCount), 1u);
  EXPECT_EQ(u32(kGroupLocks + 28), sections[7]);
  EXPECT_EQ(u32(kGroupHooks), 0x82A70410u);
  EXPECT_EQ(u32(kOuterDepth), 2u);
  EXPECT_EQ(u32(kDecoderErrorCallback), 0x82A70420u);
}

}  // namespace
}  // namespace velra::test
