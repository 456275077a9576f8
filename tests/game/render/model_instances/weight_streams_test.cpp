// Weight stream players: the frames a stream plays by the millisecond clock,
// its wait codes and shape masks, and the list-form job it writes.
#include <vector>

#include "game_test.h"
#include "render/model_instances/weight_streams.h"

namespace velra::test {
namespace {

using game::model_instances::WeightStreamPlayer;

// Runs a weight stream player in guest memory through its two steps: sub_824B2D10 decodes the
// frames that the clock at kTicks makes due, and sub_824B2ED8 turns the decoded entries into a
// job. A test calls start, which writes a stream, raises the start request and makes the first
// advance, then moves the clock with advance or asks for the job with to_job. The steps share
// output_mark, which a playing advance sets and the job step uses up, so a job needs a marked
// advance before it.
class WeightStreamTest : public GameTest {
 protected:
  static constexpr uint32_t kPlayer = 0x83E00000;
  static constexpr uint32_t kStream = 0x83E00100;
  static constexpr uint32_t kJob = 0x83E00800;
  static constexpr uint32_t kKeys = 0x83E00900;
  static constexpr uint32_t kTicks = 0x834A3918;
  static constexpr float kScale = 1.0f / 64;
  static constexpr float kStart = 0.0f, kFull = 1.0f;

  void SetUp() override {
    GameTest::SetUp();
    // The expected weights are computed from the same three numbers that go into guest memory
    // here.
    put_f32(0x823EB868, kScale);
    put_f32(0x823E9434, kStart);
    put_f32(0x82063DE0, kFull);
    put_u32(kJob, 0x83E00A00);  // shape set
    put_u32(kJob + 4, 6);       // shapes
  }
  WeightStreamPlayer& player() { return guest::at<WeightStreamPlayer>(base, kPlayer); }

  // A stream of `frames` frames with the given records, started at `ticks`.
  void start(uint16_t frames, const std::vector<uint8_t>& records, uint32_t ticks = 5000) {
    // The header takes seven bytes, with the frame count at offset 4, low byte first, so the
    // records begin at kStream + 7. The count is given apart from the records, which lets a test
    // declare a stream of no frames with bytes behind it.
    put_bytes(kStream, {0x04, 0x03, 0x02, 0x01, uint8_t(frames), uint8_t(frames >> 8), 0xAA});
    put_bytes(kStream + 7, records.data(), records.size());
    player().read_position = kStream;
    player().start_request = 1;
    advance(ticks);
  }
  void advance(uint32_t ticks) {
    put_u32(kTicks, ticks);
    ctx.r3 = kPlayer;
    sub_824B2D10(ctx, base);
  }
  // The first millisecond at which frame d is due.
  static uint32_t due_at(uint32_t d) { return (100 * d + 5) / 6; }
  // Byte 64 is weight 0: 96 gives 32 / 64 = 0.5 and 48 gives -16 / 64 = -0.25. Multiples of 1/64
  // in this range are exact in a float, so the tests can compare with EXPECT_EQ.
  static float weight(uint8_t byte) { return float(int(byte) - 64) * kScale; }

  void to_job(uint32_t pairs) {
    ctx.r3 = kPlayer;
    ctx.r4 = kJob;
    ctx.r5 = kKeys;
    ctx.r6 = pairs;
    sub_824B2ED8(ctx, base);
  }
  // The job has eight indexes from offset 12 and eight weights from offset 44, followed by the
  // entry count at 76.
  int32_t job_index(uint32_t i) const { return int32_t(u32(kJob + 12 + 4 * i)); }
  float job_weight(uint32_t i) const { return f32(kJob + 44 + 4 * i); }
};

TEST_F(WeightStreamTest, OneFrameStreamDecodesItsFrameAtTheStartAndStops) {
  // Mask bit b stands for key b + 3, so 0x05 selects keys 3 and 5, and one weight byte follows for
  // each, lowest bit first. Seven header bytes and three record bytes put the read position at
  // kStream + 10.
  start(1, {0x05, 96, 48});  // keys 3 and 5
  EXPECT_EQ(player().state, 0) << "stopped after its only frame";
  EXPECT_EQ(player().frame_count, 1);
  EXPECT_EQ(player().frames_decoded, 1);
  EXPECT_EQ(player().output_mark, 1);
  EXPECT_EQ(player().read_position, kStream + 10);
  ASSERT_EQ(player().entries, 2);
  EXPECT_EQ(player().keys[0], 3);
  EXPECT_EQ(player().keys[1], 5);
  EXPECT_EQ(player().weights[0], 0.5f);
  EXPECT_EQ(player().weights[1], -0.25f) << "bytes below 64 weigh negative";

  // Cleared by hand so that a mark set by the next advance would show.
  player().output_mark = 0;
  advance(9000);
  EXPECT_EQ(player().output_mark, 0) << "a stopped player marks nothing";
  EXPECT_EQ(player().entries, 2) << "the last frame's entries stay";
}

TEST_F(WeightStreamTest, StartRequestWithoutDataStopsThePlayer) {
  player().state = 1;
  // No stream was given, so read_position is still 0. The request has to be dropped and the state
  // cleared together, or the player would go on as playing without data.
  player().start_request = 1;
  advance(100);
  EXPECT_EQ(player().state, 0);
  EXPECT_EQ(player().start_request, 0);
  EXPECT_EQ(player().output_mark, 0);
}

TEST_F(WeightStreamTest, StreamWithoutFramesStopsAtItsStartAndReadsNoRecord) {
  // This stream leaves two entries behind, which the empty stream must not disturb.
  start(1, {0x05, 96, 48});
  player().output_mark = 0;
  // Bytes after the empty stream's header that a decode would take for
  // frames: key 3 at weight byte 100, then more masks.
  start(0, {0x01, 100, 0x02, 80, 0x04, 72});
  EXPECT_EQ(player().state, 0);
  EXPECT_EQ(player().frame_count, 0);
  EXPECT_EQ(player().frames_decoded, 0);
  EXPECT_EQ(player().read_position, kStream) << "nothing past the header was read";
  EXPECT_EQ(player().output_mark, 0);
  ASSERT_EQ(player().entries, 2) << "the previous stream's entries stay";
  EXPECT_EQ(player().keys[0], 3);
  EXPECT_EQ(player().weights[0], 0.5f);

  advance(5000 + 60000);
  EXPECT_EQ(player().frames_decoded, 0) << "a long pause decodes nothing either";
  EXPECT_EQ(player().state, 0);
}

TEST_F(WeightStreamTest, FramesUpToTheDueOneAreDecodedByTheClock) {
  // Frame i carries key 3 at weight byte i, so the weight tells the frame.
  std::vector<uint8_t> records;
  for (int i = 0; i < 200; ++i) records.insert(records.end(), {0x01, uint8_t(i)});
  // Frames run at 60 a second, and the expected counts are the elapsed time rounded to the nearest
  // frame, plus one for frame 0: 16 ms is 0.96 frames and gives 2, 25 ms is 1.5 and gives 3. The
  // starts at 0xFFFFFFF0 let the clock wrap: 100 ms later it reads 84, and the elapsed time must
  // still come out as 100.
  const struct {
    uint32_t start, ms, decoded;
  } rows[] = {{5000, 0, 1},     {5000, 16, 2},        {5000, 17, 2},        {5000, 25, 3},
              {5000, 1000, 61}, {0xFFFFFFF0u, 16, 2}, {0xFFFFFFF0u, 100, 7}};
  for (const auto& row : rows) {
    start(200, records, row.start);
    // The advance inside start already decoded frame 0, so a row of 0 ms needs no second one.
    if (row.ms != 0) advance(row.start + row.ms);
    EXPECT_EQ(player().frames_decoded, int32_t(row.decoded)) << row.start << " +" << row.ms;
    EXPECT_EQ(player().weights[0], weight(uint8_t(row.decoded - 1))) << "the last frame's entry";
    EXPECT_EQ(player().state, 1);
  }
  player().output_mark = 0;
  advance(0xFFFFFFF0u + 100);
  EXPECT_EQ(player().frames_decoded, 7) << "no frame is due twice";
  EXPECT_EQ(player().output_mark, 1) << "a playing player marks every step";

  // A catch-up stops at the stream's end.
  start(10, records);
  // A minute makes 3600 frames due, far more than the 10 in the stream. The read position must end
  // after the header and ten records of two bytes, without touching the records that follow.
  advance(5000 + 60000);
  EXPECT_EQ(player().frames_decoded, 10);
  EXPECT_EQ(player().state, 0);
  EXPECT_EQ(player().read_position, kStream + 7 + 20);
}

TEST_F(WeightStreamTest, WaitCodesHoldTheEntriesForTheirFrames) {
  // The number of frames held is 0xFF minus the code: 0xF5 gives 10.
  const struct {
    uint8_t code;
    uint32_t held;  // frames that keep the entries, the code's own included
  } rows[] = {{0xF0, 15}, {0xF5, 10}, {0xFE, 1}};
  for (const auto& row : rows) {
    // Frame 0 sets key 3; the wait code at frame 1; then key 4 each frame.
    std::vector<uint8_t> records{0x01, 100, row.code};
    for (int i = 0; i < 20; ++i) records.insert(records.end(), {0x02, 80});
    start(40, records);
    uint32_t first_change = 0;
    // The clock moves one frame per pass, and held frames count in frames_decoded too, so d + 1
    // stays true during the wait. With 0xF5 at frame 1, frames 1 to 10 keep key 3 and frame 11 is
    // the first to show key 4.
    for (uint32_t d = 1; d < 30 && first_change == 0; ++d) {
      advance(5000 + due_at(d));
      ASSERT_EQ(player().frames_decoded, int32_t(d + 1));
      if (player().keys[0] == 4) first_change = d;
    }
    EXPECT_EQ(first_change, 1 + row.held) << std::hex << int(row.code);
  }
}

TEST_F(WeightStreamTest, JobGetsTheEntriesAndShapeZeroTheRemainder) {
  // Keys 3 -> 2, 4 -> 9 (beyond the 6 shapes: 0), 5 -> -1 (passes), 6 unmatched.
  put_bytes(kKeys, {3, 2, 4, 9, 5, 0xFF, 10, 5});
  // Mask 0x0F gives weights of 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, so shape 0 gets a fifth entry
  // of 0.0625. Mask 0 leaves the full 1.0 to shape 0. Mask 0xFF fills all eight entries, and the
  // remainder is dropped because there is no place for it.
  const struct {
    uint8_t mask;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> shapes;  // with the remainder entry, if any
  } rows[] = {
      {0x0F, {96, 80, 72, 68}, {2, 0, -1, 0, 0}},
      {0x00, {}, {0}},
      {0xFF, {65, 66, 67, 68, 69, 70, 71, 72}, {2, 0, -1, 0, 0, 0, 0, 5}},
  };
  for (const auto& row : rows) {
    std::vector<uint8_t> records{row.mask};
    records.insert(records.end(), row.bytes.begin(), row.bytes.end());
    start(1, records);
    put_u32(kJob + 80, 0);
    to_job(4);
    const uint32_t count = uint32_t(row.shapes.size());
    EXPECT_EQ(u32(kJob + 76), count) << std::hex << int(row.mask);
    EXPECT_EQ(u32(kJob + 80), 3u);
    EXPECT_EQ(player().output_mark, 0);
    float sum = kStart;
    for (uint32_t i = 0; i < row.bytes.size(); ++i) {
      EXPECT_EQ(job_index(i), row.shapes[i]) << i;
      EXPECT_EQ(job_weight(i), weight(row.bytes[i])) << i;
      sum += weight(row.bytes[i]);
    }
    if (row.bytes.size() < 8) {
      EXPECT_EQ(job_index(count - 1), 0) << "shape 0 takes the remainder";
      EXPECT_EQ(job_weight(count - 1), kFull - sum);
    }
  }
}

TEST_F(WeightStreamTest, JobIsWrittenOnlyAfterAMarkedAdvanceAndWithShapeData) {
  put_bytes(kKeys, {3, 2});
  start(1, {0x01, 96});
  // 0x77 is no count the job step would write, so finding it again shows that the job was left
  // alone.
  put_u32(kJob + 76, 0x77);
  to_job(0);
  EXPECT_EQ(job_index(0), 0) << "a table without pairs maps every key to shape 0";
  EXPECT_EQ(u32(kJob + 76), 2u);
  put_u32(kJob + 76, 0x77);
  to_job(1);
  EXPECT_EQ(u32(kJob + 76), 0x77u) << "the mark was used up";

  // With the shape set at 0 the step must still use up the mark although it writes no job.
  player().output_mark = 1;
  put_u32(kJob, 0);
  to_job(1);
  EXPECT_EQ(player().output_mark, 0);
  EXPECT_EQ(u32(kJob + 76), 0x77u) << "a job without shape data is left alone";
}

}  // namespace
}  // namespace velra::test
