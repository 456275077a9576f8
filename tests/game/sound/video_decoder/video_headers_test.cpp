// The header parsers on memory ports: the group time code at every
// alignment and a group cut short; sequence sizes, matrices (loaded at their
// scan positions, defaulted, reset) and a header past the window; the
// display-order keys, motion codes, routine selection, refused types and
// extra information of picture headers; the MPEG-1/MPEG-2 decision.
#include "header_layer_fixture.h"

namespace velra::test::header_layer {
namespace {

using VideoHeadersTest = HeaderLayerTest;

// Four groups run on one instance, with the header starting 0 to 3 bytes into the data area. The
// time code is 25 bits and the two flags follow it, so 27 bits padded to 32 make 4 bytes after the
// 4-byte start code.
TEST_F(VideoHeadersTest, TheGroupTimeCodeReadsTheSameAtAnyAlignment) {
  for (uint32_t align = 0; align < 4; ++align) {
    // The counters and the key start nonzero so that the zeros expected below can come only from
    // the parser clearing them. The key for display order has to restart with each group.
    put_u32(kInstance + VDI::kReferenceCount, 7);
    put_u32(kInstance + VDI::kOtherCount, 2);
    put_u32(kInstance + VDI::kPictureInfo + Info::kDisplayKey, 0x70002);
    StreamBits bits;
    group_header(bits, {1, 23, 59, 59, 59}, 1, 0).raw({0xC1});
    uint32_t port = 0;
    EXPECT_EQ(parse(sub_829D69B8, bits, &port, kData + align), 0);
    const uint32_t expected[] = {1, 23, 59, 59, 59};
    // The five time code fields lie in consecutive words from kDropFrame on, in the order in which
    // the header codes them.
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(info(Info::kDropFrame + 4 * i), expected[i]) << "align " << align << " field " << i;
    }
    EXPECT_EQ(u32(kInstance + VDI::kClosedGop), 1u);
    EXPECT_EQ(u32(kInstance + VDI::kBrokenLink), 0u);
    // The group count is not reset between passes, so it reads 1 at alignment 0 and 4 at alignment
    // 3.
    EXPECT_EQ(info(Info::kGroupCount), align + 1);
    EXPECT_EQ(u32(kInstance + VDI::kReferenceCount), 0u);
    EXPECT_EQ(u32(kInstance + VDI::kOtherCount), 0u);
    EXPECT_EQ(info(Info::kDisplayKey), 0u);
    EXPECT_EQ(u32(kInstance + VDI::kHeaderLevel), 2u);
    EXPECT_EQ(unconsumed(port), 1);  // the next lock starts right after the 8 bytes
  }
}

// The parser must see the whole header before it stores anything. With one byte short it returns
// -3 and gives the window back, so a later call can parse the same header from its start code.
TEST_F(VideoHeadersTest, AGroupHeaderInFewerThanEightBytesIsLeftInThePort) {
  StreamBits bits;
  group_header(bits, {1, 23, 59, 59, 59}, 1, 1);
  const std::vector<uint8_t> seven(bits.bytes().begin(), bits.bytes().begin() + 7);
  // 4 differs from the 23 hours in the header, so a parser that stored fields before checking the
  // length would show here. The closed flag, set to 1 in the header, serves the same way below.
  put_u32(kInstance + VDI::kPictureInfo + Info::kHours, 4);
  const uint32_t port = port_over(seven);
  EXPECT_EQ(s(call(sub_829D69B8, {kInstance, port})), -3);
  EXPECT_EQ(unconsumed(port), 7);
  EXPECT_EQ(info(Info::kGroupCount), 0u);
  EXPECT_EQ(info(Info::kHours), 4u);
  EXPECT_EQ(u32(kInstance + VDI::kClosedGop), 0u);
}

// Sizes are rounded up to whole macroblocks of 16 pixels: 352 x 240 gives 22 x 15, and 1 x 17
// gives 1 x 2. The last macroblock is an index from 0, so it is the product less one: 22 * 15 - 1
// = 329.
TEST_F(VideoHeadersTest, ASequenceHeaderGivesTheSizeInMacroblocksAndDefaultMatrices) {
  const std::pair<uint32_t, uint32_t> sizes[][3] = {
      {{352, 240}, {22, 15}, {329, 0}},
      {{1, 17}, {1, 2}, {1, 0}},
  };
  for (const auto& size : sizes) {
    SequenceFields f;
    f.horizontal = size[0].first, f.vertical = size[0].second;
    StreamBits bits;
    sequence_header(bits, f).raw({0xC3});
    uint32_t port = 0;
    EXPECT_EQ(parse(sub_829D7330, bits, &port), 0);
    EXPECT_EQ(info(Info::kWidthMacroblocks), size[1].first);
    EXPECT_EQ(info(Info::kHeightMacroblocks), size[1].second);
    EXPECT_EQ(u32(kInstance + VDI::kLastMacroblock), size[2].first);
    EXPECT_EQ(unconsumed(port), 1);
  }
  // Both sizes were parsed on the same instance, so the count is 2, while the other fields hold
  // what the last header set.
  EXPECT_EQ(info(Info::kSequenceCount), 2u);
  EXPECT_EQ(u32(kInstance + VDI::kScanTable), kScan);
  EXPECT_EQ(u32(kInstance + VDI::kHeaderLevel), 1u);
  // The header codes the bit rate in units of 400 bits per second and the instance keeps that
  // unit: 1150000 / 400 = 2875.
  EXPECT_EQ(u32(kInstance + VDI::kBitRate), 1150000u / 400);
  EXPECT_EQ(u32(kInstance + VDI::kVbvBufferSize), 20u);
  EXPECT_EQ(u32(kInstance + VDI::kConstrained), 1u);
  EXPECT_EQ(u8(kInstance + VDI::kPictureInfo + Info::kConstrained), 1u);
  for (uint32_t i = 0; i < 64; ++i) {
    // The intra defaults are compared as raw words, so they must match the default table bit for
    // bit.
    EXPECT_EQ(u32(kInstance + VDI::kIntraMatrix + 4 * i), u32(kIntraDefault + 4 * i)) << i;
    EXPECT_EQ(f32(kInstance + VDI::kNonIntraMatrix + 4 * i), 1.0f) << i;
  }
}

TEST_F(VideoHeadersTest, LoadedMatricesLandAtTheirScanPositionsAndARepeatResetsThem) {
  std::vector<uint8_t> intra(64), non_intra(64);
  for (uint32_t i = 0; i < 64; ++i) {
    // The intra values run over the odd numbers 1 to 127 and the others from 255 down to 192. No
    // value occurs twice within a matrix or in both, so a swapped matrix or a wrong position
    // fails.
    intra[i] = static_cast<uint8_t>(2 * i + 1);
    non_intra[i] = static_cast<uint8_t>(255 - i);
  }
  SequenceFields f;
  f.intra = &intra, f.non_intra = &non_intra;
  StreamBits loaded;
  sequence_header(loaded, f);
  uint32_t port = 0;
  EXPECT_EQ(parse(sub_829D7330, loaded, &port), 0);
  // After the start code come 62 bits of fields, then a load flag and 64 bytes for each matrix: 62
  // + 2 * (1 + 512) = 1088 bits, or 136 bytes. The matrix bytes therefore do not start on a byte
  // boundary.
  EXPECT_EQ(unconsumed(port), 0);  // 4 + 136 bytes
  EXPECT_EQ(loaded.size(), 140u);
  for (uint32_t i = 0; i < 64; ++i) {
    // 5 has no common factor with 64, so the 64 indexes reach each position once: i = 0 lands at
    // 3, i = 1 at 8, i = 13 at 68 % 64 = 4. Entries are stored as floats times kScale.
    const uint32_t raster = (5 * i + 3) % 64;
    EXPECT_EQ(f32(kInstance + VDI::kIntraMatrix + 4 * raster), float(2 * i + 1) * kScale) << i;
    EXPECT_EQ(f32(kInstance + VDI::kNonIntraMatrix + 4 * raster), float(255 - i) * kScale) << i;
  }
  // The instance still holds the loaded matrices here. A header with both load flags clear must
  // put the defaults back rather than keep the previous sequence's values.
  StreamBits plain;
  sequence_header(plain, {});
  EXPECT_EQ(parse(sub_829D7330, plain), 0);
  for (uint32_t i = 0; i < 64; ++i) {
    EXPECT_EQ(u32(kInstance + VDI::kIntraMatrix + 4 * i), u32(kIntraDefault + 4 * i)) << i;
    EXPECT_EQ(f32(kInstance + VDI::kNonIntraMatrix + 4 * i), 1.0f) << i;
  }
}

TEST_F(VideoHeadersTest, ASequenceHeaderPastTheWindowIsLeftInThePortWithNothingStored) {
  std::vector<uint8_t> intra(64, 9);
  SequenceFields f;
  f.intra = &intra;
  StreamBits bits;
  sequence_header(bits, f);
  // With one matrix the header takes 4 + (62 + 1 + 512 + 1) / 8 = 76 bytes. The byte dropped holds
  // the end of the last matrix entry and the second load flag, so the shortage appears only at the
  // very end.
  const std::vector<uint8_t> cut(bits.bytes().begin(), bits.bytes().end() - 1);
  put_u32(kInstance + VDI::kPictureInfo + Info::kHorizontalSize, 64);
  put_u32(kInstance + VDI::kReferenceCount, 3);
  const uint32_t port = port_over(cut);
  EXPECT_EQ(s(call(sub_829D7330, {kInstance, port})), -3);
  EXPECT_EQ(unconsumed(port), s(uint32_t(cut.size())));
  EXPECT_EQ(info(Info::kSequenceCount), 0u);
  EXPECT_EQ(info(Info::kHorizontalSize), 64u);
  EXPECT_EQ(u32(kInstance + VDI::kReferenceCount), 3u);
  // Position 3 is where the first matrix entry would land, so a zero there shows that loading had
  // not begun.
  EXPECT_EQ(f32(kInstance + VDI::kIntraMatrix + 4 * 3), 0.0f);
}

TEST_F(VideoHeadersTest, PicturesGetDisplayOrderKeysCountedFromTheGroup) {
  StreamBits bits;
  group_header(bits, {0, 0, 0, 0, 0}, 1, 0);
  const uint32_t types[] = {1, 2, 3, 3, 2, 3, 3};
  // The temporal reference is 0 in each header, so the keys can come only from the order and types
  // of the pictures.
  for (uint32_t t : types) picture_header(bits, 0, t);
  bits.raw({0xEE});
  const uint32_t port = port_over(bits.bytes());
  put_u32(kInstance + VDI::kReferenceCount, 5);
  EXPECT_EQ(s(call(sub_829D69B8, {kInstance, port})), 0);
  std::vector<uint32_t> keys;
  for (size_t i = 0; i < std::size(types); ++i) {
    EXPECT_EQ(s(call(sub_829D6B98, {kInstance, port})), 0);
    keys.push_back(info(Info::kDisplayKey));
  }
  EXPECT_EQ(keys,
            (std::vector<uint32_t>{0x10000, 0x20000, 0x10001, 0x10002, 0x30000, 0x20001, 0x20002}));
  EXPECT_EQ(unconsumed(port), 1);
  // An open group decoded I B B: the B pictures sort before the I picture.
  StreamBits open;
  group_header(open, {0, 0, 0, 0, 0}, 0, 0);
  picture_header(open, 2, 1);
  picture_header(open, 0, 3);
  picture_header(open, 1, 3);
  const uint32_t port2 = port_over(open.bytes());
  call(sub_829D69B8, {kInstance, port2});
  keys.clear();
  for (int i = 0; i < 3; ++i) {
    call(sub_829D6B98, {kInstance, port2});
    keys.push_back(info(Info::kDisplayKey));
  }
  EXPECT_EQ(keys, (std::vector<uint32_t>{0x10000, 0x00001, 0x00002}));
}

// The values derive from the f_code: the r size is f_code - 1, the shift is 27 less the r size,
// and the factor is 1 << r size. f_code 7 gives 6, 21 and 64; f_code 1 gives 0, 27 and 1.
TEST_F(VideoHeadersTest, MotionCodesOfPAndBPicturesAndAnIPictureLeavesThem) {
  using MC = game::movie_player::MotionCode;
  StreamBits bits;
  picture_header(bits, 0, 2, 0, 7);
  uint32_t port = 0;
  EXPECT_EQ(parse(sub_829D6B98, bits, &port), 0);
  const uint32_t fwd = kInstance + VDI::kForwardMotion, bwd = kInstance + VDI::kBackwardMotion;
  EXPECT_EQ(u32(fwd + MC::kFullPel), 0u);
  EXPECT_EQ(s(u32(fwd + MC::kRSize)), 6);
  EXPECT_EQ(u32(fwd + MC::kShift), 21u);
  EXPECT_EQ(u32(fwd + MC::kFactor), 64u);
  EXPECT_EQ(u32(bwd + MC::kShift), 0u);  // a P picture reads no backward code
  StreamBits b;
  picture_header(b, 0, 3, 0, 1, 0);
  EXPECT_EQ(parse(sub_829D6B98, b), 0);
  EXPECT_EQ(s(u32(fwd + MC::kRSize)), 0);
  EXPECT_EQ(u32(fwd + MC::kShift), 27u);
  EXPECT_EQ(u32(fwd + MC::kFactor), 1u);
  EXPECT_EQ(u32(bwd + MC::kFullPel), 1u);
  EXPECT_EQ(s(u32(bwd + MC::kRSize)), -1);  // forbidden f_code 0 is kept as read
  EXPECT_EQ(u32(bwd + MC::kShift), 28u);
  // An r size of -1 leaves no bit of the shifted 1, so the factor is 0.
  EXPECT_EQ(u32(bwd + MC::kFactor), 0u);
  const auto before = bytes(fwd, 48 + 16);
  StreamBits i;
  picture_header(i, 0, 1);
  EXPECT_EQ(parse(sub_829D6B98, i), 0);
  EXPECT_EQ(bytes(fwd, 48 + 16), before);
}

TEST_F(VideoHeadersTest, RoutinesComeFromTheDispatchTablesBySettingsAndType) {
  namespace vd = game::video_decoder;
  // Every table word names its table and index.
  const std::pair<uint32_t, uint32_t> tables[] = {{vd::kDispatchA, 0xA0},
                                                  {vd::kDispatchB, 0xB0},
                                                  {vd::kDispatchC, 0xC0},
                                                  {vd::kDispatchD, 0xD0},
                                                  {vd::kDispatchE, 0xE0}};
  for (const auto& [table, tag] : tables) {
    for (uint32_t k = 0; k < (table == vd::kDispatchB ? 20u : 10u); ++k) {
      // The tag sits above the low byte and the index in it, so entry 13 of table B reads 0xB00D
      // and a wrong table can be told from a wrong index.
      put_u32(table + 4 * k, tag << 8 | k);
    }
  }
  for (uint32_t t = 0; t < 5; ++t) put_u32(vd::kPictureTypeWords + 4 * t, 0x5000 + t);
  struct Case {
    uint32_t group_setting, rows, type;
    uint32_t entry, b_entry;
  };
  // The entry is the picture type, plus 5 when the group setting is not 3 (0 and 5 are tried).
  // Table B alone adds 10 more when the row setting is 1: setting 5, rows 1, type 4 gives 4 + 5 =
  // 9, and 19 in table B.
  const Case cases[] = {{3, 0, 2, 2, 2}, {3, 1, 3, 3, 13}, {0, 0, 1, 6, 6}, {5, 1, 4, 9, 19}};
  for (const auto& c : cases) {
    put_u32(kInstance + VDI::kDispatchGroup, c.group_setting);
    put_u32(kInstance + VDI::kOutputRows, c.rows);
    StreamBits bits;
    picture_header(bits, 0, c.type);
    EXPECT_EQ(parse(sub_829D6B98, bits), 0);
    EXPECT_EQ(u32(kInstance + VDI::kSliceRoutine), 0x5000 + c.type);
    EXPECT_EQ(u32(kInstance + VDI::kSkippedRoutine), 0xA000 | c.entry);
    EXPECT_EQ(u32(kInstance + VDI::kRoutineB), 0xB000 | c.b_entry);
    EXPECT_EQ(u32(kInstance + VDI::kRoutineC), 0xC000 | c.entry);
    EXPECT_EQ(u32(kInstance + VDI::kRoutineD), 0xD000 | c.entry);
    EXPECT_EQ(u32(kInstance + VDI::kRoutineDCopy), 0xD000 | c.entry);
    EXPECT_EQ(u32(kInstance + VDI::kRoutineE), 0xE000 | c.entry);
  }
}

TEST_F(VideoHeadersTest, TypesAndSettingsPastTheTablesAreRefusedAndConsumed) {
  struct Case {
    uint32_t type, rows;
  };
  // Types 1 to 4 and row settings 0 and 1 are the ones accepted. 0xFFFFFFFF checks that a setting
  // which is negative as a signed number does not pass the upper limit.
  const Case cases[] = {{0, 0}, {5, 0}, {7, 1}, {1, 2}, {2, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    // The whole span of routine words is filled with 0x77, so a word cleared by the parser can be
    // told from one it left alone.
    for (uint32_t w = VDI::kSliceRoutine; w <= VDI::kRoutineE; w += 4) put_u32(kInstance + w, 0x77);
    put_u32(kInstance + VDI::kReferenceCount, 4);
    put_u32(kInstance + VDI::kPictureInfo + Info::kDisplayKey, 0x40000);
    put_u32(kInstance + VDI::kOutputRows, c.rows);
    StreamBits bits;
    picture_header(bits, 9, c.type).raw({0xAB});
    uint32_t port = 0;
    EXPECT_EQ(parse(sub_829D6B98, bits, &port), -1) << c.type << " " << c.rows;
    // Unlike the -3 of a short window, -1 comes with the header consumed, so the next call goes on
    // behind it. The coding type is stored even so, but the reference count and the key are not
    // advanced.
    EXPECT_EQ(unconsumed(port), 1);
    EXPECT_EQ(info(Info::kCodingType), c.type);
    for (uint32_t w : {VDI::kSliceRoutine, VDI::kSkippedRoutine, VDI::kRoutineB, VDI::kRoutineDCopy,
                       VDI::kRoutineC, VDI::kRoutineD, VDI::kRoutineE}) {
      EXPECT_EQ(u32(kInstance + w), 0u) << w;
    }
    EXPECT_EQ(u32(kInstance + VDI::kSkippedRoutine + 4), 0x77u);  // the words between stay
    EXPECT_EQ(u32(kInstance + VDI::kSkippedRoutine + 8), 0x77u);
    EXPECT_EQ(u32(kInstance + VDI::kReferenceCount), 4u);
    EXPECT_EQ(info(Info::kDisplayKey), 0x40000u);
  }
}

TEST_F(VideoHeadersTest, ExtraInformationIsSkippedInsideTheWindowElseTheHeaderStays) {
  // One byte of extra information, the window going on: skipped, 0.
  StreamBits one;
  picture_header(one, 3, 1, 0, 1, 1, {0x5A}).raw({0x99});
  uint32_t port = 0;
  EXPECT_EQ(parse(sub_829D6B98, one, &port), 0);
  EXPECT_EQ(one.size(), 10u);  // 4 + 39 bits
  EXPECT_EQ(unconsumed(port), 1);
  EXPECT_EQ(info(Info::kDisplayKey), 0x10000u);
  // Extra information up to the window end: -3, the window given back and
  // the picture not counted.
  put_u32(kInstance + VDI::kPictureInfo + Info::kTemporalReference, 0);
  StreamBits cut;
  picture_header(cut, 3, 1, 0, 1, 1, {0x5A, 0xFF});
  // Two extra bytes make 29 + 2 * 9 + 1 = 48 bits, which fill the 6 bytes after the start code
  // exactly. The header is complete, yet nothing follows it in the window.
  ASSERT_EQ(cut.size(), 10u);
  port = port_over(cut.bytes());
  EXPECT_EQ(s(call(sub_829D6B98, {kInstance, port})), -3);
  EXPECT_EQ(unconsumed(port), 10);
  // The 1 is from the first picture above; the refused one adds nothing.
  EXPECT_EQ(u32(kInstance + VDI::kReferenceCount), 1u);
  EXPECT_EQ(info(Info::kTemporalReference), 0u);
}

// This routine takes a region of address and length, not a port. An extension code (0xB5) right
// after the sequence header means MPEG-2, kind 2, and a group code (0xB8) means MPEG-1, kind 1;
// other bytes leave 0, so a later header can still decide.
TEST_F(VideoHeadersTest, TheStreamKindIsDecidedOnceByTheCodeAfterTheSequenceHeader) {
  struct Case {
    std::initializer_list<uint8_t> after;
    uint32_t kind;
  };
  const Case cases[] = {{{0, 0, 1, 0xB5, 0x14}, 2},
                        {{0, 0, 1, 0xB8, 0x00}, 1},
                        {{0x12, 0x34}, 0},
                        {{0, 0, 1, 0xB9, 0x00}, 0}};
  for (const auto& c : cases) {
    // The kind has to be cleared for each case, since a kind already set is kept.
    put_u32(kInstance + VDI::kStreamKind, 0);
    StreamBits bits;
    sequence_header(bits, {}).raw(c.after);
    put_bytes(kData, bits.bytes().data(), bits.size());
    put_u32(kRegion, kData);
    put_u32(kRegion + 4, bits.size());
    EXPECT_EQ(call(sub_829D68C0, {kInstance, kRegion}), c.kind);
    EXPECT_EQ(u32(kInstance + VDI::kStreamKind), c.kind);
  }
  // Once set, a later sequence header followed by an extension leaves it.
  put_u32(kInstance + VDI::kStreamKind, 1);
  StreamBits later;
  sequence_header(later, {}).code(0xB5);
  put_bytes(kData, later.bytes().data(), later.size());
  put_u32(kRegion + 4, later.size());
  EXPECT_EQ(call(sub_829D68C0, {kInstance, kRegion}), 1u);
  // A header without a following code leaves the kind undecided.
  put_u32(kInstance + VDI::kStreamKind, 0);
  // 12 bytes hold just the sequence header without matrices, 4 + 64 bits, so the 0xB5 code behind
  // it lies outside the region and must not be read.
  put_u32(kRegion + 4, 12);
  EXPECT_EQ(call(sub_829D68C0, {kInstance, kRegion}), 0u);
}

}  // namespace
}  // namespace velra::test::header_layer
