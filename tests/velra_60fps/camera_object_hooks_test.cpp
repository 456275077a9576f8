// The camera recurrence and camera inputs hooks over the selected scene
// camera object.
#include <functional>
#include <string>

#include "camera_object_hooks.h"
#include "native60_test.h"

namespace velra::test {
namespace {

// Runs two hooks around a stub routine and reads their findings back from the core log. The
// fixture plants the object array's address and the selected index in guest memory, and each
// object takes 4144 bytes. The recurrence hook compares 16 words of the selected object before and
// after the stub runs, within one call. The inputs hook compares the start of one call with the
// start of the call before it, so the order of calls across objects matters there. Calls whose r3
// is not the selected object leave no line.
constexpr uint32_t kSlots = 0x40600000;
constexpr uint32_t kSlotA = kSlots + 2 * 4144;
constexpr uint32_t kSlotB = kSlots + 3 * 4144;

// The hooks receive the address of `body`, which stays the same, while each test swaps what runs
// behind it through this variable.
std::function<void(PPCContext&, uint8_t*)> g_body;
void body(PPCContext& ctx, uint8_t* base) {
  // An empty std::function throws when called, so tests that set no routine rely on this check.
  if (g_body) g_body(ctx, base);
}

class CameraObjectHooksTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    put_u32(0x839BC490, kSlots);
    select(kSlotA);
    set_flag("velra_time_source_probe", "true");
  }
  // g_body is a global that outlives the fixture; left set, its writes would run inside the next
  // test's hook calls.
  void TearDown() override {
    g_body = nullptr;
    Native60Test::TearDown();
  }
  // Turns an object address back into the index the guest keeps: for kSlotB, 12432 / 4144 = 3.
  void select(uint32_t slot) { put_u32(0x839BC4B8, (slot - kSlots) / 4144); }
  void recurrence(uint32_t r3) {
    ctx.r3 = r3;
    native60::CameraRecurrenceHook(ctx, base, &body);
  }
  void inputs(uint32_t r3) {
    ctx.r3 = r3;
    native60::CameraInputsHook(ctx, base, &body);
  }
};

TEST_F(CameraObjectHooksTest, RecurrenceNamesTheChangedWordsAndTheLowestFirst) {
  put_f32(kSlotA + 192 + 4 * 9, 4.0f);
  put_f32(kSlotA + 192 + 4 * 5, 1.5f);
  // Word 9 is written before word 5, so first_word=5 in the log comes from the lowest index and
  // not from the order of writes.
  g_body = [](PPCContext&, uint8_t* b) {
    guest::store_u32(b, kSlotA + 192 + 4 * 9, 0x40A00000);  // 5.0f
    guest::store_u32(b, kSlotA + 192 + 4 * 5, 0x40200000);  // 2.5f
  };
  recurrence(kSlotA);
  // The stub stores the same two values again, so before and after are equal: calls rises to 2
  // while changed_calls stays at 1.
  recurrence(kSlotA);  // nothing changes
  g_body = nullptr;
  recurrence(kSlotA + 4);  // not the slot: not observed
  const auto lines = core_lines("camera recurrence:");
  ASSERT_EQ(lines.size(), 2u);
  // The mask has one bit per word: bit 9 (0x200) and bit 5 (0x020) give 0220.
  EXPECT_NE(lines[0].find("calls=1 changed_calls=1 object=40602060 changed_mask=0220 first_word=5 "
                          "first_before=1.5 first_after=2.5; read-only"),
            std::string::npos)
      << lines[0];
  // With no changed word, first_word is 16, one past the last index 15, and both values print as
  // 0.
  EXPECT_NE(lines[1].find("calls=2 changed_calls=1 object=40602060 changed_mask=0000 "
                          "first_word=16 first_before=0 first_after=0;"),
            std::string::npos)
      << lines[1];
}

TEST_F(CameraObjectHooksTest, RecurrenceWithoutAProbeFlagObservesNothing) {
  set_flag("velra_time_source_probe", "false");
  // The stub still changes a word of the selected object, so the empty log is due to the flag and
  // not to a lack of changes.
  g_body = [](PPCContext&, uint8_t* b) { guest::store_u32(b, kSlotA + 192, 1); };
  recurrence(kSlotA);
  EXPECT_TRUE(core_lines("camera recurrence:").empty());
}

TEST_F(CameraObjectHooksTest, LogsThinToTheFirstEightThenEvery60thOr120th) {
  // No routine is set, so nothing changes, and which calls get a line depends on the call count
  // alone. Each hook keeps its own count: after 120 rounds the last inputs line says calls=120,
  // not 240.
  for (int i = 0; i < 120; ++i) {
    recurrence(kSlotA);
    inputs(kSlotA);
  }
  const auto r = core_lines("camera recurrence:");
  ASSERT_EQ(r.size(), 10u);  // 1 to 8, 60, 120
  EXPECT_NE(r[7].find("calls=8 "), std::string::npos);
  EXPECT_NE(r[8].find("calls=60 "), std::string::npos);
  const auto in = core_lines("camera inputs:");
  ASSERT_EQ(in.size(), 9u);  // 1 to 8, 120
  EXPECT_NE(in[8].find("calls=120 "), std::string::npos);
}

TEST_F(CameraObjectHooksTest, InputsCompareTheStartsOfTwoCallsOnTheSameObject) {
  // The first call has nothing to compare with, so its line shows zero in each mask and counter.
  inputs(kSlotA);
  // What other code changes before the next call: evaluated word 0,
  // auxiliary word 3, the source block and blend A.
  put_u32(kSlotA + 192, 7);
  // Byte 12 of the auxiliary block is word 3, which sets bit 3 and prints as 0008.
  put_u32(kSlotA + 704 + 12, 7);
  put_u32(kSlotA + 16, 7);
  put_u32(kSlotA + 3564, 7);
  inputs(kSlotA);
  // Slot B, then A again: each compares with another object and counts
  // nothing, though A changed meanwhile.
  select(kSlotB);
  inputs(kSlotB);
  select(kSlotA);
  // Evaluated word 15 would give mask 8000 if A were compared with its own earlier call. The mask
  // stays 0000 because the call just before was on B.
  put_u32(kSlotA + 192 + 4 * 15, 7);
  inputs(kSlotA);
  inputs(kSlots);  // not the current slot: nothing

  const auto lines = core_lines("camera inputs:");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("calls=1 object=40602060 evaluated_cross_mask=0000 "
                          "auxiliary_cross_mask=0000 cumulative_source_changes=0 "
                          "evaluated_changes=0 auxiliary_changes=0 motion_changes=0 "
                          "evaluated_words=0000 auxiliary_words=0000"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("calls=2 object=40602060 evaluated_cross_mask=0001 "
                          "auxiliary_cross_mask=0008 cumulative_source_changes=1 "
                          "evaluated_changes=1 auxiliary_changes=1 motion_changes=1 "
                          "evaluated_words=0001 auxiliary_words=0008"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("calls=3 object=40603090 evaluated_cross_mask=0000 "), std::string::npos)
      << lines[2];
  // The cross masks belong to one call and are zero again, while the counters and the
  // evaluated_words and auxiliary_words masks keep what call 2 added.
  EXPECT_NE(lines[3].find("calls=4 object=40602060 evaluated_cross_mask=0000 "
                          "auxiliary_cross_mask=0000 cumulative_source_changes=1 "
                          "evaluated_changes=1 auxiliary_changes=1 motion_changes=1 "
                          "evaluated_words=0001 auxiliary_words=0008"),
            std::string::npos)
      << lines[3];
}

}  // namespace
}  // namespace velra::test
