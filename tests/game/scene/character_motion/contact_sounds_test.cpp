// Contact sounds: a one-shot request plays its variant on the surface under
// the character; automatic mode plays on each landing of a tracked bone and
// then cools down; the sound is recorded into the replay frame with its token.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"
#include "sound/sound_manager/random_events.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

class ContactSoundTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 1;
  static constexpr uint8_t kCode = 4;
  static constexpr uint32_t kMethods = 0x83E30000;
  static constexpr uint32_t kGroundMethod = 0x82A79600;
  static constexpr uint32_t kSurfaceMethod = 0x82A79610;
  static constexpr uint32_t kTable = 0x83E31000;
  static constexpr uint32_t kFrame = 0x83E32000;
  static constexpr uint32_t kBones = 0x833B5310 + 2048 * kSlot;
  static constexpr uint32_t kRandom = 0x83CAACD0;
  static constexpr uint32_t kRawWord = 0x0BADF00D;
  static constexpr float kGround = 1.0f;
  static constexpr float kLift = 0.5f;
  static constexpr uint32_t kSurface = 2;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, 3.0f);
    put_f32(0x821CE4B8, kLift);
    const uint32_t state = cm::character_state(kSlot);
    put_u8(state + cm::kCharacterId, kCode);
    put_u8(state + cm::kPresent, 1);
    put_f32(state + 12, 7.0f);
    put_f32(state + 20, -2.0f);
    put_u32(0x82E2DB50, kMethods);
    put_u32(kMethods + 44, kGroundMethod);
    put_u32(kMethods + 64, kSurfaceMethod);
    fake(kGroundMethod, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), 0x82E2DB50u);
      EXPECT_EQ(c.f3, 3.0);
      EXPECT_EQ(guest::r32(c.r6), 0u);
      calls.push_back(fmt::format("ground {} {}", c.f1, c.f2));
      c.f1 = kGround;
    });
    fake(kSurfaceMethod, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.f3, 3.0);
      calls.push_back(fmt::format("surface {} {}", c.f1, c.f2));
      c.r3 = kSurface;
    });
    put_u32(0x82BE3FA0 + 4 * kCode, kTable);
    // The resolver plays event e as cue e + 1000. The cues are randomised
    // too (to e + 8000), so that a cue resolved a second time by the play
    // entry would show.
    std::vector<uint32_t> cues;
    for (uint32_t i = 0; i < 13 * 3; ++i) {
      put_u32(kTable + 4 * i, 100 + i);
      put_event_cue(base, i, 100 + i, 1100 + i);
      put_event_cue(base, 13 * 3 + i, 1100 + i, 9100 + i);
      cues.push_back(1100 + i);
      cues.push_back(9100 + i);
    }
    probe.ready(cues);
    put_u32(0x83420600, kFrame);
    for (uint32_t s = 0; s < 4; ++s) put_u32(kFrame + 48 * kSlot + 16 + 4 * s, 0xFFFFFFFFu);
    // The resolver draws its seed from the first word; the play token is the
    // second.
    put_u32(kRandom + 4, kRawWord);
    put_u32(kRandom + 2496, kRandom);
    put_u32(kRandom + 2500, 100);
    // Bone 9 at (2, y, 3), bone 3 at (4, y, 5), both on the ground.
    place_bone(9, 2.0f, 3.0f);
    place_bone(3, 4.0f, 5.0f);
  }
  void place_bone(uint32_t bone, float x, float z) {
    put_f32(kBones + 64 * bone + 48, x);
    put_f32(kBones + 64 * bone + 56, z);
    lift(bone, false);
  }
  void lift(uint32_t bone, bool up) {
    put_f32(kBones + 64 * bone + 52, kGround + (up ? kLift + 0.25f : kLift));
  }
  cm::MotionController& controller() { return cm::motion_controller(base, kSlot); }
  void step() {
    calls.clear();
    ctx.r3 = kSlot;
    sub_8250E260(ctx, base);
    EXPECT_EQ(cm::kCurrentController(base), cm::motion_controller_address(kSlot));
    // The sounds the step played, as "play cue key engine-word".
    for (const PlayedVoice& v : probe.voices())
      calls.push_back(fmt::format("play {} {} {}", v.cue, v.key, v.engine_word));
    probe.forget();
  }
  uint32_t token() const {
    uint32_t y = kRawWord;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
  }
  // The play of variant n on the fixture's surface.
  std::string play(uint32_t n) const {
    return fmt::format("play {} 1 1", 1000 + 100 + n - 1 + 13 * kSurface);
  }

  std::vector<std::string> calls;
  SoundProbe probe{ctx, base, 0x83E33000};
};

using Calls = std::vector<std::string>;

TEST_F(ContactSoundTest, OneShotRequestPlaysItsVariantOnTheSurfaceAndIsCleared) {
  controller().contactSoundRequest = 3;
  controller().contactSoundState = 1;
  step();
  // Variant 3 on surface kind 2: word 28 of the character's table.
  EXPECT_EQ(calls, (Calls{"surface 7 -2", "play 1128 1 1"}));
  EXPECT_EQ(controller().contactSoundRequest, 0);
  EXPECT_EQ(controller().contactSoundState, 1);
  EXPECT_EQ(u32(kFrame + 48 * kSlot + 16), 1128u);
  EXPECT_EQ(u32(kFrame + 48 * kSlot + 32), token());
  step();  // nothing requested any more
  EXPECT_TRUE(calls.empty());
}

TEST_F(ContactSoundTest, AutomaticModePlaysWhenATrackedBoneLandsAndCoolsDown) {
  struct Case {
    int8_t state;
    bool up9, up3;
    bool plays;
    int8_t next;
  };
  const Case cases[] = {
      {1, false, false, true, -15},  // bone 9 landed
      {2, false, false, true, -15},  // bone 3 landed
      {3, false, false, true, -15},  // both on the same frame: one sound
      {3, true, false, true, -15},   // bone 3 landed, bone 9 still up
      {0, false, false, false, 0},   // nothing was up
      {0, true, true, false, 3},     // both lifted
      {2, true, true, false, 3},     // bone 9 lifted, bone 3 still up
      {1, false, true, true, -15},   // bone 9 landed as bone 3 lifts
  };
  for (const Case& c : cases) {
    controller().contactSoundRequest = -2;
    controller().contactSoundState = c.state;
    lift(9, c.up9);
    lift(3, c.up3);
    step();
    Calls expected{"ground 2 3", "ground 4 5"};
    if (c.plays) {
      expected.push_back("surface 7 -2");
      expected.push_back(play(2));
    }
    EXPECT_EQ(calls, expected) << int{c.state} << c.up9 << c.up3;
    EXPECT_EQ(controller().contactSoundState, c.next) << int{c.state} << c.up9 << c.up3;
    EXPECT_EQ(controller().contactSoundRequest, -2);
    put_u32(kRandom + 2496, kRandom);
  }
}

TEST_F(ContactSoundTest, CoolDownCountsUpToZeroWithoutTestingTheBones) {
  controller().contactSoundRequest = -1;
  controller().contactSoundState = -15;
  lift(9, true);
  for (int8_t expected = -14; expected <= 0; ++expected) {
    step();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(controller().contactSoundState, expected);
  }
  step();  // the next frame stores the up state again
  EXPECT_EQ(calls, (Calls{"ground 2 3", "ground 4 5"}));
  EXPECT_EQ(controller().contactSoundState, 1);
}

TEST_F(ContactSoundTest, NoSoundOrAnAbsentCharacterPlaysNothing) {
  struct Case {
    const char* what;
    bool absent;
    int8_t request;
  };
  for (const Case& c :
       {Case{"no sound, one shot", false, 4}, Case{"absent, one shot", true, 4},
        Case{"no sound, automatic", false, -4}, Case{"absent, automatic", true, -4}}) {
    put_u32(kTable + 4 * (3 + 13 * kSurface), c.absent ? 500 : 0xFFFFFFFFu);
    put_u8(cm::character_state(kSlot) + cm::kPresent, c.absent ? 0 : 1);
    controller().contactSoundRequest = c.request;
    controller().contactSoundState = 1;
    step();
    EXPECT_TRUE(calls.empty() || calls.back().rfind("play", 0) != 0) << c.what;
    EXPECT_EQ(u32(kFrame + 48 * kSlot + 16), 0xFFFFFFFFu) << c.what;
    EXPECT_EQ(controller().contactSoundRequest, c.request > 0 ? 0 : c.request) << c.what;
    // In automatic mode the landing has started the cool-down all the same.
    EXPECT_EQ(controller().contactSoundState, c.request > 0 ? 1 : -15) << c.what;
    EXPECT_EQ(u32(kRandom + 2500), 100u) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
