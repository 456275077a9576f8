// The ball script of the view mode: a stream of 32-bit command words that
// place the ball, launch it on arcs, replay stored paths, set its spin and
// wait. One call runs one command of the runner at 0x8395259C; the ball frame
// calls it until a wait starts or the script ends. Each command is a row of
// the command table (its size, whether it names a player, its action), run by
// one engine.
#include <iterator>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kScriptEnd = 0xFFFF;
constexpr uint32_t kBallPresets = 0x82AE4B30;    // 20-byte placement and spin presets
constexpr uint32_t kLaunchEntries = 0x82AE4E00;  // 24-byte launch entries
constexpr uint32_t kBallPaths = 0x82AE948C;      // u32 path address by index
// The launch entries end where the path table begins: no more fit below it.
constexpr uint32_t kLaunchEntryCount = (kBallPaths - kLaunchEntries) / 24;
constexpr uint8_t kRestingBall = 0, kPathReplay = 6;

// A placement preset: a point, and two spin values (angles when placing,
// rates when spinning; the spin command takes x as the damping factor).
struct BallPreset {
  VolleyVec3 point;
  be<int32_t> a;
  be<int32_t> b;
};
static_assert(sizeof(BallPreset) == 20);

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

const BallPreset& preset(uint8_t* base, uint32_t n) {
  return guest::at<BallPreset>(base, kBallPresets + sizeof(BallPreset) * n);
}

// The operands of the command being run: player m (only for commands that
// name one) and table index n.
struct Operands {
  uint32_t player;
  uint32_t index;
};

void stop_spinning(VolleyBallState& b) {
  for (auto& rate : b.spin_rate) rate = 0;
}

void place_absolute(PPCContext&, uint8_t* base, Operands op) {
  const BallPreset& e = preset(base, op.index);
  VolleyBallState& b = ball(base);
  b.ball_state = kRestingBall;
  b.spin_damping = image(base, kUnitFloat);
  b.spin[2] = 0;
  stop_spinning(b);
  b.pos = e.point;
  b.spin[0] = e.a;
  b.spin[1] = e.b;
}

// A launch entry index past the launch table launches nothing: the words
// there belong to the path table and what follows it.
void launch(PPCContext& ctx, uint8_t* base, uint64_t player, uint32_t index) {
  if (index >= kLaunchEntryCount) return;
  ctx.r3 = player;
  ctx.r4 = kLaunchEntries + 24 * index;
  sub_82686FF8(ctx, base);
}

void launch_absolute(PPCContext& ctx, uint8_t* base, Operands op) {
  launch(ctx, base, ~uint64_t{0}, op.index);
}

void launch_at_player(PPCContext& ctx, uint8_t* base, Operands op) {
  launch(ctx, base, op.player, op.index);
}

// The ground under player m, not under the point the command aims at.
float ground_under(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const CharacterState& c = character(base, player);
  return scene_ground_height(ctx, base, c.position.x, c.position.z);
}

void place_at_player(PPCContext& ctx, uint8_t* base, Operands op) {
  const float h = ground_under(ctx, base, op.player);
  const CharacterState& c = character(base, op.player);
  const BallPreset& e = preset(base, op.index);
  VolleyBallState& b = ball(base);
  b.pos = {c.position.x + e.point.x, h + e.point.y, c.position.z + e.point.z};
  b.ball_state = kRestingBall;
  stop_spinning(b);
  b.spin_damping = image(base, kUnitFloat);
}

void start_path(uint8_t* base, uint32_t index, const VolleyVec3& origin, int32_t angle) {
  const float zero = image(base, kNeutralFloat);
  VolleyBallState& b = ball(base);
  b.path = guest::load_u32(base, kBallPaths + 4 * index);
  b.origin = origin;
  b.path_angle = angle;
  b.spin_damping = image(base, kUnitFloat);
  b.contact_flag = 1;
  b.ball_t = zero;
  b.path_position = zero;
  b.whole_frames = 0;
  b.ball_state = kPathReplay;
}

void path_absolute(PPCContext&, uint8_t* base, Operands op) {
  const float zero = image(base, kNeutralFloat);
  start_path(base, op.index, {zero, zero, zero}, 0);
}

// The path turns with the player: her facing plus a quarter turn.
void path_at_player(PPCContext& ctx, uint8_t* base, Operands op) {
  const float h = ground_under(ctx, base, op.player);
  const CharacterState& c = character(base, op.player);
  const int32_t angle = static_cast<int32_t>((c.facing.get() + 0x4000u) & 0xFFFFu);
  start_path(base, op.index, {c.position.x, h, c.position.z}, angle);
}

void spin(PPCContext&, uint8_t* base, Operands op) {
  const BallPreset& e = preset(base, op.index);
  VolleyBallState& b = ball(base);
  b.spin_rate[2] = 0;
  b.spin_rate[0] = e.a;
  b.spin_damping = e.point.x;
  b.spin_rate[1] = e.b;
}

struct ScriptCommand {
  uint32_t words;  // the opcode and its operands
  bool names_player;
  void (*run)(PPCContext&, uint8_t*, Operands);
};

// By opcode; opcode 0, the wait, has its own rule in the engine.
constexpr ScriptCommand kCommands[] = {
    {2, false, nullptr},         {2, false, place_absolute},
    {2, false, launch_absolute}, {3, true, place_at_player},
    {3, true, launch_at_player}, {2, false, path_absolute},
    {3, true, path_at_player},   {2, false, spin},
};

// A wait starts when the last command was not a wait in progress; it counts
// down by the frame step while its timer is above the rest value and ends,
// moving past its frame count, once the timer falls below the end threshold.
void wait(uint8_t* base, VolleyReplayRecord& runner, uint32_t at) {
  if (runner.last.get() != 0) {
    runner.last = 0;
    runner.stop = 1;
    runner.time = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, at + 4)));
    return;
  }
  const float time = runner.time.get();
  if (!(time > image(base, kNeutralFloat))) return;
  const float left = time - kFrameStep(base).get();
  runner.time = left;
  if (image(base, kGravityFactor) > left) {
    runner.list = at + 8;
    runner.last = -1;
    runner.stop = 0;
  }
}

}  // namespace

// Runs the command at the runner's command pointer. The end word finishes the
// script without moving the pointer; a word that is no command changes
// nothing (the ball frame then stops calling for the frame). A command that
// names a player past the four, or a launch past the launch table's 752
// entries, is stepped over without acting: no record lies there to read.
PPC_FUNC_IMPL(__imp__sub_82686B10) {
  auto& runner = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  const uint32_t at = runner.list;
  const int32_t word = static_cast<int32_t>(guest::load_u32(base, at));
  if (word == static_cast<int32_t>(kScriptEnd)) {
    runner.last = static_cast<int32_t>(kScriptEnd);
    runner.current = -1;
    return;
  }
  if (word < 0 || word >= static_cast<int32_t>(std::size(kCommands))) return;
  if (word == 0) {
    wait(base, runner, at);
    return;
  }
  const ScriptCommand& command = kCommands[word];
  const uint32_t first = guest::load_u32(base, at + 4);
  const Operands op =
      command.names_player ? Operands{first, guest::load_u32(base, at + 8)} : Operands{0, first};
  runner.last = word;
  runner.list = at + 4 * command.words;
  if (command.names_player && op.player >= kPlayerCount) return;
  command.run(ctx, base, op);
}
