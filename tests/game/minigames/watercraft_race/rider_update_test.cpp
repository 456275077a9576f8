// The rider update: the passes it skips, the state handlers it calls, the
// motion list it walks, the lean, fall motion and placement of the rider on
// the craft, the pose value of state 2 and the bob spring.
#include <vector>

#include "../watercraft_physics/craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 1;
constexpr uint32_t kHandlers = 0x82B49220;
constexpr uint32_t kHandlerCode = 0x82500000;  // 14 fake handlers, 16 bytes apart
constexpr uint32_t kTestCode = 0x82500100;     // a fake advance test
constexpr uint32_t kMotionTable = 0x821CE138;

class RiderUpdateTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);  // Z
    put_f32(0x833B84CC, 1.0f);  // step factor: 1 * 3 + 0.5 = 3 ticks
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CD504, 1.5f);     // start frame
    put_f32(0x823EB96C, 2.0f);     // S
    put_f32(0x821CE7D4, 0.25f);    // Tpitch
    put_f32(0x821E2790, 0.5f);     // Troll
    put_f32(0x821CE4BC, 0.5f);     // Kpitch
    put_f32(0x823EC46C, 0.25f);    // Kroll
    put_f32(0x8228A5C0, 0.5f);     // SMOOTH
    put_f32(0x8228A57C, 0.25f);    // DRAG
    put_f32(0x8228B9A4, 0.25f);    // YAW0
    put_f32(0x823EB94C, 100.0f);   // ANG
    put_f32(0x823EB960, 1.0f);     // TSCALE
    put_f32(0x82064494, 0.1f);     // U6
    put_f32(0x821CE204, -100.0f);  // bob height window
    put_f32(0x821CE4B8, 100.0f);
    for (uint32_t s = 0; s < 14; ++s) {
      put_u32(kHandlers + 4 * s, kHandlerCode + 16 * s);
      fake(kHandlerCode + 16 * s, [this, s](PPCContext& c, uint8_t* b) {
        handled.push_back({s, guest::r32(c.r3), guest::r32(c.r4)});
        if (pause_in_handler) guest::store_u8(b, kPauseByte.address, 1);
      });
    }
    fake(kTestCode, [this](PPCContext& c, uint8_t*) {
      ++tests_run;
      c.r3 = test_answer;
    });
    for (uint32_t k = 0; k < 4; ++k) put_u32(kRacerPresent + 4 * k, k == kRacer ? 1 : 0);
    me().state = 3;
    r().seen_state = 3;
    r().list_index = 0;
    r().list_count = 0;
    for (int i = 0; i < 5; ++i) r().list_motion[i] = -1;
  }
  JetRacer& me() { return racer(base, kRacer); }
  RiderState& r() { return rider(base, kRacer); }
  JetRig& g() { return rig(base, kRacer); }
  CraftPhysics& p() { return guest::at<CraftPhysics>(base, craft_at(kRacer)); }
  static uint32_t character_at(uint32_t k) { return 0x833B8520 + 152 * k; }
  void run() {
    handled.clear();
    tests_run = 0;
    sub_82643028(ctx, base);
  }

  struct Handled {
    uint32_t entry, r3, r4;
    bool operator==(const Handled&) const = default;
  };
  std::vector<Handled> handled;
  bool pause_in_handler = false;
  int tests_run = 0;
  uint32_t test_answer = 1;
};

TEST_F(RiderUpdateTest, NothingMovesWhileReplayedOrPausedNorForAnAbsentRacer) {
  for (uint32_t k = 0; k < 4; ++k) guest::fill_guest(base, rider_address(k) + 48, 0x3F, 16);
  g().angles = {0.5f, 1.0f, -1.0f, 0.0f};
  rig(base, 2).angles = {0.5f, 1.0f, -1.0f, 0.0f};
  const auto riders = [&] { return bytes(rider_address(0), 4 * 208); };
  const auto characters = [&] { return bytes(character_at(0), 4 * 152); };
  const auto riders_before = riders(), characters_before = characters();
  put_u8(0x833B4C68, 1);
  run();
  EXPECT_EQ(riders(), riders_before);
  EXPECT_EQ(characters(), characters_before);
  put_u8(0x833B4C68, 2);
  put_u8(kPauseByte.address, 1);
  run();
  EXPECT_EQ(riders(), riders_before);
  EXPECT_EQ(characters(), characters_before);
  EXPECT_TRUE(handled.empty());
  put_u8(kPauseByte.address, 0);
  run();
  EXPECT_NE(bytes(rider_address(kRacer), 208), bytes(rider_address(2), 208));
  EXPECT_EQ(bytes(rider_address(2), 208),
            std::vector<uint8_t>(riders_before.begin() + 2 * 208, riders_before.begin() + 3 * 208));
  EXPECT_EQ(bytes(character_at(2), 152), std::vector<uint8_t>(152, 0));
}

TEST_F(RiderUpdateTest, ANewStateCallsItsOneHandlerAndTheListWaits) {
  // A list that would advance at once.
  r().list_count = 2;
  r().list_motion[1] = 0;
  r().state_frames = 50;
  r().seen_state = 2;
  run();
  EXPECT_EQ(handled, (std::vector<Handled>{{3, rider_address(kRacer), kRacer}}));
  EXPECT_EQ(r().list_index, 0);
  EXPECT_EQ(r().state_frames, 3);  // restarted, then counted
  EXPECT_EQ(r().seen_state, 3);
  run();  // the same state: the list moves on, no handler
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(r().list_index, 1);
  EXPECT_EQ(r().state_frames, 6);
  // State 13 of a capsized craft asks handler 12 in every pass.
  me().state = 13;
  r().seen_state = 13;
  g().capsized = 1;
  run();
  EXPECT_EQ(handled, (std::vector<Handled>{{12, rider_address(kRacer), kRacer}}));
  g().capsized = 0;
  run();
  EXPECT_TRUE(handled.empty());
  // A motion state below 0 (none is) still picks an entry of the table.
  me().state = -1;
  run();
  EXPECT_EQ(handled, (std::vector<Handled>{{13, rider_address(kRacer), kRacer}}));
}

TEST_F(RiderUpdateTest, TheListAdvancesWhenTheMotionEndedAndItsTestAgrees) {
  put_u32(kMotionTable + 4 * (8 * 2 + 3), 0x1234);
  struct Case {
    int32_t state, index, count, current, next;
    uint8_t ended;
    uint32_t test, answer;
    int32_t index_after;
    int tests;
    bool started, ran_out;
  };
  const Case cases[] = {
      {3, 0, 3, 5, 2, 0, 0, 1, 0, 0, false, false},           // motion still playing
      {3, 0, 3, 5, 2, 1, 0, 1, 1, 0, true, false},            // ended, no test
      {3, 0, 3, -1, 2, 0, kTestCode, 0, 0, 1, false, false},  // empty entry: only the test
      {3, 0, 3, -1, 2, 0, kTestCode, 1, 1, 1, true, false},
      {3, 0, 3, 5, -1, 1, 0, 1, 1, 0, false, true},   // the list runs out
      {6, 0, 3, 5, -1, 1, 0, 1, 1, 0, false, false},  // not in the trick states
      {3, 4, 5, 5, 2, 1, 0, 1, 5, 0, false, true},    // past the fifth entry
      {3, 2, 2, 5, 2, 1, 0, 1, 2, 0, false, false},   // index at the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 1000 + c.index * 100 + c.current * 10 + c.ended);
    me().state = c.state;
    r().seen_state = c.state;
    me().previous_jump_flag = 0;
    r().motion_column = 3;
    r().list_index = c.index;
    r().list_count = c.count;
    for (int i = 0; i < 5; ++i) {
      r().list_motion[i] = -1;
      r().list_test[i] = 0;
    }
    r().list_motion[c.index] = c.current;
    if (c.index < 4) r().list_motion[c.index + 1] = c.next;
    r().list_test[c.index] = c.test;
    test_answer = c.answer;
    put_u8(character_at(kRacer) + 60, c.ended);
    put_u16(character_at(kRacer) + 52, 0x77);
    put_u8(character_at(kRacer) + 56, 0);
    p().anim_id = 0x55;
    p().anim_mode = 0;
    run();
    EXPECT_EQ(r().list_index, c.index_after);
    EXPECT_EQ(tests_run, c.tests);
    EXPECT_EQ(me().previous_jump_flag, c.ran_out ? 1 : 0);
    EXPECT_EQ(u16(character_at(kRacer) + 52), c.started ? 0x1234 : 0x77);
    EXPECT_EQ(u8(character_at(kRacer) + 56), c.started ? 1 : 0);
    EXPECT_EQ(p().anim_id, c.started ? 0x1234 : 0x55);
    EXPECT_EQ(p().anim_mode, c.started ? 1 : 0);
    if (c.started) {
      EXPECT_EQ(p().anim_frame, 1.5f);
      EXPECT_EQ(r().seen_motion, 0x1234);
    }
  }
  // An index past the five entries reads nothing beside them: the list
  // stands.
  r().list_index = 7;
  r().list_count = 9;
  r().list_test[4] = kTestCode;
  run();
  EXPECT_EQ(r().list_index, 7);
  EXPECT_EQ(tests_run, 0);
}

TEST_F(RiderUpdateTest, TheRiderLeansWithTheCraftAndSitsOnIt) {
  g().angles = {0.5f, 1.0f, -1.0f, 0.0f};
  vec(rig_address(kRacer) + 272, {10.0f, 20.0f, 30.0f, 1.0f});
  vec(rider_address(kRacer), {1.0f, 2.0f, 3.0f, 0.0f});
  struct Case {
    int32_t state, mode, follow;
    Vec4 rotation;
  };
  // Target (0.375 * 0.5, 0, 0.375 * -1, 0), half-way from (0, 0, 0, 0); the
  // trick states and a following racer take the craft's rotation itself.
  const Case cases[] = {
      {3, 0, 0, {0.09375f, 1.0f, -0.1875f, 0.0f}}, {5, 0, 0, {0.5f, 1.0f, -1.0f, 0.0f}},
      {9, 0, 1, {0.5f, 1.0f, -1.0f, 0.0f}},        {11, 3, 1, {0.0f, 0.0f, 0.0f, 0.0f}},
      {12, 4, 0, {0.0f, 0.0f, 0.0f, 0.0f}},        {11, 2, 0, {0.09375f, 1.0f, -0.1875f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + c.mode);
    me().state = c.state;
    r().seen_state = c.state;
    me().respawn_kind = c.mode;
    me().jump_flag = c.follow;
    vec(rider_address(kRacer) + 48, {0.0f, 0.0f, 0.0f, 0.0f});
    vec(rider_address(kRacer) + 16, {0.0f, 0.0f, 0.0f, 0.0f});
    vec(rider_address(kRacer) + 32, {0.0f, 0.0f, 0.0f, 0.0f});
    run();
    EXPECT_EQ(vec(rider_address(kRacer) + 48), c.rotation);
    EXPECT_EQ(f32(character_at(kRacer) + 36), c.rotation[0]);
    EXPECT_EQ(f32(character_at(kRacer) + 40), c.rotation[2]);
    EXPECT_EQ(u32(character_at(kRacer) + 24),
              static_cast<uint32_t>(static_cast<int32_t>((c.rotation[1] - 0.25f) * 100.0f)));
    EXPECT_EQ(f32(character_at(kRacer) + 12), 11.0f);
    EXPECT_EQ(f32(character_at(kRacer) + 16), 22.0f);
    EXPECT_EQ(f32(character_at(kRacer) + 20), 33.0f);
  }
}

TEST_F(RiderUpdateTest, FromStateElevenTheOffsetFallsWithDrag) {
  for (const int32_t state : {10, 11}) {
    SCOPED_TRACE(state);
    me().state = state;
    r().seen_state = state;
    vec(rider_address(kRacer), {0.0f, 0.0f, 0.0f, 0.0f});
    vec(rider_address(kRacer) + 16, {1.0f, 0.0f, 2.0f, 0.0f});
    vec(rider_address(kRacer) + 32, {0.5f, -1.0f, 0.5f, 0.0f});
    r().fall_frames = 7;
    run();
    if (state == 10) {
      EXPECT_EQ(vec(rider_address(kRacer)), (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
      EXPECT_EQ(r().fall_frames, 7);
      continue;
    }
    EXPECT_EQ(vec(rider_address(kRacer) + 32), (Vec4{0.25f, -1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(vec(rider_address(kRacer) + 16), (Vec4{1.25f, -1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(vec(rider_address(kRacer)), (Vec4{1.25f, -1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(r().fall_frames, 10);
  }
}

TEST_F(RiderUpdateTest, StateTwoBlendsThePoseValuesAndStateSixSamplesNothing) {
  // The steering blend with no input picks directions 0 and 1 at rate 1 and
  // weight 0.5 each, blend 0 (rate base 1, no speed).
  put_f32(0x821E2EC8, 1.0f);
  put_f32(0x82B491E0, 1.0f);
  put_f32(0x82B491E4, 1.0f);
  put_f32(0x8228B9B0, 10.0f);  // TH: no steering input passes
  put_f64(0x823EB878, 0.0);    // and the far value is 0
  g().horizontal_speed = 0.25f;
  put_u32(kMotionTable, 9222);
  put_f32(0x834D9968, 4.0f);  // pose value of direction 0
  put_f32(0x834D99B8, 6.0f);  // of motion 9222
  put_f32(0x834D99BC, 2.0f);  // neutral
  struct Case {
    int32_t previous;
    float value;
  };
  for (const Case c : {Case{0, 3.0f}, Case{5, 4.0f}}) {
    SCOPED_TRACE(c.previous);
    me().state = 2;
    r().seen_state = 2;
    me().previous_state = c.previous;
    run();
    EXPECT_EQ(r().pose_index[0], 0);
    EXPECT_EQ(r().pose_weight[0], 0.5f);
    EXPECT_EQ(r().pose_value, c.value);
  }
  me().state = 6;
  r().seen_state = 6;
  r().pose_value = 9.0f;
  p().pole_frame = 2.0f;
  put_f32(character_at(kRacer) + 116, 5.0f);
  run();
  EXPECT_EQ(r().pose_value, 9.0f);
  EXPECT_EQ(f32(character_at(kRacer) + 116), 5.0f);
  // State 8 samples the motion and takes the craft's frame as rate A.
  me().state = 8;
  r().seen_state = 8;
  run();
  EXPECT_NE(r().pose_value, 9.0f);
  EXPECT_EQ(f32(character_at(kRacer) + 116), 2.0f);
}

TEST_F(RiderUpdateTest, TheBobSpringFollowsTheCraftsRiseWithinItsWindow) {
  put_f32(0x823EC120, 1.0f);  // dt
  put_f32(0x821CE200, 1.0f);  // BOBF
  put_f32(0x823EC470, 1.0f);  // BOBK
  put_f32(0x8228B9B0, 0.5f);  // BOBA
  put_f64(0x823EC478, -4.5);  // below the window
  put_f64(0x823EBB10, -6.5);  // above it
  put_f64(0x823EB870, 2.0);   // HI: the clamp lets 0.5 through
  g().acceleration = {0.0f, 0.5f, 0.0f, 0.0f};
  struct Case {
    int32_t state;
    uint32_t contact;
    float min, max;
    float height;
  };
  // Force -0.5 for four steps of 1: the speed falls to -2, the height to -5.
  const Case cases[] = {
      {2, 0, -10.0f, 1.0f, -5.0f}, {4, 0, -4.0f, 1.0f, -4.5f}, {8, 0, -10.0f, -6.0f, -6.5f},
      {3, 0, -10.0f, 1.0f, 0.0f},  {2, 1, -10.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + c.contact);
    me().state = c.state;
    r().seen_state = c.state;
    g().word_24 = c.contact;
    put_f32(0x821CE204, c.min);
    put_f32(0x821CE4B8, c.max);
    vec(rider_address(kRacer) + 64, {0.0f, 0.0f, 0.0f, 0.0f});
    vec(rider_address(kRacer) + 80, {0.0f, 0.0f, 0.0f, 0.0f});
    run();
    EXPECT_EQ(f32(character_at(kRacer) + 136), c.height);
    EXPECT_EQ(f32(rider_address(kRacer) + 68), c.height == 0.0f ? 0.0f : -5.0f);
    EXPECT_EQ(f32(rider_address(kRacer) + 84), c.height == 0.0f ? 0.0f : -2.0f);
  }
  // A handler that pauses the game keeps the spring and the frame count.
  pause_in_handler = true;
  me().state = 2;
  r().seen_state = 4;
  r().state_frames = 20;
  run();
  EXPECT_EQ(f32(rider_address(kRacer) + 68), 0.0f);
  EXPECT_EQ(r().state_frames, 0);
}

}  // namespace
}  // namespace velra::test
