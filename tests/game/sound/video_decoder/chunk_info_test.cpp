// Chunk information records: the pool of eight (start, take with its
// values, the ninth refused, release and reuse), the scan of a region for
// its two top-level chunks with the stop tag, and the table look-up, whose
// index is refused when it does not scan or lies outside the table chunk.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/video_decoder/chunk_info_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using R = ChunkInfoRecord;

constexpr uint32_t kDigits = 0x82AA2B58;  // the chunk reader's digit values
constexpr uint32_t kPool = 0x83DEE6C0;
// The pool opens with a 12-byte head: the count of taken records at +0 and the capacity, 8, at +8.
// The records follow it back to back.
constexpr uint32_t kRecords = kPool + 12;
constexpr uint32_t kRegion = 0x40300000;
constexpr uint32_t kOut = 0x40310000;
constexpr uint32_t kScale = 0x3F400000;  // 0.75f

// Plants the tags, formats and digit values the guest routines read, and stands in for the one C
// library call they make, so each test only has to build region text and read back guest words.
class ChunkInfoTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The table is indexed by character code with four bytes an entry, so 'A' (65) puts 10 at
    // kDigits + 260. Upper-case letters are enough, because chunk() prints its lengths with %X.
    for (uint32_t c = 0; c < 10; ++c) put_u32(kDigits + 4 * ('0' + c), c);
    for (uint32_t c = 0; c < 6; ++c) put_u32(kDigits + 4 * ('A' + c), 10 + c);
    put_string(kTagChunkA, "SETUP_A");
    put_string(kTagChunkB, "SETUP_B");
    put_string(kTagStop, "ENDMARK");
    put_string(kTagIndex, "INDEX_C");
    put_string(kTagTable, "TABLE_T");
    put_string(kIndexFormat, "%d");
    put_string(kEntryFormat, "%d %d %d");
    put_u32(kChunkInfoScale, kScale);
    // The C runtime's scan of decimal numbers, played for the two formats.
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      // The observer may be called for other addresses too; those must pass with their registers
      // unchanged.
      if (address != 0x829EEB10) return;
      const std::string text = guest::read_cstring(base, guest::r32(c.r3), 64);
      const std::string format = guest::read_cstring(base, guest::r32(c.r4), 16);
      int v[3] = {0, 0, 0};
      // The index format converts one number and ignores the extra pointers. Text such as "xy"
      // gives n = 0, and empty text gives -1.
      const int n = std::sscanf(text.c_str(), format.c_str(), &v[0], &v[1], &v[2]);
      const uint32_t outs[] = {guest::r32(c.r5), guest::r32(c.r6), guest::r32(c.r7)};
      // Only converted values are stored, as sscanf does, so the caller's remaining output words
      // keep what they held.
      for (int i = 0; i < n; ++i) put_u32(outs[i], static_cast<uint32_t>(v[i]));
      c.r3 = guest::sign_extend(n);
    });
  }
  void TearDown() override {
    // The observer captures this fixture, so it has to be removed before the fixture goes away.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // A seven-letter tag, a dot, seven hex digits and a dot make a 16-byte header before the
  // payload: chunk("SETUP_A", "aaaa") is "SETUP_A.0000004.aaaa", 20 bytes. The tests' payload
  // offsets rely on that 16.
  static std::string chunk(std::string_view tag, std::string_view payload) {
    char length[9];
    std::snprintf(length, sizeof length, "%07zX", payload.size());
    return std::string(tag) + "." + length + "." + std::string(payload);
  }
  uint32_t take() {
    sub_829D14A8(ctx, base);
    return guest::r32(ctx.r3);
  }
  void release(uint32_t record) {
    ctx.r3 = record;
    sub_829D12D8(ctx, base);
  }
  // A taken record over the region text (address 0 for none).
  // `after` lies in memory right after the region, outside it.
  uint32_t record_over(const std::string& text, bool with_region = true,
                       const std::string& after = "") {
    // Clears what an earlier, longer case left behind, so that only `after` can follow the region
    // text.
    guest::fill_guest(base, kRegion, 0, 0x400);
    put_bytes(kRegion, text.data(), text.size());
    put_bytes(kRegion + static_cast<uint32_t>(text.size()), after.data(), after.size());
    const uint32_t record = take();
    ctx.r3 = record;
    ctx.r4 = with_region ? kRegion : 0;
    // The length stays that of the text even when the address is 0, so the missing address alone
    // has to stop the scan.
    ctx.r5 = static_cast<uint32_t>(text.size());
    sub_829D1500(ctx, base);
    return record;
  }
  std::pair<uint32_t, uint32_t> entry(uint32_t record, uint32_t size) {
    // 0x5555 marks both outputs beforehand, which shows whether the routine wrote a word or left
    // it alone.
    put_u32(kOut, 0x5555);
    put_u32(kOut + 4, 0x5555);
    ctx.r3 = record;
    ctx.r4 = size;
    ctx.r5 = kOut;
    ctx.r6 = kOut + 4;
    sub_829D1518(ctx, base);
    return {u32(kOut), u32(kOut + 4)};
  }
  uint32_t count() const { return u32(kPool); }
};

TEST_F(ChunkInfoTest, PoolOfEightTakesInOrderAndReusesAFreedRecord) {
  // 620 bytes are the 12-byte head and 608 more, 76 for each of eight records. Filling them with
  // 0xAB means the zeros checked below must come from the set-up routine, and the word after them
  // must survive it.
  guest::fill_guest(base, kPool, 0xAB, 620);
  put_u32(kPool + 620, 0x6A6A6A6A);
  sub_829D1608(ctx, base);
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(u32(kChunkInfoSpareWord), 0u);
  EXPECT_EQ(u32(kPool + 8), 8u);
  EXPECT_EQ(u32(kPool + 620), 0x6A6A6A6Au);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t record = kRecords + R::kSize * i;
    // Dirties two words of the record about to be handed out, so their zeros afterwards prove that
    // taking a record clears them.
    put_u32(record + R::kWord4, 9);
    put_u32(record + R::kWord72, 9);
    EXPECT_EQ(take(), record);
    EXPECT_EQ(u32(record + R::kInUse), 1u);
    EXPECT_EQ(u32(record + R::kScale0), kScale);
    EXPECT_EQ(u32(record + R::kScale1), kScale);
    EXPECT_EQ(u32(record + R::kWord4), 0u);
    EXPECT_EQ(u32(record + R::kWord68), 0u);
    EXPECT_EQ(u32(record + R::kWord72), 0u);
  }
  EXPECT_EQ(count(), 8u);
  // With all eight in use the answer is address 0 and the count stays at 8.
  EXPECT_EQ(take(), 0u);
  EXPECT_EQ(count(), 8u);
  release(0);
  EXPECT_EQ(count(), 8u);
  release(kRecords + R::kSize * 3);
  EXPECT_EQ(count(), 7u);
  // Record 3 is the only free one, so the next take has to return exactly that address.
  EXPECT_EQ(take(), kRecords + R::kSize * 3);
  EXPECT_EQ(count(), 8u);
}

TEST_F(ChunkInfoTest, RegionScanFindsBothChunksUpToTheStopTag) {
  sub_829D1458(ctx, base);
  struct Case {
    const char* what;
    std::string text;
    bool region;
    uint32_t a_offset, a_size, b_offset, b_size;  // payload offsets in the region, 0 = absent
  };
  const std::string a = chunk("SETUP_A", "aaaa"), b = chunk("SETUP_B", "bbbbbbbb");
  const std::string stop = chunk("ENDMARK", "");
  // Worked offsets for "both": b is 16 + 8 = 24 bytes, so its payload starts at 16 and that of a
  // at 24 + 16 = 40.
  const Case cases[] = {
      {"both", b + a, true, static_cast<uint32_t>(b.size()) + 16, 4, 16, 8},
      {"the stop tag first", stop + a + b, true, 0, 0, 0, 0},
      {"B after the stop tag", a + stop + b, true, 16, 4, 0, 0},
      {"no region", a + b, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t record = record_over(c.text, c.region);
    // These three flags are 1 in every case, even without a region or with a chunk absent. They
    // say that the scan was done, not that it found something.
    EXPECT_EQ(u32(record + R::kHasRegion), 1u);
    EXPECT_EQ(u32(record + R::kScannedA), 1u);
    EXPECT_EQ(u32(record + R::kScannedB), 1u);
    // Offset 0 can stand for "absent" because a 16-byte header precedes any payload. An absent
    // chunk is expected as address 0, not as kRegion.
    EXPECT_EQ(u32(record + R::kChunkA), c.a_offset ? kRegion + c.a_offset : 0);
    EXPECT_EQ(u32(record + R::kChunkA + 4), c.a_size);
    EXPECT_EQ(u32(record + R::kChunkB), c.b_offset ? kRegion + c.b_offset : 0);
    EXPECT_EQ(u32(record + R::kChunkB + 4), c.b_size);
    release(record);
  }
}

TEST_F(ChunkInfoTest, TableEntryOnlyForAnIndexInsideTheTable) {
  sub_829D1458(ctx, base);
  // Three 12-byte lines of (x, y, z).
  const std::string table = chunk("TABLE_T", "5 11 12     6 21 22     7 31 32     ");
  struct Case {
    const char* what;
    std::string b_payload;
    std::pair<uint32_t, uint32_t> answer;
    std::string after = "";
  };
  // An index selects the 12-byte line at 12 * index, and the answer is that line's second and
  // third numbers: index 2 reads "7 31 32" at byte 24. Index 3 would start at byte 36, just where
  // the table ends. A missing or refused index answers {0, 0x7FFFFFFF}, while a missing table
  // changes the first word only.
  const Case cases[] = {
      {"index 2", chunk("INDEX_C", "2") + table, {31, 32}},
      {"index 0", chunk("INDEX_C", "0") + table, {11, 12}},
      {"no index chunk", table, {0, 0x7FFFFFFF}},
      {"no table chunk", chunk("INDEX_C", "1"), {0x7FFFFFFF, 0x5555}},
      // The line past the table would scan as (8, 41, 42).
      {"index past the table", chunk("INDEX_C", "3") + table, {0, 0x7FFFFFFF}, "8 41 42     "},
      {"negative index", chunk("INDEX_C", "-1") + table, {0, 0x7FFFFFFF}},
      {"index that does not scan", chunk("INDEX_C", "xy") + table, {0, 0x7FFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The index and table chunks are nested in the payload of chunk B, and `after` lands directly
    // behind the table's last line.
    const uint32_t record = record_over(chunk("SETUP_B", c.b_payload), true, c.after);
    EXPECT_EQ(entry(record, 12), c.answer);
    release(record);
  }
  // No chunk B at all.
  const uint32_t record = record_over(chunk("SETUP_A", "2"));
  // The "2" held by chunk A is not taken as an index; the answer matches that for a missing index
  // chunk.
  EXPECT_EQ(entry(record, 12), (std::pair<uint32_t, uint32_t>{0, 0x7FFFFFFF}));
}

}  // namespace
}  // namespace velra::test
