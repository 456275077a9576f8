// Contact, block-window and ball-body checks of the volleyball players over
// small player, joint and ball fixtures; the body contact test and the hit
// reaction are answered through the unbuilt-routine observer.
#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kBodyContact = 0x826902C0, kHitReaction = 0x826906B0;
constexpr uint32_t kMotionReach = 0x823EBE9C, kBodyClearance = 0x82064494;
constexpr uint32_t kWindowTop = 0x821CE554, kWindowFloor = 0x821CE4A4;

class ContactChecksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, 1.0f);
    put_f32(kGravityFactor, 0.5f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(kWindowTop, 0.25f);
    put_f32(kWindowFloor, 1.0f);
    put_f32(kBodyClearance, 0.75f);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{:08X}({})", address, guest::r32(c.r3)));
      if (address == kBodyContact) {
        body_args.push_back({guest::r32(c.r5), c.f1});
        c.r3 = body.count(guest::r32(c.r3)) ? 1 : 0;
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void joint(uint32_t p, uint32_t j, float x, float y, float z) {
    guest::at<VolleyVec3>(base, kJointMatrices + 2048 * p + 64 * j + 48) = {x, y, z};
  }
  // A still flight: the ball's position one step ahead is the origin.
  void path(VolleyVec3 from, VolleyVec3 to) {
    ball(base).pos = from;
    ball(base).origin = to;
  }
  uint32_t run(void (*fn)(PPCContext&, uint8_t*), uint32_t p) {
    ctx.r3 = p;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<std::string> calls;
  std::vector<std::pair<uint32_t, double>> body_args;
  std::map<uint32_t, bool> body;
};

TEST_F(ContactChecksTest, ContactCheckTakesTheMotionsHandOnce) {
  // Player 1 at z 2, the ball's step (0, 1, 1) to (2, 1, 1). Joint 5 is 0.2
  // from it (inside the radius 0.5), joint 11 far. Player 0 can be put in
  // action class 4.
  joint(1, 5, 1.0f, 1.2f, 1.0f);
  joint(1, 11, 1.0f, 3.0f, 1.0f);
  struct Case {
    const char* name;
    uint8_t state, hand_side, made, window, rally_mode, kind;
    float player_z;
    bool other_class_four, own_class_four;
    float motion_reach;
    uint32_t hit;
  };
  const Case cases[] = {
      {"joint 5", 1, 1, 0, 1, 0, 3, 2.0f, false, false, 0, 1},
      {"joint 11", 1, 0, 0, 1, 0, 3, 2.0f, false, false, 0, 0},
      {"state 4 uses the hands too", 4, 1, 0, 1, 0, 3, 2.0f, false, false, 0, 1},
      {"contact already made", 1, 1, 1, 1, 0, 3, 2.0f, false, false, 0, 0},
      {"window closed", 1, 1, 0, 0, 0, 3, 2.0f, false, false, 0, 0},
      {"window 2", 1, 1, 0, 2, 0, 3, 2.0f, false, false, 0, 0},
      {"rally mode 1", 1, 1, 0, 1, 1, 3, 2.0f, false, false, 0, 1},
      {"rally mode 2", 1, 1, 0, 1, 2, 3, 2.0f, false, false, 0, 0},
      {"rally mode 3", 1, 1, 0, 1, 3, 3, 2.0f, false, false, 0, 0},
      {"across the net", 1, 1, 0, 1, 0, 3, -2.0f, false, false, 0, 0},
      {"on the net plane", 1, 1, 0, 1, 0, 3, 0.0f, false, false, 0, 1},
      {"attack kind 9, another in class 4", 1, 1, 0, 1, 0, 9, 2.0f, true, false, 0, 0},
      {"attack kind 10, another in class 4", 1, 1, 0, 1, 0, 10, 2.0f, true, false, 0, 0},
      {"attack kind 9, both in class 4", 4, 1, 0, 1, 0, 9, 2.0f, true, true, 0, 1},
      {"attack kind 9, nobody in class 4", 1, 1, 0, 1, 0, 9, 2.0f, false, false, 0, 1},
      {"kind 3, another in class 4", 1, 1, 0, 1, 0, 3, 2.0f, true, false, 0, 1},
      // States 2 and 3 take the motion's hand point: with no matrices set it
      // is the origin, 1.41 from the step.
      {"state 2, motion point near", 2, 0, 0, 1, 0, 3, 2.0f, false, false, 1.5f, 1},
      {"state 3, motion point far", 3, 1, 0, 1, 0, 3, 2.0f, false, false, 1.4f, 0},
  };
  for (const Case& c : cases) {
    path({0.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f});
    VolleyBallState& b = ball(base);
    b.rally_mode = c.rally_mode;
    b.contact_code = c.kind;
    put_f32(kMotionReach, c.motion_reach);
    CharacterState& cs = character(base, 1);
    cs.action_state = c.state;
    cs.hand_side = c.hand_side;
    cs.contact_made = c.made;
    cs.leave_to = c.window;
    cs.position.z = c.player_z;
    player_record(base, 1).may_play = c.own_class_four ? 1 : 7;
    character(base, 0).action_state = c.other_class_four ? 4 : 0;
    player_record(base, 0).may_play = 1;
    EXPECT_EQ(run(sub_8268DF20, 1), c.hit) << c.name;
    EXPECT_EQ(cs.contact_made, c.hit ? 1 : c.made) << c.name;
    EXPECT_EQ(player_record(base, 1).may_play, c.hit ? 0 : (c.own_class_four ? 1 : 7)) << c.name;
  }
}

TEST_F(ContactChecksTest, BlockCheckCrossesTheNetWindowOnTheNextOrTheLastStep) {
  // Player 1's hands make the window x 1.5 to 2.5, height 1 to 3.25.
  joint(1, 5, 1.0f, 2.0f, 0.0f);
  joint(1, 11, 3.0f, 4.0f, 0.0f);
  struct Case {
    const char* name;
    uint8_t kind, made, window;
    float next_z;  // the step from (2, 2, -1); -0.5 does not cross
    uint8_t flight;
    int32_t frames;
    uint32_t hit;
  };
  const Case cases[] = {
      {"next step crosses", 6, 0, 1, 1.0f, 1, 9, 1},
      {"kind 7", 7, 0, 1, 1.0f, 1, 9, 0},
      {"kind 9", 9, 0, 1, 1.0f, 1, 9, 0},
      {"kind 10", 10, 0, 1, 1.0f, 1, 9, 0},
      {"kind 8", 8, 0, 1, 1.0f, 1, 9, 1},
      {"contact already made", 6, 1, 1, 1.0f, 1, 9, 0},
      {"window closed", 6, 0, 0, 1.0f, 1, 9, 0},
      {"last step of a low flight, frame 2", 6, 0, 1, -0.5f, 3, 2, 1},
      {"last step of a low flight, frame 3", 6, 0, 1, -0.5f, 3, 3, 0},
      {"last step, frame word -1 is large", 6, 0, 1, -0.5f, 3, -1, 0},
      {"last step of another flight", 6, 0, 1, -0.5f, 2, 0, 0},
  };
  for (const Case& c : cases) {
    path({2.0f, 2.0f, -1.0f}, {2.0f, 2.0f, c.next_z});
    VolleyBallState& b = ball(base);
    b.previous = {2.0f, 2.0f, 1.0f};
    b.contact_code = c.kind;
    b.ball_state = c.flight;
    b.whole_frames = c.frames;
    CharacterState& cs = character(base, 1);
    cs.contact_made = c.made;
    cs.leave_to = c.window;
    player_record(base, 1).may_play = 5;
    EXPECT_EQ(run(sub_8268E0F8, 1), c.hit) << c.name;
    EXPECT_EQ(cs.contact_made, c.hit ? 1 : c.made) << c.name;
    EXPECT_EQ(player_record(base, 1).may_play, 5) << c.name;  // left to the contact check
  }
}

TEST_F(ContactChecksTest, BodyHitGoesToTheFirstPlayerTheBallMovesToward) {
  // The ball steps +x from (0, 1, 0): a chest ahead of it (x > 0) is moved
  // toward, one behind it is not.
  struct Case {
    const char* name;
    std::vector<uint32_t> touching;
    float chest_x[4];
    uint32_t hit;  // 4: none
    uint32_t asked;
  };
  const Case cases[] = {
      {"lowest of two", {1, 2}, {0, 3, 3, 0}, 1, 2},
      {"the first moves away", {1, 2}, {0, -3, 3, 0}, 2, 3},
      {"a chest at the ball", {3}, {0, 0, 0, 0}, 4, 4},
      {"no body met", {}, {3, 3, 3, 3}, 4, 4},
  };
  for (const Case& c : cases) {
    calls.clear();
    body_args.clear();
    body.clear();
    for (uint32_t p : c.touching) body[p] = true;
    for (uint32_t p = 0; p < 4; ++p) joint(p, 2, c.chest_x[p], 1.0f, 0.0f);
    VolleyBallState& b = ball(base);
    b.pending_code = 0xFF;
    b.ball_state = 1;
    b.previous = {-1.0f, 1.0f, 0.0f};
    b.pos = {0.0f, 1.0f, 0.0f};
    kMatchPhase(base) = 3;
    sub_82690160(ctx, base);
    std::vector<std::string> want;
    for (uint32_t p = 0; p < c.asked; ++p)
      want.push_back(fmt::format("{:08X}({})", kBodyContact, p));
    if (c.hit < 4) want.push_back(fmt::format("{:08X}({})", kHitReaction, c.hit));
    EXPECT_EQ(calls, want) << c.name;
    for (const auto& [r5, f1] : body_args) {
      EXPECT_EQ(r5, kLaunchVector) << c.name;
      EXPECT_EQ(f1, 0.75) << c.name;
    }
    EXPECT_EQ(b.pending_code, c.hit < 4 ? 8 : 0xFF) << c.name;
    if (c.hit < 4) {
      EXPECT_EQ(b.pending_player, c.hit) << c.name;
      EXPECT_EQ(b.pending_argument.get(), 1.0f) << c.name;
    }
  }

  // Nothing is asked with a contact pending, in flights 0, 4, 6 and 7,
  // outside phases 3 and 4, or while a player is in action class 4.
  struct Gate {
    const char* name;
    uint8_t pending, flight, phase;
    bool class_four;
    bool asks;
  };
  const Gate gates[] = {
      {"phase 4", 0xFF, 5, 4, false, true},   {"pending", 3, 1, 3, false, false},
      {"flight 0", 0xFF, 0, 3, false, false}, {"flight 4", 0xFF, 4, 3, false, false},
      {"flight 6", 0xFF, 6, 3, false, false}, {"flight 7", 0xFF, 7, 3, false, false},
      {"phase 2", 0xFF, 1, 2, false, false},  {"phase 5", 0xFF, 1, 5, false, false},
      {"class 4", 0xFF, 1, 3, true, false},
  };
  body.clear();
  for (const Gate& g : gates) {
    calls.clear();
    VolleyBallState& b = ball(base);
    b.pending_code = g.pending;
    b.ball_state = g.flight;
    kMatchPhase(base) = g.phase;
    character(base, 3).action_state = g.class_four ? 4 : 0;
    player_record(base, 3).may_play = 1;
    sub_82690160(ctx, base);
    EXPECT_EQ(calls.size(), g.asks ? 4u : 0u) << g.name;
  }
}

TEST_F(ContactChecksTest, ClassFourTestAsksEachPlayer) {
  EXPECT_EQ(run(sub_82690100, 9), 0u);
  for (uint32_t p = 0; p < 4; ++p) {
    character(base, p).action_state = 4;
    player_record(base, p).may_play = 1;
    EXPECT_EQ(run(sub_82690100, 9), 1u) << p;
    character(base, p).action_state = 0;
  }
}

}  // namespace
}  // namespace velra::test
