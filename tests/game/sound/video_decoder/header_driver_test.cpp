// The header driver over memory ports: where it stops (slice, sequence end,
// end of data by setting 1, MPEG-2, an instance not in use) and what it
// consumed; headers it passes over (extensions, class-0 codes, a user-data
// parser that takes nothing); a header cut short by the data end stays in
// the port; the seek's last three bytes; and a whole assembled stream whose
// values come back through the driver.
#include "header_layer_fixture.h"

namespace velra::test::header_layer {
namespace {

class HeaderDriverTest : public HeaderLayerTest {
 protected:
  static StreamBits& slice(StreamBits& s, uint8_t row) {
    return s.code(row).raw({0x12, 0x34, 0x56, 0x78, 0x9A});
  }
};

TEST_F(HeaderDriverTest, StopsWhereTheStreamSaysWithTheConsumedBytes) {
  struct Case {
    const char* name;
    StreamBits bits;
    uint32_t data_end_mode;
    int32_t result;
    uint32_t consumed;
    uint32_t reported;  // on the instance, 0 = nothing
  };
  StreamBits to_slice;
  group_header(to_slice.raw({0xAA, 0xBB}), {0, 1, 2, 3, 4}, 1, 0);
  const uint32_t slice_at = to_slice.size();
  slice(to_slice, 1);
  StreamBits to_end;
  group_header(to_end, {0, 1, 2, 3, 4}, 1, 0).code(0xB7).raw({0, 0});
  StreamBits no_slice;
  group_header(no_slice, {0, 1, 2, 3, 4}, 1, 0).raw({0x11, 0x22, 0x33, 0x44});
  StreamBits slice_first;
  slice(slice_first, 7);
  Case cases[] = {
      {"slice", to_slice, 0, 0, slice_at, 0},
      {"slice first", slice_first, 0, 0, 0, 0},
      {"sequence end", to_end, 0, -2, 8, 0},
      {"out of data, setting 0", no_slice, 0, -2, no_slice.size() - 3, uint32_t(-2)},
      {"out of data, setting 1", no_slice, 1, -3, no_slice.size() - 3, uint32_t(-3)},
  };
  for (const auto& c : cases) {
    reports.clear();
    put_u32(kInstance + VDI::kDataEndMode, c.data_end_mode);
    uint32_t consumed = 0;
    EXPECT_EQ(drive(c.bits, &consumed), c.result) << c.name;
    EXPECT_EQ(consumed, c.consumed) << c.name;
    if (c.reported != 0) {
      EXPECT_EQ(last_report(kInstance), c.reported) << c.name;
    }
  }
}

TEST_F(HeaderDriverTest, AnMpeg2StreamIsRefusedWithNothingConsumed) {
  StreamBits bits;
  sequence_header(bits, {}).code(0xB5).raw({0x14, 0x8A, 0, 1, 0, 0});
  uint32_t consumed = 99;
  EXPECT_EQ(drive(bits, &consumed), -1);
  EXPECT_EQ(u32(kInstance + VDI::kStreamKind), 2u);
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(info(Info::kSequenceCount), 0u);
}

TEST_F(HeaderDriverTest, AnInstanceNotInUseIsReportedOnTheDefaultRecord) {
  put_u32(kInstance + VDI::kState, 1);
  StreamBits bits;
  slice(bits, 1);
  EXPECT_EQ(drive(bits), s(game::video_decoder::kErrBadInstance));
  EXPECT_EQ(last_report(0), game::video_decoder::kErrBadInstance);
}

TEST_F(HeaderDriverTest, ExtensionsClassZeroCodesAndUntakenUserDataArePassedOver) {
  StreamBits bits;
  bits.code(0xB5).raw({0x11, 0x22}).code(0xB9).raw({0x33});
  bits.code(0xB2).raw({'v', 'e', 'l'});
  picture_header(bits, 5, 1);
  const uint32_t slice_at = bits.size();
  slice(bits, 1);
  uint32_t consumed = 0;
  EXPECT_EQ(drive(bits, &consumed), 0);
  EXPECT_EQ(consumed, slice_at);
  EXPECT_EQ(info(Info::kTemporalReference), 5u);
  EXPECT_EQ(u32(kInstance + VDI::kHeaderLevel), 3u);
}

TEST_F(HeaderDriverTest, AHeaderCutByTheDataEndStaysInThePort) {
  StreamBits bits;
  group_header(bits, {0, 1, 2, 3, 4}, 1, 0);
  const uint32_t cut_at = bits.size();
  bits.raw({0, 0, 1, 0xB3, 0x16, 0x00});  // the first 6 of its 12 bytes
  uint32_t consumed = 0;
  EXPECT_EQ(drive(bits, &consumed), -2);
  EXPECT_EQ(consumed, cut_at);
  EXPECT_EQ(last_report(kInstance), uint32_t(-2));
  EXPECT_EQ(info(Info::kSequenceCount), 0u);
  EXPECT_EQ(info(Info::kGroupCount), 1u);
}

TEST_F(HeaderDriverTest, SeekKeepsTheLastThreeBytesOfAWindowWithoutACode) {
  // Three bytes or fewer: nothing to seek, nothing consumed.
  uint32_t port = port_over({0, 0, 1});
  EXPECT_EQ(call(sub_829D7158, {port}), 0u);
  EXPECT_EQ(unconsumed(port), 3);
  // No code: all but the last three bytes are consumed.
  port = port_over({0x10, 0x20, 0x30, 0x40, 0, 0, 1});
  EXPECT_EQ(call(sub_829D7158, {port}), 0u);
  EXPECT_EQ(unconsumed(port), 3);
  // A code: the port stands on it.
  port = port_over({0x10, 0x20, 0, 0, 1, 0xB8, 0x30});
  EXPECT_EQ(call(sub_829D7158, {port}), 8u);
  EXPECT_EQ(unconsumed(port), 5);
}

TEST_F(HeaderDriverTest, SkipToAClassDropsTheStartCodesOfOtherClasses) {
  StreamBits bits;
  slice(bits, 3);
  picture_header(bits, 1, 1);
  const uint32_t group_at = bits.size();
  group_header(bits, {0, 1, 2, 3, 4}, 0, 0);
  uint32_t port = port_over(bits.bytes());
  EXPECT_EQ(s(call(sub_829D82C0, {kInstance, 8, port})), 0);
  EXPECT_EQ(unconsumed(port), s(bits.size() - group_at));
  // No code of the class before the data ends: -2, or -3 by setting 1.
  for (const auto& [mode, result] : {std::pair{0u, -2}, std::pair{1u, -3}}) {
    put_u32(kInstance + VDI::kDataEndMode, mode);
    port = port_over(bits.bytes());
    EXPECT_EQ(s(call(sub_829D82C0, {kInstance, 128, port})), result);
    EXPECT_EQ(unconsumed(port), 3);
  }
}

// The check against the input: sequence, group, picture and slice headers
// written into guest memory come back through the driver.
TEST_F(HeaderDriverTest, AnAssembledStreamGivesBackTheValuesWrittenIntoIt) {
  std::vector<uint8_t> intra(64);
  for (uint32_t i = 0; i < 64; ++i) intra[i] = static_cast<uint8_t>(8 + 3 * i);
  SequenceFields f;
  f.horizontal = 720, f.vertical = 480, f.aspect = 3, f.rate = 5, f.bit_rate = 0x2A5B1;
  f.vbv = 0x2F3, f.constrained = 0, f.intra = &intra;
  StreamBits bits;
  sequence_header(bits, f);
  group_header(bits, {1, 13, 45, 27, 19}, 0, 1);
  picture_header(bits, 0x2C5, 2, 0x9D31, 3);
  const uint32_t slice_at = bits.size();
  slice(bits, 1);
  uint32_t consumed = 0;
  ASSERT_EQ(drive(bits, &consumed), 0);
  EXPECT_EQ(consumed, slice_at);
  EXPECT_EQ(u32(kInstance + VDI::kStreamKind), 1u);
  const std::pair<uint32_t, uint32_t> fields[] = {
      {Info::kHorizontalSize, 720},
      {Info::kVerticalSize, 480},
      {Info::kWidthMacroblocks, 45},
      {Info::kHeightMacroblocks, 30},
      {Info::kPictureRate, 5},
      {Info::kBitRate, 0x2A5B1},
      {Info::kVbvBufferSize, 0x2F3},
      {Info::kDropFrame, 1},
      {Info::kHours, 13},
      {Info::kMinutes, 45},
      {Info::kSeconds, 27},
      {Info::kPictures, 19},
      {Info::kTemporalReference, 0x2C5},
      {Info::kCodingType, 2},
      {Info::kDisplayKey, 0x10000},
      {Info::kSequenceCount, 1},
      {Info::kGroupCount, 1},
  };
  for (const auto& [field, value] : fields) EXPECT_EQ(info(field), value) << field;
  EXPECT_EQ(u8(kInstance + VDI::kPictureInfo + Info::kPelAspectRatio), 3u);
  EXPECT_EQ(u32(kInstance + VDI::kClosedGop), 0u);
  EXPECT_EQ(u32(kInstance + VDI::kBrokenLink), 1u);
  EXPECT_EQ(u32(kInstance + VDI::kVbvDelay), 0x9D31u);
  EXPECT_EQ(s(u32(kInstance + VDI::kForwardMotion + 4)), 2);
  EXPECT_EQ(s(u32(kInstance + VDI::kLastMacroblock)), 45 * 30 - 1);
  for (uint32_t i = 0; i < 64; ++i) {
    EXPECT_EQ(f32(kInstance + VDI::kIntraMatrix + 4 * ((5 * i + 3) % 64)),
              static_cast<float>(intra[i]) * kScale);
  }
}

}  // namespace
}  // namespace velra::test::header_layer
