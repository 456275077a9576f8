// The pushing contest's pad input: once a frame per contestant the pad of a
// human contestant becomes direction events, the frame a direction is
// entered. Each contestant keeps two eight-frame histories (left/right and
// up/down, entry 0 newest), so a direction given up to seven frames before a
// move may start still counts. The computer opponent writes its decisions
// into entry 0 of the same histories later in the frame, so the move choice
// never asks who controls a contestant.
#include "minigames/pushing_contests/push_contest_moves.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
namespace session = velra::game::minigame;
using guest::be;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kDeadZone = 0x820BD90C;

constexpr uint32_t kLayoutBits = 0x000F0000;
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// The pad record of contestant i, looked up as the participant service does.
uint32_t pad_record(const uint8_t* base, uint32_t i) {
  if (i == session::kCombinedSlot) return session::kCombinedInputRecord;
  if (load_u32(base, session::kSlotInputActive + 4 * i) == 0) return session::kDefaultInputRecord;
  return session::cast_record_address(load_u32(base, session::kSlotInputIndex + 4 * i));
}

void shift(be<int32_t> (&history)[kHistoryLength]) {
  for (uint32_t k = kHistoryLength - 1; k > 0; --k) history[k] = history[k - 1];
  history[0] = 0;
}

// A stick axis outside the dead zone sets the current direction; entering a
// direction that differs from the last frame's is an event.
void stick_axis(const uint8_t* base, float value, be<int32_t>& current, be<int32_t>& event) {
  const int32_t old = current;
  current = 0;
  if (!(std::fabs(value) > load_f32(base, kDeadZone))) return;
  const int32_t d = value > load_f32(base, kConstZero) ? 1 : -1;
  current = d;
  if (d != old) event = d;
}

}  // namespace

// r3 = contest record, r4 = contestant. Shifts both histories of the
// contestant and, for a human, adds this frame's events. The d-pad is read
// after the stick and overrides it; left wins over right, up over down.
PPC_FUNC_IMPL(__imp__sub_8269D6D0) {
  auto& r = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  const uint32_t i = guest::r32(ctx.r4);
  auto& history_x = r.x_history[i];
  auto& history_y = r.y_history[i];
  shift(history_x);
  shift(history_y);
  if (guest::load_u8(base, character_address(i) + kCharacterControl) != 0) return;

  const uint32_t pad = pad_record(base, i);
  const float x = load_f32(base, pad + 20), y = load_f32(base, pad + 24);
  stick_axis(base, x, r.stick_x[i], history_x[0]);
  stick_axis(base, y, r.stick_y[i], history_y[0]);

  const uint32_t shift_bits = (load_u32(base, pad) & kLayoutBits) != 0 ? 16 : 0;
  const uint32_t buttons = load_u32(base, pad + 8);
  const auto held = [&](uint32_t mask) { return (buttons & (mask << shift_bits)) != 0; };
  if (held(kLeft)) {
    history_x[0] = -1;
  } else if (held(kRight)) {
    history_x[0] = 1;
  }
  if (held(kUp)) {
    history_y[0] = 1;
  } else if (held(kDown)) {
    history_y[0] = -1;
  }
}
