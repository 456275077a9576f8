// Decoding of header units: the core's status and consumed bytes, the
// sequence header's size check, the order word, the group change, the
// header callback, the stream information with its input threshold, and
// the saved sequence header.
#include "instance_error_watch.h"
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using game::movie_player::kErrBitRate;
using game::movie_player::kErrUnitDecode;
using game::movie_player::SavedHeader;
using HR = game::movie_player::HeaderResults;
using T = game::movie_player::InstanceTiming;
using DI = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kRegion = 0x40500000;
constexpr uint32_t kStatus = 0x40500010;
constexpr uint32_t kBlock = 0x40700000;  // saved-header block
constexpr uint32_t kSizeCallback = 0x82A70200;
constexpr uint32_t kHeaderCallback = 0x82A70204;

class VideoUnitDecodeTest : public VideoStepTest {
 protected:
  void SetUp() override {
    VideoStepTest::SetUp();
    put_u32(kStore + Q::kAcceptedClasses, 0xCC);
    // Pictures come at 30 a second (frame-rate index 5), so that their time
    // records are made without a conversion error.
    put_u32(game::movie_player::kFrameRateTable + 4 * 5, 30000);
    put_u32(game::movie_player::kConverterTable + 4 * 10, 0x829C5948);
    // Running out of data makes the core answer -3, so that a -2 can only
    // come from a sequence end.
    put_u32(kCore + DI::kDataEndMode, 1);
  }
  // A sequence header of width x height at 30 pictures a second (rate code
  // 5) with the bit-rate and buffer-size fields.
  static StreamBits& sequence(StreamBits& s, uint32_t width, uint32_t height,
                              uint32_t bit_rate = 2500, uint32_t vbv = 16) {
    header_layer::SequenceFields f;
    f.horizontal = width;
    f.vertical = height;
    f.rate = 5;
    f.bit_rate = bit_rate;
    f.vbv = vbv;
    return header_layer::sequence_header(s, f);
  }
  // Decodes the unit of class cls held whole in the input's region 0; the
  // core reads it from the chunk buffer.
  uint32_t decode(uint32_t cls, const std::vector<uint8_t>& unit) {
    input(unit);
    put_u32(kRegion, address0);
    put_u32(kRegion + 4, static_cast<uint32_t>(length0));
    put_u32(kStatus, 0x5A5A5A5A);
    return run(sub_829CAD78, {kInstance, kRegion, kBuffer, cls, kStatus});
  }
};

TEST_F(VideoUnitDecodeTest, SecondSequenceHeaderOfAnotherSizeIsRefused) {
  struct Row {
    const char* name;
    int32_t stream_width, stream_height;
    uint32_t width, height;
    uint32_t size_answer;  // 0 = no size callback
    int32_t status;
  };
  const Row rows[] = {
      {"first sequence header", 0, 0, 720, 576, 0, 0},  {"same size", 640, 480, 640, 480, 0, 0},
      {"other height", 640, 480, 640, 400, 0, -2},      {"other width", 640, 480, 720, 480, 0, -2},
      {"size callback refuses", 0, 0, 720, 576, 1, -2},
  };
  uint32_t size_calls = 0;
  fake(kSizeCallback, [&](PPCContext& c, uint8_t*) {
    ++size_calls;
    EXPECT_EQ(guest::r32(c.r3), 0xC0FFEEu);
    EXPECT_EQ(guest::r32(c.r4), 720u);
    EXPECT_EQ(guest::r32(c.r5), 576u);
    c.r3 = 1;
  });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    put_u32(kInstance + VDI::kStreamBitRate, 1);
    put_u32(kInstance + VDI::kStreamWidth, static_cast<uint32_t>(row.stream_width));
    put_u32(kInstance + VDI::kStreamHeight, static_cast<uint32_t>(row.stream_height));
    put_u32(kInstance + VDI::kSizeCallback, row.size_answer != 0 ? kSizeCallback : 0);
    put_u32(kInstance + VDI::kSizeCallback + 4, 0xC0FFEE);
    // The picture's display-order entry (temporal reference 0) receives the
    // current duration only when the header gets past the check.
    put_u16(kInstance + T::kDisplayOrder, 0x5A5A);
    put_u8(kCore + DI::kPictureInfo + HR::kDurationByte, 3);
    StreamBits s;
    sequence(s, row.width, row.height);
    EXPECT_EQ(decode(64, then_slice(s)), 0u);
    EXPECT_EQ(s32(kStatus), row.status);
    EXPECT_EQ(u32(kInstance + VDI::kStreamWidth), static_cast<uint32_t>(row.stream_width));
    // A refused header goes no further than the check.
    EXPECT_EQ(u16(kInstance + T::kDisplayOrder), row.status == 0 ? 3u : 0x5A5Au);
  }
  EXPECT_EQ(size_calls, 1u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(VideoUnitDecodeTest, CoreStatusAndConsumedBytes) {
  struct Row {
    const char* name;
    std::vector<uint8_t> unit;
    uint32_t core_state;
    uint32_t consumed;
    uint32_t result;
    int32_t status_after;
    std::vector<uint32_t> recorded;
  };
  instance_error_watch::install(base, kInstance, errors,
                                [this](uint32_t a, auto f) { fake(a, std::move(f)); });
  // A group of pictures header (8 bytes) and what follows it.
  StreamBits group;
  header_layer::group_header(group, {0, 1, 2, 3, 4}, 0, 0);
  const auto after_group = [&](std::initializer_list<uint8_t> tail) {
    std::vector<uint8_t> b = group.bytes();
    b.insert(b.end(), tail);
    return b;
  };
  // A sequence header followed by an extension: an MPEG-2 stream.
  StreamBits mpeg2;
  sequence(mpeg2, 352, 240).code(0xB5).raw({0x14, 0x8A});
  const std::vector<Row> rows = {
      {"done", then_slice(group), 2, 8, 0, 0, {}},
      {"sequence end after bytes", after_group({0, 0, 1, 0xB7}), 2, 8, 0, -2, {}},
      {"sequence end, nothing consumed", {0, 0, 1, 0xB7}, 2, 0, 0xFFFFFFFE, -2, {0xFFFFFFFE}},
      {"header cut short, nothing consumed",
       {0, 0, 1, 0xB8, 0x12, 0x34},
       2,
       0,
       0xFFFFFFFD,
       -3,
       {0xFFFFFFFD}},
      {"header cut short after bytes goes on", after_group({0, 0, 1, 0x00, 0x12}), 2, 8, 0, 0, {}},
      {"MPEG-2 stream", mpeg2.bytes(), 2, 0, kErrUnitDecode, -1, {kErrUnitDecode}},
      {"core not in use",
       then_slice(group),
       1,
       0,
       kErrUnitDecode,
       static_cast<int32_t>(0xFF03020C),
       {kErrUnitDecode}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    errors.clear();
    put_u32(kInstance + VDI::kState, 4);  // a recorded code turns it negative
    put_u64(kInstance + VDI::kDiscarded, 0);
    put_u32(kInstance + VDI::kStreamBitRate, 1);
    put_u32(kCore + DI::kState, row.core_state);
    put_u32(kCore + DI::kStreamKind, 0);
    EXPECT_EQ(decode(8, row.unit), row.result);
    EXPECT_EQ(s32(kStatus), row.status_after);
    EXPECT_EQ(u64(kInstance + VDI::kDiscarded), row.consumed);
    EXPECT_EQ(u32(kBuffer + 44), row.consumed);
    put_u32(kBuffer + 44, 0);
    std::vector<uint32_t> recorded;
    for (const auto& e : errors) recorded.push_back(e.second);
    EXPECT_EQ(recorded, row.recorded);
  }
}

TEST_F(VideoUnitDecodeTest, OrderWordOfReferencePictures) {
  constexpr uint32_t kEntry = 0x40800000;
  struct Row {
    const char* name;
    uint32_t mode, type, tr;
    int32_t held;
    uint32_t order;  // from 7
  };
  const Row rows[] = {
      {"I picture", 3, 1, 0, 5, 0},
      {"B not below the reference", 3, 3, 5, 5, 1},
      {"B below the reference", 3, 3, 4, 5, 7},
      {"P below the reference", 3, 2, 3, 5, 1},
      {"P below a reference of 512", 3, 2, 3, 512, 7},
      {"P after the reference", 3, 2, 6, 5, 7},
      {"not holding references", 1, 3, 5, 5, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    put_u32(kInstance + VDI::kStreamBitRate, 1);
    put_u32(kInstance + VDI::kReferenceMode, row.mode);
    put_u32(kStore + Q::kNewerReference, kEntry);
    put_u32(kEntry + 112, static_cast<uint32_t>(row.held));
    put_u32(kStore + Q::kOrderWord, 7);
    StreamBits s;
    header_layer::picture_header(s, row.tr, row.type);
    decode(4, then_slice(s));
    EXPECT_EQ(u32(kStore + Q::kOrderWord), row.order);
  }
}

TEST_F(VideoUnitDecodeTest, GroupChangeAndHeaderCallback) {
  uint32_t header_length = 0;
  fake(kHeaderCallback, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0xBEEFu);
    EXPECT_EQ(guest::r32(c.r4), u32(kRegion));
    header_length = guest::r32(c.r5);
  });
  put_u32(kInstance + VDI::kSequenceHeaderCallback, kHeaderCallback);
  put_u32(kInstance + VDI::kSequenceHeaderCallback + 4, 0xBEEF);
  put_u32(kInstance + VDI::kStreamBitRate, 1);
  put_u32(kStore + Q::kLastGroup, 0xFFFFFFFF);
  // The core has seen 0x1233 groups; this unit brings one more.
  put_u32(kCore + DI::kPictureInfo + HR::kGroupWord, 0x1233);
  StreamBits s;
  sequence(s, 640, 480);
  header_layer::group_header(s, {0, 0, 0, 0, 0}, 1, 0);
  decode(64, then_slice(s));
  EXPECT_EQ(header_length, 24u);  // up to and including the slice code at 20
  EXPECT_EQ(u32(kStore + Q::kLastGroup), 0x1234u);
  EXPECT_EQ(u32(kStore + Q::kNewGroup), 1u);
  // A picture unit does not call back; without a group header the group is
  // the same.
  header_length = 0;
  StreamBits p;
  header_layer::picture_header(p, 1, 1);
  decode(4, then_slice(p));
  EXPECT_EQ(header_length, 0u);
  EXPECT_EQ(u32(kStore + Q::kLastGroup), 0x1234u);
  EXPECT_EQ(u32(kStore + Q::kNewGroup), 0u);
}

TEST_F(VideoUnitDecodeTest, StreamInformationOnceWithItsInputThreshold) {
  struct Row {
    const char* name;
    int32_t o60, occupancy;
    uint32_t channel1;
    int32_t threshold;
  };
  const Row rows[] = {
      {"no threshold without option 60", 0, 5000, 0x10000, 0},
      {"the occupancy", 1, 5000, 0x10000, 5000},
      {"the buffer for a variable rate", 1, -1, 0x10000, 0x8000},
      {"at most channel 1", 1, 5000, 3000, 3000},
  };
  // A 32 KiB buffer (16 units); 2,500 x 400 bit/s with a vbv_delay of 3,600
  // ticks fill 5,000 bytes of it; a variable rate has no occupancy.
  const auto unit = [](uint32_t bit_rate) {
    StreamBits s;
    sequence(s, 640, 480, bit_rate, 16);
    header_layer::picture_header(s, 0, 1, 3600);
    return then_slice(s);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    put_u32(kInstance + VDI::kStreamBitRate, 0);
    option(60, row.o60);
    capacity = row.channel1;
    const uint32_t bit_rate = row.occupancy == -1 ? 0x3FFFF : 2500;
    // The picture store is configured for frames up to 1920 x 1088.
    put_u32(kStore + Q::kMaxWidth, 1920);
    put_u32(kStore + Q::kMaxHeight, 1088);
    EXPECT_EQ(decode(64, unit(bit_rate)), 0u);
    EXPECT_EQ(s32(kStore + Q::kInputThreshold), row.threshold);
    // The stream's values: bit rate and buffer size.
    EXPECT_EQ(u32(kInstance + VDI::kStreamBitRate), bit_rate);
    EXPECT_EQ(u32(kInstance + VDI::kStreamInfo + 32), 0x8000u);
  }
  // Known stream information: nothing is read or written again.
  put_u32(kInstance + VDI::kStreamBitRate, 2500);
  put_u32(kStore + Q::kInputThreshold, 77);
  put_u32(kInstance + VDI::kStreamInfo + 32, 0x5EED);
  EXPECT_EQ(decode(64, unit(0x3FFFF)), 0u);
  EXPECT_EQ(u32(kInstance + VDI::kStreamBitRate), 2500u);
  EXPECT_EQ(s32(kStore + Q::kInputThreshold), 77);
  EXPECT_EQ(u32(kInstance + VDI::kStreamInfo + 32), 0x5EEDu);
  // A bit rate that cannot be read is an error: the core fails its check
  // when the stream information asks it for the bit rate.
  put_u32(kInstance + VDI::kStreamBitRate, 0);
  put_u32(kCore + DI::kState, 1);
  EXPECT_EQ(run(sub_829CAB58, {kInstance, kCore, kStore + Q::kHeader, kRegion}), kErrBitRate);
}

TEST_F(VideoUnitDecodeTest, SavedHeaderKeepsAtMost512BytesOfTheFirstHeader) {
  constexpr uint32_t kData = 0x40900000;
  constexpr uint32_t kSaved = kBlock + SavedHeader::kInBlock;
  for (uint32_t i = 0; i < 600; ++i) put_u8(kData + i, static_cast<uint8_t>(i * 7 + 1));
  put_u32(kInstance + VDI::kBlock13760, kBlock);
  for (uint32_t i = 0; i < 11; ++i) put_u32(kInstance + VDI::kStartRecord + 4 * i, 0x300 + i);
  put_u32(kSaved + SavedHeader::kLength + 4, 0x5EED5EED);  // past the record's words
  put_u32(kRegion, kData);
  put_u32(kRegion + 4, 600);
  run(sub_829C9560, {kInstance, 2500, kRegion});
  EXPECT_EQ(u32(kSaved + SavedHeader::kValid), 1u);
  EXPECT_EQ(u32(kSaved + SavedHeader::kLength), 512u);
  EXPECT_EQ(bytes(kSaved + SavedHeader::kData, 512), bytes(kData, 512));
  EXPECT_EQ(u32(kSaved + SavedHeader::kLength + 4), 0x5EED5EEDu);
  EXPECT_EQ(u32(kSaved + SavedHeader::kByteRate), 125000u);
  EXPECT_EQ(u32(kSaved + SavedHeader::kByteRateKnown), 1u);
  EXPECT_EQ(bytes(kSaved + SavedHeader::kTimeRecord, 44), bytes(kInstance + VDI::kStartRecord, 44));
  // Kept once: a later header changes nothing.
  put_u32(kRegion + 4, 20);
  run(sub_829C9560, {kInstance, 0x3FFFF, kRegion});
  EXPECT_EQ(u32(kSaved + SavedHeader::kLength), 512u);
  // A variable rate has no byte rate; after a sequence end there is no record.
  put_u32(kSaved + SavedHeader::kValid, 0);
  run(sub_829C9560, {kInstance, 0x3FFFF, kRegion});
  EXPECT_EQ(u32(kSaved + SavedHeader::kLength), 20u);
  EXPECT_EQ(u32(kSaved + SavedHeader::kByteRate), 0u);
  EXPECT_EQ(u32(kSaved + SavedHeader::kByteRateKnown), 0u);
  put_u32(kStore + Q::kSequenceEnds, 1);
  EXPECT_EQ(run(sub_829C88B0, {kInstance}), 0u);
  put_u32(kStore + Q::kSequenceEnds, 0);
  EXPECT_EQ(run(sub_829C88B0, {kInstance}), kSaved);
  put_u32(kInstance + VDI::kBlock13760, 0);
  EXPECT_EQ(run(sub_829C88B0, {kInstance}), 0u);
}

}  // namespace
}  // namespace velra::test
