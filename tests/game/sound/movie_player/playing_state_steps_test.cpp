// The player engine's steps: the state-2 handler by request, the stall step
// counting entries, the fill test, the stream choice, the end-position and
// stall end tests, the work test, the flush and the reset that rebuilds the
// player in place with its settings.
#include "instance_control_fixture.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/save_area_records.h"
#include "sound/video_decoder/time_source_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

constexpr uint32_t kRingObject = 0x83E07000, kRingTable = 0x83E07100, kRingQuery = 0x82A79000;

class PlayingStateStepsTest : public InstanceControlTest {
 protected:
  void SetUp() override {
    InstanceControlTest::SetUp();
    // Slot 4 is the video input: a ring of 100 bytes holding `ring_bytes`.
    word(VDI::kInputChannel, 4);
    put_u32(channel_address(instance, 4) + StreamSlot::kBuffer, kRingObject);
    put_u32(channel_address(instance, 4) + StreamSlot::kCapacity, 100);
    put_u32(kRingObject, kRingTable);
    put_u32(kRingTable + game::streaming::DataBufferInterface::kSizeOfKind, kRingQuery);
    fake(kRingQuery, [this](PPCContext& c, uint8_t*) {
      ++ring_queries;
      c.r3 = ring_bytes;
    });
    set_option(70, 1000);
  }
  void sample(int32_t time, int32_t rate) {
    word(VDI::kSampleTime, time);
    word(VDI::kSampleRate, rate);
  }
  uint32_t ring_bytes = 0;
  int ring_queries = 0;
};

TEST_F(PlayingStateStepsTest, StateTwoWaitsForDataThenFollowsTheRequest) {
  // The enabled video stream has no data at its picture output: the state
  // stays whatever is requested.
  node_class_rig::install(base, instance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  set_option(5, 1);
  set_held(1, 1);  // its input holds data, so the housekeeping keeps it enabled
  word(VDI::kState, 2);
  word(VDI::kRequested, 4);
  EXPECT_EQ(static_cast<int32_t>(run(sub_829C35D8, instance)), 2);
  EXPECT_TRUE(component_calls.empty());

  component(kPictureOutput, PlayerNode::kStatus, 1);
  struct Case {
    int32_t request, next;
  };
  for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{5, 2}, Case{1, 2}, Case{7, 2}, Case{-1, 2},
                        Case{4, 4}, Case{6, 4}}) {
    SCOPED_TRACE(c.request);
    component_calls.clear();
    word(VDI::kRequested, c.request);
    EXPECT_EQ(static_cast<int32_t>(run(sub_829C35D8, instance)), c.next);
    EXPECT_EQ(calls_of(kPlayingOutput, 6), c.next == 4 ? 1u : 0u) << "output started";
  }
  // A preroll that is not over yet: ready to present (3), the output idle.
  set_option(14, 1);
  set_option(45, 5);
  word(VDI::kFrameClock, 4);
  component_calls.clear();
  word(VDI::kRequested, 4);
  EXPECT_EQ(static_cast<int32_t>(run(sub_829C35D8, instance)), 3);
  EXPECT_EQ(calls_of(kPlayingOutput, 6), 0u);
}

TEST_F(PlayingStateStepsTest, StallCounterCountsEntriesNotSteps) {
  // A playing video instance with a starved input: 0.9 s decoded less its
  // leads, the clock at 1 s stalls it, at 0.9 s it may resume.
  word(VDI::kState, 4);
  set_option(67, 1);
  set_option(15, 1);
  set_option(5, 1);
  set_option(68, 100000);
  set_option(69, 100000);
  word(VDI::kInputStarved, 1);
  word(VDI::kLatestTime, 90000);
  word(VDI::kLatestRate, 90000);
  struct Step {
    int32_t clock;
    int32_t hold, count;
  };
  for (const Step& s :
       {Step{1000, 1, 1}, Step{1000, 1, 1}, Step{1000, 1, 1}, Step{900, 0, 1}, Step{1000, 1, 2}}) {
    sample(s.clock, 1000);
    EXPECT_EQ(run(sub_829C3728, instance), 0u);
    EXPECT_EQ(word(VDI::kHold), s.hold);
    EXPECT_EQ(word(VDI::kHoldCount), s.count);
  }
}

TEST_F(PlayingStateStepsTest, FillTestOfTheCurrentSlot) {
  struct Case {
    uint32_t bytes, capacity;
    int32_t param70;
    uint32_t filled;
  };
  const Case cases[] = {
      {80, 100, 1000, 1}, {79, 100, 1000, 0}, {79, 99, 1000, 1},  // 80 % of 99 truncates to 79
      {50, 100, 50, 1},   {49, 100, 50, 0},                       // parameter 70 alone
  };
  for (const Case& c : cases) {
    ring_bytes = c.bytes;
    put_u32(channel_address(instance, 4) + StreamSlot::kCapacity, c.capacity);
    set_option(70, c.param70);
    EXPECT_EQ(run(sub_829C2690, instance), c.filled) << c.bytes << " of " << c.capacity;
  }
  // No slot (8), a number past the slots, or no ring: nothing held, nothing asked.
  ring_queries = 0;
  ring_bytes = 100;
  for (int32_t slot : {8, 9, -1}) {
    word(VDI::kInputChannel, slot);
    EXPECT_EQ(run(sub_829C2690, instance), 0u) << slot;
  }
  word(VDI::kInputChannel, 4);
  put_u32(channel_address(instance, 4) + StreamSlot::kBuffer, 0);
  EXPECT_EQ(run(sub_829C2690, instance), 0u);
  EXPECT_EQ(ring_queries, 0);
}

TEST_F(PlayingStateStepsTest, StreamChoiceByTheTwoFlags) {
  struct Case {
    int32_t flag_b, flag_a, param25;
    uint64_t counter_unusable;
    int32_t param72, choice;
  };
  const Case cases[] = {
      {1, 0, 9, 0, 0, 1}, {0, 1, 9, 0, 0, 2}, {0, 0, 9, 0, 0, 3},
      {2, 0, 9, 0, 0, 3}, {1, 1, 2, 1, 1, 2},  // both: a choice already made stays
      {1, 1, 0, 1, 1, 3}, {1, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag_b << c.flag_a << " " << c.param25);
    word(VDI::kStreamFlagB, c.flag_b);
    word(VDI::kStreamFlagA, c.flag_a);
    set_option(25, c.param25);
    set_option(72, c.param72);
    // The performance counter is unusable at a frequency of 1, usable at 2.
    put_u64(game::video_decoder::kCounterFrequency, c.counter_unusable != 0 ? 1 : 2);
    run(sub_829C2518, instance);
    EXPECT_EQ(get_option(25), c.choice);
  }
}

TEST_F(PlayingStateStepsTest, EndPositionAndStallEndTests) {
  // End position 3 s (parameters 20/21) against the clock sample.
  struct Case {
    int32_t end, end_rate, time, rate;
    uint32_t reached;
  };
  for (const Case& c :
       {Case{3000, 1000, 3000, 1000, 0}, Case{3000, 1000, 3001, 1000, 1}, Case{6, 2, 3001, 1000, 1},
        Case{6, 2, 2999, 1000, 0}, Case{3000, 1000, -1, 1000, 0}, Case{-4, 1000, 9000, 1000, 0}}) {
    set_option(20, c.end);
    set_option(21, c.end_rate);
    sample(c.time, c.rate);
    EXPECT_EQ(run(sub_829C27B8, instance), c.reached)
        << c.end << "/" << c.end_rate << " at " << c.time;
  }
  // The stall end test fires only for a presenting player that is neither
  // paused nor stalled, and then records the clock's stall code. Here the
  // clock sample has not changed for 4 s against a limit of 3 s.
  set_option(6, 1);
  set_option(51, 3);
  word(VDI::kCounterClock, 5000);
  word(VDI::kReferenceMark, 1000);
  word(VDI::kCounterRate, 1000);
  struct Stall {
    int32_t state, pause, hold;
    uint32_t fires;
  };
  for (const Stall& s : {Stall{4, 0, 0, 1}, Stall{4, 2, 0, 1}, Stall{4, 1, 0, 0}, Stall{4, 0, 1, 0},
                         Stall{3, 0, 0, 0}, Stall{6, 0, 0, 0}}) {
    errors.clear();
    word(VDI::kState, s.state);
    word(VDI::kPause, s.pause);
    word(VDI::kHold, s.hold);
    EXPECT_EQ(run(sub_829C2908, instance), s.fires) << s.state << s.pause << s.hold;
    EXPECT_EQ(errors.size(), s.fires);
    if (s.fires == 1) {
      EXPECT_EQ(errors.back(), std::make_pair(instance, 0xFF000222u));
    }
  }
}

TEST_F(PlayingStateStepsTest, WorkTestAndFlush) {
  for (int32_t state : {-1, 0, 1, 2, 3, 4, 5, 6}) {
    for (int32_t pending : {0, 1}) {
      word(VDI::kState, state);
      word(VDI::kPending, pending);
      const uint32_t idle = state >= 1 && state <= 4 && pending != 0 ? 0 : 1;
      EXPECT_EQ(run(sub_829C2270, instance), idle) << state << " " << pending;
    }
  }
  // The flush asks for preroll (parameter 47 = 1) or presenting, and always
  // makes a service request.
  word(VDI::kState, 4);
  for (const auto& [mode, requested] : {std::pair{1, 3}, {0, 4}, {2, 4}}) {
    word(VDI::kRequested, 1);
    word(VDI::kPending, 0);
    set_option(47, mode);
    EXPECT_EQ(run(sub_829C33E0, instance), 0u);
    EXPECT_EQ(word(VDI::kRequested), requested) << mode;
    EXPECT_EQ(word(VDI::kPending), 1);
  }
  word(VDI::kState, 0);
  word(VDI::kPending, 0);
  EXPECT_EQ(run(sub_829C33E0, instance), 0xFF000132u);
  EXPECT_EQ(errors.back(), std::make_pair(0u, 0xFF000132u));
  EXPECT_EQ(word(VDI::kPending), 0);
  // The late library step records the default code and clears the frame hook.
  put_u32(kFrameHook, 0x829A0000);
  run(sub_829C2F88, 0);
  EXPECT_EQ(errors.back(), std::make_pair(0u, 0xFF000201u));
  EXPECT_EQ(u32(kFrameHook), 0u);
}

class PlayerResetTest : public InstanceControlTest {
 protected:
  static constexpr uint32_t kSaveArea = 0x40600000;
  void SetUp() override {
    InstanceControlTest::SetUp();
    // The player was built in a work area of its own size at its address.
    put_u32(instance + DecoderInstanceConfig::kWorkArea, instance);
    put_u32(instance + DecoderInstanceConfig::kWorkSize, VDI::kSize);
    put_u32(instance + DecoderInstanceConfig::kSizeWord, 256);
    for (uint32_t i = 0; i < VDI::kCallbacksSize; ++i) put_u8(instance + VDI::kCallbacks + i, i);
    for (uint32_t k = 0; k < kOptionCount; ++k) {
      put_u32(instance + VDI::kRetained + 4 * k, 0x700 + k);
      put_u32(instance + VDI::kOptions + 4 * k, 0x900 + k);
    }
    word(VDI::kErrorRecord, 0x829A1000);
    word(VDI::kErrorRecord + 4, 0x51);
    word(VDI::kTimeCallback, 0x829A2000);
    word(VDI::kTimeCallbackUser, 0x52);
    word(VDI::kCounterCallback, 0x829A3000);
    word(VDI::kCounterWrap, 0xFFFF);
    word(VDI::kCounterUser, 0x53);
    word(VDI::kSkipCallback, 0x829A4000);
    word(VDI::kSpeed, 1500);
    word(VDI::kPaceFrames, 1);
    word(VDI::kPaceRefreshes, 2);
    word(VDI::kQueueMemory, 0x40610000);
    word(VDI::kQueueCapacity, 0x80);  // entries
    word(VDI::kBlock13760, kSaveArea);
    put_u32(kSaveArea + PlayerSaveArea::kCallerBase, 44100);
    put_u32(kSaveArea + PlayerSaveArea::kCallerDivisor, 2);
    put_u32(kSaveArea + PlayerSaveArea::kCallerMultiplier, 1);
    put_u32(kSaveArea + PlayerSaveArea::kForcedRate, 88200);
    put_u32(kSaveArea + PlayerSaveArea::kCallerOffset, 7);
    word(VDI::kFramesOut, 77);  // what the rebuild forgets
    word(VDI::kState, 0);       // under re-initialisation
    // The nodes have classes, so the release (method 4) reaches the fixture.
    // Releasing their work, they also clear the caller's rate words of the
    // save area: only the reset's own re-application puts them back.
    node_class_rig::install(base, instance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
    actions[0x829D1760] = [this, node_call = actions[0x829D1760]](PPCContext& c, uint8_t* b) {
      node_call(c, b);
      if (guest::r32(c.r5) != 4) return;
      for (uint32_t offset : {PlayerSaveArea::kCallerBase, PlayerSaveArea::kCallerDivisor,
                              PlayerSaveArea::kCallerMultiplier, PlayerSaveArea::kForcedRate,
                              PlayerSaveArea::kCallerOffset}) {
        put_u32(kSaveArea + offset, 0);
      }
    };
  }
  // The slot-1 time-stamp queue: (entries, capacity).
  std::pair<uint32_t, uint32_t> video_queue() const {
    const uint32_t queue = channel_address(instance, 1) + StreamSlot::kTimestamps;
    return {u32(queue), u32(queue + 4)};
  }
};

TEST_F(PlayerResetTest, RebuildKeepsTheSettings) {
  EXPECT_EQ(run(sub_829C39D8, instance), 0u);
  EXPECT_EQ(word(VDI::kState), 1) << "rebuilt";
  EXPECT_EQ(word(VDI::kFramesOut), 0) << "the rebuild ran";
  for (uint32_t k : {0u, 25u, 99u}) {
    EXPECT_EQ(option(instance, k), 0x700 + k) << k;
    EXPECT_EQ(retained(instance, k), 0x700 + k) << k;
  }
  for (uint32_t i = 0; i < VDI::kCallbacksSize; ++i) {
    EXPECT_EQ(u8(instance + VDI::kCallbacks + i), i) << i;
  }
  EXPECT_EQ(u32(instance + VDI::kErrorRecord), 0x829A1000u);
  EXPECT_EQ(u32(instance + VDI::kErrorRecord + 4), 0x51u);
  EXPECT_EQ(u32(instance + VDI::kTimeCallback), 0x829A2000u);
  EXPECT_EQ(u32(instance + VDI::kTimeCallbackUser), 0x52u);
  EXPECT_EQ(u32(instance + VDI::kCounterCallback), 0x829A3000u);
  EXPECT_EQ(u32(instance + VDI::kCounterWrap), 0xFFFFu);
  EXPECT_EQ(u32(instance + VDI::kCounterUser), 0x53u);
  EXPECT_EQ(u32(instance + VDI::kSkipCallback), 0x829A4000u);
  EXPECT_EQ(u32(instance + VDI::kPaceFrames), 1u);
  EXPECT_EQ(u32(instance + VDI::kPaceRefreshes), 2u);
  EXPECT_EQ(u32(instance + VDI::kSpeed), 1500u) << "the speed is set again";
  EXPECT_EQ(u32(instance + VDI::kBlock13760 + game::video_decoder::PlayerSaveLink::kSaveArea),
            kSaveArea);
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kForcedRate), 88200u);
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kCallerBase), 44100u);
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kCallerDivisor), 2u);
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kCallerMultiplier), 1u);
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kCallerOffset), 7u);
  // The queue memory is given again: its entries and their number.
  EXPECT_EQ(video_queue(), std::make_pair(0x40610000u, 0x80u));
  EXPECT_TRUE(errors.empty());
}

// The queue's capacity survives any number of resets: after ten, a queue
// given 24 entries' worth of memory (8 bytes in, so 23 whole entries after
// the alignment) still takes 23 pushes and refuses only the 24th.
TEST_F(PlayerResetTest, TenResetsKeepTheWholeTimeStampQueue) {
  constexpr uint32_t kMemory = 0x40620004, kEntry = 0x40630000, kFull = 0x40630020;
  const auto push = [&] {
    ctx.r3 = instance;
    ctx.r4 = 1;
    ctx.r5 = kEntry;
    ctx.r6 = kFull;
    sub_829D4278(ctx, base);
    return guest::r32(ctx.r3);
  };
  word(VDI::kState, 1);
  ASSERT_EQ(run(sub_829D4210, instance, kMemory, 24 * 16), 0u);
  ASSERT_EQ(video_queue(), std::make_pair(0x40620008u, 23u));
  for (int k = 0; k < 10; ++k) {
    word(VDI::kState, 0);
    ASSERT_EQ(run(sub_829C39D8, instance), 0u) << "reset " << k;
  }
  EXPECT_EQ(video_queue(), std::make_pair(0x40620008u, 23u));
  watch_errors(instance + VDI::kErrorRecord, instance);
  for (uint32_t i = 0; i < 23; ++i) {
    put_u64(kEntry, 9000 + i);
    put_u32(kEntry + 8, 0x100 * i);
    put_u32(kEntry + 12, 0x80);
    ASSERT_EQ(push(), 0u) << "push " << i;
    EXPECT_EQ(u32(kFull), i == 22 ? 1u : 0u) << i;
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(push(), 0xFF000421u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, 0xFF000421}}));
}

TEST_F(PlayerResetTest, NormalSpeedAndNoSaveAreaAreNotReapplied) {
  word(VDI::kSpeed, 1000);
  word(VDI::kBlock13760, 0);
  EXPECT_EQ(run(sub_829C39D8, instance), 0u);
  // The rebuilt player starts at normal speed, the speed it keeps.
  EXPECT_EQ(u32(instance + VDI::kSpeed), 1000u);
  EXPECT_EQ(u32(instance + VDI::kBlock13760 + game::video_decoder::PlayerSaveLink::kSaveArea), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerResetTest, RefusedReleaseOrFailedRebuildEndTheReset) {
  // A node refuses to release its work: that answer, nothing rebuilt or
  // re-applied.
  component_answers[{kPictureOutput, 4}] = 0x44;
  EXPECT_EQ(run(sub_829C39D8, instance), 0x44u);
  EXPECT_EQ(word(VDI::kFramesOut), 77);
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kForcedRate), 0u);
  EXPECT_EQ(option(instance, 25), 0x900u + 25);
  // No work area to rebuild in: the default record gets 0xFF000202.
  component_answers.clear();
  neighbours.clear();
  put_u32(instance + DecoderInstanceConfig::kWorkArea, 0);
  EXPECT_EQ(run(sub_829C39D8, instance), 0xFF000202u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000202}}));
  EXPECT_EQ(u32(kSaveArea + PlayerSaveArea::kCallerBase), 0u);
}

}  // namespace
}  // namespace velra::test
