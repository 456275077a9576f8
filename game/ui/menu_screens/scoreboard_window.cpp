// The volleyball scoreboard window (UI window slot 7): its set-up for a
// match, the callback that ends its intro, and the control that opens and
// closes it as the rallies, the match phase and the pause change.
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::result_screens;

constexpr uint32_t kOnlineMode = 0x83985094;
constexpr uint32_t kDampingSetUp = 0x822895E4;
constexpr uint32_t kStiffnessSetUp = 0x821E277C;
constexpr uint32_t kMatchShown = 0x833B93AE;  // 0: no scoreboard control this frame
constexpr uint32_t kPhase = 0x833B745D;       // match phase, 0 = none
constexpr uint32_t kRallyEnd = 0x83950549;    // 1 as a rally ends
constexpr uint32_t kRallyStart = 0x8395054B;  // 2 as a rally starts
constexpr uint32_t kMatchRestart = 0x8342D6CF;
constexpr uint8_t kPhaseNoPause = 7;  // pause changes are not acted on in this phase

ScoreboardRecord& scoreboard(uint8_t* base, uint32_t address) {
  return guest::at<ScoreboardRecord>(base, address);
}

void open_scoreboard(PPCContext& ctx, uint8_t* base, uint32_t frames) {
  ctx.r3 = kScoreboardSlot;
  ctx.r4 = frames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

void close_scoreboard(PPCContext& ctx, uint8_t* base, uint32_t frames) {
  ctx.r3 = kScoreboardSlot;
  ctx.r4 = frames;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

}  // namespace

// First set-up of the scoreboard for a match: every digit 0 with its fade
// full, the record's alpha and spring gains at their set-up values, and the
// sides swapped online when the first occupied player slot is slot 1.
PPC_FUNC_IMPL(__imp__sub_824F08F8) {
  const float one = ui::full_progress(base);
  auto& record = scoreboard(base, kScoreboardRecord);
  for (ScoreDigitEntry& entry : record.digits) {
    entry.digit = 0;
    entry.previous = 0;
    entry.counter = 0;
    entry.fade = one;
  }
  record.alpha = one;
  record.damping = guest::load_f32(base, kDampingSetUp);
  record.stiffness = guest::load_f32(base, kStiffnessSetUp);
  record.side_swap = 0;
  if (guest::load_u32(base, kOnlineMode) != 0) {
    sub_824FFC08(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) == 1) scoreboard(base, kScoreboardRecord).side_swap = 1;
  }
}

// Second set-up: r4 = the ScoreboardRecord. Puts screen springs 0 to 3 at
// rest at full size, starts the intro (no digit animates until it ends) and
// leaves every digit settled. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F09C0) {
  const float zero = ui::rest_progress(base);
  const float one = ui::full_progress(base);
  for (uint32_t i = 0; i < 4; ++i) {
    auto& spring = guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * i);
    spring.acceleration = zero;
    spring.velocity = zero;
    spring.position = one;
    spring.target = one;
  }
  auto& record = scoreboard(base, static_cast<uint32_t>(ctx.r4));
  record.intro = 1;
  for (ScoreDigitEntry& entry : record.digits) {
    entry.counter = 16;
    entry.fade = one;
  }
  ctx.r3 = 1;
}

// Window callback of the scoreboard: r4 = the ScoreboardRecord; ends the
// intro. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F11C8) {
  scoreboard(base, static_cast<uint32_t>(ctx.r4)).intro = 0;
  ctx.r3 = 1;
}

// Scoreboard control, every frame of a match: closes the window as a rally
// ends and opens it as the next starts, follows a match restart, and shows it
// for the length of a pause when it was not up (leaving it up when it was).
// Does nothing, not even remember this frame, while no match is shown.
PPC_FUNC_IMPL(__imp__sub_824F26E8) {
  const uint8_t paused = guest::load_u8(base, ui::kPauseByte) == 1 ? 1 : 0;
  const uint8_t phase = guest::load_u8(base, kPhase);
  if (guest::load_u8(base, kMatchShown) == 0 || phase == 0) return;
  const uint8_t rally_end = guest::load_u8(base, kRallyEnd);
  if (rally_end != scoreboard(base, kScoreboardRecord).last_rally_end && rally_end == 1) {
    close_scoreboard(ctx, base, 30);
  }
  const uint8_t rally_start = guest::load_u8(base, kRallyStart);
  if (rally_start != scoreboard(base, kScoreboardRecord).last_rally_start && rally_start == 2) {
    open_scoreboard(ctx, base, 20);
  }
  scoreboard(base, kScoreboardRecord).last_rally_end = rally_end;
  if (guest::load_u8(base, kMatchRestart) != 0) {
    if (phase == 5 || phase == 6 || phase == 7) close_scoreboard(ctx, base, 30);
    const uint8_t last = scoreboard(base, kScoreboardRecord).last_phase;
    if (last == 1) {
      open_scoreboard(ctx, base, 20);
    } else if (last == 5 || last == 6) {
      open_scoreboard(ctx, base, 30);
    }
  }
  if (paused != scoreboard(base, kScoreboardRecord).last_paused && phase != kPhaseNoPause) {
    if (paused) {
      const uint32_t id = ui::slot_window(base, kScoreboardSlot);
      const bool up = id != ui::kNoWindow && ui::window(base, id).state <= ui::kWindowOpen;
      scoreboard(base, kScoreboardRecord).open_at_pause = up ? 1 : 0;
      if (!up) open_scoreboard(ctx, base, 20);
    } else if (scoreboard(base, kScoreboardRecord).open_at_pause == 0) {
      close_scoreboard(ctx, base, 30);
    }
  }
  auto& record = scoreboard(base, kScoreboardRecord);
  record.last_paused = paused;
  record.last_phase = phase;
  record.last_rally_end = rally_end;
  record.last_rally_start = rally_start;
}
