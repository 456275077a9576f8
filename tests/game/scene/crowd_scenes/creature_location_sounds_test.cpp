// The creature location's ambient sounds: when they start, with what, and
// the instance refresh that precedes them.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kLocation = 0x83E00000;
constexpr uint32_t kSoundManager = 0x83E01000;

class CreatureSoundsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // r9 is a pointer, so the fake reads the word behind it during the call, while the caller's
    // memory still holds it.
    fake(0x82667B00, [this](PPCContext& c, uint8_t* b) {
      trace.push_back(fmt::format("sound {:X} {} {} {} {} {} word {}", r32(c.r3), r32(c.r5),
                                  int32_t(r32(c.r6)), int32_t(r32(c.r7)), int32_t(r32(c.r8)),
                                  r32(c.r4), guest::load_u32(b, r32(c.r9))));
    });
    fake(0x824AEF68,
         [this](PPCContext& c, uint8_t*) { trace.push_back(fmt::format("deform {}", r32(c.r3))); });
    put_u32(0x83986698, kSoundManager);
    put_u32(0x82B7A7FC, 31);
    put_u32(0x82B7A800, 32);
    put_u32(0x82B7A804, 33);
    // Word +32 is the location's code, compared with the running code, and +176 is the instance
    // handle that the refresh passes on.
    put_u32(kLocation + 32, 7);
    put_u32(kLocation + 176, 5);
  }
  std::vector<std::string> trace;
};

TEST_F(CreatureSoundsTest, SoundsStartUnlessTheyRunForThisLocation) {
  // Only mode 1 together with a running code equal to the location's own 7 keeps the sounds from
  // starting again. Code 8 means another location, and modes 0 and 2 start them even on a match.
  const struct {
    uint8_t mode;
    uint32_t running_code;
    size_t sounds;
  } cases[] = {{1, 7, 0}, {1, 8, 3}, {0, 7, 3}, {2, 7, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} code {}", c.mode, c.running_code));
    trace.clear();
    put_u8(0x833B851B, c.mode);
    put_u32(0x82E2DDD0, c.running_code);
    ctx.r3 = kLocation;
    sub_82607228(ctx, base);
    EXPECT_EQ(trace.size(), c.sounds);
  }
  // The trace still holds the last case, mode 2, whose three sounds are checked in detail here.
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0], "sound 83E01000 31 -2 -1 -2 0 word 10");
  EXPECT_EQ(trace[2], "sound 83E01000 33 -2 -1 -2 0 word 10");
}

// The water slide starts its three sounds whatever the mode and the running
// location.
TEST_F(CreatureSoundsTest, WaterSlideSoundsStartEveryTime) {
  put_u32(0x82B7F218, 41);
  put_u32(0x82B7F21C, 42);
  put_u32(0x82B7F220, 43);
  // Mode 1 and code 7 are the very combination that keeps the creature location silent.
  put_u8(0x833B851B, 1);
  put_u32(0x82E2DDD0, 7);
  ctx.r3 = kLocation;
  sub_825F8CF8(ctx, base);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0], "sound 83E01000 41 -2 -1 -2 0 word 10");
  EXPECT_EQ(trace[1], "sound 83E01000 42 -2 -1 -2 0 word 10");
  EXPECT_EQ(trace[2], "sound 83E01000 43 -2 -1 -2 0 word 10");
}

TEST_F(CreatureSoundsTest, RefreshSetsUpTheInstanceThenStartsTheSounds) {
  ctx.r3 = kLocation;
  sub_82606730(ctx, base);
  // The instance must be set up before the first sound starts.
  ASSERT_EQ(trace.size(), 4u);
  EXPECT_EQ(trace[0], "deform 5");
  EXPECT_EQ(trace[1], "sound 83E01000 31 -2 -1 -2 0 word 10");
}

}  // namespace
}  // namespace velra::test
