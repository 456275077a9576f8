// The line-object scene's start-up tables: the nine flip-book start
// positions (random, entry 0 at 0 in a playing cut's first stages, entries 1
// to 7 at fixed distances on the 160-frame loop), the emitter textures and
// view-mode words, the animation set's rows and its binding, the ambient
// sounds, the scene model of asset 777 and the set-up entry.
#include <tuple>

#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

class LineObjectStartTablesTest : public LineObjectCallsFixture {};

TEST_F(LineObjectStartTablesTest, FlipbookStartsFollowEntryZeroOnTheLoop) {
  constexpr uint32_t kRecords = 0x82B778D0;
  // Entries 1 to 7 get the short period 7, so a start such as 84 can only have been derived from
  // entry 0 and not drawn from their own range.
  const uint32_t periods[9] = {1000, 7, 7, 7, 7, 7, 7, 7, 50};
  for (uint32_t i = 0; i < 9; ++i) put_u32(kRecords + 32 * i + 4, periods[i]);
  log(0x82622210, "step");
  struct Case {
    uint8_t mode, game_mode;
    int32_t stage;
    bool zero;  // entry 0 starts at 0
  };
  // Entry 0 starts at 0 when the cut state is 1 or the game mode is 2, and the stage is at most 1.
  // Stage -5 checks that the comparison is signed; stage 2 is just past the limit.
  const Case cases[] = {{0, 0, 0, false}, {1, 0, 1, true}, {0, 2, -5, true}, {1, 0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << int(c.game_mode) << " " << c.stage);
    calls.clear();
    cut(c.mode, 1, c.game_mode);
    put_u32(0x833B4C7C, static_cast<uint32_t>(c.stage));
    ctx.r3 = kScene;
    sub_826220B8(ctx, base);
    const uint32_t g = u32(kRecords + 28);
    // Only the zero cases have a fixed value. A random start may also happen to be 0, so the other
    // cases assert just the range.
    if (c.zero) {
      EXPECT_EQ(g, 0u);
    }
    EXPECT_LT(g, 1000u);
    // Entry 3 sits half a loop after entry 0, and the rest follow one of these two by 4 or 8
    // frames. With g = 150, entries 1 and 2 start at 154 and 158, entry 3 at 230 % 160 = 70,
    // entries 4 and 5 at 74 and 78, and entries 6 and 7 repeat 154 and 158. The last 0 only fills
    // the array and is not compared.
    const uint32_t second = (g + 80) % 160;
    const uint32_t expected[9] = {g,
                                  (g + 4) % 160,
                                  (g + 8) % 160,
                                  second,
                                  (second + 4) % 160,
                                  (second + 8) % 160,
                                  (g + 4) % 160,
                                  (g + 8) % 160,
                                  0};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kRecords + 32 * i + 28), expected[i]) << i;
    EXPECT_LT(u32(kRecords + 32 * 8 + 28), 50u) << "entry 8 keeps its random start";
    EXPECT_EQ(calls, std::vector<std::string>{fmt::format("step {:X}", kScene)});
  }
}

TEST_F(LineObjectStartTablesTest, EmitterTexturesWithoutASetAreZeroAndTakeTheViewModeWord) {
  put_u32(kScene + 36, 1);
  put_u32(0x839850C4, 0);
  // Both tables are filled with a marker first, so a zero afterwards must have been written by the
  // call.
  for (uint32_t k = 0; k < 21; ++k) {
    put_u32(0x839866D0 + 4 * k, 0xEEEE);
    put_u32(0x83986740 + 4 * k, 0xEEEE);
  }
  put_u32(0x82E2DDD8, 2);
  // The view mode indexes a table of words: mode 2 reads offset +8, and the word found there goes
  // to two places.
  put_u32(0x82B77E9C + 8, 0x1234);
  log(0x826727C8, "emitters");
  ctx.r3 = kScene;
  sub_826233F0(ctx, base);
  EXPECT_EQ(calls, std::vector<std::string>{"emitters 1"});
  for (uint32_t k = 0; k < 21; ++k) {
    SCOPED_TRACE(k);
    const uint32_t untouched = k >= 10 && k <= 12 ? 0xEEEE : 0;  // offsets +40, +44, +48
    EXPECT_EQ(u32(0x839866D0 + 4 * k), untouched);
    EXPECT_EQ(u32(0x83986740 + 4 * k), untouched);
  }
  EXPECT_EQ(u32(0x839867EC), 0x1234u);
  EXPECT_EQ(u32(0x839867F0), 0x1234u);
}

TEST_F(LineObjectStartTablesTest, AnimationSetTakesItsTenRowsAndReplacesElementZeroOfEach) {
  put_u32(kScene + 40, 0);  // no resource set: every element is 0
  put_u32(0x83986258, 0xEEEE);
  put_u32(kScene + 60, 0xEEEE);
  std::vector<std::string> replaced;
  fake(0x825AD060, [&](PPCContext& c, uint8_t*) {
    replaced.push_back(
        fmt::format("{:X} {:X} {:X}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
  });
  ctx.r3 = kScene;
  sub_82623DA0(ctx, base);
  EXPECT_EQ(u32(0x83986258), 0u);
  // The set lives inside the scene from +48 on: the scene itself, the address of the rows, the row
  // count 10, and a word that must be cleared from its marker.
  EXPECT_EQ(u32(kScene + 48), kScene);
  EXPECT_EQ(u32(kScene + 52), 0x83986258u);
  EXPECT_EQ(u32(kScene + 56), 10u);
  EXPECT_EQ(u32(kScene + 60), 0u);
  // Twenty equal calls, two for each of the ten rows, all with the set's address in r3. The zeros
  // in r4 and r5 match the missing resource set.
  EXPECT_EQ(replaced, std::vector<std::string>(20, fmt::format("{:X} 0 0", kScene + 48)));
}

TEST_F(LineObjectStartTablesTest, AmbientSoundsStartUnlessRunningForThisLocation) {
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B78040 + 4 * k, 40 + k);
  put_u32(0x83986698, 0x83E4A000);
  // The seventh value is read through r9, which holds an address; the others are the registers
  // themselves, three of them shown as signed numbers.
  fake(0x82667B00, [this](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("{:X} {} {} {} {} {} {}", guest::r32(c.r3), guest::r32(c.r4),
                                guest::r32(c.r5), static_cast<int32_t>(guest::r32(c.r6)),
                                static_cast<int32_t>(guest::r32(c.r7)),
                                static_cast<int32_t>(guest::r32(c.r8)), u32(guest::r32(c.r9))));
  });
  put_u32(0x82E2DDD0, 17);
  // The sounds count as running only in game mode 1 with the scene's code equal to the running
  // code 17. A different code starts them, and so does game mode 2 even though the codes match.
  for (const auto& [game_mode, code, starts] :
       {std::tuple{uint8_t{1}, 17u, false}, {uint8_t{1}, 16u, true}, {uint8_t{2}, 17u, true}}) {
    SCOPED_TRACE(::testing::Message() << int(game_mode) << " " << code);
    calls.clear();
    put_u8(0x833B851B, game_mode);
    put_u32(kScene + 32, code);
    ctx.r3 = kScene;
    sub_826260B8(ctx, base);
    std::vector<std::string> expected;
    if (starts)
      for (uint32_t k = 0; k < 3; ++k)
        expected.push_back(fmt::format("83E4A000 0 {} -2 -1 -2 10", 40 + k));
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(LineObjectStartTablesTest, SceneModelTakesAsset777AtTheIdentity) {
  // r6 and r8 are printed as full 64-bit registers because they carry packed floats: r6 has 1.0 in
  // its high half and 0.0 in its low half, and r8 has 1.0 in its low half.
  fake(0x825A5678, [this](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("{:X} {} {} {:X} {:X}", guest::r32(c.r3), guest::r32(c.r4),
                                guest::r32(c.r5), c.r6, c.r8));
  });
  sub_82625B00(ctx, base);
  EXPECT_EQ(calls, std::vector<std::string>{"82E53260 777 0 3F80000000000000 3F800000"});
}

TEST_F(LineObjectStartTablesTest, SetupEntryContinuesInTheLocationSetup) {
  // Both arguments must arrive as they were given, so the entry may not disturb r3 or r4 on the
  // way.
  log(0x82620B30, "setup", true);
  ctx.r3 = kScene;
  ctx.r4 = 5;
  sub_82620C40(ctx, base);
  EXPECT_EQ(calls, std::vector<std::string>{fmt::format("setup {:X} 5", kScene)});
}

}  // namespace
}  // namespace velra::test
