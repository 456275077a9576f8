// Decoding of header units: the core's status and consumed bytes, the
// sequence header's size check, the order word, the group change, the
// header callback, the stream information with its input threshold, and
// the saved sequence header.
#include "instance_error_watch.h"
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using game::movie_player::kErrBitRate;
using game::movie_player::kErrHeaderResults;
using game::movie_player::kErrUnitDecode;
using game::movie_player::SavedHeader;
using HR = game::movie_player::HeaderResults;
using T = game::movie_player::InstanceTiming;
using DI = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kRegion = 0x40500000;
constexpr uint32_t kErrBadCore = 0xFF03020C;  // the header driver's core not in use
int32_t s(uint32_t v) { return static_cast<int32_t>(v); }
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
  }
  // The core's header driver consumes `consumed` bytes with status `status`
  // (the unit's bytes are chosen for it: an extension it passes over, then a
  // slice, a sequence end or the data end; setting 1 of the core makes the
  // data end -3) and, when asked, reports a picture of width x height,
  // coding type and temporal reference at 30 pictures a second.
  void core(int32_t status, uint32_t consumed, int32_t width = 640, int32_t height = 480,
            int32_t type = 1, int32_t tr = 0, uint32_t group = 0) {
    const std::vector<uint8_t> extension = {0x00, 0x00, 0x01, 0xB5, 0x11, 0x11, 0x11, 0x11};
    unit = consumed == 8 ? extension : std::vector<uint8_t>{};
    if (status == 0 && consumed == 8) {
      unit.insert(unit.end(), {0x00, 0x00, 0x01, 0x01, 0x22});  // a slice
    } else if (status == -2) {
      unit.insert(unit.end(), {0x00, 0x00, 0x01, 0xB7, 0x22});  // a sequence end
    } else if (status == -3) {
      unit.insert(unit.end(), {0x00, 0x00, 0x01});  // the data ends
    } else {
      ADD_FAILURE() << "no unit for status " << status << " after " << consumed << " bytes";
    }
    put_u32(kCore + DI::kDataEndMode, status == -3 ? 1 : 0);
    // The core's picture information, which its getter copies out.
    const uint32_t r = kCore + DI::kPictureInfo;
    put_u32(r + HR::kWidth, static_cast<uint32_t>(width));
    put_u32(r + HR::kHeight, static_cast<uint32_t>(height));
    put_u32(r + HR::kCodingType, static_cast<uint32_t>(type));
    put_u32(r + HR::kTemporalReference, static_cast<uint32_t>(tr));
    put_u32(r + HR::kGroupWord, group);
    put_u32(r + HR::kRateIndex, 5);
  }
  uint32_t decode(uint32_t cls) {
    input(unit);
    put_u32(kRegion, address0);
    put_u32(kRegion + 4, static_cast<uint32_t>(length0));
    put_u32(kStatus, 0x5A5A5A5A);
    return run(sub_829CAD78, {kInstance, kRegion, kBuffer, cls, kStatus});
  }
  std::vector<uint8_t> unit;
};

TEST_F(VideoUnitDecodeTest, SecondSequenceHeaderOfAnotherSizeIsRefused) {
  struct Row {
    const char* name;
    int32_t stream_width, stream_height, width, height;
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
    calls.clear();
    // The picture's display-order entry (temporal reference 0) receives the
    // current duration only when the header gets past the check.
    put_u16(kInstance + T::kDisplayOrder, 0x5A5A);
    core(0, 8, row.width, row.height);
    put_u8(kCore + DI::kPictureInfo + HR::kDurationByte, 3);
    EXPECT_EQ(decode(64), 0u);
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
    int32_t status;
    uint32_t consumed;
    uint32_t result;
    int32_t status_after;
    std::vector<uint32_t> recorded;
  };
  instance_error_watch::install(base, kInstance, errors,
                                [this](uint32_t a, auto f) { fake(a, std::move(f)); });
  const std::vector<Row> rows = {
      {"done", 0, 8, 0, 0, {}},
      {"not usable after bytes", -2, 8, 0, -2, {}},
      {"not usable, nothing consumed", -2, 0, 0xFFFFFFFE, -2, {0xFFFFFFFE}},
      {"incomplete, nothing consumed", -3, 0, 0xFFFFFFFD, -3, {0xFFFFFFFD}},
      {"incomplete after bytes goes on", -3, 8, 0, 0, {}},
      {"core error", s(kErrBadCore), 0, kErrUnitDecode, s(kErrBadCore), {kErrUnitDecode}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    errors.clear();
    calls.clear();
    put_u32(kInstance + VDI::kState, 4);  // a recorded code turns it negative
    put_u64(kInstance + VDI::kDiscarded, 0);
    put_u32(kInstance + VDI::kStreamBitRate, 1);
    core(row.status == s(kErrBadCore) ? 0 : row.status, row.consumed == 0 ? 8 : row.consumed);
    if (row.consumed == 0) {
      // Nothing consumed: the unit begins with the stop itself.
      unit.erase(unit.begin(), unit.begin() + 8);
    }
    // The core fails its check in use for the driver's error row.
    answers[0x829D6128] = row.status == s(kErrBadCore) ? 0xFFFFFFFFFFFFFFFFull : 0;
    EXPECT_EQ(decode(8), row.result);
    EXPECT_EQ(s32(kStatus), row.status_after);
    EXPECT_EQ(u64(kInstance + VDI::kDiscarded), row.consumed);
    std::vector<uint32_t> recorded;
    for (const auto& e : errors) recorded.push_back(e.second);
    EXPECT_EQ(recorded, row.recorded);
  }
  // Header results that cannot be read: the core passes its check for the
  // header driver and fails it for the results.
  errors.clear();
  calls.clear();
  core(0, 8);
  actions[0x829D6128] = [this](PPCContext&, uint8_t*) {
    answers[0x829D6128] = count(0x829D6128) == 1 ? 0 : 0xFFFFFFFFFFFFFFFFull;
  };
  EXPECT_EQ(decode(8), kErrHeaderResults);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].second, kErrHeaderResults);
}

TEST_F(VideoUnitDecodeTest, OrderWordOfReferencePictures) {
  constexpr uint32_t kEntry = 0x40800000;
  struct Row {
    const char* name;
    uint32_t mode;
    int32_t type, tr, held;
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
    core(0, 8, 640, 480, row.type, row.tr);
    decode(4);
    EXPECT_EQ(u32(kStore + Q::kOrderWord), row.order);
  }
}

TEST_F(VideoUnitDecodeTest, GroupChangeAndHeaderCallback) {
  uint32_t header_length = 0;
  fake(kHeaderCallback, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0xBEEFu);
    EXPECT_EQ(guest::r32(c.r4), u32(kRegion));  // the unit's start
    header_length = guest::r32(c.r5);
  });
  put_u32(kInstance + VDI::kSequenceHeaderCallback, kHeaderCallback);
  put_u32(kInstance + VDI::kSequenceHeaderCallback + 4, 0xBEEF);
  put_u32(kInstance + VDI::kStreamBitRate, 1);
  put_u32(kStore + Q::kLastGroup, 0xFFFFFFFF);
  core(0, 8, 640, 480, 1, 0, 0x1234);
  decode(64);
  EXPECT_EQ(header_length, 12u);  // up to and including the slice code at 8
  EXPECT_EQ(u32(kStore + Q::kLastGroup), 0x1234u);
  EXPECT_EQ(u32(kStore + Q::kNewGroup), 1u);
  header_length = 0;
  decode(8);  // a group unit does not call back; the group is the same
  EXPECT_EQ(header_length, 0u);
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
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    calls.clear();
    put_u32(kInstance + VDI::kStreamBitRate, 0);
    option(60, row.o60);
    capacity = row.channel1;
    // A 32 KiB buffer; 2,500 x 400 bit/s with a vbv_delay of 3,600 ticks
    // fill 5,000 bytes of it; a variable rate has no occupancy.
    const uint32_t bit_rate = row.occupancy == -1 ? 0x3FFFF : 2500;
    put_u32(kCore + DI::kBitRate, bit_rate);
    put_u32(kCore + DI::kVbvBufferSize, 16);
    put_u32(kCore + DI::kVbvDelay, 3600);
    core(0, 8);
    EXPECT_EQ(decode(64), 0u);
    EXPECT_EQ(s32(kStore + Q::kInputThreshold), row.threshold);
    // The stream's values: bit rate and buffer size.
    const auto copy = std::find_if(calls.begin(), calls.end(),
                                   [](const Call& c) { return c.address == 0x829C7D68; });
    ASSERT_NE(copy, calls.end());
    EXPECT_EQ(copy->r3, kInstance + VDI::kStreamInfo);
    EXPECT_EQ(copy->r4, bit_rate);
  }
  // Known stream information: nothing more is read.
  calls.clear();
  put_u32(kInstance + VDI::kStreamBitRate, 2500);
  decode(64);
  EXPECT_EQ(count(0x829D6128), 2u);  // the driver's check, then the header results
  // A bit rate that cannot be read is an error: here the core passes its
  // checks for the driver and the header results and fails it for the bit
  // rate.
  put_u32(kInstance + VDI::kStreamBitRate, 0);
  actions[0x829D6128] = [this](PPCContext&, uint8_t*) {
    answers[0x829D6128] = count(0x829D6128) <= 2 ? 0 : 0xFFFFFFFFFFFFFFFFull;
  };
  calls.clear();
  EXPECT_EQ(decode(64), kErrBitRate);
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
