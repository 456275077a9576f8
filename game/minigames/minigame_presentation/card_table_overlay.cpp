// The card table's 2D overlay, drawn once per frame after the poker rules'
// state handler: the prompt box, the start, betting and exchange prompts,
// and while a deal runs each seat's bet amount, hand name and status label.
// It reads the table and the player's money and writes nothing back into
// them; its own state is the overlay's frame count and the text buffers of
// its prompts. In the dealing and betting states it keeps the dialogue
// system reset.
#include <algorithm>
#include <initializer_list>

#include "minigames/casino_games/poker_table.h"
#include "minigames/minigame_presentation/overlay_labels.h"
#include "minigames/minigame_presentation/overlay_prompt.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "platform/crt/bounded_text.h"
#include "velra_pch.h"

using guest::r32;
namespace cg = velra::game::casino_games;
namespace mp = velra::game::minigame_presentation;

namespace {

constexpr uint32_t kOverlaySwitch = 0x83323BAC;  // u8: 0 = the overlay is off
constexpr uint32_t kOverlayFrames = 0x83323BB4;
constexpr uint32_t kMoneyOverride = 0x833B7458;  // non-zero: every money test passes

// The prompt buffers and their sizes in wide units; a localised text longer
// than its buffer is cut there.
constexpr uint32_t kStartPrompt = 0x83DCA580, kStartPromptUnits = 64;
constexpr uint32_t kTurnPrompt = 0x83DC88C0, kTurnPromptUnits = 128;
constexpr uint32_t kRaiseSummary = 0x83DCA500, kRaiseSummaryUnits = 64;

// Wide formats of the image.
constexpr uint32_t kFormatStartOne = 0x822A7740;
constexpr uint32_t kFormatStartTwo = 0x822A77E8;
constexpr uint32_t kFormatRaise = 0x822A7804;
constexpr uint32_t kFormatRaising = 0x822A7814;
constexpr uint32_t kFormatCallTwo = 0x822A7828;
constexpr uint32_t kFormatCallOne = 0x822A7844;
constexpr uint32_t kFormatExchange = 0x822A7854;
constexpr uint32_t kFormatExchangeEnd = 0x822A7864;

// Message rows.
constexpr int32_t kTextDeal = 1101;
constexpr int32_t kTextExchange = 1103;
constexpr int32_t kTextExchangeSome = 1104;
constexpr int32_t kTextExchangeAll = 1105;
constexpr int32_t kTextLeave = 1106;
constexpr int32_t kTextCall = 1107;
constexpr int32_t kTextRaise = 1108;
constexpr int32_t kTextRaising = 1109;
constexpr int32_t kTextFold = 1110;
constexpr int32_t kTextRaiseSummary = 1136;

constexpr uint32_t kStartStakeUnits = 10;
constexpr uint32_t kNoSeatLabel = 2;  // seat 2 shows no amount
constexpr uint32_t kLabelFirst = 2, kLabelSecond = 3;

// Stack layout: the box, then the text element, then one prompt piece.
constexpr uint32_t kFrameSize = 0x2C0;
constexpr uint32_t kBox = 0x50;
constexpr uint32_t kElement = 0x80;
constexpr uint32_t kPiece = 0xB0;
constexpr uint32_t kPieceUnits = 256;
static_assert(kPiece + 2 * kPieceUnits <= kFrameSize);

// Formats `format` with `values` into the wide buffer of `units` units at
// `dest`.
void format(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t units, uint32_t format,
            std::initializer_list<uint32_t> values) {
  ctx.r3 = dest;
  ctx.r4 = format;
  uint64_t* slots[] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  uint32_t i = 0;
  for (uint32_t v : values) *slots[i++] = v;
  velra::crt::format_wide_bounded(ctx, base, units);
}

// Formats one piece of the turn prompt on the stack and appends it.
void append(PPCContext& ctx, uint8_t* base, uint32_t piece, uint32_t fmt,
            std::initializer_list<uint32_t> values) {
  format(ctx, base, piece, kPieceUnits, fmt, values);
  ctx.r3 = kTurnPrompt;
  ctx.r4 = piece;
  velra::crt::append_wide_bounded(ctx, base, kTurnPromptUnits);
}

uint32_t text(const uint8_t* base, int32_t message) { return mp::overlay_text(base, message); }

// The affordability test of the poker rules for `units` stake units.
bool affordable(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t player, uint32_t units) {
  ctx.r3 = table;
  ctx.r4 = player;
  ctx.r5 = units;
  sub_8245F1A0(ctx, base);
  return r32(ctx.r3) != 0;
}

// The start prompt: the deal button, and the leave button too while the
// player's money covers ten stake units.
void start_prompt(PPCContext& ctx, uint8_t* base, uint32_t element, const cg::PokerTable& t) {
  bool both = true;
  if (guest::load_u32(base, kMoneyOverride) == 0) {
    const uint32_t stake = t.bet_unit.get();
    sub_826ED880(ctx, base);
    both = guest::load_u32(base, r32(ctx.r3)) >= kStartStakeUnits * stake;
  }
  if (both)
    format(ctx, base, kStartPrompt, kStartPromptUnits, kFormatStartTwo,
           {text(base, kTextLeave), text(base, kTextDeal)});
  else
    format(ctx, base, kStartPrompt, kStartPromptUnits, kFormatStartOne, {text(base, kTextDeal)});
  mp::draw_prompt_line(ctx, base, element, kStartPrompt);
}

// The exchange prompt; "all" once every held card is marked (or none is
// held). Only the five card records are looked at.
void exchange_prompt(PPCContext& ctx, uint8_t* base, uint32_t piece, const cg::PokerSeat& h) {
  if (h.draw_done.get() != 0 || h.card_cursor.get() >= cg::kPokerHandCards) return;
  append(ctx, base, piece, kFormatExchange, {text(base, kTextExchange)});
  const uint32_t held = std::min(h.card_count.get(), cg::kPokerHandCards);
  uint32_t j = 0;
  while (j < held && h.hand[j].hold.get() != 0) ++j;
  append(ctx, base, piece, kFormatExchangeEnd,
         {text(base, j == held ? kTextExchangeAll : kTextExchangeSome)});
}

// The betting prompt of the current player.
void betting_prompt(PPCContext& ctx, uint8_t* base, uint32_t piece, uint32_t table,
                    uint32_t player) {
  const auto& t = guest::at<cg::PokerTable>(base, table);
  const uint32_t own = static_cast<uint32_t>(t.seats[player].round_bet.get());
  const uint32_t raise = t.raise_amount, bet = t.current_bet, ceiling = t.bet_cap;
  if (raise < ceiling - bet && affordable(ctx, base, table, player, raise + bet - own + 1))
    append(ctx, base, piece, kFormatRaise, {text(base, kTextRaise)});
  if (raise != 0) {
    append(ctx, base, piece, kFormatRaising, {text(base, kTextRaising)});
  } else if (affordable(ctx, base, table, player, bet - own)) {
    append(ctx, base, piece, kFormatCallTwo, {text(base, kTextCall), text(base, kTextFold)});
  } else {
    append(ctx, base, piece, kFormatCallOne, {text(base, kTextFold)});
  }
}

// Amount, hand name and status label of every occupied seat.
void seat_texts(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const auto& t = guest::at<cg::PokerTable>(base, table);
  const int32_t state = t.state;
  for (uint32_t i = 0; i < cg::kPokerSeatCount; ++i) {
    const uint32_t q = cg::seat_player(t, i);
    if (q == cg::kEmptySeat) continue;
    const cg::PokerSeat& h = t.seats[q];
    uint32_t units = static_cast<uint32_t>(h.round_bet.get());
    if (i == t.current_seat.get() && t.raise_amount.get() != 0)
      units = t.current_bet.get() + t.raise_amount.get();
    if (i != kNoSeatLabel) {
      ctx.r3 = i;
      ctx.r4 = t.bet_unit.get() * units;
      sub_82462658(ctx, base);
    }
    if (h.user_flag.get() != 0) continue;
    if (state == cg::kPokerShowdownWait) {
      if (h.folded.get() == 0 && h.shown.get() != 0) {
        ctx.r3 = mp::kCasinoTableView;
        ctx.r4 = i;
        ctx.r5 = h.category.get();
        sub_82462848(ctx, base);
      }
    } else if ((state >= cg::kPokerFirstBetting && state <= cg::kPokerShowdown) ||
               state == cg::kPokerSettlement) {
      const uint32_t label = h.action_copy.get();
      ctx.r3 = mp::kCasinoTableView;
      ctx.r4 = i;
      if (label == kLabelFirst) sub_82462398(ctx, base);
      if (label == kLabelSecond) sub_824624F8(ctx, base);
    }
  }
}

}  // namespace

// Card table overlay: r3 = the poker table. Nothing at all while the
// overlay switch is off. The current seat's player is the one the prompts
// are for; a current seat outside the four seats, or an empty one, has
// none, and then no prompt or raise summary is made.
PPC_FUNC_IMPL(__imp__sub_82460590) {
  const uint32_t table = r32(ctx.r3);
  if (guest::load_u8(base, kOverlaySwitch) == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t element = frame.local(kElement), piece = frame.local(kPiece);
  mp::draw_prompt_box(ctx, base, frame.local(kBox), kOverlayFrames);

  const auto& t = guest::at<cg::PokerTable>(base, table);
  const int32_t state = t.state;
  bool running = false;
  if (state == cg::kPokerWaitDeal) {
    start_prompt(ctx, base, element, t);
  } else if (state >= cg::kPokerDeal && state <= cg::kPokerShowdown) {
    sub_824D98F0(ctx, base);
    running = true;
  } else if (state == cg::kPokerShowdownWait) {
    running = true;
  } else if (state == cg::kPokerSettlement) {
    if (t.wait.get() != 0) sub_824D98F0(ctx, base);
    running = true;
  }

  const uint32_t current = cg::seat_player(t, t.current_seat);
  const bool has_current = current != cg::kEmptySeat;
  const bool close_view = has_current && t.seats[current].user_flag.get() != 0;
  if (close_view && t.seats[0].folded.get() == 0 && t.deal_wait.get() != 0) {
    guest::store_u16(base, kTurnPrompt, 0);
    if (state == cg::kPokerDraw) exchange_prompt(ctx, base, piece, t.seats[current]);
    if (state == cg::kPokerFirstBetting || state == cg::kPokerSecondBetting)
      betting_prompt(ctx, base, piece, table, current);
    if (guest::load_u16(base, kTurnPrompt) != 0)
      mp::draw_prompt_line(ctx, base, element, kTurnPrompt);
  }

  if (!running) return;
  seat_texts(ctx, base, table);
  if (close_view && t.deal_wait.get() != 0 &&
      (state == cg::kPokerFirstBetting || state == cg::kPokerSecondBetting)) {
    guest::store_u16(base, kRaiseSummary, 0);
    format(ctx, base, kRaiseSummary, kRaiseSummaryUnits, text(base, kTextRaiseSummary),
           {t.raise_amount.get(), t.bet_cap.get() - t.current_bet.get()});
  }
}
