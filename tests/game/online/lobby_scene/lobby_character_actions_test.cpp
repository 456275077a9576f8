// Lobby character spawn, motion parameters, the action pass and the two
// per-frame drivers.
#include "lobby_character_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBodyFile = 0x83E20000;
constexpr uint32_t kParamBlock = kBodyFile + 0x40;

class LobbyCharacterActionsTest : public LobbyCharacterFixture {
 protected:
  void SetUp() override {
    LobbyCharacterFixture::SetUp();
    put_f32(0x820B8E8C, 5.0f);   // height limit
    put_f32(0x8228A57C, 0.5f);   // parameter scale
    put_f32(0x8228A5C0, 2.5f);   // walking speed
    put_f32(0x823EB994, 0.25f);  // peer position unit
    put_f32(0x8228B9D8, 3.0f);   // default reach
    put_f32(0x820BD90C, 4.0f);   // default span
    put_f32(0x821CB16C, 0.0f);   // spawn spread: the offsets alone
    put_f32(0x82200B94, 6.0f);   // spawn x offset (subtracted)
    put_f32(0x821CE108, 7.0f);   // spawn z offset (added)
  }
  // Twenty animations of 40 frames each for character i.
  void twenty(uint32_t i) { motion(i, std::vector<int32_t>(20, 40)); }
  void peer(uint32_t slot, int16_t animation, int16_t frame) {
    const uint32_t r = game::online::kLobbyPeerStates + 30 * slot;
    put_u16(r + 18, static_cast<uint16_t>(animation));
    put_u16(r + 20, static_cast<uint16_t>(frame));
    put_u16(r + 22, 8);
    put_u16(r + 24, static_cast<uint16_t>(-12));
    put_u32(r + 26, 0x1234);
  }
  void spawn(uint32_t slot) {
    ctx.r3 = game::online::kLobbySceneBlock;
    ctx.r4 = slot;
    sub_82569EC0(ctx, base);
  }
  void action_pass() { sub_8256B930(ctx, base); }
};

TEST_F(LobbyCharacterActionsTest, RemoteSpawnPlaysThePeersAnimationFromItsFrame) {
  struct Case {
    int16_t animation, frame;
    int32_t played, played_frame;
    uint8_t action;
  } cases[] = {
      {12, 30, 12, 30, 3},  // animation 12 at frame 30: action 3
      {0, 5, 0, 5, 1},     {11, 1, 11, 1, 2},
      {3, 0, 3, 0, 4},     {40, 30, 0, 0, 1},  // beyond the tables: idle from frame 0
      {-2, 30, 0, 0, 1},                       // negative: idle as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    twenty(1);
    rec(1).present = 0;
    rec(1).requested_action = 0;
    peer(1, c.animation, c.frame);
    spawn(1);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(pl(1).animation, c.played);
    EXPECT_EQ(pl(1).frame, c.played_frame);
    EXPECT_EQ(rec(1).running_action, c.action);
    // The root offset of that frame: x = 10 k + n, z = -3 k of data frame
    // k = frame - 1; frame 0 has none.
    const float x = c.played_frame == 0 ? 0.0f : 10.0f * (c.played_frame - 1) + c.played;
    const float z = c.played_frame == 0 ? 0.0f : -3.0f * (c.played_frame - 1);
    EXPECT_EQ(f32(actor(1) + 64), x);
    EXPECT_EQ(f32(actor(1) + 72), z);
    EXPECT_EQ(f32(actor(1) + 80), x);
    EXPECT_EQ(f32(actor(1) + 88), z);
    EXPECT_EQ(rec(1).present, 1);
    EXPECT_EQ(rec(1).skip_move, 1);
    EXPECT_EQ(rec(1).spawn_pending, 0);
    EXPECT_EQ(rec(1).x, 2.0f);
    EXPECT_EQ(rec(1).spawn_x, 2.0f);
    EXPECT_EQ(rec(1).walk_end_x, 2.0f);
    EXPECT_EQ(rec(1).z, -3.0f);
    EXPECT_EQ(rec(1).spawn_z, -3.0f);
    EXPECT_EQ(rec(1).yaw, 0x1234u);
    EXPECT_EQ(rec(1).target_yaw, 0x1234u);
  }
  // With the alternate set, the idle taken instead is animation 10.
  twenty(1);
  rec(1).part_ids[0] = 1;
  put_u32(kBodyFile + 28, 0x40);
  put_u32(0x833B8B00 + 36, kBodyFile);
  put_u16(kParamBlock + 22, 0x2);  // part mask bit 1
  peer(1, 99, 30);
  spawn(1);
  EXPECT_EQ(pl(1).animation, 10);
  EXPECT_EQ(rec(1).running_action, 1);
}

TEST_F(LobbyCharacterActionsTest, RemoteSpawnWaitsForAFrameAndKeepsAPendingAction) {
  twenty(2);
  peer(2, 4, -1);
  spawn(2);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(rec(2).present, 0);
  EXPECT_EQ(rec(2).x, 0.0f);

  peer(2, 4, 9);
  rec(2).requested_action = 5;
  rec(2).half356 = 3;
  rec(2).hidden = 1;
  spawn(2);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(pl(2).animation, -1);  // no animation started
  EXPECT_EQ(rec(2).spawn_pending, 1);
  EXPECT_EQ(rec(2).skip_move, 1);
  EXPECT_EQ(rec(2).x, 2.0f);
  EXPECT_EQ(rec(2).present, 1);
  EXPECT_EQ(rec(2).half356, 0);
  EXPECT_EQ(rec(2).hidden, 0);
}

TEST_F(LobbyCharacterActionsTest, LocalSpawnPlacesTheLocalPlayerByTheOffsets) {
  put_u32(0x83C29A9C, 3);
  rec(0).action_code = 7;
  spawn(0);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(rec(0).x, -6.0f);
  EXPECT_EQ(rec(0).spawn_x, -6.0f);
  EXPECT_EQ(rec(0).walk_end_x, -6.0f);
  EXPECT_EQ(rec(0).z, 7.0f);
  EXPECT_EQ(rec(0).spawn_z, 7.0f);
  EXPECT_EQ(rec(0).walk_end_z, 7.0f);
  EXPECT_EQ(rec(0).yaw, 0x4000u);
  EXPECT_EQ(rec(0).target_yaw, 0x4000u);
  EXPECT_EQ(rec(0).action_code, 0);
  EXPECT_EQ(rec(0).skip_move, 0);
  EXPECT_EQ(rec(0).present, 1);
  EXPECT_EQ(u32(0x83C29A9C), 0xFFFFFFFFu);
}

TEST_F(LobbyCharacterActionsTest, MotionParametersTakeTheSetOfTheAlternateTest) {
  // Block values: +8/+10 normal, +12/+14 alternate, +28/+30 and +32/+34 the
  // second pair; the part mask +22 has bit 3, the kind-0 part id names it.
  const int16_t values[] = {0, 0, 0, 90, 2, 4, 6, 8, 1, 10, 12, 0x8, 0, 14, 16, 18, 20, 22};
  for (uint32_t k = 0; k < 18; ++k) put_u16(kParamBlock + 2 * k, static_cast<uint16_t>(values[k]));
  put_u32(kParamBlock, 1);
  put_u32(kBodyFile + 28, 0x40);
  put_u32(0x833B8B00 + 36 * 3, kBodyFile);
  struct Case {
    float height;
    uint8_t part_bit;
    float first[2], second[2];
  } cases[] = {
      // The first pair sees the old mask (0), the second the new one.
      {10.0f, 3, {1.0f, 2.0f}, {10.0f, 11.0f}},
      {1.0f, 3, {3.0f, 4.0f}, {10.0f, 11.0f}},  // below the height limit
      {10.0f, 35, {1.0f, 2.0f}, {8.0f, 9.0f}},  // bit 35 is never set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part_bit * 100 + static_cast<int>(c.height));
    auto& a = rec(3);
    a.index = 3;
    a.part_mask = 0;
    a.y = c.height;
    a.part_ids[0] = c.part_bit;
    ctx.r4 = actor(3);
    sub_8256A180(ctx, base);
    EXPECT_EQ(a.word320, 1u);
    EXPECT_EQ(a.angle, 16384);  // 90 degrees
    EXPECT_EQ(a.motion_params[0], c.first[0]);
    EXPECT_EQ(a.motion_params[1], c.first[1]);
    EXPECT_EQ(a.byte486, 1);
    EXPECT_EQ(a.motion_params[2], 5.0f);
    EXPECT_EQ(a.motion_params[3], 6.0f);
    EXPECT_EQ(a.part_mask, 0x8u);
    EXPECT_EQ(a.motion_params[4], 3.0f);  // scales to K0: the default
    EXPECT_EQ(a.motion_params[5], 7.0f);
    EXPECT_EQ(a.motion_params2[0], c.second[0]);
    EXPECT_EQ(a.motion_params2[1], c.second[1]);
  }
  // No parameter block: the defaults.
  put_u32(kBodyFile + 28, 0);
  auto& a = rec(3);
  a.angle = 5;
  ctx.r4 = actor(3);
  sub_8256A180(ctx, base);
  EXPECT_EQ(a.word320, 0u);
  EXPECT_EQ(a.part_mask, 0u);
  EXPECT_EQ(a.angle, 0);
  EXPECT_EQ(a.motion_params[0], 0.0f);
  EXPECT_EQ(a.motion_params[2], 1.0f);
  EXPECT_EQ(a.motion_params[3], 1.0f);
  EXPECT_EQ(a.motion_params[4], 3.0f);
  EXPECT_EQ(a.motion_params[5], 4.0f);
  EXPECT_EQ(a.motion_params2[1], 0.0f);
  EXPECT_EQ(a.byte486, 0);
}

TEST_F(LobbyCharacterActionsTest, RemoteWalkerStopsAfter540FramesUnlessItsSetChanged) {
  struct Case {
    uint32_t index;
    uint16_t counter, code;
    uint8_t running;
    int32_t animation;
    uint16_t code_after;
  } cases[] = {
      {1, 540, 2, 2, 7, 2},   // keeps walking (the animation is not restarted)
      {1, 541, 2, 1, 0, 0},   // stops: idle
      {0, 541, 2, 2, 7, 2},   // the local player never stops by the counter
      {1, 541, 12, 2, 1, 2},  // the set changed: the walk restarts instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 10000 + c.counter * 10 + c.code);
    twenty(c.index);
    auto& a = rec(c.index);
    a.present = 1;
    a.running_action = 2;
    a.requested_action = 0;
    a.walking = 1;
    a.walk_speed = 2.5f;
    a.action_counter = c.counter;
    a.action_code = c.code;
    a.x = 4.0f;
    a.z = 5.0f;
    a.half356 = 9;
    pl(c.index).animation = 7;
    action_pass();
    EXPECT_EQ(a.running_action, c.running);
    EXPECT_EQ(a.requested_action, 0);
    EXPECT_EQ(pl(c.index).animation, c.animation);
    EXPECT_EQ(a.action_code, c.code_after);
    EXPECT_EQ(a.walking, c.running == 2 ? 1 : 0);
    EXPECT_EQ(a.walk_speed, c.running == 2 ? 2.5f : 0.0f);
    // A walk that ended records where.
    EXPECT_EQ(a.walk_end_x, c.running == 1 ? 4.0f : 0.0f);
    EXPECT_EQ(a.half356, c.running == 1 ? 0 : 9);
    a.present = 0;
    a.walk_end_x = 0.0f;
  }
}

TEST_F(LobbyCharacterActionsTest, ActionPassStartsIdleGesturesAndRefusesMissingOnes) {
  struct Case {
    uint8_t request;
    uint8_t part_bit;  // 1: the alternate set (mask bit 1)
    uint8_t running;
    int32_t animation;
    uint16_t code;
    uint32_t motions = 20;
  } cases[] = {
      {0, 0, 1, 0, 0},     // an idle character asks for action 1 itself
      {3, 0, 3, 2, 2},     // gesture 3 plays animation 2
      {3, 1, 3, 12, 12},   // and 12 in the alternate set
      {2, 1, 2, 11, 12},   // the walk of the alternate set
      {30, 0, 1, 0, 0},    // gesture 30 has no animation 29: idle instead
      {3, 0, 1, 0, 0, 2},  // the first gesture is checked too: no animation 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request * 10 + c.part_bit);
    motion(4, std::vector<int32_t>(c.motions, 40));
    auto& a = rec(4);
    a.present = 1;
    a.running_action = 0;
    a.requested_action = c.request;
    a.spawn_pending = 1;
    a.part_mask = 0x2;
    a.part_ids[0] = c.part_bit;
    action_pass();
    EXPECT_EQ(a.running_action, c.running);
    EXPECT_EQ(a.requested_action, 0);
    EXPECT_EQ(pl(4).animation, c.animation);
    EXPECT_EQ(a.action_code, c.code);
    EXPECT_EQ(a.spawn_pending, 0);
  }
}

TEST_F(LobbyCharacterActionsTest, DriversStepEveryPlayerAndRunThePoseRoutines) {
  for (uint32_t i : {2u, 5u}) {
    motion(i, {20});
    rec(i).present = 1;
    pl(i).clip = clip(0);
    pl(i).animation = 0;
    pl(i).frame = 3;
    pl(i).frame_count = 20;
    pl(i).frame_data = clip(0) + 8 + 16 * 2;
  }
  rec(5).body_flag = 2;
  rec(5).skinned = 1;
  binding(5);
  pl(5).binding_time = 2.0f;
  pl(7).frame = 3;  // not present: not stepped
  sub_8256B118(ctx, base);
  EXPECT_EQ(pl(2).frame, 5);
  EXPECT_EQ(pl(5).frame, 5);
  EXPECT_EQ(pl(7).frame, 3);
  // Then each moved by the root motion of its new data frame (4 against
  // 3: +10 in x, -3 in z) turned by the heading of yaw 0, a quarter turn.
  EXPECT_NEAR(rec(2).x, -3.0f, 1e-5f);
  EXPECT_NEAR(rec(2).z, -10.0f, 1e-5f);

  // Each character's cue step runs after its pose routine: a due sound cue
  // (an index above the bank's 255, so nothing plays) moves its list on.
  for (uint32_t i : {2u, 5u, 7u}) {
    const uint32_t cues = 0x83E30000 + 0x20 * i;
    put_u16(cues, 0);
    put_u8(cues + 2, 1);
    put_u8(cues + 3, 2);
    put_u16(cues + 4, 300);
    put_u32(actor(i) + 236, cues);
  }
  sub_8256B198(ctx, base);
  // The skeleton evaluators (with no model they write nothing) and then the
  // animation events of each present character, every routine built.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(actor(2) + 236), 0x83E30000u + 0x40 + 8);
  EXPECT_EQ(u32(actor(5) + 236), 0x83E30000u + 0xA0 + 8);
  EXPECT_EQ(u32(actor(7) + 236), 0x83E30000u + 0xE0);  // not present
  EXPECT_EQ(pl(5).binding_time, 2.5f);                 // only the skinned one
  EXPECT_EQ(pl(2).binding_time, 0.0f);
}

}  // namespace
}  // namespace velra::test
