// The scene playlist's record routines: the front end's set-up from the set
// the counter chooses, adding entries with their end frames, cast records,
// queueing the scripts into the thread table, and the driver's results.
#include <functional>
#include <vector>

#include "scene_playlist_fixture.h"

namespace velra::test {
namespace {

namespace fe = game::front_end;
using game::vacation::kFreeScene;

constexpr uint32_t kSets = 0x82194108;
constexpr uint32_t kRecord = 0x83E60000;

class ScenePlaylistRecordTest : public ScenePlaylistTest {
 protected:
  // Source record k of set w.
  void put_source(uint32_t w, uint32_t k, uint32_t scene, int32_t start, uint32_t girl_a,
                  int32_t item_a, uint32_t girl_b, int32_t item_b) {
    const uint32_t at = kSets + 192 * w + 64 * k;
    put_u32(at, scene);
    put_u32(at + 4, static_cast<uint32_t>(start));
    put_u32(at + 16, girl_a);
    put_u32(at + 20, static_cast<uint32_t>(item_a));
    put_u32(at + 24, girl_b);
    put_u32(at + 28, static_cast<uint32_t>(item_b));
  }
  uint32_t cast(uint32_t entry) {
    ctx.r3 = 0;
    ctx.r4 = kRecord;
    ctx.r5 = entry;
    sub_826F39D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  const fe::ScriptParams& record() { return guest::at<fe::ScriptParams>(base, kRecord); }
  uint16_t queue_count() const { return u16(fe::kScriptQueueCount); }
  const fe::ScriptQueueEntry& queued(uint32_t k) {
    return guest::at<fe::ScriptQueueEntry>(base, fe::kScriptQueue + 64 * k);
  }
};

TEST_F(ScenePlaylistRecordTest, SetUpTakesTheThreeScenesOfTheCountersSet) {
  put_script(31, 200);
  put_script(32, 300);
  put_script(33, 400);
  put_script(41, 50);
  // Set 2 is chosen; sets 1 and 3 hold other scenes. The high half of a
  // scene id is kept but the script is its low half.
  for (uint32_t k = 0; k < 3; ++k) {
    put_source(1, k, 41, 0, 9, -1, 9, -1);
    put_source(3, k, 41, 0, 9, -1, 9, -1);
  }
  put_source(2, 0, 0x00050000 + 31, 10, 1, 7, 9, -1);
  put_source(2, 1, 32, 20, 9, -1, 4, 0x10002);
  put_source(2, 2, 33, 30, 9, -1, 9, -1);
  put_u32(0x8398A390, 2);
  auto& p = playlist(kFront);
  p.count = 7;
  p.current = 5;
  p.pause_length = 9;
  p.word1308 = 9;
  p.skip = 1;
  p.voice_started = 1;
  p.first_voice = 0;
  sub_826F2970(ctx, base);
  EXPECT_EQ(p.count, 3u);
  EXPECT_EQ(p.current, -1);
  EXPECT_EQ(p.state, 0u);
  EXPECT_EQ(p.entered, 1);
  EXPECT_EQ(p.closing_mode, 1u);
  EXPECT_EQ(p.music_mode, 1u);
  EXPECT_EQ(p.overlay, 1);
  EXPECT_EQ(p.level, kEmpty);
  EXPECT_EQ(p.pause_length, 0);
  EXPECT_EQ(p.word1308, 0u);
  EXPECT_EQ(p.skip, 0);
  EXPECT_EQ(p.voice_started, 0);
  EXPECT_EQ(p.first_voice, 1) << "the first entry's voice sequence started";
  EXPECT_EQ(u8(0x83983F3F), 1);
  EXPECT_EQ(p.entries[0].scene, 0x00050000u + 31);
  EXPECT_EQ(p.entries[0].start, 10);
  EXPECT_EQ(p.entries[0].length, 200);
  EXPECT_EQ(p.entries[0].end, 200);
  EXPECT_EQ(p.entries[0].girl_a, 1u);
  EXPECT_EQ(p.entries[0].item_a, 7);
  EXPECT_EQ(p.entries[1].girl_b, 4u);
  EXPECT_EQ(p.entries[1].item_b, 0x10002);
  EXPECT_EQ(p.entries[1].end, 300);
  EXPECT_EQ(p.entries[2].start, 30);
  EXPECT_EQ(p.entries[2].end, 400);
  for (uint32_t k = 3; k < 20; ++k) EXPECT_EQ(p.entries[k].scene, kFreeScene) << k;

  // A counter past the four sets reads its set modulo 4, never past them.
  put_u32(0x8398A390, 6);
  sub_826F2970(ctx, base);
  EXPECT_EQ(p.count, 3u);
  EXPECT_EQ(p.entries[0].scene, 0x00050000u + 31) << "set 2 again";
}

TEST_F(ScenePlaylistRecordTest, EndFrameIsTheLengthUnlessTheLimitLiesBetweenStartAndLength) {
  put_script(31, 100);
  struct Case {
    int32_t start, limit, end;
  };
  const Case cases[] = {
      {10, -1, 100},   // no limit
      {10, 10, 100},   // a limit not past the start
      {10, 5, 100},    //
      {10, 11, 11},    // just past the start
      {10, 60, 60},    //
      {10, 150, 100},  // past the length: the length
      {-5, 0, 0},      // the start compares signed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    empty_playlist(kChoice, 0);
    ASSERT_EQ(add(kChoice, 31, c.start, c.limit, 9, -1, 9, -1), 1u);
    EXPECT_EQ(playlist().entries[0].end, c.end);
    EXPECT_EQ(playlist().entries[0].length, 100);
  }
}

TEST_F(ScenePlaylistRecordTest, EntriesTakeTheFirstFreeSlotUntilAllTwentyAreUsed) {
  empty_playlist(kChoice, 0);
  auto& p = playlist();
  p.entries[0].scene = 5;
  p.entries[2].scene = 6;
  for (auto& w : p.entries[1].spare) w = 0;
  ASSERT_EQ(add(kChoice, 7, 0, -1, 2, 11, 3, 12), 1u);
  EXPECT_EQ(p.entries[1].scene, 7u);
  EXPECT_EQ(p.entries[1].girl_a, 2u);
  EXPECT_EQ(p.entries[1].girl_b, 3u);
  EXPECT_EQ(p.entries[1].item_a, 11);
  EXPECT_EQ(p.entries[1].item_b, 12);
  for (const auto& w : p.entries[1].spare) EXPECT_EQ(w, -1);
  EXPECT_EQ(p.count, 1u) << "the count only counts additions";
  for (uint32_t k = 3; k < 20; ++k) ASSERT_EQ(add(kChoice, 8, 0, -1, 9, -1, 9, -1), 1u);
  EXPECT_EQ(add(kChoice, 9, 0, -1, 9, -1, 9, -1), 0u);
  EXPECT_EQ(p.count, 18u);
}

TEST_F(ScenePlaylistRecordTest, CastRecordNamesTheGirlsCodesAndTheItemKeysLowHalves) {
  empty_playlist(kChoice, 0);
  add(kChoice, 7, 0, -1, 9, -1, 9, -1);
  add(kChoice, 7, 0, -1, 2, -1, 9, 0x12345);
  add(kChoice, 7, 0, -1, 9, 0x00010006, 12, -1);
  const uint32_t entries = game::vacation::playlist_entry_address(kChoice, 0);
  // No girls and no items: no record, and the record is left alone.
  for (uint32_t i = 0; i < 64; ++i) put_u8(kRecord + i, 0xAB);
  EXPECT_EQ(cast(entries), 0u);
  EXPECT_EQ(u32(kRecord), 0xABABABABu);

  EXPECT_EQ(cast(entries + 64), 1u);
  EXPECT_EQ(record().options, 1u) << "the record is reset first";
  EXPECT_EQ(record().characters[0].code_override, 22) << "girl 2's code";
  EXPECT_EQ(record().characters[0].kind, 0xFFFF);
  EXPECT_EQ(record().characters[1].code_override, 0xFF);
  EXPECT_EQ(record().characters[1].kind, 0x2345);

  // Girl 12 has no code: the reset record keeps "none".
  EXPECT_EQ(cast(entries + 128), 1u);
  EXPECT_EQ(record().characters[0].code_override, 0xFF);
  EXPECT_EQ(record().characters[0].kind, 6);
  EXPECT_EQ(record().characters[1].code_override, 0xFF);
}

TEST_F(ScenePlaylistRecordTest, QueueingPutsEntriesWithoutCastInTheTableWhileItHasRoom) {
  empty_playlist(kChoice, 0);
  add(kChoice, 0x00010040, 0, -1, 9, -1, 9, -1);
  add(kChoice, 0x41, 0, -1, 3, -1, 9, -1);
  add(kChoice, 0x42, 0, -1, 9, -1, 9, -1);
  add(kChoice, 0x43, 0, -1, 9, -1, 9, -1);
  playlist().entries[3].scene = kFreeScene;  // the walk ends at a free slot
  put_u16(fe::kScriptQueueCount, 1);
  put_u16(fe::kScriptQueue, 0x99);
  put_u32(fe::kScriptQueue + 64 + 4, 0);  // a stale record under the next entry
  ctx.r3 = kChoice;
  ctx.r4 = 0;
  sub_826F3918(ctx, base);
  ASSERT_EQ(queue_count(), 4);
  EXPECT_EQ(queued(0).script_id, 0x99);
  EXPECT_EQ(queued(1).script_id, 0x40) << "the scene's low half";
  EXPECT_EQ(queued(1).params.options, 1u) << "a reset record";
  EXPECT_EQ(queued(1).params.characters[0].code_override, 0xFF);
  EXPECT_EQ(queued(2).script_id, 0x41);
  EXPECT_EQ(queued(2).params.characters[0].code_override, 23);
  EXPECT_EQ(queued(3).script_id, 0x42);

  // A full table takes nothing more.
  put_u16(fe::kScriptQueueCount, 20);
  ctx.r3 = kChoice;
  ctx.r4 = 1;
  sub_826F3918(ctx, base);
  EXPECT_EQ(queue_count(), 20);
}

TEST_F(ScenePlaylistRecordTest, DriverStepsUntilTheFrameIsDoneOrTheObjectHasFinished) {
  constexpr uint32_t kObject = 0x83E50000, kTable = 0x83E50100, kStep = 0x82500040;
  put_u32(kObject, kTable);
  put_u32(kTable, kStep);
  std::vector<uint32_t> results;
  size_t next = 0;
  uint32_t steps = 0;
  fake(kStep, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kObject);
    ++steps;
    c.r3 = next < results.size() ? results[next++] : 1;
  });
  struct Case {
    std::vector<uint32_t> results;
    uint32_t driver, steps;
  };
  const Case cases[] = {
      {{0}, 1, 1}, {{1, 3, 0}, 1, 3},               // any result but 0 and 2 steps again
      {{2}, 0, 1}, {{1, 1, 2}, 0, 3}, {{}, 1, 64},  // a step that never ends its frame is cut off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    results = c.results;
    next = 0;
    steps = 0;
    EXPECT_EQ(drive(kObject), c.driver);
    EXPECT_EQ(steps, c.steps);
  }
}

TEST_F(ScenePlaylistRecordTest, AnEmptyPlaylistFinishesInOneDriverCall) {
  empty_playlist(kChoice, 0);
  playlist().level = kFull;
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(playlist().state, game::vacation::kPlaylistFinished);
  EXPECT_EQ(playlist().level, kEmpty) << "the finished state empties the overlay";
  EXPECT_EQ(drive(), 0u);
}

TEST_F(ScenePlaylistRecordTest, RestartAndSetStateMarkTheStateEntered) {
  auto& p = playlist();
  p.state = 4;
  p.entered = 0;
  ctx.r3 = kChoice;
  sub_826F3A98(ctx, base);
  EXPECT_EQ(p.state, 0u);
  EXPECT_EQ(p.entered, 1);
  p.entered = 0;
  ctx.r3 = kChoice;
  ctx.r4 = 5;
  sub_826F3A88(ctx, base);
  EXPECT_EQ(p.state, 5u);
  EXPECT_EQ(p.entered, 1);
}

}  // namespace
}  // namespace velra::test
