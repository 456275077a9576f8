// The video step: its guards, the decode loop and its bound, the unit
// handlers by start-code class, the sequence end's treatment by options 49
// and 57, and the input accounting.
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using game::movie_player::StartCodeClass;

const std::vector<uint8_t> kThreeEnds = {0x00, 0x00, 0x01, 0xB7, 0x00, 0x00, 0x01,
                                         0xB7, 0x00, 0x00, 0x01, 0xB7, 0x00, 0x00};

class VideoStepLoopTest : public VideoStepTest {
 protected:
  void SetUp() override {
    VideoStepTest::SetUp();
    option(5, 1);
    put_u32(kInstance + VDI::kInputMark, 0xFFFFFFFF);
  }
  uint32_t step() { return run(sub_829CB3A8, {kInstance}); }
};

TEST_F(VideoStepLoopTest, DoesNothingWithVideoOffOrTheOutputFinished) {
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    calls.clear();
    input(kThreeEnds);
    option(5, row == 0 ? 0 : 1);
    finished[kOutput] = row == 0 ? 0 : 1;
    option(57, 1);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(count(0x829C9E48), 0u);
    EXPECT_EQ(read_total, 0u);
  }
}

TEST_F(VideoStepLoopTest, StopRequestSkipsTheUnitsButNotTheInputTotal) {
  put_u32(kInstance + VDI::kStopRequest, 1);
  input(kThreeEnds);
  option(57, 1);
  put_u64(kInstance + VDI::kInputTotal, 0x00000001FFFFFFF0ull);
  received = 0x10;  // the buffer's counter wrapped
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(count(0x829C9E48), 0u);
  EXPECT_EQ(u64(kInstance + VDI::kInputTotal), 0x0000000200000010ull);
  received = 0x20;
  step();
  EXPECT_EQ(u64(kInstance + VDI::kInputTotal), 0x0000000200000020ull);
}

TEST_F(VideoStepLoopTest, PresetHeaderIsTriedInStartUpOnly) {
  put_preset_header();
  for (uint32_t state : {4u, 2u}) {
    SCOPED_TRACE(state);
    put_u32(kInstance + VDI::kState, state);
    step();
    EXPECT_EQ(preset_read(), state == 2);
  }
  EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), StartCodeClass::kAcceptGroup);
}

TEST_F(VideoStepLoopTest, SequenceEndsByOptions49And57) {
  // The sequence's duration is measured on the audio clock (option 6); it
  // cannot be while the audio-clock component has no entry yet.
  constexpr uint32_t kComponentTables = 0x40400000;
  put_u32(kInstance + game::movie_player::DecoderInstanceConfig::kComponentTables,
          kComponentTables);
  put_u32(kComponentTables + 4 * 3, game::movie_player::kAudioClockComponentTable);
  struct Row {
    const char* name;
    int32_t o49, o57;
    bool duration_pending;  // the audio clock has no entry
    uint32_t consumed;
    uint32_t end_of_input;
  };
  const Row rows[] = {
      {"57: consumed", 0, 1, false, 12, 0},
      {"49 with a duration: consumed", 1, 0, false, 12, 0},
      {"49 without a duration: kept", 1, 1, true, 0, 0},
      {"neither: the end of input", 0, 0, false, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    calls.clear();
    read_total = 0;
    put_u32(kBuffer + 44, 0);
    put_u64(kInstance + VDI::kDiscarded, 0);
    put_u32(kStore + Q::kEndFlag, 0);
    put_u32(kStore + Q::kHeaderSeen, 0);
    put_u32(kStore + Q::kAcceptedClasses, StartCodeClass::kAcceptAll);
    input(kThreeEnds);
    option(49, row.o49);
    option(57, row.o57);
    option(6, row.duration_pending ? 1 : 0);
    EXPECT_EQ(step(), 0u);
    // Sequence ends go back to the chunk buffer itself and count as read
    // input of the channel.
    EXPECT_EQ(read_total, row.consumed);
    EXPECT_EQ(u32(kBuffer + 44), row.consumed);
    EXPECT_EQ(u64(kInstance + VDI::kDiscarded), row.consumed);
    EXPECT_EQ(u32(kStore + Q::kEndFlag), row.end_of_input);
    EXPECT_EQ(u32(kStore + Q::kHeaderSeen), 1u);
    // A measured sequence end lets only a sequence header start the next
    // sequence; one not measured yet changes nothing.
    EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), row.o49 != 0 && !row.duration_pending
                                                     ? StartCodeClass::kAcceptSequence
                                                     : StartCodeClass::kAcceptAll);
  }
}

TEST_F(VideoStepLoopTest, SequenceEndMarksTheInputPositionOnce) {
  read_total = 96;
  input(kThreeEnds);
  option(57, 1);
  put_u32(kInstance + VDI::kEndTimeRecord + 36, 0xFFFFFFFF);
  for (uint32_t i = 0; i < 11; ++i) put_u32(kInstance + VDI::kLatestRecord + 4 * i, 0x100 + i);
  step();
  EXPECT_EQ(u32(kInstance + VDI::kInputMark), 100u);  // 96 read before it, plus 4
  EXPECT_EQ(bytes(kInstance + VDI::kEndTimeRecord, 44), bytes(kInstance + VDI::kLatestRecord, 44));
  // A mark and an end record already there stay.
  put_u32(kInstance + VDI::kLatestRecord, 0x999);
  input(kThreeEnds);
  step();
  EXPECT_EQ(u32(kInstance + VDI::kInputMark), 100u);
  EXPECT_EQ(u32(kInstance + VDI::kEndTimeRecord), 0x100u);
}

TEST_F(VideoStepLoopTest, LoopEndsWhenAUnitAsksForMoreWithoutConsuming) {
  // A first slice (6 bytes up to a picture code) at the head of a picture
  // being decoded; the skip decision says skip (option 47). The core's pass
  // over the picture consumes the slice and stands on the picture code: the
  // next unit, which has no boundary yet (and starves).
  put_u32(kStore + Q::kAcceptedClasses, StartCodeClass::kAcceptAll);
  put_u32(kStore + Q::kDecoding, 1);
  option(47, 1);
  input({0x00, 0x00, 0x01, 0x01, 0xAA, 0xBB, 0x00, 0x00, 0x01, 0x00});
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(u32(kInstance + VDI::kSkipped), 1u);
  EXPECT_EQ(u32(kBuffer + 44), 6u);
  EXPECT_EQ(u32(kInstance + VDI::kInputStarved), 1u);
  // A sequence end across the end of the ring: the chunk buffer hands out
  // only its first two bytes, so the sequence end's handler (option 57)
  // consumes nothing and still asks for the next unit, which would be the
  // same one again. The step ends.
  option(57, 1);
  put_u32(kBuffer + 44, 0);
  put_u64(kInstance + VDI::kDiscarded, 0);
  input({0x00, 0x00, 0x01, 0xB7, 0x00, 0x00}, 2);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(u32(kBuffer + 44), 0u);
  EXPECT_EQ(u64(kInstance + VDI::kDiscarded), 0u);
  EXPECT_EQ(length0 + length1, 6);
}

struct DispatchRow {
  const char* name;
  std::vector<uint8_t> data;
  uint32_t cls;
  int32_t length;
  uint32_t skip;
  bool decoding;        // a picture is being decoded (accepted 0xCC, +368 set)
  uint32_t input_done;  // the input channel is finished
  uint32_t more;
  uint32_t consumed;
  uint32_t starving;
  uint32_t end_of_input;
  size_t skip_decisions;
};

TEST_F(VideoStepTest, UnitsGoToTheHandlerOfTheirClass) {
  const std::vector<uint8_t> code = {0x00, 0x00, 0x01, 0xB3};
  const std::vector<DispatchRow> rows = {
      {"garbage before a start code",
       {0x12, 0x34, 0x56, 0x00, 0x00, 0x01, 0xB3},
       0,
       3,
       1,
       false,
       0,
       1,
       3,
       0,
       0,
       0},
      {"a slice is discarded up to the next boundary",
       {0x00, 0x00, 0x01, 0x07, 0x99, 0x00, 0x00, 0x01, 0xB2, 0x00, 0x00, 0x01, 0x00},
       1,
       13,
       0,
       false,
       0,
       1,
       9,
       0,
       0,
       0},
      {"a first slice outside a picture counts as a slice",
       {0x00, 0x00, 0x01, 0x01, 0x99, 0x00, 0x00, 0x01, 0xB3},
       3,
       9,
       0,
       false,
       0,
       1,
       5,
       0,
       0,
       0},
      {"a first slice inside a picture asks the skip decision",
       {0x00, 0x00, 0x01, 0x01, 0x99, 0x00, 0x00, 0x01, 0xB3},
       3,
       9,
       0,
       true,
       0,
       0,
       0,
       0,
       0,
       1},
      {"a unit of its start code only starves", code, 1, 4, 0, false, 0, 0, 0, 1, 0, 0},
      {"and ends the input once the channel is finished", code, 1, 4, 0, false, 1, 0, 0, 0, 1, 0},
  };
  // The skip decision asks the application's skip callback about an I
  // picture that is wanted (option 2), with no seek target; the callback
  // says decode.
  constexpr uint32_t kSkipCallback = 0x82A70300;
  size_t skip_decisions = 0;
  fake(kSkipCallback, [&](PPCContext& c, uint8_t*) {
    ++skip_decisions;
    EXPECT_EQ(guest::r32(c.r3), kInstance);
    EXPECT_EQ(guest::r32(c.r4), 1u);
    c.r3 = 0;
  });
  put_u32(kInstance + VDI::kSkipCallback, kSkipCallback);
  put_u32(kInstance + VDI::kSeekTarget, 0xFFFFFFFF);
  put_u32(kStore + Q::kHeader + game::movie_player::HeaderResults::kCodingType, 1);
  option(2, 1);
  for (const DispatchRow& row : rows) {
    SCOPED_TRACE(row.name);
    calls.clear();
    skip_decisions = 0;
    read_total = 0;
    input(row.data);
    put_u32(kStore + Q::kAcceptedClasses,
            row.decoding ? StartCodeClass::kAcceptAll : StartCodeClass::kAcceptSequence);
    put_u32(kStore + Q::kDecoding, row.decoding ? 1 : 0);
    put_u32(kStore + Q::kEndFlag, 0);
    put_u32(kInstance + VDI::kInputStarved, 5);
    finished[kInput] = row.input_done;
    constexpr uint32_t kMore = 0x40500000;
    put_u32(kMore, 7);
    EXPECT_EQ(
        run(sub_829CB080, {kInstance, static_cast<uint32_t>(row.length), row.cls, row.skip, kMore}),
        0u);
    EXPECT_EQ(u32(kMore), row.more);
    EXPECT_EQ(read_total, row.consumed);
    EXPECT_EQ(u32(kInstance + VDI::kInputStarved), row.starving);
    EXPECT_EQ(u32(kStore + Q::kEndFlag), row.end_of_input);
    EXPECT_EQ(skip_decisions, row.skip_decisions);
  }
}

// The core has read a later sequence header naming 352 x 240, which the
// player refused for its 176 x 120 stream: the picture that follows is not
// decoded into frames laid out for 176 x 120 but passed over up to the next
// picture-level start code, without asking the skip decision. At the
// stream's size the same picture asks it and is decoded.
TEST_F(VideoStepTest, APictureOfAnotherSizeThanTheStreamsIsPassedOver) {
  using CoreRecord = game::movie_player::VideoDecoderInstance;
  constexpr uint32_t kSkipCallback = 0x82A70300;
  size_t skip_decisions = 0;
  fake(kSkipCallback, [&](PPCContext& c, uint8_t*) {
    ++skip_decisions;
    c.r3 = 0;
  });
  put_u32(kInstance + VDI::kSkipCallback, kSkipCallback);
  put_u32(kInstance + VDI::kSeekTarget, 0xFFFFFFFF);
  put_u32(kStore + Q::kHeader + game::movie_player::HeaderResults::kCodingType, 1);
  option(2, 1);
  put_u32(kInstance + VDI::kStreamWidth, 176);
  put_u32(kInstance + VDI::kStreamHeight, 120);
  struct Row {
    uint32_t width, height, more, consumed;
    size_t skip_decisions;
  };
  for (const Row& row : {Row{352, 240, 1, 5, 0}, Row{176, 240, 1, 5, 0}, Row{176, 120, 0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
    put_u32(kCore + CoreRecord::kHorizontalSize, row.width);
    put_u32(kCore + CoreRecord::kVerticalSize, row.height);
    skip_decisions = 0;
    read_total = 0;
    input({0x00, 0x00, 0x01, 0x01, 0x99, 0x00, 0x00, 0x01, 0x00});
    put_u32(kStore + Q::kAcceptedClasses, StartCodeClass::kAcceptAll);
    put_u32(kStore + Q::kDecoding, 1);
    constexpr uint32_t kMore = 0x40500000;
    put_u32(kMore, 7);
    EXPECT_EQ(run(sub_829CB080, {kInstance, 9, 3, 0, kMore}), 0u);
    EXPECT_EQ(u32(kMore), row.more);
    EXPECT_EQ(read_total, row.consumed);
    EXPECT_EQ(skip_decisions, row.skip_decisions);
  }
}

TEST_F(VideoStepTest, HeaderUnitsOpenTheStreamOrWaitForTheNextSequenceHeader) {
  struct Row {
    const char* name;
    uint32_t cls;
    uint32_t accepted;
    int32_t status;
    uint32_t accepted_after;
    uint32_t decoding_after;
  };
  const Row rows[] = {
      {"sequence header accepted", 64, 0xC0, 0, 0xCC, 1},
      {"picture before a sequence header", 4, 0xC0, 0, 0xC0, 1},
      {"sequence header refused", 64, 0xCC, -2, 0xC0, 0},
      {"group not usable", 8, 0xCC, -2, 0xCC, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The core's header driver consumes eight bytes (an extension) and
    // stops on a slice (0) or on a group header cut short by the data end
    // (-2).
    input({0x00, 0x00, 0x01, 0xB5, 0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x01,
           static_cast<uint8_t>(row.status == 0 ? 0x01 : 0xB8)});
    put_u32(kStore + Q::kAcceptedClasses, row.accepted);
    put_u32(kStore + Q::kDecoding, 0);
    put_u32(kInstance + VDI::kStreamBitRate, 1);  // stream information is known
    constexpr uint32_t kMore = 0x40500000;
    EXPECT_EQ(run(sub_829CB080, {kInstance, 8, row.cls, 0, kMore}), 0u);
    EXPECT_EQ(u32(kMore), 1u);
    EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), row.accepted_after);
    EXPECT_EQ(u32(kStore + Q::kDecoding), row.decoding_after);
  }
}

}  // namespace
}  // namespace velra::test
