// The tug of war's state task and player task on script fibers: the state
// dispatch with its entered flag, sub-step and frames in state, what the mode
// byte stops, and the initialisation and teardown around the tasks.
#include <string>
#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "minigames/pushing_contests/tug_of_war.h"

namespace velra::test {
namespace {

using namespace velra::game::tug_of_war;

constexpr uint32_t kStateTask = 4, kPlayerTask = 7;
constexpr uint32_t kFakeHandlers = 0x82A79100;  // handler of state s at + 4 * s

class TugOfWarTasksTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    for (uint32_t s = 0; s < 8; ++s) {
      put_u32(kHandlerTable + 4 * s, kFakeHandlers + 4 * s);
      fake(kFakeHandlers + 4 * s, [this, s](PPCContext&, uint8_t* b) {
        const TugOfWarState& r = state_record(b);
        seen.push_back(fmt::format("s{} e{} t{} f{}", s, r.entered, r.step, r.state_frames.get()));
        if (on_handler) on_handler(s, b);
      });
    }
    put_u8(kStartList, kPlayerTask);
    put_u32(kStartList + 4, 0x826A13E8);
    put_u8(kStartList + 8, 0xFF);
    // Nothing requested, so the motion steps of the player task stay idle.
    for (uint32_t p = 0; p < 2; ++p) character(base, p).request = kNoMotion;
  }
  // Runs both tasks for one scheduler pass per entry of `before`.
  void run(const std::vector<std::function<void(uint8_t*)>>& before,
           std::function<void(size_t, uint8_t*)> after = {}) {
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      make_scheduler_fiber(c, b);
      create_task(c, b, kStateTask, 0x8269FB38);
      create_task(c, b, kPlayerTask, 0x826A13E8);
      for (size_t i = 0; i < before.size(); ++i) {
        before[i](b);
        sub_8258CC00(c, b);
        if (after) after(i, b);
      }
      for (uint32_t t : {kStateTask, kPlayerTask}) {
        c.r3 = t;
        sub_8258CE60(c, b);
      }
    });
  }
  std::vector<std::string> seen;
  std::function<void(uint32_t, uint8_t*)> on_handler;
};

// A state change that a handler makes is seen at the next frame as the first
// frame of the new state: entered 1, sub-step 0 and frames in state 0, then
// the counter runs on.
TEST_F(TugOfWarTasksTest, AStateChangeShowsAsAFreshStateAtTheNextFrame) {
  state_record(base).state = 1;
  kStateCopy(base) = 0xEE;
  on_handler = [](uint32_t s, uint8_t* b) {
    TugOfWarState& r = state_record(b);
    r.step = 5;
    if (s == 1 && r.state_frames.get() == 1) r.state = 3;
  };
  const auto nothing = [](uint8_t*) {};
  run({nothing, nothing, nothing, nothing});
  EXPECT_EQ(seen,
            (std::vector<std::string>{"s1 e1 t0 f0", "s1 e0 t5 f1", "s3 e1 t0 f0", "s3 e0 t5 f1"}));
  EXPECT_EQ(kStateCopy(base), 3);
}

// While the mode byte is set no handler runs and the frames in state stand,
// but the display is drawn and the player task keeps its per-frame copies.
TEST_F(TugOfWarTasksTest, TheModeByteStopsOnlyTheStateHandlers) {
  state_record(base).state = 4;
  kStateCopy(base) = 4;
  state_record(base).state_frames = 10;
  // The display is active in state 4: each call adds the fade step to the level.
  hud_fade(base).step = 1;
  hud_fade(base).maximum = 100;
  std::vector<int> displays, frames;
  std::vector<uint16_t> copies;
  run({[](uint8_t* b) {
         kModeByte(b) = 1;
         character(b, 1).motion = 0x1234;
       },
       [](uint8_t* b) { character(b, 1).motion = 0x2345; }, [](uint8_t* b) { kModeByte(b) = 0; }},
      [&](size_t, uint8_t* b) {
        displays.push_back(hud_fade(b).level.get());
        frames.push_back(state_record(b).state_frames.get());
        copies.push_back(player(b, 1).previous_motion.get());
      });
  EXPECT_EQ(seen, std::vector<std::string>{"s4 e0 t0 f11"});
  EXPECT_EQ(frames, (std::vector<int>{10, 10, 11}));
  EXPECT_EQ(displays, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copies, (std::vector<uint16_t>{0x1234, 0x2345, 0x2345}));
}

// The initialisation: the state record's start values, both players set up,
// player 0 on the pad and player 1 the computer, the two flag bytes and the
// display fade reset.
TEST_F(TugOfWarTasksTest, InitialisationSetsTheRecordsUp) {
  TugOfWarState& s = state_record(base);
  s.state = 4;
  s.winner = 1;
  s.wins[1] = 2;
  s.bout_counter = 3;
  kStateCopy(base) = 7;
  character(base, 0).computer = 1;
  character(base, 3).computer = 1;
  put_u8(0x8395290C, 9);
  hud_fade(base).level = 12;
  sub_8269FBF8(ctx, base);
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.entered, 1);
  EXPECT_EQ(s.winner, 0xFF);
  EXPECT_EQ(s.bouts_needed.get(), 3);
  EXPECT_EQ(s.wins[1].get(), 0);
  EXPECT_EQ(s.bout_counter.get(), 0);
  EXPECT_EQ(kStateCopy(base), 0);
  EXPECT_EQ(character(base, 0).computer, 0);
  EXPECT_EQ(character(base, 1).computer, 1);
  EXPECT_EQ(u8(0x839528FC), 1);
  EXPECT_EQ(u8(0x8395290C), 0);
  EXPECT_EQ(player(base, 1).character.get(), character_address(1));
  EXPECT_EQ(hud_fade(base).level.get(), 0);
  EXPECT_EQ(hud_fade(base).maximum.get(), 20);
  EXPECT_EQ(hud_fade(base).start_timer.get(), -1);
}

// The teardown marks the girl of the other side for each player who won a
// bout (no girl for an index of 9 or more), releases the camera track slot
// and deletes slot 4 and the start list's tasks.
TEST_F(TugOfWarTasksTest, TeardownMarksGirlsAndDeletesTheTasks) {
  constexpr uint32_t kSlots = 0x83E00000;
  put_u32(0x839BC490, kSlots);
  put_u32(0x839BC4B8, 2);
  put_u32(kSlots + 4144 * 2 + 3620, 1);
  put_u8(0x82BE4B58 + 0x21, 4);  // player 1's code 0x21: girl 4
  put_u8(0x82BE4B58 + 0x22, 9);  // player 0's code 0x22: no girl
  character(base, 1).code = 0x21;
  character(base, 0).code = 0x22;
  for (uint32_t p = 0; p < 4; ++p) character(base, p).participant = 1;
  kEventActive(base) = 1;
  state_record(base).wins[0] = 1;
  state_record(base).wins[1] = 2;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, kStateTask, 0x8269FB38);
    create_task(c, b, kPlayerTask, 0x826A13E8);
    sub_8269F9F0(c, b);
  });
  EXPECT_EQ(u8(0x8398816C + 312 * 4), 1);
  for (uint32_t g = 0; g < 9; ++g) {
    if (g != 4) {
      EXPECT_EQ(u8(0x8398816C + 312 * g), 0) << g;
    }
  }
  EXPECT_EQ(u32(kSlots + 4144 * 2 + 4132), 0xFFFFFFFFu);
  EXPECT_EQ(velra::game::task(base, kStateTask).flags.get() & 1, 0u);
  EXPECT_EQ(velra::game::task(base, kPlayerTask).flags.get() & 1, 0u);
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(character(base, p).participant, 0) << p;
  EXPECT_EQ(kEventActive(base), 0);
}

// A start list without its end byte: the walk deletes one entry per task
// slot (24) and leaves the task named by a 25th entry alone.
TEST_F(TugOfWarTasksTest, TheTeardownWalksAtMostOneStartEntryPerTaskSlot) {
  constexpr uint32_t kLiveTask = 9;
  for (uint32_t i = 0; i < 24; ++i) put_u8(kStartList + 8 * i, kPlayerTask);
  put_u8(kStartList + 8 * 24, kLiveTask);
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, kPlayerTask, 0x826A13E8);
    create_task(c, b, kLiveTask, 0x826A13E8);
    sub_8269F9F0(c, b);
  });
  EXPECT_EQ(velra::game::task(base, kPlayerTask).flags.get() & 1, 0u);
  EXPECT_EQ(velra::game::task(base, kLiveTask).flags.get() & 1, 1u);
}

}  // namespace
}  // namespace velra::test
