// The lobby flow's steps over the member menu: the member list (a cursor over
// the session's members) and the member card (the member under the cursor,
// with pages), both records of the lobby scene. An opening step fades both
// panels in, a choice step takes the player's input (cursor, pages, the
// platform's gamer card of the member) and leaves on a request of the flow,
// and the closing steps wait until both panels have faded out. The card
// follows the list's cursor in every choice and closing frame.
#include <cstddef>

#include "online/lobby_scene/lobby_direction_repeat.h"
#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kChoiceRepeat = 24;  // choice steps: DirectionRepeat after the timer
constexpr uint32_t kChoiceRepeatDelay = 15, kChoiceRepeatInterval = 5;
constexpr uint32_t kSessionClear = 24;  // closing step with session wait: u8, the word read 0
constexpr uint32_t kSessionWord = 0x83C13BB8;

MemberListState& member_list(uint8_t* base) {
  return guest::at<MemberListState>(base, kMemberList);
}
MemberCardState& member_card(uint8_t* base) {
  return guest::at<MemberCardState>(base, kMemberCard);
}

// The id of the member under the list's cursor: 0 for a cursor at or past
// the members (the 0x7FFFFFFF of an empty table among them). The cursor is
// taken unsigned and bounded by the four peer records as well as by the
// member count word, so a count word above 4 never reads past the table.
uint64_t member_under_cursor(uint8_t* base) {
  const auto row = static_cast<uint32_t>(member_list(base).row.get());
  return row < member_count(base) ? member_id(base, row) : 0;
}

void show_on_card(PPCContext& ctx, uint8_t* base, uint64_t id) {
  ctx.r3 = kMemberCard;
  ctx.r4 = id;
  sub_82580C90(ctx, base);
}

// The list follows the session, the card follows the list's cursor, and a
// card member that is no longer in the table is cleared.
void panel_upkeep(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kMemberList;
  sub_82581118(ctx, base);
  const uint64_t id = member_under_cursor(base);
  if (id != member_card(base).player) show_on_card(ctx, base, id);
  ctx.r3 = member_card(base).player;
  sub_8257B198(ctx, base);
  const uint32_t index = r32(ctx.r3);
  member_card(base).slot = static_cast<int32_t>(index);
  if (index >= 4) member_card(base).player = 0;
}

void panel_fades(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kMemberList;
  sub_825812D0(ctx, base);
  ctx.r3 = kMemberCard;
  sub_82580EB8(ctx, base);
}

bool panels_closed(const uint8_t* base) {
  return window_closed(base, kMemberList) && window_closed(base, kMemberCard);
}

// Leaving the choice: both panels start closing, the menu is no longer open
// for a choice.
void leave_choice(uint8_t* base) {
  close_start(base, kMemberList);
  close_start(base, kMemberCard);
  lobby_flow_flags(base).choice_open = 0;
}

// The platform's gamer card of the member under the cursor, for the session's
// user (an index above 3, or a negative one, is taken as user 3). Its result
// is not used: the step stays.
void show_gamer_card(PPCContext& ctx, uint8_t* base) {
  const auto user = static_cast<uint32_t>(session_user_index(base));
  ctx.r3 = user > 3 ? 3 : user;
  ctx.r4 = member_under_cursor(base);
  sub_82780F40(ctx, base);
}

bool gamer_card_button_a(PPCContext& ctx, uint8_t* base) { return pad_pressed(ctx, base, 0x0040); }
bool gamer_card_button_b(PPCContext& ctx, uint8_t* base) {
  return pad_pressed(ctx, base, 0x0100) || pad_pressed(ctx, base, 0x0010);
}

// The two choice steps differ in the requests that end them and in the
// buttons that open the gamer card.
struct MemberChoice {
  bool leaves_on_request2;
  bool (*gamer_card_button)(PPCContext&, uint8_t*);
};
constexpr MemberChoice kTwoRequests{true, gamer_card_button_a};
constexpr MemberChoice kOneRequest{false, gamer_card_button_b};

// One frame of a choice step. A leave request is taken at once, even while
// the panels still fade in; the player's input waits until the list is fully
// shown and not closing. The panels' fades run whatever happened.
uint32_t member_choice(PPCContext& ctx, uint8_t* base, uint32_t step, const MemberChoice& row) {
  panel_upkeep(ctx, base);
  const bool ready = window_open(base, kMemberList);
  ctx.r3 = step + kChoiceRepeat;
  sub_825818A8(ctx, base);
  const LobbyFlowFlags& flags = lobby_flow_flags(base);
  uint32_t result = 0;
  if (flags.request1 != 0) {
    leave_choice(base);
    result = 1;
  } else if (row.leaves_on_request2 && flags.request2 != 0) {
    leave_choice(base);
    result = 2;
  } else if (ready) {
    const auto& input = guest::at<DirectionRepeat>(base, step + kChoiceRepeat);
    if (const int32_t dx = input.dx; dx != 0) {
      ctx.r3 = kMemberCard;
      ctx.r4 = guest::sign_extend(dx);
      sub_82580E48(ctx, base);
    } else if (const int32_t dy = input.dy; dy != 0 && input.last_dx == 0) {
      ctx.r3 = kMemberList;
      ctx.r4 = guest::sign_extend(dy);
      sub_825810B0(ctx, base);
      const uint64_t id = member_under_cursor(base);
      if (id != member_card(base).player) show_on_card(ctx, base, id);
    } else if (row.gamer_card_button(ctx, base)) {
      show_gamer_card(ctx, base);
    }
  }
  panel_fades(ctx, base);
  return result;
}

// One frame of a closing step: done (closed signal, 2) once both panels have
// faded out and, with the session wait, the session word has read 0 once.
uint32_t member_closing(PPCContext& ctx, uint8_t* base, uint32_t step, bool session_wait) {
  panel_upkeep(ctx, base);
  panel_fades(ctx, base);
  if (session_wait) {
    if (guest::load_u8(base, step + kSessionClear) == 0 && guest::load_u32(base, kSessionWord) == 0)
      guest::store_u8(base, step + kSessionClear, 1);
    if (guest::load_u8(base, step + kSessionClear) == 0) return 0;
  }
  if (!panels_closed(base)) return 0;
  lobby_flow_flags(base).closed_signal = 1;
  return 2;
}

constexpr TimedWait kOpening{kFlowFull, offsetof(LobbyFlowFlags, opened_signal), panel_fades};

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Enter of the opening step: r3 = the step. The common Enter (menu closed,
// opened signal cleared), then the list and the card reset (fully hidden,
// the card on the first member) and both fades started.
PPC_FUNC_IMPL(__imp__sub_82588F38) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  ctx.r3 = kMemberList;
  sub_82580F38(ctx, base);
  open_start(base, kMemberList);
  ctx.r3 = kMemberCard;
  sub_82580C08(ctx, base);
  open_start(base, kMemberCard);
}

// Update of the opening step: r3 = the step, f1 = the frame step. Both
// panels' fades, then the step's time; r3 = 2 (opened signal raised) once
// it reaches the full value, else 0.
PPC_FUNC_IMPL(__imp__sub_825885D0) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kOpening);
}

// Enter of the choice steps: r3 = the step. The reset, the menu open for a
// choice, the opened signal cleared and the step's direction input cleared
// (first repeat after 15 frames, then every 5). The timer is left as it is.
PPC_FUNC_IMPL(__imp__sub_82588660) {
  const uint32_t step = r32(ctx.r3);
  reset_flow_state(ctx, base, step);
  LobbyFlowFlags& flags = lobby_flow_flags(base);
  flags.opened_signal = 0;
  flags.choice_open = 1;
  reset_direction_repeat(base, step + kChoiceRepeat, kChoiceRepeatDelay, kChoiceRepeatInterval);
}

// Update of the choice step that two requests end: r3 = the step, f1 = the
// frame step. request1 gives r3 = 1, request2 r3 = 2 (both panels then start
// closing; the request bytes are left as they are); otherwise, once the list
// is fully shown: left and right turn the card's page, up and down (no
// horizontal direction held) move the cursor, else button 0x0040 opens the
// gamer card; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825886D0) { ctx.r3 = member_choice(ctx, base, r32(ctx.r3), kTwoRequests); }

// Update of the choice step that request1 alone ends (r3 = 1); as the one
// above, with the gamer card on button 0x0100 or 0x0010.
PPC_FUNC_IMPL(__imp__sub_82588FF8) { ctx.r3 = member_choice(ctx, base, r32(ctx.r3), kOneRequest); }

// Update of the closing step: r3 = the step. The panels follow the session
// and fade; r3 = 2 (closed signal raised) once both are closed, else 0.
PPC_FUNC_IMPL(__imp__sub_82588938) { ctx.r3 = member_closing(ctx, base, r32(ctx.r3), false); }

// Enter of the closing step with session wait: r3 = the step. The common
// Enter; the session word has not been seen at 0 yet.
PPC_FUNC_IMPL(__imp__sub_82588AA8) {
  const uint32_t step = r32(ctx.r3);
  enter_flow_step(ctx, base, step, 0);
  guest::store_u8(base, step + kSessionClear, 0);
}

// Update of the closing step with session wait: r3 = the step. As the
// closing step, but it also holds until the session word 0x83C13BB8 has read
// 0 once (a later non-zero value no longer holds it).
PPC_FUNC_IMPL(__imp__sub_82588AF8) { ctx.r3 = member_closing(ctx, base, r32(ctx.r3), true); }

// Draw of the member menu steps: the member list.
PPC_FUNC_IMPL(__imp__sub_82588650) {
  ctx.r3 = kMemberList;
  sub_82581350(ctx, base);
}

// Draw of the member menu steps with a legend: the member list, then the
// legend of its buttons.
PPC_FUNC_IMPL(__imp__sub_82589250) {
  ctx.r3 = kMemberList;
  sub_82581350(ctx, base);
  sub_8258BBA0(ctx, base);
}
