// The movie module's start-up and shut-down: nested start-ups and
// shut-downs only count, the first start-up's settings and video library
// value, the handles still in use destroyed by the last shut-down in index
// order, and the drain flag set and cleared only when there were none.
#include <cmath>
#include <limits>

#include "movie_module_fixture.h"
#include "sound/streaming/library_startup.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using M = MovieModuleBlock;

constexpr uint32_t kRecord = 0x83E00300;  // the game's MovieStartupParams
constexpr uint32_t kVideoStart = 0x829C1030, kStopCore = 0x829BEAE0;

class MovieModuleStartTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    put_f32(kRecord, 3.25f);
    put_u32(kRecord + 4, 9);  // not read: the settings hold 1 and 0
    put_u32(kRecord + 8, 9);
    put_u32(kRecord + 12, 7);
    put_f32(kTimingScale, 2.0f);
    put_f32(kTimingOffset, 0.5f);
  }
  void start() { run(sub_829C10F8, kRecord); }
  void shut_down() { run(sub_829C0F50, 0); }
  int32_t count() const { return static_cast<int32_t>(u32(kStartCount)); }
  uint32_t module(uint32_t offset) const { return u32(module_word(offset)); }
  uint32_t entry_routine(uint32_t group, uint32_t entry_word) const {
    return u32(game::streaming::callback_entry(group, u32(entry_word)));
  }
  bool callbacks_registered() const {
    return u32(game::streaming::callback_entry(kTickGroup, kTickSlot)) == kTickCallback &&
           entry_routine(kMainGroup, kMainEntry) == kMainCallback &&
           entry_routine(kStreamGroup, kStreamEntry) == kStreamCallback;
  }
};

TEST_F(MovieModuleStartTest, TwoStartUpsAndOneShutDownKeepTheModuleRunning) {
  start();
  put_u32(module_word(M::kLastError), 0xFFFFFED3);  // a second start-up leaves the record
  start();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(calls_to(kVideoStart).size(), 1u);
  EXPECT_EQ(f32(module_word(M::kTimingFigure)), 3.25f);
  EXPECT_EQ(module(M::kFactorA), 1u);
  EXPECT_EQ(module(M::kFactorB), 0u);
  EXPECT_EQ(module(M::kServerPlacement), 7u);
  EXPECT_EQ(module(M::kStarted), 1u);
  EXPECT_EQ(module(M::kLastError), 0xFFFFFED3u);
  EXPECT_EQ(u32(kInitialised), 1u);
  EXPECT_TRUE(callbacks_registered());
  EXPECT_EQ(u32(game::streaming::kDecoderErrorCallback), kErrorForwarder);

  put_u32(module_word(M::kDrainFlag), 7);
  shut_down();
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(callbacks_registered());
  EXPECT_NE(u32(kModuleLock), 0u);
  EXPECT_NE(u32(kWaitLock), 0u);
  EXPECT_EQ(u32(game::streaming::kStartupCount), 1u) << "the library stays up";
  EXPECT_EQ(module(M::kDrainFlag), 7u) << "no drain marks";
  EXPECT_EQ(run(sub_829C1478, 0), 0u);
  EXPECT_EQ(run(sub_829C1488, 0), 0u);

  shut_down();
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(callbacks_registered());
  EXPECT_EQ(u32(game::streaming::callback_entry(kTickGroup, kTickSlot)), 0u);
  EXPECT_EQ(u32(kModuleLock), 0u);
  EXPECT_EQ(u32(kWaitLock), 0u);
  EXPECT_EQ(u32(game::streaming::kStartupCount), 0u);
}

TEST_F(MovieModuleStartTest, TheVideoLibraryValueIsOneFusedMultiplyAddTruncated) {
  struct Case {
    float figure, scale, offset;
    uint32_t value;
  } cases[] = {
      {3.25f, 2.0f, 0.5f, 7},
      {-1.6f, 2.0f, 0.5f, 0xFFFFFFFE},  // -2.7 toward zero
      {std::numeric_limits<float>::quiet_NaN(), 2.0f, 0.5f, 0x80000000},
      {2147483648.0f, 1.0f, 0.0f, 0x7FFFFFFF},
      // 4097 x 4097 = 2^24 + 8193 is no single: rounded first it would give 0.
      {4097.0f, 4097.0f, -16785408.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    neighbours.clear();
    hook_texts.clear();
    put_f32(kRecord, c.figure);
    put_f32(kTimingScale, c.scale);
    put_f32(kTimingOffset, c.offset);
    start();
    ASSERT_EQ(calls_to(kVideoStart).size(), 1u);
    EXPECT_EQ(calls_to(kVideoStart)[0].r3, c.value);
    // The video library is not there: reported, and the module runs on.
    EXPECT_EQ(reported("video start failed"), 1u);
    EXPECT_TRUE(callbacks_registered());
    shut_down();
  }
}

TEST_F(MovieModuleStartTest, TheLastShutDownDestroysExactlyTheHandlesInUseInIndexOrder) {
  start();
  for (uint32_t index : {6u, 1u, 4u}) put_u32(movie_handle(index), 1);
  put_u32(movie_handle(2), 2);  // not 1: not in use
  put_u32(movie_handle(7) + 60, 0x40000000);
  put_u32(module_word(M::kDrainFlag), 7);
  neighbours.clear();
  shut_down();
  std::vector<uint32_t> stopped;
  for (const MovieCall& c : calls_to(kStopCore)) stopped.push_back(c.r3);
  EXPECT_EQ(stopped, (std::vector<uint32_t>{movie_handle(1), movie_handle(4), movie_handle(6)}));
  EXPECT_EQ(module(M::kDrainFlag), 7u) << "the destructions drain, not the shut-down";
  EXPECT_EQ(bytes(movie_handle(4), MovieHandle::kSize),
            std::vector<uint8_t>(MovieHandle::kSize, 0));
  EXPECT_EQ(u32(movie_handle(2)), 2u);
  EXPECT_EQ(u32(movie_handle(7) + 60), 0x40000000u);

  // With no handle in use the drain marks are set and cleared once (the
  // start-up cleared the record; the flag is seeded again for the test).
  start();
  put_u32(module_word(M::kDrainFlag), 7);
  neighbours.clear();
  shut_down();
  EXPECT_TRUE(calls_to(kStopCore).empty());
  EXPECT_EQ(module(M::kDrainFlag), 0u);
}

TEST_F(MovieModuleStartTest, ReportsAreFormattedIntoTheModuleBufferAndPostedAsNotices) {
  constexpr uint32_t kFormat = 0x8204D000, kStreamText = 0x8204D100;
  text(kFormat, "handle %d of %s");
  text(kFormat + 0x80, "movie");
  guest::fill_guest(base, kReportBuffer, 0xAA, kReportBufferSize);
  ctx.r4 = 3;
  ctx.r5 = kFormat + 0x80;
  ctx.r3 = kFormat;
  sub_829C14A8(ctx, base);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"handle 3 of movie"});
  EXPECT_EQ(u8(kReportBuffer + 17), 0u);
  EXPECT_EQ(u8(kReportBuffer + 255), 0u) << "the buffer is cleared first";

  // A text of 300 characters is cut to 255 in the buffer; the notice passes
  // its first 127 on.
  text(kFormat, std::string(300, 'x'));
  ctx.r3 = kFormat;
  sub_829C14A8(ctx, base);
  EXPECT_EQ(string_at(kReportBuffer), std::string(255, 'x'));
  EXPECT_EQ(hook_texts.back(), std::string(127, 'x'));

  // The stream layer's texts come formatted already: a '%' in them stays.
  text(kStreamText, "read 100% of %s");
  ctx.r3 = 0;
  ctx.r4 = kStreamText;
  sub_829C0AC8(ctx, base);
  EXPECT_EQ(hook_texts.back(), "read 100% of %s");
}

TEST_F(MovieModuleStartTest, ANullRecordIsReportedAndNotCounted) {
  run(sub_829C10F8, 0);
  EXPECT_EQ(reported("null start-up"), 1u);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(u32(game::streaming::kStartupCount), 0u);
  EXPECT_TRUE(neighbours.empty());
}

}  // namespace
}  // namespace velra::test
