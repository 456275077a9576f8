// The post-point reaction choice and its four rally-log searches.
#include <vector>

#include "../volleyball/random_draws.h"
#include "match_fixture.h"

namespace velra::test {
namespace {

// A rally log record, newest first in a case.
struct Row {
  uint8_t player, kind, flag;
  uint16_t chance = 0, motion = 0;
};

constexpr uint32_t kNewest = 2;  // index byte 10: records 2, 1, 0, 7, ...

uint32_t result(PPCContext& ctx) { return guest::r32(ctx.r3); }

class ReactionChoiceTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    RandomDraws::give(base, {});
  }
  // Address of the n-th newest record. The unsigned subtraction may wrap, and the mask brings it
  // back into the ring: n = 3 gives 2 - 3, which masks to record 7.
  static uint32_t slot(uint32_t n) { return kContactHistory + 20 * ((kNewest - n) & 7u); }
  void set_log(const std::vector<Row>& rows) {
    for (uint32_t k = 0; k < 8; ++k) {
      guest::fill_guest(base, kContactHistory + 20 * k, 0, 20);
      // Records past the given rows stay empty, which ends a search whose rows are all passed
      // over.
      put_u8(kContactHistory + 20 * k, 0xFF);
      put_u8(kContactHistory + 20 * k + 1, kEmptyContact);
    }
    // 10 lies beyond the eight records, so a routine finds the newest one only if it uses the low
    // three bits of the index.
    kContactHistoryIndex(base) = 8 + kNewest;
    for (uint32_t n = 0; n < rows.size(); ++n) {
      const uint32_t at = slot(n);
      put_u8(at, rows[n].player);
      put_u8(at + 1, rows[n].kind);
      put_u8(at + 4, rows[n].flag);
      put_u16(at + 12, rows[n].motion);
      put_u16(at + 14, rows[n].chance);
    }
  }
  // Control 0 is a player driven by a pad; the cases use 1 and 2 for the computer.
  void set_controls(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3) {
    const uint8_t c[4] = {c0, c1, c2, c3};
    for (uint32_t p = 0; p < 4; ++p) character(base, p).control = c[p];
  }
  uint32_t run(void (*routine)(PPCContext&, uint8_t*), uint32_t p) {
    ctx.r3 = p;
    routine(ctx, base);
    return result(ctx);
  }
};

struct SearchCase {
  const char* name;
  void (*routine)(PPCContext&, uint8_t*);
  std::vector<Row> rows;
  int found;  // position in rows, -1 for none
};

// Side byte 0: players 1 and 3 are the other team; every search is for p = 1.
TEST_F(ReactionChoiceTest, SearchesWalkBackByTheirRows) {
  const auto a920 = sub_8268A920, a9d8 = sub_8268A9D8, aac0 = sub_8268AAC0;
  // The first search passes over kind 8 and the partner's unflagged kind 3 to reach an own
  // unflagged kind 3. The second wants the partner's kind 4 or flagged kind 3; on the way it keeps
  // an own kind 8 as a fallback, which an older own one replaces and a partner's kind 8 drops.
  // Eight own kind 8 records therefore give the oldest, record 3. The third passes over kind 8 to
  // an own kind 2.
  const std::vector<SearchCase> cases = {
      {"unflagged 3: own", a920, {{1, 3, 0}}, 0},
      {"unflagged 3: over partner's and kind 8",
       a920,
       {{3, 3, 0}, {0, 8, 1}, {3, 8, 0}, {1, 3, 0}},
       3},
      {"unflagged 3: flagged stops", a920, {{1, 3, 1}, {1, 3, 0}}, -1},
      {"unflagged 3: partner's flagged stops", a920, {{3, 3, 1}, {1, 3, 0}}, -1},
      {"unflagged 3: side kind 3 stops", a920, {{2, 3, 0}, {1, 3, 0}}, -1},
      {"unflagged 3: other kind stops", a920, {{1, 4, 0}, {1, 3, 0}}, -1},
      {"unflagged 3: empty stops", a920, {{3, 8, 0}, {0xFF, 0xFF, 0}, {1, 3, 0}}, -1},

      {"partner: kind 4", a9d8, {{3, 4, 0}}, 0},
      {"partner: flagged 3 over unflagged 3", a9d8, {{3, 3, 0}, {3, 3, 1}}, 1},
      {"partner: over own kind 4", a9d8, {{1, 4, 0}, {3, 4, 0}}, 1},
      {"partner: own kind 8 is the result at a stop", a9d8, {{1, 8, 0}, {0, 5, 0}, {3, 4, 0}}, 0},
      {"partner: the newer result is replaced", a9d8, {{1, 8, 0}, {3, 8, 0}, {0, 5, 0}}, -1},
      {"partner: own kind 8 at the empty record", a9d8, {{3, 8, 0}, {1, 8, 0}, {0, 8, 0}}, 1},
      {"partner: found over an own kind 8", a9d8, {{1, 8, 0}, {2, 8, 0}, {3, 4, 0}}, 2},
      {"partner: eight own kind 8", a9d8, std::vector<Row>(8, Row{1, 8, 0}), 7},

      {"kind 2: own", aac0, {{1, 2, 0}}, 0},
      {"kind 2: over kind 8", aac0, {{3, 8, 0}, {0, 8, 0}, {1, 2, 0}}, 2},
      {"kind 2: partner's stops", aac0, {{3, 2, 0}, {1, 2, 0}}, -1},
      {"kind 2: side kind 6 stops", aac0, {{0, 6, 0}, {1, 2, 0}}, -1},
  };
  kPhaseFourTeam(base) = 0;
  for (const SearchCase& c : cases) {
    set_log(c.rows);
    // The routines return a guest address, or 0 for none: position 3 is record 7, so
    // kContactHistory + 140.
    const uint32_t expected = c.found < 0 ? 0 : slot(static_cast<uint32_t>(c.found));
    EXPECT_EQ(run(c.routine, 1), expected) << c.name;
  }
  // Searched for a player of the side byte's team, the partner rule has no
  // record to take.
  set_log({{2, 4, 0}, {0, 8, 0}});
  EXPECT_EQ(run(a9d8, 0), 0u);
}

TEST_F(ReactionChoiceTest, PlayerTestTakesOwnKindFiveOrAHardHitWithoutFollowOn) {
  // The halfword at +6 of a 32-byte action entry decides about the follow-on: 0 means none and
  // lets a hard hit pass, 0xFFFF means there is one.
  constexpr uint16_t kFinal = 20, kChained = 21;
  put_u16(kActionTable + 32 * kFinal + 6, 0);
  put_u16(kActionTable + 32 * kChained + 6, 0xFFFF);
  put_u16(kActionTable + 32 * kNoAction + 6, 0);  // would pass if read
  struct Case {
    const char* name;
    uint32_t p;
    std::vector<Row> rows;
    uint8_t control, params;
    uint32_t expected;
  };
  // Neighbouring cases sit on both sides of a limit: chance 80 passes and 79 fails, and for a
  // computer player's kind 5, params 7 passes and 6 fails. The computer's hard hit fails even with
  // a chance of 200.
  const std::vector<Case> cases = {
      {"own kind 5, pad", 1, {{1, 5, 0}}, 0, 0, 1},
      {"own kind 5, computer", 1, {{1, 5, 0}}, 1, 6, 0},
      {"own kind 5, seasoned computer", 1, {{1, 5, 0}}, 1, 7, 1},
      {"own kind 5 over side kinds 6 and 8",
       1,
       {{0, 6, 0}, {2, 8, 0}, {3, 8, 0}, {1, 5, 0}},
       0,
       0,
       1},
      {"side kind 4 stops", 1, {{0, 4, 0}, {1, 5, 0}}, 0, 0, 0},
      {"partner's kind 5 stops", 1, {{3, 5, 0}, {1, 5, 0}}, 0, 0, 0},
      {"side byte's team", 0, {{0, 5, 0}}, 0, 0, 0},
      {"hard hit", 1, {{1, 3, 0, 80, kFinal}}, 0, 0, 1},
      {"soft hit", 1, {{1, 3, 0, 79, kFinal}}, 0, 0, 0},
      {"hard hit with follow-on", 1, {{1, 3, 0, 80, kChained}}, 0, 0, 0},
      {"hard hit, motion outside the table", 1, {{1, 3, 0, 80, kNoAction}}, 0, 0, 0},
      {"hard hit, computer", 1, {{1, 3, 0, 200, kFinal}}, 2, 0, 0},
  };
  kPhaseFourTeam(base) = 0;
  for (const Case& c : cases) {
    set_log(c.rows);
    character(base, c.p).control = c.control;
    guest::at<VolleyMovePlan>(base, kMovePlans + 80 * c.p).params = c.params;
    EXPECT_EQ(run(sub_8268A7C8, c.p), c.expected) << c.name;
  }
}

// One choice: draws holds the queued random numbers and draws_taken how many of them the routine
// has to use up. Player 0xFF with kind 0 means that nobody reacts.
struct ChoiceCase {
  const char* name;
  uint8_t side;
  std::vector<Row> rows;
  uint8_t controls[4];
  uint8_t busy;  // player with CharacterState +62 = 1, 0xFF none
  std::vector<uint32_t> draws;
  uint8_t player, kind;
  uint32_t draws_taken;
};

TEST_F(ReactionChoiceTest, ChoiceTakesTheFirstKindThatApplies) {
  // Kinds 1 and 2 go to the team opposite the side byte and take no draw. Kind 3 goes to the side
  // byte's team; where it is left to chance, the first draw modulo 100 must be at most 50 and the
  // second picks the player. 250 leaves 50 and passes, then 6 picks player 3; 351 leaves 51 and
  // fails after one draw. The unused zeros prove that no draw is made, since a 0 would have
  // passed.
  const std::vector<ChoiceCase> cases = {
      {"empty log, remainder 50", 1, {}, {1, 1, 1, 1}, 0xFF, {250, 6}, 3, 3, 2},
      {"empty log, remainder 50, other player", 0, {}, {1, 1, 1, 1}, 0xFF, {50, 5}, 0, 3, 2},
      {"empty log, remainder 51", 1, {}, {1, 1, 1, 1}, 0xFF, {351}, 0xFF, 0, 1},
      {"computer for pad partner's contact", 0, {{3, 3, 0}}, {1, 1, 1, 0}, 0xFF, {}, 1, 1, 0},
      {"computer for pad partner's kind 4", 0, {{1, 4, 0}}, {1, 1, 1, 0}, 0xFF, {}, 1, 1, 0},
      {"busy computer: no kind 1", 0, {{3, 3, 0}}, {1, 1, 1, 0}, 1, {99}, 0xFF, 0, 1},
      {"partner not pad-driven", 0, {{3, 3, 0}}, {1, 1, 1, 1}, 0xFF, {99}, 0xFF, 0, 1},
      {"player test", 0, {{1, 5, 0}}, {1, 0, 1, 1}, 0xFF, {}, 1, 2, 0},
      {"deciding kind 2", 1, {{1, 2, 0}}, {1, 1, 1, 1}, 0xFF, {}, 1, 3, 0},
      {"deciding kind 4", 1, {{1, 4, 0}}, {1, 1, 1, 1}, 0xFF, {0, 2}, 3, 3, 2},
      {"other team's kind 2", 1, {{0, 2, 0}}, {1, 1, 1, 1}, 0xFF, {0, 0}, 0xFF, 0, 0},
      {"other partner's kind 2", 1, {{2, 2, 0}}, {1, 1, 1, 1}, 0xFF, {0, 0}, 0xFF, 0, 0},
  };
  for (const ChoiceCase& c : cases) {
    set_log(c.rows);
    kPhaseFourTeam(base) = c.side;
    set_controls(c.controls[0], c.controls[1], c.controls[2], c.controls[3]);
    for (uint32_t p = 0; p < 4; ++p) character(base, p).action_state = p == c.busy ? 1 : 0;
    RandomDraws::give(base, c.draws);
    // 0x55 is neither a player nor a kind, so a choice of nobody still has to write both bytes.
    kReactingPlayer(base) = 0x55;
    kReactionKind(base) = 0x55;
    sub_8268A5B8(ctx, base);
    EXPECT_EQ(result(ctx), c.kind) << c.name;
    EXPECT_EQ(kReactionKind(base), c.kind) << c.name;
    EXPECT_EQ(kReactingPlayer(base), c.player) << c.name;
    EXPECT_EQ(RandomDraws::taken(base), c.draws_taken) << c.name;
  }
}

}  // namespace
}  // namespace velra::test
