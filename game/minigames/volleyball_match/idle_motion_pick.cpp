// The idle and serve-ready motions of a volleyball player. An idle pick takes
// an entry of the girl's motion list column that fits the match phase (it
// writes the motion rate, the second id and the live flag, not the motion id),
// without repeating one until the column is used up; the server of the intro
// and a player standing in the first entry of her girl's 11-entry motion list
// with the serve-ready gate set play a serve-ready motion instead and then
// wait a random number of frames before the next one. Runs on the match
// task's fiber.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/repeat_free_pick.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kServeReadyLists = 0x82ADD90C;  // u32 per girl: {u16 motion, u16 ball value}
constexpr uint32_t kServeReadyEntry = 4;
constexpr uint32_t kBallServeFlags =
    7403;  // ball bytes +7403 and +7404 set by the intro's serve-ready
constexpr uint32_t kServeWaitBase = 60, kServeWaitSpread = 120;
constexpr uint8_t kIntroPhase = 1, kServePhase = 2, kMovementPhase = 4;
constexpr uint32_t kComputerColumns = 7;  // the columns 7 and 8 replace 0 and 1

// The serve-ready motion of player i: a pick from her girl's serve-ready list
// sets up the motion and commits its ball value, and the serve wait becomes
// 60 to 179 frames plus the motion's length. A girl without serve-ready
// motions starts none.
void start_serve_ready(PPCContext& ctx, uint8_t* base, uint32_t i, bool intro) {
  CharacterState& cs = character(base, i);
  const uint32_t record = pick_record_address(i);
  const uint32_t list = guest::load_u32(base, kServeReadyLists + 4u * girl_of(base, cs));
  const uint32_t n = count_list(base, list, kServeReadyEntry, mark_room(kServeReadyMarks));
  if (n == 0) return;
  const uint32_t k = pick_repeat_free(ctx, base, record + kServeReadyMarks, n, PickMarks::kOnce);
  const uint32_t entry = list + kServeReadyEntry * k;
  const float unit = guest::load_f32(base, kUnitFloat);
  cs.action_48 = unit;
  cs.motion_live = 1;
  cs.action_52 = second_id(base, guest::load_u16(base, entry));
  ctx.r3 = i;
  ctx.r4 = 0;
  ctx.f1 = unit;
  sub_82682590(ctx, base);
  guest::store_u8(base, record + kServeReadyStarted, 1);
  ball(base).path_number = guest::load_u16(base, entry + 2);
  const uint32_t wait = random_below(ctx, base, kServeWaitSpread) + kServeWaitBase;
  guest::store_u16(base, record + kServeWait, static_cast<uint16_t>(wait));
  ctx.r3 = i;
  ctx.r4 = cs.action_52.get();
  sub_82517A20(ctx, base);
  guest::store_u16(base, record + kServeWait,
                   static_cast<uint16_t>(wait + guest::load_u16(base, kMotionMarks[3])));
  if (intro) {
    guest::store_u8(base, ball_field(kBallServeFlags), 1);
    guest::store_u8(base, ball_field(kBallServeFlags + 1), 1);
  }
}

// A new serve-ready motion waits while one has started and is not live.
bool serve_ready_held(uint8_t* base, uint32_t i) {
  return guest::load_u8(base, pick_record_address(i) + kServeReadyStarted) != 0 &&
         character(base, i).motion_live != 1;
}

}  // namespace

// Motion pick of player r3; r4 = 1 for the intro motion of an intro step, 0
// for the driver's idle picks.
PPC_FUNC_IMPL(__imp__sub_826923A0) {
  const guest::CallsFrom calls(ctx, 0x826923A0);
  const uint32_t i = guest::r32(ctx.r3);
  const auto flag = static_cast<uint8_t>(ctx.r4);
  CharacterState& cs = character(base, i);
  VolleyPickRecord& pr = pick_record(base, i);
  const uint32_t record = pick_record_address(i);
  const uint8_t serving = kServingTeam(base);
  const uint8_t phase = kMatchPhase(base);
  const uint8_t girl = girl_of(base, cs);

  if (team_record(base, serving).server == i && phase == kIntroPhase) {
    if (!serve_ready_held(base, i)) start_serve_ready(ctx, base, i, true);
    return;
  }
  if (pr.code != cs.code) {
    pr.lists[0] = girl_list(base, girl, 0);
    pr.lists[1] = girl_list(base, girl, 1);
    guest::fill_guest(base, record + kOtherPhaseMarks, 0, kIntroLineMarks - kOtherPhaseMarks);
    pr.code = cs.code;
  }
  const uint32_t flag_at = record + kPickFlag;
  if (guest::load_u8(base, flag_at) != 0 && flag == 0) {
    guest::store_u8(base, flag_at, 0);
    return;
  }
  guest::store_u8(base, flag_at, flag);

  uint32_t column = 1;
  if (phase == kIntroPhase || phase == kMovementPhase) {
    column = 0;
  } else if (phase == kServePhase) {
    column = 0;
    // The server's partner cheers her on once per serve phase.
    if ((i & 1) == serving && team_record(base, serving).server == (i ^ 2)) {
      guest::at<IntroSpeechState>(base, kIntroSpeech).reset_mark = 0;
      if (pr.word_88 != kServePhase) {
        ctx.r3 = i;
        sub_8268ED60(ctx, base);
        const uint32_t choice = guest::r32(ctx.r3);
        ctx.r3 = i;
        ctx.r4 = guest::load_u32(base, choice);
        ctx.r5 = guest::load_u16(base, choice + 4);
        sub_8268F768(ctx, base);
      }
    }
  }
  // Computer players of the first three AI parameter sets have lists of their own.
  const auto& plan = guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * i);
  if (cs.control != 0 && plan.params <= 2) {
    column += kComputerColumns;
  }
  pr.word_88 = phase;

  const bool intro_phases = phase == kIntroPhase || phase == kServePhase;
  const uint32_t marks = !intro_phases ? kOtherPhaseMarks
                         : flag == 1   ? kIntroMotionMarks
                                       : kIntroIdleMarks;
  const uint32_t list = girl_list(base, girl, column);
  const uint32_t n = count_list(base, list, 2, mark_room(marks));
  pr.lists[column] = list + 2 * n;
  if (n == 0) return;
  const uint32_t k = pick_repeat_free(ctx, base, record + marks, n, PickMarks::kOrder);
  if (intro_phases && flag == 1) {
    guest::store_u8(base, record + kIntroIdleMarks + k, static_cast<uint8_t>(n));
  }
  pr.previous_index = pr.index;
  pr.index = static_cast<uint16_t>(k);
  const uint16_t id = guest::load_u16(base, girl_list(base, girl, column) + 2 * k);
  pr.motion = id;
  cs.action_48 = guest::load_f32(base, kUnitFloat);
  cs.motion_live = 1;
  cs.action_52 = second_id(base, id);
  if (flag == 0) {
    cs.placed = 1;
    cs.hand_side = 0;
  }
}

// Per-frame driver of player r3's idle and serve-ready motions.
PPC_FUNC_IMPL(__imp__sub_82692BD8) {
  const guest::CallsFrom calls(ctx, 0x82692BD8);
  const uint32_t i = guest::r32(ctx.r3);
  CharacterState& cs = character(base, i);
  const uint32_t wait_at = pick_record_address(i) + kServeWait;
  if (cs.action == 0 && cs.motion_live != 0) {
    ctx.r3 = i;
    ctx.r4 = 0;
    sub_826923A0(ctx, base);
    return;
  }
  ctx.r3 = i;
  ctx.r4 = cs.action.get();
  sub_82678E50(ctx, base);
  const uint32_t entry = guest::r32(ctx.r3);
  if (entry == 0 && cs.serve_ready == 1 && guest::load_u16(base, wait_at) == 0) {
    if (!serve_ready_held(base, i)) start_serve_ready(ctx, base, i, false);
    return;
  }
  guest::store_u8(base, pick_record_address(i) + kServeReadyStarted, 0);
  const int32_t wait = static_cast<int16_t>(guest::load_u16(base, wait_at)) - 1;
  guest::store_u16(base, wait_at, static_cast<uint16_t>(wait < 0 ? 0 : wait));
}
