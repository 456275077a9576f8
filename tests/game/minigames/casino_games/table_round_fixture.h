// A blackjack table for the tests of a round (betting, deal, dealer, settling):
// the table record with its seats, positions and dealer, the current
// character's money word, the engine generator with queued draws, a ready
// sound manager, comment lines for the computer seats, and a trace of the
// routines not yet translated that the round calls (the money word's address
// is answered; the banners and result record are observed).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "casino_result_probe.h"
#include "core/engine/mt_random.h"
#include "minigames/casino_games/casino_table.h"
#include "platform/kernel/kernel_exports.h"
#include "sound_probe.h"
#include "table_run_fixture.h"

namespace velra::test {

using namespace velra::game::casino_games;

// Routines the round calls that are not translated yet.
constexpr uint32_t kWinBanner = 0x824457E8, kLoseBanner = 0x82445958, kPushBanner = 0x82445A28;
constexpr uint32_t kSurrenderBanner = 0x82445AF8, kInsuranceBanner = 0x82445BC8;

// The current character: code 3 maps to character 5, whose money word the
// round must use (not the first one).
constexpr uint8_t kCharacterCodeValue = 3;
constexpr uint32_t kCharacter = 5;
constexpr uint32_t kMoneyWord = 0x83986D9C + 4 * kCharacter;
constexpr uint32_t kFirstMoneyWord = 0x83986D9C;

constexpr uint32_t kEngineRandom = 0x83DC6870;

// Display handles: kind in bits 31..27, a table position in 26..24, a hand in
// 23..19. A dealt card's kind is its position + 1 (the dealer's is 5).
constexpr uint32_t handle(uint32_t kind, uint32_t position, uint32_t hand) {
  return kind << 27 | position << 24 | hand << 19;
}
constexpr uint32_t dealt_card(uint32_t position, uint32_t hand) {
  return handle(position + 1, position, hand);
}
constexpr uint32_t kHoleCardHandle = handle(8, 0, 0);
constexpr uint32_t scatter(uint32_t position, uint32_t hand) { return handle(9, position, hand); }
// The animation records those handles name (slot = 3 x position + hand).
constexpr uint32_t deal_record(uint32_t position, uint32_t hand) {
  return 0x832CFAB0 + 48 * (3 * position + hand);
}
constexpr uint32_t scatter_record(uint32_t position, uint32_t hand) {
  return 0x832CFE10 + 1248 * (3 * position + hand);
}
constexpr uint32_t kHoleCardRecord = 0x832BE074;

// The one comment line of every kind in the comment table of the character at
// seat s: it names the seat and the kind.
constexpr uint32_t comment_of(uint32_t seat, uint32_t kind) { return 0x7000 + 0x100 * seat + kind; }
constexpr uint32_t kCommentKinds = 20;
// Seat s (1 to 3) holds character 5 + s: a seat number read as a character
// finds no lines of that seat.
constexpr uint32_t character_at(uint32_t seat) { return 5 + seat; }

// A comment voice: its event and the table position whose parameter block
// it took.
struct Spoken {
  uint32_t event;
  int32_t position;
  bool operator==(const Spoken&) const = default;
};

class TableRoundTest : public TableRunTest {
 protected:
  using CasinoTableState = game::casino_games::CasinoTableState;

  void SetUp() override {
    TableRunTest::SetUp();
    arm_casino_result_probe(base);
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
    comment_lines();
    ready_sound({});
  }
  // A fresh table for the next row of a table of cases.
  void fresh() {
    TearDown();
    calls.clear();
    SetUp();
  }

  // Comment tables of the characters at seats 1 to 3: every kind has one
  // line, spoken always; the position blocks carry 100 + their position.
  void comment_lines() {
    constexpr uint32_t kLists = 0x51000000, kRecords = 0x51100000, kBlocks = 0x51200000;
    for (uint32_t s = 1; s < kSeatCount; ++s) {
      const uint32_t c = character_at(s), list = kLists + 0x100 * c;
      seat(s).character = static_cast<int32_t>(c);
      put_u32(0x82D72EC4 + 4 * c, list);
      for (uint32_t k = 0; k < kCommentKinds; ++k) {
        const uint32_t record = kRecords + 0x1000 * c + 0x10 * k;
        put_u32(list + 4 * k, record);
        put_u32(record, 100);
        put_u32(record + 4, 0);
        put_u32(record + 8, comment_of(s, k));
        put_u32(record + 12, 0xFFFFFFFF);
      }
    }
    for (uint32_t p = 0; p < 6; ++p) {
      put_u32(0x82D71DF0 + 4 * p, kBlocks + 0x20 * p);
      put_f32(kBlocks + 0x20 * p, 100.0f + static_cast<float>(p));
    }
  }
  // The sound manager plays the comment lines and these events.
  void ready_sound(std::vector<uint32_t> events) {
    for (uint32_t s = 1; s < kSeatCount; ++s)
      for (uint32_t k = 0; k < kCommentKinds; ++k) events.push_back(comment_of(s, k));
    sound.ready(events);
  }
  // The comment voices started, in order.
  std::vector<Spoken> spoken() const {
    std::vector<Spoken> out;
    for (const PlayedVoice& v : sound.voices())
      if ((v.cue & ~0xFFFu) == 0x7000)
        out.push_back({v.cue, static_cast<int32_t>(f32(v.address + 112)) - 100});
    return out;
  }

  // An animation record seen running and finished before the rule restarts it.
  void finish(uint32_t record) {
    put_u32(record, 33);
    put_u8(record + 4, 1);
  }
  bool restarted(uint32_t record) const { return u32(record) == 0 && u8(record + 4) == 0; }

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
  MoneyPanel& counter() { return guest::at<MoneyPanel>(base, kMoneyPanel); }
  CounterRoll table_roll() { return velra::test::table_roll(counter()); }
  CounterRoll money_roll() { return velra::test::money_roll(counter()); }

  // Fills a hand with cards of these point values.
  static void fill(CasinoHand& hand, const std::vector<int32_t>& points) {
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

  SoundProbe sound{ctx, base};

  int32_t money() const { return static_cast<int32_t>(u32(kMoneyWord)); }
  void set_money(int32_t m) { put_u32(kMoneyWord, static_cast<uint32_t>(m)); }
};

}  // namespace velra::test
