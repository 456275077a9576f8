// Movie start and skip: which files may be skipped, when a press skips, what
// a skipped handle answers, and what the start hook records and stops.
#include <string>
#include <vector>

#include "movie_skip.h"
#include "native60_test.h"
#include "orun/audio/audio_system.h"
#include "sound/movie_player/decoder_instance_fixture.h"
#include "title_stamps.h"

namespace velra::test {
namespace {

using game::movie_player::MovieHandle;

constexpr uint32_t kHandle = game::movie_player::movie_handle(4);
constexpr uint32_t kName = 0x83E40000;

class MovieSkipTest : public Native60Fixture<DecoderInstanceTest> {
 protected:
  void TearDown() override {
    orun::audio::InstallTitlePlaylist(nullptr);
    Native60Fixture<DecoderInstanceTest>::TearDown();
  }
  // Starts `name` on the handle at the hooks' time `ms`; the player's own
  // start finds the handle idle and only reports. Then the handle presents.
  void start(const std::string& name, double ms) {
    set_clock_ms(ms);
    put_u32(kHandle + MovieHandle::kInUse, 0);
    put_string(kName, name);
    ctx.r3 = kHandle;
    ctx.r4 = kName;
    sub_829BF270(ctx, base);
    present();
  }
  void present(uint32_t state = 2) {
    put_u32(kHandle + MovieHandle::kInUse, 1);
    put_u32(kHandle + MovieHandle::kState, state);
    put_u32(kHandle + MovieHandle::kParams, 1);
    put_u32(kHandle + MovieHandle::kInstance, live_instance(0, 4));
  }
  // The status at the hooks' time `ms` with Enter held or not.
  uint32_t status(double ms, bool enter) {
    set_clock_ms(ms);
    native60::seam::SetKeyForTest(native60::seam::kKeyEnter, enter);
    ctx.r3 = kHandle;
    sub_829BD948(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(MovieSkipTest, SkippableNames) {
  const std::pair<const char*, bool> cases[] = {
      {"movie\\OPENING.wmv", true},
      {"Opening_hd.wmv", true},
      {"oPeNiNg", true},
      {"movie\\Promotion_Video.wmv", true},
      {"KESTREL_VI_HD.wmv", true},
      {"movie\\ending.wmv", false},
      {"open_ing.wmv", false},
      {"", false},
  };
  for (const auto& [name, skippable] : cases) {
    EXPECT_EQ(native60::IsSkippableMovie(name), skippable) << name;
  }
}

TEST_F(MovieSkipTest, OnlyAFreshPressAfterTheFirstThirdOfASecondSkips) {
  struct Poll {
    double ms;
    bool enter;
    uint32_t status;
  };
  struct Case {
    const char* name;
    const char* file;
    std::vector<Poll> polls;
  };
  const Case cases[] = {
      {"held from the start",
       "movie\\opening.wmv",
       {{100, true, 2}, {350, true, 2}, {900, true, 2}}},
      {"released, then pressed",
       "movie\\opening.wmv",
       {{100, true, 2}, {400, false, 2}, {500, true, 3}, {600, false, 3}}},
      {"a press inside the first 0.3 s only disarms",
       "movie\\opening.wmv",
       {{100, false, 2}, {200, true, 2}, {310, true, 2}, {400, false, 2}, {450, true, 3}}},
      {"up at the last poll inside the first 0.3 s",
       "movie\\opening.wmv",
       {{290, false, 2}, {305, true, 3}}},
      {"not a skippable movie", "movie\\ending.wmv", {{400, false, 2}, {500, true, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    native60::seam::ResetForTest();
    start(c.file, 0);
    for (const Poll& p : c.polls) EXPECT_EQ(status(p.ms, p.enter), p.status) << p.ms;
  }
}

TEST_F(MovieSkipTest, ASkippedHandleAnswersFinishedUntilItIsStartedAgain) {
  start("movie\\opening.wmv", 10'000);
  status(10'400, false);
  ASSERT_EQ(status(10'500, true), 3u);
  EXPECT_EQ(core_lines("VELRA movie skipped: movie\\opening.wmv").size(), 1u);
  EXPECT_EQ(native60::last_movie_event_ms.load(), 10'500);
  EXPECT_EQ(status(20'000, false), 3u);
  // A status other than playing passes unchanged and leaves the skip armed.
  present(1);
  EXPECT_EQ(status(20'100, true), 1u);
  start("movie\\opening.wmv", 30'000);
  EXPECT_EQ(status(30'400, false), 2u);
  // A handle never started through the hook is never skipped.
  native60::seam::ResetForTest();
  present();
  status(1'000, false);
  EXPECT_EQ(status(1'100, true), 2u);
}

TEST_F(MovieSkipTest, StartRecordsTheNameStopsTheTitleMusicAndStampsTheTime) {
  orun::audio::TitlePlaylist playlist;
  orun::audio::InstallTitlePlaylist(&playlist);
  playlist.Play("title");
  const std::string name = "movie\\opening_" + std::string(286, 'x');  // 300 bytes
  start(name, 42'000);
  EXPECT_EQ(native60::last_movie_event_ms.load(), 42'000);
  EXPECT_FALSE(playlist.playing());
  const std::string kept = name.substr(0, 255);
  EXPECT_EQ(
      core_lines(fmt::format("VELRA movie start: handle={:08X} file={}", kHandle, kept)).size(),
      1u);
  EXPECT_EQ(core_lines(fmt::format("VELRA movie start: title music stopped ({})", kept)).size(),
            1u);
  EXPECT_TRUE(core_lines(name.substr(0, 256)).empty());
}

}  // namespace
}  // namespace velra::test
