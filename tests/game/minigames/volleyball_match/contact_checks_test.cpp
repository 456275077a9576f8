// Contact, block-window and ball-body checks of the volleyball players over
// small player, joint, capsule and ball fixtures.
#include <algorithm>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kStandardCapsules = 0x82AE31D0, kContactCapsules = 0x82AE3200;
constexpr uint32_t kHitMotions = 0x82AE2F58;
constexpr uint16_t kHitMotion = 0x300;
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
    put_f32(kBodyClearance, 0.75f);  // also added to every capsule radius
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
  // toward, one behind it is not. Every player stands at the ball, inside
  // the box around her root. A player the ball touches has the capsule of
  // joints 6 and 7 upright beside it at x offset 0.125 (player 0), 0.5,
  // 0.25 or -0.5 (players 1 to 3), radius 0.25: each pushes the ball out by
  // its own x, -0.875, -0.5, -0.75 or 0.5, so the push-out the last body test
  // writes names the last player asked (0 for one the ball does not touch).
  const float offsets[4] = {0.125f, 0.5f, 0.25f, -0.5f};
  const float pushes[4] = {-0.875f, -0.5f, -0.75f, 0.5f};
  for (const uint32_t table : {kStandardCapsules, kContactCapsules}) {
    put_u8(table, 6);
    put_u8(table + 1, 7);
    put_f32(table + 4, 0.25f);
  }
  for (uint32_t k = 0; k < 24; ++k) put_u16(kHitMotions + 2 * k, kHitMotion);
  guest::at<VolleyActionTable>(base, kActionTable + 32 * kHitMotion).ball_action = 255;
  const auto place = [&](const std::vector<uint32_t>& touching, const float chest_x[4]) {
    for (uint32_t p = 0; p < 4; ++p) {
      CharacterState& cs = character(base, p);
      cs.position = {0.0f, 1.0f, 0.0f};
      cs.action = 0;
      cs.action_state = 0;
      cs.leave_to = 0;
      const bool touches = std::find(touching.begin(), touching.end(), p) != touching.end();
      const float x = offsets[p], y = touches ? 0.5f : 10.0f;
      joint(p, 6, x, y, 0.0f);
      joint(p, 7, x, y + 1.0f, 0.0f);
      joint(p, 2, chest_x[p], 1.0f, 0.0f);
    }
    for (uint32_t w = 0; w < 4; ++w) put_f32(kLaunchVector + 4 * w, 9.0f);
    VolleyBallState& b = ball(base);
    b.previous = {-1.0f, 1.0f, 0.0f};
    b.pos = {0.0f, 1.0f, 0.0f};
    b.speed = 1.0f;  // above every hit reaction's lower bound
  };
  struct Case {
    const char* name;
    std::vector<uint32_t> touching;
    float chest_x[4];
    uint32_t hit;  // 4: none
    uint32_t last_asked;
  };
  const Case cases[] = {
      {"lowest of two", {1, 2}, {0, 3, 3, 0}, 1, 1},
      {"the first moves away", {1, 2}, {0, -3, 3, 0}, 2, 2},
      {"a chest at the ball", {3}, {0, 0, 0, 0}, 4, 3},
      {"no body met", {}, {3, 3, 3, 3}, 4, 3},
  };
  for (const Case& c : cases) {
    place(c.touching, c.chest_x);
    VolleyBallState& b = ball(base);
    b.pending_code = 0xFF;
    b.ball_state = 1;
    kMatchPhase(base) = 3;
    sub_82690160(ctx, base);
    const bool touched =
        std::find(c.touching.begin(), c.touching.end(), c.last_asked) != c.touching.end();
    EXPECT_EQ(guest::load_f32(base, kLaunchVector), touched ? pushes[c.last_asked] : 0.0f)
        << c.name;
    // The hit reaction starts for the player hit, and only for her.
    for (uint32_t p = 0; p < 4; ++p) {
      EXPECT_EQ(character(base, p).action.get(), p == c.hit ? kHitMotion : 0) << c.name << p;
    }
    EXPECT_EQ(b.pending_code, c.hit < 4 ? 8 : 0xFF) << c.name;
    if (c.hit < 4) {
      EXPECT_EQ(b.pending_player, c.hit) << c.name;
      EXPECT_EQ(b.pending_argument.get(), 1.0f) << c.name;
    }
  }

  // Nothing is asked with a contact pending, in flights 0, 4, 6 and 7,
  // outside phases 3 and 4, or while a player is in action class 4: the
  // push-out stays unwritten and player 1, whom the ball touches moving
  // toward her, is not hit.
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
  const float ahead[4] = {3, 3, 3, 3};
  for (const Gate& g : gates) {
    place({1}, ahead);
    VolleyBallState& b = ball(base);
    b.pending_code = g.pending;
    b.ball_state = g.flight;
    kMatchPhase(base) = g.phase;
    character(base, 3).action_state = g.class_four ? 4 : 0;
    player_record(base, 3).may_play = 1;
    sub_82690160(ctx, base);
    EXPECT_EQ(guest::load_f32(base, kLaunchVector), g.asks ? pushes[1] : 9.0f) << g.name;
    EXPECT_EQ(character(base, 1).action.get(), g.asks ? kHitMotion : 0) << g.name;
    EXPECT_EQ(b.pending_code, g.asks ? 8 : g.pending) << g.name;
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
