// The start line: the exit of the intro phase resumes the tasks the intro
// held and hands the camera back to track slot 0; phase 1 stands both
// runners at the line facing the flag with two different idle motions,
// shows the start-line camera and waits for a moment or a button; its exit
// resets the camera's track slots.
#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_outcome.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

using guest::r32;

constexpr uint32_t kHeldTasks = 0x83957EE0;  // its byte +0x18 keeps the pause byte
constexpr Global<uint8_t> kHeldPauseByte{0x83957EF8};
constexpr Global<uint8_t> kProcessingPause{0x833B74B1};
constexpr uint32_t kStartLineOffset = 0x83CAF840;
constexpr uint32_t kStartLineWait = 0x82194E74;
constexpr uint32_t kStartLineCamera = 785;
constexpr uint32_t kIdleMotion = 11392;
constexpr uint32_t kIdleMotionCount = 7;
constexpr uint32_t kStartButtons = 0x10 | 0x100;

struct Point {
  float v[4];
};

}  // namespace

// Phase 0 exit: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AD4C8) {
  ctx.r3 = kHeldTasks;
  sub_8250B5C8(ctx, base);
  kProcessingPause(base) = kHeldPauseByte(base);
  start_intro_text(ctx, base, 15, 17);
  if (!track_slot_active(base, 0)) return;
  reset_track_slot0(base, 13);
  put_track_word(base, 0, 0xE10, 13);
}

// Phase 1 enter: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AD5E8) {
  const uint32_t state = r32(ctx.r3);
  FlagSprintState& s = sprint_state(base, state);
  const uint32_t course = course_row(s);

  Point o{};
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t matrix = frame.local(0x50);
    ctx.r3 = matrix;
    ctx.f1 = s.course_heading.get();
    sub_82417A58(ctx, base);
    float w[3];
    for (int k = 0; k < 3; ++k) w[k] = guest::load_f32(base, kStartLineOffset + 4 * k);
    for (int k = 0; k < 4; ++k) {
      const auto row = [&](int r) { return guest::load_f32(base, matrix + 16 * r + 4 * k); };
      float t = w[0] * row(0);
      t = t + w[1] * row(1);
      t = t + w[2] * row(2);
      o.v[k] = t + row(3);
    }
  }

  const float ground = guest::load_f32(base, kGroundHeights + 4 * course);
  float plus[4], minus[4], end[4];
  for (int k = 0; k < 4; ++k) {
    const float start = guest::load_f32(base, kCourseStarts + 16 * course + 4 * k);
    plus[k] = start + o.v[k];
    minus[k] = start - o.v[k];
    end[k] = guest::load_f32(base, kCourseEnds + 16 * course + 4 * k);
  }
  plus[1] = ground;
  minus[1] = ground;
  const uint32_t table = s.runner_table;
  const bool mirrored = s.player_side != 0;
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, table, i);
    const float(&p)[4] = (i == 0) != mirrored ? plus : minus;
    for (int k = 0; k < 4; ++k) {
      r.start_position[k] = p[k];
      r.position[k] = p[k];
    }
    r.place_request = 1;
    r.linked = 1;
  }
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, table, i);
    float from[4];
    for (int k = 0; k < 4; ++k) from[k] = r.start_position[k];
    r.heading = heading_toward(ctx, base, from, end);
    r.heading_request = 1;
  }
  s.camera_enabled = 1;

  sub_8273FA10(ctx, base);
  const uint32_t i = r32(ctx.r3) % kIdleMotionCount;
  sub_8273FA10(ctx, base);
  uint32_t j = r32(ctx.r3) % kIdleMotionCount;
  if (j == i) j = (j + 1) % kIdleMotionCount;  // the runners never share an idle
  const uint32_t idle[2] = {i, j};
  for (uint32_t n = 0; n < kRunnerCount; ++n) {
    RunnerRecord& r = runner(base, table, n);
    r.motion_id = kIdleMotion + idle[n];
    r.motion_request = 1;
    r.runner_state = kRunnerStanding;
  }

  s.phase_timer = guest::load_f32(base, kZero);
  show_slot0_camera(base, kStartLineCamera, 0);
  kPausedAtStart(base) = kPauseByte(base) == 1 ? 1u : 0u;
}

// Phase 1 update: r3 = the state block. On to the ready phase after the wait
// or at a press.
PPC_FUNC_IMPL(__imp__sub_826ADB18) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  s.phase_timer = s.phase_timer + guest::load_f32(base, kFrameStep);
  if (s.phase_timer > guest::load_f32(base, kStartLineWait) ||
      (pad_buttons(ctx, base) & kStartButtons) != 0)
    s.next_phase = kPhaseReady;
}

// Phase 1 exit, the reset of the camera's track slots: r3 = the state block.
// Slot 0 takes the camera again; slots 1 and 2 stop.
PPC_FUNC_IMPL(__imp__sub_826ADB90) {
  reset_track_slot0(base, 13);
  stop_track_slots_1_2(base);
}
