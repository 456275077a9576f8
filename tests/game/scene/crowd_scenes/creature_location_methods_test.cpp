// The creature location's staged pass and scripted-scene hooks, its
// environment set-up and its small methods.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Guest addresses chosen for the fixture: the location object, a page for class tables, and code
// addresses that exist only as fakes.
constexpr uint32_t kLocation = 0x83E00000;
constexpr uint32_t kTables = 0x83E01000;  // class tables of the fixture objects
constexpr uint32_t kElementsMethod = 0x82500010;
constexpr uint32_t kStageFourMethod = 0x82500020;
// Hook A has no fake in SetUp, unlike hook B: the hook test gives it a body of its own that
// changes the scene state.
constexpr uint32_t kHookA = 0x82500030;
constexpr uint32_t kHookB = 0x82500040;

// Logs each faked callee as its address plus r3, so one vector comparison checks which functions
// ran, in what order and on which object.
class CreatureMethodsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t target : {0x825B0050u, 0x825AB130u, 0x825B9830u, 0x825A4550u, 0x826752D0u,
                            0x82672C20u, kElementsMethod, kStageFourMethod, kHookB}) {
      // The fake leaves r3 alone, so a caller that reads a result gets its own first argument
      // back.
      fake(target, [this, target](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("{:08X} {:08X}", target, r32(c.r3)));
      });
    }
    // The two objects get separate tables 0x40 apart, with the method in word 1 of the first and
    // word 3 of the second, so a call through the wrong slot or object misses the logger.
    put_u32(0x82E49730, kTables);
    put_u32(kTables + 4, kElementsMethod);
    put_u32(0x82E2DA60, kTables + 0x40);
    put_u32(kTables + 0x40 + 12, kStageFourMethod);
  }
  // Clears the trace first, so an expectation covers just this call. Guest memory is not reset:
  // the stage 3 checks build on the words written between calls.
  void stage(uint32_t n) {
    trace.clear();
    ctx.r3 = kLocation;
    ctx.r4 = n;
    sub_82607128(ctx, base);
  }
  std::vector<std::string> trace;
};

TEST_F(CreatureMethodsTest, StagedPassRunsEachStagesWork) {
  using V = std::vector<std::string>;
  stage(2);
  EXPECT_EQ(trace, V{"825B0050 82E49890"});
  stage(3);
  EXPECT_EQ(trace, V{"825B9830 83C7BE10"}) << "no event: only the holder's pose";
  // The first word marks an event as active and the second is its number. Number 2 is tried before
  // 0 to show that an active event is not enough for the elements method to run.
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 2);
  stage(3);
  EXPECT_EQ(trace, V{"825B9830 83C7BE10"}) << "another event: only the holder's pose";
  put_u32(0x833B7454, 0);
  stage(3);
  EXPECT_EQ(trace, (V{"82500010 82E49730", "825B9830 83C7BE10"}));
  // With a non-zero word at +144 of the record, 825AB130 joins in between the elements method and
  // the pose. The set-up in sub_826079D8 stores the element array's address in this word.
  put_u32(0x82E49730 + 144, 0x83E02000);
  stage(3);
  EXPECT_EQ(trace, (V{"82500010 82E49730", "825AB130 82E49730", "825B9830 83C7BE10"}));
  stage(4);
  EXPECT_EQ(trace, (V{"82500020 82E2DA60", "825A4550 82E49810", "826752D0 83E00000",
                      "82672C20 83E00000"}));
  // 0xFFFFFFFF covers a stage number that is huge when unsigned and -1 when signed; like 0, 1 and
  // 5 it must run nothing.
  for (uint32_t other : {0u, 1u, 5u, 0xFFFFFFFFu}) {
    stage(other);
    EXPECT_TRUE(trace.empty()) << other;
  }
}

TEST_F(CreatureMethodsTest, HooksRunWhileTheirScenePlaysAndSeeTheStateTheyLeave) {
  // Hook A ends its scene; hook B serves the same scene and so stays quiet.
  fake(kHookA, [this](PPCContext&, uint8_t*) {
    trace.push_back("A");
    // Clearing the playing byte in mid-pass has two visible effects: the second entry for scene
    // 124 no longer matches, and 826752D0 runs although 124 is the quiet scene, so the quiet test
    // must read the state after the hooks.
    put_u8(0x833B4C68, 0);
  });
  // Entries are 8 bytes, a scene number and then a function. Scene 124 appears twice to test the
  // walk past a hook that has just ended the scene.
  const uint32_t hooks[4][2] = {{111, kHookB}, {124, kHookA}, {124, kHookB}, {217, kHookB}};
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x82E498C4 + 8 * k, hooks[k][0]);
    put_u32(0x82E498C8 + 8 * k, hooks[k][1]);
  }
  put_u32(0x82B79F4C + 8, 124);  // a quiet scene: no global emitter step
  // A non-zero pause word stops the hooks but not the steps after them. The quiet-scene row needs
  // the pause, since hook A would otherwise end the scene. Mode 2 makes the scene number count for
  // the quiet test without running hooks, while with mode 0 and nothing playing the leftover 124
  // is ignored.
  const struct {
    const char* name;
    uint8_t playing, mode;
    uint16_t scene;
    uint32_t pause;
    std::vector<std::string> calls;
  } cases[] = {
      {"hook ends its scene", 1, 0, 124, 0, {"A", "826752D0 00000000", "82672C20 00000000"}},
      {"quiet scene", 1, 0, 124, 1, {"82672C20 00000000"}},
      {"paused", 1, 0, 217, 1, {"826752D0 00000000", "82672C20 00000000"}},
      {"scene 217", 1, 0, 217, 0, {"82500040 00000000", "826752D0 00000000", "82672C20 00000000"}},
      {"mode 2 quiet scene", 0, 2, 124, 0, {"82672C20 00000000"}},
      {"no scene, mode 0", 0, 0, 124, 0, {"826752D0 00000000", "82672C20 00000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    // The state is written afresh for each case because hook A clears the playing byte during the
    // first one.
    put_u8(0x833B4C68, c.playing);
    put_u8(0x833B851B, c.mode);
    put_u16(0x833B4C6E, c.scene);
    put_u32(0x82E2DD3C, c.pause);
    ctx.r3 = 0;
    sub_8260A4F0(ctx, base);
    EXPECT_EQ(trace, c.calls);
  }
}

TEST_F(CreatureMethodsTest, TrackViewPredicateTestsItsConditionsInOrder) {
  const uint32_t tracks = 0x83E03000;
  // Any one of four conditions gives 1: the record byte at 4 with track 6 both active and current,
  // a playing scene, mode 2, or the flag. The first row keeps track 6 active and current, so it
  // differs from the second in the record byte alone.
  const struct {
    const char* name;
    uint8_t record, scene, mode, flag;
    uint32_t active, current;
    uint32_t result;
  } cases[] = {
      {"nothing", 0, 0, 0, 0, 1, 6, 0},
      {"track 6 view", 4, 0, 0, 0, 1, 6, 1},
      {"track 6 inactive", 4, 0, 0, 0, 0, 6, 0},
      {"other track", 4, 0, 0, 0, 1, 5, 0},
      {"scene plays", 0, 1, 0, 0, 0, 0, 1},
      {"mode 2", 0, 0, 2, 0, 0, 0, 1},
      {"flag", 0, 0, 0, 1, 0, 0, 1},
  };
  put_u32(0x839BC490, tracks);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x82E54009, c.record);
    put_u8(0x833B4C68, c.scene);
    put_u8(0x833B851B, c.mode);
    put_u8(0x833B8DE8, c.flag);
    // The active word is reached through the pointer at 0x839BC490, while the current track number
    // is a plain global.
    put_u32(tracks + 28484, c.active);
    put_u32(0x839BC4BC, c.current);
    sub_82607658(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c.result);
  }
  put_u32(0x82E2DD18, 1);
  sub_826076D0(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 1u);
  // A value of 2 gives 0, so the second predicate is not a mere non-zero test.
  put_u32(0x82E2DD18, 2);
  sub_826076D0(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 0u);
}

TEST_F(CreatureMethodsTest, PositionListTakesTheBallOnlyWhileEventZeroRunsWithTheBall) {
  const uint32_t list = 0x83E04000;
  // Sources lie 2048 bytes apart and targets 16 bytes apart from entry 1, so source 0 lands at
  // list + 16 and source 3 at list + 64. Distinct values 10 to 13 expose a wrong index.
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x833B5310 + 2048 * i + 48, 10.0f + i);
  put_f32(0x8394E878, 1.0f);
  put_f32(0x8394E880, 3.0f);
  put_f32(0x823E9434, 0.5f);
  put_u8(0x83950563, 1);
  const struct {
    uint32_t active, id;
    uint32_t count;
  } cases[] = {{0, 0, 4}, {1, 3, 4}, {1, 0, 5}};
  for (const auto& c : cases) {
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.id);
    // Both markers are rewritten for each case, so a ball entry at +80 can only come from the
    // current call.
    put_f32(list + 80, -1.0f);
    put_u32(list + 112, 0xABCD);
    ctx.r3 = list;
    sub_826078E0(ctx, base);
    EXPECT_EQ(u32(list + 160), c.count);
    EXPECT_FLOAT_EQ(f32(list + 16), 10.0f);
    EXPECT_FLOAT_EQ(f32(list + 64), 13.0f);
    EXPECT_EQ(u32(list), 0u) << "entry 0 untouched";
    EXPECT_EQ(u32(list + 112), 0xABCDu) << "beyond the count untouched";
    EXPECT_FLOAT_EQ(f32(list + 80), c.count == 5 ? 1.0f : -1.0f);
  }
  // The ball fills entry 5: two words from its own position at +80 and +88, and the constant 0.5
  // at +92.
  EXPECT_FLOAT_EQ(f32(list + 88), 3.0f);
  EXPECT_FLOAT_EQ(f32(list + 92), 0.5f);
}

TEST_F(CreatureMethodsTest, RecordResetStoresTheStartValueInRecordN) {
  put_f32(0x823E9434, 0.5f);
  put_u32(kLocation + 104, 3);
  ctx.r3 = kLocation;
  sub_8260B610(ctx, base);
  // The index 3 at +104 selects a 32-byte record: 120 + 32 * 3 = 120 + 96. Record 0 has to stay
  // zero.
  EXPECT_FLOAT_EQ(f32(kLocation + 120 + 96), 0.5f);
  EXPECT_EQ(u32(kLocation + 120), 0u);
}

TEST_F(CreatureMethodsTest, EnvironmentSetUpPassesTheSlotAndSkipsAnUnloadedBlock) {
  const uint32_t env_table = 0x83E05000;
  put_u32(0x82E2DB50, env_table);
  std::vector<uint32_t> r8s;
  fake(0x82500050, [&](PPCContext& c, uint8_t*) { r8s.push_back(r32(c.r8)); });
  // Only words 0, 2 and 4 of the method table get the fake, so the three logged r8 values also
  // show which methods were called.
  for (uint32_t slot : {0u, 2u, 4u}) put_u32(env_table + 4 * slot, 0x82500050);
  put_u8(0x833B745F, 1);
  // The 7 is a marker: if the slot's data block is null, the call must return before it stores the
  // slot number here.
  put_u32(0x82E2DB40, 7);
  ctx.r3 = kLocation;
  sub_826078D8(ctx, base);
  EXPECT_TRUE(r8s.empty()) << "no data block: nothing is set up";
  EXPECT_EQ(u32(0x82E2DB40), 7u);

  const uint32_t block = 0x83E06000;
  // Slot 1 selects the second pointer. The block's first word is the offset of its inner table,
  // and that table's entries count from the table itself: entry 3 holds 0x400, which resolves to
  // block + 0x10 + 0x400.
  put_u32(0x839850A8 + 4, block);
  put_u32(block, 0x10);
  for (uint32_t j = 0; j < 5; ++j) put_u32(block + 0x10 + 4 * j, 0x100 * (j + 1));
  sub_826078D8(ctx, base);
  EXPECT_EQ(r8s, (std::vector<uint32_t>{4, 101, 101}));
  EXPECT_EQ(u32(0x82E2DB40), 1u);
  EXPECT_EQ(u32(0x82E2DBD4), 150u);
  EXPECT_EQ(u32(0x82E2DBD8), block + 0x10 + 0x400);
  EXPECT_EQ(u32(0x82E2DBDC), block + 0x10 + 0x500);
}

}  // namespace
}  // namespace velra::test
