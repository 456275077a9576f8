// The lobby's start countdown: the frame count in step, the seconds shown in
// the caption at 60 and 30 frames per second, the results raised after five
// seconds and the caption's claim.
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kScene = 0x83C29A58;
constexpr uint32_t kState = 0x83E01000;
constexpr uint32_t kCaption = 0x82E2A688;
constexpr uint32_t kClaim = 0x82E2A888;
constexpr uint32_t kTexts = 0x83E02000;
constexpr uint32_t kSave = 0x83E03000;

class LobbyCountdownTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x82E27BD8, kState);
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, 1);
    // Free sessions: "A%u" in language 0, "B%u" in language 1; team: "T%u".
    const char* texts[] = {"A%u", "B%u", "T%u"};
    for (uint32_t i = 0; i < 3; ++i) put_wide(kTexts + 0x20 * i, texts[i]);
    put_u32(0x82E6212C, kTexts);
    put_u32(0x82E6212C + 4, kTexts + 0x20);
    put_u32(0x82E62108 + 4, kTexts + 0x40);
    set_counters();
    members(2);
  }
  void put_wide(uint32_t at, const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) put_u16(at + 2 * i, i < s.size() ? s[i] : 0);
  }
  // Counters 0xFFFFFFFF, 2, 1, 0: their sum wraps to 2.
  void set_counters() {
    put_u32(kState + 288, 0xFFFFFFFFu);
    put_u32(kState + 292, 2);
    put_u32(kState + 296, 1);
    put_u32(kState + 300, 0);
  }
  void members(uint32_t n) { put_u32(0x83C13C16, n); }
  // One call with the caption unclaimed; the caption text it left, "" when
  // it was not taken.
  std::string frame(int32_t claim = 0x7FFFFFFF) {
    put_u32(kClaim, static_cast<uint32_t>(claim));
    put_u16(kCaption, 0);
    ctx.r3 = kScene;
    sub_8257A280(ctx, base);
    std::string s;
    for (uint32_t i = 0; i < 256 && u16(kCaption + 2 * i) != 0; ++i)
      s += static_cast<char>(u16(kCaption + 2 * i));
    return s;
  }
  uint32_t scene(uint32_t field) const { return u32(kScene + field); }
};

// Counter runs from 0 in step: the second shown on each frame, and the first
// frame that raises the result instead.
TEST_F(LobbyCountdownTest, SecondsShownPerFrameAt60And30FramesPerSecond) {
  struct Case {
    uint32_t divider;
    uint32_t fps;
  };
  for (const Case c : {Case{0, 60}, Case{1, 30}, Case{0xFFFFFFFFu, 60}}) {
    put_u32(0x82B85498, c.divider);
    put_u32(kScene + 88, 0);
    for (uint32_t n = 1; n <= 5 * c.fps + 1; ++n) {
      const std::string shown = frame();
      ASSERT_EQ(scene(88), n);
      if (n < 5 * c.fps) {
        const uint32_t second = 5 - (n / c.fps);
        ASSERT_EQ(shown, "B" + std::to_string(second)) << "divider " << c.divider << " frame " << n;
        ASSERT_EQ(u32(kClaim), 0x7FFFu);
        ASSERT_EQ(scene(56), 0u);
      } else {
        ASSERT_EQ(shown, "") << "divider " << c.divider << " frame " << n;
        ASSERT_EQ(scene(56), 1u);
      }
    }
  }
  // At 60: frame 59 still shows 5, frame 60 shows 4, the 30-frame opening's 31 shows 5.
  put_u32(0x82B85498, 0);
  put_u32(kScene + 88, 58);
  EXPECT_EQ(frame(), "B5");
  EXPECT_EQ(frame(), "B4");
  put_u32(kScene + 88, 30);
  EXPECT_EQ(frame(), "B5");
}

TEST_F(LobbyCountdownTest, OneFrameOutOfStepRestartsAndShowsNothing) {
  put_u32(kScene + 88, 200);
  put_u32(kScene + 52, 1);
  put_u32(kScene + 56, 1);
  members(3);  // the counters add up to 2
  EXPECT_EQ(frame(), "");
  EXPECT_EQ(scene(88), 0u);
  EXPECT_EQ(scene(52), 0u);
  EXPECT_EQ(scene(56), 0u);
  members(2);
  EXPECT_EQ(frame(), "B5");
  EXPECT_EQ(scene(88), 1u);
}

TEST_F(LobbyCountdownTest, ResultsAfterFiveSecondsByTeamWordAndHost) {
  struct Case {
    uint32_t team, host;
    uint32_t start_request, start_allowed, in_step;
  };
  for (const Case c :
       {Case{0, 0, 0, 0, 1}, Case{0, 1, 1, 0, 1}, Case{1, 0, 0, 0, 0}, Case{1, 1, 0, 1, 0}}) {
    put_u32(kState + 280, c.team);
    put_u32(kState + 272, c.host);
    put_u32(kScene + 48, 0);
    put_u32(kScene + 88, 299);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(scene(48), c.start_request) << c.team << c.host;
    EXPECT_EQ(scene(52), c.start_allowed) << c.team << c.host;
    EXPECT_EQ(scene(56), c.in_step) << c.team << c.host;
  }
  // The team table is used while the team word is set.
  put_u32(kState + 280, 1);
  put_u32(kScene + 88, 0);
  EXPECT_EQ(frame(), "T5");
}

TEST_F(LobbyCountdownTest, CaptionClaimedEarlierInTheFrameIsKept) {
  for (const int32_t claim : {0, 0x7FFF}) {
    put_u32(kScene + 88, 10);
    EXPECT_EQ(frame(claim), "");
    EXPECT_EQ(u32(kClaim), static_cast<uint32_t>(claim));
    EXPECT_EQ(scene(88), 11u);
  }
  // Character 255 of the caption ends it even when the text fills the buffer.
  put_u16(kCaption + 2 * 255, 'x');
  put_u32(kScene + 88, 10);
  frame();
  EXPECT_EQ(u16(kCaption + 2 * 255), 0u);
}

}  // namespace
}  // namespace velra::test
