// Teamwork bonus events: the detector order, the relation gate of the paying
// mode, the partner's praise and the bonus, and the rally-log detectors over
// small log fixtures.
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "ui/photo_mode/minigame_session.h"
#include "voice_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kDetectorTable = 0x82AE42FC;
constexpr uint32_t kDetectorCode[3] = {0x82410100, 0x82410200, 0x82410300};
constexpr uint32_t kEventEntries = 0x82AE3D2C;
constexpr uint32_t kServeEntries = 0x82AE3D34;
constexpr uint32_t kFixedEntry = 0x82AE41A0;
constexpr uint32_t kServeKind = 0x8394E7FA;
constexpr uint32_t kPairPraise = 0x82B1DF98;
constexpr uint32_t kEventPraise = 0x82B1E4A8;
constexpr uint32_t kPraiseRoll = 0x823EC6BC;
constexpr uint32_t kDefaultRelations = 0x82AB0DF8;  // outside vacation mode: R[b][a] at 9b + a
constexpr uint32_t kProfileRelations = 0x8398816D;  // GirlProfile +277 of girl 0
constexpr uint32_t kNone = 0xFFFFFFFF;

class TeamworkBonusTest : public VoiceFixture {
 protected:
  void SetUp() override {
    VoiceFixture::SetUp();
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(kDetectorTable + 4 * k, kDetectorCode[k]);
      fake(kDetectorCode[k], [this, k](PPCContext& c, uint8_t*) {
        detector_calls.push_back(k);
        c.r3 = answers[k];
      });
    }
    // Bonuses count for team records with a pad-driven member.
    team(0).pad_member = 1;
    team(1).pad_member = 1;
    put_f32(kPraiseRoll, 1.0f);
    for (uint32_t g = 0; g < 9; ++g) {
      for (uint32_t n = 0; n < 9; ++n) set_choice(kPairPraise + 72 * g + 8 * n, 0x100 * g + n, 0);
      for (uint32_t n = 0; n < 3; ++n)
        set_choice(kEventPraise + 24 * g + 8 * n, 0x2000 + 0x10 * g + n, 0);
    }
  }
  void entry(uint32_t at, uint16_t amount, uint16_t threshold) {
    put_u16(at, amount);
    put_u16(at + 2, threshold);
  }
  void paying_mode() { put_u32(game::minigame::kResultState.address, 4); }
  int32_t bonus(uint32_t t) const { return static_cast<int32_t>(u32(bonus_total_address(t))); }
  void check() { sub_8268FA38(ctx, base); }

  uint32_t answers[3] = {kNone, kNone, kNone};
  std::vector<uint32_t> detector_calls;
  // The relation of girl a towards girl b, R[b][a], in the default table and
  // in girl b's profile (read in the paying mode, the vacation mode); every
  // other pair reads 0.
  void set_relation(uint32_t a, uint32_t b, uint32_t value) {
    put_u8(kDefaultRelations + 9 * b + a, static_cast<uint8_t>(value));
    put_u8(kProfileRelations + 312 * b + a, static_cast<uint8_t>(value));
  }
};

TEST_F(TeamworkBonusTest, TheFirstDetectorInTableOrderDecidesTheEvent) {
  // Detector 1 names player 2 (partner 0, girl 1); detector 2 would name 1.
  paying_mode();
  answers[1] = 2;
  answers[2] = 1;
  entry(kEventEntries + 4, 300, 0);
  check();
  EXPECT_EQ(detector_calls, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(bonus(0), 300);
  EXPECT_EQ(bonus(1), 0);
  EXPECT_EQ(cues(0), (std::vector<uint32_t>{0x2000 + 0x10 * 1 + 1}));  // [g(0)][1]
  // Detector 2's entry is chosen by the serve kind.
  answers[1] = kNone;
  put_u8(kServeKind, 3);
  entry(kServeEntries + 12, 70, 0);
  check();
  EXPECT_EQ(bonus(1), 70);
  EXPECT_EQ(cues(3), (std::vector<uint32_t>{0x2000 + 0x10 * 2 + 2}));  // partner 3: girl 2
  // No detector: nothing.
  answers[2] = kNone;
  check();
  EXPECT_EQ(bonus(0) + bonus(1), 370);
}

TEST_F(TeamworkBonusTest, AnEventWithAmountZeroGivesNeitherPraiseNorBonusNorAGateQuestion) {
  paying_mode();
  answers[0] = 1;
  entry(kEventEntries, 0, 0);
  check();
  EXPECT_TRUE(said(3).empty());
  EXPECT_EQ(voice_draws_made(), 0u);
}

TEST_F(TeamworkBonusTest, TheRelationGateOfThePayingMode) {
  // Player 1 (girl 4) scores, her partner 3 (girl 2) must like her enough.
  answers[1] = 1;
  entry(kEventEntries + 4, 500, 40);
  struct Case {
    bool paying;
    uint32_t relation;
    uint8_t control;
    bool praise;
    int32_t bonus;
  };
  for (const Case& c : {Case{true, 40, 0, true, 500}, Case{true, 39, 0, false, 0},
                        Case{true, 39, 1, true, 0}, Case{false, 0, 0, true, 0}}) {
    put_u32(game::minigame::kResultState.address, c.paying ? 4 : 0);
    set_relation(2, 4, c.relation);  // partner girl 2 towards the scorer, girl 4
    character(base, 1).control = c.control;
    put_u32(bonus_total_address(1), 0);
    put_u32(kTalkRecord + 48 * 3 + 16, 0xFFFFFFFF);
    check();
    EXPECT_EQ(said(3).size(), c.praise ? 1u : 0u) << c.relation << " " << int(c.control);
    EXPECT_EQ(bonus(1), c.bonus) << c.relation << " " << int(c.control);
  }
}

TEST_F(TeamworkBonusTest, TheFirstDetectorsPraiseRollReadsThePartnersOwnAiRecord) {
  // Player 0 (girl 1) scores; partner 2 (girl 6) has AI parameter set 3, so
  // rolls below 15 take the pair praise [6][1]. Record 6 lies past the four.
  answers[0] = 0;
  entry(kEventEntries, 10, 0);
  plan(2).params = 3;
  plan(6).params = 40;  // the record of the partner's girl index would say 200
  struct Case {
    uint32_t roll;
    uint32_t cue;
  };
  for (const Case& c :
       {Case{14, 0x100 * 6 + 1}, Case{15, 0x2000 + 0x10 * 6 + 0}, Case{199, 0x2060}}) {
    voice_draws({c.roll});
    put_u32(kTalkRecord + 48 * 2 + 16, 0xFFFFFFFF);
    check();
    EXPECT_EQ(cues(2), (std::vector<uint32_t>{c.cue})) << c.roll;
  }
}

TEST_F(TeamworkBonusTest, TheFixedBonusPaysWithTheGateOrRefuses) {
  paying_mode();
  entry(kFixedEntry, 2500, 10);
  set_relation(4, 2, 9);  // girl 4 towards girl 2
  ctx.r3 = 3;
  sub_8268FE80(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(bonus(1), 0);
  set_relation(4, 2, 10);
  ctx.r3 = 3;
  sub_8268FE80(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(bonus(1), 2500);
}

TEST_F(TeamworkBonusTest, TheServeDetectorNamesTheServerOfAColumnThreeAce) {
  struct Case {
    uint8_t kind, mode;
    int32_t frames;
    uint8_t column, phase;
    uint32_t player;
  };
  for (const Case& c :
       {Case{2, 1, 6, 3, 3, 3}, Case{3, 1, 6, 3, 3, kNone}, Case{2, 0, 6, 3, 3, kNone},
        Case{2, 1, 5, 3, 3, kNone}, Case{2, 1, 6, 2, 3, kNone}, Case{2, 1, 6, 3, 4, kNone}}) {
    ball(base).contact_code = c.kind;
    ball(base).rally_mode = c.mode;
    ball(base).whole_frames = c.frames;
    ball(base).contact_player = 3;
    kServeChoice(base) = c.column;
    kMatchPhase(base) = c.phase;
    sub_8268FD70(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.player) << int(c.kind) << int(c.mode) << c.frames;
  }
}

// A rally log written from the newest record back: {player, kind, byte +3, flag}.
struct LogRecord {
  uint8_t player, kind, byte_3, flag;
};
struct LogCase {
  std::vector<LogRecord> newest_first;
  uint32_t player;
};

class RallyLogDetectorTest : public TeamworkBonusTest {
 protected:
  uint32_t run(uint64_t (*detector)(PPCContext&, uint8_t*), const LogCase& c, uint8_t side) {
    for (uint32_t n = 0; n < 8; ++n) put_u8(kContactHistory + 20 * n + 1, kEmptyContact);
    kContactHistoryIndex(base) = 0x0A;  // newest record 2
    for (uint32_t n = 0; n < c.newest_first.size(); ++n) {
      const uint32_t at = kContactHistory + 20 * ((2 - n) & 7);
      const LogRecord& r = c.newest_first[n];
      put_bytes(at, {r.player, r.kind, 0, r.byte_3, r.flag});
    }
    kPhaseFourTeam(base) = side;
    return detector(ctx, base);
  }
  static uint64_t attack(PPCContext& c, uint8_t* b) {
    sub_8268FC68(c, b);
    return c.r3;
  }
  static uint64_t flagged(PPCContext& c, uint8_t* b) {
    sub_8268FDD0(c, b);
    return c.r3;
  }
  void entering_phase_four() {
    kMatchModeFlag(base) = 1;
    kMatchPhase(base) = 4;
  }
};

TEST_F(RallyLogDetectorTest, TheFlaggedKindSixContactAfterOnlyBlocks) {
  entering_phase_four();
  const std::vector<LogCase> cases = {
      {{{2, 6, 0, 1}}, 2},
      {{{1, 8, 0, 0}, {3, 8, 0, 0}, {0, 6, 0, 1}}, 0},
      {{{2, 6, 0, 0}}, kNone},                // unflagged
      {{{2, 5, 0, 1}}, kNone},                // another side-team kind
      {{{1, 3, 0, 0}, {0, 6, 0, 1}}, kNone},  // the other team's touch
      {std::vector<LogRecord>(8, {1, 8, 0, 0}), kNone},
      {{{1, 8, 0, 0}}, kNone},  // the empty record behind
  };
  for (const LogCase& c : cases) {
    EXPECT_EQ(guest::r32(run(flagged, c, 0)), c.player) << c.newest_first.size();
  }
  // Only in the frame phase 4 is entered.
  kMatchModeFlag(base) = 0;
  EXPECT_EQ(guest::r32(run(flagged, cases[0], 0)), kNone);
  kMatchModeFlag(base) = 1;
  kMatchPhase(base) = 3;
  EXPECT_EQ(guest::r32(run(flagged, cases[0], 0)), kNone);
}

TEST_F(RallyLogDetectorTest, TheAttackPassesOneOtherTeamPlayersBlocksAndUnflaggedTouches) {
  entering_phase_four();
  const std::vector<LogCase> cases = {
      {{{3, 5, 3, 0}}, 3},
      {{{3, 5, 2, 0}}, kNone},
      {{{3, 6, 3, 1}}, kNone},
      {{{0, 8, 0, 0}, {0, 3, 0, 0}, {0, 6, 0, 0}, {1, 5, 3, 1}}, 1},
      {{{0, 8, 0, 0}, {2, 8, 0, 0}, {1, 5, 3, 0}}, kNone},  // two other-team players
      {{{2, 8, 0, 0}, {2, 6, 0, 0}, {0, 3, 0, 0}, {1, 5, 3, 0}}, kNone},
      {{{0, 3, 0, 1}, {1, 5, 3, 0}}, kNone},  // a flagged touch
      {{{0, 2, 0, 0}, {1, 5, 3, 0}}, kNone},
      {std::vector<LogRecord>(8, {0, 8, 0, 0}), kNone},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    EXPECT_EQ(guest::r32(run(attack, cases[n], 1)), cases[n].player) << n;
  }
  kMatchPhase(base) = 2;
  EXPECT_EQ(guest::r32(run(attack, cases[0], 1)), kNone);
}

}  // namespace
}  // namespace velra::test
