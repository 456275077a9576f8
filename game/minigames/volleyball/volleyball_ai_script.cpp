// The volleyball AI script interpreter. Each player runs a list of 32-bit
// instructions from the game image (an opcode word 1 to 24 and up to three
// operand words; the word 0 ends the script) once per frame, until an
// instruction yields for the frame through the yield byte of its
// `VolleyAiScript` record or the script reaches its end word. The opcodes are
// rows of one table: a kind of step, whether the opcode records itself in
// +4, and the routine, action or list entry the step uses.
#include "hooked_calls.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

constexpr uint32_t kNoValue = 0x0000FFFF;  // operand word: decide at run time or keep
constexpr uint32_t kLastOpcode = 24;
constexpr uint32_t kGirlIndex = 0x82BE4B58;    // u8 by character code
constexpr uint32_t kGirlMotions = 0x82ADEFAC;  // word by girl: address of a u16 list
constexpr uint32_t kGirlActions = 0x82AE2FE0;  // 8 bytes by girl: u16 actions
constexpr uint32_t kPartnerFactor = 0x8228B9B0;
constexpr uint16_t kTurnLeft = 839, kTurnRight = 838;
constexpr uint32_t kSecondLeg = kTeamTactic + offsetof(VolleyTeamTactic, second);

enum class Step : uint8_t {
  kNothing,      // no effect
  kCall,         // advance 1, routine(p)
  kQueue,        // advance 1, queue the row's action
  kFace,         // angle operand, advance 2, routine(p), then the second routine
  kIdleCycle,    // advance 1, idle cycle step
  kQueueMotion,  // advance 1, queue the row's entry of the girl motion list
  kVariant,      // stance variant from the operand or a draw
  kScriptLock,   // advance 1, serve block script lock = 1
  kPartnerTurn,  // advance 1, turn toward the partner
  kCountdown,    // countdown wait with the row's routine and condition
  kChoose,       // chosen action from the operand or the row's chooser
  kReceive,      // receive sequence
  kSetAndQueue,  // chosen action = operand, advance 2, queue it
  kQueueGirl,    // advance 1, queue an action of the girl's table, advance 1
  kTeamTactic,   // team tactic wait
};

// The condition of a countdown wait: the classes of the queued action, and
// the action states, that let it run (bit n for class or state n).
constexpr uint8_t kClass2 = 1u << 2, kClass2Or3 = (1u << 2) | (1u << 3), kAlways = 0;

using Routine = void (*)(PPCContext&, uint8_t*);

struct Opcode {
  Step step;
  bool records;       // stores the opcode in +4 first
  Routine routine;    // routine called with r3 = the player, or the chooser
  Routine then;       // kFace: routine called after the first
  uint16_t value;     // kQueue: the action; kQueueMotion: the list entry
  uint8_t condition;  // kCountdown: classes and states that let the wait run; 0 always
};

void choose_target(PPCContext& ctx, uint8_t* base);
void commit_shot(PPCContext& ctx, uint8_t* base);

// Row k is opcode k; rows 0 and 17 to 20 do nothing.
constexpr Opcode kOpcodes[kLastOpcode + 1] = {
    {Step::kNothing, false, nullptr, nullptr, 0, 0},
    {Step::kCall, true, sub_826792A0, nullptr, 0, 0},
    {Step::kQueue, true, nullptr, nullptr, 1, 0},
    {Step::kFace, true, sub_82679438, nullptr, 0, 0},
    {Step::kIdleCycle, true, nullptr, nullptr, 0, 0},
    {Step::kQueueMotion, true, nullptr, nullptr, 7, 0},
    {Step::kFace, true, sub_82679438, sub_82679518, 0, 0},
    {Step::kVariant, true, nullptr, nullptr, 0, 0},
    {Step::kScriptLock, true, nullptr, nullptr, 0, 0},
    {Step::kPartnerTurn, true, nullptr, nullptr, 0, 0},
    {Step::kCountdown, false, sub_826797F0, nullptr, 0, kClass2},
    {Step::kChoose, true, sub_82678310, nullptr, 0, 0},
    {Step::kCountdown, false, sub_82679A30, nullptr, 0, kClass2Or3},
    {Step::kChoose, true, choose_target, nullptr, 0, 0},
    {Step::kCountdown, false, sub_82679D28, nullptr, 0, kAlways},
    {Step::kChoose, true, commit_shot, nullptr, 0, 0},
    {Step::kReceive, false, nullptr, nullptr, 0, 0},
    {Step::kNothing, false, nullptr, nullptr, 0, 0},
    {Step::kNothing, false, nullptr, nullptr, 0, 0},
    {Step::kNothing, false, nullptr, nullptr, 0, 0},
    {Step::kNothing, false, nullptr, nullptr, 0, 0},
    {Step::kSetAndQueue, true, nullptr, nullptr, 0, 0},
    {Step::kSetAndQueue, true, nullptr, nullptr, 0, 0},
    {Step::kQueueGirl, true, nullptr, nullptr, 0, 0},
    {Step::kTeamTactic, false, nullptr, nullptr, 0, 0},
};

// A word that changes nothing: 0, 17 to 20 and everything above 24.
bool inert(uint32_t op) { return op > kLastOpcode || kOpcodes[op].step == Step::kNothing; }

void advance(VolleyAiScript& s, uint32_t n) { s.position = s.position + 4 * n; }

void call_player(PPCContext& ctx, uint8_t* base, Routine routine, uint32_t p) {
  ctx.r3 = p;
  routine(ctx, base);
}

void queue(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t action) {
  ctx.r3 = p;
  ctx.r4 = action;
  sub_82678FF0(ctx, base);
}

uint8_t girl(uint8_t* base, uint32_t p) {
  return guest::load_u8(base, kGirlIndex + character(base, p).code);
}

uint16_t motion_entry(uint8_t* base, uint32_t p, uint32_t entry) {
  const uint32_t list = guest::load_u32(base, kGirlMotions + 4 * girl(base, p));
  return guest::load_u16(base, list + 2 * entry);
}

// Queues the idle motion that follows the current one in the girl's list.
void idle_cycle(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  ctx.r4 = character(base, p).action.get();
  sub_82678E50(ctx, base);
  const uint32_t i = r32(ctx.r3);
  uint32_t entry;
  if (i == 1 || i == 2) {
    entry = 3;
  } else if (i == 4 || i == 5) {
    entry = 6;
  } else if (i == 0 || i == 3 || i == 6) {
    return;
  } else {
    entry = 0;
  }
  queue(ctx, base, p, motion_entry(base, p, entry));
}

void partner_turn(PPCContext& ctx, uint8_t* base, uint32_t p) {
  float d = character(base, p ^ 2).position.x - character(base, p).position.x;
  if ((kSideWord(base) ^ (p & 1)) == 0) d = d * guest::load_f32(base, kPartnerFactor);
  queue(ctx, base, p, d < guest::load_f32(base, kNeutralFloat) ? kTurnLeft : kTurnRight);
}

// Countdown wait [op][v][t12][t10]: the first frame sets the wait mode and
// the countdowns, later frames run the countdown routine; the wait ends
// when both countdowns are 0.
void countdown(PPCContext& ctx, uint8_t* base, uint32_t p, const Opcode& row, uint32_t pc) {
  VolleyAiScript& s = ai_script(base, p);
  VolleyPlayerRecord& r = player_record(base, p);
  if (row.condition != kAlways) {
    const CharacterState& c = character(base, p);
    const uint32_t cls = action_class(base, c.queued);
    const uint32_t state = c.action_state;
    const bool runs =
        (cls < 8 && (row.condition >> cls & 1)) || (state < 8 && (row.condition >> state & 1));
    if (!runs) {
      s.yield = 0;
      advance(s, 4);
      return;
    }
  }
  if (s.yield == 0) {
    const uint32_t v = guest::load_u32(base, pc + 4);
    const uint32_t t12 = guest::load_u32(base, pc + 8);
    const uint32_t t10 = guest::load_u32(base, pc + 12);
    s.wait_mode = v != kNoValue ? v & 0xFFFF
                                : guest::at<VolleyActionTiming>(
                                      base, kActionTiming + sizeof(VolleyActionTiming) * s.chosen)
                                      .wait_mode.get();
    if (t12 != kNoValue) r.delay12 = static_cast<uint16_t>(t12);
    if (t10 != kNoValue) r.delay10 = static_cast<uint16_t>(t10);
    s.yield = 1;
  } else {
    call_player(ctx, base, row.routine, p);
  }
  if (r.delay12 == 0 && r.delay10 == 0) {
    s.yield = 0;
    advance(s, 4);
  }
}

// Opcode 13 without an operand: the fixed-height chooser picks the action,
// the player's position is kept in its snapshot slot and the contact timing
// starts the action.
void choose_target(PPCContext& ctx, uint8_t* base) {
  const uint32_t p = r32(ctx.r3);
  sub_82678898(ctx, base);
  ai_script(base, p).chosen = static_cast<uint16_t>(r32(ctx.r3));
  guest::at<VolleyVec3>(base, kPositionSnapshots + sizeof(VolleyVec3) * p) =
      character(base, p).position;
  ctx.r3 = p;
  sub_8267A1A0(ctx, base);
}

// Opcode 15 without an operand: the shot plan commit at the neutral value.
void commit_shot(PPCContext& ctx, uint8_t* base) {
  ctx.r4 = 0;
  ctx.f1 = guest::load_f32(base, kNeutralFloat);
  sub_82678990(ctx, base);
}

void choose(PPCContext& ctx, uint8_t* base, uint32_t p, const Opcode& row, uint32_t operand) {
  VolleyAiScript& s = ai_script(base, p);
  if (operand != kNoValue) {
    s.chosen = static_cast<uint16_t>(operand);
    advance(s, 2);
    return;
  }
  advance(s, 1);
  call_player(ctx, base, row.routine, p);
  advance(ai_script(base, p), 1);
}

void team_tactic_wait(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const auto& team =
      guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * (p & 1));
  const auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  if (team.request == 2 && tactic.active != 0 && tactic.planned == p) {
    ctx.r3 = p;
    ctx.r4 = kSecondLeg;
    sub_8267CDE8(ctx, base);
    if (r32(ctx.r3) != 0) {
      ai_script(base, p).yield = 1;
      return;
    }
  }
  VolleyAiScript& s = ai_script(base, p);
  s.yield = 0;
  advance(s, 1);
}

void execute(PPCContext& ctx, uint8_t* base, uint32_t p) {
  VolleyAiScript& s = ai_script(base, p);
  const uint32_t pc = s.position;
  const uint32_t op = guest::load_u32(base, pc);
  if (inert(op)) return;
  const Opcode& row = kOpcodes[op];
  if (row.records) s.opcode = op;
  const auto operand = [&] { return guest::load_u32(base, pc + 4); };
  switch (row.step) {
    case Step::kNothing: break;
    case Step::kCall:
      advance(s, 1);
      call_player(ctx, base, row.routine, p);
      break;
    case Step::kQueue:
      advance(s, 1);
      queue(ctx, base, p, row.value);
      break;
    case Step::kFace: {
      const uint32_t angle = operand();
      if (angle != kNoValue) s.angle = angle;
      advance(s, 2);
      call_player(ctx, base, row.routine, p);
      if (row.then != nullptr) call_player(ctx, base, row.then, p);
      break;
    }
    case Step::kIdleCycle:
      advance(s, 1);
      idle_cycle(ctx, base, p);
      break;
    case Step::kQueueMotion:
      advance(s, 1);
      queue(ctx, base, p, motion_entry(base, p, row.value));
      break;
    case Step::kVariant: {
      const uint32_t o = operand();
      advance(s, 1);
      uint32_t v = o & 0xFF;
      if (o == kNoValue) {
        sub_8250BD40(ctx, base);
        v = r32(ctx.r3) % 3;
      }
      ctx.r3 = character_address(p);
      ctx.r4 = v;
      sub_826796F8(ctx, base);
      advance(ai_script(base, p), 1);
      break;
    }
    case Step::kScriptLock:
      advance(s, 1);
      guest::at<VolleyServeBlock>(base, kServeBlock).script_lock = 1;
      break;
    case Step::kPartnerTurn:
      advance(s, 1);
      partner_turn(ctx, base, p);
      break;
    case Step::kCountdown: countdown(ctx, base, p, row, pc); break;
    case Step::kChoose: choose(ctx, base, p, row, operand()); break;
    case Step::kReceive:
      ctx.r3 = p;
      sub_82678BF0(ctx, base);
      if (r32(ctx.r3) == 0) {
        VolleyAiScript& after = ai_script(base, p);
        after.yield = 0;
        advance(after, 2);
      } else {
        ai_script(base, p).yield = 1;
      }
      break;
    case Step::kSetAndQueue: {
      const auto a = static_cast<uint16_t>(operand());
      s.chosen = a;
      advance(s, 2);
      queue(ctx, base, p, a);
      break;
    }
    case Step::kQueueGirl: {
      const uint32_t k = (operand() & 0xFF) >> 1;
      advance(s, 1);
      queue(ctx, base, p, guest::load_u16(base, kGirlActions + 8 * girl(base, p) + 2 * k));
      advance(ai_script(base, p), 1);
      break;
    }
    case Step::kTeamTactic: team_tactic_wait(ctx, base, p); break;
  }
}

}  // namespace

// Runs player r3's AI script for this frame: instruction after instruction
// until one yields or the script ends. A word that changes nothing (17 to
// 20, above 24) would be executed again without end, so it ends the
// player's run for the frame instead.
PPC_FUNC_IMPL(__imp__sub_82676358) {
  const uint32_t p = r32(ctx.r3);
  if (kPauseByte(base) == 1) return;
  const auto word = [&] { return guest::load_u32(base, ai_script(base, p).position); };
  if (word() == 0) return;
  while (true) {
    if (inert(word())) return;
    ctx.r3 = p;
    sub_826763E0(ctx, base);
    if (ai_script(base, p).yield != 0 || word() == 0) return;
  }
}

// Executes the instruction at player r3's script position.
PPC_FUNC_IMPL(__imp__sub_826763E0) {
  const guest::CallsFrom calls(ctx, 0x826763E0);
  execute(ctx, base, r32(ctx.r3));
}
