// The countdown waits of the volleyball AI scripts. Each frame of a wait
// instruction runs one step of the player's two countdowns `delay12` and
// `delay10`: a lead counter counts down first and its run-out does the
// mode's first deed (queue the chosen or the alternative action, aim, turn);
// while the lead counter is 0 the other counter counts down and its run-out
// does the second deed. The wait modes of the three routines are rows of
// one engine; mode 4 blends the facing toward the target facing before its
// counters run, and the wait of opcode 10 may hand its queued action to the
// team tactic.
#include <iterator>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kPlanActions = 0x82B1D680;  // {action, replacement} pairs
constexpr uint32_t kPlanActionCount = 70;

enum class Counter : uint8_t { kNone, kDelay10, kDelay12 };

enum class Deed : uint8_t {
  kNothing,
  kChosen,                  // queue S+24
  kChosenAim,               // queue S+24 and hand the player its aim
  kFaceChosenAim,           // stand and face for the target, then queue S+24 and aim
  kAlternativeOrChosen,     // S+26 while `delay10` runs, else S+24
  kAlternativeOrChosenAim,  // the same, aiming when S+24 is queued
  kTurnOrChosen,            // a turn pick while `delay12` runs, else S+24
};

struct WaitMode {
  bool blend;  // mode 4: the facing blend runs first
  Counter lead;
  Deed lead_deed;
  Counter other;
  Deed other_deed;
};

constexpr WaitMode kIdle{false, Counter::kNone, Deed::kNothing, Counter::kNone, Deed::kNothing};
constexpr WaitMode kAlternativeFirst{false, Counter::kDelay12, Deed::kAlternativeOrChosen,
                                     Counter::kDelay10, Deed::kChosen};
constexpr WaitMode kHold{false, Counter::kDelay12, Deed::kNothing, Counter::kNone, Deed::kNothing};

// Wait modes 0 to 4 of opcode 10 (`sub_826797F0`) and of opcode 12
// (`sub_82679A30`); opcode 12's mode 3 turns toward the target first and
// only it has the blend of mode 4. Other modes do nothing.
constexpr WaitMode kOpcode10Modes[] = {
    kAlternativeFirst,
    kAlternativeFirst,
    kHold,
    {false, Counter::kDelay10, Deed::kChosenAim, Counter::kDelay12, Deed::kNothing},
    kIdle,
};
constexpr WaitMode kOpcode12Modes[] = {
    kAlternativeFirst,
    kAlternativeFirst,
    kHold,
    {false, Counter::kDelay10, Deed::kFaceChosenAim, Counter::kDelay12, Deed::kNothing},
    {true, Counter::kDelay10, Deed::kChosenAim, Counter::kDelay12, Deed::kNothing},
};
// Opcode 14 (`sub_82679D28`) has one mode whatever the script's wait mode.
constexpr WaitMode kOpcode14Mode{false, Counter::kDelay10, Deed::kTurnOrChosen, Counter::kDelay12,
                                 Deed::kChosen};

be<uint16_t>* counter(VolleyPlayerRecord& r, Counter c) {
  switch (c) {
    case Counter::kDelay10: return &r.delay10;
    case Counter::kDelay12: return &r.delay12;
    case Counter::kNone: break;
  }
  return nullptr;
}

// Counts c down by one unless it is 0; true when it has just run out.
bool run_down(be<uint16_t>& c) {
  if (c == 0) return false;
  c = static_cast<uint16_t>(c - 1);
  return c == 0;
}

void do_deed(PPCContext& ctx, uint8_t* base, uint32_t p, Deed deed) {
  const VolleyPlayerRecord& r = player_record(base, p);
  const VolleyAiScript& s = ai_script(base, p);
  switch (deed) {
    case Deed::kNothing: return;
    case Deed::kChosen: queue_action(ctx, base, p, s.chosen); return;
    case Deed::kFaceChosenAim: stand_facing_target(ctx, base, p); [[fallthrough]];
    case Deed::kChosenAim:
      queue_action(ctx, base, p, ai_script(base, p).chosen);
      hand_aim(base, p);
      return;
    case Deed::kAlternativeOrChosen:
    case Deed::kAlternativeOrChosenAim:
      if (r.delay10 != 0) {
        queue_action(ctx, base, p, s.alternative);
      } else {
        queue_action(ctx, base, p, s.chosen);
        if (deed == Deed::kAlternativeOrChosenAim) hand_aim(base, p);
      }
      return;
    case Deed::kTurnOrChosen:
      if (r.delay12 != 0) {
        queue_ball_turn(ctx, base, p);
      } else {
        queue_action(ctx, base, p, s.chosen);
      }
      return;
  }
}

// Turns the facing by the remaining difference to the target facing over
// the remaining blend frames, the short way round; the last frame queues.
void blend(PPCContext& ctx, uint8_t* base, uint32_t p) {
  VolleyPlayerRecord& r = player_record(base, p);
  CharacterState& cs = character(base, p);
  const uint16_t b = r.blend14;
  int32_t d = static_cast<int32_t>((ai_script(base, p).target_facing - cs.facing) & 0xFFFF);
  if (d > 0x8000) d -= 0x10000;
  r.blend14 = static_cast<uint16_t>(b - 1);
  const float step = static_cast<float>(d) / static_cast<float>(b);
  cs.facing = cs.facing + static_cast<uint32_t>(guest::to_s32(step));
  if (r.blend14 == 0) do_deed(ctx, base, p, Deed::kAlternativeOrChosenAim);
}

void run_wait(PPCContext& ctx, uint8_t* base, uint32_t p, const WaitMode& mode) {
  VolleyPlayerRecord& r = player_record(base, p);
  if (mode.blend && r.blend14 != 0) {
    blend(ctx, base, p);
    return;
  }
  be<uint16_t>* lead = counter(r, mode.lead);
  if (lead == nullptr) return;
  if (*lead != 0) {
    if (run_down(*lead)) do_deed(ctx, base, p, mode.lead_deed);
    return;
  }
  be<uint16_t>* other = counter(r, mode.other);
  if (other != nullptr && run_down(*other)) do_deed(ctx, base, p, mode.other_deed);
}

const WaitMode& mode_of(uint8_t* base, uint32_t p, const WaitMode (&modes)[5]) {
  const uint32_t m = ai_script(base, p).wait_mode;
  return m < std::size(modes) ? modes[m] : kIdle;
}

// While the team tactic is in force and the team has not touched the ball,
// a queued action with a contact mark becomes its plan replacement.
void team_step(uint8_t* base, uint32_t p) {
  const auto& team =
      guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * (p & 1));
  if (team.request != 2 || guest::at<VolleyTeamTactic>(base, kTeamTactic).active == 0 ||
      team.touches != 0) {
    return;
  }
  CharacterState& cs = character(base, p);
  const uint16_t a = cs.queued;
  if (a == kNoAction || action_timing(base, a).contact_mark == 0) return;
  for (uint32_t i = 0; i < kPlanActionCount; ++i) {
    if (guest::load_u16(base, kPlanActions + 4 * i) == a) {
      cs.queued = guest::load_u16(base, kPlanActions + 4 * i + 2);
      return;
    }
  }
}

}  // namespace

// One frame of player r3's wait of opcode 10, then its team step.
PPC_FUNC_IMPL(__imp__sub_826797F0) {
  const guest::CallsFrom calls(ctx, 0x826797F0);
  const uint32_t p = guest::r32(ctx.r3);
  run_wait(ctx, base, p, mode_of(base, p, kOpcode10Modes));
  team_step(base, p);
}

// One frame of player r3's wait of opcode 12.
PPC_FUNC_IMPL(__imp__sub_82679A30) {
  const guest::CallsFrom calls(ctx, 0x82679A30);
  const uint32_t p = guest::r32(ctx.r3);
  run_wait(ctx, base, p, mode_of(base, p, kOpcode12Modes));
}

// One frame of player r3's wait of opcode 14.
PPC_FUNC_IMPL(__imp__sub_82679D28) {
  const guest::CallsFrom calls(ctx, 0x82679D28);
  run_wait(ctx, base, guest::r32(ctx.r3), kOpcode14Mode);
}
