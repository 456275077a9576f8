// The store-list initialisers: bit-exact copies of image words over an image
// whose words each hold their own pattern (a denormal, -0.0 and a signalling
// NaN among them), the step kinds of the store-list engine, and the record
// templates (slot record pairs, instance buffers, sequence tables).
#include <set>

#include "game_rows.h"
#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
namespace gg = velra::game::game_globals;

// Runs store-writing initialisers by guest address and compares the words they write with their
// source words. SetUp gives the source image a distinct pattern per address and then plants three
// special float patterns. A test usually fills its destination with 0xA5A5A5A5, adds sources
// outside the shared image ranges, runs the routines through guest::call_indirect and checks both
// the written words and those that must survive. exit_list shows which exit functions were
// registered, in order. Comparisons use integer words, so NaNs, -0.0 and denormals are compared by
// their bits.
constexpr uint32_t kZ = 0x823E9434;
// Each pattern catches a different inexact copy: arithmetic on a signalling NaN sets its quiet
// bit, giving 0x7FC00001, a comparison by value cannot tell -0.0 from 0.0, and flush-to-zero turns
// the denormal into 0.
constexpr uint32_t kSignallingNaN = 0x7F800001, kNegativeZero = 0x80000000, kDenormal = 0x00000001;

// The pattern of an image word: its own for every address.
uint32_t pattern(uint32_t a) { return 0x40000000u | ((a * 2654435761u) >> 2); }

class StoreListsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The guest stack pointer sits above the scratch data the tests place from 0x83E00000, and one
    // routine stages a vector in the 16 bytes just below it.
    ctx.r1 = 0x83E0F000;
    // The read-only words the members copy from.
    for (const auto& [from, to] : kImageRanges) {
      // An aligned address times an odd number keeps its two low bits clear, so the shift by 2
      // loses nothing and no two words share a pattern. The top bit of a pattern is always 0, so
      // it can never equal the 0xA5A5A5A5 filler.
      for (uint32_t a = from; a < to; a += 4) put_u32(a, pattern(a));
    }
    // These three must follow the loop, which covers their addresses and would overwrite them with
    // ordinary patterns.
    put_u32(kZ, kSignallingNaN);
    put_u32(0x8228A5C0, kNegativeZero);
    put_u32(0x823ECAB0, kDenormal);
  }
  // Reads the word back instead of recomputing its pattern, so a source that a test has replaced,
  // such as kZ, still gives the right expected value.
  uint32_t image(uint32_t a) const { return u32(a); }
  std::vector<uint32_t> exit_list() {
    const crt::DataPage& page = crt::data_page(base);
    std::vector<uint32_t> out;
    // A begin pointer of 0 means there is no list yet and gives an empty result. Otherwise each
    // entry is one 4-byte routine address, oldest first.
    for (uint32_t at = page.exit_begin; at != 0 && at < page.exit_end; at += 4) {
      out.push_back(u32(at));
    }
    return out;
  }
  // The size is in bytes but whole words are written, so a size that is not a multiple of 4 would
  // spill over to the next word boundary.
  void fill(uint32_t from, uint32_t bytes, uint32_t value) {
    for (uint32_t a = from; a < from + bytes; a += 4) put_u32(a, value);
  }
  // The upper bound of each range is exclusive. A source outside these ranges, such as those from
  // 0x823F0400 upward, has to be set by the test that uses it.
  static constexpr std::pair<uint32_t, uint32_t> kImageRanges[] = {
      {0x82060000, 0x82068000}, {0x820BD000, 0x820BE000}, {0x82194000, 0x8219B000},
      {0x821CB000, 0x821CF000}, {0x821E2000, 0x821E4000}, {0x82200000, 0x82201000},
      {0x82289000, 0x8228C000}, {0x822A7000, 0x822A8000}, {0x823E9000, 0x823EF000},
      {0x82B81000, 0x82B83000}, {0x82C09000, 0x82C0A000}, {0x82C29000, 0x82C2A000},
      {0x82D7A000, 0x82D7B000}};
};

TEST_F(StoreListsTest, VectorConstantsCopyEveryLaneBitForBitAndTouchNoNeighbour) {
  for (const auto& m : rows::vector_constants) {
    SCOPED_TRACE(testing::Message() << std::hex << m.routine);
    const uint32_t d = m.row.destination;
    // The 48 bytes are a 16-byte guard, the vector itself and another 16-byte guard.
    fill(d - 16, 48, 0xA5A5A5A5);
    // With both flush bits on, a lane moved by float arithmetic would lose a denormal, so equality
    // here requires a plain bit copy. The mode is set again for each member because the preceding
    // call may have changed it.
    ctx.fpscr.csr = PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
    guest::call_indirect(ctx, base, m.routine);
    // The four lanes may come from unrelated addresses, so each is compared with its own source.
    const uint32_t lanes[] = {m.row.lane0, m.row.lane1, m.row.lane2, m.row.lane3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(u32(d + 4 * i), image(lanes[i])) << i;
    for (uint32_t a = d - 16; a < d; a += 4) EXPECT_EQ(u32(a), 0xA5A5A5A5u);
    for (uint32_t a = d + 16; a < d + 32; a += 4) EXPECT_EQ(u32(a), 0xA5A5A5A5u);
  }
  // Lane 1 of the lane-1 family; the signalling NaN fills the other lanes.
  EXPECT_EQ(u32(0x83A70534), image(0x821CD6DC));
  EXPECT_EQ(u32(0x83A70530), kSignallingNaN);
  EXPECT_EQ(u32(0x83C4E130), kSignallingNaN);
}

TEST_F(StoreListsTest, VectorPairsHoldTheFillerAndTheThirdComponent) {
  for (const auto& m : rows::vector_pairs) {
    SCOPED_TRACE(testing::Message() << std::hex << m.routine);
    const uint32_t d = m.row.destination;
    fill(d - 16, 64, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, m.routine);
    for (uint32_t i = 0; i < 8; ++i) {
      // Word 6 is the third lane of the second vector (4 + 2) and comes from the word holding
      // -0.0; the other seven hold the filler float at kZ.
      EXPECT_EQ(u32(d + 4 * i), i == 6 ? kNegativeZero : kSignallingNaN) << i;
    }
    EXPECT_EQ(u32(d - 4), 0xA5A5A5A5u);
    EXPECT_EQ(u32(d + 32), 0xA5A5A5A5u);
  }
  EXPECT_EQ(rows::vector_pairs.size(), 51u);
}

TEST_F(StoreListsTest, ParameterRecordTablesRepeatTheirContentSets) {
  fill(0x839F16B0, 0x839F1C90 - 0x839F16B0, 0xA5A5A5A5);
  // The tables are put together by several members, so every member runs before anything is
  // checked.
  for (const auto& m : rows::param_records) guest::call_indirect(ctx, base, m.routine);
  // Records are 32 bytes long: 160 bytes are five repeated records, and the 96 bytes below are
  // three.
  EXPECT_EQ(bytes(0x839F1B50, 160), bytes(0x839F16B0, 160));
  EXPECT_EQ(bytes(0x839F1C30, 96), bytes(0x839F18B0, 96));
  // Record A0: (p, z, s, z, q, q, z, t) with its denormal p kept.
  const uint32_t a0[] = {kDenormal,         kSignallingNaN,    kSignallingNaN, kSignallingNaN,
                         image(0x821CD6DC), image(0x821CD6DC), kSignallingNaN, image(0x821CE10C)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(u32(0x839F16B0 + 4 * i), a0[i]) << i;
  // The eleven records of set C are written twice, at 0x839F1750 and 0x839F19E0.
  EXPECT_EQ(bytes(0x839F1750, 352), bytes(0x839F19E0, 352));
  // The first word of record 4 is checked against the source that C3 uses as well. The second copy
  // of the set ends at 0x839F19E0 + 352 = 0x839F1B40, where the untouched gap begins.
  EXPECT_EQ(u32(0x839F1750 + 32 * 4), image(0x823ECA5C)) << "C3 and C4 share p";
  EXPECT_EQ(u32(0x839F1B40), 0xA5A5A5A5u) << "the gap after set C";
  EXPECT_EQ(u32(0x839F1C2C), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, StepsOfTheEngineWriteExactlyTheirWords) {
  constexpr uint32_t kOut = 0x83E00100, kSource = 0x83E00000;
  for (uint32_t i = 0; i < 16; ++i) put_u32(kSource + 4 * i, 0x11110000 + i);
  // Word 1 of the source is a signalling NaN, so each step that copies it, whether by word, vector
  // or platform copy, has to preserve its bits.
  put_u32(kSource + 4, kSignallingNaN);
  fill(kOut - 16, 0x400, 0xA5A5A5A5);
  // The trailing numbers of the repeating steps are a count and a destination stride: word(..., 3,
  // 8) writes at +0, +8 and +16. A lane source of 0 in vec yields a zero lane. copy16 also takes a
  // source stride, so its second copy reads 16 bytes further on but lands 32 bytes further on. The
  // steps interleave without overlapping, which lets one table check them all.
  constexpr gg::StoreStep steps[] = {
      gg::word(kOut, kSource + 4, 3, 8),                                // +0, +8, +16
      gg::literal(kOut + 4, 0xFFFFFFFF, 2, 8),                          // +4, +12
      gg::zero(kOut + 32, 12),                                          // +32..+43
      gg::vec(kOut + 48, kSource, 0, kSource + 8, kSource + 4, 2, 32),  // +48, +80
      gg::copy16(kOut + 64, kSource + 16, 2, 32, 16),                   // +64, +96
      gg::identity(kOut + 128),                                         // +128..+191
      gg::half(kOut + 192, 0x1234, 2, 4),                               // +192, +196
      gg::byte(kOut + 194, 0x56),                                       // +194
      gg::byte_fill(kOut + 200, 0x7E, 6),                               // +200..+205
      gg::platform_fill(kOut + 208, 0, 8),                              // +208..+215
      gg::platform_copy(kOut + 216, kSource + 4, 8),                    // +216..+223
  };
  const size_t registered = exit_list().size();
  gg::store_list(ctx, base, {.steps = steps, .destructor = 0x82A71668});
  // The offset at the end of a row group names the group's first word. Memory is big-endian: at
  // +192 the halfword 0x1234 is followed by byte 0x56 and one untouched byte, giving 0x123456A5.
  // At +204 the last two of the six fill bytes leave 0x7E7EA5A5. The final word, at +224, is a
  // guard just past the last copy.
  const std::vector<uint32_t> expected = {kSignallingNaN,
                                          0xFFFFFFFF,
                                          kSignallingNaN,
                                          0xFFFFFFFF,  // +0
                                          kSignallingNaN,
                                          0xA5A5A5A5,
                                          0xA5A5A5A5,
                                          0xA5A5A5A5,  // +16
                                          0,
                                          0,
                                          0,
                                          0xA5A5A5A5,  // +32
                                          0x11110000,
                                          0,
                                          0x11110002,
                                          kSignallingNaN,  // +48
                                          0x11110004,
                                          0x11110005,
                                          0x11110006,
                                          0x11110007,  // +64
                                          0x11110000,
                                          0,
                                          0x11110002,
                                          kSignallingNaN,  // +80
                                          0x11110008,
                                          0x11110009,
                                          0x1111000A,
                                          0x1111000B,  // +96
                                          0xA5A5A5A5,
                                          0xA5A5A5A5,
                                          0xA5A5A5A5,
                                          0xA5A5A5A5,  // +112
                                          0x3F800000,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0x3F800000,
                                          0,
                                          0,  // +128
                                          0,
                                          0,
                                          0x3F800000,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0x3F800000,  // +160
                                          0x123456A5,
                                          0x1234A5A5,
                                          0x7E7E7E7E,
                                          0x7E7EA5A5,  // +192
                                          0,
                                          0,
                                          kSignallingNaN,
                                          0x11110002,  // +208
                                          0xA5A5A5A5};
  for (uint32_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(u32(kOut + 4 * i), expected[i]) << "+" << 4 * i;
  }
  EXPECT_EQ(u32(kOut - 4), 0xA5A5A5A5u);
  ASSERT_EQ(exit_list().size(), registered + 1);
  // The destructor named in the list is registered by the engine itself, one entry per call, and
  // r3 then holds the result of that registration.
  EXPECT_EQ(exit_list().back(), 0x82A71668u);
  EXPECT_EQ(ctx.r3, 0u) << "atexit's result";
}

TEST_F(StoreListsTest, RecordTablesOfTheStoreLists) {
  // Handle records: +1276 is 0 in records 0 to 2 and 1 in records 3 to 6;
  // the buffers are cleared, +16 is left alone.
  fill(0x82E1D368, 8 * 1296, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A07B88);
  EXPECT_EQ(u32(0x82E1E298 + 1276), 0u);
  EXPECT_EQ(u32(0x82E1E7A8 + 1276), 1u);
  EXPECT_EQ(u32(0x82E1E7A8 + 1288), 6u);
  EXPECT_EQ(u32(0x82E1E7A8 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x82E1E7A8 + 16), 0xA5A5A5A5u);
  // The cleared buffer covers +648 to +1263 of the record and stops short of the flag at +1276.
  EXPECT_EQ(bytes(0x82E1E7A8 + 648, 616), std::vector<uint8_t>(616, 0));
  EXPECT_EQ(bytes(0x82E1D5F0, 616), std::vector<uint8_t>(616, 0));
  EXPECT_EQ(u32(0x82E1D368), 0xA5A5A5A5u);
  EXPECT_EQ(exit_list().back(), 0x82A71570u);

  // Keyboard bindings: halfword +10 of the Ctrl entries is left alone.
  fill(0x82E6EF20, 140, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A0FDF8);
  EXPECT_EQ(u32(0x82E6EF38), 0x82556AE0u);
  EXPECT_EQ(u32(0x82E6EF3C), 0x00480011u);
  // Only the upper halfword, at +8 of the entry at 0x82E6EF38, is written; the A5A5 below it is
  // the untouched halfword at +10.
  EXPECT_EQ(u32(0x82E6EF40), 0x0020A5A5u);
  EXPECT_EQ(u32(0x82E6EF48 + 8), 0u);
  EXPECT_EQ(u32(0x82E6EF98 + 4), 0x00740001u);
  EXPECT_EQ(u32(0x82E6EFA8), 0xA5A5A5A5u);

  // The float fill of 0x839F1FF8 ends at 0x839F224C.
  fill(0x839F1FF0, 0x270, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A0A958);
  EXPECT_EQ(u32(0x839F1FF8), kSignallingNaN);
  EXPECT_EQ(u32(0x839F224C), kSignallingNaN);
  EXPECT_EQ(u32(0x839F2250), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x839F1FF4), 0xA5A5A5A5u);

  // Six-vector family: P, P, Q, R, R, Q from the three constants.
  guest::call_indirect(ctx, base, 0x82A0A820);
  // Three source vectors serve six destinations, so the expected order is spelled out; note that
  // the sources lie in descending order, 0x8228B990 first.
  const uint32_t from[] = {0x8228B990, 0x8228B990, 0x8228B980, 0x8228B970, 0x8228B970, 0x8228B980};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(bytes(0x839F1DB0 + 16 * k, 16), bytes(from[k], 16)) << k;

  // Keyed records: record 0 gets only its vector tail; 4, 5, 6 and 8 differ
  // only in their ids.
  fill(0x82E6F710, 22 * 96, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A12480);
  EXPECT_EQ(u32(0x82E6F710 + 0x50), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x82E6F710 + 0x54), 0u);
  // Starts at +4 and takes 92 of the 96 bytes, so two records compare equal when they differ in
  // nothing but their id word.
  auto record = [&](uint32_t i) { return bytes(0x82E6F710 + 96 * i + 4, 92); };
  EXPECT_EQ(record(4), record(5));
  EXPECT_EQ(record(4), record(8));
  EXPECT_EQ(u32(0x82E6F710 + 96 * 6), 88u);
  EXPECT_EQ(u32(0x82E6F710 + 96 * 4 + 0x40), 3u);
  EXPECT_EQ(u32(0x82E6F710 + 96 * 4 + 0x5C), 0u);
  // The word at +4 lies inside the compared range but is never written, so it keeps the filler in
  // these records.
  EXPECT_EQ(u32(0x82E6F710 + 96 * 4 + 0x04), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, ObjectsAndBuffersFromTheirTemplates) {
  // Slot record pairs and motion object pairs: +44 (and +80 of a motion
  // object) keep their values; the motion pairs register their exit function.
  const size_t registered = exit_list().size();
  std::vector<uint32_t> destructors;
  for (const auto& m : rows::slot_record_pairs) {
    SCOPED_TRACE(testing::Message() << std::hex << m.routine);
    const uint32_t p = m.row.pair, s = m.row.stride;
    // The filled range has one guard word before the pair and one after it: 4 + 2 x stride + 4
    // bytes.
    fill(p - 4, 2 * s + 8, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, m.routine);
    for (uint32_t at : {p, p + s}) {
      EXPECT_EQ(u32(at), m.row.unit_word);
      EXPECT_EQ(u32(at + 32), 0xFFFFFFFFu);
      EXPECT_EQ(u32(at + 44), 0xA5A5A5A5u);
      EXPECT_EQ(u32(at + 64), 0x82B834FCu);
      EXPECT_EQ(u32(at + 68), 0x82B83518u);
      EXPECT_EQ(u32(at + 76), kSignallingNaN);
      // The stride tells the record kinds apart. At 88 bytes the extra words are +80, kept, and
      // +84, cleared. Above 88 the row itself names the two words to clear, and any other word
      // from +80 on must keep the filler.
      if (s == 88) {
        EXPECT_EQ(u32(at + 80), 0xA5A5A5A5u);
        EXPECT_EQ(u32(at + 84), 0u);
      }
      if (s > 88) {
        // The larger motion objects clear only their listed words after the block.
        for (uint32_t o = 80; o < s; o += 4) {
          const bool cleared = o == m.row.clear_first || o == m.row.clear_second;
          EXPECT_EQ(u32(at + o), cleared ? 0u : 0xA5A5A5A5u) << o;
        }
      }
    }
    EXPECT_EQ(u32(p - 4), 0xA5A5A5A5u);
    EXPECT_EQ(u32(p + 2 * s), 0xA5A5A5A5u);
    // The destructor is optional, and a row without one must add nothing to the exit list.
    if (m.row.destructor) destructors.push_back(*m.row.destructor);
  }
  const std::vector<uint32_t> list = exit_list();
  // Only entries added since the start of the test are compared, and they must stand in the order
  // in which the rows were walked.
  EXPECT_EQ(std::vector<uint32_t>(list.begin() + registered, list.end()),
            (std::vector<uint32_t>{0x82A72330, 0x82A72350, 0x82A72358, 0x82A724B0, 0x82A724B8,
                                   0x82A724F8, 0x82A72560, 0x82A725B8, 0x82A725D0}));

  // Instance buffers: six words set per record, the rest untouched.
  for (const auto& m : rows::instance_buffers) {
    // The end of the array comes from the record count of the row at 200 bytes each, and the word
    // at that address is the guard.
    const uint32_t f = m.row.first, end = f + 200 * m.row.records;
    fill(f - 4, end - f + 8, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, m.routine);
    for (uint32_t at = f; at < end; at += 200) {
      EXPECT_EQ(u32(at), 0x823C0660u);
      EXPECT_EQ(u32(at + 4), 0u);
      EXPECT_EQ(u32(at + 16), 0x823C0654u);
      EXPECT_EQ(u32(at + 20), 0xA5A5A5A5u);
      EXPECT_EQ(u32(at + 40), 3u);
      EXPECT_EQ(u32(at + 172), 0xA5A5A5A5u);
      EXPECT_EQ(u32(at + 196), 0u);
    }
    EXPECT_EQ(u32(end), 0xA5A5A5A5u) << std::hex << m.routine;
  }
  EXPECT_EQ(rows::instance_buffers.size(), 22u);

  // Sequence tables: the common content in eight tables, the twin differing
  // in seven words, the first 60 bytes of each table left alone.
  fill(0x82E70700, 2400 + 4, 0xA5A5A5A5);
  for (const auto& m : rows::sequence_tables) guest::call_indirect(ctx, base, m.routine);
  // Table k starts 240 x k bytes in. The first 60 bytes are skipped because no member writes them,
  // leaving 180 bytes of content.
  auto table = [&](uint32_t k) { return bytes(0x82E70700 + 240 * k + 60, 180); };
  for (uint32_t k : {3u, 4u, 5u, 6u, 7u, 8u, 9u}) EXPECT_EQ(table(k), table(0)) << k;
  int differ = 0;
  // Compares table 2 (0x82E70700 + 480 = 0x82E708E0) with table 0 word by word; each unequal pair
  // adds 1 to the count.
  for (uint32_t o = 60; o < 240; o += 4) differ += u32(0x82E708E0 + o) != u32(0x82E70700 + o);
  EXPECT_EQ(differ, 7);
  // These addresses are the edges of table 6, which starts at 0x82E70CA0: its first written word
  // is at +60 and its last at +236. The kept word at 0x82E70CD8 is the one just below, at +56.
  EXPECT_EQ(u32(0x82E70CDC), 0u);
  EXPECT_EQ(u32(0x82E70CE0), image(0x82063DE0));
  EXPECT_EQ(u32(0x82E70D8C), image(0x823EEC50));
  EXPECT_EQ(u32(0x82E70CD8), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x82E71060), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, SceneNodeBlockCellsMatricesAndObjects) {
  // The two classes' blocks: the same layout, headers naming their own owner.
  struct Case {
    uint32_t routine, block, owner;
  };
  for (const Case& c :
       {Case{0x82A14778, 0x82E316A0, 0x83C48480}, Case{0x82A59100, 0x82E4EE80, 0x83C82A98}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    const uint32_t kBlock = c.block;
    fill(kBlock, 2592 + 4, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, c.routine);
    // Thirteen 4 x 4 matrices are scattered through the block at these offsets. In a row of 16
    // words the diagonal falls on indexes 0, 5, 10 and 15, the multiples of 5, and these hold 1.0
    // (0x3F800000).
    for (uint32_t o : {240, 304, 368, 528, 592, 704, 848, 960, 1024, 1200, 1312, 1376, 1520}) {
      for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(u32(kBlock + o + 4 * i), i % 5 == 0 ? 0x3F800000u : 0u) << o << " " << i;
      }
    }
    EXPECT_EQ(u32(kBlock + 224), 0xFFFFu);
    EXPECT_EQ(u32(kBlock + 228), 0u);
    // The owner word is what distinguishes the two blocks: it appears in the headers at +48 and
    // +1488 and has to name the class being built, not the other one.
    EXPECT_EQ(u32(kBlock + 48), c.owner);
    EXPECT_EQ(u32(kBlock + 1168 + 4), 12u);
    EXPECT_EQ(u32(kBlock + 1488 + 4), 12u);
    EXPECT_EQ(u32(kBlock + 1488), c.owner);
    EXPECT_EQ(u32(kBlock + 96), kSignallingNaN);
    EXPECT_EQ(u32(kBlock + 100), image(0x823ED138));
    EXPECT_EQ(u32(kBlock + 108), 0u);
    EXPECT_EQ(u32(kBlock + 1504), image(0x823EC954));
    // The objects start at +0x740 = +1856, right after the kept range, and 18 of 40 bytes each end
    // at +2576.
    for (uint32_t i = 0; i < 18; ++i) {
      const uint32_t o = kBlock + 0x740 + 40 * i;
      EXPECT_EQ(u32(o), 0x823BFC84u);
      EXPECT_EQ(u32(o + 4), 0u);
      EXPECT_EQ(u32(o + 8), 0x00010000u);
      EXPECT_EQ(u32(o + 24), 255u);
      EXPECT_EQ(u32(o + 36), 15u);
    }
    // Not written: the head, the fourth word of the first header, the range
    // +1728..+1855 and the gaps.
    EXPECT_EQ(u32(kBlock), 0xA5A5A5A5u);
    EXPECT_EQ(u32(kBlock + 60), 0xA5A5A5A5u);
    EXPECT_EQ(u32(kBlock + 1728), 0xA5A5A5A5u);
    EXPECT_EQ(u32(kBlock + 1852), 0xA5A5A5A5u);
    EXPECT_EQ(u32(kBlock + 184), 0xA5A5A5A5u);
    // The block's last word is cleared, and the word after its 2592 bytes belongs to something
    // else.
    EXPECT_EQ(u32(kBlock + 2588), 0u);
    EXPECT_EQ(u32(kBlock + 2592), 0xA5A5A5A5u);
  }
}

TEST_F(StoreListsTest, AttachmentRecordsAndStartPositionsRunBackwardsThroughTheirSources) {
  fill(0x82E3AAE0, 0xC0, 0xA5A5A5A5);
  fill(0x83C6D340, 42 * 16, 0xA5A5A5A5);
  // These sources lie outside the shared image ranges. The denormal has to be planted after the
  // loop, which would otherwise replace it.
  for (uint32_t a = 0x823F04D0; a < 0x823F06C8; a += 4) put_u32(a, pattern(a));
  put_u32(0x821D3E0C, pattern(0x821D3E0C));
  put_u32(0x823F04E4, kDenormal);
  guest::call_indirect(ctx, base, 0x82A44278);
  guest::call_indirect(ctx, base, 0x82A44500);
  // Record 0 keeps its first 16 bytes; every record keeps +0x0C; records 3
  // to 5 repeat the vectors of 0 to 2.
  for (uint32_t o = 0; o < 16; o += 4) EXPECT_EQ(u32(0x82E3AAE0 + o), 0xA5A5A5A5u);
  // The columns are the first three words of each record. The row for record 0 is only a
  // placeholder, because that record's leading words are not written and the loop skips them.
  const uint32_t words[6][3] = {{0, 0, 0},  {3, 0, 11},  {2, 0, 11},
                                {36, 1, 5}, {37, 1, 11}, {38, 1, 11}};
  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t r = 0x82E3AAE0 + 32 * k;
    if (k != 0) {
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(r + 4 * i), words[k][i]) << k;
      EXPECT_EQ(u32(r + 12), 0xA5A5A5A5u);
    }
    for (uint32_t i = 0; i < 4; ++i) {
      // k % 3 maps records 3, 4 and 5 to 0, 1 and 2, whose vectors they must repeat.
      EXPECT_EQ(u32(r + 16 + 4 * i), u32(0x82E3AAE0 + 32 * (k % 3) + 16 + 4 * i)) << k;
    }
    EXPECT_EQ(u32(r + 28), kSignallingNaN);
  }
  EXPECT_EQ(u32(0x82E3AAF0), image(0x823F04D0));
  // Entry k takes the triple at 0x823F06BC - 12k; the 42nd slot is not written.
  for (uint32_t k = 0; k < 41; ++k) {
    // Destinations go up by 16 bytes while sources go down by 12. For k = 40 the source is
    // 0x823F06BC - 480 = 0x823F04DC, whose third word is the denormal at 0x823F04E4; it must
    // arrive at 0x83C6D5C0 + 8.
    const uint32_t e = 0x83C6D340 + 16 * k, from = 0x823F06BC - 12 * k;
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(e + 4 * i), image(from + 4 * i)) << k;
    EXPECT_EQ(u32(e + 12), kSignallingNaN);
  }
  EXPECT_EQ(u32(0x83C6D5C0 + 8), kDenormal);
  EXPECT_EQ(u32(0x83C6D5D0), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, SceneRecordsMarkersAndRowsLeaveTheirUnwrittenWords) {
  fill(0x83C65CA0, 41 * 112 + 16, 0xA5A5A5A5);
  fill(0x83C6D630 - 4, 104, 0xA5A5A5A5);
  fill(0x83C73800, 0x60, 0xA5A5A5A5);
  fill(0x82E710F0, 0xA0, 0xA5A5A5A5);
  fill(0x83C64C00, 64, 0xA5A5A5A5);
  for (uint32_t a = 0x823F0EE8; a < 0x823F0EFC; a += 4) put_u32(a, pattern(a));
  put_u32(0x82B7FC88, kDenormal);
  put_u32(0x82B7FC8C, kNegativeZero);
  put_u32(0x82B7FC90, kSignallingNaN);
  // These two words are the sources of the first marker's first word and the second marker's
  // fourth word. They lie in writable data, so the test has to supply them.
  put_u32(0x83C73730, 0x11111111);
  put_u32(0x83C737FC, 0x22222222);
  const size_t registered = exit_list().size();
  for (uint32_t m : {0x82A440A0u, 0x82A441F8u, 0x82A45588u, 0x82A47BF8u, 0x82A4A650u, 0x82A4AA38u,
                     0x82A4CE10u}) {
    guest::call_indirect(ctx, base, m);
  }
  const std::vector<uint32_t> list = exit_list();
  // Seven routines run but only two of them register an exit function, in the order of the calls.
  EXPECT_EQ(std::vector<uint32_t>(list.begin() + registered, list.end()),
            (std::vector<uint32_t>{0x82A723A0, 0x82A72418}));
  // Level vectors: the last two share their source.
  EXPECT_EQ(u32(0x83C64C04), image(0x82063DE0));
  EXPECT_EQ(u32(0x83C64C34), image(0x8228BBA8));
  EXPECT_EQ(u32(0x83C64C3C), kSignallingNaN);
  // Element records: zeros, the fill float at +0x68, +0x6C untouched.
  for (uint32_t k : {0u, 40u}) {
    const uint32_t r = 0x83C65CA0 + 112 * k;
    for (uint32_t o = 0; o < 0x68; o += 4) EXPECT_EQ(u32(r + o), 0u) << k;
    EXPECT_EQ(u32(r + 0x68), kSignallingNaN);
    EXPECT_EQ(u32(r + 0x6C), 0xA5A5A5A5u);
  }
  EXPECT_EQ(u32(0x83C65CA0 + 41 * 112), 0xA5A5A5A5u);
  // Eight copies of the three-word record, bit for bit.
  for (uint32_t k = 0; k < 8; ++k) {
    // Eight records of 12 bytes end at 0x83C6D630 + 96 = 0x83C6D690, the guard. Their three words
    // are the denormal, -0.0 and the signalling NaN, so a float copy of any of them would show.
    EXPECT_EQ(u32(0x83C6D630 + 12 * k), kDenormal);
    EXPECT_EQ(u32(0x83C6D634 + 12 * k), kNegativeZero);
    EXPECT_EQ(u32(0x83C6D638 + 12 * k), kSignallingNaN);
  }
  EXPECT_EQ(u32(0x83C6D690), 0xA5A5A5A5u);
  // Markers: the copied points, their numbers and a zero second vector; +0x24 untouched.
  EXPECT_EQ(u32(0x83C73800), 0x11111111u);
  EXPECT_EQ(u32(0x83C7383C), 0x22222222u);
  // Markers are 48 bytes apart with their number at +0x20, so the second one's is at 0x83C73830 +
  // 0x20 = 0x83C73850.
  EXPECT_EQ(u32(0x83C73820), 163u);
  EXPECT_EQ(u32(0x83C73850), 165u);
  EXPECT_EQ(u32(0x83C73814), 0u);
  EXPECT_EQ(u32(0x83C73824), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x83C73854), 0xA5A5A5A5u);
  // Parameter rows: row 0 and the first 12 bytes of row 1 keep their values.
  EXPECT_EQ(u32(0x82E71128), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x82E7112C), 0u);
  EXPECT_EQ(u32(0x82E71148), image(0x823F0EF8));
  EXPECT_EQ(u32(0x82E7117C), image(0x823F0EE8));
  EXPECT_EQ(u32(0x82E71180), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, PoseMatricesAnimationObjectAndActionRecordHeads) {
  fill(0x82E3A570, 0x210, 0xA5A5A5A5);
  fill(0x82E3A7B0, 0xD0, 0xA5A5A5A5);
  fill(0x82E49E40, 0x130, 0xA5A5A5A5);
  // Must come after the fill above, which also covers these 48 source bytes. They hold four
  // 12-byte triples, A to D, directly in front of the records that copy them.
  for (uint32_t a = 0x82E49E40; a < 0x82E49E70; a += 4) put_u32(a, pattern(a));
  const size_t registered = exit_list().size();
  for (uint32_t m : {0x82A43EC0u, 0x82A44048u, 0x82A54F70u}) guest::call_indirect(ctx, base, m);
  EXPECT_EQ(exit_list().size(), registered + 1);
  EXPECT_EQ(exit_list().back(), 0x82A72380u);
  // The three records are 176 bytes apart, with one identity matrix at +0x30 and another at +0x70;
  // the word just below the first matrix stays untouched.
  for (uint32_t r : {0x82E3A570u, 0x82E3A620u, 0x82E3A6D0u}) {
    EXPECT_EQ(u32(r + 0x2C), 0xA5A5A5A5u);
    for (uint32_t m : {0x30u, 0x70u}) {
      for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(u32(r + m + 4 * i), i % 5 == 0 ? 0x3F800000u : 0u) << std::hex << r + m;
      }
    }
  }
  EXPECT_EQ(u32(0x82E3A7B0), 0x823C0AD4u);
  EXPECT_EQ(u32(0x82E3A7B4), 0xA5A5A5A5u);
  for (uint32_t o = 0x10; o < 0x90; o += 4) EXPECT_EQ(u32(0x82E3A7B0 + o), 0u);
  EXPECT_EQ(u32(0x82E3A7B0 + 0x90), 0xA5A5A5A5u);
  for (uint32_t o = 0xC0; o < 0xD0; o += 4) EXPECT_EQ(u32(0x82E3A7B0 + o), 0u);
  // Letter k names the triple that record k copies: record 7 has D, so it reads from 0x82E49E40 +
  // 12 x 3 = 0x82E49E64. Only the first 12 bytes of each 32-byte record are written.
  const char heads[] = "ABABDDCD";
  for (uint32_t k = 0; k < 8; ++k) {
    const uint32_t r = 0x82E49E70 + 32 * k, from = 0x82E49E40 + 12 * (heads[k] - 'A');
    for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(u32(r + 4 * w), pattern(from + 4 * w)) << k;
    for (uint32_t o = 12; o < 32; o += 4) EXPECT_EQ(u32(r + o), 0xA5A5A5A5u) << k;
  }
}

TEST_F(StoreListsTest, PointParametersAndItemPlacementsTakeTheirListedSources) {
  fill(0x83C5E2D0, 12 * 32 + 4, 0xA5A5A5A5);
  fill(0x83C66FE0, 9 * 176 + 4, 0xA5A5A5A5);
  for (uint32_t a = 0x823F0400; a < 0x823F0F00; a += 4) put_u32(a, pattern(a));
  put_u32(0x82B49034, pattern(0x82B49034));
  guest::call_indirect(ctx, base, 0x82A43670);
  guest::call_indirect(ctx, base, 0x82A49530);
  // Point records: (x, fill, z, fill), three values, a zero word.
  const uint32_t points[][6] = {
      {0, 0x823F04C8, 0x823F04CC, 0x821CE688, 0x823F04C0, 0x823EBF64},
      {2, 0x823F04B4, 0x823F04B8, 0x823F049C, 0x823F0498, 0x82B49034},
      {11, 0x823F041C, 0x823F0420, 0x821CE4D4, 0x823F0410, 0x823F040C},
  };
  for (const auto& p : points) {
    const uint32_t r = 0x83C5E2D0 + 32 * p[0];
    EXPECT_EQ(u32(r), image(p[1])) << p[0];
    EXPECT_EQ(u32(r + 4), kSignallingNaN);
    EXPECT_EQ(u32(r + 8), image(p[2]));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(r + 16 + 4 * i), image(p[3 + i])) << p[0];
    EXPECT_EQ(u32(r + 28), 0u);
  }
  EXPECT_EQ(u32(0x83C5E2D0 + 12 * 32), 0xA5A5A5A5u);
  // Item records: only +0x50 to +0x7F, +0x98, +0x9C and +0xA4 are written.
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t r = 0x83C66FE0 + 176 * i;
    for (uint32_t o : {0x00u, 0x4Cu, 0x80u, 0x94u, 0xA0u, 0xA8u, 0xACu}) {
      EXPECT_EQ(u32(r + o), 0xA5A5A5A5u) << i << " +" << o;
    }
    EXPECT_EQ(u32(r + 0x54), image(0x823F0EBC));
    EXPECT_EQ(u32(r + 0x60), image(0x823F0EC4));
    EXPECT_EQ(u32(r + 0x74), image(0x82063DE0));
    EXPECT_EQ(u32(r + 0x98), 30u);
    // Four 32-byte targets are shared in turn by nine records: records 0, 4 and 8 point to
    // 0x82E3ADE0 and record 5 to 0x82E3AE00.
    EXPECT_EQ(u32(r + 0x9C), 0x82E3ADE0u + 32 * (i % 4));
    EXPECT_EQ(u32(r + 0xA4), 0u);
  }
  // These two records are sampled with their own sources, since the loop above covers only the
  // words that every record has in common.
  EXPECT_EQ(u32(0x83C66FE0 + 4 * 176 + 0x64), image(0x823F0E9C));
  EXPECT_EQ(u32(0x83C66FE0 + 8 * 176 + 0x50), image(0x823F0E60));
}

TEST_F(StoreListsTest, GroupTablesAndTheWorkingCopyKeepTheirUnwrittenWords) {
  fill(0x82E71060, 0x90, 0xA5A5A5A5);
  fill(0x83C67AA0, 15 * 16, 0xA5A5A5A5);
  fill(0x83C63BD8, 40, 0xA5A5A5A5);
  for (uint32_t a = 0x82E3AD7C; a < 0x82E3ADDC; a += 4) put_u32(a, pattern(a));
  for (uint32_t m : {0x82A453D8u, 0x82A45518u, 0x82A45540u, 0x82A49490u}) {
    guest::call_indirect(ctx, base, m);
  }
  // Parameter blocks: words 0 to 14 of the area kept, 15 to 35 written.
  for (uint32_t w = 0; w < 15; ++w) EXPECT_EQ(u32(0x82E71060 + 4 * w), 0xA5A5A5A5u) << w;
  // Word 15 lies at 0x82E71060 + 60 = 0x82E7109C and word 35, the last one, at 0x82E710EC.
  EXPECT_EQ(u32(0x82E7109C), 0u);
  EXPECT_EQ(u32(0x82E710AC), image(0x82200B4C));
  EXPECT_EQ(u32(0x82E710C0), image(0x823EBE10));
  EXPECT_EQ(u32(0x82E710CC), 0u);
  EXPECT_EQ(u32(0x82E710EC), image(0x823F06C8));
  // Group entries: +0 kept, count and pointer cleared, three entries only.
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u32(0x83C63BD8 + 12 * k), 0xA5A5A5A5u);
    EXPECT_EQ(u32(0x83C63BD8 + 12 * k + 4), 0u);
    EXPECT_EQ(u32(0x83C63BD8 + 12 * k + 8), 0u);
  }
  // Three 12-byte entries take 36 bytes of the 40 filled; the remaining word must survive.
  EXPECT_EQ(u32(0x83C63BD8 + 36), 0xA5A5A5A5u);
  // Fourteen entries (c, d, c, c).
  for (uint32_t k = 0; k < 14; ++k) {
    EXPECT_EQ(u32(0x83C67AA0 + 16 * k + 4), image(0x82063DE0));
    EXPECT_EQ(u32(0x83C67AA0 + 16 * k + 12), kSignallingNaN);
  }
  EXPECT_EQ(u32(0x83C67AA0 + 14 * 16), 0xA5A5A5A5u);
  // The working copy is 24 words, 96 bytes, and is checked against the patterns planted in its
  // source.
  for (uint32_t w = 0; w < 24; ++w) EXPECT_EQ(u32(0x83C67F60 + 4 * w), pattern(0x82E3AD7C + 4 * w));
}

TEST_F(StoreListsTest, VectorStatesAndPlacementCopiesCoverExactlyTheirArrays) {
  fill(0x83C7D2C0, 141 * 112 + 16, 0xA5A5A5A5);
  fill(0x83C7C280, 23 * 80 + 4, 0xA5A5A5A5);
  for (uint32_t a = 0x83C76300; a < 0x83C76350; a += 4) put_u32(a, pattern(a));
  guest::call_indirect(ctx, base, 0x82A56558);
  guest::call_indirect(ctx, base, 0x82A544A8);
  // The first, middle and last of 141 records stand for the array. Each has 26 zero words, the
  // filler float at +104 and an untouched word at +108.
  for (uint32_t k : {0u, 70u, 140u}) {
    const uint32_t r = 0x83C7D2C0 + 112 * k;
    for (uint32_t o = 0; o < 104; o += 4) EXPECT_EQ(u32(r + o), 0u) << k << " +" << o;
    EXPECT_EQ(u32(r + 104), kSignallingNaN);
    EXPECT_EQ(u32(r + 108), 0xA5A5A5A5u);
  }
  EXPECT_EQ(u32(0x83C7D2C0 + 141 * 112), 0xA5A5A5A5u);
  for (uint32_t k = 0; k < 23; ++k) {
    for (uint32_t o = 0; o < 80; o += 4) {
      // All 23 destinations copy the same 80-byte source, so the source address does not move with
      // k.
      EXPECT_EQ(u32(0x83C7C280 + 80 * k + o), pattern(0x83C76300 + o)) << k;
    }
  }
  EXPECT_EQ(u32(0x83C7C9B0), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, OscillatorRecordsStartAtTheirPhaseAndKeepWord44) {
  fill(0x83C75B60, 5 * 48 + 4, 0xA5A5A5A5);
  fill(0x83C75F20, 68, 0xA5A5A5A5);
  for (uint32_t a = 0x823F1828; a < 0x823F184C; a += 4) put_u32(a, pattern(a));
  guest::call_indirect(ctx, base, 0x82A53278);
  guest::call_indirect(ctx, base, 0x82A532A8);
  for (uint32_t a = 0x83C75F20; a < 0x83C75F60; a += 4) EXPECT_EQ(u32(a), 0u);
  EXPECT_EQ(u32(0x83C75F60), 0xA5A5A5A5u);
  const uint32_t slots[] = {49, 49, 49, 49, 46};
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t r = 0x83C75B60 + 48 * k;
    // The running value at +36 must start equal to the record's own starting value at +16.
    EXPECT_EQ(u32(r + 36), u32(r + 16)) << k;
    EXPECT_EQ(u32(r + 40), slots[k]);
    EXPECT_EQ(u32(r + 44), 0xA5A5A5A5u);
    EXPECT_EQ(u32(r + 12), kSignallingNaN);
    // Records 0 to 3 share one source for this word and record 4 has its own, in the same way as
    // the slot numbers above.
    EXPECT_EQ(u32(r + 4), image(k < 4 ? 0x823F1848 : 0x823F182C));
  }
  EXPECT_EQ(u32(0x83C75B60 + 4 * 48 + 20), image(0x82200B4C));
  EXPECT_EQ(u32(0x83C75C50), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, CopiedWordBlockHoldsExactlyTwentySevenWords) {
  fill(0x83C9B700, 112, 0xA5A5A5A5);
  // The loop also patterns a 28th source word, so copying one word too many would replace the
  // guard at 0x83C9B76C.
  for (uint32_t a = 0x82B77E24; a < 0x82B77E94; a += 4) put_u32(a, pattern(a));
  // This is word 26, the last one copied: 0x82B77E24 + 4 x 26 = 0x82B77E8C. It shows that the end
  // of the block is copied bit for bit too.
  put_u32(0x82B77E8C, kSignallingNaN);
  guest::call_indirect(ctx, base, 0x82A5DE28);
  for (uint32_t k = 0; k < 27; ++k) {
    EXPECT_EQ(u32(0x83C9B700 + 4 * k), u32(0x82B77E24 + 4 * k)) << k;
  }
  EXPECT_EQ(u32(0x83C9B768), kSignallingNaN);
  EXPECT_EQ(u32(0x83C9B76C), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, LaterUnitsCopyTheirDataVectorsAndWords) {
  struct Case {
    uint32_t routine, destination, source, bytes;
  };
  const Case cases[] = {
      {0x82A6EC68, 0x83CAF634, 0x82E53AE8, 4},  {0x82A700E8, 0x83DC5D30, 0x82E54FE8, 4},
      {0x82A70228, 0x83DC7460, 0x82E54F40, 16}, {0x82A702C8, 0x83DC74B0, 0x82E54F90, 16},
      {0x82A702F8, 0x83DC74D0, 0x83DC74C0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    fill(c.destination - 4, c.bytes + 8, 0xA5A5A5A5);
    // Has to follow the fill: in the last case the source ends where the destination begins, so
    // the guard word below the destination is the last source word and would otherwise hold
    // filler.
    for (uint32_t o = 0; o < c.bytes; o += 4) put_u32(c.source + o, pattern(c.source + o));
    put_u32(c.source, kSignallingNaN);
    guest::call_indirect(ctx, base, c.routine);
    for (uint32_t o = 0; o < c.bytes; o += 4) EXPECT_EQ(u32(c.destination + o), u32(c.source + o));
    // The generator state sits directly below its copy: only the word above is checked there.
    if (c.destination != c.source + c.bytes) {
      EXPECT_EQ(u32(c.destination - 4), 0xA5A5A5A5u);
    }
    EXPECT_EQ(u32(c.destination + c.bytes), 0xA5A5A5A5u);
  }
}

TEST_F(StoreListsTest, MatrixPairRecordsGetTwoIdentitiesAndKeepTheirHeads) {
  fill(0x82E52820, 4 * 176 + 4, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A5ADC0);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t r = 0x82E52820 + 176 * k;
    for (uint32_t o = 0; o < 48; o += 4) EXPECT_EQ(u32(r + o), 0xA5A5A5A5u) << k;
    for (uint32_t i = 0; i < 32; ++i) {
      // % works from left to right: i % 16 is the place within one matrix and % 5 then finds its
      // diagonal. Word 21 gives 5 and holds 1.0; word 20 gives 4 and holds 0. The 32 words are two
      // matrices back to back.
      EXPECT_EQ(u32(r + 48 + 4 * i), i % 16 % 5 == 0 ? 0x3F800000u : 0u) << k << " " << i;
    }
  }
  EXPECT_EQ(u32(0x82E52AE0), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, TransformPairsAndTheirOwnersGetIdentitiesAndTheClassTable) {
  // Each unit's record pair: identities at +0x30 and +0x70 of both records,
  // record 1 at +176; the heads of the records keep their words.
  for (const auto& [routine, pair] : {std::pair{0x82A53AD8u, 0x82E495C0u},
                                      {0x82A552D8u, 0x82E4B760u},
                                      {0x82A575C8u, 0x82E4DA80u}}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    fill(pair, 352 + 4, 0xA5A5A5A5);
    const size_t registered = exit_list().size();
    guest::call_indirect(ctx, base, routine);
    // These routines only write memory; the exit functions are registered by the owner routines
    // tested below.
    EXPECT_EQ(exit_list().size(), registered);
    for (uint32_t r : {pair, pair + 176}) {
      for (uint32_t o = 0; o < 48; o += 4) EXPECT_EQ(u32(r + o), 0xA5A5A5A5u) << o;
      for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(u32(r + 48 + 4 * i), i % 16 % 5 == 0 ? 0x3F800000u : 0u) << i;
      }
    }
    EXPECT_EQ(u32(pair + 352), 0xA5A5A5A5u);
  }
  // The owners (and the scene's animation record object, the same class):
  // cleared vectors, the class table, the exit routine registered; at exit
  // only the table word goes back to the base class's.
  struct Owner {
    uint32_t routine, object, exit;
  };
  for (const Owner& o :
       {Owner{0x82A53BE0, 0x82E49730, 0x82A724C0}, Owner{0x82A553E0, 0x82E4B8F0, 0x82A72500},
        Owner{0x82A576D0, 0x82E4DC00, 0x82A72568}, Owner{0x82A5AFC0, 0x82E52B30, 0x82A725D8}}) {
    SCOPED_TRACE(testing::Message() << std::hex << o.routine);
    fill(o.object, 0xD4, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, o.routine);
    EXPECT_EQ(exit_list().back(), o.exit);
    EXPECT_EQ(u32(o.object), 0x823C12ACu);
    for (uint32_t a = 4; a < 0xD4; a += 4) {
      // Two ranges are cleared, +0x10 to +0x8F and +0xC0 to +0xCF. The class table at +0 is
      // checked separately, and everything else keeps its filler.
      const bool cleared = (a >= 0x10 && a < 0x90) || (a >= 0xC0 && a < 0xD0);
      EXPECT_EQ(u32(o.object + a), cleared ? 0u : 0xA5A5A5A5u) << std::hex << a;
    }
    // Gives the exit routine something to disturb: the pointer has to be unchanged after the call,
    // which may replace only the table word.
    put_u32(o.object + 0x90, 0x83E00000);  // a record pointer the scene code stored
    guest::call_indirect(ctx, base, o.exit);
    EXPECT_EQ(u32(o.object), 0x823BFAF4u);
    EXPECT_EQ(u32(o.object + 0x90), 0x83E00000u);
    EXPECT_EQ(u32(o.object + 0x10), 0u);
  }
}

TEST_F(StoreListsTest, GroupSevenSlotsPairTablesAndChainPointsCoverExactlyTheirArrays) {
  // Counted slots: count and address of three slots; each slot's first word kept.
  for (const auto& [routine, slots] :
       {std::pair{0x82A5A430u, 0x83C87840u}, {0x82A5B178u, 0x83C9A380u}}) {
    fill(slots - 4, 44, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, routine);
    for (uint32_t o = 0; o < 36; o += 4) {
      // A slot is three words, so offsets 0, 12 and 24 are the kept first words, and the count and
      // address after each of them are 0.
      EXPECT_EQ(u32(slots + o), o % 12 == 0 ? 0xA5A5A5A5u : 0u) << std::hex << routine << " " << o;
    }
    EXPECT_EQ(u32(slots - 4), 0xA5A5A5A5u);
    EXPECT_EQ(u32(slots + 36), 0xA5A5A5A5u);
  }
  // The pair tables: point (a, z, b, z), extent (c, c, z, d) per row.
  for (uint32_t a = 0x823F1F04; a <= 0x823F1F10; a += 4) put_u32(a, pattern(a));
  struct Row {
    uint32_t a, b, c, d;
  };
  struct Table {
    uint32_t routine, at;
    std::vector<Row> rows;
  };
  const Table tables[] = {
      {0x82A5A458,
       0x83C8D9C0,
       {{0x823ECA74, 0x823ECA78, 0x821CE4A4, 0x821CB16C},
        {0x823ECA5C, 0x823ECA58, 0x82064468, 0x821CB16C},
        {0x823ECA54, kZ, 0x82064468, 0x821CB16C},
        {0x823ECA2C, 0x823ECA30, 0x82200B94, 0x821CB16C}}},
      {0x82A5A8F8, 0x83C9AA40, {{0x823ECA8C, 0x823ECA90, 0x821CE10C, 0x821CE10C}}},
      {0x82A5AA50,
       0x83C919A0,
       {{0x823ECAB0, kZ, 0x821CD6DC, 0x821CE10C},
        {0x823ECA94, 0x823ECA98, 0x82200B94, 0x821CE4A4}}},
      {0x82A5B008,
       0x83C9A230,
       {{0x823F1F0C, 0x823F1F10, 0x821CD6DC, 0x821CB16C},
        {0x823F1F04, 0x823F1F08, 0x821CD6DC, 0x821CB16C}}},
  };
  // The number of 32-byte rows in each table, used to size the fill and to find the guard word
  // after the last row.
  const uint32_t lengths[] = {11, 3, 5, 2};
  for (size_t t = 0; t < 4; ++t) {
    const Table& table = tables[t];
    SCOPED_TRACE(testing::Message() << std::hex << table.routine);
    fill(table.at - 4, 32 * lengths[t] + 8, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, table.routine);
    // Sampled rows: the first, the last and those the table calls out.
    const uint32_t picks[4][4] = {{0, 4, 5, 10}, {0}, {0, 4}, {0, 1}};
    for (size_t k = 0; k < table.rows.size(); ++k) {
      const Row& r = table.rows[k];
      const uint32_t at = table.at + 32 * picks[t][k];
      // Expands a sample into its eight words. c is used twice, and a b given as kZ simply yields
      // the filler float there.
      const uint32_t want[8] = {image(r.a), image(kZ),  image(r.b), image(kZ),
                                image(r.c), image(r.c), image(kZ),  image(r.d)};
      for (int w = 0; w < 8; ++w) EXPECT_EQ(u32(at + 4 * w), want[w]) << picks[t][k] << " " << w;
    }
    EXPECT_EQ(u32(table.at - 4), 0xA5A5A5A5u);
    EXPECT_EQ(u32(table.at + 32 * lengths[t]), 0xA5A5A5A5u);
  }
  // The effect matrices: literal identities whatever the fill float holds,
  // each member writing only its own.
  fill(0x83CAB780, 0x98, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A60D80);
  // The check between the two calls shows that the first routine leaves this matrix alone. kZ
  // still holds a NaN at this point, so zeros taken from the filler float would not pass as an
  // identity.
  EXPECT_EQ(u32(0x83CAB790), 0xA5A5A5A5u);
  guest::call_indirect(ctx, base, 0x82A60DE8);
  for (uint32_t i = 0; i < 32; ++i) {
    EXPECT_EQ(u32(0x83CAB790 + 4 * i), i % 16 % 5 == 0 ? 0x3F800000u : 0u) << i;
  }
  EXPECT_EQ(u32(0x83CAB78C), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x83CAB810), 0xA5A5A5A5u);
  // 282 chain points: the last at 0x83C99CC0; +108 of every record kept and
  // the word after the array (another object) untouched.
  fill(0x83C921D0, 282 * 112 + 4, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A5E9D0);
  // 282 records of 112 bytes take 31,584 bytes and end at 0x83C99D30, the guard. ASSERT stops at
  // the first bad word, since one wrong stride would otherwise report thousands of failures.
  for (uint32_t r = 0x83C921D0; r < 0x83C99D30; r += 112) {
    for (uint32_t o = 0; o < 104; o += 4) ASSERT_EQ(u32(r + o), 0u) << std::hex << r << " " << o;
    ASSERT_EQ(u32(r + 104), kSignallingNaN) << std::hex << r;
    ASSERT_EQ(u32(r + 108), 0xA5A5A5A5u) << std::hex << r;
  }
  EXPECT_EQ(u32(0x83C99D28), kSignallingNaN);
  EXPECT_EQ(u32(0x83C99D30), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, LaterVectorsAndMatricesReadThroughPointersRoundedDownToSixteen) {
  // The lane masks are staged below the stack pointer and land whole.
  put_u32(0x83CAF61C, 0xA5A5A5A5), put_u32(0x83CAF630, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A6EB08);
  const std::vector<uint8_t> mask = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(bytes(0x83CAF620, 16), mask);
  // The same 16 bytes remain at r1 - 16 = 0x83E0EFF0, the slot where the routine builds the vector
  // before storing it.
  EXPECT_EQ(bytes(static_cast<uint32_t>(ctx.r1) - 16, 16), mask);
  EXPECT_EQ(u32(0x83CAF61C), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x83CAF630), 0xA5A5A5A5u);

  // Source vectors at 0x83E00100 + 32 k, marked by their address; a pointer
  // 8 past a multiple of 16 reads the vector that begins 8 bytes lower.
  const auto source = [](uint32_t k) { return 0x83E00100 + 32 * k; };
  for (uint32_t k = 0; k < 6; ++k) {
    for (uint32_t i = 0; i < 4; ++i) put_u32(source(k) + 4 * i, source(k) + i);
  }
  // Checks that the vector at this address is source k, each word being the source address plus
  // its lane number.
  const auto holds = [&](uint32_t at, uint32_t k) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (u32(at + 4 * i) != source(k) + i) return false;
    }
    return true;
  };
  // The vector block: P1 through the word a later initialiser copies, P2 an image word.
  put_u32(0x82E53AE8, source(0) + 8);
  // Must run first: it copies the pointer word into 0x83CAF634, from which the next routine takes
  // P1. source(0) + 8 = 0x83E00108 rounds down to 0x83E00100.
  guest::call_indirect(ctx, base, 0x82A6EC68);
  put_u32(0x82E53AF0, source(1));
  fill(0x83CAF650, 64, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A6EC80);
  EXPECT_TRUE(holds(0x83CAF650, 0));
  EXPECT_TRUE(holds(0x83CAF660, 1));
  for (uint32_t a = 0x83CAF670; a < 0x83CAF690; a += 4) EXPECT_EQ(u32(a), 0u);

  // The matrices: rows from the image or through its pointer words, row 3 zero.
  put_u32(0x82E53ADC, source(2) + 12);
  put_u32(0x82E53AE0, source(3));
  put_u32(0x82E53AE4, source(4) + 4);
  put_u32(0x82E53AEC, source(5));
  fill(0x83CAF520, 0xD0, 0xA5A5A5A5);
  for (uint32_t r : {0x82A6EB38u, 0x82A6EB80u, 0x82A6EBD0u, 0x82A6EC18u}) {
    guest::call_indirect(ctx, base, r);
  }
  EXPECT_EQ(bytes(0x83CAF560, 48), bytes(0x8219AAD0, 48));
  EXPECT_TRUE(holds(0x83CAF520, 2));
  EXPECT_EQ(bytes(0x83CAF530, 32), bytes(0x8219AB00, 32));
  EXPECT_TRUE(holds(0x83CAF5A0, 3));
  EXPECT_EQ(bytes(0x83CAF5B0, 16), bytes(0x8219AB20, 16));
  EXPECT_TRUE(holds(0x83CAF5E0, 4));
  // This row comes from source 0, through the pointer set up earlier for the vector block, so the
  // order of the two parts of this test matters.
  EXPECT_TRUE(holds(0x83CAF5F0, 0));
  EXPECT_TRUE(holds(0x83CAF600, 5));
  // The matrices are 64 bytes apart from 0x83CAF520, which puts their last rows at +0x30. The
  // third address, 0x83CAF5C0, is row 2 of the matrix at 0x83CAF5A0, which is zero as well.
  for (uint32_t row3 : {0x83CAF550u, 0x83CAF590u, 0x83CAF5C0u, 0x83CAF5D0u, 0x83CAF610u}) {
    EXPECT_EQ(bytes(row3, 16), std::vector<uint8_t>(16, 0)) << std::hex << row3;
  }
}

TEST_F(StoreListsTest, LaterWordsRecordsAndTablesWriteExactlyTheirWords) {
  struct Case {
    uint32_t routine, first, last;  // the words written: first to last, inclusive
    uint32_t exit;                  // 0: none registered
  };
  const Case cases[] = {
      {0x82A6ECC8, 0x82E71818, 0x82E7181C, 0},
      {0x82A6F710, 0x83DA366C, 0x83DA3878, 0x82A728F0},
      {0x82A6FB48, 0x83DA3C50, 0x83DA3C64, 0x82A72958},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    // The extra 12 bytes are the last word itself and one guard on each side. In the first case 4
    // + 12 = 16 bytes: two written words between two guards.
    fill(c.first - 4, c.last - c.first + 12, 0xA5A5A5A5);
    const size_t registered = exit_list().size();
    guest::call_indirect(ctx, base, c.routine);
    for (uint32_t a = c.first; a <= c.last; a += 4) EXPECT_EQ(u32(a), 0u) << std::hex << a;
    EXPECT_EQ(u32(c.first - 4), 0xA5A5A5A5u);
    EXPECT_EQ(u32(c.last + 4), 0xA5A5A5A5u);
    if (c.exit) {
      EXPECT_EQ(exit_list().back(), c.exit);
    } else {
      EXPECT_EQ(exit_list().size(), registered);
    }
  }
  // The loading words: the ten below the pending-load counter, not the counter.
  fill(0x83D9F8E0, 48, 0xA5A5A5A5);
  // The same routine also clears three words far away from the block, so they are poisoned one by
  // one.
  for (uint32_t a : {0x83986BF0u, 0x83CAF8A4u, 0x83CFF8E0u}) put_u32(a, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A6F068);
  EXPECT_EQ(exit_list().back(), 0x82A727A0u);
  for (uint32_t a : {0x83986BF0u, 0x83CAF8A4u, 0x83CFF8E0u}) EXPECT_EQ(u32(a), 0u);
  for (uint32_t a = 0x83D9F8E0; a < 0x83D9F910; a += 4) {
    // Words 0x83D9F8E4 to 0x83D9F908 are ten in number; the word before them and the counter at
    // 0x83D9F90C keep the filler.
    EXPECT_EQ(u32(a), a >= 0x83D9F8E4 && a <= 0x83D9F908 ? 0u : 0xA5A5A5A5u) << std::hex << a;
  }
  // A copied float keeps its bits; the record's first word is kept.
  put_u32(0x82E53AB4, kSignallingNaN);
  fill(0x83CAF690, 16, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A6ECE0);
  EXPECT_EQ(u32(0x83CAF690), 0xA5A5A5A5u);
  EXPECT_EQ(u32(0x83CAF694), kSignallingNaN);
  EXPECT_EQ(u64(0x83CAF698), 0u);
  // The routine table: entry 0 keeps its number and routine.
  fill(0x82E53B00, 40, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A6ED00);
  // An entry is a number, a routine address and a zero word. Entry 0 has only its third word
  // written, and the tenth word is the guard after three entries.
  const uint32_t table[10] = {0xA5A5A5A5, 0xA5A5A5A5, 0,          1202, 0x826A8408,
                              0,          1203,       0x826A8470, 0,    0xA5A5A5A5};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(u32(0x82E53B00 + 4 * i), table[i]) << i;
  // A pointer word plus 0x50, as an integer that wraps.
  for (const auto& [word, sum] : {std::pair{0x82E54000u, 0x82E54050u}, {0xFFFFFFC0u, 0x10u}}) {
    put_u32(0x82E53F30, word);
    guest::call_indirect(ctx, base, 0x82A6F658);
    EXPECT_EQ(u32(0x83DA34EC), sum);
  }
  // Two sums in a chain: the second adds 0x19A to the first's result.
  put_u32(0x83986CB0, 0xFFFFFF00);
  // The first routine has to run before the second, which reads its result: 0xFFFFFF00 + 0x50 =
  // 0xFFFFFF50, and adding 0x19A wraps to 0xEA.
  guest::call_indirect(ctx, base, 0x82A6F640);
  guest::call_indirect(ctx, base, 0x82A6F670);
  EXPECT_EQ(u32(0x83DA32F4), 0xFFFFFF50u);
  EXPECT_EQ(u32(0x83DA350C), 0xEAu);
  // The generator mask vector.
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x82E54F50 + 4 * i, pattern(0x82E54F50 + 4 * i));
  guest::call_indirect(ctx, base, 0x82A70248);
  EXPECT_EQ(bytes(0x83DC7470, 16), bytes(0x82E54F50, 16));
}

TEST_F(StoreListsTest, LaterMasksMixedVectorClearedArraysAndIdentities) {
  guest::call_indirect(ctx, base, 0x82A6EAD8);
  const std::vector<uint8_t> odd_lanes = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes(0x83CAF640, 16), odd_lanes);
  // Replaces the signalling NaN for the rest of this test. The expected bytes are then 0x3FC00000
  // in lanes 0, 1 and 3 and 0xC0000000, -2.0, in lane 2.
  put_f32(kZ, 1.5f);
  put_f32(0x820BD90C, -2.0f);
  guest::call_indirect(ctx, base, 0x82A6EF18);
  EXPECT_EQ(bytes(0x83CAF840, 16), (std::vector<uint8_t>{0x3F, 0xC0, 0, 0, 0x3F, 0xC0, 0, 0, 0xC0,
                                                         0, 0, 0, 0x3F, 0xC0, 0, 0}));
  // Two arrays of three vectors, and what lies between them kept.
  fill(0x83CAF6B0, 0x110, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A6EF78);
  EXPECT_EQ(exit_list().back(), 0x82A72788u);
  for (uint32_t a = 0x83CAF6B0; a < 0x83CAF7C0; a += 4) {
    // Each array is 48 bytes; the 0x90 bytes between them must keep the filler, so one clear
    // running across both would fail.
    const bool cleared = (a >= 0x83CAF6C0 && a < 0x83CAF6F0) || (a >= 0x83CAF780 && a < 0x83CAF7B0);
    EXPECT_EQ(u32(a), cleared ? 0u : 0xA5A5A5A5u) << std::hex << a;
  }
  fill(0x83DC7260, 516, 0xA5A5A5A5);
  guest::call_indirect(ctx, base, 0x82A70188);
  EXPECT_EQ(exit_list().back(), 0x82A72A18u);
  // Eight identity matrices lie back to back in 512 bytes. The word after them, 0x83DC7460, is the
  // destination of a separate routine in the vector copy test above.
  for (uint32_t i = 0; i < 128; ++i) {
    EXPECT_EQ(u32(0x83DC7260 + 4 * i), i % 16 % 5 == 0 ? 0x3F800000u : 0u) << i;
  }
  EXPECT_EQ(u32(0x83DC7460), 0xA5A5A5A5u);
}

TEST_F(StoreListsTest, FamiliesHoldTheirMembers) {
  std::set<uint32_t> all;
  size_t count = 0;
  auto add = [&](const auto& family) {
    // The comma joins two effects per member: the address goes into the set and the count goes up
    // by one.
    for (const auto& m : family) all.insert(m.routine), ++count;
  };
  add(rows::store_lists);
  add(rows::vector_constants);
  add(rows::vector_pairs);
  add(rows::param_records);
  add(rows::slot_record_pairs);
  add(rows::instance_buffers);
  add(rows::sequence_tables);
  // A set drops duplicates, so the sizes agree only if no routine address occurs twice, within one
  // family or across two. The fixed sizes below then catch a row that was added or lost.
  EXPECT_EQ(all.size(), count);
  EXPECT_EQ(rows::vector_constants.size(), 52u);
  EXPECT_EQ(rows::store_lists.size(), 151u);
  EXPECT_EQ(rows::param_records.size(), 9u);
  EXPECT_EQ(rows::slot_record_pairs.size(), 31u);
  EXPECT_EQ(rows::sequence_tables.size(), 10u);
}

}  // namespace
}  // namespace velra::test
