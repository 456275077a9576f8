// The race course actors: the frame events of the per-frame step, the end of
// an action, the pause, and the pose matrix of the action's frame table.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The addresses are guest memory the fixture fills by hand. The prop is embedded in the actor at
// 0xF0, and its first word points to its method table, so a call on the prop goes through
// kRacePropTable to the fake addresses from kRacePropCode.
constexpr uint32_t kRaceActor = 0x83E60000;
constexpr uint32_t kRaceActorProp = kRaceActor + 0xF0;
constexpr uint32_t kRacePropTable = 0x83E61000;
constexpr uint32_t kRaceRig = 0x83E62000;
constexpr uint32_t kRaceNodes = 0x83E62100;
constexpr uint32_t kRacePairs = 0x83E62200;
constexpr uint32_t kRaceEvents = 0x83E62300;
constexpr uint32_t kRaceFrames = 0x83E62400;
constexpr uint32_t kRacePosition = 0x83E62800;
constexpr uint32_t kRacePropCode = 0x82510000;

// Runs the actor's step, pose and start against a prop whose 25 methods are fakes. Slots 4, 5, 9
// and 17 answer from the fixture's fields and stay out of the log; the other slots log their
// number, so a test can compare the order of calls.
class RaceCourseActorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x82E2DD3C, 0);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB8F8, 1.0f);
    put_u32(kRaceActorProp, kRacePropTable);
    // Each slot gets its own code address, 4 bytes apart, because a fake is found by its address
    // and must know which slot was called.
    for (uint32_t slot = 0; slot < 25; ++slot) {
      put_u32(kRacePropTable + 4 * slot, kRacePropCode + 4 * slot);
      fake(kRacePropCode + 4 * slot, [this, slot](PPCContext& c, uint8_t*) { prop(c, slot); });
    }
    for (const uint32_t a : {0x825C0658u, 0x826693D0u, 0x825C3FA8u})
      fake(a, [this, a](PPCContext& c, uint8_t*) {
        log.push_back(fmt::format("{:08X} {:08X}", a, r32(c.r3)));
      });
    put_u32(kRaceActor + 0xA0, kRaceRig);
    put_u32(kRaceRig + 24, kRaceNodes);
    put_u32(kRaceRig + 28, kRacePairs);
    // Every event code c gets distinct data: node 0x1000 + c, the 16-bit pair (-c - 1, c + 10) and
    // the word 500 + c. Code 3 has readable entries too, so a wrong firing shows up as a changed
    // actor.
    for (uint32_t c = 0; c < 4; ++c) {
      put_u32(kRaceNodes + 4 * c, 0x1000 + c);
      put_u16(kRacePairs + 4 * c, static_cast<uint16_t>(-int(c) - 1));
      put_u16(kRacePairs + 4 * c + 2, static_cast<uint16_t>(c + 10));
      put_u32(0x82B80F18 + 4 * c, 500 + c);
    }
    put_u32(kRaceActor + 0x1E4, kRaceEvents);
    put_u32(kRaceActor + 0x1E0, kRaceFrames);
    // This is the last frame index, not the count: the start test below passes 6 and finds 5
    // stored here.
    put_u32(kRaceActor + 0x1E8, 4);
    // A nonzero word marks the action as running; the step clears it when the action ends.
    put_u32(kRaceActor + 0x1D8, 1);
    put_u32(kRaceActor + 0x1F8, 0);
    put_u32(kRaceActor + 0x80, 0);
  }
  void prop(PPCContext& c, uint32_t slot) {
    switch (slot) {
      case 4: c.f1 = phase; break;
      case 5: c.r3 = playing; break;
      case 9: c.r3 = kRacePosition; break;
      // One step reads the frame twice, so the first read answers frames[0], the frame before the
      // step, and the second frames[1], the frame after it.
      case 17: c.r3 = frames[frame_reads++ % 2]; break;
      default: log.push_back(fmt::format("prop {}", slot)); break;
    }
  }
  uint32_t update() {
    log.clear();
    // The read counter must restart at 0, or the step could see the after frame first.
    frame_reads = 0;
    ctx.r3 = kRaceActor;
    ctx.r5 = 2;
    sub_825E1050(ctx, base);
    return r32(ctx.r3);
  }
  std::vector<std::string> log;
  uint32_t frames[2] = {0, 0};
  uint32_t frame_reads = 0;
  uint32_t playing = 1;
  double phase = 0.0;
};

TEST_F(RaceCourseActorTest, FrameEventsFireOnlyOnAFrameChangeAndForCodesZeroToTwo) {
  struct Case {
    uint32_t before, after, code;
    bool fires;
  };
  const Case cases[] = {{2, 2, 1, false}, {2, 3, 1, true},  {2, 3, 0, true},
                        {2, 3, 2, true},  {2, 3, 3, false}, {1, 3, 7, false}};
  for (const Case& c : cases) {
    put_u32(kRaceActor + 0x80, 0);
    // 99 is a marker no case's code equals, so it survives exactly when no event was stored.
    put_u32(kRaceActor + 0x1EC, 99);
    // The event table is indexed by the frame reached, so the code goes to entry after, not
    // before.
    put_u32(kRaceEvents + 4 * c.after, c.code);
    frames[0] = c.before;
    frames[1] = c.after;
    EXPECT_EQ(update(), 0u);
    EXPECT_EQ(u32(kRaceActor + 0x80), c.fires ? 1u : 0u) << c.after << " " << c.code;
    if (!c.fires) {
      EXPECT_EQ(u32(kRaceActor + 0x1EC), 99u);
      continue;
    }
    EXPECT_EQ(u32(kRaceActor + 0x00), 0x1000 + c.code);
    // The first half of the pair is stored as 16 bits and must arrive sign-extended: code 1 is
    // stored as 0xFFFE and read here as -2.
    EXPECT_EQ(static_cast<int32_t>(u32(kRaceActor + 0x78)), -int32_t(c.code) - 1);
    EXPECT_EQ(u32(kRaceActor + 0x7C), c.code + 10);
    EXPECT_EQ(u32(kRaceActor + 0x84), c.code);
    EXPECT_EQ(u32(kRaceActor + 0x1EC), c.code);
    EXPECT_EQ(u32(kRaceActor + 0x1F0), 500 + c.code);
  }
}

TEST_F(RaceCourseActorTest, TheLastFrameIsToldAndTheSimulationAlwaysRuns) {
  frames[0] = 3;
  frames[1] = 4;  // reaches the last index
  update();
  // The argument of 825C0658 is read back from the actor after the step, which ties the call to
  // the word at 0xAC without fixing its value.
  EXPECT_EQ(log,
            (std::vector<std::string>{
                "prop 19", "prop 22", "825C0658 " + fmt::format("{:08X}", u32(kRaceActor + 0xAC)),
                "826693D0 00000000", fmt::format("825C3FA8 {:08X}", kRaceActor + 0xA0)}));
  // An ended action reports 1 once and goes idle; paused or idle actors only
  // run the simulation.
  playing = 0;
  EXPECT_EQ(update(), 1u);
  EXPECT_EQ(u32(kRaceActor + 0x1D8), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{fmt::format("825C3FA8 {:08X}", kRaceActor + 0xA0)}));
  // The prop plays again, but the word at 0x1D8 is still 0 from the end of the action, so the step
  // stays idle and logs just the simulation call.
  playing = 1;
  EXPECT_EQ(update(), 0u);
  EXPECT_EQ(log.size(), 1u);
  put_u32(kRaceActor + 0x1D8, 1);
  // The action is active again and the frames still go from 3 to 4, yet the pause word keeps the
  // last-frame calls out of the log.
  put_u32(0x82E2DD3C, 1);
  EXPECT_EQ(update(), 0u);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(RaceCourseActorTest, PoseClampsTheFrameAndEndsAtTheActionOrigin) {
  // Entries f: angles 0 except entry 5, the one after the last frame.
  for (uint32_t f = 0; f < 6; ++f)
    for (uint32_t k = 0; k < 4; ++k) put_f32(kRaceFrames + 16 * f + 4 * k, f == 5 ? 0.5f : 0.0f);
  put_f32(kRaceActor + 0x1D0, 0.0f);
  const float origin[] = {1.0f, 2.0f, 3.0f, 1.0f};
  for (uint32_t k = 0; k < 4; ++k) put_f32(kRaceActor + 0x1B0 + 4 * k, origin[k]);
  const uint32_t out = 0x83E63000;
  // Both frame answers are the same, so it does not matter which of the two the read counter
  // gives. The whole 64-byte matrix is returned, so two poses are compared bit for bit.
  auto pose = [&](int32_t frame, double t) {
    frames[0] = frames[1] = static_cast<uint32_t>(frame);
    phase = t;
    ctx.r3 = out;
    ctx.r4 = kRaceActor;
    sub_825E14E8(ctx, base);
    EXPECT_EQ(r32(ctx.r3), out);
    // The fourth row, at byte 48, must hold the action's origin whatever the frame and phase are.
    for (uint32_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(f32(out + 48 + 4 * k), origin[k]) << frame;
    return bytes(out, 64);
  };
  // A negative frame takes entry 0; a frame past the last takes the last
  // entry and still blends toward the one after it.
  EXPECT_EQ(pose(-3, 0.5), pose(0, 0.5));
  // The last index is 4, so frame 9 uses entry 4 and blends toward entry 5, the one entry with
  // nonzero angles; the two phases test different blend weights.
  EXPECT_EQ(pose(9, 1.0), pose(4, 1.0));
  EXPECT_EQ(pose(9, 0.25), pose(4, 0.25));
}

TEST_F(RaceCourseActorTest, AStartStoresTheActionAndTellsThePropInOrder) {
  put_f32(0x82B803EC, 2.0f);
  put_f32(0x821CE35C, 3.0f);
  put_f64(0x823EC6D0, 3.0);
  put_f32(0x821E2EC8, 10.0f);
  put_u32(0x82B80EF8 + 4 * 6, 0x77);
  put_f32(kRacePosition, 4.0f);
  fake(0x825C04B0, [this](PPCContext&, uint8_t*) { log.push_back("825C04B0"); });
  fake(0x82668FB8, [this](PPCContext& c, uint8_t*) {
    // The logged lane must be 4, the prop position given by slot 9, and not the 1.5 the start
    // receives in the same register.
    log.push_back(fmt::format("sound {:X} {}", r32(c.r3), guest::v128_element(c.v[1], 0)));
  });
  struct Case {
    float parameter, playback;
  };
  // The playback value is 10 less twice the parameter, capped at 3.
  for (const Case& c : {Case{1.0f, 8.0f}, Case{1.5f, 7.0f}, Case{2.0f, 7.0f}}) {
    log.clear();
    ctx.r3 = kRaceActor;
    ctx.r6 = 12;
    ctx.r7 = kRaceFrames;
    ctx.r8 = kRaceEvents;
    ctx.r9 = 6;
    ctx.r10 = 6;
    ctx.f1 = 0.25;
    ctx.f2 = c.parameter;
    ctx.v[1] = {};
    guest::v128_set_element(ctx.v[1], 0, 1.5f);
    sub_825E0E70(ctx, base);
    // The cap applies to the doubled parameter: 1.0 gives 10 - 2 = 8, 1.5 gives 10 - 3 = 7, and
    // 2.0 doubles to 4, is cut to 3 and gives 7 as well.
    EXPECT_EQ(f32(kRaceActor + 0x1DC), c.playback) << c.parameter;
    EXPECT_EQ(log, (std::vector<std::string>{"prop 14", "prop 12", "prop 0", "prop 21", "prop 23",
                                             "prop 24", "825C04B0", "sound 77 4"}));
  }
  EXPECT_EQ(u32(kRaceActor + 0x1D8), 1u);
  // Six frames were passed, so the last index is 5.
  EXPECT_EQ(u32(kRaceActor + 0x1E8), 5u);
  EXPECT_EQ(u32(kRaceActor + 0x1F4), 6u);
  EXPECT_EQ(u32(kRaceActor + 0x1F8), 0u);
  EXPECT_EQ(f32(kRaceActor + 0x1D0), 0.25f);
  EXPECT_EQ(f32(kRaceActor + 0x1B0), 1.5f);
  EXPECT_FLOAT_EQ(f32(kRaceActor + 0x20 + 48), 1.5f);  // the pose reached the matrix
}

}  // namespace
}  // namespace velra::test
