// A flag sprint with its two runners for the race, gauge, gait and sync
// tests: the state block reached through its pointer word, the runner
// records linked to character slots 0 and 1, the gauge bands and decays,
// the course points of course 1, a pad slot 0 whose buttons a test sets,
// and the engine generator seeded for the computer's press rhythm.
#pragma once

#include <cstdint>

#include "core/engine/mt_random.h"
#include "game_test.h"
#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {

using namespace velra::game::flag_sprint;

// Gauge bands and their decays: each band's decay differs from the others'.
constexpr float kT1 = 10.0f, kT2 = 20.0f, kT3 = 30.0f;
constexpr float kDecay[4] = {0.25f, 0.5f, 1.0f, 2.0f};
constexpr float kFloorTest = 1.0f;
constexpr double kFloorValue = 0.75;
// The run-dry limit of the gait machine (the image's zero word), placed
// above 0 so that a test tells it from a literal zero.
constexpr float kRunDryLimit = 0.5f;
// Course 1 runs from (1, 2, 3) to (4, 6, 15): 13 units long.
constexpr uint32_t kCourse = 1;
constexpr float kCourseLength = 13.0f;
// The pad record slot 0 answers with while no pad is bound to it.
constexpr uint32_t kPadRecord = 0x839848D8;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kProfile = kProfileTable + 36 * 2;

class RunnerFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kGaugeT1, kT1);
    put_f32(kGaugeT2, kT2);
    put_f32(kGaugeT3, kT3);
    for (int i = 0; i < 4; ++i) put_f32(kGaugeDecay[i], kDecay[i]);
    put_f32(kGaugeFloorTest, kFloorTest);
    put_f64(kGaugeFloorValue, kFloorValue);
    put_f32(kZero, kRunDryLimit);
    put_f32(kFrameStep, 1.0f);
    put_u32(kStatePointer.address, kFlagSprintState);
    state().runner_table = kRunnerTable;
    state().course = kCourse;
    const float start[4] = {1, 2, 3, 1}, end[4] = {4, 6, 15, 1};
    for (int i = 0; i < 4; ++i) {
      put_f32(kCourseStarts + 16 * kCourse + 4 * i, start[i]);
      put_f32(kCourseEnds + 16 * kCourse + 4 * i, end[i]);
    }
    for (uint32_t i = 0; i < kRunnerCount; ++i) {
      auto& r = runner_at(i);
      r.character_index = i;
      r.runner_number = i;
      r.linked = 1;
      r.computer_flag = i;
      r.profile_pointer = kProfile;
      r.gauge = 25.0f;
    }
    ctx.r3 = kEngineRandom + game::engine::kMtRandomLock;
    RtlInitializeCriticalSection(ctx, base);
  }

  FlagSprintState& state() { return sprint_state(base); }
  RunnerRecord& runner_at(uint32_t i) { return runner(base, kRunnerTable, i); }
  CharacterState& character_at(uint32_t i) { return character(base, i); }
  void press(uint32_t buttons) { put_u32(kPadRecord + kPadButtonWord, buttons); }
  void motion_frame(uint32_t character, uint32_t frame) {
    put_u32(motion_player(character) + kMotionFrame, frame);
  }
  void run_vector(uint32_t i, float x, float y, float z) {
    auto& r = runner_at(i);
    r.run_vector[0] = x;
    r.run_vector[1] = y;
    r.run_vector[2] = z;
  }
  // Seeds the engine generator and gives its first raw word; the generator
  // is seeded again, so the routine under test draws that word first.
  uint32_t seed_random(uint32_t seed) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = seed;
    sub_824707C0(ctx, base);
    sub_8273FA10(ctx, base);
    const uint32_t first = guest::r32(ctx.r3);
    ctx.r3 = kEngineRandom;
    ctx.r4 = seed;
    sub_824707C0(ctx, base);
    return first;
  }

  void sync(uint32_t i) {
    ctx.r3 = runner_address(kRunnerTable, i);
    sub_826AF880(ctx, base);
  }
  void gait(uint32_t i) {
    ctx.r3 = runner_address(kRunnerTable, i);
    sub_826AF238(ctx, base);
  }
  void gauge_step(uint32_t i) {
    ctx.r3 = runner_address(kRunnerTable, i);
    sub_826AFAE0(ctx, base);
  }
  void race_step() {
    ctx.r3 = kFlagSprintState;
    sub_826AE108(ctx, base);
  }
};

}  // namespace velra::test
