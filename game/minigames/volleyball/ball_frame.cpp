// The ball's frame: the entry the match flow calls once a frame, the commit
// through which a player's action hands the ball a contact, and the first
// half of the ball frame, which takes the pending contact and runs its
// response. Only one contact is taken a frame: the first commit fills the
// pending record and later ones wait until the ball frame has emptied it.
// The ball's motion by its state and the frame's bookkeeping follow in the
// same call (ball_state_update.cpp).
#include <cmath>
#include <iterator>

#include "hooked_calls.h"
#include "minigames/volleyball/ball_state_update.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

constexpr uint8_t kNoContact = 0xFF;
constexpr uint32_t kReplayEnd = 0xFFFF;
constexpr uint32_t kNetHeightLow = 0x823EBA68;   // KN1
constexpr uint32_t kNetHeightHigh = 0x823EBEA4;  // KN2
constexpr uint8_t kServePhase = 2;
constexpr uint32_t kQuarterTurn = 0x4000;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
void copy_image_word(uint8_t* base, size_t field, uint32_t address) {
  guest::store_u32(base, ball_field(field), guest::load_u32(base, address));
}

CharacterState& contact_character(uint8_t* base) {
  return character(base, ball(base).contact_player);
}

void play_event(PPCContext& ctx, uint8_t* base, uint32_t code) {
  ctx.r3 = code;
  sub_82686338(ctx, base);
}

// The path of the path number, turned a quarter from the contact player's
// facing, and the count of its points before the end point.
void set_up_path(uint8_t* base) {
  VolleyBallState& b = ball(base);
  b.path = guest::load_u32(base, kPathTable + 4 * b.path_number.get());
  b.path_angle =
      static_cast<int32_t>((contact_character(base).facing.get() + kQuarterTurn) & 0xFFFF);
  uint32_t n = 0;
  while (!is_path_end(base, path_point(base, b.path, static_cast<int32_t>(n)))) ++n;
  b.path_length = static_cast<float>(n);
}

// Action 0: the ball follows a path relative to the player, once (state 7)
// or looping (state 8) for the player's looping motions.
void relative_path(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  if (kMatchModeFlag(base) != 0 && kMatchPhase(base) == kServePhase) b.serve_mark = 1;
  for (auto& rate : b.spin_rate) rate = 0;
  b.ball_state = 7;
  ctx.r3 = b.contact_player;
  ctx.r4 = b.contact_action.get();
  sub_82678E50(ctx, base);
  const uint32_t slot = r32(ctx.r3);
  if (slot == 0 || slot == 2 || slot == 5) b.ball_state = 8;
  copy_image_word(base, offsetof(VolleyBallState, path_position), kNeutralFloat);
  set_up_path(base);
}

// Action 1: the ball follows a path anchored on the ground under the player
// and flies free at its end.
void anchored_path(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  copy_image_word(base, offsetof(VolleyBallState, path_position), kNeutralFloat);
  b.ball_state = 6;
  set_up_path(base);
  const CharacterState& p = contact_character(base);
  b.origin.x = p.position.x;
  b.origin.y = scene_ground_height(ctx, base, p.position.x, p.position.z);
  copy_image_word(base, offsetof(VolleyBallState, spin_damping), kUnitFloat);
  b.origin.z = p.position.z;
}

// Action 7: a flight from the hitting point to the committed target in the
// planned time, lifted over the net when it would pass below it on its way
// toward the net.
void aimed_relaunch(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  b.target = b.commit_target;
  sub_82686648(ctx, base);
  ctx.f1 = b.planned_T.get();
  sub_82684B08(ctx, base);
  ctx.f1 = image(base, kNetHeightLow);
  sub_82685990(ctx, base);
  if (r32(ctx.r3) == 0) return;
  float vy = b.velocity.y;
  if (b.pos.z.get() * b.velocity.z.get() < image(base, kNeutralFloat)) {
    ctx.f1 = image(base, kNetHeightHigh);
    sub_82685910(ctx, base);
    vy = static_cast<float>(ctx.f1);
  }
  ctx.f1 = b.velocity.x.get();
  ctx.f2 = vy;
  ctx.f3 = b.velocity.z.get();
  sub_82684D80(ctx, base);
}

// How a contact's ball event is chosen.
enum class Event : uint8_t {
  kNone,
  kFixed,           // the row's code after the work
  kByVariant,       // the row's code plus the serve variant 0 to 2; none for others
  kByBlock,         // before the work: the row's code, plus one for the actions 580 to 582
  kByLaunchAnswer,  // the row's code after the work when it answers r3 ≠ 0
};

constexpr uint8_t kKeep = 0xFF;

struct ContactRow {
  uint8_t state;  // `ball_state`, or kKeep
  uint8_t flag;   // the contact flag, or kKeep
  PPCFunc* work;  // null: none
  Event event;
  uint8_t code;
};

// One row per action code 0 to 10; codes above have no row.
const ContactRow kContactRows[] = {
    {kKeep, kKeep, relative_path, Event::kNone, 0},
    {kKeep, kKeep, anchored_path, Event::kNone, 0},
    {1, 1, sub_82682610, Event::kByVariant, 3},
    {1, 1, sub_82682750, Event::kFixed, 2},
    {2, 1, sub_82682D78, Event::kFixed, 1},
    {3, 1, sub_82682F60, Event::kFixed, 0},
    {1, 1, sub_826831A0, Event::kByBlock, 6},
    {3, 1, aimed_relaunch, Event::kFixed, 8},
    {1, 2, sub_826836F8, Event::kByLaunchAnswer, 12},
    {kKeep, kKeep, nullptr, Event::kNone, 0},
    {1, 1, sub_82682948, Event::kFixed, 2},
};

constexpr uint32_t kVariantCount = 3;
constexpr uint16_t kFirstBlockAction = 580, kLastBlockAction = 582;

void run_contact_row(PPCContext& ctx, uint8_t* base, const ContactRow& row) {
  VolleyBallState& b = ball(base);
  if (row.state != kKeep) b.ball_state = row.state;
  if (row.flag != kKeep) b.contact_flag = row.flag;
  if (row.event == Event::kByBlock) {
    const uint16_t action = contact_character(base).action;
    const bool block = action >= kFirstBlockAction && action <= kLastBlockAction;
    play_event(ctx, base, row.code + (block ? 1 : 0));
  }
  if (row.work != nullptr) row.work(ctx, base);
  switch (row.event) {
    case Event::kFixed: play_event(ctx, base, row.code); break;
    case Event::kByVariant: {
      const uint8_t variant = guest::at<VolleyServeBlock>(base, kServeBlock).variant;
      if (variant < kVariantCount) play_event(ctx, base, row.code + variant);
      break;
    }
    case Event::kByLaunchAnswer:
      if (r32(ctx.r3) != 0) play_event(ctx, base, row.code);
      break;
    case Event::kNone:
    case Event::kByBlock: break;
  }
}

// Takes the pending contact as the current one, runs its row and empties the
// pending record; the flight clock restarts.
void take_contact(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  b.contact_player = b.pending_player;
  b.contact_argument = b.pending_argument;
  b.contact_state = b.pending_state;
  b.contact_action = b.pending_action;
  b.contact_code = b.pending_code;
  sub_826868D8(ctx, base);
  const uint8_t code = b.pending_code;
  if (code < std::size(kContactRows)) run_contact_row(ctx, base, kContactRows[code]);
  b.pending_code = kNoContact;
  copy_image_word(base, offsetof(VolleyBallState, ball_t), kUnitFloat);
  b.whole_frames = 1;
}

// The runner fields that a script command changes: every command of a real
// script advances the command word, ends the script or starts or keeps a
// wait (which raises the stop flag), so a call that changes none of these
// (a word that is no command, or a wait counting on a runner whose flag was
// never raised) would repeat without end.
struct ScriptRunner {
  uint32_t list;
  int32_t current, last;
  uint16_t stop;
  bool operator==(const ScriptRunner&) const = default;
};
ScriptRunner runner(const VolleyReplayRecord& r) {
  return {r.list.get(), r.current.get(), r.last.get(), r.stop.get()};
}

// A backstop for commands that advance without end over data that is no
// script: real scripts are a handful of commands between their waits, far
// below this; the rest of such a run goes on in the next frame.
constexpr uint32_t kMaxScriptCommands = 4096;

// The ball replay: the current replay entry's commands up to a waiting one or
// the end, then the replay's own ball frame. The commands stop for the frame
// as soon as one changes nothing of the runner, or after the backstop.
void replay_frame(PPCContext& ctx, uint8_t* base) {
  auto& replay = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  if (replay.requested.get() != -1) {
    replay.current = replay.requested;
    replay.requested = -1;
  }
  if (replay.current.get() != -1) {
    for (uint32_t n = 0; n < kMaxScriptCommands; ++n) {
      if (guest::load_u32(base, replay.list) == kReplayEnd) break;
      const ScriptRunner before = runner(replay);
      sub_82686B10(ctx, base);
      if (replay.stop.get() != 0 || runner(replay) == before) break;
    }
  }
  sub_826871B8(ctx, base);
}

}  // namespace

// Per-frame entry: keeps last frame's position and speed, runs the replay
// (unless paused) or the ball frame, then advances the flight clock and
// measures the ball speed.
PPC_FUNC_IMPL(__imp__sub_82681628) {
  VolleyBallState& b = ball(base);
  b.previous = b.pos;
  kLaunchFlag(base) = 0;
  b.previous_speed = b.speed;
  if (kReplayMode(base) == 1) {
    if (kPauseByte(base) != 1) replay_frame(ctx, base);
  } else {
    sub_82681760(ctx, base);
  }
  const float t = b.ball_t.get() + kFrameStep(base).get();
  b.ball_t = t;
  b.whole_frames = guest::to_s32(t + image(base, kGravityFactor));
  const float vx = b.velocity.x, vy = b.velocity.y, vz = b.velocity.z;
  b.speed = std::sqrt(guest::fma(vx, vx, guest::fma(vy, vy, vz * vz)));
}

// Ball frame: keeps the previous frame's copy, handles the pending contact,
// updates the prediction, then moves the ball by its state.
PPC_FUNC_IMPL(__imp__sub_82681760) {
  const guest::CallsFrom calls(ctx, 0x82681760);
  ctx.r3 = kBallSnapshot;
  ctx.r4 = kBallState;
  ctx.r5 = sizeof(VolleyBallState);
  sub_829EFE60(ctx, base);
  VolleyBallState& b = ball(base);
  b.contact_flag = 0;
  b.relative_path = 0;
  if (b.pending_code != kNoContact) take_contact(ctx, base);
  sub_82684E58(ctx, base);
  update_ball_state(ctx, base);
}

// Ball commit: r3 = player, r4 = action code (low byte), f1 = argument.
// Records the contact for the next ball frame unless one is pending; a
// player outside the four has no records and commits nothing.
PPC_FUNC_IMPL(__imp__sub_82682590) {
  VolleyBallState& b = ball(base);
  if (b.pending_code != kNoContact) return;
  const uint32_t p = r32(ctx.r3);
  if (p >= kPlayerCount) return;
  const CharacterState& c = character(base, p);
  const VolleyPlayerRecord& record = player_record(base, p);
  b.pending_state = c.action_state;
  b.pending_action = c.action;
  b.planned_T = record.target_time;
  b.pending_argument = static_cast<float>(ctx.f1);
  b.pending_code = static_cast<uint8_t>(ctx.r4);
  b.pending_player = static_cast<uint8_t>(p);
  b.commit_target = record.target;
}
