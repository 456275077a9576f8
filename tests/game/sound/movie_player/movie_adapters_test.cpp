// The movie adapters: the pause count with its pass-on only on the way from
// and back to 0 and never below 0, the requested-state gate of the pass-on,
// the two checked setters, the reader and file-queue adapters with their
// null checks, and the fraction comparison by 64-bit products.
#include <string>

#include "decoder_instance_fixture.h"
#include "sound/stream_layer/stream_readers.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using VDI = MoviePlayer;
namespace layer = game::stream_layer;

constexpr uint32_t kOperation = 0x829D1760, kScaledDivision = 0x829C1FE8;
constexpr uint32_t kLevelPair = 0x82A74000;  // node 7's level-pair routine
// One frame of the instance's 29.97 Hz sequence (frame-rate code 4): 3,003
// ticks at the 90 kHz display clock rate, 1,471 at its 44,100 Hz counter rate.
constexpr uint32_t kRateCode = 4;
constexpr int32_t kFrameRate = 29970, kDisplayRate = 90000, kCounterRate = 44100;
constexpr uint32_t kDisplayFrame = 3003, kCounterFrame = 1471;
constexpr uint32_t kReader = layer::kReaderPool + 104 * 9;
constexpr uint32_t kQueue = layer::kDecoderTable + 568 * 5;
constexpr uint32_t kName = 0x83E04000;

class MovieAdaptersTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    sub_829B0430(ctx, base);  // the library's global lock
    instance = live_instance(1, 4);
    node_class_rig::install(base, instance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
    put_u32(instance + VDI::kRequested, 4);
    put_u32(kFrameRateTable + 4 * kRateCode, kFrameRate);
    put_u32(instance + VDI::kFrameRateIndex, kRateCode);
    put_u32(kDisplayClockRate, kDisplayRate);
    put_u32(instance + VDI::kCounterRate, kCounterRate);
    actions[kScaledDivision] = [](PPCContext& c, uint8_t*) {
      const int64_t product =
          int64_t{static_cast<int32_t>(guest::r32(c.r3))} * static_cast<int32_t>(guest::r32(c.r4));
      c.r3 = guest::sign_extend(
          static_cast<int32_t>(product / static_cast<int32_t>(guest::r32(c.r5))));
    };
    // The playing output's operation: (component, operation, mode) in
    // arrival order, and the frames the clocks stood at when it came.
    actions[kOperation] = [this](PPCContext& c, uint8_t*) {
      passed.push_back(std::to_string(guest::r32(c.r4)) + "/" + std::to_string(guest::r32(c.r5)) +
                       "/" + std::to_string(guest::r32(c.r6)) + "/" +
                       std::to_string(guest::r32(c.r7)));
      frames_at_pass.push_back(clock_frames());
    };
  }
  // Whole frames the display, frame and counter clocks have moved on, or -1
  // when they disagree or stand between frames.
  int32_t clock_frames() const {
    const uint32_t display = u32(instance + VDI::kDisplayClock);
    const uint32_t frame = u32(instance + VDI::kFrameClock);
    const uint32_t counter = u32(instance + VDI::kCounterClock);
    const uint32_t n = display / kDisplayFrame;
    if (display != n * kDisplayFrame || frame != display || counter != n * kCounterFrame) return -1;
    return static_cast<int32_t>(n);
  }
  void clear_clocks() {
    for (uint32_t offset : {VDI::kDisplayClock, VDI::kFrameClock, VDI::kCounterClock}) {
      put_u32(instance + offset, 0);
    }
  }
  uint32_t command(uint32_t value) { return run(sub_829CDB00, instance, value); }
  int32_t count() const { return static_cast<int32_t>(u32(instance + VDI::kPauseCount)); }

  uint32_t instance = 0;
  std::vector<std::string> passed;
  std::vector<int32_t> frames_at_pass;
};

std::string pass(uint32_t mode) { return "7/8/" + std::to_string(mode) + "/0"; }

TEST_F(MovieAdaptersTest, OnlyTheFirstPauseAndTheLastResumeReachTheInstance) {
  struct Case {
    const char* name;
    std::vector<uint32_t> commands;
    std::vector<std::string> passed;
    int32_t count;
  };
  const Case cases[] = {
      {"two pauses, one resume", {1, 1, 0}, {pass(1)}, 1},
      {"pause, resume", {1, 0}, {pass(1), pass(0)}, 0},
      {"resume without a pause, then a pause", {0, 1}, {pass(1)}, 1},
      {"two resumes after a pause", {1, 0, 0, 1}, {pass(1), pass(0), pass(1)}, 1},
      {"single step", {2, 2}, {pass(2), pass(2)}, 0},
      {"other commands", {3, 0xFFFFFFFF, 0x80000000}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    passed.clear();
    frames_at_pass.clear();
    neighbours.clear();
    clear_clocks();
    put_u32(instance + VDI::kPauseCount, 0);
    for (uint32_t value : c.commands) command(value);
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(count(), c.count);
    // The clocks see each passed request first: a single step has moved them
    // on by one frame before the output sees it, a pause or resume leaves
    // them, and a request not passed on reaches them neither.
    std::vector<int32_t> frames;
    int32_t steps = 0;
    for (const std::string& p : c.passed) frames.push_back(steps += (p == pass(2) ? 1 : 0));
    EXPECT_EQ(frames_at_pass, frames);
    EXPECT_EQ(clock_frames(), steps);
  }

  // The pass-on answers the output's result; nothing passed answers 0.
  put_u32(instance + VDI::kPauseCount, 0);
  answers[kOperation] = 0x7766;
  EXPECT_EQ(command(1), 0x7766u);
  EXPECT_EQ(command(1), 0u);
  EXPECT_EQ(count(), 2);
}

TEST_F(MovieAdaptersTest, RequestsPassOnlyInPrerollOrPlaying) {
  struct Case {
    int32_t requested, state;
    bool pause, step;
  };
  const Case cases[] = {
      {3, 4, true, true},   {4, 4, true, true},   {4, 3, true, false},
      {2, 4, false, false}, {5, 4, false, false}, {-1, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.requested) + " " + std::to_string(c.state));
    passed.clear();
    put_u32(instance + VDI::kPauseCount, 0);
    put_u32(instance + VDI::kRequested, static_cast<uint32_t>(c.requested));
    put_u32(instance + VDI::kState, static_cast<uint32_t>(c.state));
    command(1);
    EXPECT_EQ(count(), 1) << "the count moves whether or not the request passes";
    command(2);
    std::vector<std::string> expected;
    if (c.pause) expected.push_back(pass(1));
    if (c.step) expected.push_back(pass(2));
    EXPECT_EQ(passed, expected);
  }
  put_u32(instance + VDI::kRequested, 6);
  EXPECT_EQ(run(sub_829CD948, instance), 0u);
  EXPECT_EQ(u32(instance + VDI::kRequested), 3u);
}

TEST_F(MovieAdaptersTest, CheckedSettersRecordTheirCodeForAFailedInstance) {
  put_u32(instance + VDI::kOptions + 4 * 30, 0x11);
  put_u32(instance + VDI::kRetained + 4 * 30, 0x11);
  EXPECT_EQ(run(sub_829CD9D0, instance, 3), 0u);
  EXPECT_EQ(option(instance, 30), 3u);
  EXPECT_EQ(retained(instance, 30), 3u);
  EXPECT_EQ(option(instance, 29), 0u);
  put_u32(instance + VDI::kSpeed, 1000);
  // With audio on, the value also reaches the level-pair routine of node 7's
  // control record.
  const uint32_t control = instance + 13676;
  put_u32(instance + VDI::kOptions + 4 * 6, 1);
  put_u32(component_address(instance, 7) + 8, control);
  put_u32(control + 20, kLevelPair);
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  fake(kLevelPair,
       [&](PPCContext& c, uint8_t*) { pairs.emplace_back(guest::r32(c.r3), guest::r32(c.r4)); });
  EXPECT_EQ(run(sub_829CD960, instance, 500), 0u);
  EXPECT_EQ(u32(instance + VDI::kSpeed), 500u);  // the clocks' speed
  EXPECT_EQ(pairs, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, 500}}));
  EXPECT_TRUE(errors.empty());

  neighbours.clear();
  put_u32(instance + VDI::kState, 0);  // fails the instance check
  EXPECT_EQ(run(sub_829CD9D0, instance, 5), 0xFF000145u);
  EXPECT_EQ(run(sub_829CD960, instance, 2000), 0xFF000144u);
  EXPECT_EQ(run(sub_829CD960, 0, 2000), 0xFF000144u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {0, 0xFF000145}, {0, 0xFF000144}, {0, 0xFF000144}}));
  EXPECT_EQ(option(instance, 30), 3u);
  EXPECT_EQ(u32(instance + VDI::kSpeed), 500u);
  EXPECT_EQ(pairs.size(), 1u);
}

TEST_F(MovieAdaptersTest, ReaderAndQueueAdapters) {
  auto& reader = layer::reader_at(base, kReader);
  reader.in_use = 1;
  const struct {
    uint8_t state;
    uint32_t failed;
  } states[] = {{layer::kReaderFinished, 0}, {layer::kReaderFailed, 1}, {layer::kReaderReady, 0}};
  for (const auto& s : states) {
    reader.state = s.state;
    EXPECT_EQ(run(sub_829CD838, kReader), s.failed) << int{s.state};
  }
  reader.file_open = 1;
  EXPECT_EQ(run(sub_829CD878, kReader), 1u);
  EXPECT_EQ(run(sub_829CD878, 0), 0u);

  run(sub_829CD868, kReader, 0x200, 0x300);
  EXPECT_EQ(reader.threshold, 0x200);
  EXPECT_EQ(reader.read_size, 0x300);
  run(sub_829CD868, 0, 0x200, 0x300);  // no reader: nothing

  // Re-arm: stopped, set up on the name and its end sector set to the count.
  reader.state = layer::kReaderReady;
  ctx.r6 = 12;
  ctx.r7 = 40;
  run(sub_829CD890, kReader, kName, 1);
  EXPECT_EQ(reader.name, kName);
  EXPECT_EQ(reader.open_mode, 1u);
  EXPECT_EQ(reader.start_sector, 12);
  EXPECT_EQ(reader.size_sectors, 40);
  EXPECT_EQ(reader.marker_sector, 40);
  EXPECT_EQ(reader.open_pending, 1u);
  run(sub_829CD8E8, kReader);
  EXPECT_EQ(reader.open_pending, 0u);

  auto& queue = layer::decoder_at(base, kQueue);
  queue.in_use = 1;
  queue.read_size = 0x1000;
  for (uint8_t state : {uint8_t{2}, uint8_t{3}}) {
    queue.state = state;
    EXPECT_EQ(run(sub_829CD138, kQueue), state == 3 ? 1u : 0u);
  }
  const uint32_t handle = movie_handle(1);
  run(sub_829CD168, handle, 0x800);
  run(sub_829CD180, handle, 1);
  EXPECT_EQ(queue.threshold, 0);
  EXPECT_EQ(queue.hold, 0u);
  EXPECT_TRUE(hook_texts.empty()) << "a handle without a queue is no error";
  put_u32(handle + H::kFileQueue, kQueue);
  run(sub_829CD168, handle, 0x800);
  EXPECT_EQ(queue.threshold, 0x800);
  for (const auto& [flag, hold] : {std::pair{1u, 1u}, {2u, 0u}, {1u, 1u}, {0u, 0u}}) {
    run(sub_829CD180, handle, flag);
    EXPECT_EQ(queue.hold, hold) << flag;
  }
}

TEST_F(MovieAdaptersTest, FractionsCompareByExactSignedProducts) {
  struct Case {
    int32_t a, b, c, d;
    uint32_t at_most;
  };
  const Case cases[] = {
      {1, 3, 1, 3, 1},
      {2, 3, 1, 2, 0},
      {1, 2, 2, 3, 1},
      {65536, 1, 1, 65536, 0},            // 2^32 against 1: no 32-bit wrap
      {0x7FFFFFFF, 2, 0x7FFFFFFF, 1, 1},  // 2^31 - 1 against 2^32 - 2, not -2
      {-1, 1, 0, 1, 1},                   // sign-extended, not zero-extended
      {1, -3, 1, 3, 0},                   // 3 <= -3 is false
  };
  for (const Case& c : cases) {
    ctx.r3 = guest::sign_extend(c.a);
    ctx.r4 = guest::sign_extend(c.b);
    ctx.r5 = guest::sign_extend(c.c);
    ctx.r6 = guest::sign_extend(c.d);
    sub_829CDC18(ctx, base);
    EXPECT_EQ(ctx.r3, c.at_most) << c.a << "/" << c.b << " <= " << c.c << "/" << c.d;
  }
}

}  // namespace
}  // namespace velra::test
