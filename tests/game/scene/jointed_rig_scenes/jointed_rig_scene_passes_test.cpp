// The jointed-rig scene's off-screen passes: which of the two passes runs
// for the timing word, the location code and track slot 6, what each stage
// is handed, which listed props are drawn (the side props by the side
// predicate, indices past the scene's props never), and the side predicate.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRigPassScene = 0x83ED0000;
constexpr uint32_t kRigPassClass = 0x83ED0100;
constexpr uint32_t kRigPassPropClass = 0x83ED0200;
// The table is larger than the scene's 154 props, so an index such as 154 still hits valid memory
// and is left out by the bound alone.
constexpr uint32_t kRigPassProps = 0x83ED1000;  // 160 props of 40 bytes
constexpr uint32_t kRigPassTrackSlots = 0x83EA0000;
constexpr uint32_t kRigPassFakes = 0x82500700;
// A list of 29 prop indices that the passes walk.
constexpr uint32_t kPassList = 0x82B78640;
constexpr uint32_t kTimingWord = 0x82E2DD24;
constexpr uint32_t kLocalCode = 0x82E2DDD0;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kSideFlag = 0x833B8DE8;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kFlags = 0x8398509C;

class RigPassTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  // Result of the second stage; 0 makes the pass stop there.
  uint32_t stage2_result = 1;

  // The text is built at the moment of the call, so an entry can show guest memory as it stood
  // then, such as the flags at capture time.
  void record(uint32_t address, std::function<std::string(PPCContext&)> text) {
    fake(address, [this, text](PPCContext& c, uint8_t*) { calls.push_back(text(c)); });
  }

  // Gives the scene and its props class tables with fake draws and makes each stage leave a line
  // in the log. The order of those lines is what the tests compare.
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRigPassScene, kRigPassClass);
    put_u32(kRigPassScene + 4, kRigPassProps);
    put_u32(kRigPassScene + 36, 1);
    put_u32(kRigPassClass + 72, kRigPassFakes);
    put_u32(kRigPassPropClass + 32, kRigPassFakes + 4);
    for (uint32_t i = 0; i < 160; ++i) put_u32(kRigPassProps + 40 * i, kRigPassPropClass);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    // This value must reach the second stage at +20 of its r4 block, where the fake prints it as
    // 0.75.
    put_f32(0x82B78630, 0.75f);
    put_u32(0x839BC490, kRigPassTrackSlots);
    // The two capture targets differ, so "capture A0" identifies pass A and "capture B0" pass B.
    put_u32(0x83986098, 0xA0);
    put_u32(0x8398609C, 0xB0);
    // Bit 0x2 is set beforehand and must be gone by the capture, while 0x100 must survive. The
    // prop draw in between expects both 0x2 and 0x8 to be set.
    put_u32(kFlags, 0x102);
    record(kRigPassFakes, [](PPCContext&) { return std::string("own_draws"); });
    fake(
        kRigPassFakes + 4, +[](PPCContext&, uint8_t*) {});
    record(0x82546658, [](PPCContext& c) { return fmt::format("camera {}", guest::r32(c.r4)); });
    record(0x8254C438, [](PPCContext&) { return std::string("first"); });
    fake(0x8254C590, [this](PPCContext& c, uint8_t* b) {
      calls.push_back(fmt::format("second {} {}", static_cast<int32_t>(guest::r32(c.r5)),
                                  guest::load_f32(b, guest::r32(c.r4) + 20)));
      c.r3 = stage2_result;
    });
    record(0x8254C988, [this](PPCContext& c) {
      return fmt::format("capture {:X} flags {:X}", guest::r32(c.r4), u32(kFlags));
    });
    // Works the prop index back from the address, 40 bytes per prop, and checks the state that
    // must hold during the draw: variant 2 and both flag bits.
    fake(0x825B4458, [this](PPCContext& c, uint8_t* b) {
      const uint32_t prop = guest::r32(c.r3);
      EXPECT_EQ(guest::load_u16(b, prop + 8), 2u);
      EXPECT_EQ(u32(kFlags) & 0xA, 0xAu);
      calls.push_back(fmt::format("prop {}", (prop - kRigPassProps) / 40));
    });
  }

  // Writes all 29 entries: the given props first, then prop 40 as filler, so no entry keeps a
  // value from an earlier list.
  void list(std::initializer_list<uint32_t> props) {
    uint32_t k = 0;
    for (const uint32_t p : props) put_u32(kPassList + 4 * k++, p);
    for (; k < 29; ++k) put_u32(kPassList + 4 * k, 40);
  }

  // The filler is really drawn, once per unused entry, and is removed here so the expected lists
  // stay short. A test must therefore not list prop 40 itself.
  std::vector<std::string> run() {
    calls.clear();
    ctx.r3 = kRigPassScene;
    sub_826148C0(ctx, base);
    // Only the pass A and B bodies are compared: drop the filler prop 40.
    std::vector<std::string> kept;
    for (const auto& s : calls) {
      if (s != "prop 40") kept.push_back(s);
    }
    return kept;
  }
};

TEST_F(RigPassTest, TheTimingWordLocationAndTrackSlotChooseThePasses) {
  list({5});
  // Pass A selects the camera before its stages and hands -1 to the second one. Pass B selects it
  // after them and hands over 6.
  const std::vector<std::string> pass_a = {"camera 1",  "first",  "second -1 0.75",
                                           "own_draws", "prop 5", "capture A0 flags 100"};
  const std::vector<std::string> pass_b = {"first",     "second 6 0.75", "camera 1",
                                           "own_draws", "prop 5",        "capture B0 flags 100"};
  // Takes the first list by value, so extending it leaves pass_a intact for the other rows.
  auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    uint32_t timing, code, slot6;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 14, 1, pass_a},                        // timing word 0: pass A alone
      {0, 15, 1, pass_a},                        //
      {1, 14, 0, {"camera 1"}},                  // neither
      {1, 14, 1, joined({"camera 1"}, pass_b)},  // pass B alone
      {1, 15, 1, joined(pass_a, pass_b)},        // both, A first
      {1, 15, 0, pass_a},                        //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("timing {} code {} slot6 {}", c.timing, c.code, c.slot6));
    put_u32(kTimingWord, c.timing);
    put_u32(kLocalCode, c.code);
    // Slot 6 starts at 6 x 4144 = 24864, so the tested word lies 28484 bytes into the track slots.
    put_u32(kRigPassTrackSlots + 6 * 4144 + 3620, c.slot6);
    // Restored for each case because a pass clears bit 0x2.
    put_u32(kFlags, 0x102);
    EXPECT_EQ(run(), c.expected);
    // Only the row in which neither pass runs expects a single entry, so a longer list means the
    // flags went through a pass and end at 0x100.
    EXPECT_EQ(u32(kFlags), c.expected.size() > 1 ? 0x100u : 0x102u)
        << "a pass clears 0x2 and 0x8 and keeps the other bits";
  }
}

// The scene's own draws, the props and the capture all come after the second stage, so none of
// them may appear once it returns 0.
TEST_F(RigPassTest, AFailedSecondStageEndsThePassBeforeItsDraws) {
  list({5});
  put_u32(kTimingWord, 0);
  stage2_result = 0;
  EXPECT_EQ(run(), (std::vector<std::string>{"camera 1", "first", "second -1 0.75"}));
}

TEST_F(RigPassTest, SidePropsFollowThePredicateAndIndicesPastThePropsAreLeftOut) {
  // Props 29 to 31 are the side props, with 28 and 32 as their neighbours on either side. Likewise
  // 153 is the last valid index and 154 the first one to be skipped.
  list({28, 29, 30, 31, 32, 153, 154, 0xFFFFFFFF});
  put_u32(kTimingWord, 0);
  struct Case {
    uint32_t view_mode;
    uint8_t side_flag;
    int8_t mode;
    bool sides;
  } cases[] = {
      {2, 1, 3, false}, {1, 1, 0, true}, {1, 0, 4, false},
      {1, 0, 0, false}, {1, 0, 3, true}, {1, 0, -1, true},
  };
  // View 2 turns the sides off even with the flag set. In view 1 the flag is enough on its own;
  // without it modes 3 and -1 pass, but 0 and 4 do not.
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("view {} flag {} mode {}", c.view_mode, c.side_flag, c.mode));
    put_u32(kViewMode, c.view_mode);
    put_u8(kSideFlag, c.side_flag);
    put_u8(kGameMode, static_cast<uint8_t>(c.mode));
    // Neither 0 nor 1, so a predicate that leaves r3 alone cannot pass.
    ctx.r3 = 7;
    sub_82613A40(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.sides ? 1u : 0u);
    std::vector<std::string> expected = {"camera 1", "first", "second -1 0.75", "own_draws",
                                         "prop 28"};
    if (c.sides) {
      for (const char* p : {"prop 29", "prop 30", "prop 31"}) expected.push_back(p);
    }
    for (const char* p : {"prop 32", "prop 153", "capture A0 flags 100"}) expected.push_back(p);
    EXPECT_EQ(run(), expected);
    // The prop fake saw variant 2, so the routine must have set this field back after the draw.
    EXPECT_EQ(u16(kRigPassProps + 40 * 28 + 8), 1u) << "drawn props are left at variant 1";
  }
}

TEST_F(RigPassTest, TheDrawCallbackRunsTheMainDrawAndThenThePasses) {
  list({5});
  put_u32(kTimingWord, 0);
  calls.clear();
  record(0x82617560, [](PPCContext& c) { return fmt::format("main {:X}", guest::r32(c.r3)); });
  ctx.r3 = kRigPassScene;
  sub_82612B98(ctx, base);
  // Guards the indexing below. The log is read directly here, filler draws included, so only its
  // first two entries and its last are compared.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], fmt::format("main {:X}", kRigPassScene));
  EXPECT_EQ(calls[1], "camera 1");
  EXPECT_EQ(calls.back(), "capture A0 flags 100");
}

TEST_F(RigPassTest, CompositeCallbacksDrawTheTimedTrackInTheirTwoForms) {
  std::vector<std::string> drawn;
  fake(0x825B07E8, [&](PPCContext& c, uint8_t*) {
    drawn.push_back(fmt::format("draw {:X}", guest::r32(c.r3)));
  });
  fake(0x825B0B30, [&](PPCContext& c, uint8_t*) {
    drawn.push_back(fmt::format("local {:X}", guest::r32(c.r3)));
  });
  // Both callbacks take the scene in r4 and draw the same fixed object; they differ only in the
  // draw routine they reach.
  for (PPCFunc* callback : {sub_826152B0, sub_82615300}) {
    ctx.r3 = 0x70000000;  // not read
    ctx.r4 = kRigPassScene;
    callback(ctx, base);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"draw 82E4E140", "local 82E4E140"}));
}

}  // namespace
}  // namespace velra::test
