// A pool game for the set-up, attempt, float, timer and payout tests: the
// game state's words by offset (taken from the records), a seeded shared
// generator, and a trace of the routines not yet translated that the pool
// code calls (with r3 to r6); a test answers them through `answer`.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/pool_stepping/pool_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

namespace pool = game::pool_stepping;

// Offsets of the record fields the tests place and read.
namespace state_field {
using S = pool::PoolGameState;
// Offsets count from the start of the game state, so they go to word(), set_word() and field(),
// which add its address. This kState is the offset of one word, while the fixture's member kState
// is the guest address of the whole state. A test that needs the offset must write the namespace.
constexpr uint32_t kState = offsetof(S, state), kVersus = offsetof(S, versus);
constexpr uint32_t kGoal = offsetof(S, goal), kLegBack = offsetof(S, leg);
constexpr uint32_t kPlayerWon = offsetof(S, player_won), kLevel = offsetof(S, level);
constexpr uint32_t kStartA = offsetof(S, start_a), kStartB = offsetof(S, start_b);
constexpr uint32_t kFloatsA = offsetof(S, float_count_a), kHeading = offsetof(S, heading);
// Number 1 belongs to the rival and 0 to the player, although the character records of the two are
// numbers 2 and 0.
constexpr uint32_t kReadyMotionRival = offsetof(S, ready_code_1);
constexpr uint32_t kReadyMotionPlayer = offsetof(S, ready_code_0);
constexpr uint32_t kCountdown = offsetof(S, countdown), kStartGate = offsetof(S, start_gate);
constexpr uint32_t kEndCountdown = offsetof(S, end_countdown), kPlayTime = offsetof(S, play_time);
constexpr uint32_t kFinished = offsetof(S, finished), kSceneActive = offsetof(S, scene_active);
constexpr uint32_t kTimingPoints = offsetof(S, timing_points);
constexpr uint32_t kMatchPoints = offsetof(S, matching_points);
constexpr uint32_t kClearBonus = offsetof(S, clear_bonus), kMoneyCarried = offsetof(S, money);
constexpr uint32_t kDisplayState = offsetof(S, display_state);
constexpr uint32_t kDisplayFrames = offsetof(S, display_frames);
constexpr uint32_t kPresentation = offsetof(S, presentation), kPopups = offsetof(S, popups);
constexpr uint32_t kPayoutOpen = offsetof(S, payout_open);
constexpr uint32_t kPayoutFrames = offsetof(S, payout_frames), kTimerFade = offsetof(S, fade_step);
constexpr uint32_t kFinishDistance = offsetof(S, finish_distance);
constexpr uint32_t kFinishHeading = offsetof(S, finish_heading);
}  // namespace state_field
namespace side_field {
using S = pool::PoolSideRecord;
// These count from the start of one side's record and are added to side(rival), not to kState.
constexpr uint32_t kSlot = offsetof(S, slot), kMotionCode = offsetof(S, code);
constexpr uint32_t kMotionPlayed = offsetof(S, played), kPosition = offsetof(S, position);
constexpr uint32_t kCancelledFrames = offsetof(S, cancelled), kResult = offsetof(S, result);
constexpr uint32_t kPendingCode = offsetof(S, pending_code), kCharacter = offsetof(S, character);
constexpr uint32_t kResultWords = offsetof(S, result_words);
}  // namespace side_field
namespace position_field {
using S = pool::PoolCoursePosition;
// These count from the start of a single course position and are added to position(course_b, i).
constexpr uint32_t kButton = offsetof(S, button), kFloatNumber = offsetof(S, float_number);
constexpr uint32_t kDistance = offsetof(S, distance), kPoint = offsetof(S, point);
constexpr uint32_t kPoseB = offsetof(S, pose_b), kPoseA = offsetof(S, pose_a);
constexpr uint32_t kPhaseCounter = offsetof(S, phase_counter), kEnergy = offsetof(S, energy);
constexpr uint32_t kSecondPhase = offsetof(S, second_counter);
constexpr uint32_t kReactionLength = offsetof(S, reaction_length);
constexpr uint32_t kReactionKey = offsetof(S, reaction_key);
constexpr uint32_t kReactionIndex = offsetof(S, reaction_index);
constexpr uint32_t kReactionPhase = offsetof(S, phase), kSavedB = offsetof(S, saved_b);
constexpr uint32_t kSavedA = offsetof(S, saved_a), kBlendLeft = offsetof(S, blend_left);
constexpr uint32_t kBlendLength = offsetof(S, blend_length);
}  // namespace position_field

class PoolStateFixture : public GameTest {
 protected:
  static constexpr uint32_t kState = pool::kPoolState;
  // Start of the generator's own state. seed() fills it through the game's seeding routine, and a
  // test may also place words in it directly.
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  // Holds the factor that turns a 32-bit draw into a fraction below 1; with 2^-32 the draw
  // 0x80000000 becomes 0.5.
  static constexpr uint32_t kRandomScale = 0x823EC090;

  // One observed call, with the low 32 bits of each argument register as they were on entry.
  struct Call {
    uint32_t address, r3, r4, r5, r6;
  };

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
      // The call is recorded first, so the trace keeps the arguments even when the answer
      // overwrites r3 with a result. With no answer set, the call is only traced.
      if (answer) answer(address, c, b);
    });
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
  }
  void TearDown() override {
    // The observer holds a pointer to this fixture, so it is removed before the fixture goes away;
    // a later call would otherwise reach a destroyed object.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // The shared generator seeded with `value`.
  void seed(uint32_t value) {
    // Seeding goes through r3 and r4, so a test seeds first and loads the arguments of the routine
    // under test afterwards.
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }

  // Returns copies in call order, empty when the address was not called.
  std::vector<Call> calls_to(uint32_t address) const {
    std::vector<Call> found;
    for (const Call& c : calls) {
      if (c.address == address) found.push_back(c);
    }
    return found;
  }

  // Offsets are in bytes. The word is read as signed, so 0xFFFFFFFF comes back as -1, and set_word
  // stores a negative value in the same two's complement form.
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(kState + offset)); }
  void set_word(uint32_t offset, int32_t v) { put_u32(kState + offset, static_cast<uint32_t>(v)); }
  float field(uint32_t offset) const { return f32(kState + offset); }
  void pool_float_set(uint32_t offset, float v) { put_f32(kState + offset, v); }
  uint32_t side(bool rival) const { return pool::side_address(rival); }
  uint32_t position(bool course_b, int32_t i) const {
    return pool::position_address(pool::course_address(course_b), i);
  }
  // Floats are numbered from 1 along the course; 0 marks open water.
  int32_t float_number(bool course_b, int32_t i) const {
    return static_cast<int32_t>(u32(position(course_b, i) + position_field::kFloatNumber));
  }

  // Grows through the whole test, calls made during preparation included; a test interested in one
  // step has to clear it itself.
  std::vector<Call> calls;
  // Runs inside the observed call with the live registers and guest memory, so a result is
  // returned by writing c.r3. It sees every observed address and has to pick out its own.
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
