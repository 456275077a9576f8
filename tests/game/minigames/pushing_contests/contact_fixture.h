// A small pushing contest for the contact tests: the contest record and its
// two players, the characters' positions, facings and joint rows, the move
// table rows a test fills, the zero and unit values of the image, a ready
// sound manager for the move sounds, and a trace of the routines not yet
// translated that the contact code calls (a test answers them through
// `answer`).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/engine/mt_random.h"
#include "game_test.h"
#include "minigames/pushing_contests/contact_geometry.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"
#include "support/sound_probe.h"

namespace velra::test {

using namespace velra::game::push_contest;
using namespace velra::game::push_contest::contact;

// Lane by lane within tol.
inline ::testing::AssertionResult near(const Vec4& got, const Vec4& want, float tol = 1e-5f) {
  for (int l = 0; l < 4; ++l)
    if (!(std::fabs(got[l] - want[l]) <= tol))
      return ::testing::AssertionFailure()
             << "lane " << l << ": (" << got[0] << ", " << got[1] << ", " << got[2] << ", "
             << got[3] << ") against (" << want[0] << ", " << want[1] << ", " << want[2] << ", "
             << want[3] << ")";
  return ::testing::AssertionSuccess();
}

struct ContactCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7, r8;
  double f1, f2;
  Vec4 v1, v2;
};

// The engine's shared generator.
constexpr uint32_t kEngineRandom = 0x83DC6870;
// Edge test of the contact outcome.
constexpr uint32_t kThresholdOne = 0x82E53AA4, kThresholdTwo = 0x821CB09C;
constexpr uint32_t kThresholdThree = 0x8228BBA8, kThresholdOther = 0x821CB094;
constexpr uint32_t kMinCentre = 0x8228A57C, kEdgeUnits = 0x823EB96C, kEdgeLimit = 0x822006C8;
constexpr uint32_t kEdgeStraight = 0x821E28D0, kEdgeSlant = 0x821D1990;
// The unbuilt routine the contact code calls.
// Move sounds: a push (action state 1) and a shove (state 2).
constexpr uint32_t kPushSound = 429, kShoveSound = 428;

// A move sound: its event and where it plays.
struct MoveSound {
  uint32_t event;
  Vec4 at;
};

class ContactFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kConstZero, 0.0f);
    put_f32(kConstOne, 1.0f);
    // The shared generator's lock, for the stagger's draws.
    ctx.r3 = kEngineRandom + game::engine::kMtRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    sound.ready({kPushSound, kShoveSound});
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r6), guest::r32(c.r7), guest::r32(c.r8), c.f1, c.f2,
                       lanes(c.v[1]), lanes(c.v[2])});
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  static Vec4 lanes(const guest::v128& v) {
    return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
            guest::v128_element(v, 3)};
  }
  static guest::v128 reg(const Vec4& v) {
    guest::v128 r{};
    for (int l = 0; l < 4; ++l) guest::v128_set_element(r, l, v[l]);
    return r;
  }

  // The edge test's centre distance and angle limits: no push-off nearer
  // than 4 to the centre or beyond 1 radian off the centre line, a slanted
  // push beyond 0.5. The thresholds are each test's own.
  void edge_limits() {
    put_f32(kMinCentre, 4.0f);
    put_f32(kEdgeUnits, 1.0f);
    put_f32(kEdgeLimit, 1.0f);
    put_f32(kEdgeStraight, 0.5f);
    put_f32(kEdgeSlant, 1.0f);
  }
  void thresholds(float one, float two, float three, float other) {
    put_f32(kThresholdOne, one);
    put_f32(kThresholdTwo, two);
    put_f32(kThresholdThree, three);
    put_f32(kThresholdOther, other);
  }

  PushContestState& contest() { return contest_state(base); }
  PushContestPlayer& player(uint32_t i) { return contest().players[i]; }
  void character_at(uint32_t i, float x, float z) {
    put_f32(character_address(i) + kCharacterX, x);
    put_f32(character_address(i) + kCharacterZ, z);
  }
  void facing(uint32_t i, int32_t f) {
    put_u32(character_address(i) + kCharacterFacing, static_cast<uint32_t>(f));
  }
  void joint_at(uint32_t i, uint32_t offset, const Vec4& v) {
    game::engine::store_vec4(base, kJointTable + kJointTableSize * i + offset, v);
  }
  void motion_frames_of(uint32_t i, int32_t n) {
    put_u32(kMotionFrames + kMotionRecordSize * i, static_cast<uint32_t>(n));
  }
  void move_word(uint32_t move, uint32_t offset, uint32_t value) {
    put_u32(move_entry(static_cast<int32_t>(move)) + offset, value);
  }
  // The move sounds played, in order (each at its contestant's root point).
  std::vector<MoveSound> move_sounds() const {
    std::vector<MoveSound> out;
    for (const PlayedVoice& v : sound.voices()) {
      const uint32_t at = v.address + 64;
      out.push_back({v.cue, {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)}});
    }
    return out;
  }
  // Calls of one unbuilt routine.
  std::vector<ContactCall> calls_of(uint32_t address) const {
    std::vector<ContactCall> out;
    for (const auto& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  SoundProbe sound{ctx, base};
  std::vector<ContactCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
