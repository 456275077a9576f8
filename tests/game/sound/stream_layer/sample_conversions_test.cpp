// Conversion of a format record's source window: the dispatch by format
// kind and sub-kind, each sample rule, the frame count rule, the transfer
// states, and the progress report.
#include <string>
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSource = 0x40100000;
constexpr uint32_t kOut = 0x40200000;
constexpr uint16_t kGuard = 0xEEEE;

// The expansion table of table-coded bytes: entry i = 0x5A3C ^ (i x 0x0101)
// (the entries differ in both bytes, so a byte swap or a neighbouring entry
// shows).
constexpr uint32_t kTableAddress = 0x82AA2D20;
constexpr uint16_t table_entry(uint32_t i) { return static_cast<uint16_t>(0x5A3C ^ (i * 0x0101)); }
constexpr uint16_t kTable0 = table_entry(0), kTable01 = table_entry(1),
                   kTable80 = table_entry(0x80), kTableFF = table_entry(0xFF);

class SampleConversionTest : public FormatRecordTest {
 protected:
  void SetUp() override {
    FormatRecordTest::SetUp();
    for (uint32_t i = 0; i < 256; ++i) put_u16(kTableAddress + 2 * i, table_entry(i));
  }
  // A filled window of `frames` frames at kSource over planes at kOut.
  void set_window(int16_t kind, uint16_t sub_kind, uint8_t channels, int32_t frames,
                  int32_t capacity, int32_t stride) {
    auto& r = record();
    r.kind = kind;
    r.sub_kind = sub_kind;
    r.channels = channels;
    r.source = kSource;
    r.source_frames = frames;
    r.conv_base = kOut;
    r.conv_capacity = capacity;
    r.conv_stride = stride;
    r.transfer = sl::kTransferFilled;
  }
  void guard_planes(uint32_t samples) {
    for (uint32_t i = 0; i < samples; ++i) put_u16(kOut + 2 * i, kGuard);
  }
  uint16_t sample(uint32_t index) const { return u16(kOut + 2 * index); }
};

struct RuleCase {
  const char* name;
  int16_t kind;
  uint16_t sub_kind;
  uint8_t channels;
  std::vector<uint8_t> source;  // two frames
  uint16_t left[2];
  uint16_t right[2];  // two-plane cases only
  int32_t bytes;      // source bytes reported for the two frames
};

// Every sample rule through the dispatch: its kind and sub-kind pick the
// step, its byte layout makes the samples, its sample width the bytes.
TEST_F(SampleConversionTest, EachFormatConvertsByItsSampleRule) {
  const RuleCase cases[] = {
      {"snd 16-bit mono", 4, 0, 1, {0x01, 0x02, 0x05, 0x06}, {0x0201, 0x0605}, {}, 4},
      {"snd 16-bit stereo",
       4,
       0,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {0x0201, 0x0605},
       {0x0403, 0x0807},
       8},
      {"snd 8-bit stereo",
       4,
       1,
       2,
       {0x80, 0x7F, 0x01, 0xFF},
       {0x8000, 0x0100},
       {0x7F00, 0xFF00},
       4},
      {"little-endian mono", 1, 2, 1, {0x34, 0x12, 0x78, 0x56}, {0x1234, 0x5678}, {}, 4},
      {"little-endian stereo",
       1,
       2,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {0x0301, 0x0705},
       {0x0402, 0x0806},
       8},
      {"big-endian stereo",
       2,
       0,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {0x0102, 0x0506},
       {0x0304, 0x0708},
       8},
      {"aiff 8-bit mono", 3, 1, 1, {0x7F, 0x80}, {0x7F00, 0x8000}, {}, 2},
      {"wave 16-bit mono", 1, 0, 1, {0x34, 0x12, 0x00, 0x80}, {0x1234, 0x8000}, {}, 4},
      {"wave 16-bit stereo",
       1,
       0,
       2,
       {0x34, 0x12, 0x78, 0x56, 0xFF, 0x7F, 0x01, 0x00},
       {0x1234, 0x7FFF},
       {0x5678, 0x0001},
       8},
      // Unsigned 8-bit: 0x80 is 0, 0x00 is -32,768, 0xFF is 32,512.
      {"wave 8-bit mono", 1, 1, 1, {0x80, 0x00}, {0x0000, 0x8000}, {}, 2},
      {"wave 8-bit stereo",
       1,
       1,
       2,
       {0xFF, 0x00, 0x01, 0x7F},
       {0x7F00, 0x8100},
       {0x8000, 0xFF00},
       4},
      // Table-coded bytes take their entry of the table at 0x82AA2D20.
      {"snd table mono", 4, 2, 1, {0x00, 0xFF}, {kTable0, kTableFF}, {}, 2},
      {"snd table stereo",
       4,
       2,
       2,
       {0x80, 0x01, 0xFF, 0x00},
       {kTable80, kTableFF},
       {kTable01, kTable0},
       4},
      {"aiff 16-bit mono", 3, 0, 1, {0x01, 0x02, 0x03, 0x04}, {0x0102, 0x0304}, {}, 4},
  };
  constexpr uint32_t kPosition = 3, kStride = 8;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    guard_planes(2 * kStride);
    consumed.clear();
    put_bytes(kSource, c.source.data(), c.source.size());
    set_window(c.kind, c.sub_kind, c.channels, 2, 16, kStride);
    query_position = kPosition, query_room = 100;
    call(sub_829B9530);
    EXPECT_EQ(sample(kPosition - 1), kGuard);
    EXPECT_EQ(sample(kPosition), c.left[0]);
    EXPECT_EQ(sample(kPosition + 1), c.left[1]);
    EXPECT_EQ(sample(kPosition + 2), kGuard);
    if (c.channels == 2) {
      EXPECT_EQ(sample(kStride + kPosition), c.right[0]);
      EXPECT_EQ(sample(kStride + kPosition + 1), c.right[1]);
    } else {
      EXPECT_EQ(sample(kStride + kPosition), kGuard);
    }
    EXPECT_EQ(sample(kStride + kPosition + 2), kGuard);
    EXPECT_EQ(record().last_frames.get(), 2);
    EXPECT_EQ(record().last_bytes.get(), c.bytes);
    EXPECT_EQ(record().transfer.get(), sl::kTransferReported);
    EXPECT_EQ(consumed, (std::vector<Call>{{kUser + 4, uint32_t(c.bytes), 2}}));
  }
}

struct CountCase {
  int32_t capacity, position, room, frames;
  uint8_t channels;
  int32_t count, bytes;
};

// The count is the least of the plane's room, the reported room and the
// window; only that many frames are written, a count of 0 or less writes
// nothing but is still recorded and reported.
TEST_F(SampleConversionTest, CountIsTheLeastOfPlaneRoomAndWindow) {
  const CountCase cases[] = {
      {100, 0, 3, 10, 2, 3, 12},        // the reported room
      {4096, 10, 100, 50, 2, 50, 200},  // the window
      {16, 14, 100, 10, 1, 2, 4},       // the end of the plane
      {16, 20, 100, 10, 2, -4, -16},    // already past the plane
      {100, 0, 100, 0, 2, 0, 0},        // an empty window
      {100, 0, -1, 5, 1, -1, -2},       // negative room
      {100, 0, 100, 5, 6, 5, 60},       // six channels in one plane
  };
  std::vector<uint8_t> source(4 * 64);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(3 * i + 1);
  put_bytes(kSource, source.data(), source.size());
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " position " << c.position);
    const uint32_t stride = static_cast<uint32_t>(c.capacity);
    guard_planes(2 * stride + 2);
    consumed.clear();
    set_window(2, 0, c.channels, c.frames, c.capacity, c.capacity);
    query_position = c.position, query_room = c.room;
    call(sub_829BB9D8);
    EXPECT_EQ(record().last_frames.get(), c.count);
    EXPECT_EQ(record().last_bytes.get(), c.bytes);
    EXPECT_EQ(consumed, (std::vector<Call>{{kUser + 4, uint32_t(c.bytes), uint32_t(c.count)}}));
    const int planes = c.channels == 2 ? 2 : 1;
    const int32_t written = c.count > 0 ? c.count : 0;
    const uint32_t step = c.channels == 2 ? 4 : 2;
    for (int p = 0; p < 2; ++p) {
      const uint32_t first = p * stride + static_cast<uint32_t>(c.position);
      for (int32_t i = 0; i < written; ++i) {
        const uint32_t at = i * step + 2 * p;
        const uint16_t expected = p < planes ? uint16_t(source[at] << 8 | source[at + 1]) : kGuard;
        ASSERT_EQ(sample(first + i), expected) << "plane " << p << " frame " << i;
      }
      if (first + written < 2 * stride + 2) {
        EXPECT_EQ(sample(first + written), kGuard);
      }
      if (first > 0 && first - 1 < 2 * stride + 2) {
        EXPECT_EQ(sample(first - 1), kGuard);
      }
    }
  }
}

// A window across the shifted high region converts sample by sample with
// the same result.
TEST_F(SampleConversionTest, WindowAcrossTheHighRegionConvertsTheSame) {
  constexpr uint32_t kHighSource = 0xDFFFFFFE, kHighOut = 0xDFFFFFFC;
  for (uint32_t i = 0; i < 4; ++i) put_u8(kHighSource + i, static_cast<uint8_t>(i + 1));
  set_window(2, 0, 1, 2, 16, 16);
  record().conv_base = kHighOut;
  record().source = kHighSource;
  query_position = 1, query_room = 100;
  call(sub_829B9530);
  EXPECT_EQ(u16(kHighOut + 2), 0x0102);
  EXPECT_EQ(u16(kHighOut + 4), 0x0304);

  // Table-coded stereo: the table is read from the image on this path too.
  set_window(4, 2, 2, 2, 16, 2);
  record().source = kHighSource;
  query_position = 0, query_room = 100;
  call(sub_829B9530);
  EXPECT_EQ(sample(0), table_entry(1));
  EXPECT_EQ(sample(1), table_entry(3));
  EXPECT_EQ(sample(2), table_entry(2));
  EXPECT_EQ(sample(3), table_entry(4));
}

struct StateCase {
  const char* name;
  int32_t state;
  uint32_t job_state;
  int queries;
  size_t reports;
  int32_t final_state;
};

// Only state 1 with an idle job converts; state 2 only reports; a busy job
// leaves the window for the next pass with nothing written.
TEST_F(SampleConversionTest, TransferStatesAndTheBusyJob) {
  const StateCase cases[] = {
      {"filled, job busy", 1, 1, 0, 0, 1},
      {"filled, job idle", 1, 0, 1, 1, 3},
      {"converted", 2, 0, 0, 1, 3},
      {"reported", 3, 0, 0, 0, 3},
      {"idle", 0, 0, 0, 0, 0},
  };
  put_bytes(kSource, {1, 2, 3, 4});
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    guard_planes(16);
    queries = 0;
    consumed.clear();
    set_window(4, 0, 1, 2, 8, 8);
    record().transfer = c.state;
    put_u32(kJob + 12, c.job_state);
    query_position = 0, query_room = 100;
    call(sub_829BA548);
    EXPECT_EQ(queries, c.queries);
    EXPECT_EQ(consumed.size(), c.reports);
    EXPECT_EQ(record().transfer.get(), c.final_state);
    EXPECT_EQ(sample(0), c.queries ? 0x0201 : kGuard);
  }
}

// Kind 1 with a sub-kind of its own and kinds without a step convert
// nothing.
TEST_F(SampleConversionTest, UnknownKindsAndSubKindsDoNothing) {
  for (const auto& [kind, sub_kind] : {std::pair<int16_t, uint16_t>{1, 3}, {7, 0}, {-1, 0}}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " sub-kind " << sub_kind);
    queries = 0;
    set_window(kind, sub_kind, 1, 2, 8, 8);
    call(sub_829B9530);
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(record().transfer.get(), sl::kTransferFilled);
    EXPECT_TRUE(consumed.empty());
  }
}

// The progress callback gets the source bytes since its last report (a
// negative difference raised by 0x7FFFFFFF) and the output bytes of this
// conversion, whether or not a step ran.
TEST_F(SampleConversionTest, ProgressReportsBytesSinceTheLastReport) {
  struct Case {
    int16_t kind;
    int32_t reported, preset_bytes;
    uint32_t since, out_bytes;
    int32_t reported_after;
  };
  const Case cases[] = {
      {2, 3, 0, 5, 8, 8},            // converts 2 stereo frames, 8 bytes
      {2, 20, 0, 0x7FFFFFF3, 8, 8},  // 8 - 20 wraps upward
      {7, 10, 30, 20, 0, 30},        // no step: the earlier values stand
  };
  put_bytes(kSource, {1, 2, 3, 4, 5, 6, 7, 8});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " reported " << c.reported);
    progress.clear();
    set_window(c.kind, 0, 2, 2, 8, 8);
    record().progress = kProgress;
    record().progress_user = kUser + 8;
    record().reported_bytes = c.reported;
    record().last_bytes = c.preset_bytes;
    record().last_frames = 0;
    query_position = 0, query_room = 100;
    call(sub_829B9530);
    EXPECT_EQ(progress, (std::vector<Call>{{kUser + 8, c.since, c.out_bytes}}));
    EXPECT_EQ(record().reported_bytes.get(), c.reported_after);
  }
}

}  // namespace
}  // namespace velra::test
