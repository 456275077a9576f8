// The pushing contest's task on script fiber slot 4: state 0's enter once at
// the start with the start matrix set, then one contest frame per scheduler
// pass with the running word stored again each frame.
#include "core/main_loop/main_loop_test.h"
#include "minigames/pushing_contests/push_contest.h"

namespace velra::test {
namespace {

namespace contest = game::push_contest;

class PushContestTaskTest : public MainLoopTest {};

TEST_F(PushContestTaskTest, EntersStateZeroOnceThenOneFramePerPass) {
  constexpr uint32_t kEnter = 0x82A00000;
  put_u32(contest::kStateTable, kEnter);
  fake(kEnter, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), contest::kPushContestState);
    mark("enter 0");
  });
  for (uint32_t k = 0; k < 16; ++k) put_u32(contest::kStartMatrix + 4 * k, 0x3F800000 + k);
  contest::kPauseByte(base) = 1;  // frames without the state machine
  auto& s = contest::contest_state(base);
  s.state = 3;
  s.next_state = 5;
  s.phase_frames = 9;
  s.platform_enabled = 1;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 4, 0x82699CC0);
    sub_8258CC00(c, b);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter 0", "8269D6D0", "8269D6D0"}));
    EXPECT_EQ(s.running, 1);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.next_state, 0);
    EXPECT_EQ(s.phase_frames, 0);
    EXPECT_EQ(s.platform_enabled, 0);
    EXPECT_EQ(guest::load_u32(b, 0x833B7460 + 60), 0x3F80000Fu);
    EXPECT_EQ(guest::load_u32(b, 0x834C1230), 0x3F800000u);
    clear_trace();
    s.running = 0;
    sub_8258CC00(c, b);
    EXPECT_EQ(trace, (std::vector<std::string>{"8269D6D0", "8269D6D0"}));
    EXPECT_EQ(s.running, 1);
    c.r3 = 4;
    sub_8258CE60(c, b);
  });
}

}  // namespace
}  // namespace velra::test
