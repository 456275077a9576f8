// A blackjack table for the decision tests: one seat at one table position
// under decision, its hands built from card point values, the dealer's up
// card, the bet, the player's pad buttons, the current character's money
// word (the money-word service is not translated yet: the fixture answers
// it), a ready sound manager for the decision sounds, the characters' rows
// of decision words and the draws of the engine's generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "current_girl_money.h"
#include "game_test.h"
#include "minigames/casino_games/table_decisions.h"
#include "minigames/volleyball/random_draws.h"
#include "ppc/unbuilt_routine.h"
#include "support/sound_probe.h"

namespace velra::test {

using namespace velra::game::casino_games;

class TableDecisionTest : public GameTest {
 protected:
  static constexpr uint32_t kTable = kCasinoTable;
  static constexpr uint32_t kMoneyWord = 0x83986DA8;  // character 3's money word
  static constexpr uint32_t kPadRecord = 0x839848D8;  // the default pad record
  static constexpr uint32_t kSoundIds = 0x50200000;
  // The seat under decision sits at position 3 (positions and seats differ,
  // so that a routine reading the wrong one finds an empty position).
  static constexpr uint32_t kSeat = 2, kPosition = 3;
  static constexpr int32_t kCharacter = 4;

  // Decision sounds: offset in the sound-id table and the event placed there.
  static constexpr uint32_t kHit = 701, kStand = 702, kDouble = 703, kSurrender = 704;
  static constexpr uint32_t kAccept = 705, kDecline = 706;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    put_u32(0x839866A0, kSoundIds);
    const std::pair<uint32_t, uint32_t> sounds[] = {{0x15C, kHit},    {0x160, kStand},
                                                    {0x164, kDouble}, {0x168, kSurrender},
                                                    {0x13C, kAccept}, {0x8, kDecline}};
    for (const auto& [offset, event] : sounds) put_u32(kSoundIds + offset, event);
    sound.ready({kHit, kStand, kDouble, kSurrender, kAccept, kDecline});
    for (uint32_t p = 0; p < kPositionCount; ++p) table().positions[p] = kEmptyPosition;
    table().positions[kPosition] = static_cast<int32_t>(kSeat);
    table().position = static_cast<int32_t>(kPosition);
    seat().character = kCharacter;
    seat().hands_in_play = 1;
    velra::test::make_money_girl(base, 3);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { calls.push_back(address); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  CasinoTableState& table() { return guest::at<CasinoTableState>(base, kTable); }
  CasinoSeat& seat() { return table().seats[kSeat]; }

  // Hand h of the seat under decision holds cards of these point values
  // (aces 1), with its hard total and ace flag; it becomes the current hand.
  CasinoHand& hand_of(const std::vector<int32_t>& points, uint32_t h = 0) {
    CasinoHand& hand = seat().hands[h];
    int32_t total = 0, n = 0, ace = 0;
    for (const int32_t p : points) {
      hand.cards[n].points = p;
      hand.cards[n].rank = p;
      total += p;
      ace |= p == 1;
      ++n;
    }
    hand.card_count = n;
    hand.hard_total = total;
    hand.has_ace = ace;
    table().hand = static_cast<int32_t>(h);
    return hand;
  }
  void dealer_shows(int32_t points) { table().dealer.cards[0].points = points; }
  void bet(int32_t units, int32_t stake) {
    table().bet_units = units;
    table().unit_stake = stake;
  }
  void money(int32_t amount) { put_u32(kMoneyWord, static_cast<uint32_t>(amount)); }
  void press(uint32_t buttons) { put_u32(kPadRecord + 8, buttons); }

  // Word `word` (an address of character 0's row) of the seat's character.
  void character_word(uint32_t word, int32_t value) {
    put_u32(word + kCharacterRowSize * kCharacter, static_cast<uint32_t>(value));
  }
  // The next draws 0 to 9 give these values, in order.
  void draws(const std::vector<uint32_t>& values) {
    std::vector<uint32_t> words;
    for (const uint32_t v : values) words.push_back(engine_draw_of(v, 10));
    set_engine_draws(base, words);
  }
  uint32_t draws_taken() const { return engine_draws_made(base); }

  SoundProbe sound{ctx, base};
  std::vector<uint32_t> calls;
};

}  // namespace velra::test
