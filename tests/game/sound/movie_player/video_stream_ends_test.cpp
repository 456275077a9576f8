// Start and end of the video stream: the display option, the preset header,
// the waiting-picture limits, the input-exhausted rules, the end propagation,
// the finish test and the restart entry.
#include "instance_error_watch.h"
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using game::movie_player::PictureBuffer;
using game::movie_player::StartCodeClass;

// The store's picture table with n pictures waiting for output (decoded or
// held as a reference, no output number) among n + 2 entries: one decoded
// picture already handed out (output number 0) and one free entry do not wait.
void wait_pictures(uint8_t* base, uint32_t store, int32_t n) {
  using Q = game::movie_player::PictureStore;
  const uint32_t total = static_cast<uint32_t>(n) + 2;
  guest::store_u32(base, store + Q::kTableCount, total);
  for (uint32_t i = 0; i < total; ++i) {
    const uint32_t entry = store + Q::kEntries + PictureBuffer::kSize * i;
    uint32_t state = i % 2 == 0 ? game::movie_player::kPictureDecoded
                                : game::movie_player::kPictureHeldReference;
    uint32_t number = 0xFFFFFFFF;
    if (i == total - 2) number = 0;
    if (i == total - 1) state = game::movie_player::kPictureFree;
    guest::store_u32(base, entry + PictureBuffer::kState, state);
    guest::store_u32(base, entry + PictureBuffer::kOutputNumber, number);
  }
}

TEST_F(VideoStepTest, DisplayOptionReachesTheCoreInverted) {
  // The inverted display option goes through the instance's core option
  // entry, which writes option 5 as 0 whatever it is given: the core sees
  // the write, always with 0.
  struct Row {
    int32_t o28;
    int64_t display;
    size_t sets;
  };
  const Row rows[] = {{1, 0, 1}, {1, 3, 1}, {1, -1, 0}, {0, 0, 0}};
  // The instance passes the check (its state word is 4); codes recorded on
  // it reach `errors` through its error record.
  instance_error_watch::install(base, kInstance, errors,
                                [this](uint32_t a, auto f) { fake(a, std::move(f)); });
  const uint32_t core_option5 = kCore + game::movie_player::VideoDecoderInstance::kOptions + 20;
  // The header record's stream value: its first video detail word, or -1
  // without a valid record.
  const auto stream_value = [this](int64_t v) {
    const uint32_t record = kInstance + VDI::kBlock120;
    put_u32(record, v == -1 ? 0 : 1);
    put_u32(record + 112, 1);
    put_u32(record + 116, static_cast<uint32_t>(v));
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.display);
    put_u32(core_option5, 0xEEEEEEEE);
    option(28, row.o28);
    stream_value(row.display);
    EXPECT_EQ(run(sub_829C6F80, {kInstance}), 0u);
    EXPECT_EQ(u32(core_option5), row.sets == 1 ? 0u : 0xEEEEEEEEu);
  }
  // A core that refuses the write (it is not in use): its error is
  // recorded on the instance.
  put_u32(kCore + game::movie_player::VideoDecoderInstance::kState, 1);
  option(28, 1);
  stream_value(0);
  EXPECT_EQ(run(sub_829C6F80, {kInstance}), 0xFF000F12u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::make_pair(kInstance, 0xFF000F12u));
}

TEST_F(VideoStepTest, PresetHeaderOnlyWhileASequenceHeaderIsNeeded) {
  put_preset_header();
  put_u32(kStore + Q::kAcceptedClasses, StartCodeClass::kAcceptAll);
  run(sub_829C6FE0, {kInstance});
  EXPECT_FALSE(preset_read());
  put_u32(kStore + Q::kAcceptedClasses, StartCodeClass::kAcceptSequence);
  EXPECT_EQ(run(sub_829C6FE0, {kInstance}), 0u);
  EXPECT_TRUE(preset_read());
  EXPECT_EQ(u32(kStore + Q::kDecodeState), 2u);
  EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), StartCodeClass::kAcceptGroup);
  // A failed decode (the core not in use) leaves the stream waiting for its
  // own sequence header.
  put_u32(kStore + Q::kAcceptedClasses, StartCodeClass::kAcceptSequence);
  put_u32(kStore + Q::kDecodeState, 0);
  put_u32(kCore + game::movie_player::VideoDecoderInstance::kState, 1);
  EXPECT_EQ(run(sub_829C6FE0, {kInstance}), 0xFF03020Cu);
  EXPECT_FALSE(preset_read());
  EXPECT_EQ(u32(kStore + Q::kDecodeState), 0u);
  EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), StartCodeClass::kAcceptSequence);
}

TEST_F(VideoStepTest, EnoughPicturesWaitByTheLowerLimit) {
  struct Row {
    int32_t limit, second, mode, handed_out, waiting;
    uint32_t expected;
  };
  const Row rows[] = {
      {4, -1, 0, 0, 4, 1}, {4, -1, 0, 0, 3, 0}, {4, 2, 0, 0, 2, 1},  {4, 6, 0, 0, 5, 1},
      {4, 6, 0, 0, 3, 0},  {4, -1, 2, 3, 1, 1}, {4, -1, 1, 3, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.limit << " " << row.second << " " << row.mode);
    put_u32(kInstance + VDI::kPictureLimit, static_cast<uint32_t>(row.limit));
    put_u32(kInstance + VDI::kPictureLimit2, static_cast<uint32_t>(row.second));
    put_u32(kInstance + VDI::kAccessMode, static_cast<uint32_t>(row.mode));
    put_u32(kInstance + VDI::kFramesOut, static_cast<uint32_t>(row.handed_out));
    wait_pictures(base, kStore, row.waiting);
    EXPECT_EQ(run(sub_829C7068, {kInstance}), row.expected);
  }
}

TEST_F(VideoStepTest, NoMoreInputInTime) {
  struct Row {
    const char* name;
    uint32_t input_done, block, block_input;
    int64_t bit_rate;
    uint32_t threshold, amount1, amount0, demux;
    uint32_t expected;
  };
  const Row rows[] = {
      {"input finished", 1, 0, 0, 100, 5000, 0, 0, 0, 1},
      {"configuration says no more", 0, 1, 0, 100, 5000, 0, 0, 0, 1},
      {"configuration still delivering", 0, 1, 1, 100, 5000, 0, 0, 0, 0},
      {"variable bit rate", 0, 0, 0, 0x3FFFF, 5000, 0, 0, 0, 1},
      {"channel 1 at the threshold", 0, 0, 0, 100, 5000, 5000, 0, 0, 1},
      {"channel 1 below the threshold", 0, 0, 0, 100, 5000, 4999, 0, 0, 0},
      {"channel 1 full without a demultiplexer", 0, 0, 0, 100, 0x20000, 0x10000, 0, 0, 1},
      {"channel 0 full with a demultiplexer", 0, 0, 0, 100, 0x20000, 4999, 0x10000, 1, 1},
      {"channel 0 not full", 0, 0, 0, 100, 0x20000, 0x10000, 0xFFFF, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    finished[kInput] = row.input_done;
    put_u32(kInstance + VDI::kBlock120, row.block);
    put_u32(kInstance + VDI::kBlockInputWord, row.block_input);
    put_u32(kCore + game::movie_player::VideoDecoderInstance::kBitRate,
            static_cast<uint32_t>(row.bit_rate));
    put_u32(kStore + Q::kInputThreshold, row.threshold);
    set_amount(1, row.amount1);
    set_amount(0, row.amount0);
    // Component 1 (the demultiplexer) is present when it has a class.
    put_u32(game::movie_player::component_address(kInstance, 1) +
                game::movie_player::PlayerNode::kTable,
            row.demux != 0 ? 0x82A70240 : 0);
    EXPECT_EQ(run(sub_829C8AA8, {kInstance}), row.expected);
  }
}

TEST_F(VideoStepTest, EndOfInputReachesTheOutput) {
  put_u32(kInstance + (VDI::kFirstOutput + game::movie_player::TimeRecord::kTicks), 3003);
  put_u32(kInstance + VDI::kPictureLimit, 4);  // none of the four pictures waits yet
  put_u32(kInstance + VDI::kPictureLimit2, 0xFFFFFFFF);
  signal[kInput] = 1;
  run(sub_829CAA98, {kInstance});
  EXPECT_EQ(signal[kOutput], 0u);  // the input is not exhausted yet
  put_u32(kStore + Q::kEndFlag, 1);
  run(sub_829CAA98, {kInstance});
  EXPECT_EQ(signal[kOutput], 1u);
  EXPECT_EQ(u32(kInstance + VDI::kFirstOutput), 1u);
  // Without first-output ticks the record stays invalid.
  signal[kOutput] = 0;
  put_u32(kInstance + VDI::kFirstOutput, 0);
  put_u32(kInstance + (VDI::kFirstOutput + game::movie_player::TimeRecord::kTicks), 0x7FFFFFFF);
  run(sub_829CAA98, {kInstance});
  EXPECT_EQ(signal[kOutput], 1u);
  EXPECT_EQ(u32(kInstance + VDI::kFirstOutput), 0u);
}

TEST_F(VideoStepTest, FinishTestMarksTheOutputAndSwitchesVideoOff) {
  struct Row {
    const char* name;
    uint32_t end_of_input;
    int32_t waiting, mode, handed_out, given_back, progress;
    uint32_t finished_after, video_after;
  };
  const Row rows[] = {
      {"no picture waits at the end", 1, 0, 0, 0, 0, 0, 1, 0},
      {"none waits, progress made", 1, 0, 0, 0, 0, 7, 1, 1},
      {"pictures still wait", 1, 2, 0, 0, 0, 0, 0, 1},
      {"input not at its end", 0, 0, 0, 0, 0, 0, 0, 1},
      {"one waits while a frame is out", 1, 1, 1, 5, 4, 0, 1, 0},
      {"one waits, every frame back", 1, 1, 1, 5, 5, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    finished[kOutput] = 0;
    option(5, 1);
    put_u32(kStore + Q::kEndFlag, row.end_of_input);
    wait_pictures(base, kStore, row.waiting);
    put_u32(kInstance + VDI::kAccessMode, static_cast<uint32_t>(row.mode));
    put_u32(kInstance + VDI::kFramesOut, static_cast<uint32_t>(row.handed_out));
    put_u32(kInstance + VDI::kFramesBack, static_cast<uint32_t>(row.given_back));
    put_u32(kInstance + VDI::kProgress, static_cast<uint32_t>(row.progress));
    run(sub_829C8B78, {kInstance});
    EXPECT_EQ(finished[kOutput], row.finished_after);
    EXPECT_EQ(u32(kInstance + VDI::kOptions + 20), row.video_after);
  }
}

TEST_F(VideoStepTest, RestartEntryAcceptsAGroupOnlyAfterAReplayedHeader) {
  // The saved-header block of the clock link, pending or not, holds the
  // stream's first sequence header (352 x 240); the replay runs its bytes
  // through the core's header layer over a memory port.
  using SH = game::movie_player::SavedHeader;
  constexpr uint32_t kLinked = 0x40500000;
  const uint32_t saved = kLinked + SH::kInBlock;
  put_u32(kInstance + VDI::kBlock13760, kLinked);
  memory_ports();
  const auto save = [&](const std::vector<uint8_t>& b) {
    put_bytes(saved + SH::kData, b.data(), b.size());
    put_u32(saved + SH::kLength, static_cast<uint32_t>(b.size()));
  };
  StreamBits header;
  header_layer::sequence_header(header, header_layer::SequenceFields{});
  save(then_slice(header));
  struct Row {
    uint32_t restored;
    int32_t o48;
    uint32_t accepted;
  };
  const Row rows[] = {{1, 1, 0xC8}, {1, 0, 0xC0}, {0, 1, 0xC0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.restored << " " << row.o48);
    option(48, row.o48);
    put_u32(kStore + Q::kAcceptedClasses, 0xCC);
    put_u32(kStore + Q::kDecodeState, 0);
    put_u32(saved + SH::kValid, row.restored);
    EXPECT_EQ(run(sub_829CAA18, {kInstance}), 0u);
    EXPECT_EQ(preset_read(), row.restored == 1);
    EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), row.accepted);
    EXPECT_EQ(u32(kStore + Q::kDecodeState), 2u);
  }
  // A replay that meets a sequence end fails: nothing changes.
  save({0x00, 0x00, 0x01, 0xB7});
  put_u32(saved + SH::kValid, 1);
  put_u32(kStore + Q::kAcceptedClasses, 0xCC);
  put_u32(kStore + Q::kDecodeState, 0);
  EXPECT_EQ(run(sub_829CAA18, {kInstance}), 0xFF000F1Bu);
  EXPECT_EQ(u32(kStore + Q::kAcceptedClasses), 0xCCu);
  EXPECT_EQ(u32(kStore + Q::kDecodeState), 0u);
}

}  // namespace
}  // namespace velra::test
