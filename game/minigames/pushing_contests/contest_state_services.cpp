// Services the pushing contest's state handlers share (see contest_states.h).
#include "minigames/pushing_contests/contest_states.h"

#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace velra::game::push_contest {

// Wraps guest routines in typed calls for the state handlers: each helper loads the PPC argument
// registers in ctx, makes the call and, where there is a result, reads it back from r3. The camera
// helpers instead write straight into the contest record. Registers are shared by all calls, so
// the helpers load them again before each one.
void set_camera_target(PushContestState& s, float x, float y, float z, float w) {
  s.camera_target.x = x;
  s.camera_target.y = y;
  s.camera_target.z = z;
  s.camera_target.w = w;
}

// Camera_params[0] and [1] and camera_words keep their values; a request replaces only the target,
// mode, +568, focus and +588.
void change_camera(PushContestState& s, const CameraChange& change) {
  set_camera_target(s, change.x, change.y, change.z, change.w);
  s.camera_mode = change.mode;
  s.camera_params[2] = change.param_568;
  s.camera_focus = change.focus;
  s.camera_mode_param = change.param_588;
}

void start_text_item(PPCContext& ctx, uint8_t* base, uint8_t fade_mode) {
  ctx.r6 = 0;
  ui_text::start_text_item(ctx, base, 15, fade_mode);
}

void start_transition_item(PPCContext& ctx, uint8_t* base) {
  ctx.r6 = 0;
  ui_text::start_transition_item(ctx, base, 2, 30, 0);
}

// The platform moves first, so both contestants are stepped against this frame's floor.
void step_platform(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t sound_enable) {
  ctx.r3 = r;
  ctx.r4 = sound_enable;
  sub_8269B9C8(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = r;
    ctx.r4 = i;
    sub_8269BF60(ctx, base);
  }
}

void chain_moves(PPCContext& ctx, uint8_t* base, uint32_t r) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = r;
    ctx.r4 = i;
    sub_8269E878(ctx, base);
  }
}

void place_on_marks(PPCContext& ctx, uint8_t* base, uint32_t r) {
  ctx.r3 = r;
  ctx.f1 = constant(base, kMarkDistance);
  sub_8269F298(ctx, base);
}

// Move ids run 0 to 87, so passing kNoMove (88) as `avoid` excludes nothing.
uint32_t random_move(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t i, uint32_t group,
                     uint32_t avoid) {
  ctx.r3 = r;
  ctx.r4 = i;
  ctx.r5 = group;
  ctx.r6 = avoid;
  sub_8269DE38(ctx, base);
  return guest::r32(ctx.r3);
}

void start_move(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t i, uint32_t move) {
  ctx.r3 = r;
  ctx.r4 = i;
  ctx.r5 = move;
  // Decision flag 0 marks the move as chained, not decided.
  ctx.r6 = 0;
  sub_8269DAD0(ctx, base);
}

void play_opponent_call(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const uint32_t g = girl_of(base, 1);
  // Codes without a girl give 9 or more, past the table's last row; girl 3 reads the word at table
  // + 12.
  if (g >= kGirlCount) return;
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, table + 4 * g);
  ctx.f1 = constant(base, kConstOne);
  ctx.r5 = 1;
  ctx.r6 = 1;
  ctx.r7 = 4 * g;
  ctx.r8 = 1;
  ctx.r9 = guest::sign_extend(-1);
  sub_826676A0(ctx, base);
}

void draw_display(PPCContext& ctx, uint8_t* base, uint32_t r) {
  ctx.r3 = r;
  sub_8269F5C8(ctx, base);
}

void display_then(PPCContext& ctx, uint8_t* base, void (*body)(PPCContext&, uint8_t*)) {
  // Saved first because the display call may overwrite r3, which the body needs as its record.
  const uint32_t r = guest::r32(ctx.r3);
  draw_display(ctx, base, r);
  ctx.r3 = r;
  body(ctx, base);
}

}  // namespace velra::game::push_contest
