// The player arena pool: module start and shutdown once each, arena
// creation over a block of more than 8,222 bytes with its work areas, each
// failure with its own text (or none for a full pool), the companion records
// taken and given back, destruction, the capacity bound, and the header
// block's attachment and query.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/frame_records.h"
#include "sound/video_decoder/chunk_info_records.h"
#include "sound/video_decoder/player_arena_records.h"
#include "sound/video_decoder/record_pools.h"
#include "sound/video_decoder/settings_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using A = PlayerArena;

constexpr uint32_t kReportFn = 0x82A796A0;
constexpr uint32_t kChunkScale = 0x3F400000;  // 0.75f: a taken chunk record's +60
constexpr uint32_t kDigitTable = 0x82AA2B58;  // digit value of each byte, a word each
constexpr uint32_t kBlock = 0x40400000;       // a header block

class PlayerArenaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kChunkInfoScale, kChunkScale);
    fake(kReportFn, [this](PPCContext& c, uint8_t*) {
      reports.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    sub_829D1128(ctx, base);
    ctx.r3 = kReportFn;
    ctx.r4 = 0x99;
    sub_829D0E10(ctx, base);
  }
  uint32_t create(uint32_t block, uint32_t size) {
    ctx.r3 = block;
    ctx.r4 = size;
    sub_829D1000(ctx, base);
    return guest::r32(ctx.r3);
  }
  void destroy(uint32_t arena) {
    ctx.r3 = arena;
    sub_829D0F08(ctx, base);
  }
  int32_t in_use() const { return records_in_use(base, kArenaPool); }
  int32_t chunk_records_in_use() const { return records_in_use(base, kChunkInfoPool); }
  // Takes chunk information records from the pool, as other arenas would.
  void take_chunk_records(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) sub_829D14A8(ctx, base);
  }
  // The region {address, length} of the chunk information record r.
  std::pair<uint32_t, uint32_t> region_of(uint32_t r) const {
    return {u32(r + ChunkInfoRecord::kRegion), u32(r + ChunkInfoRecord::kRegion + 4)};
  }
  uint32_t report_count() const { return u32(ArenaPoolHeader::kReportCount); }

  struct Report {
    uint32_t user, text;
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;
};

TEST_F(PlayerArenaTest, ArenaOfTheCarvedSizeGetsItsWorkAreasAndCompanions) {
  const uint32_t arena = create(0x1005, 8223);
  ASSERT_EQ(arena, kArenaPool.record(0));
  const uint32_t areas[] = {0x1020, 0x1420, 0x1820, 0x1C20};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(arena + A::kWorkAreas + 4 * i), areas[i]);
  EXPECT_EQ(u32(arena + A::kInUse), 1u);
  EXPECT_EQ(u32(arena + A::kBlockAddress), 0x1005u);
  EXPECT_EQ(u32(arena + A::kBlockSize), 8223u);
  EXPECT_EQ(u32(arena + A::kWord88), 0xFFFFFFFFu);
  EXPECT_EQ(u32(arena + A::kWord40), 1u);
  EXPECT_EQ(u32(arena + A::kChunkInfo), kChunkInfoPool.record(0));
  EXPECT_EQ(u32(kChunkInfoPool.record(0) + ChunkInfoRecord::kInUse), 1u);
  EXPECT_EQ(u32(kChunkInfoPool.record(0) + ChunkInfoRecord::kScale0), kChunkScale);
  EXPECT_EQ(chunk_records_in_use(), 1);
  EXPECT_EQ(u32(arena + A::kSettingsEntry), kSettingsPool.record(0));
  EXPECT_EQ(u32(kSettingsPool.record(0) + SettingsEntry::kInUse), 1u);
  EXPECT_EQ(in_use(), 1);
  EXPECT_TRUE(reports.empty());
  // The next arena is the next record.
  EXPECT_EQ(create(0x2000, 9000), kArenaPool.record(1));
}

TEST_F(PlayerArenaTest, EachRefusalReportsItsOwnTextAndLeavesThePoolAsItWas) {
  struct Case {
    const char* name;
    uint32_t size;
    uint32_t chunk_taken;     // chunk information records taken beforehand
    uint32_t settings_taken;  // settings entries taken beforehand
    uint32_t text;
    bool chunk_given_back;  // the arena took chunk record 0 and gave it back
  } cases[] = {
      {"block of 8,222 bytes", 8222, 0, 0, kTextBlockTooSmall, false},
      {"no chunk information record", 8223, 8, 0, kTextNoChunkInfo, false},
      {"no settings entry", 8223, 0, 8, kTextNoSettingsEntry, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sub_829DBB30(ctx, base);  // the settings table empty again
    for (uint32_t i = 0; i < c.settings_taken; ++i) sub_829DBC20(ctx, base);
    sub_829D1458(ctx, base);  // the chunk information pool empty again
    take_chunk_records(c.chunk_taken);
    reports.clear();
    const uint32_t before = report_count();
    EXPECT_EQ(create(0x1005, c.size), 0u);
    EXPECT_EQ(reports, (std::vector<Report>{{0x99, c.text}}));
    EXPECT_EQ(report_count(), before + 1);
    EXPECT_EQ(chunk_records_in_use(), static_cast<int32_t>(c.chunk_taken));
    EXPECT_EQ(u32(kChunkInfoPool.record(0) + ChunkInfoRecord::kScale0),
              c.chunk_given_back || c.chunk_taken != 0 ? kChunkScale : 0u);
    EXPECT_EQ(in_use(), 0);
    EXPECT_EQ(first_free_record(base, kArenaPool), kArenaPool.record(0));
    EXPECT_EQ(records_in_use(base, kSettingsPool), static_cast<int32_t>(c.settings_taken));
  }
}

TEST_F(PlayerArenaTest, NinthArenaIsZeroWithoutAReport) {
  for (uint32_t i = 0; i < 8; ++i) ASSERT_EQ(create(0x1000 * (i + 1), 8223), kArenaPool.record(i));
  sub_829DBB30(ctx, base);  // settings entries to spare: only the arena pool is full
  EXPECT_EQ(create(0x9000, 8223), 0u);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(report_count(), 0u);
  EXPECT_EQ(in_use(), 8);
}

TEST_F(PlayerArenaTest, CapacityWordAboveEightNeverScansPastTheArray) {
  for (uint32_t i = 0; i < 8; ++i) create(0x1000 * (i + 1), 8223);
  sub_829DBB30(ctx, base);  // settings entries to spare
  put_u32(kArenaPool.capacity, 9);
  // A ninth record would start in the pool area's spare bytes, which read
  // as free, and run into the library state that follows the area.
  constexpr uint32_t kAfterPool = 0x83DEEE60;
  put_u32(kAfterPool, 0x600DF00D);
  EXPECT_EQ(u32(kArenaPool.record(8)), 0u);
  EXPECT_EQ(create(0x9000, 8223), 0u);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(u32(kArenaPool.record(8)), 0u);
  EXPECT_EQ(u32(kAfterPool), 0x600DF00Du);
  put_u32(kArenaPool.capacity, 0xFFFFFFFF);  // negative: no record at all
  destroy(kArenaPool.record(3));
  ctx.r3 = 0;
  sub_829D0E28(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

TEST_F(PlayerArenaTest, DestroyGivesTheCompanionsBackOnce) {
  const uint32_t first = create(0x1005, 8223);
  const uint32_t settings = u32(first + A::kSettingsEntry);
  create(0x4005, 8223);
  // Destroyed twice, and 0 destroyed: the companions go back once, the
  // counts fall once.
  destroy(first);
  destroy(first);
  destroy(0);
  EXPECT_EQ(u32(first + A::kInUse), 0u);
  EXPECT_EQ(in_use(), 1);
  // Chunk record 0 went back once: the second arena's record 1 is kept.
  EXPECT_EQ(u32(kChunkInfoPool.record(0) + ChunkInfoRecord::kInUse), 0u);
  EXPECT_EQ(u32(kChunkInfoPool.record(1) + ChunkInfoRecord::kInUse), 1u);
  EXPECT_EQ(chunk_records_in_use(), 1);
  EXPECT_EQ(u32(settings + SettingsEntry::kInUse), 0u);
  EXPECT_EQ(records_in_use(base, kSettingsPool), 1);
  // The freed arena and settings entry are the next ones handed out.
  const uint32_t again = create(0x3005, 9000);
  EXPECT_EQ(again, first);
  EXPECT_EQ(u32(again + A::kSettingsEntry), settings);
  EXPECT_EQ(u32(again + A::kChunkInfo), kChunkInfoPool.record(0));
  EXPECT_EQ(in_use(), 2);
}

TEST_F(PlayerArenaTest, ModuleStartsAndShutsDownOnce) {
  using game::movie_player::kTextRegistrations;
  EXPECT_EQ(u32(kArenaModuleCount), 1u);
  EXPECT_EQ(u32(kArenaModuleConstant), kArenaModuleConstantValue);
  EXPECT_EQ(u32(kArenaPool.capacity), 8u);
  EXPECT_EQ(u32(ArenaPoolHeader::kPoolFlag), 1u);
  EXPECT_EQ(u32(kLibraryIdWord), kLibraryIdText);
  EXPECT_EQ(u32(kTextRegistrations), 1u);
  // A second start leaves the pool as it is.
  const uint32_t arena = create(0x1005, 8223);
  sub_829D1128(ctx, base);
  EXPECT_EQ(u32(arena + A::kInUse), 1u);
  EXPECT_EQ(u32(kArenaModuleCount), 1u);
  for (int i = 0; i < 2; ++i) sub_829D0DC0(ctx, base);
  EXPECT_EQ(u32(kArenaModuleCount), 0u);
  EXPECT_EQ(u32(kTextRegistrations), 0u);
  // Started again: the pool starts empty.
  sub_829D1128(ctx, base);
  EXPECT_EQ(u32(arena + A::kInUse), 0u);
  EXPECT_EQ(in_use(), 0);
}

TEST_F(PlayerArenaTest, HeaderBlockAttachmentAndQuery) {
  for (uint32_t c = 0; c < 10; ++c) put_u32(kDigitTable + 4 * ('0' + c), c);
  for (uint32_t c = 0; c < 6; ++c) put_u32(kDigitTable + 4 * ('A' + c), 10 + c);
  put_string(kSetupChunkTag, "SETUP__");
  put_string(kStopChunkTag, "ENDMARK");
  const uint32_t arena = create(0x1005, 8223);
  const uint32_t out = 0x40500000;
  const auto query = [&] {
    put_u32(out, 0xEEEEEEEE);
    put_u32(out + 4, 0xEEEEEEEE);
    ctx.r3 = arena;
    ctx.r4 = out;
    ctx.r5 = out + 4;
    sub_829D1230(ctx, base);
    return std::pair{u32(out), u32(out + 4)};
  };
  EXPECT_EQ(query(), (std::pair{0u, 0u}));
  // A first chunk of 0x10 bytes, then the set-up chunk of 0x24 bytes.
  put_string(kBlock, fmt::format("OTHER__.{:07X}.", 0x10));
  put_string(kBlock + 32, fmt::format("SETUP__.{:07X}.", 0x24));
  const auto attach = [&](uint32_t length) {
    ctx.r3 = arena;
    ctx.r4 = kBlock;
    ctx.r5 = length;
    sub_829D1198(ctx, base);
  };
  const uint32_t record = u32(arena + A::kChunkInfo);
  attach(0x200);
  EXPECT_EQ(region_of(record), (std::pair{kBlock + 48, 0x24u}));
  EXPECT_EQ(u32(record + ChunkInfoRecord::kHasRegion), 1u);
  EXPECT_EQ(u32(arena + A::kHeaderAttached), 1u);
  EXPECT_EQ(query(), (std::pair{kBlock, 0x200u}));
  // Attached again over a block that ends before the set-up chunk's
  // payload: the record's region is {0, 0}, the block replaced.
  attach(40);
  EXPECT_EQ(region_of(record), (std::pair{0u, 0u}));
  EXPECT_EQ(query(), (std::pair{kBlock, 40u}));
}

TEST_F(PlayerArenaTest, ModeWordAndSetUpValues) {
  const uint32_t arena = create(0x1005, 8223);
  ctx.r3 = arena;
  ctx.r4 = 2;
  sub_829D1190(ctx, base);
  EXPECT_EQ(u32(arena + A::kMode), 2u);
  // A header block whose set-up chunk holds the table chunk B: index 1 and
  // two lines of 48 bytes.
  for (uint32_t c = 0; c < 10; ++c) put_u32(kDigitTable + 4 * ('0' + c), c);
  for (uint32_t c = 0; c < 6; ++c) put_u32(kDigitTable + 4 * ('A' + c), 10 + c);
  put_string(kSetupChunkTag, "SETUP__");
  put_string(kStopChunkTag, "ENDMARK");
  put_string(kTagChunkA, "SETUP_A");
  put_string(kTagChunkB, "SETUP_B");
  put_string(kTagIndex, "INDEX_C");
  put_string(kTagTable, "TABLE_T");
  put_string(kIndexFormat, "%d");
  put_string(kEntryFormat, "%d %d %d");
  const auto chunk = [](std::string_view tag, const std::string& payload) {
    return fmt::format("{}.{:07X}.{}", tag, payload.size(), payload);
  };
  const auto line = [](std::string_view text) {
    std::string l(text);
    l.resize(48, ' ');
    return l;
  };
  const std::string table = line("1 2 3") + line("7 8 9");
  const std::string header =
      chunk("SETUP__", chunk("SETUP_B", chunk("INDEX_C", "1") + chunk("TABLE_T", table)));
  put_bytes(kBlock, header.data(), header.size());
  ctx.r3 = arena;
  ctx.r4 = kBlock;
  ctx.r5 = static_cast<uint32_t>(header.size());
  sub_829D1198(ctx, base);
  // The description's +76 word is the entry size: line 1 of 48 bytes gives
  // its second and third numbers.
  const uint32_t description = 0x40600000;
  put_u32(description + game::movie_player::PictureDescription::kTime, 48);
  put_u32(0x40600100, 0xEEEEEEEE);
  put_u32(0x40600104, 0xEEEEEEEE);
  ctx.r3 = arena;
  ctx.r4 = description;
  ctx.r5 = 0x40600100;
  ctx.r6 = 0x40600104;
  sub_829D1260(ctx, base);
  EXPECT_EQ(u32(0x40600100), 8u);
  EXPECT_EQ(u32(0x40600104), 9u);
}

}  // namespace
}  // namespace velra::test
