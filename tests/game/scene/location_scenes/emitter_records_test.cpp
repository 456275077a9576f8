// The emitter record arrays of the class loaders and the slot's pool words.
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/emitter_records.h"

namespace velra::test {
namespace {

namespace ls = game::location_scenes;

// Runs the guest array builder against an arena filled with a marker and checks which words it
// changes and how many bytes it commits. The fixture plants an object whose class table leads to a
// fake commit method, so a build call goes through the object and ends in the commits list. The
// last test calls the pool publisher directly and reads back its per-slot words.
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kClassTable = 0x83E00100;
constexpr uint32_t kArena = 0x83E01000;
constexpr uint32_t kCommit = 0x82500040;

class EmitterRecordsTest : public GameTest {
 protected:
  struct Commit {
    uint32_t object, bytes;
  };
  std::vector<Commit> commits;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject, kClassTable);
    put_u32(kClassTable + 4 * ls::kArenaCommit, kCommit);
    fake(kCommit, [this](PPCContext& c, uint8_t*) {
      commits.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  // The cursor is read from the object at +16, so it has to be stored before the call; the result
  // comes back in r3.
  uint32_t build(uint32_t cursor, int32_t count) {
    put_u32(kObject + 16, cursor);
    ctx.r3 = kObject;
    ctx.r4 = static_cast<uint32_t>(count);
    sub_825D2C10(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(EmitterRecordsTest, BuildsTheCountedArrayAtTheCursorAndCommitsIt) {
  struct Case {
    int32_t count;
    uint32_t commit;
  };
  // The commit covers a 16-byte header plus 144 bytes a record: 3 records give 16 + 432 = 448
  // bytes, and 512 give 16 + 73728 = 73744.
  for (const Case& c : {Case{3, 16 + 3 * 144}, Case{0, 16}, Case{512, 73744}}) {
    SCOPED_TRACE(c.count);
    commits.clear();
    for (uint32_t a = kArena; a < kArena + 16 + 144 * 4; a += 4) put_u32(a, 0xABABABAB);
    EXPECT_EQ(build(kArena, c.count), kArena + 16);
    EXPECT_EQ(u32(kArena), static_cast<uint32_t>(c.count));
    for (uint32_t a = kArena + 4; a < kArena + 16; a += 4) EXPECT_EQ(u32(a), 0xABABABABu);
    // Only the first four records are checked, because the marker fill covers just four.
    for (int32_t i = 0; i < std::min(c.count, 4); ++i) {
      const uint32_t record = kArena + 16 + 144 * static_cast<uint32_t>(i);
      EXPECT_EQ(u32(record), ls::kEmitterRecordClass) << i;
      EXPECT_EQ(u32(record + 4), 0xABABABABu) << "only the class word is written";
      EXPECT_EQ(u32(record + 140), 0xABABABABu);
    }
    if (c.count < 4) {
      EXPECT_EQ(u32(kArena + 16 + 144 * static_cast<uint32_t>(c.count)), 0xABABABABu);
    }
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].object, kObject);
    EXPECT_EQ(commits[0].bytes, c.commit);
  }
}

TEST_F(EmitterRecordsTest, WithoutACursorNothingIsBuiltAndTheRecordsAreStillCommitted) {
  // With a null cursor a stray header would land at address 0 and the first record at 16, so both
  // words are watched.
  put_u32(16, 0x5A5A5A5A);
  EXPECT_EQ(build(0, 512), 0u);
  EXPECT_EQ(u32(0), 0u);
  EXPECT_EQ(u32(16), 0x5A5A5A5Au);
  ASSERT_EQ(commits.size(), 1u);
  // 73728 bytes, without the 16 header bytes of a real build.
  EXPECT_EQ(commits[0].bytes, 144u * 512);
}

TEST_F(EmitterRecordsTest, APoolWithoutAnArrayHasNoCapacity) {
  ls::publish_emitter_pool(base, 1, kArena + 16, 512);
  EXPECT_EQ(u32(ls::kEmitterPoolArrays + 4), kArena + 16);
  EXPECT_EQ(u32(ls::kEmitterPoolCapacities + 4), 512u);
  EXPECT_EQ(u32(ls::kEmitterPoolPresent + 4), 1u);
  // A stale capacity is planted in slot 0 so that the zero below proves a write.
  put_u32(ls::kEmitterPoolCapacities, 512);
  ls::publish_emitter_pool(base, 0, 0, 512);
  EXPECT_EQ(u32(ls::kEmitterPoolArrays), 0u);
  EXPECT_EQ(u32(ls::kEmitterPoolCapacities), 0u);
  EXPECT_EQ(u32(ls::kEmitterPoolPresent), 1u);
}

}  // namespace
}  // namespace velra::test
