// The line-object scene's frame clock (grab inputs edge-detected, timed
// tracks and managers advanced while shown), its point-set predicate, the
// queued draw of its animation managers and its animation step.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kLosScene = 0x83E30000;
constexpr uint32_t kLosFrameObjectTable = 0x83E31000;
constexpr uint32_t kLosEntrySetTable = 0x83E31100;
// Several tables may share this address in one test; the object in r3, which the log prints, tells
// the calls apart.
constexpr uint32_t kLosSlotFake = 0x8261FFF0;  // a code address the table slots lead to
constexpr uint32_t kLosSequenceRoutine = 0x8261FFE0;

class LineObjectSceneTest : public RenderQueueTest {
 protected:
  // Sets the three values the sequence checks read: the state byte, the sequence number and the
  // mode byte, which is passed as signed but stored as a raw byte.
  void sequence(uint8_t state, uint16_t number, int8_t mode = 0) {
    put_u8(0x833B4C68, state);
    put_u16(0x833B4C6E, number);
    put_u8(0x833B851B, static_cast<uint8_t>(mode));
  }
  // Marks an event as active along with its id. Tests that want no special event pass an id
  // without an effect, such as 9 or 99.
  void event(uint32_t id) {
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, id);
  }
  void log(uint32_t address, const char* name) {
    fake(address, [this, name](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{} {:X}", name, guest::r32(c.r3)));
    });
  }
  void group_predicate(uint32_t answer) {
    fake(0x82611FA0, [answer](PPCContext& c, uint8_t*) { c.r3 = answer; });
  }
  std::vector<std::string> calls;
};

TEST_F(LineObjectSceneTest, PointSetSequencesAreShownWhileRunningOrInModeTwo) {
  struct Case {
    uint8_t state;
    int8_t mode;
    uint16_t number;
    uint32_t shown;
  };
  // State 1 shows a listed sequence in mode 0, and mode 2 shows it even in state 0. State 2 does
  // not count as running. Numbers 87 and 70 lie right beside the listed 88 and 69 and catch a
  // range used in place of the list.
  const Case cases[] = {
      {1, 0, 88, 1}, {1, 0, 225, 1}, {1, 0, 45, 1}, {1, 0, 46, 1}, {1, 0, 128, 1},
      {0, 2, 69, 1}, {0, 0, 69, 0},  {2, 1, 69, 0}, {1, 0, 87, 0}, {1, 0, 70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("state {} mode {} sequence {}", c.state, c.mode, c.number));
    sequence(c.state, c.number, c.mode);
    // Starts r3 at a value that is neither answer, so the routine has to set it.
    ctx.r3 = 7;
    sub_82624188(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.shown);
  }
}

TEST_F(LineObjectSceneTest, GrabInputsAreEdgeDetectedWhileAPointSetSequenceRuns) {
  put_u32(0x82E2DA60, kLosFrameObjectTable);
  put_u32(kLosFrameObjectTable + 24, kLosSlotFake);
  log(kLosSlotFake, "frame");
  log(0x825A57F8, "model");
  log(0x825B2F08, "resources");
  group_predicate(0);
  sequence(1, 88);
  struct Step {
    uint8_t inputs;
    uint32_t point0, point1;
  };
  // Input bit 0 drives the first point and bit 1 the second. In a state word, bit 0 says the input
  // is down now and bit 1 that it changed since the last frame. The first point goes 3 (pressed),
  // 1 (held), 2 (released), 0 (idle), and the second follows one step later. The steps depend on
  // each other and must stay in this order.
  const Step steps[] = {{0x01, 3, 0}, {0x03, 1, 3}, {0x02, 2, 1}, {0x00, 0, 2}, {0x00, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.inputs);
    put_u8(0x8342CA28, s.inputs);
    sub_8261FC28(ctx, base);
    EXPECT_EQ(u32(0x834C0884), s.point0);
    EXPECT_EQ(u32(0x834C0888), s.point1);
  }
  // Five frames with four calls each: the model, two resource updates and the frame object's slot,
  // which comes last.
  EXPECT_EQ(calls.size(), 5u * 4u);
  EXPECT_EQ(calls[0], "model 82E52EE0");
  EXPECT_EQ(calls[1], "resources 82E53030");
  EXPECT_EQ(calls[2], "resources 82E530A0");
  EXPECT_EQ(calls[3], "frame 82E2DA60");

  // Outside the sequences the states keep their values and nothing updates.
  calls.clear();
  // With the input held, a working edge detector would turn this 3 into 1; that it stays 3 shows
  // the detection is skipped for sequence 89.
  put_u32(0x834C0884, 3);
  sequence(1, 89);
  put_u8(0x8342CA28, 0x01);
  sub_8261FC28(ctx, base);
  EXPECT_EQ(u32(0x834C0884), 3u);
  EXPECT_EQ(calls, std::vector<std::string>{"frame 82E2DA60"});
}

TEST_F(LineObjectSceneTest, ClocksAdvanceUnderTheConditionsTheirDrawsShowThem) {
  put_u32(0x82E2DA60, kLosFrameObjectTable);
  put_u32(kLosFrameObjectTable + 24, kLosSlotFake);
  fake(
      kLosSlotFake, +[](PPCContext&, uint8_t*) {});
  // The time step of one frame. Each clock starts at 2.0, so an advanced one reads exactly 2.5.
  put_f32(0x82E2DD44, 0.5f);
  const uint32_t times[5] = {0x82E52C3C, 0x82E52DA8, 0x82E52D88, 0x82E52D20, 0x82E52D54};
  struct Case {
    const char* name;
    uint32_t pause, predicate, event_id, managers_active;
    bool advanced[5];
  };
  // Columns follow the order of times. The first clock stops for event 6 and in the group view,
  // the second stops only on pause, and the third stops in the group view. The last two belong to
  // the managers and need their active word; the very last also needs event 6 or the group view.
  // Pause stops all five.
  const Case cases[] = {
      {"plain", 0, 0, 99, 1, {true, true, true, true, false}},
      {"event 6", 0, 0, 6, 1, {false, true, true, true, true}},
      {"group view", 0, 1, 99, 1, {false, true, false, true, true}},
      {"managers inactive", 0, 1, 99, 0, {false, true, false, false, false}},
      {"paused", 1, 1, 6, 1, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(0x82E2DD3C, c.pause);
    group_predicate(c.predicate);
    event(c.event_id);
    put_u32(0x82E52D20 + 48, c.managers_active);
    put_u32(0x82E52D54 + 48, c.managers_active);
    for (uint32_t t : times) put_f32(t + 28, 2.0f);
    // Cleared before each case because the call arms it with 1, and a value left from the previous
    // case would hide a missing write.
    put_u32(0x82E52C28, 0);
    sub_8261FC28(ctx, base);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(f32(times[k] + 28), c.advanced[k] ? 2.5f : 2.0f) << fmt::format("{:X}", times[k]);
    EXPECT_EQ(u32(0x82E52C28), 1u);  // the instance set is armed, paused or not
  }
  // View mode 3 or event 0 leaves the instance set unarmed.
  put_u32(0x82E52C28, 0);
  event(0);
  sub_8261FC28(ctx, base);
  EXPECT_EQ(u32(0x82E52C28), 0u);
}

TEST_F(LineObjectSceneTest, ManagerDrawListWordAndCallbackFollowTheSequenceAndTheMode) {
  struct Case {
    const char* name;
    uint8_t state;
    uint32_t mode, flags_before, list, word, callback, flags_after;
  };
  // State 1 queues on list 3 with word 0x3FFF, any other state here on list 5 with all bits set.
  // Mode 1 swaps the callback and clears flag bits 0x0A: 0x1A becomes 0x10 and 0x03 becomes 0x01,
  // while mode 0 leaves 0x0A as it was.
  const Case cases[] = {
      {"running", 1, 0, 0x10, 3, 0x3FFF, 0x82622C08, 0x10},
      {"idle", 0, 0, 0x0A, 5, 0xFFFFFFFF, 0x82622C08, 0x0A},
      {"mode byte 2 is not running", 0, 2, 0x0, 5, 0xFFFFFFFF, 0x82622C08, 0x0},
      {"off-screen running", 1, 1, 0x1A, 3, 0x3FFF, 0x82622C90, 0x10},
      {"off-screen idle", 2, 1, 0x03, 5, 0xFFFFFFFF, 0x82622C90, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    put_u8(0x833B4C68, c.state);
    // The mode byte stays 2 in all cases, so a check that took mode 2 for running, as the
    // point-set predicate does, would pick the wrong list in the idle ones.
    put_u8(0x833B851B, 2);
    put_u32(0x8398509C, c.flags_before);
    ctx.r3 = kLosScene;
    ctx.r4 = c.mode;
    sub_82622D18(ctx, base);
    EXPECT_EQ(u32(0x8398509C), c.flags_after);
    ASSERT_EQ(uint32_t{record(c.list).next}, record(c.list).begin + 4);
    // The list holds guest pointers, so its first word has to be followed to reach the entry:
    // word, callback, argument, then two halfwords for flags and key.
    const uint32_t e = u32(record(c.list).begin);
    EXPECT_EQ(u32(e), c.word);
    EXPECT_EQ(u32(e + 4), c.callback);
    EXPECT_EQ(u32(e + 8), kLosScene);
    EXPECT_EQ(u16(e + 12), 0xFFFFu);
    EXPECT_EQ(u16(e + 14), 0u);
  }
}

// Clearing the flags must not depend on getting a list slot. 0xFF without bits 0x0A is 0xF5, and
// the list stays empty.
TEST_F(LineObjectSceneTest, AFullListInTheOffscreenModeStillClearsTheFlags) {
  lay_out(0x400, 0);
  put_u32(0x8398509C, 0xFF);
  ctx.r3 = kLosScene;
  ctx.r4 = 1;
  sub_82622D18(ctx, base);
  EXPECT_EQ(u32(0x8398509C), 0xF5u);
  EXPECT_EQ(uint32_t{record(5).next}, record(5).begin);
}

TEST_F(LineObjectSceneTest, AnimationStepsCallTheirRecordsInOrder) {
  const std::pair<uint32_t, const char*> routines[] = {
      {0x82624778, "grab"},    {0x825B0050, "manager"},   {0x825AB130, "entries"},
      {0x825B9830, "holder"},  {0x825A4550, "instances"}, {0x826752D0, "splash"},
      {0x82672C20, "effects"}, {kLosSlotFake, "slot"},    {kLosSequenceRoutine, "sequence"}};
  for (const auto& [address, name] : routines) log(address, name);
  put_u32(0x82E2DA60, kLosFrameObjectTable);
  put_u32(kLosFrameObjectTable + 12, kLosSlotFake);
  put_u32(0x82E52B30, kLosEntrySetTable);
  put_u32(kLosEntrySetTable + 4, kLosSlotFake);
  // Pairs sequence number 77 with a routine. Step 4 calls it because the running sequence set
  // below has the same number.
  put_u32(0x82E52DC8, 77);
  put_u32(0x82E52DCC, kLosSequenceRoutine);
  struct Case {
    const char* name;
    uint32_t step, predicate, event_id, entry_word, pause;
    std::vector<std::string> expected;
  };
  // Step 2 adds the second manager in the group view or event 6. Step 3 always reaches the holder,
  // and event 0 puts the entry set's slot before it, plus the entries when the word at +0x90 is
  // not 0. Step 4 leaves out the instances and the sequence routine when paused in event 0. Step 5
  // calls nothing, even with the second manager's conditions met.
  const Case cases[] = {
      {"step 2", 2, 0, 9, 0, 0, {"grab 83E30000", "manager 82E52D20"}},
      {"step 2 group view",
       2,
       1,
       9,
       0,
       0,
       {"grab 83E30000", "manager 82E52D20", "manager 82E52D54"}},
      {"step 2 event 6", 2, 0, 6, 0, 0, {"grab 83E30000", "manager 82E52D20", "manager 82E52D54"}},
      {"step 3", 3, 0, 9, 1, 0, {"holder 83C99D30"}},
      {"step 3 event 0", 3, 0, 0, 1, 0, {"slot 82E52B30", "entries 82E52B30", "holder 83C99D30"}},
      {"step 3 event 0 no entries", 3, 0, 0, 0, 0, {"slot 82E52B30", "holder 83C99D30"}},
      {"step 4",
       4,
       0,
       9,
       0,
       0,
       {"slot 82E2DA60", "instances 82E52C18", "sequence 82E52C18", "splash 83E30000",
        "effects 83E30000"}},
      {"step 4 paused event 0",
       4,
       0,
       0,
       0,
       1,
       {"slot 82E2DA60", "splash 83E30000", "effects 83E30000"}},
      {"step 5", 5, 1, 6, 1, 0, {}},
  };
  sequence(1, 77);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    group_predicate(c.predicate);
    event(c.event_id);
    put_u32(0x82E52B30 + 0x90, c.entry_word);
    put_u32(0x82E2DD3C, c.pause);
    ctx.r3 = kLosScene;
    ctx.r4 = c.step;
    sub_826204F8(ctx, base);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(LineObjectSceneTest, ElementPassRunsHooksSkipsListedElementsAndSetsDrawParameters) {
  constexpr uint32_t kElements = 0x83E32000;
  put_u32(kLosScene + 4, kElements);
  // Draw parameters: id 40 -> kind 3 word 9; id 41 twice, the first row wins.
  const uint32_t rows[3][3] = {{40, 0x00050003, 9}, {41, 4, 10}, {41, 6, 11}};
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t k = 0; k < 3; ++k) put_u32(0x82E52738 + 12 * r + 4 * k, rows[r][k]);
  // Filling the list with 7 keeps its 78 words from naming other elements; zeros would skip
  // element 0. Putting 140 in the last word proves the search reaches the end of the list.
  for (uint32_t k = 0; k < 78; ++k) put_u32(0x82B77200 + 4 * k, 7);  // every skip word 7...
  put_u32(0x82B77200 + 4 * 77, 140);                                 // ...but the last
  // One hook entry for element 7: its test answers 0, so the +12 routine runs.
  put_u32(0x82E52798 + 16 * 3, 7);
  put_u32(0x82E52798 + 16 * 3 + 4, 0x82620728);
  put_u32(0x82E52798 + 16 * 3 + 8, 0x82620818);
  put_u32(0x82E52798 + 16 * 3 + 12, kLosSlotFake);
  // Index 200 is beyond the last element, 140, so the other seven entries match nothing; left at 0
  // they would match element 0.
  for (uint32_t k : {0u, 1u, 2u, 4u, 5u, 6u, 7u}) put_u32(0x82E52798 + 16 * k, 200);
  fake(
      0x82620728, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  log(0x82620818, "near");
  log(kLosSlotFake, "hook");
  std::vector<uint32_t> drawn;
  // Turns the element's address back into its index, 40 bytes per element.
  fake(0x825B4458,
       [&drawn](PPCContext& c, uint8_t*) { drawn.push_back((guest::r32(c.r3) - kElements) / 40); });
  for (uint32_t i = 0; i < 141; ++i) {
    // Elements 0 to 2 get ids 40, 41 and 42, the rest 1000. The 8s written to both parameters make
    // sure the defaults, kind 1 and word 0, are really stored for ids without a row.
    put_u32(kElements + 40 * i + 20, i < 3 ? 40 + i : 1000);
    put_u16(kElements + 40 * i + 8, 8);
    put_u32(kElements + 40 * i + 12, 8);
  }
  ctx.r3 = kLosScene;
  sub_82620A38(ctx, base);
  EXPECT_EQ(calls, std::vector<std::string>{fmt::format("hook {:X}", kElements + 40 * 7)});
  // 141 elements less the two skipped ones, 7 and 140.
  ASSERT_EQ(drawn.size(), 139u);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 7u), 0);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 140u), 0);
  const uint32_t expected[4][2] = {{3, 9}, {4, 10}, {1, 0}, {1, 0}};  // ids 40, 41, 42, 1000
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u16(kElements + 40 * i + 8), expected[i][0]);
    EXPECT_EQ(u32(kElements + 40 * i + 12), expected[i][1]);
  }
  // The routine on its own gives the same parameters.
  put_u16(kElements + 8, 0);
  ctx.r3 = kElements;
  sub_826206B0(ctx, base);
  EXPECT_EQ(u16(kElements + 8), 3u);
}

}  // namespace
}  // namespace velra::test
