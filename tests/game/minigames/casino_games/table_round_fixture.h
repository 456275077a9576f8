// A blackjack table for the tests of a round (betting, deal, dealer, settling):
// the table record with its seats, positions and dealer, the current
// character's money word, the engine generator with queued draws, and a
// trace of the routines not yet translated that the round calls. The trace
// answers them the way the table needs: a display handle that encodes its
// arguments, a comment that encodes its seat and kind, the money word's
// address; the deal, the shuffle's draws and the seat reset act on guest
// memory as the card and seat routines do, so that a test reads their effect
// whether or not those routines are translated.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/engine/mt_random.h"
#include "minigames/casino_games/casino_table.h"
#include "platform/kernel/kernel_exports.h"
#include "table_run_fixture.h"

namespace velra::test {

using namespace velra::game::casino_games;

// Routines the round calls that another part of the table owns.
constexpr uint32_t kDisplayHandle = 0x82437FC0;
constexpr uint32_t kPickComment = 0x82437118;
constexpr uint32_t kPlayComment = 0x82437250;
constexpr uint32_t kMoodAfterCard = 0x82436968;
constexpr uint32_t kDealCard = 0x82436AB8;
constexpr uint32_t kShuffle = 0x82436C80;
constexpr uint32_t kSeatReset = 0x82432798;
constexpr uint32_t kPresentationReset = 0x82438648;
constexpr uint32_t kSettle = 0x82435360;
constexpr uint32_t kSeatTurnsStart = 0x82433C08;
constexpr uint32_t kDealStart = 0x824332E8;
constexpr uint32_t kMoneyWordOf = 0x826ED880;
constexpr uint32_t kTableDisplayAdd = 0x82444E08;
constexpr uint32_t kMoneyDisplayAdd = 0x82444D90;
constexpr uint32_t kResultRecord = 0x82442290;
constexpr uint32_t kWinBanner = 0x824457E8, kLoseBanner = 0x82445958, kPushBanner = 0x82445A28;
constexpr uint32_t kSurrenderBanner = 0x82445AF8, kInsuranceBanner = 0x82445BC8;

// The current character: code 3 maps to character 5, whose money word the
// round must use (not the first one).
constexpr uint8_t kCharacterCodeValue = 3;
constexpr uint32_t kCharacter = 5;
constexpr uint32_t kMoneyWord = 0x83986D9C + 4 * kCharacter;
constexpr uint32_t kFirstMoneyWord = 0x83986D9C;

constexpr uint32_t kEngineRandom = 0x83DC6870;

// A display handle as the trace answers it: its three arguments.
constexpr uint32_t handle_of(int32_t position, int32_t hand, int32_t kind) {
  return 0x5000'0000u | static_cast<uint32_t>(position) << 8 | static_cast<uint32_t>(hand) << 4 |
         static_cast<uint32_t>(kind);
}
// A comment as the trace answers it: the seat and the kind.
constexpr int32_t comment_of(int32_t seat, int32_t kind) { return 0x7000 + 0x100 * seat + kind; }

class TableRoundTest : public TableRunTest {
 protected:
  using CasinoTableState = game::casino_games::CasinoTableState;

  void SetUp() override {
    TableRunTest::SetUp();
    put_u8(0x83989EA9, kCharacterCodeValue);
    put_u8(0x82BE4B58 + kCharacterCodeValue, kCharacter);
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = kEngineRandom + game::engine::kMtRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    draws({});
    auto& t = table();
    t.seats_in_use = 1;
    for (uint32_t i = 0; i < kPositionCount; ++i) t.positions[i] = kEmptyPosition;
    t.positions[2] = 0;
    t.pending_comment = kNoComment;
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) { answer_call(address, c); };
  }
  // A fresh table for the next row of a table of cases.
  void fresh() {
    TearDown();
    calls.clear();
    SetUp();
  }

  void answer_call(uint32_t address, PPCContext& c) {
    const auto arg = [&c](uint64_t r) { return static_cast<uint32_t>(r); };
    switch (address) {
      case kDisplayHandle:
        c.r3 = handle_of(static_cast<int32_t>(arg(c.r3)), static_cast<int32_t>(arg(c.r4)),
                         static_cast<int32_t>(arg(c.r5)));
        break;
      case kPickComment:
        c.r3 = static_cast<uint32_t>(
            comment_of(static_cast<int32_t>(arg(c.r4)), static_cast<int32_t>(arg(c.r5))));
        break;
      case kMoneyWordOf: c.r3 = kMoneyWord; break;
      case kDealCard: c.r3 = deal_from_shoe(arg(c.r4)) ? 1 : 0; break;
      case kShuffle:
        // The shuffle draws 104 numbers; the words after them are the test's.
        put_u32(kEngineRandom + game::engine::kMtRandomNext,
                u32(kEngineRandom + game::engine::kMtRandomNext) + 4 * kCardCount);
        table().next_card = 0;
        break;
      case kSeatReset: reset_seat(arg(c.r3)); break;
      default: break;
    }
  }

  // The deal as the table's card routines do it, from the shoe in guest
  // memory; false when the shoe is used up.
  bool deal_from_shoe(uint32_t hand_address) {
    auto& t = table();
    if (static_cast<uint32_t>(t.next_card.get()) >= kCardCount) return false;
    auto& h = guest::at<CasinoHand>(base, hand_address);
    const CasinoCard& card = t.card_table[t.shoe[t.next_card]];
    h.cards[h.card_count] = card;
    h.card_count = h.card_count + 1;
    h.hard_total = h.hard_total + card.points;
    if (card.rank == 1) h.has_ace = 1;
    t.next_card = t.next_card + 1;
    return true;
  }
  // The seat reset: hands and per-deal words cleared.
  void reset_seat(uint32_t address) {
    auto& s = guest::at<CasinoSeat>(base, address);
    const int32_t keep[] = {s.is_player, s.character, s.chips, s.seated_word, s.mood};
    guest::fill_guest(base, address, 0, sizeof(CasinoSeat));
    s.is_player = keep[0];
    s.character = keep[1];
    s.chips = keep[2];
    s.seated_word = keep[3];
    s.mood = keep[4];
  }
  // The shoe gives cards of these point values (rank = points) in order.
  void stack_shoe(std::initializer_list<int32_t> points) {
    auto& t = table();
    uint32_t i = 0;
    for (int32_t p : points) {
      t.card_table[i].rank = p;
      t.card_table[i].points = p;
      t.shoe[i] = static_cast<int32_t>(i);
      ++i;
    }
    t.next_card = 0;
  }

  CasinoTableState& table() { return guest::at<CasinoTableState>(base, kCasinoTable); }
  CasinoSeat& seat(uint32_t s) { return table().seats[s]; }
  MoneyCounter& counter() { return guest::at<MoneyCounter>(base, kMoneyCounter); }
  static uint32_t hand_at(uint32_t s, uint32_t h) {
    return hand_address(seat_address(kCasinoTable, s), h);
  }

  // Fills a hand with cards of these point values.
  static void fill(CasinoHand& hand, std::initializer_list<int32_t> points) {
    hand.card_count = 0;
    hand.hard_total = 0;
    hand.has_ace = 0;
    for (int32_t p : points) {
      CasinoCard& card = hand.cards[hand.card_count];
      card.rank = p;
      card.points = p;
      hand.card_count = hand.card_count + 1;
      hand.hard_total = hand.hard_total + p;
      if (p == 1) hand.has_ace = 1;
    }
  }
  // Seats s at position p with one hand of these points.
  void sit(uint32_t s, uint32_t p, std::initializer_list<int32_t> points) {
    table().positions[p] = static_cast<int32_t>(s);
    if (table().seats_in_use <= s) table().seats_in_use = s + 1;
    seat(s).hands_in_play = 1;
    fill(seat(s).hands[0], points);
  }

  // The generator hands out these tempered words next; a draw below n of
  // word w gives floor(w / 2^32 * n).
  void draws(const std::vector<uint32_t>& words) {
    for (uint32_t i = 0; i < 624; ++i)
      put_u32(kEngineRandom + 4 * i, untemper(i < words.size() ? words[i] : 0));
    put_u32(kEngineRandom + game::engine::kMtRandomNext, kEngineRandom);
    put_u32(kEngineRandom + game::engine::kMtRandomLeft, 624);
  }
  uint32_t words_drawn() const {
    return (u32(kEngineRandom + game::engine::kMtRandomNext) - kEngineRandom) / 4;
  }
  static uint32_t untemper(uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
    return x;
  }

  // The amounts added to the table (or money) display, in order.
  std::vector<int32_t> amounts(uint32_t address) const {
    std::vector<int32_t> out;
    for (const auto& c : calls_to(address)) out.push_back(static_cast<int32_t>(c.r4));
    return out;
  }
  int32_t money() const { return static_cast<int32_t>(u32(kMoneyWord)); }
  void set_money(int32_t m) { put_u32(kMoneyWord, static_cast<uint32_t>(m)); }
};

}  // namespace velra::test
