// For the tests of the blackjack table's play phases (insurance and the
// seats' turns): a table with the player's seat 0 at the player's position 2
// and computer seats around it, hands built from card point values, a shoe
// that deals given cards, the bet and the factors of its payouts, the
// player's pad and money, and a comment record per comment kind for every
// character, each with one line of its own, so that a spoken comment tells
// its kind, its speaker and the position it was played at.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "casino_result_probe.h"
#include "current_girl_money.h"
#include "minigames/casino_games/display_handles.h"
#include "minigames/casino_games/table_decisions.h"
#include "table_run_fixture.h"
#include "table_seats_fixture.h"

namespace velra::test {

class TablePlayTest : public TableSeatsTest {
 protected:
  static constexpr int32_t kStartMoney = 100000;
  static constexpr uint32_t kRelation = 0x826B9F98;
  static constexpr uint32_t kMoneyWord = 0x83986DA8;  // the current character's money word
  static constexpr uint32_t kPadButtons = 0x839848D8 + 8;
  static constexpr uint32_t kPlayerPosition = 2;

  // Pad buttons.
  static constexpr uint32_t kAccept = 0x40, kDecline = 0x80, kHit = 0x10, kStand = 0x20;

  // The bet: 3 units of 70. The factors give amounts no other factor gives.
  static constexpr int32_t kBet = 210;
  static constexpr int32_t kHalf = 105;           // 0x820BD90C: insurance stake, surrender refund
  static constexpr int32_t kNatural = 525;        // 0x821CE10C
  static constexpr int32_t kInsurancePaid = 315;  // 0x82200B94
  static constexpr int32_t kEvenMoney = 420;      // 0x821CE4A4
  static constexpr int32_t kChips = 5000;

  static constexpr uint32_t kLists = 0x51000000;    // character c's kind list at + 0x100 c
  static constexpr uint32_t kRecords = 0x51100000;  // record of c, kind k at + 0x400 (32 c + k)
  static constexpr uint32_t kBlocks = 0x51200000;   // sound parameter blocks of the positions
  static constexpr uint32_t kSoundIds = 0x51300000;
  static constexpr uint32_t kKinds = 20;
  static constexpr uint32_t kAcceptSound = 0x513C, kDeclineSound = 0x5008;

  void SetUp() override {
    TableSeatsTest::SetUp();
    arm_casino_result_probe(base);
    velra::test::make_money_girl(base, 3);
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kRelation) c.r3 = relation;
    };
    table().unit_stake = 70;
    table().bet_units = 3;
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE10C, 2.5f);
    put_f32(0x82200B94, 1.5f);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u32(kMoneyWord, kStartMoney);
    table().pending_comment = cg::kNoComment;

    std::vector<uint32_t> events;
    for (uint32_t c = 0; c < 9; ++c) {
      put_u32(0x82D72EC4 + 4 * c, kLists + 0x100 * c);
      for (uint32_t k = 0; k < kKinds; ++k) {
        const uint32_t record = kRecords + 0x400 * (32 * c + k);
        put_u32(kLists + 0x100 * c + 4 * k, record);
        put_u32(record, 100);
        put_u32(record + 8, comment_event(c, k));
        put_u32(record + 12, 0xFFFFFFFF);
        events.push_back(comment_event(c, k));
      }
    }
    for (uint32_t p = 0; p < 6; ++p) {
      put_u32(0x82D71DF0 + 4 * p, kBlocks + 0x20 * p);
      put_f32(kBlocks + 0x20 * p, 10.0f * static_cast<float>(p));
    }
    put_u32(0x839866A0, kSoundIds);
    put_u32(kSoundIds + 0x13C, kAcceptSound);
    put_u32(kSoundIds + 0x8, kDeclineSound);
    events.push_back(kAcceptSound);
    events.push_back(kDeclineSound);
    probe.ready(events);

    sit(0, kPlayerPosition, 0);
    seat(0).is_player = 1;
  }

  // Comment line of character c for kind k, and the one spoken comment
  // (or {0, 0} when none).
  static uint32_t comment_event(uint32_t c, uint32_t k) { return 0x6000 + 0x40 * c + k; }
  struct Spoken {
    uint32_t event, position;
    bool operator==(const Spoken&) const = default;
  };
  std::vector<Spoken> spoken() const {
    std::vector<Spoken> out;
    for (const PlayedVoice& v : probe.voices()) {
      if (v.cue < 0x6000 || v.cue >= 0x6000 + 0x40 * 9) continue;
      out.push_back({v.cue, static_cast<uint32_t>(f32(v.address + 112) / 10.0f)});
    }
    return out;
  }

  // Seat k (character c) at table position p.
  void sit(uint32_t k, uint32_t p, int32_t character) {
    table().positions[p] = static_cast<int32_t>(k);
    seat(k).character = character;
    seat(k).hands_in_play = 1;
    seat(k).chips = kChips;
    if (table().seats_in_use <= k) table().seats_in_use = k + 1;
  }

  // Hand h of seat k holds cards of these point values (aces 1).
  cg::CasinoHand& hand(uint32_t k, uint32_t h, std::initializer_list<int32_t> points) {
    cg::CasinoHand& out = seat(k).hands[h];
    int32_t total = 0, n = 0, ace = 0;
    for (const int32_t p : points) {
      out.cards[n].rank = p;
      out.cards[n].points = p;
      total += p;
      ace |= p == 1;
      ++n;
    }
    out.card_count = n;
    out.hard_total = total;
    out.has_ace = ace;
    return out;
  }

  // The shoe deals cards of these point values next.
  void shoe(std::initializer_list<int32_t> points) {
    uint32_t i = 0;
    for (const int32_t p : points) {
      table().card_table[i].rank = p;
      table().card_table[i].points = p;
      table().card_table[i].suit = 2;
      table().shoe[i] = static_cast<int32_t>(i);
      ++i;
    }
    table().next_card = 0;
  }

  void press(uint32_t buttons) { put_u32(kPadButtons, buttons); }
  int32_t money() const { return static_cast<int32_t>(u32(kMoneyWord)); }

  // The money stored since the set-up's 100,000: empty while the word still
  // holds 100,000 (tests that store several times put it back in between).
  std::vector<int32_t> stored_money() const {
    if (money() == kStartMoney) return {};
    return {money()};
  }

  cg::MoneyPanel& counter() { return guest::at<cg::MoneyPanel>(base, cg::kMoneyPanel); }
  // The money panel at rest, showing `table_value` on the table.
  void reset_counter(int32_t table_value) {
    guest::fill_guest(base, cg::kMoneyPanel, 0, sizeof(cg::MoneyPanel));
    counter().first.target = table_value;
    counter().first.current = table_value;
  }
  CounterRoll table_roll() { return velra::test::table_roll(counter()); }
  CounterRoll money_roll() { return velra::test::money_roll(counter()); }

  uint32_t relation = 0;
};

}  // namespace velra::test
