// The movie module's start-up and shut-down: nested start-ups and
// shut-downs only count, the first start-up's settings and video library
// value, the handles still in use destroyed by the last shut-down in index
// order, and the drain flag set and cleared only when there were none.
#include <cmath>
#include <limits>

#include "movie_module_fixture.h"
#include "sound/streaming/library_startup.h"
#include "sound/video_decoder/decoder_library_records.h"
#include "sound/video_decoder/player_arena_records.h"
#include "sound/video_decoder/record_pools.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using M = MovieModuleBlock;

constexpr uint32_t kRecord = 0x83E00300;  // the game's MovieStartupParams
// The handles' destruction releases each one's player arena, which gives
// its chunk information record back to the pool.
constexpr uint32_t kArenas = 0x40410000;  // the handles' player arenas, 0x100 apart
// The image word that names the decoder library's node class table, the
// table the test gives it and the start of its one class.
constexpr uint32_t kLibraryRecord = 0x8204C3BC;
constexpr uint32_t kStartClasses = 0x83E00400, kStartClass = 0x83E00480;
constexpr uint32_t kClassStart = 0x82A70300;
// Each destroyed handle releases its file reader object through the
// object's table (operation 3, at +12): the releases show the order.
constexpr uint32_t kReaderRelease = 0x82A70310;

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
    // The decoder library's initialisation record names the image's class
    // table: one class, whose start (method 0) is where the video start's
    // value shows, in the second word of the record the library keeps, and
    // which refuses.
    put_u32(kLibraryRecord, kStartClasses);
    put_u32(kStartClasses, kStartClass);
    put_u32(kStartClass, kClassStart);
    fake(kClassStart, [this](PPCContext& c, uint8_t* b) {
      namespace vd = game::video_decoder;
      library_values.push_back(
          guest::load_u32(b, vd::library_word(vd::DecoderLibraryState::kInitRecord) + 4));
      c.r3 = 7;
    });
  }
  std::vector<uint32_t> library_values;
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
  EXPECT_EQ(library_values.size(), 1u);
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
    library_values.clear();
    hook_texts.clear();
    put_f32(kRecord, c.figure);
    put_f32(kTimingScale, c.scale);
    put_f32(kTimingOffset, c.offset);
    start();
    EXPECT_EQ(library_values, std::vector<uint32_t>{c.value});
    // The video library did not start: reported, and the module runs on.
    EXPECT_EQ(reported("video start failed"), 1u);
    EXPECT_EQ(u32(module_word(M::kLastError)), static_cast<uint32_t>(-301));
    EXPECT_TRUE(callbacks_registered());
    shut_down();
  }
}

TEST_F(MovieModuleStartTest, TheLastShutDownDestroysExactlyTheHandlesInUseInIndexOrder) {
  namespace vd = game::video_decoder;
  std::vector<uint32_t> released;
  fake(kReaderRelease, [&](PPCContext& c, uint8_t*) { released.push_back(guest::r32(c.r3)); });
  start();
  // Each handle's arena holds a chunk information record of the pool (in
  // use, the pool counting three).
  put_u32(vd::kChunkInfoPool.count, 3);
  for (uint32_t index : {6u, 1u, 4u}) {
    put_u32(movie_handle(index), 1);
    const uint32_t arena = kArenas + 0x100 * index;
    put_u32(movie_handle(index) + MovieHandle::kPlayerArena, arena);
    put_u32(arena + vd::PlayerArena::kInUse, 1);
    put_u32(arena + vd::PlayerArena::kChunkInfo, vd::kChunkInfoPool.record(index));
    put_u32(vd::kChunkInfoPool.record(index), 1);
    const uint32_t reader = arena + 0x80, table = arena + 0xC0;
    put_u32(movie_handle(index) + MovieHandle::kFileReader, reader);
    put_u32(reader, table);
    put_u32(table + 12, kReaderRelease);
  }
  put_u32(vd::kChunkInfoPool.record(2), 1);  // a record no handle holds
  put_u32(movie_handle(2), 2);               // not 1: not in use
  put_u32(movie_handle(7) + 60, 0x40000000);
  put_u32(module_word(M::kDrainFlag), 7);
  neighbours.clear();
  shut_down();
  EXPECT_EQ(released, (std::vector<uint32_t>{kArenas + 0x180, kArenas + 0x480, kArenas + 0x680}));
  for (uint32_t index : {6u, 1u, 4u}) {
    EXPECT_EQ(u32(kArenas + 0x100 * index), 0u) << "arena " << index << " free again";
    EXPECT_EQ(u32(vd::kChunkInfoPool.record(index)), 0u)
        << "chunk record " << index << " given back";
  }
  EXPECT_EQ(u32(vd::kChunkInfoPool.count), 0u);
  EXPECT_EQ(u32(vd::kChunkInfoPool.record(2)), 1u);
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
  released.clear();
  shut_down();
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(u32(vd::kChunkInfoPool.count), 0u) << "no record given back";
  EXPECT_EQ(module(M::kDrainFlag), 0u);
}

// The game's thread and the stream thread both report: each message is built
// in a buffer of the report's own, on its caller's stack, and the module's
// shared buffer is never written.
TEST_F(MovieModuleStartTest, ReportsAreFormattedIntoABufferOfTheirOwnAndPostedAsNotices) {
  constexpr uint32_t kFormat = 0x8204D000, kStreamText = 0x8204D100;
  text(kFormat, "handle %d of %s");
  text(kFormat + 0x80, "movie");
  guest::fill_guest(base, kReportBuffer, 0xAA, kReportBufferSize);
  const uint32_t stack = guest::r32(ctx.r1);
  guest::fill_guest(base, stack - 0x1000, 0xAA, 0x1000);
  ctx.r4 = 3;
  ctx.r5 = kFormat + 0x80;
  ctx.r3 = kFormat;
  sub_829C14A8(ctx, base);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"handle 3 of movie"});
  EXPECT_EQ(guest::r32(ctx.r1), stack);

  // A text of 300 characters is cut to 255 in the report's buffer (below the
  // caller's stack pointer, cleared first); the notice passes its first 127
  // on.
  text(kFormat, std::string(300, 'x'));
  ctx.r3 = kFormat;
  sub_829C14A8(ctx, base);
  EXPECT_EQ(hook_texts.back(), std::string(127, 'x'));
  const std::vector<uint8_t> below = bytes(stack - 0x1000, 0x1000);
  const std::string scratch(below.begin(), below.end());
  const size_t at = scratch.find(std::string(255, 'x'));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(scratch[at + 255], '\0') << "cut to 255 and terminated";
  EXPECT_EQ(scratch.find(std::string(256, 'x')), std::string::npos);
  EXPECT_EQ(bytes(kReportBuffer, kReportBufferSize), std::vector<uint8_t>(kReportBufferSize, 0xAA))
      << "the shared buffer stays untouched";

  // The stream layer's texts come formatted already: a '%' in them stays.
  text(kStreamText, "read 100% of %s");
  ctx.r3 = 0;
  ctx.r4 = kStreamText;
  sub_829C0AC8(ctx, base);
  EXPECT_EQ(hook_texts.back(), "read 100% of %s");
  EXPECT_EQ(bytes(kReportBuffer, kReportBufferSize), std::vector<uint8_t>(kReportBufferSize, 0xAA));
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
