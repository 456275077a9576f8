// Seat comments, idle talk and moods of the computer characters at the
// blackjack table. A rule routine asks for a line of a comment kind from a
// seat's character and plays it at the seat's table position; the mood of a
// seat follows the totals its hands reach and queues a comment at 20 or 21;
// during the turns an idle line is said now and then.
#include <vector>

#include "minigames/casino_games/table_talk.h"
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/seat_comments.h"
#include "minigames/casino_games/table_draws.h"
#include "minigames/casino_games/table_hands.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr uint32_t kAlways = 99;      // chance draws run 0 to 99
constexpr uint32_t kLineLimit = 256;  // a line list without its end stops here
constexpr uint32_t kMaskBits = 32;    // lines from here on have no used bit

constexpr uint32_t kIdleBase = 150;
constexpr uint32_t kRearmSpread = 0x8228B95C;  // bound of the re-arm's extra frames
constexpr uint32_t kTickSpread = 0x8228B960;   // bound after an idle line

// 0 to the bound word at `bound` inclusive.
uint32_t draw_inclusive(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  sub_8273FAB8(ctx, base);
  return r32(ctx.r3);
}

int32_t choose_line(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t s, int32_t kind) {
  ctx.r3 = table;
  ctx.r4 = s;
  ctx.r5 = guest::sign_extend(kind);
  sub_82437118(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

uint32_t play_comment(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t event,
                      uint32_t position) {
  ctx.r3 = table;
  ctx.r4 = guest::sign_extend(event);
  ctx.r5 = position;
  sub_82437250(ctx, base);
  return r32(ctx.r3);
}

// Re-arms the idle talk from the counter: the next line comes after 150
// frames plus a draw.
void rearm_idle(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const uint32_t spread = draw_inclusive(ctx, base, kTickSpread);
  auto& t = table_at(base, table);
  t.idle_deadline = static_cast<int32_t>(t.idle_frames.get() + spread + kIdleBase);
}

}  // namespace

// Choose a line: r3 = table, r4 = seat, r5 = comment kind. r3 = the line's
// sound event, -1 when the seat says nothing. The player's seat and the
// "nobody" seat 4 never speak; a seat past the four, or one without a
// character, has no comment table and says nothing either. The lines of a
// record are spoken each once before any repeats: a choice marks its line,
// and the choice that finds a single unspoken line takes it and starts the
// cycle again.
PPC_FUNC_IMPL(__imp__sub_82437118) {
  const uint32_t table = r32(ctx.r3), s = r32(ctx.r4), kind = r32(ctx.r5);
  ctx.r3 = guest::sign_extend(kNoComment);
  if (s == 0 || s >= kSeatCount) return;
  const auto c = static_cast<uint32_t>(table_at(base, table).seats[s].character.get());
  if (c >= kCommentCharacters) return;
  const uint32_t list = guest::load_u32(base, kCommentTables + 4 * c);
  const uint32_t record = guest::load_u32(base, list + 4 * kind);

  const uint32_t x = draw_up_to(ctx, base, kAlways);
  ctx.r3 = guest::sign_extend(kNoComment);
  if (guest::load_u32(base, record + kCommentChance) <= x) return;
  const uint32_t lines = record + kCommentLines;
  if (static_cast<int32_t>(guest::load_u32(base, lines)) == kNoComment) return;

  const uint32_t mask = guest::load_u32(base, record + kCommentUsedMask);
  std::vector<uint32_t> open;
  for (uint32_t i = 0;
       i < kLineLimit && static_cast<int32_t>(guest::load_u32(base, lines + 4 * i)) != kNoComment;
       ++i) {
    if (i >= kMaskBits || (mask & (1u << i)) == 0) open.push_back(i);
  }
  if (open.empty()) return;

  uint32_t line = open[0];
  if (open.size() == 1) {
    guest::store_u32(base, record + kCommentUsedMask, 0);
  } else {
    line = open[draw_below(ctx, base, static_cast<uint32_t>(open.size()))];
    if (line < kMaskBits) guest::store_u32(base, record + kCommentUsedMask, mask | 1u << line);
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, lines + 4 * line)));
}

// Play a comment: r3 = table, r4 = sound event (-1 allowed), r5 = table
// position 0 to 5. r3 = 1 when it started (the table then speaks and the
// draw entry holds the wait counter until the voice ends), 0 while another
// comment still plays or for event -1. A position past the six parameter
// blocks plays with the default parameters.
PPC_FUNC_IMPL(__imp__sub_82437250) {
  const uint32_t table = r32(ctx.r3), event = r32(ctx.r4), p = r32(ctx.r5);
  const uint32_t busy = table_voices(ctx, base);
  ctx.r3 = 0;
  if (busy > 0 || static_cast<int32_t>(event) == kNoComment) return;
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.r5 = guest::sign_extend(-1);
  ctx.r6 = p < kSoundPositions ? guest::load_u32(base, kPositionSoundBlocks + 4 * p) : 0;
  sub_82667810(ctx, base);
  table_at(base, table).speaking = 1;
  ctx.r3 = 1;
}

// Mood after a card: r3 = table, r4 = seat, r5 = the hand that took the
// card, r6 = 1 for a double-down card. A soft total counts its ace as 11.
// Middling totals reached by a double (12 to 14) or otherwise (15, 16), and
// a bust by one point, lower the mood; 20 and 21 raise it (more after a
// double) and queue a comment, kind 4 for 21 in two cards, else kind 5.
PPC_FUNC_IMPL(__imp__sub_82436968) {
  const uint32_t table = r32(ctx.r3), s = r32(ctx.r4), hand = r32(ctx.r5);
  const bool doubled = r32(ctx.r6) == 1;
  if (s >= kSeatCount) return;  // no seat record to keep a mood in
  const auto& h = guest::at<CasinoHand>(base, hand);
  const int32_t v = soft_total(h);
  auto& seat = table_at(base, table).seats[s];
  const int32_t mood = seat.mood;
  if (v >= 12 && v <= 14) {
    if (doubled) seat.mood = mood - 1;
  } else if (v == 15 || v == 16) {
    if (r32(ctx.r6) == 0) seat.mood = mood - 1;
  } else if (v == 20 || v == 21) {
    seat.mood = mood + (doubled ? 2 : 1);
    const int32_t kind = v == 21 && h.card_count == 2 ? kCommentTwoCard21 : kCommentGoodHand;
    const int32_t event = choose_line(ctx, base, table, s, kind);
    auto& t = table_at(base, table);
    t.pending_comment = event;
    t.pending_speaker = static_cast<int32_t>(s);
  } else if (v == 22) {
    seat.mood = mood - 1;
  }
}

// Idle-talk re-arm: r3 = table, r4 = reset flag (forgets the last talker).
// The counter starts again and the deadline is 150 frames plus a draw; a
// comment still playing keeps the table speaking.
PPC_FUNC_IMPL(__imp__sub_82436408) {
  const uint32_t table = r32(ctx.r3);
  if (r32(ctx.r4) != 0) table_at(base, table).last_idle_talker = kNoSpeaker;
  table_at(base, table).idle_frames = 0;
  const uint32_t spread = draw_inclusive(ctx, base, kRearmSpread);
  table_at(base, table).idle_deadline = static_cast<int32_t>(kIdleBase + spread);
  if (table_voices(ctx, base) > 0) table_at(base, table).speaking = 1;
}

// Idle-talk tick: r3 = table, once per frame of the turns. Past the deadline
// a computer seat other than the last talker says an idle line at its table
// position; idle talk does not hold the table. Then the talk is re-armed.
PPC_FUNC_IMPL(__imp__sub_82436498) {
  const uint32_t table = r32(ctx.r3);
  auto& t = table_at(base, table);
  t.idle_frames = t.idle_frames + 1;
  if (static_cast<uint32_t>(t.idle_deadline.get()) >= static_cast<uint32_t>(t.idle_frames.get()))
    return;
  const uint32_t n = t.seats_in_use;
  if (n >= 2) {
    const auto last = static_cast<uint32_t>(t.last_idle_talker.get());
    uint32_t speaker = 1;
    if (n != 2) {
      const uint32_t r = draw_below(ctx, base, last == kNoSpeaker ? n - 1 : n - 2);
      speaker = r + 1 == last ? r + 2 : r + 1;
    }
    uint32_t p = kNoSoundPosition;
    for (uint32_t i = 0; i < kPositionCount; ++i) {
      if (static_cast<uint32_t>(table_at(base, table).positions[i].get()) == speaker) {
        p = i;
        break;
      }
    }
    const int32_t event = choose_line(ctx, base, table, speaker, kCommentIdle);
    play_comment(ctx, base, table, event, p);
    table_at(base, table).last_idle_talker = static_cast<int32_t>(speaker);
    table_at(base, table).speaking = 0;
  }
  rearm_idle(ctx, base, table);
}
