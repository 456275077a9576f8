// The member list and the member card: the peer look-up, the card's player
// and pages, the list's selected row and its follow-up of the session, and
// the two input steps of the card alone and of the list with its card.
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kCardPace = 0x82064494;  // f32 K: readiness lost per countdown frame
constexpr uint32_t kRowNone = 0x7FFFFFFF;
constexpr int32_t kChangeFrames = 10;

float f0(const uint8_t* base) { return guest::load_f32(base, kFadeZero); }
float f1(const uint8_t* base) { return guest::load_f32(base, kFadeUnit); }
MemberCardState& card(uint8_t* base) { return guest::at<MemberCardState>(base, kMemberCard); }
MemberListState& list(uint8_t* base) { return guest::at<MemberListState>(base, kMemberList); }

int32_t true_mod(int64_t value, int64_t n) {
  const int64_t r = value % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

int32_t peer_slot(PPCContext& ctx, uint8_t* base, uint64_t id) {
  ctx.r3 = id;
  sub_8257B198(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The id of member `row`, 0 for a row past the members.
uint64_t row_id(const uint8_t* base, int32_t row) {
  return static_cast<uint32_t>(row) < member_count(base)
             ? member_id(base, static_cast<uint32_t>(row))
             : 0;
}

// The card takes steps once it is fully open and its countdown has run out.
bool card_ready(const uint8_t* base) {
  const MemberCardState& g = guest::at<MemberCardState>(const_cast<uint8_t*>(base), kMemberCard);
  const float pace =
      static_cast<float>(static_cast<int32_t>(g.countdown)) * guest::load_f32(base, kCardPace);
  return !(f1(base) > (f1(base) - pace) * open_factor(base, kMemberCard));
}

int32_t horizontal(PPCContext& ctx, uint8_t* base) {
  return (pad_direction(ctx, base, 16, PadDirection::right) ? 1 : 0) -
         (pad_direction(ctx, base, 16, PadDirection::left) ? 1 : 0);
}

void show_gamer_card(PPCContext& ctx, uint8_t* base, uint64_t id) {
  const uint32_t user = static_cast<uint32_t>(session_user_index(base));
  ctx.r3 = user >= 4 ? 3 : user;
  ctx.r4 = id;
  sub_82780F40(ctx, base);
}

void set_card_player(PPCContext& ctx, uint8_t* base, uint64_t id) {
  ctx.r3 = kMemberCard;
  ctx.r4 = id;
  sub_82580C90(ctx, base);
}

void page_step(PPCContext& ctx, uint8_t* base, int32_t step) {
  ctx.r3 = kMemberCard;
  ctx.r4 = guest::sign_extend(step);
  sub_82580E48(ctx, base);
}

void select_row(PPCContext& ctx, uint8_t* base, uint32_t l, int32_t row, uint32_t force) {
  ctx.r3 = l;
  ctx.r4 = guest::sign_extend(row);
  ctx.r5 = force;
  sub_82580FE8(ctx, base);
}

}  // namespace

}  // namespace velra::game::online

using namespace velra::game::online;

// The peer slot of a player: r3 = 64-bit player id. r3 = the slot of the
// first of the session's members with that id while its record is in use,
// -1 when that record is unused or no member has the id.
PPC_FUNC_IMPL(__imp__sub_8257B198) {
  const uint64_t id = ctx.r3;
  const uint32_t count = member_count(base);
  for (uint32_t i = 0; i < count; ++i) {
    if (member_id(base, i) != id) continue;
    ctx.r3 = member_in_use(base, i) ? uint64_t{i} : guest::sign_extend(-1);
    return;
  }
  ctx.r3 = guest::sign_extend(-1);
}

// Shows a player on the member card: r3 = the card, r4 = 64-bit id. The
// local player's own card has no page 3: it shows as page 4. The change
// countdown starts.
PPC_FUNC_IMPL(__imp__sub_82580C90) {
  const uint32_t g = r32(ctx.r3);
  const uint64_t id = ctx.r4;
  auto& c = guest::at<MemberCardState>(base, g);
  c.player = id;
  c.slot = peer_slot(ctx, base, id);
  if (lobby_local_id(ctx, base) == c.player && c.page == 3) c.page = 4;
  c.countdown = kChangeFrames;
}

// Resets the member card: r3 = the card. Hidden at once, showing member 0
// (no player without members) on page 0, ready for a step.
PPC_FUNC_IMPL(__imp__sub_82580C08) {
  const uint32_t g = r32(ctx.r3);
  hidden_now(base, g);
  ctx.r3 = g;
  ctx.r4 = member_count(base) != 0 ? member_id(base, 0) : 0;
  sub_82580C90(ctx, base);
  auto& c = guest::at<MemberCardState>(base, g);
  c.page = 0;
  c.countdown = 0;
}

// Turns the member card's page: r3 = the card, r4 = step. The local player's
// own card turns over pages 0 to 2 (page 4 counts as 3), another player's
// card over pages 0 to 3. A changed page restarts the countdown.
PPC_FUNC_IMPL(__imp__sub_82580D20) {
  const uint32_t g = r32(ctx.r3);
  const int32_t step = static_cast<int32_t>(r32(ctx.r4));
  const uint64_t local = lobby_local_id(ctx, base);
  auto& c = guest::at<MemberCardState>(base, g);
  const int32_t page = c.page;
  int32_t next;
  if (c.player == local) {
    const int32_t p = page >= 4 ? page - 1 : page;
    next = true_mod(int64_t{p} + step + 3, 3);
  } else {
    next = true_mod(int64_t{page} + step + 4, 4);
  }
  if (next != page) {
    c.page = next;
    c.countdown = kChangeFrames;
  }
}

// Turns the member card's page with the move sound when it changed: r3 = the
// card, r4 = step.
PPC_FUNC_IMPL(__imp__sub_82580E48) {
  const uint32_t g = r32(ctx.r3);
  const int32_t before = guest::at<MemberCardState>(base, g).page;
  sub_82580D20(ctx, base);
  if (guest::at<MemberCardState>(base, g).page != before) play_menu_sound(ctx, base, kSoundMove);
}

// Resets the member list: r3 = the list. Hidden at once, the session's
// members noted in the snapshot, row 0 selected without its pop.
PPC_FUNC_IMPL(__imp__sub_82580F38) {
  const uint32_t l = r32(ctx.r3);
  hidden_now(base, l);
  auto& snap = guest::at<PeerSnapshot>(base, kPeerSnapshot);
  const uint32_t count = member_count(base);
  snap.count = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) snap.ids[i] = member_id(base, i);
  select_row(ctx, base, l, 0, 1);
  guest::at<MemberListState>(base, l).pop = 0;
}

// Selects a row of the member list: r3 = the list, r4 = row (any sign, taken
// modulo the member count), r5 = force. Without members the list selects
// the row 0x7FFFFFFF and no player; a new row (or a forced one) notes its
// player and starts its pop.
PPC_FUNC_IMPL(__imp__sub_82580FE8) {
  auto& l = guest::at<MemberListState>(base, r32(ctx.r3));
  const int32_t row = static_cast<int32_t>(r32(ctx.r4));
  const bool force = r32(ctx.r5) != 0;
  const uint32_t count = member_count(base);
  if (count == 0) {
    l.row = static_cast<int32_t>(kRowNone);
    l.player = 0;
    return;
  }
  const int32_t next = true_mod(row, count);
  if (!force && next == l.row) return;
  l.row = next;
  l.player = member_id(base, static_cast<uint32_t>(next));
  l.pop = kChangeFrames;
}

// Moves the member list's selection: r3 = the list, r4 = step; the move
// sound plays when the row changed.
PPC_FUNC_IMPL(__imp__sub_825810B0) {
  const uint32_t l = r32(ctx.r3);
  const int32_t before = guest::at<MemberListState>(base, l).row;
  const int32_t row = static_cast<int32_t>(static_cast<uint32_t>(before) + r32(ctx.r4));
  select_row(ctx, base, l, row, 0);
  if (guest::at<MemberListState>(base, l).row != before) play_menu_sound(ctx, base, kSoundMove);
}

// Follows the session with the member list: r3 = the list. When the members
// or their order changed since the snapshot, the selection follows its
// player to the new row (row 0 when the player left) and an opening or open
// list replays its fade-in; a closing or hidden list is hidden at once.
PPC_FUNC_IMPL(__imp__sub_82581118) {
  const uint32_t l = r32(ctx.r3);
  auto& snap = guest::at<PeerSnapshot>(base, kPeerSnapshot);
  const uint32_t count = member_count(base);
  bool changed = static_cast<uint32_t>(static_cast<int32_t>(snap.count)) != count;
  snap.count = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t id = member_id(base, i);
    if (snap.ids[i] != id) changed = true;
    snap.ids[i] = id;
  }
  if (!changed) return;
  auto& list = guest::at<MemberListState>(base, l);
  const uint32_t slot = static_cast<uint32_t>(peer_slot(ctx, base, list.player));
  select_row(ctx, base, l, slot < 4 ? static_cast<int32_t>(slot) : 0, 1);
  if (static_cast<float>(list.fade.open.step) > f0(base) &&
      static_cast<float>(list.fade.close.step) <= f0(base)) {
    list.fade.open.value = f0(base);
    list.fade.close.value = f0(base);
    list.fade.close.step = f0(base);
    list.fade.open.step = f1(base) / static_cast<float>(list.fade.open.duration);
    list.pop = 0;
  } else {
    hidden_now(base, l);
  }
}

// One frame of the member card alone: r3 = the lobby scene record. Cancel
// ends the member menu's phase and answers 1; confirm opens the platform's
// gamer card of the shown player; left and right turn the page once the
// card is ready. r3 = 1 on cancel, else 0.
PPC_FUNC_IMPL(__imp__sub_82579B98) {
  const uint32_t scene = r32(ctx.r3);
  if (!window_open(base, kMemberCard)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::sign_extend(card(base).slot);
  sub_8258BCE0(ctx, base);
  const int32_t h = horizontal(ctx, base);
  if (pad_pressed(ctx, base, 0x200) || pad_pressed(ctx, base, 0x20)) {
    play_menu_sound(ctx, base, kSoundCancel);
    guest::store_u32(base, scene + kSceneMenuPhase, 0);
    ctx.r3 = 1;
    return;
  }
  if (pad_pressed(ctx, base, 0x100) || pad_pressed(ctx, base, 0x10)) {
    play_menu_sound(ctx, base, kSoundAccept);
    show_gamer_card(ctx, base, card(base).player);
  } else if (card_ready(base) && h != 0) {
    page_step(ctx, base, h);
  }
  ctx.r3 = 0;
}

// One frame of the member list with its card. Cancel answers -1 (the caller
// closes both windows); once the card is ready left and right turn its page
// and up and down (without left or right held) move the list's row, the card
// following the row's player; confirm opens the platform's gamer card of the
// selected row's player. r3 = -1 on cancel, else 0.
PPC_FUNC_IMPL(__imp__sub_8257B338) {
  ctx.r3 = guest::sign_extend(list(base).row);
  sub_8258BBA0(ctx, base);
  const int32_t h = horizontal(ctx, base);
  const bool held = pad_direction(ctx, base, 0, PadDirection::right) ||
                    pad_direction(ctx, base, 0, PadDirection::left);
  const int32_t v = (pad_direction(ctx, base, 0, PadDirection::down) ? 1 : 0) -
                    (pad_direction(ctx, base, 0, PadDirection::up) ? 1 : 0);
  if (pad_pressed(ctx, base, 0x200) || pad_pressed(ctx, base, 0x20)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (card_ready(base)) {
    if (h != 0) {
      page_step(ctx, base, h);
      ctx.r3 = 0;
      return;
    }
    if (v != 0 && !held) {
      ctx.r3 = kMemberList;
      ctx.r4 = guest::sign_extend(v);
      sub_825810B0(ctx, base);
      const uint64_t id = row_id(base, list(base).row);
      if (card(base).player != id) set_card_player(ctx, base, id);
      ctx.r3 = 0;
      return;
    }
  }
  if (pad_pressed(ctx, base, 0x10) || pad_pressed(ctx, base, 0x100)) {
    play_menu_sound(ctx, base, kSoundAccept);
    show_gamer_card(ctx, base, row_id(base, list(base).row));
  }
  ctx.r3 = 0;
}
