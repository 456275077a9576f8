// Voice reactions of the volleyball players over small girl, list and ball
// fixtures; a played voice shows as its cue and word in the talk slots.
#include "voice_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kDefaultChoice = 0x82AE4968;
constexpr uint32_t kBallCallLists = 0x82B1ED84;
constexpr uint32_t kActionReactionLists = 0x82B1ED60;
constexpr uint32_t kCheerLists = 0x82B1EDA8;
constexpr uint32_t kLeadCheerLists = 0x82B1EDCC;
constexpr uint32_t kTrailCheerLists = 0x82B1EDF0;
constexpr uint32_t kOneTouchCheerLists = 0x82B1EE14;
constexpr uint32_t kContactVoices = 0x82B1D9B0;
constexpr uint32_t kAttackCalls = 0x82B1D9F8;
constexpr uint32_t kNameCalls = 0x82B1DA40;
constexpr uint32_t kPairContactVoices = 0x82B1DD10;
constexpr uint32_t kContactRoll = 0x823EC6BC;
constexpr uint32_t kPlayerRoll = 0x823EC6C8;
constexpr uint32_t kList = 0x82C00000;  // a voice list of the test's own

class PlayerVoicesTest : public VoiceFixture {
 protected:
  void list(uint32_t at, std::initializer_list<std::pair<uint8_t, uint8_t>> entries) {
    uint32_t n = 0;
    for (const auto& [condition, weight] : entries) {
      put_u8(at + 12 * n, condition);
      put_u8(at + 12 * n + 1, weight);
      set_choice(at + 12 * n + 4, 0x500 + n, static_cast<uint16_t>(n));
      ++n;
    }
    put_u8(at + 12 * n, 0xFF);
  }
  uint32_t choose(uint32_t p, uint32_t at) {
    ctx.r3 = p;
    ctx.r4 = at;
    sub_8268EC60(ctx, base);
    return guest::r32(ctx.r3);
  }
  void update(uint32_t p) {
    ctx.r3 = p;
    sub_8268EE68(ctx, base);
  }
  // Player p in action state s with motion m whose contact entry is valid.
  void acting(uint32_t p, uint8_t s, uint16_t m = 40) {
    CharacterState& cs = character(base, p);
    cs.action_state = s;
    cs.action = m;
    cs.motion_live = 1;
    put_u16(kActionTiming + 24 * m + 2, 1);
  }
};

TEST_F(PlayerVoicesTest, PlayFilesTheCueAndAWordUnlessTheCallRowSaysNothing) {
  // Player 1 (girl 4) calls her partner, player 3 (girl 2).
  set_choice(girls_entry(kPartnerCallTable, 1, 3), 0x777, 0);
  voice_draws({11, 22});
  play(1, 0x123, 5);
  EXPECT_EQ(said(1), (std::vector<std::pair<uint32_t, uint32_t>>{{0x123, 22}}));
  play(1, 0xFFFFFFFE, 0xFFFF);  // the call to the partner takes her row's entry
  EXPECT_EQ(cues(1), (std::vector<uint32_t>{0x123, 0x777}));

  voice_draws({0, 0xFFFFFFFF});
  play(0, 0x321, 0);  // an all-ones word is filed as 0
  EXPECT_EQ(said(0), (std::vector<std::pair<uint32_t, uint32_t>>{{0x321, 0}}));

  // Nothing for a partner entry of -1, for event -1, and for a girl whose row
  // holds an event of 0 anywhere, whatever she is given.
  voice_draws({});
  play(2, 0xFFFFFFFE, 0);
  play(2, 0xFFFFFFFF, 0);
  set_choice(pair_entry(kPartnerCallTable, 3, 8), 0, 0);
  play(3, 0x444, 0);
  EXPECT_TRUE(said(2).empty());
  EXPECT_TRUE(said(3).empty());
  EXPECT_EQ(voice_draws_made(), 0u);
}

TEST_F(PlayerVoicesTest, WeightedChoiceTakesTheFirstEntryWhoseRunningSumExceedsTheDraw) {
  // Weights 3, 0, 5, 2 (sum 10): draws 0-2 give entry 0, 3-7 entry 2, 8-9 entry 3.
  list(kList, {{0, 3}, {1, 0}, {3, 5}, {2, 2}});
  struct Case {
    uint32_t draw;
    uint32_t entry;
  };
  for (const Case& c :
       {Case{0, 0}, Case{2, 0}, Case{3, 2}, Case{7, 2}, Case{8, 3}, Case{19, 3}, Case{23, 2}}) {
    set_draws(base, {c.draw});
    EXPECT_EQ(choose(0, kList), kList + 12 * c.entry + 4) << c.draw;
  }
  // Weights summing to 0 give the default choice without a draw.
  list(kList, {{0, 0}, {1, 0}});
  set_draws(base, {5});
  EXPECT_EQ(choose(0, kList), kDefaultChoice);
  EXPECT_EQ(draws_made(base), 0u);
}

TEST_F(PlayerVoicesTest, ConditionFourNeedsThePartnersTouchAndHigherConditionsNeverHold) {
  list(kList, {{4, 1}, {5, 1}});
  ball(base).contact_player = 2;  // player 0's partner
  set_draws(base, {0, 0, 1});
  EXPECT_EQ(choose(0, kList), kList + 4);
  EXPECT_EQ(choose(2, kList), kDefaultChoice);  // player 2 touched it herself
  EXPECT_EQ(choose(0, kList), kDefaultChoice);  // condition 5
}

TEST_F(PlayerVoicesTest, TheLeadAndTrailCheersComeOncePerRecordReset) {
  // Player 1 (girl 4): each table's entry for her is a list of one entry.
  const uint32_t tables[4] = {kCheerLists, kLeadCheerLists, kTrailCheerLists, kOneTouchCheerLists};
  for (uint32_t t = 0; t < 4; ++t) {
    put_u32(tables[t] + 4 * 4, kList + 0x100 * t);
    list(kList + 0x100 * t, {{0, 1}});
  }
  auto cheer = [&] {
    set_draws(base, {0});
    ctx.r3 = 1;
    sub_8268ED60(ctx, base);
    return (guest::r32(ctx.r3) - 4 - kList) / 0x100;
  };
  put_u8(kScores + 1, 5);
  put_u8(kScores + 0, 2);
  EXPECT_EQ(cheer(), 1u);  // leading by 3
  EXPECT_EQ(voice(1).lead_used, 1);
  EXPECT_EQ(cheer(), 0u);  // the lead list is used up
  put_u8(kScores + 0, 9);
  EXPECT_EQ(cheer(), 2u);  // trailing by 4
  EXPECT_EQ(cheer(), 0u);
  kOneTouch(base) = 1;
  EXPECT_EQ(cheer(), 3u);
  put_u8(kScores + 0, 6);  // trailing by 1 only
  kOneTouch(base) = 0;
  voice(1).trail_used = 0;
  EXPECT_EQ(cheer(), 0u);
}

TEST_F(PlayerVoicesTest, ContactVoiceModeNeedsTheTacticStateTouchesAndBallSide) {
  // Player 1: team 1. Side word 0, so the target must lie beyond the line (z > 0).
  struct Case {
    uint8_t request, state, touches;
    float z;
    uint32_t side_word;
    uint64_t mode;
  };
  for (const Case& c :
       {Case{1, 2, 0, 1.0f, 0, 1}, Case{1, 3, 0, 1.0f, 0, 1}, Case{1, 3, 0, -1.0f, 1, 1},
        Case{2, 2, 0, 1.0f, 0, 0}, Case{1, 4, 0, 1.0f, 0, 0}, Case{1, 2, 1, 1.0f, 0, 0},
        Case{1, 2, 0, -1.0f, 0, 0}, Case{1, 2, 0, 0.0f, 0, 0}, Case{1, 2, 0, 1.0f, 1, 0}}) {
    team(1).request = c.request;
    team(1).touches = c.touches;
    character(base, 1).action_state = c.state;
    ball(base).target.z = c.z;
    kSideWord(base) = c.side_word;
    ctx.r3 = 1;
    sub_8268EBC8(ctx, base);
    EXPECT_EQ(ctx.r3, c.mode) << int(c.request) << " " << int(c.state) << " " << c.z;
  }
}

TEST_F(PlayerVoicesTest, StateThreeWithoutContactVoiceModeArmsTheContactVoice) {
  // Player 0 (girl 1, partner girl 6), AI parameter set 2: draws below 10 with
  // the target on the team's side take the pair voice.
  put_f32(kContactRoll, 1.0f);
  set_choice(girls_entry(kPairContactVoices, 0, 2), 0x600, 0);
  set_choice(kContactVoices + 8 * 1, 0x601, 0);
  plan(0).params = 2;
  plan(1).params = 9;  // a neighbouring record
  ball(base).target.z = -1.0f;
  acting(0, 3);
  struct Case {
    uint32_t draw;
    int32_t voice;
  };
  for (const Case& c : {Case{9, 0x600}, Case{10, 0x601}}) {
    voice_draws({c.draw});
    character(base, 0).ready_voice = -1;
    update(0);
    EXPECT_EQ(character(base, 0).ready_voice.get(), c.voice) << c.draw;
    EXPECT_EQ(voice(0).state, 6);
  }
  // No receive class: state 6 without a draw or a word.
  player_record(base, 0).receive_class = 0xFF;
  voice(0).state = 0xFF;
  character(base, 0).ready_voice = -1;
  voice_draws({0});
  update(0);
  EXPECT_EQ(voice(0).state, 6);
  EXPECT_EQ(character(base, 0).ready_voice.get(), -1);
  EXPECT_EQ(voice_draws_made(), 0u);
}

TEST_F(PlayerVoicesTest, StateTwoArmsTheGirlsContactVoiceUnlessTheMotionIs180) {
  // Player 2 (girl 6) outside contact-voice mode; her call flag blocks it all.
  set_choice(kContactVoices + 8 * 6, 0x650, 0);
  struct Case {
    uint16_t motion;
    uint8_t called;
    int32_t voice;
    uint8_t state;
  };
  for (const Case& c : {Case{40, 0, 0x650, 6}, Case{180, 0, -1, 6}, Case{40, 1, -1, 0xFF}}) {
    acting(2, 2, c.motion);
    voice(2).state = 0xFF;
    voice(2).called = c.called;
    character(base, 2).ready_voice = -1;
    update(2);
    EXPECT_EQ(character(base, 2).ready_voice.get(), c.voice) << c.motion;
    EXPECT_EQ(voice(2).state, c.state) << c.motion;
  }
  // A word of -1 in the table keeps the ready voice.
  set_choice(kContactVoices + 8 * 6, 0xFFFFFFFF, 0);
  acting(2, 2, 40);
  voice(2).called = 0;
  character(base, 2).ready_voice = 0x77;
  update(2);
  EXPECT_EQ(character(base, 2).ready_voice.get(), 0x77);
}

TEST_F(PlayerVoicesTest, TheCheerMotionOfServePreparationPlaysTheCheer) {
  put_u32(kCheerLists + 4 * 4, kList);  // player 1 is girl 4
  list(kList, {{0, 1}});
  set_choice(kList + 4, 0xC00, 0);
  acting(1, 7, 0x346);
  voice(1).state = 7;
  set_draws(base, {0, 0});
  kMatchPhase(base) = 3;
  update(1);
  EXPECT_TRUE(said(1).empty());
  kMatchPhase(base) = 2;
  update(1);
  EXPECT_EQ(cues(1), (std::vector<uint32_t>{0xC00}));
  EXPECT_EQ(voice(1).state, 0);
}

TEST_F(PlayerVoicesTest, ContactVoiceModeShoutsAtThePartner) {
  // Player 1 (girl 4) in state 2 of the team tactic with rank 1: the call to
  // her partner (girl 2) and state 3; a further frame in state 3 gives 5.
  set_choice(girls_entry(kPartnerCallTable, 1, 3), 0x700, 0);
  team(1).request = 1;
  ball(base).target.z = 1.0f;
  acting(1, 2);
  player_record(base, 1).rank = 1;
  character(base, 1).ready_voice = 0x55;
  update(1);
  EXPECT_EQ(voice(1).state, 3);
  EXPECT_EQ(character(base, 1).ready_voice.get(), -1);
  character(base, 1).action_state = 3;
  update(1);
  EXPECT_EQ(voice(1).state, 5);
  EXPECT_EQ(cues(1), (std::vector<uint32_t>{0x700, 0x700}));
}

TEST_F(PlayerVoicesTest, AnActionStateFourReactionPlaysFiveFramesAfterItIsQueued) {
  put_u32(kActionReactionLists + 4 * 6, kList);  // player 2 is girl 6
  list(kList, {{0, 1}});
  set_choice(kList + 4, 0x900, 7);
  acting(2, 4);
  set_draws(base, {0});
  for (int frame = 1; frame <= 5; ++frame) {
    update(2);
    EXPECT_TRUE(said(2).empty()) << frame;
  }
  EXPECT_EQ(voice(2).state, 7);
  EXPECT_EQ(voice(2).delay.get(), 1);
  update(2);
  EXPECT_EQ(cues(2), (std::vector<uint32_t>{0x900}));
  EXPECT_EQ(voice(2).delayed_voice.get(), 0xFFFFFFFFu);
  EXPECT_EQ(voice(2).delayed_variant.get(), 0xFFFF);
  EXPECT_EQ(voice(2).delay.get(), 0);
  update(2);
  EXPECT_EQ(said(2).size(), 1u);
}

TEST_F(PlayerVoicesTest, TheNameCallNamesAnyoneButThePartner) {
  // Player 1's partner (3) touched last; draws 3, 3, then 1: she names herself.
  kMatchPhase(base) = 2;
  ball(base).contact_player = 3;
  put_f32(kPlayerRoll, 1.0f);
  for (uint32_t g = 0; g < 9; ++g) set_choice(kNameCalls + 8 * g, 0x800 + g, 0);
  kAfterFrames(base) = 600;
  voice_draws({3, 3, 1});
  update(1);
  EXPECT_EQ(cues(1), (std::vector<uint32_t>{0x804}));
  EXPECT_EQ(voice(1).state, 10);
  EXPECT_EQ(voice(1).called, 1);
  // Not at a frame count that is no multiple of 300, nor at 0.
  for (uint32_t frames : {0u, 301u}) {
    kAfterFrames(base) = frames;
    update(1);
  }
  EXPECT_EQ(said(1).size(), 1u);
  // A draw that only ever names the partner ends without a call.
  kAfterFrames(base) = 900;
  voice_draws(std::vector<uint32_t>(64, 3));
  update(1);
  EXPECT_EQ(said(1).size(), 1u);
  EXPECT_EQ(voice_draws_made(), 32u);
}

TEST_F(PlayerVoicesTest, TheReceiverCallsForTheBallWhileItIsFarEnoughAway) {
  // Player 0 receives for team 0 after team 1's touch; the flight never comes
  // back to height 0, so the time there is KN = 50.
  kMatchPhase(base) = 3;
  kBallSide(base) = 0;
  team(0).receiver = 0;
  ball(base).contact_player = 1;
  ball(base).contact_code = 3;
  put_f32(0x821CE398, 1.0f);
  put_f32(0x821CE5A0, 1.0f);
  ball(base).gravity = 1.0f;
  ball(base).origin.y = 1.0f;
  put_f32(0x8228B9B0, 50.0f);
  put_f32(0x82063E7C, 5.0f);
  put_f32(0x821E2778, 30.0f);
  put_u32(kBallCallLists + 4 * 1, kList);
  list(kList, {{0, 1}});
  set_choice(kList + 4, 0xA00, 0);
  struct Case {
    float time;
    uint8_t partner_called, control, params;
    bool call;
  };
  for (const Case& c : {Case{10, 0, 0, 0, true}, Case{19.5f, 0, 0, 0, true},
                        Case{20, 0, 0, 0, false}, Case{4, 0, 0, 0, false}, Case{10, 1, 0, 0, false},
                        Case{10, 0, 1, 2, false}, Case{10, 0, 1, 3, true}}) {
    ball(base).ball_t = c.time;
    voice(0) = VoiceReactionRecord{};
    voice(2).called = c.partner_called;
    character(base, 0).control = c.control;
    plan(0).params = c.params;
    put_u32(kTalkRecord + 16, 0xFFFFFFFF);
    set_draws(base, {0});
    update(0);
    EXPECT_EQ(said(0).size(), c.call ? 1u : 0u) << c.time << " " << int(c.control);
    EXPECT_EQ(voice(0).called, c.call ? 1 : 0) << c.time;
  }
}

TEST_F(PlayerVoicesTest, ThePartnersAttackCallComesOnceAndTheTeamsTouchClearsTheCallFlag) {
  // Player 0's partner (2) attacks in state 2 after team 0's first touch; the
  // ball (z < 0) is on the side the side word does not give the team.
  set_choice(kAttackCalls + 8 * 1, 0xB00, 0);
  team(0).touches = 1;
  ball(base).contact_code = 3;
  ball(base).contact_player = 2;
  ball(base).pos.z = -1.0f;
  kSideWord(base) = 1;
  character(base, 2).action_state = 2;
  character(base, 2).action = 0x1CC;
  update(0);
  EXPECT_EQ(cues(0), (std::vector<uint32_t>{0xB00}));
  EXPECT_EQ(voice(0).state, 10);
  EXPECT_EQ(voice(0).call_lock.get(), 1);
  EXPECT_EQ(voice(0).called, 0);  // the team's touch cleared it at the end of the frame
  update(0);                      // the call lock holds
  EXPECT_EQ(said(0).size(), 1u);
  voice(0).call_lock = 0;
  character(base, 2).action = 0x1A2;  // a motion of the excluded range
  update(0);
  EXPECT_EQ(said(0).size(), 1u);
}

}  // namespace
}  // namespace velra::test
