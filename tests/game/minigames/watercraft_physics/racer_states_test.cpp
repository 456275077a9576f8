// Motion states of a racer: the entry handler's per-state clearing and the
// rider motion it starts (with the upright placement of a fall), the
// two-step respawn sequence and the race-start motions in rotation.
#include "craft_fixture.h"
#include "race_random_state.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 1;
constexpr int32_t kMarker = 0x4D;  // a rider motion no start writes

class RacerStatesTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.25f);  // F0
    put_f32(0x821CD504, 1.5f);   // F1
    // Each table entry names its table and place: 0xTTCC.
    for (uint32_t n = 0; n < 10; ++n) put_u32(0x82B5EF50 + 4 * n, 0x100 + n);
    for (uint32_t n = 0; n < 3; ++n) {
      put_u32(0x82B5EF9C + 4 * n, 0x500 + n);
      put_u32(0x82B5F078 + 4 * n, 0x400 + n);
    }
    for (uint32_t e = 0; e < 4; ++e) {
      put_u32(0x82B5EFA8 + 36 * e, 10 + e);  // move index
      for (uint32_t n = 0; n < 8; ++n) put_u32(0x82B5EFA8 + 36 * e + 4 + 4 * n, 0x600 + 16 * e + n);
    }
    for (uint32_t n = 0; n < 8; ++n) {
      put_u32(0x82B5F038 + 4 * n, 0x700 + n);
      put_u32(0x82B5F058 + 4 * n, 0x300 + n);
      put_u32(0x82B5F0B0 + 4 * n, 0x800 + n);
      put_u32(0x82B5F0D0 + 4 * n, 0x810 + n);
      put_u32(0x82B5F150 + 4 * n, 0x900 + n);
      for (uint32_t row = 0; row < 3; ++row)
        put_u32(0x82B5F0F0 + 32 * row + 4 * n, 0xA00 + 16 * row + n);
    }
    JetRacer& r = me();
    r.index = kRacer;
    r.trick_index = -1;
    r.state_param = 3;
    craft().anim_id = kMarker;
    craft().anim_mode = 7;
    place_rig();
  }
  // The published craft state; a placement publishes the craft's anew.
  void place_rig() {
    JetRig& g = rig(base, kRacer);
    g.position = {10.0f, 2.0f, -30.0f, 1.0f};
    g.angles = {0.5f, 1.25f, -0.75f, 0.0f};
  }
  JetRacer& me() { return racer(base, kRacer); }
  CraftPhysics& craft() { return guest::at<CraftPhysics>(base, craft_at(kRacer)); }
  void enter(int32_t state, int32_t previous, int32_t selector) {
    me().state = state;
    me().previous_state = previous;
    command(base, kRacer) = CraftCommand{};
    place_rig();
    race_draws_give(base, random);
    ctx.r3 = racer_address(kRacer);
    ctx.r4 = static_cast<uint32_t>(previous);
    ctx.r5 = static_cast<uint32_t>(selector);
    sub_82631210(ctx, base);
    draws = static_cast<int>(race_draws_taken(base));
  }

  uint32_t random = 0;
  int draws = 0;
};

TEST_F(RacerStatesTest, LeavingASteeringStateClearsItsCountersAndEveryEntryResetsTheSpeed) {
  struct Case {
    int32_t previous, state;
    bool cleared, delay_kept;
  };
  for (const Case c : {Case{2, 9, true, false}, Case{3, 6, true, true}, Case{4, 9, false, true}}) {
    SCOPED_TRACE(c.previous * 10 + c.state);
    JetRacer& r = me();
    r.bias_flag = 1;
    r.hold_trick_flag = 2;
    r.hold_counters[0] = 3;
    r.hold_counters[1] = 4;
    r.boost_timer = 5;
    r.respawn_kind = 6;
    r.turn_bias = 9.0f;
    r.throttle = 70;
    r.steer = 40;
    r.thrust = 3.0f;
    r.throttle_fraction = 0.5f;
    r.stick_x = r.target_clamped = r.steer_angle = 2.0f;
    enter(c.state, c.previous, 0);
    EXPECT_EQ(r.bias_flag, c.cleared ? 0 : 1);
    EXPECT_EQ(r.hold_trick_flag, c.cleared ? 0 : 2);
    EXPECT_EQ(r.hold_counters[1], c.cleared ? 0 : 4);
    EXPECT_EQ(r.respawn_kind, c.cleared ? -1 : 6);
    EXPECT_EQ(r.boost_timer, c.delay_kept ? 5 : 0);
    EXPECT_EQ(r.throttle, 0);
    EXPECT_EQ(r.steer, 0);
    for (float v : {r.thrust.get(), r.throttle_fraction.get(), r.turn_bias.get(), r.stick_x.get(),
                    r.target_clamped.get(), r.steer_angle.get()})
      EXPECT_EQ(v, 0.25f);
    EXPECT_EQ(craft().anim_id, kMarker);  // states 9 and 6 start no motion here
  }
}

TEST_F(RacerStatesTest, StatesTwoAndThreeStartTheirRiderMotion) {
  enter(2, 4, 0);
  EXPECT_EQ(craft().anim_id, -1);
  EXPECT_EQ(craft().anim_mode, 1);
  EXPECT_EQ(craft().anim_frame, 1.5f);
  struct Case {
    int32_t column, rig_word;
    uint32_t random;
    int32_t motion;
    int draws;
  };
  for (const Case c : {Case{3, 0, 5, 0x903, 0}, Case{3, -1, 5, 0xA23, 1}, Case{6, -1, 4, 0xA16, 1},
                       Case{-1, -1, 5, kMarker, 0}, Case{8, 0, 5, -1, 0}}) {
    SCOPED_TRACE(c.column * 10 + c.rig_word);
    craft().anim_id = kMarker;
    craft().anim_mode = 7;
    me().state_param = c.column;
    rig(base, kRacer).weak_target = c.rig_word;
    random = c.random;
    enter(3, 2, 0);
    EXPECT_EQ(craft().anim_id, c.motion);
    EXPECT_EQ(draws, c.draws);
    // Column -1 starts nothing at all; a column past the tables starts "none".
    EXPECT_EQ(craft().anim_mode, c.column == -1 ? 7 : 0);
    EXPECT_EQ(me().throttle, 0);
  }
}

TEST_F(RacerStatesTest, AFallChoosesItsMotionBySelectorAndSetsTheCraftUpright) {
  struct Case {
    int32_t previous, selector, column, move;
    uint32_t random;
    int32_t motion, flag;
    bool upright;
    int draws;
  };
  const Case cases[] = {
      {2, 0, 3, -1, 0, 0x703, 1, false, 0}, {2, 1, 3, -1, 0, 0x703, 0, false, 0},
      {2, 2, 3, -1, 7, 0x813, 1, true, 1},  {2, 2, 3, -1, 6, 0x803, 1, true, 1},
      {2, 3, 3, -1, 0, 0x303, 1, true, 0},  {2, 4, 3, -1, 5, 0x402, 1, true, 1},
      {2, 5, 3, -1, 4, 0x501, 1, true, 1},  {2, -3, 3, -1, 1, 0x813, 1, true, 1},
      {2, 9, 3, 12, 1, 0x813, 1, true, 1},  // a move counts only after a trick state
      {6, 0, 3, 12, 0, 0x623, 1, true, 0},  // the move's motion; upright all the same
      {7, 3, 3, 12, 0, 0x303, 1, true, 0},  {8, 1, 3, 11, 0, 0x613, 1, true, 0},
      {5, 0, 3, 20, 0, 0x703, 1, false, 0},  // no entry for the move
      {6, 0, -1, 12, 0, -1, 1, false, 0},    // no column: no motion
      {6, 2, 9, 12, 1, -1, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous * 100 + c.selector * 10 + c.column);
    JetRacer& r = me();
    r.state_param = c.column;
    r.trick_index = c.move;
    r.respawn_sent = r.state12_frames = r.jump_kind = r.jump_boost_flag = 5;
    craft().anim_id = kMarker;
    random = c.random;
    enter(11, c.previous, c.selector);
    EXPECT_EQ(craft().anim_id, c.motion);
    EXPECT_EQ(craft().anim_mode, c.flag);
    EXPECT_EQ(draws, c.draws);
    EXPECT_EQ(r.respawn_kind, c.selector);
    EXPECT_EQ(r.trick_index, -1);
    EXPECT_EQ(r.respawn_sent, 0);
    EXPECT_EQ(r.state12_frames, 0);
    EXPECT_EQ(r.jump_kind, 0);
    EXPECT_EQ(r.jump_boost_flag, 0);
    const CraftCommand& cmd = command(base, kRacer);
    EXPECT_EQ(cmd.place, c.upright ? 1u : 0u);
    if (c.upright) {
      EXPECT_EQ(cmd.position.x, 10.0f);
      EXPECT_EQ(cmd.position.z, -30.0f);
      EXPECT_EQ(cmd.position.w, 1.0f);
      EXPECT_EQ(cmd.rotation.x, 0.25f);
      EXPECT_EQ(cmd.rotation.y, 1.25f);
      EXPECT_EQ(cmd.rotation.z, 0.25f);
      // The placement reached the craft in the same call.
      EXPECT_EQ(u32(craft_at(kRacer) + 1696), 0u);
      EXPECT_EQ(f32(craft_at(kRacer) + 1696 + 20), 2.0f);
    }
  }
}

// The respawn point puts the racer beside the buoy that judged it last (no
// course is placed): with the buoy's heading and side turn cancelling, the
// side is the image's (zero, zero, one, zero), here (0.25, 0.25, 1, 0.25),
// and each racer index one unit farther, so racer 1 stands 3 along it, on
// the water.
TEST_F(RacerStatesTest, TheRespawnSequenceTakesOneStepPerUpdate) {
  put_u32(0x83961328, 2);
  put_u32(0x82AB1184 + 8, 45);
  put_f32(0x8228B9A4, -0.5f);  // side turn per side value
  put_f32(0x821CE10C, 2.0f);   // distance from the buoy of racer 0
  put_f32(0x834F7ECC, 4.0f);   // water level
  constexpr uint32_t kBuoy = 0x834DA180 + 112 * 2;
  vec(kBuoy + 16, {7.0f, 5.0f, 9.0f, 3.0f});
  put_f32(kBuoy + 80, 0.5f);  // heading
  put_f32(kBuoy + 84, 1.0f);  // side value
  RacerProgress& place = progress(base, kRacer);
  place.last_buoy = kBuoy;
  place.last_buoy_laps = 2;
  const auto unplaced = [&] {
    place.laps = 5;
    place.last_position = {-1.0f, -1.0f, -1.0f, -1.0f};
  };
  const auto placed = [&] { return place.laps == 2; };
  const auto run = [&] {
    ctx.r3 = racer_address(kRacer);
    sub_826310D0(ctx, base);
  };
  for (const int32_t local : {1, 0}) {
    SCOPED_TRACE(local);
    kLocalRacer(base) = local;
    put_u32(0x83986BF4, 1);
    put_u32(0x83961318, 0);
    put_u32(0x83961320, 0);
    me().respawn_stage = 1;
    me().state = 12;
    unplaced();
    run();
    EXPECT_EQ(me().respawn_stage, 2);
    EXPECT_EQ(me().state, 12);
    const bool mine = local == 1;
    EXPECT_EQ(u32(0x83986BF4), mine ? 0u : 1u);
    EXPECT_EQ(u32(0x83961318), mine ? 45u : 0u);
    EXPECT_EQ(u32(0x83961320), mine ? 45u : 0u);
    EXPECT_FALSE(placed());
  }
  me().placed_flag = 0;
  command(base, kRacer) = CraftCommand{};
  run();
  // Racer 1's point, and its own place re-seated there with the lap count
  // of the last judgment.
  const Vec4 point{7.75f, 4.0f, 12.0f, 1.75f};
  EXPECT_TRUE(placed());
  EXPECT_EQ(vec(kRacerProgress + 288 * kRacer + 144), point);
  EXPECT_EQ(me().state, 13);
  EXPECT_EQ(me().respawn_stage, 0);
  EXPECT_EQ(me().placed_flag, 1);
  const CraftCommand& cmd = command(base, kRacer);
  EXPECT_EQ(cmd.place, 1u);
  EXPECT_EQ(vec(kCraftCommands + 96 * kRacer + 16), point);
  EXPECT_EQ(vec(kCraftCommands + 96 * kRacer + 32), (Vec4{0.0f, 0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(f32(craft_at(kRacer) + 1696 + 16), 7.75f);  // applied at once
  EXPECT_EQ(craft().anim_id, -1);
  EXPECT_EQ(craft().anim_mode, 0);
  EXPECT_EQ(craft().anim_frame, 1.5f);
  // Idle: nothing.
  me().state = 2;
  unplaced();
  run();
  EXPECT_EQ(me().state, 2);
  EXPECT_FALSE(placed());
}

TEST_F(RacerStatesTest, RaceStartMotionsTakeTheNextEntriesInRotation) {
  const int32_t states[4] = {3, 14, 9, 0};
  struct Case {
    uint32_t counter;
    int32_t first, third, fourth;
    uint32_t after;
  };
  for (const Case c : {Case{8, 0x108, 0x109, 0x100, 1}, Case{12, 0x100, 0x101, 0x102, 3},
                       Case{0xFFFFFFFF, 0x100, 0x101, 0x102, 3}}) {
    SCOPED_TRACE(c.counter);
    for (uint32_t k = 0; k < 4; ++k) {
      racer(base, k).state = states[k];
      guest::at<CraftPhysics>(base, craft_at(k)).anim_id = kMarker;
    }
    put_u32(0x83DC8C88, c.counter);
    sub_82630090(ctx, base);
    const auto motion = [&](uint32_t k) {
      return guest::at<CraftPhysics>(base, craft_at(k)).anim_id.get();
    };
    EXPECT_EQ(motion(0), c.first);
    EXPECT_EQ(motion(1), kMarker);  // absent: untouched, no turn of the counter
    EXPECT_EQ(racer(base, 1).state, 14);
    EXPECT_EQ(motion(2), c.third);
    EXPECT_EQ(motion(3), c.fourth);
    for (uint32_t k : {0u, 2u, 3u}) {
      EXPECT_EQ(racer(base, k).state, 0);
      EXPECT_EQ(guest::at<CraftPhysics>(base, craft_at(k)).anim_mode, 1);
    }
    EXPECT_EQ(u32(0x83DC8C88), c.after);
  }
}

}  // namespace
}  // namespace velra::test
