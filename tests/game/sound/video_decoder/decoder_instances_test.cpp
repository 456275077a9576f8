// The video decoder library set-up and its instances: the layout of the
// block (alignment, the zeroed stretch, areas A and B), the dispatch tables
// and the clip table, the tables built into area B; instance creation,
// construction, check and destruction; error reports; the settings with
// their refused indices; the user-data accessors.
#include <algorithm>
#include <vector>

#include "game_test.h"
#include "sound/video_decoder/decoder_tables.h"
#include "sound/video_decoder/video_decoder_library_records.h"
#include "sound/video_decoder/vlc_tables.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using Lib = VideoDecoderLibrary;
using I = VideoDecoderInstance;

constexpr uint32_t kBlock = 0x40200010;  // aligned up to 0x40200080
constexpr uint32_t kStart = 0x40200080;
constexpr uint32_t kErrorWatch = 0x82A77B00;  // test callback on the default record

class DecoderInstancesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(kErrorWatch, [this](PPCContext& c, uint8_t*) {
      reports.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  uint32_t run(PPCFunc* fn, uint32_t r3 = 0, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The set-up clears the default record; the test callback goes on it
  // afterwards.
  uint32_t set_up(uint32_t count, uint32_t block = kBlock) {
    const uint32_t result = run(sub_829D6490, count, block);
    put_u32(kDefaultDecoderRecord, kErrorWatch);
    put_u32(kDefaultDecoderRecord + 4, 0x5EC0);
    return result;
  }
  uint32_t library(uint32_t offset) const { return u32(decoder_library_word(offset)); }
  uint32_t instance(uint32_t k) const { return kStart + I::kSize * k; }
  uint32_t create() { return run(sub_829D6640); }
  uint32_t setting(uint32_t inst, uint32_t k) const { return u32(inst + I::kOptions + 4 * k); }
  std::vector<std::pair<uint32_t, uint32_t>> reports;  // (user word, code)
};

TEST_F(DecoderInstancesTest, SetUpOfTwoInstancesZeroes24576BytesAndPlacesTheAreas) {
  guest::fill_guest(base, kBlock, 0xAB, 0x7000);
  guest::fill_guest(base, kDispatchTables, 0xEE, 4 * kDispatchWords);
  for (uint32_t i = 0; i < 32; ++i) put_u8(kMaskSource + i, static_cast<uint8_t>(0xA0 + i));
  put_u32(kDefaultDecoderRecord + 8, 0xFF03FF07);
  ASSERT_EQ(set_up(2), 0u);
  EXPECT_EQ(u32(kDefaultDecoderRecord + 8), 0u) << "the default record is cleared";
  const uint32_t area_a = kStart + 11264, area_b = area_a + 1056;
  EXPECT_EQ(library(Lib::kAreaA), area_a);
  EXPECT_EQ(library(Lib::kAreaB), area_b);
  EXPECT_EQ(library(Lib::kInstanceCount), 2u);
  EXPECT_EQ(library(Lib::kInstances), kStart);
  // The bytes before the aligned start and just past the 24,576 stay. The
  // instances and area A are 0 but for the two free states; area B holds
  // the tables built into it and the clip-table copy, and is 0 before the
  // first of them and after the copy.
  EXPECT_EQ(u8(kStart - 1), 0xAB);
  EXPECT_EQ(u8(kStart + 24576), 0xAB);
  std::vector<uint8_t> expected(area_b - kStart, 0);
  for (uint32_t k = 0; k < 2; ++k) expected[I::kSize * k + I::kState + 3] = 1;
  EXPECT_EQ(bytes(kStart, area_b - kStart), expected);
  EXPECT_EQ(bytes(area_b, DecoderWorkArea::kMaskTable),
            std::vector<uint8_t>(DecoderWorkArea::kMaskTable, 0));
  const uint32_t clip_end = DecoderWorkArea::kClipCopy + kClipTableSize;
  EXPECT_EQ(bytes(area_b + clip_end, kStart + 24576 - area_b - clip_end),
            std::vector<uint8_t>(kStart + 24576 - area_b - clip_end, 0));
  std::vector<uint8_t> clip(1024);
  for (uint32_t i = 0; i < 1024; ++i) clip[i] = i < 384 ? 0 : i < 640 ? i - 384 : 255;
  EXPECT_EQ(bytes(area_b + DecoderWorkArea::kClipCopy, 1024), clip);
  EXPECT_EQ(u32(kClipCentre), area_b + DecoderWorkArea::kClipCopy + 384);
  EXPECT_EQ(bytes(kClipTable, 1024), clip);
  EXPECT_EQ(u32(kLibraryTextWord), kLibraryText);
  EXPECT_EQ(library(Lib::kDefaults + 4 * 6), 3u);

  // The table builders ran on area B: thirteen code tables copied into its
  // fast block, which they fill from its start, and repointed there; the
  // escape pairs, written after them, point into it; the scan table, the
  // copied mask table and the kernel tables lie in area B and area B is
  // published; the motion kernel table is filled.
  const uint32_t fast = area_b + DecoderWorkArea::kFastTables;
  uint32_t relocated = 0, lowest = 0xFFFFFFFF;
  for (uint32_t n = 0; n < VlcTableDirectory::kEntryCount; ++n) {
    const uint32_t at = u32(VlcTableDirectory::entry(n));
    if (at == vlc_static_address(n)) continue;
    ++relocated;
    lowest = std::min(lowest, at);
    EXPECT_GE(at, fast) << n;
    EXPECT_LE(at + vlc_table_bytes(n), fast + VlcFastBlock::kSize) << n;
    EXPECT_EQ(bytes(at, vlc_table_bytes(n)), bytes(vlc_static_address(n), vlc_table_bytes(n))) << n;
  }
  EXPECT_EQ(relocated, 13u);
  EXPECT_EQ(lowest, fast);
  const EscapeClass escapes[] = {{17, 16, 21}, {11, 32, 19}, {20, 32, 18},
                                 {0, 32, 17},  {1, 32, 16},  {19, 32, 15}};
  for (uint32_t i = 0; i < 6; ++i) {
    const EscapeClass& c = escapes[i];
    const uint32_t pair = area_b + DecoderWorkArea::kEscapeTable + 8 * i;
    EXPECT_EQ(u32(pair), u32(VlcTableDirectory::entry(c.entry)) - c.back) << i;
    EXPECT_GE(u32(pair) + c.back, fast) << i;
    EXPECT_EQ(u32(pair + 4), c.shift) << i;
  }
  EXPECT_EQ(u32(kScanTableWord), area_b + DecoderWorkAreaB::kScanTable);
  EXPECT_EQ(bytes(area_b + DecoderWorkArea::kMaskTable, 32), bytes(kMaskSource, 32));
  EXPECT_EQ(u32(kWorkAreaWord), area_b);
  EXPECT_EQ(u32(kFirstKernelTableWord), area_b + DecoderWorkAreaB::kKernelTables);
  EXPECT_EQ(u32(kMotionKernelTable), 0x82A77788u);

  // Dispatch tables: exactly the listed words, the rest 0; the word past
  // the 60 (the default record, which the set-up clears before) untouched.
  std::vector<uint32_t> words(60, 0);
  for (uint32_t i : {1, 2, 3, 4, 11, 12, 13, 14}) words[i] = 0x82A74C10;
  words[22] = words[23] = 0x82A75020;
  words[33] = 0x82A75148;
  words[41] = words[42] = 0x82A74E30;
  words[43] = 0x82A74F58;
  words[53] = 0x82A75270;
  for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(u32(kDispatchTables + 4 * i), words[i]) << i;
  guest::fill_guest(base, kDispatchTables, 0xEE, 4 * kDispatchWords + 4);
  sub_829D6680(ctx, base);
  for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(u32(kDispatchTables + 4 * i), words[i]) << i;
  EXPECT_EQ(u32(kDispatchTables + 240), 0xEEEEEEEEu);
}

TEST_F(DecoderInstancesTest, AlignedBlockIsUsedFromItsFirstByteAndTheClipTableClamps) {
  constexpr uint32_t kAligned = 0x40300000;
  put_u8(kAligned - 1, 0xAB);
  ASSERT_EQ(set_up(1, kAligned), 0u);
  EXPECT_EQ(library(Lib::kInstances), kAligned);
  EXPECT_EQ(library(Lib::kAreaA), kAligned + 5632);
  EXPECT_EQ(u8(kAligned - 1), 0xAB);
  const uint32_t centre = u32(kClipCentre);
  for (auto [x, v] : std::initializer_list<std::pair<int32_t, uint8_t>>{
           {-384, 0}, {-1, 0}, {0, 0}, {1, 1}, {200, 200}, {255, 255}, {256, 255}, {639, 255}}) {
    EXPECT_EQ(u8(centre + static_cast<uint32_t>(x)), v) << x;
  }
  // Without a copy the table's own centre is active.
  run(sub_829D6158, 0);
  EXPECT_EQ(u32(kClipCentre), kClipTable + 384);
}

TEST_F(DecoderInstancesTest, ConstructionSetsTablesBuffersSettingsAndDefaults) {
  ASSERT_EQ(set_up(2), 0u);
  // Code-table directory entries the instance takes its pointers from (the
  // set-up filled the directory; these values tell the entries apart).
  for (uint32_t n = 0; n < 22; ++n) put_u32(code_table_entry(n), 0x82E00000 + 0x1000 * n);
  const uint32_t area_b = library(Lib::kAreaB);
  // Instance 0 starts as garbage, free; the construction writes every
  // field it owns.
  const uint32_t inst = instance(0);
  guest::fill_guest(base, inst, 0xCC, I::kSize);
  put_u32(inst + I::kState, 1);
  ASSERT_EQ(create(), inst);
  EXPECT_EQ(u32(inst + I::kState), 2u);
  const uint32_t tables[] = {0x82E15000, 0x82E11000 - 16, 0x82E0B000 - 32, 0x82E14000 - 32,
                             0x82E00000, 0x82E01000,      0x82E13000};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u32(inst + 16 + 4 * i), tables[i]) << i;
  EXPECT_EQ(u32(inst + 44), 0xCCCCCCCCu);  // the scan table is the sequence layer's
  EXPECT_EQ(u32(inst + 48), area_b + 4352);
  EXPECT_EQ(u32(inst + 56), area_b + 4576);
  EXPECT_EQ(u32(inst + 60), area_b + 4608);
  EXPECT_EQ(u32(inst + 64), area_b + 6112 + 384);
  const uint32_t buffers[][2] = {
      {272, area_b + 6112 + 384}, {276, inst + 1024}, {280, inst + 3840}, {284, inst + 4224},
      {904, inst + 1280},         {908, inst + 1408}, {912, inst + 1536}, {916, inst + 1664},
      {920, inst + 1024},         {924, inst + 1152}, {164, inst + 1792}, {168, inst + 904},
      {192, inst + 3840},         {340, 0xFFFFFFFF},  {344, inst + 3840}, {348, 8},
      {384, inst + 3840},         {388, 8},           {464, 0x7FFFFFFF},  {5412, 0x7FFFFFFF},
  };
  for (const auto& [offset, value] : buffers) EXPECT_EQ(u32(inst + offset), value) << offset;
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(setting(inst, k), k == 6 ? 3u : 0u) << k;
  for (uint32_t offset :
       {396, 468, 472, 888, 892, 896, 900, 5376, 5380, 5396, 5424, 5480, 5484, 5488, 5504, 5520}) {
    EXPECT_EQ(u32(inst + offset), 0u) << offset;
  }
  EXPECT_EQ(bytes(inst + 5432, 48), std::vector<uint8_t>(48, 0));
  // Picture information defaults (words +0..+52 zero, then the marks).
  std::vector<uint8_t> info(108, 0);
  info[59] = 3;
  info[63] = info[67] = info[71] = 1;
  for (uint32_t b : {80, 81, 82, 83, 85, 86, 87, 93, 94, 95, 96, 98, 99, 100}) info[b] = 0xFF;
  info[89] = 1;
  info[101] = info[102] = info[103] = 0xCC;  // not the defaults'
  EXPECT_EQ(bytes(inst + 476, 108), info);
}

TEST_F(DecoderInstancesTest, CreateCheckAndDestroyFollowTheStates) {
  ASSERT_EQ(set_up(2), 0u);
  EXPECT_EQ(create(), instance(0));
  EXPECT_EQ(create(), instance(1));
  EXPECT_EQ(create(), 0u);  // all in use, nothing reported
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(run(sub_829D6128, instance(1)), 0u);
  EXPECT_EQ(u32(kCheckedDecoder), instance(1));
  EXPECT_EQ(run(sub_829D6310, instance(0)), 0u);
  EXPECT_EQ(u32(instance(0) + I::kState), 1u);
  EXPECT_EQ(run(sub_829D6128, instance(0)), 0xFFFFFFFFu);
  EXPECT_EQ(run(sub_829D6128, 0), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kCheckedDecoder), 0u);
  // A second destroy, and a destroy of 0, report on the default record.
  EXPECT_EQ(run(sub_829D6310, instance(0)), 0xFF030201u);
  EXPECT_EQ(run(sub_829D6310, 0), 0xFF030201u);
  EXPECT_EQ(reports, (std::vector<std::pair<uint32_t, uint32_t>>{{0x5EC0, 0xFF030201},
                                                                 {0x5EC0, 0xFF030201}}));
  EXPECT_EQ(create(), instance(0));
}

TEST_F(DecoderInstancesTest, ReportsReachTheInstancesRecordOrTheDefaultOne) {
  ASSERT_EQ(set_up(1), 0u);
  const uint32_t inst = create();
  constexpr uint32_t kInstanceWatch = 0x82A77B10;
  std::vector<std::pair<uint32_t, uint32_t>> heard;
  fake(kInstanceWatch, [&heard](PPCContext& c, uint8_t*) {
    heard.push_back({guest::r32(c.r3), guest::r32(c.r4)});
  });
  put_u32(inst + I::kErrorCallback, kInstanceWatch);
  put_u32(inst + I::kErrorCallback + 4, 0x1234);
  EXPECT_EQ(run(sub_829D9830, inst, 0xFF030305), 0xFF030305u);
  EXPECT_EQ(u32(inst + I::kErrorCallback + 8), 0xFF030305u);
  EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1234, 0xFF030305}}));
  EXPECT_TRUE(reports.empty());
  // A report of 0 clears the last code and calls nobody.
  EXPECT_EQ(run(sub_829D9830, inst, 0), 0u);
  EXPECT_EQ(u32(inst + I::kErrorCallback + 8), 0u);
  EXPECT_EQ(heard.size(), 1u);
  // The last code is kept, not the first; no instance: the default record.
  run(sub_829D9830, 0, 0xFF030209);
  run(sub_829D9830, 0, 0xFF03020A);
  EXPECT_EQ(u32(kDefaultDecoderRecord + 8), 0xFF03020Au);
  EXPECT_EQ(reports, (std::vector<std::pair<uint32_t, uint32_t>>{{0x5EC0, 0xFF030209},
                                                                 {0x5EC0, 0xFF03020A}}));
}

TEST_F(DecoderInstancesTest, SettingsOfInstancesAndDefaults) {
  ASSERT_EQ(set_up(3), 0u);
  const uint32_t a = create(), b = create();
  constexpr uint32_t kOut = 0x40100000;
  // Instance 0: both instances in use and the default take the value.
  EXPECT_EQ(run(sub_829D6388, 0, 4, 0x11), 0u);
  EXPECT_EQ(setting(a, 4), 0x11u);
  EXPECT_EQ(setting(b, 4), 0x11u);
  EXPECT_EQ(run(sub_829D6418, 0, 4, kOut), 0u);
  EXPECT_EQ(u32(kOut), 0x11u);
  // One instance only.
  EXPECT_EQ(run(sub_829D6388, b, 1, 0x22), 0u);
  EXPECT_EQ(setting(a, 1), 0u);
  EXPECT_EQ(run(sub_829D6418, b, 1, kOut), 0u);
  EXPECT_EQ(u32(kOut), 0x22u);
  // The broadcast reaches instances in use only; a later instance starts
  // with the default, not with the broadcast value.
  run(sub_829D60D0, 2, 0x33);
  EXPECT_EQ(setting(a, 2), 0x33u);
  const uint32_t c = create();
  EXPECT_EQ(setting(c, 4), 0x11u);
  EXPECT_EQ(setting(c, 2), 0u);

  // Instance not in use: reported, nothing written.
  run(sub_829D6310, c);
  put_u32(kOut, 0x5A5A5A5A);
  EXPECT_EQ(run(sub_829D6388, c, 3, 9), 0xFF030202u);
  EXPECT_EQ(setting(c, 3), 0u);
  EXPECT_EQ(run(sub_829D6418, c, 3, kOut), 0xFF030210u);
  EXPECT_EQ(u32(kOut), 0x5A5A5A5Au);
  // Indices past 15 are refused: the words just past the settings (the
  // instance's +464, the library's +64) stay.
  reports.clear();
  for (uint32_t k : {16u, 0x40000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(run(sub_829D6388, a, k, 7), 0xFF030202u) << k;
    EXPECT_EQ(run(sub_829D6388, 0, k, 7), 0xFF030202u) << k;
    EXPECT_EQ(run(sub_829D6418, a, k, kOut), 0xFF030210u) << k;
    run(sub_829D60D0, k, 7);
  }
  EXPECT_EQ(u32(a + I::kOutputA), 0x7FFFFFFFu);
  EXPECT_EQ(library(64), 0u);
  EXPECT_EQ(u32(kOut), 0x5A5A5A5Au);
  EXPECT_EQ(reports.size(), 9u);
}

TEST_F(DecoderInstancesTest, UserDataAccessorsAndInstanceWords) {
  ASSERT_EQ(set_up(1), 0u);
  const uint32_t inst = create();
  ctx.r6 = 0x82A70000;
  ctx.r7 = 0x77;
  run(sub_829D67D0, inst, 3, 0x40500000);
  EXPECT_EQ(u32(inst + 5432 + 36), 0x40500000u);
  EXPECT_EQ(u32(inst + 5432 + 40), 0x82A70000u);
  EXPECT_EQ(u32(inst + 5432 + 44), 0x77u);
  // Level 4 would land on the picture buffer words: refused.
  run(sub_829D67D0, inst, 4, 0x40500000);
  EXPECT_EQ(bytes(inst + 5480, 12), std::vector<uint8_t>(12, 0));

  put_u32(inst + 5488, 99);
  run(sub_829D67F0, inst, 0x40600000, 4096);
  EXPECT_EQ(u32(inst + 5480), 0x40600000u);
  EXPECT_EQ(u32(inst + 5484), 4096u);
  EXPECT_EQ(u32(inst + 5488), 0u);
  put_u32(inst + 5488, 37);
  constexpr uint32_t kOut = 0x40100000;
  run(sub_829D6808, inst, kOut, kOut + 4);
  EXPECT_EQ(u32(kOut), 0x40600000u);
  EXPECT_EQ(u32(kOut + 4), 37u);
  run(sub_829D6808, inst, 0, 0);  // no words: nothing written, no fault

  put_u32(inst + 144, 0x1440);
  put_u32(inst + 148, 0x1480);
  run(sub_829D60B8, inst, kOut, kOut + 4);
  EXPECT_EQ(u32(kOut), 0x1440u);
  EXPECT_EQ(u32(kOut + 4), 0x1480u);
}

}  // namespace
}  // namespace velra::test
