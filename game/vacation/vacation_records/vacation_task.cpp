// The vacation mode's own script-fiber task (task 1) and the event start
// that the screen manager's initialiser calls before the first vacation
// screen. The task prepares the vacation screens once and then runs one pass
// per frame for ever; its frame counters keep running whatever screen shows.
//
// Owned here: the sixteen frame counters (word +4 of each 680-byte record
// from 0x834237A8, 0 to 359) and the intro counter of screen 1 (0x839715F9).
// Main thread, inside the task's fiber.
#include "vacation/vacation_records/vacation_task.h"

#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "velra_pch.h"

namespace {

namespace vac = velra::game::vacation;

constexpr uint32_t kFrameCounters = 0x834237AC;
constexpr uint32_t kFrameCounterStride = 680;
constexpr uint32_t kFrameCounterCount = 16;
constexpr int32_t kFrameCounterWrap = 360;

constexpr uint32_t kIntroCounter = 0x839715F9;  // s8
constexpr int8_t kIntroFull = 21;
constexpr int8_t kIntroScreen = 1;

constexpr uint32_t kCurrentEvent = 0x833B851B;
constexpr uint8_t kNoGuest = 254;

void count_frames(uint8_t* base) {
  for (uint32_t k = 0; k < kFrameCounterCount; ++k) {
    const uint32_t at = kFrameCounters + kFrameCounterStride * k;
    const uint32_t next = guest::load_u32(base, at) + 1;
    guest::store_u32(base, at, static_cast<int32_t>(next) >= kFrameCounterWrap ? 0 : next);
  }
}

// Arriving on screen 1 fills the intro counter; while screen 1 shows, a
// counter below full climbs one a frame.
void count_intro(uint8_t* base) {
  const auto& m = velra::game::screens::manager(base);
  const int32_t current = m.current, left = m.previous;
  if (current != left && left == kIntroScreen) guest::store_u8(base, kIntroCounter, kIntroFull);
  const auto intro = static_cast<int8_t>(guest::load_u8(base, kIntroCounter));
  if (current == kIntroScreen && intro < kIntroFull)
    guest::store_u8(base, kIntroCounter, static_cast<uint8_t>(intro + 1));
}

}  // namespace

void velra::game::vacation::vacation_task_pass(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_825A1AA0(ctx, base);
  sub_825A0FD8(ctx, base);
  count_frames(base);
  count_intro(base);
  ctx.r3 = 1;
  sub_826CC548(ctx, base);
}

// Entry of the vacation task: the vacation set-up step once, then one pass a
// frame. Never returns.
PPC_FUNC_IMPL(__imp__sub_826CDA50) {
  sub_826CE3D0(ctx, base);
  for (;;) vac::vacation_task_pass(ctx, base);
}

// Event start: r3 = guest address of the byte holding the event id (the
// screen manager, whose current-screen byte the set-up made the event).
// Registers the vacation windows, resets the scene record (no previous
// picture, variant 0, stage 1, no guest) and makes the event current.
PPC_FUNC_IMPL(__imp__sub_826CE9A8) {
  const uint32_t event = guest::r32(ctx.r3);
  sub_826E3A98(ctx, base);
  vac::VacationSceneState& scene = vac::scene_state(base);
  scene.previous_slot = -1;
  scene.pending_event = 0;
  scene.reentry = 0;
  scene.activity = 0;
  scene.partner = kNoGuest;
  scene.participants = 1;
  guest::store_u8(base, kCurrentEvent, guest::load_u8(base, event));
}
