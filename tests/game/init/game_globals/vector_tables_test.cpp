// The vector-table builders: the member tables and their layout, bit-exact
// copies over an image whose source words each hold their own pattern, the
// relations between tables that share words, and the builders' register and
// stack contract.
#include <bit>
#include <map>
#include <set>

#include "game_rows.h"
#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
using velra::game::game_globals::VectorRun;
using velra::game::game_globals::VectorTableRow;

constexpr uint32_t kW = 0x823E9434;

// Source words: every word of the constant area the builders read holds a
// pattern of its own address (a normal float between 2 and 4), except a few
// that hold the awkward patterns.
constexpr uint32_t kAreaBegin = 0x82060000, kAreaEnd = 0x823F2000;
constexpr uint32_t kDataWord = 0x82C09C48;
uint32_t pattern(uint32_t address) { return 0x40000000u | ((address - 0x82000000u) >> 2); }
struct Special {
  uint32_t address, bits;
};
constexpr Special kSpecials[] = {
    {kW, 0x7FA00001},          // signalling NaN: every w lane
    {0x821E285C, 0x00000001},  // the smallest denormal
    {0x823EEEEC, 0x80000000},  // -0.0
    {0x823EF324, 0x807FFFFF},  // the largest negative denormal
    {0x823EE5A8, 0x7F800000},  // +infinity
    {0x823EEAD8, 0x7FC00000},  // quiet NaN
};

// The stretches the builders' tables lie in, filled with a sentinel first.
struct Region {
  uint32_t begin, end;
};
constexpr Region kRegions[] = {
    {0x83C51D00, 0x83C51E80}, {0x83C54080, 0x83C541C0}, {0x83C54700, 0x83C55600},
    {0x83C5E400, 0x83C63B00}, {0x83C6D5C0, 0x83C6D620}, {0x83C745E0, 0x83C747F0},
    {0x83C75700, 0x83C759C0}, {0x83C75C40, 0x83C76240}, {0x83C7CB30, 0x83C7CB90},
    {0x83C81F30, 0x83C82180}, {0x83C8C0A0, 0x83C8C130}};
constexpr uint8_t kSentinel = 0xA5;

class VectorTablesTest : public GameTest {
 protected:
  void fill_image() {
    for (uint32_t a = kAreaBegin; a < kAreaEnd; a += 4) put_u32(a, pattern(a));
    put_u32(kDataWord, pattern(kDataWord));
    for (const Special& s : kSpecials) put_u32(s.address, s.bits);
    for (const Region& r : kRegions) {
      for (uint32_t a = r.begin; a < r.end; ++a) put_u8(a, kSentinel);
    }
  }
  void run_all() {
    for (const auto& m : rows::vector_tables) guest::call_indirect(ctx, base, m.routine);
  }
  uint32_t lane(uint32_t table, uint32_t entry, uint32_t g) const {
    return u32(table + 16 * entry + 4 * g);
  }
  // The words from begin up to end, and the x, y and z lanes of entries
  // first .. end - 1 of a table.
  std::multiset<uint32_t> words(uint32_t begin, uint32_t end) const {
    std::multiset<uint32_t> out;
    for (uint32_t a = begin; a < end; a += 4) out.insert(u32(a));
    return out;
  }
  std::multiset<uint32_t> lanes_xyz(uint32_t table, uint32_t first, uint32_t end) const {
    std::multiset<uint32_t> out;
    for (uint32_t i = first; i < end; ++i) {
      for (uint32_t g = 0; g < 3; ++g) out.insert(lane(table, i, g));
    }
    return out;
  }
};

TEST_F(VectorTablesTest, MembersCoverTheirEntriesAndTileTheirBlocks) {
  ASSERT_EQ(rows::vector_tables.size(), 61u);
  std::map<uint32_t, uint32_t> ends;  // table -> end
  for (const auto& m : rows::vector_tables) {
    SCOPED_TRACE(testing::Message() << std::hex << m.routine);
    const VectorTableRow& row = m.row;
    EXPECT_EQ(row.table % 16, 0u);
    // The runs follow each other from entry 0 to the last entry.
    uint32_t next = 0;
    for (const VectorRun& run : row.runs) {
      EXPECT_EQ(run.first, next);
      EXPECT_GE(run.last, run.first);
      next = run.last + 1;
    }
    EXPECT_EQ(next, row.count);
    EXPECT_TRUE(ends.emplace(row.table, row.table + 16 * row.count).second) << "one builder each";
  }
  // Back to back without gaps: the ten tables of the 0x83C54780 block, the
  // point tables at 0x83C54FE0 and 0x83C551B0, and the members of the large
  // block from 0x83C5FFD0's neighbours up to 0x83C63A60.
  const std::vector<std::vector<uint32_t>> chains = {
      {0x83C54780, 0x83C54810, 0x83C54890, 0x83C54920, 0x83C54A60, 0x83C54AE0, 0x83C54B60,
       0x83C54BF0, 0x83C54C80, 0x83C54D00},
      {0x83C54FE0, 0x83C551B0},
      {0x83C5F930, 0x83C5FC80},
      {0x83C61620, 0x83C61970},
      {0x83C62B90, 0x83C63150, 0x83C63710},
  };
  for (const auto& chain : chains) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) EXPECT_EQ(ends[chain[i]], chain[i + 1]);
  }
  EXPECT_EQ(ends[0x83C54D00], 0x83C54780u + 1536);
  EXPECT_EQ(ends[0x83C63710], 0x83C63A60u);
  EXPECT_EQ(ends[0x83C5E4A0], 0x83C5E4A0u + 848);
  EXPECT_EQ(ends[0x83C554A0], 0x83C55500u);
  EXPECT_EQ(ends[0x83C51DA0], 0x83C51DE0u);
  EXPECT_EQ(ends[0x83C54120], 0x83C54130u);
  // The twenty tables of the large block, the 0x83C745F0 block and the
  // paired position lists (with the four untouched vectors at 0x83C75F20)
  // each tile their stretch.
  const Region blocks[] = {{0x83C5E4A0, 0x83C63A60},
                           {0x83C745F0, 0x83C747F0},
                           {0x83C75C50, 0x83C75F20},
                           {0x83C75F60, 0x83C76230}};
  for (const Region& block : blocks) {
    SCOPED_TRACE(testing::Message() << std::hex << block.begin);
    uint32_t at = block.begin;
    size_t tables = 0;
    for (const auto& [table, end] : ends) {
      if (table < block.begin || table >= block.end) continue;
      EXPECT_EQ(table, at);
      at = end, ++tables;
    }
    EXPECT_EQ(at, block.end);
    if (block.begin == 0x83C5E4A0) {
      EXPECT_EQ(tables, 20u);
    }
  }
}

TEST_F(VectorTablesTest, EveryLaneIsItsSourceWordBitForBitAndNothingElseIsWritten) {
  fill_image();
  ctx.fpscr.csr = 0x9FC0;
  run_all();
  std::set<uint32_t> written;
  for (const auto& m : rows::vector_tables) {
    const VectorTableRow& row = m.row;
    for (uint32_t i = 0; i < row.count; ++i) {
      const auto s = velra::game::game_globals::vector_sources(row, i);
      const uint32_t sources[4] = {s.x, s.y, s.z, kW};
      for (uint32_t g = 0; g < 4; ++g) {
        ASSERT_EQ(lane(row.table, i, g), u32(sources[g]))
            << std::hex << m.routine << " entry " << std::dec << i << " lane " << g;
      }
    }
    for (uint32_t a = row.table; a < row.table + 16 * row.count; ++a) written.insert(a);
  }
  for (const Region& r : kRegions) {
    for (uint32_t a = r.begin; a < r.end; ++a) {
      if (!written.count(a)) {
        ASSERT_EQ(u8(a), kSentinel) << std::hex << a;
      }
    }
  }
  // Telling rows: entry, and the source words of x, y and z.
  struct Telling {
    uint32_t table, entry, x, y, z;
  };
  const Telling telling[] = {
      {0x83C63150, 0, 0x823EEEEC, 0x823EEEF0, 0x823EF6B8},
      {0x83C63150, 4, 0x823EEEC8, 0x823EEECC, 0x823EF6AC},
      {0x83C63150, 5, 0x823EF6A4, 0x823EEEC0, 0x823EF6A8},
      {0x83C63150, 30, 0x823EF5FC, 0x823EF600, 0x823EF604},
      {0x83C63150, 90, 0x823EF32C, 0x823EF330, 0x823EF334},
      {0x83C63150, 91, 0x821E285C, 0x823EEC8C, 0x823EF328},
      {0x83C62B90, 5, 0x823EF7F4, 0x823EEEC0, 0x823EF6A8},
      {0x83C62B90, 29, 0x823EF7B0, 0x823EF60C, 0x823EEDA4},
      {0x83C62B90, 30, 0x823EF7AC, 0x823EF600, 0x823EF604},
      {0x83C62B90, 90, 0x823EF6BC, 0x823EF330, 0x823EF334},
      {0x83C62B90, 91, 0x823E9438, 0x823EEC8C, 0x823EF328},
      {0x83C5E4A0, 1, 0x823EEEEC, 0x823EEEF0, 0x823EEEF4},
      {0x83C5E4A0, 51, 0x823EEC94, 0x823EEC98, 0x823EEC9C},
      {0x83C5E4A0, 52, 0x821E285C, 0x823EEC8C, 0x823EEC90},
      {0x83C61970, 51, 0x823EEEF8, 0x823EEC98, 0x823EEC9C},
      {0x83C61970, 52, 0x823E9438, 0x823EEC8C, 0x823EEC90},
      {0x83C5E7F0, 21, 0x823EFCEC, 0x823EFCF0, 0x823F0220},
      {0x83C5E7F0, 24, 0x823EFCC8, 0x823F0210, 0x823F0214},
      {0x83C5E7F0, 72, 0x823EFFD0, 0x823EFFD4, 0x823EFFD8},
      {0x83C5E7F0, 73, 0x823EFFC8, 0x823EFFCC, kW},
      {0x83C61CC0, 21, 0x823EFCEC, 0x823EFE88, 0x823F0400},
      {0x83C61CC0, 91, 0x823EFF38, 0x823F0224, kW},
      {0x83C5EDB0, 25, 0x823EFCC8, 0x823F03F0, 0x823F03F4},
      {0x83C5EDB0, 90, 0x823EFF48, 0x823F022C, kW},
      {0x83C5F370, 5, 0x823EFBB0, 0x823EF1FC, 0x823EFBB4},
      {0x83C5F370, 91, 0x823EF7F8, 0x823EF7FC, 0x823EF800},
      {0x83C60670, 30, 0x823EFC80, 0x823EFC84, 0x823EFC88},
      {0x83C60F80, 30, 0x823EFC80, 0x823EFE40, 0x823EFE44},
      {0x83C60F80, 31, 0x823EFC78, 0x823EFE3C, kW},
      {0x83C60320, 52, 0x823EFF30, 0x823EFF34, kW},
      {0x83C74740, 0, 0x823F12D8, 0x823F1334, 0x823F12DC},
      {0x83C745F0, 5, 0x823F1388, kW, 0x823F138C},
      {0x83C745F0, 9, 0x823F1358, 0x823F135C, 0x823F1360},
      {0x83C74750, 7, 0x823F133C, 0x823F1350, kW},
      {0x83C75800, 7, kW, 0x823F14B8, 0x823F14B0},
      {0x83C75920, 8, 0x823F14E4, 0x823F14E8, 0x823F14EC},
      {0x83C81FC0, 25, 0x823F1BF0, kW, 0x823F1BF4},
      {0x83C5F930, 0, 0x823EEFC0, 0x823EF324, 0x823EEEF4},
      {0x83C5F930, 2, 0x823EF31C, 0x823EF320, 0x823EEEE8},
      {0x83C5F930, 50, 0x823EF234, 0x823EF238, 0x823EECA8},
      {0x83C5F930, 51, 0x823EEEF8, 0x823EF230, 0x823EEC9C},
      {0x83C5F930, 52, 0x823EF228, 0x823EF22C, 0x823EEC90},
      {0x83C63710, 2, 0x823EF21C, 0x823EF220, 0x823EF224},
      {0x83C63710, 3, 0x823EF210, 0x823EF214, 0x823EF218},
      {0x83C63710, 52, 0x823EEFC4, 0x823EEFC8, 0x823EEFCC},
      {0x83C54BF0, 8, 0x823EE6A8, 0x823EE6AC, 0x823EE6B0},
      {0x83C54780, 8, 0x823EE7D4, 0x823EE7D8, 0x823EE7DC},
      {0x83C54890, 0, 0x823EE6E4, 0x823EE950, 0x823EE6EC},
      {0x83C54890, 6, 0x823EE708, 0x823EE938, 0x823EE710},
      {0x83C54890, 8, 0x823EE6F0, 0x823EE930, 0x823EE6F8},
      {0x83C54AE0, 7, 0x823EE774, 0x823EE778, 0x823EE77C},
      {0x83C54A60, 0, 0x823EE5DC, 0x821CD7C0, 0x823EBB80},
      {0x83C54A60, 7, 0x823EE5B0, 0x823E9434, 0x82C09C48},
      {0x83C51DA0, 3, 0x823EE598, 0x823EE5A8, 0x823EE594},
      {0x83C54120, 0, 0x821E2790, 0x821CE610, 0x821E2790},
      {0x83C54FE0, 10, 0x823EEA60, 0x823EEA64, 0x823EEA68},
      {0x83C54FE0, 11, 0x823EEAD8, 0x823EEADC, 0x823EEAE0},
      {0x83C54FE0, 12, 0x823EEA54, 0x823EEA58, 0x823EEA5C},
      {0x83C54FE0, 28, 0x823EE994, 0x823EE998, 0x823EE99C},
      {0x83C554A0, 2, 0x823EEC28, 0x823EEC40, 0x823EEC2C},
      {0x83C554A0, 5, 0x823EEC10, 0x823EEC34, 0x823EEC14},
      {0x83C54810, 7, 0x823EE648, 0x823EE64C, 0x823EE650},
      {0x83C54D00, 7, 0x823EE714, 0x823EE718, 0x823EE71C},
      {0x83C54C80, 7, 0x823EE954, 0x823EE718, 0x823EE958},
      {0x83C54B60, 2, 0x823EE628, 0x823EE634, 0x823EE62C},
      {0x83C54B60, 8, 0x823EE5E0, 0x823EE5E4, 0x823EE5E8},
      {0x83C54920, 10, 0x823EE8AC, 0x823EE8B0, 0x823EE8B4},
      {0x83C54920, 19, 0x823EE840, 0x823EE844, 0x823EE848},
      {0x83C551B0, 12, 0x823EEBE0, 0x823EEBE4, 0x823EEBE8},
      {0x83C551B0, 33, 0x823EEAE4, 0x823EEAE8, 0x823EEAEC},
  };
  for (const Telling& t : telling) {
    SCOPED_TRACE(testing::Message() << std::hex << t.table << " entry " << std::dec << t.entry);
    EXPECT_EQ(lane(t.table, t.entry, 0), u32(t.x));
    EXPECT_EQ(lane(t.table, t.entry, 1), u32(t.y));
    EXPECT_EQ(lane(t.table, t.entry, 2), u32(t.z));
    EXPECT_EQ(lane(t.table, t.entry, 3), 0x7FA00001u) << "the signalling NaN stays signalling";
  }
  EXPECT_EQ(lane(0x83C63150, 91, 0), 0x00000001u) << "denormal";
  EXPECT_EQ(lane(0x83C5E4A0, 0, 0), 0x80000000u) << "-0.0";
  EXPECT_EQ(lane(0x83C5F930, 1, 1), 0x807FFFFFu) << "negative denormal";
  EXPECT_EQ(ctx.fpscr.csr, 0x1F80u);
}

TEST_F(VectorTablesTest, TablesThatShareWordsAgree) {
  fill_image();
  run_all();
  EXPECT_EQ(bytes(0x83C5E4A0, 848), bytes(0x83C61620, 848));
  EXPECT_EQ(bytes(0x83C5F930, 848), bytes(0x83C5FC80, 848));
  EXPECT_EQ(bytes(0x83C54FE0, 192), bytes(0x83C551B0, 192)) << "the shared twelve-entry head";
  for (const auto& m : rows::vector_tables) {
    const uint32_t t = m.row.table;
    for (uint32_t i = 0; i < m.row.count; ++i) EXPECT_EQ(lane(t, i, 3), u32(kW));
    if (m.row.count >= 53) {
      EXPECT_EQ(bytes(t, 16), bytes(t + 16, 16)) << std::hex << t;
    }
  }
  EXPECT_EQ(bytes(0x83C63710, 16), bytes(0x83C63730, 16)) << "entries 0 to 2 equal";
  EXPECT_NE(bytes(0x83C63730, 16), bytes(0x83C63740, 16));
  EXPECT_EQ(bytes(0x83C55260, 16), bytes(0x83C551B0, 16)) << "entry 11 repeats entry 0";
  EXPECT_EQ(bytes(0x83C55090, 16), bytes(0x83C54FE0, 16));
  for (uint32_t i = 0; i < 53; ++i) {
    EXPECT_EQ(bytes(0x83C61970 + 16 * i + 4, 8), bytes(0x83C5E4A0 + 16 * i + 4, 8));
    EXPECT_EQ(lane(0x83C5F930, i, 2), lane(0x83C5E4A0, i, 2));
  }
  // The 92-entry tables at 0x83C62B90 and 0x83C63150: y, z and w agree in
  // every entry, x differs in every entry; each draws on 274 distinct words.
  std::set<uint32_t> x_words;
  for (uint32_t i = 0; i < 92; ++i) {
    EXPECT_EQ(bytes(0x83C62B90 + 16 * i + 4, 12), bytes(0x83C63150 + 16 * i + 4, 12));
    EXPECT_NE(lane(0x83C62B90, i, 0), lane(0x83C63150, i, 0)) << i;
    x_words.insert(lane(0x83C63150, i, 0));
  }
  for (uint32_t table : {0x83C62B90u, 0x83C63150u}) {
    std::set<uint32_t> values;
    for (uint32_t i = 0; i < 92 * 4; ++i) values.insert(u32(table + 4 * i));
    EXPECT_EQ(values.size(), 274u) << std::hex << table;
  }
  for (uint32_t i = 0; i < 92; ++i) {
    EXPECT_FALSE(x_words.count(lane(0x83C63150, i, 1)) || x_words.count(lane(0x83C63150, i, 2)));
  }
  // The third content: x as the second content's x in entries 0, 1, 20 to 23,
  // 25 to 49 and 51, y as the first content's y in 28, 36, 40, 43 to 47 and
  // 49; every other x and y is one of the 64 words 0x823EF228 .. 0x823EF324,
  // each used once (the y of entries 0 and 1 shared).
  std::multiset<uint32_t> own;
  for (uint32_t i = 0; i < 53; ++i) {
    const bool shared_x = i <= 1 || (i >= 20 && i <= 49 && i != 24) || i == 51;
    const bool shared_y = i == 28 || i == 36 || i == 40 || (i >= 43 && i <= 47) || i == 49;
    const uint32_t x = lane(0x83C5F930, i, 0), y = lane(0x83C5F930, i, 1);
    EXPECT_EQ(shared_x, x == lane(0x83C61970, i, 0)) << i;
    EXPECT_EQ(shared_y, y == lane(0x83C5E4A0, i, 1)) << i;
    if (!shared_x) own.insert(x);
    if (!shared_y && i != 0) own.insert(y);
  }
  EXPECT_EQ(own, words(0x823EF228, 0x823EF328));
  // Words used once each over a stretch: the fourth content's entries 2 to
  // 52; the 229 words 0x823EF328 .. 0x823EF6B8 in entries 1 to 91 of the
  // 0x83C63150 table (entry 0 repeats entry 1); the tail of the 34-entry table.
  EXPECT_EQ(lanes_xyz(0x83C63710, 2, 53), words(0x823EEFC4, 0x823EF228));
  EXPECT_EQ(lanes_xyz(0x83C551B0, 12, 34), words(0x823EEAE4, 0x823EEBEC));
  std::multiset<uint32_t> stretch;
  for (uint32_t v : lanes_xyz(0x83C63150, 1, 92)) {
    if (words(0x823EF328, 0x823EF6BC).count(v)) stretch.insert(v);
  }
  EXPECT_EQ(stretch, words(0x823EF328, 0x823EF6BC));

  // The nine-point tables: row k of 0x83C54890 has x and z of row k + 3
  // (mod 9) of 0x83C54BF0; 0x83C54C80 has the y of 0x83C54D00.
  for (uint32_t k = 0; k < 9; ++k) {
    EXPECT_EQ(lane(0x83C54890, k, 0), lane(0x83C54BF0, (k + 3) % 9, 0));
    EXPECT_EQ(lane(0x83C54890, k, 2), lane(0x83C54BF0, (k + 3) % 9, 2));
  }
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(lane(0x83C54C80, k, 1), lane(0x83C54D00, k, 1));
  EXPECT_EQ(lane(0x83C54B60, 2, 1), lane(0x83C54B60, 1, 1));
  EXPECT_EQ(lane(0x83C54120, 0, 0), lane(0x83C54120, 0, 2));
}

// The register and stack contract of one builder, over a small table of the
// test's own: 92 entries (so the last entry has its own scratch order) whose
// sources lie in a page of test words.
constexpr uint32_t kOwnTable = 0x83E00000, kOwnWords = 0x83E08000;
constexpr VectorRun kOwnRuns[] = {
    {0, 0, {kOwnWords}, {kOwnWords + 4}, {kOwnWords + 8}},
    {1, 91, {kOwnWords + 12, 12}, {kOwnWords + 16, 12}, {kOwnWords + 20, 12}},
};

struct Outcome {
  std::vector<uint8_t> table, scratch;
};

TEST_F(VectorTablesTest, BuilderKeepsTheCallersRegistersAtAnyStackAlignment) {
  for (uint32_t i = 0; i < 92 * 3; ++i) put_u32(kOwnWords + 4 * i, 0x3F800000 + i);
  put_u32(kW, 0x7F800001);
  put_u32(kOwnWords, 0x00000001);      // entry 0's x: a denormal
  put_u32(kOwnWords + 4, 0x7FA00000);  // entry 0's y: a signalling NaN
  put_u32(kOwnWords + 8, 0x80000000);  // entry 0's z: -0.0
  const VectorTableRow row{.table = kOwnTable, .count = 92, .runs = kOwnRuns};
  std::vector<uint8_t> first_table;
  const uint32_t modes[] = {0x9FC0, 0x8000, 0x0040, 0x1F80};
  for (uint32_t offset : {0u, 4u, 8u, 12u}) {
    for (uint32_t mode : modes) {
      SCOPED_TRACE(testing::Message() << "r1 + " << offset << " mode " << std::hex << mode);
      const uint32_t sp = kStackTop - 0x1000 + offset;
      for (uint32_t a = sp - 128; a < sp + 16; ++a) put_u8(a, static_cast<uint8_t>(a * 7));
      for (uint32_t a = kOwnTable - 16; a < kOwnTable + 92 * 16 + 16; ++a) put_u8(a, 0xEE);
      ctx.r1 = sp;
      for (int r = 27; r <= 31; ++r) ctx.gpr(r) = 0xFFFFFFFF00002700ull + r;
      for (int f = 1; f <= 10; ++f) ctx.fpr(f) = f + 0.5;
      for (int v = 1; v <= 10; ++v) ctx.v[v].u32[0] = 0x1000 + v;
      ctx.lr = 0x82786700;
      ctx.r12 = 0x1212;
      ctx.fpscr.csr = mode;
      velra::game::game_globals::vector_table(ctx, base, row);

      EXPECT_EQ(ctx.r1, sp);
      for (int r = 27; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), 0xFFFFFFFF00002700ull + r);
      EXPECT_EQ(ctx.lr, 0x82786700u);
      EXPECT_EQ(ctx.r12, 0x82786700u) << "the return address";
      EXPECT_EQ(ctx.r11, 0xFFFFFFFF83E00000ull) << "the table base, sign-extended";
      EXPECT_EQ(ctx.fpscr.csr, mode & ~0x8040u);
      for (int f = 1; f <= 10; ++f) EXPECT_EQ(ctx.fpr(f), f + 0.5);
      for (int v = 1; v <= 10; ++v) EXPECT_EQ(ctx.v[v].u32[0], 0x1000u + v);
      // Entry 0's words as double images, bit for bit.
      EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f11), 0x36A0000000000000ull);
      EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f12), 0x7FF4000000000000ull);
      // The last entry passes x through r1-68, y r1-72, z r1-76, w r1-80.
      const uint32_t last = kOwnWords + 12 + 12 * 90;
      EXPECT_EQ(u32(sp - 68), u32(last));
      EXPECT_EQ(u32(sp - 72), u32(last + 4));
      EXPECT_EQ(u32(sp - 76), u32(last + 8));
      EXPECT_EQ(u32(sp - 80), 0x7F800001u);
      EXPECT_EQ(u8(kOwnTable - 1), 0xEE);
      EXPECT_EQ(u8(kOwnTable + 92 * 16), 0xEE);
      guest::v128 last_entry = guest::load_v128(base, kOwnTable + 91 * 16);
      EXPECT_EQ(std::memcmp(&ctx.v[0], &last_entry, 16), 0);
      const std::vector<uint8_t> table = bytes(kOwnTable, 92 * 16);
      EXPECT_EQ(u32(kOwnTable), 0x00000001u);
      EXPECT_EQ(u32(kOwnTable + 4), 0x7FA00000u);
      EXPECT_EQ(u32(kOwnTable + 8), 0x80000000u);
      if (first_table.empty()) first_table = table;
      EXPECT_EQ(table, first_table);
    }
  }
}

TEST_F(VectorTablesTest, ScratchWordsEndInTheLastEntrysOrder) {
  // A 53-entry table ends in the common order, a one-entry table in entry
  // 0's (x r1-68, y r1-76, z r1-80, w r1-72).
  fill_image();
  const uint32_t sp = guest::r32(ctx.r1);
  guest::call_indirect(ctx, base, 0x82A24F90);
  EXPECT_EQ(u32(sp - 80), u32(0x821E285C));
  EXPECT_EQ(u32(sp - 76), u32(0x823EEC8C));
  EXPECT_EQ(u32(sp - 72), u32(0x823EEC90));
  EXPECT_EQ(u32(sp - 68), u32(kW));
  guest::call_indirect(ctx, base, 0x82A1F610);
  EXPECT_EQ(u32(sp - 68), u32(0x821E2790));
  EXPECT_EQ(u32(sp - 76), u32(0x821CE610));
  EXPECT_EQ(u32(sp - 80), u32(0x821E2790));
  EXPECT_EQ(u32(sp - 72), u32(kW));
  EXPECT_EQ(ctx.r11, 0xFFFFFFFF83C54120ull);
}

TEST_F(VectorTablesTest, TablesOfTheLargeBlockRepeatOneAnother) {
  fill_image();
  run_all();
  auto entries = [this](uint32_t table, uint32_t first, uint32_t count) {
    return bytes(table + 16 * first, 16 * count);
  };
  EXPECT_EQ(entries(0x83C62B90, 0, 92), entries(0x83C609C0, 0, 92));
  for (uint32_t i = 0; i < 92; ++i) {
    EXPECT_EQ(bytes(0x83C63150 + 16 * i + 4, 12), bytes(0x83C609C0 + 16 * i + 4, 12)) << i;
  }
  EXPECT_EQ(entries(0x83C61CC0, 0, 92), entries(0x83C62280, 0, 92));
  EXPECT_EQ(entries(0x83C5EDB0, 1, 90), entries(0x83C61CC0, 0, 90));
  EXPECT_EQ(entries(0x83C5EDB0, 0, 1), entries(0x83C5EDB0, 1, 1));
  EXPECT_EQ(lane(0x83C5EDB0, 91, 0), u32(0x823F0404));
  EXPECT_EQ(lane(0x83C5EDB0, 91, 2), u32(kW));
  for (uint32_t i = 0; i < 92; ++i) {
    EXPECT_EQ(lane(0x83C5E7F0, i, 0), lane(0x83C61CC0, i, 0)) << i;
  }
  EXPECT_EQ(entries(0x83C5F370, 0, 1), entries(0x83C5F370, 2, 1));
  // Its x lanes and most others take the 246 words of one unbroken block,
  // each once over entries 2 to 91.
  std::multiset<uint32_t> upper;
  for (uint32_t v : lanes_xyz(0x83C5F370, 2, 92)) {
    if (v >= pattern(0x823EF7F8) && v <= pattern(0x823EFBCC)) upper.insert(v);
  }
  EXPECT_EQ(upper, words(0x823EF7F8, 0x823EFBD0));
  // The 53-entry contents: two tables of one, three of another sharing its x
  // lanes, and one table holding the first one entry on.
  EXPECT_EQ(entries(0x83C60670, 0, 53), entries(0x83C62840, 0, 53));
  EXPECT_EQ(entries(0x83C60F80, 0, 53), entries(0x83C612D0, 0, 53));
  EXPECT_EQ(entries(0x83C60F80, 0, 53), entries(0x83C5FFD0, 0, 53));
  for (uint32_t i = 0; i < 53; ++i) {
    EXPECT_EQ(lane(0x83C60F80, i, 0), lane(0x83C60670, i, 0)) << i;
    if (i >= 31) {
      EXPECT_EQ(lane(0x83C60670, i, 2), u32(kW));
    }
  }
  EXPECT_EQ(entries(0x83C60320, 1, 51), entries(0x83C60670, 0, 51));
  EXPECT_EQ(entries(0x83C60320, 0, 1), entries(0x83C60670, 0, 1));
  // The paired position lists: the second list of a pair keeps x, z and w of
  // the first; its y comes from a descending run of words of its own.
  struct Pair {
    uint32_t first, second, count, top;
  };
  const Pair pairs[] = {
      {0x83C76100, 0x83C76030, 7, 0x823F178C}, {0x83C75C50, 0x83C75CC0, 7, 0x823F17A8},
      {0x83C75F60, 0x83C75EB0, 7, 0x823F17C4}, {0x83C760A0, 0x83C75DF0, 6, 0x823F17DC},
      {0x83C76170, 0x83C75E50, 6, 0x823F17F4}, {0x83C75FD0, 0x83C75D30, 6, 0x823F180C},
      {0x83C761D0, 0x83C75D90, 6, 0x823F1824}};
  for (const Pair& p : pairs) {
    for (uint32_t k = 0; k < p.count; ++k) {
      SCOPED_TRACE(testing::Message() << std::hex << p.second << " " << k);
      EXPECT_EQ(lane(p.second, k, 0), lane(p.first, k, 0));
      EXPECT_EQ(lane(p.second, k, 1), u32(p.top - 4 * k));
      EXPECT_EQ(lane(p.second, k, 2), lane(p.first, k, 2));
    }
  }
}

TEST_F(VectorTablesTest, ReturnStateOfBuildersOfTheLargeBlockAndTheShortSaves) {
  fill_image();
  const uint32_t sp = guest::r32(ctx.r1);
  // A 92-entry builder leaves the last entry in the scratch words: x at
  // r1-68, y r1-72, z r1-76, w r1-80.
  guest::call_indirect(ctx, base, 0x82A303F8);
  EXPECT_EQ(u32(sp - 68), u32(0x823E9438));
  EXPECT_EQ(u32(sp - 72), u32(0x823EEC8C));
  EXPECT_EQ(u32(sp - 76), u32(0x823EF328));
  EXPECT_EQ(u32(sp - 80), u32(kW));
  EXPECT_EQ(ctx.r11, 0xFFFFFFFF83C609C0ull);

  // Builders that save fewer registers leave the slots below theirs alone and
  // bring back the ones they save; the framed builder stages inside its frame,
  // registers its exit routine once and returns with r1 as it was.
  struct Case {
    uint32_t routine;
    int saved;
    bool framed;
  };
  const Case cases[] = {{0x82A4DC70, 28, false}, {0x82A4A388, 29, false}, {0x82A59BC8, 29, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    for (uint32_t a = sp - 320; a < sp; ++a) put_u8(a, 0x5A);
    for (int r = 27; r <= 31; ++r) ctx.gpr(r) = 0x2700 + r;
    ctx.lr = 0x82786700;
    const crt::DataPage& page = crt::data_page(base);
    const uint32_t exits_before = page.exit_end - page.exit_begin;
    guest::call_indirect(ctx, base, c.routine);
    EXPECT_EQ(guest::r32(ctx.r1), sp);
    EXPECT_EQ(ctx.lr, 0x82786700u);
    for (int r = c.saved; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), 0x2700u + r);
    for (uint32_t a = sp - 48; a < sp - 8u * static_cast<uint32_t>(33 - c.saved); ++a) {
      EXPECT_EQ(u8(a), 0x5A) << "slot below the saved registers";
    }
    const uint32_t scratch = c.framed ? sp - 144 : sp;
    EXPECT_NE(u32(scratch - 68), 0x5A5A5A5Au) << "the scratch words";
    if (c.framed) {
      EXPECT_EQ(u32(sp - 144), sp) << "back chain";
      ASSERT_EQ(page.exit_end - page.exit_begin, exits_before + 4);
      EXPECT_EQ(u32(page.exit_end - 4), 0x82A725C8u);
      EXPECT_EQ(u32(sp - 68), 0x5A5A5A5Au) << "no scratch word above the frame";
    } else {
      EXPECT_EQ(page.exit_end - page.exit_begin, exits_before);
    }
  }
  // Vectors 0 to 3 of the scene effect's constants and the word after them
  // keep what they held.
  EXPECT_EQ(u8(0x83C8C0A0), kSentinel);
  EXPECT_EQ(u8(0x83C8C120), kSentinel);
  EXPECT_EQ(lane(0x83C8C0E0, 2, 0), u32(0x8228BBA8));
  EXPECT_EQ(bytes(0x83C8C100, 16), bytes(0x83C8C110, 16));
}

}  // namespace
}  // namespace velra::test
