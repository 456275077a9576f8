// The match set-up: the serving side drawn offline and fixed online, the
// score, team, player, ball and message resets, the match's asset request,
// the wait for the minigame framework and the suspension of the listed tasks.
#include "core/game_flow/game_flow.h"
#include "core/items/items.h"
#include "core/main_loop/main_loop.h"
#include "loaded_2d_slots.h"
#include "match_fixture.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "task_frames.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {
namespace {

namespace g = velra::game;
namespace minigame = velra::game::minigame;
namespace tr = velra::game::screen_transitions;

constexpr uint32_t kPause = 0x833B74B1;
constexpr uint32_t kRandomNext = g::flow::kFlowRandom + 2496;
constexpr uint32_t kRandomLeft = g::flow::kFlowRandom + 2500;
constexpr uint32_t kRandomWord = 0x40110000;
constexpr uint32_t kAssetSlot16 = 0x83947740 + 20 * 16;  // object model slot 16
constexpr uint32_t kTaskList = 0x82BE4BE4;

// The generator's tempering of a state word.
uint32_t tempered(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

class MatchSetupTest : public MatchFixture {
 protected:
  static constexpr uint32_t kRefs = 0x82BFC920, kRefArrays = 0x83E20000;
  static constexpr uint32_t kGroupTable = 0x8221860C, kSubArea = 0x40300000, kIds = 0x83E21000;

  void SetUp() override {
    MatchFixture::SetUp();
    // The framework's intro screen is loaded (slots 11 and 12 registered, no
    // group entries) and event 0 was played before: the intro is ready as
    // soon as the streaming manager is idle.
    for (uint32_t slot : {11u, 12u}) {
      put_u32(kRefs + 4 * slot, kRefArrays + 64 * slot);
      put_u32(kRefArrays + 64 * slot, 0x1111);
    }
    for (uint32_t k = 0; k < 9; ++k) put_u32(kGroupTable + 4 * k, 0xFFFFFFFF);
    put_u32(g::drawing_2d::kResource2DArea + 8 * 3, kSubArea);
    g::drawing_2d::slot_info(base, 11).size = 0x1000;
    place_2d_slot(base, 11, kIds, 0x30B, kSubArea);
    place_2d_slot(base, 12, kIds + 16, 0x30C, kSubArea + 0x1000);
    set_up_free_load_queue(base);
    put_loaded_resource(base, 0x30B, kSubArea, 0x1000);
    put_loaded_resource(base, 0x30C, kSubArea + 0x1000, 0x1000);
    minigame::kPlayedMinigames(base) = 1;
    for (uint32_t a = 0; a < 4; ++a) put_u32(minigame::kSlotOwnerTable + 4 * a, 0xFF);
    put_u8(kTaskList, 0xFF);
    put_u32(kRandomLeft, 9);
    put_u32(kRandomNext, kRandomWord);
  }
  void hold_asset(uint16_t id) {
    put_u16(kAssetSlot16 + 2, id);
    put_u8(kAssetSlot16 + 6, 5);
  }
  // The next 31-bit draw is tempered(word) & 0x7FFFFFFF.
  void next_draw(uint32_t word) {
    put_u32(kRandomNext, kRandomWord);
    put_u32(kRandomWord, word);
  }
  // Runs the set-up as a task whose frames end any pending stream request
  // (the framework's entry always leaves one); returns the frames it waited.
  int set_up() {
    TaskFrames frames(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] { minigame::kStreamingBusy(base) = 0; });
    sub_82687DC0(ctx, base);
    return frames.frames;
  }
};

TEST_F(MatchSetupTest, OfflineTheServingSideIsTheLowestBitOfAFreshDraw) {
  // Two state words whose tempered draws differ in bit 0.
  uint32_t odd = 1, even = 1;
  while ((tempered(odd) & 1) == 0) ++odd;
  while ((tempered(even) & 1) != 0) ++even;
  for (const auto& [word, side] : {std::pair{odd, 1u}, std::pair{even, 0u}}) {
    SCOPED_TRACE(side);
    next_draw(word);
    kServingTeam(base) = 7;
    set_up();
    EXPECT_EQ(kServingTeam(base), side);
    EXPECT_EQ(kBallSide(base), side);
    EXPECT_EQ(kSideWord(base).get(), side);
    EXPECT_EQ(u32(kRandomNext), kRandomWord + 4) << "one draw";
  }
}

TEST_F(MatchSetupTest, OnlineSideZeroAndEveryPlayersParameterSetNine) {
  minigame::kOnlineMode(base) = 1;
  next_draw(1);
  while ((tempered(u32(kRandomWord)) & 1) == 0) put_u32(kRandomWord, u32(kRandomWord) + 1);
  session_place(-1);
  put_u8(kMovePlans + 80 * 4 + 47, 0x33);  // the word after the four plans
  set_up();
  EXPECT_EQ(kServingTeam(base), 0);
  EXPECT_EQ(kBallSide(base), 0);
  EXPECT_EQ(u32(kRandomNext), kRandomWord) << "no draw online";
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u8(kMovePlans + 80 * i + 47), 9) << i;
  EXPECT_EQ(u8(kMovePlans + 80 * 4 + 47), 0x33) << "no fifth plan";
}

TEST_F(MatchSetupTest, ResetsScoresTeamsPlayersBallAndMessageLines) {
  put_bytes(kScoreBlock, {3, 4, 5, 6, 1, 1, 1, 0, 2, 3, 0, 0, 0, 0, 0, 0, 1});
  kSideChangeFlag(base) = 1;
  for (uint32_t t = 0; t < 2; ++t) {
    team(t).touches = 2;
    team(t).server = 3;
    team(t).taker = 1;
  }
  team(1).pad_member = 1;  // players 1 and 3 keep their control byte
  for (uint32_t i = 0; i < 4; ++i) {
    CharacterState& c = character(base, i);
    c.control = 0;
    c.action_state = 5;
    c.action = 77;
    c.queued = 12;
    c.action_52 = 3;
    c.motion_live = 0;
    c.wait_done = 1;
    c.leave_to = 2;
    c.contact_made = 1;
    c.reaction_actor = 1;
  }
  auto& b = ball(base);
  b.pending_code = 3;
  b.ball_state = 4;
  b.contact_state = 1;
  b.contact_flag = 1;
  b.whole_frames = 40;
  put_u8(0x83950563, 1);
  for (uint32_t w = 0; w < 4; ++w) put_u32(kPrizeWords + 4 * w, 100 + w);
  put_f32(kNeutralFloat, 0.25f);
  for (uint32_t n = 0; n < 4; ++n) {
    auto& line = guest::at<VolleyHudMessage>(base, kHudMessages + 88 * n);
    line.text[0] = 'A';
    line.text[1] = 'B';
    line.timer = 9;
    line.opacity = 3.0f;
    line.name_label = 1;
  }
  put_u8(0x833B74B7, 0x5A);
  put_u8(0x833B74B3, 1);
  // Past the four players and the four message lines: nothing is reset there.
  const uint32_t fifth_state = character_address(4) + offsetof(CharacterState, action_state);
  put_u8(fifth_state, 5);
  auto& fifth_line = guest::at<VolleyHudMessage>(base, kHudMessages + 88 * 4);
  fifth_line.timer = 9;
  set_up();
  EXPECT_EQ(u8(fifth_state), 5);
  EXPECT_EQ(fifth_line.timer.get(), 9u);

  EXPECT_EQ(bytes(kScoreBlock, 17), (std::vector<uint8_t>{3, 4, 0, 0, 0, 0, kServingTeam(base), 0,
                                                          7, 10, 0, 0, 0, 0, 0, 0, 0}))
      << "set wins stay";
  EXPECT_EQ(kSideChangeFlag(base), 0);
  for (uint32_t t = 0; t < 2; ++t) {
    EXPECT_EQ(team(t).touches, 0) << t;
    EXPECT_EQ(team(t).server, t) << t;
    EXPECT_EQ(team(t).taker, 0xFF) << t;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CharacterState& c = character(base, i);
    EXPECT_EQ(c.control, i & 1 ? 0 : 1);
    EXPECT_EQ(c.action_state, 0);
    EXPECT_EQ(c.action.get(), 0);
    EXPECT_EQ(c.queued.get(), 0xFFFF);
    EXPECT_EQ(c.action_52.get(), 0);
    EXPECT_EQ(c.motion_live, 1);
    EXPECT_EQ(c.wait_done, 0);
    EXPECT_EQ(c.leave_to, 0);
    EXPECT_EQ(c.contact_made, 0);
    EXPECT_EQ(c.reaction_actor, 0);
    EXPECT_EQ(c.placed, 1) << "placed for the serve";
  }
  EXPECT_EQ(b.pending_code, 0xFF);
  EXPECT_EQ(b.ball_state, 0);
  EXPECT_EQ(b.contact_state, 0);
  EXPECT_EQ(b.contact_flag, 0);
  EXPECT_EQ(b.whole_frames.get(), 0);
  EXPECT_EQ(u8(0x83950563), 0);
  for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(kPrizeWords + 4 * w), 0u) << w;
  for (uint32_t n = 0; n < 4; ++n) {
    const auto& line = guest::at<VolleyHudMessage>(base, kHudMessages + 88 * n);
    EXPECT_EQ(line.text[0], 0) << n;
    EXPECT_EQ(line.text[1], 'B') << n;
    EXPECT_EQ(line.timer.get(), 0u) << n;
    EXPECT_EQ(line.opacity.get(), 0.25f) << n;
    EXPECT_EQ(line.name_label.get(), 0u) << n;
  }
  EXPECT_EQ(u8(0x83420500), 0x5A);
  const auto& t = tr::transition(base);
  EXPECT_EQ(t.countdown.get(), 0);
  EXPECT_EQ(t.total.get(), 1);
  EXPECT_EQ(t.current.get(), -1);
  EXPECT_EQ(u8(0x833B74B3), 0);
}

TEST_F(MatchSetupTest, RequestsTheCourtSetOrInModeFourPlayerZerosEquippedItem) {
  namespace items = velra::game::items;
  // Player 0's character 3 is girl 2, whose list entry 5 is an active item
  // 777 of type 9 when `equipped`.
  character(base, 0).code = 3;
  put_u8(kGirlMap + 3, 2);
  constexpr uint32_t kDefinition = 0x40120000;
  put_u16(kDefinition, 9);
  struct Case {
    const char* what;
    uint32_t mode;
    bool equipped;
    uint16_t asset;
  };
  const Case cases[] = {
      {"mode 0", 0, true, 608},
      {"mode 4 with an item", 4, true, 777},
      {"mode 4 without", 4, false, 608},
      {"mode 5", 5, true, 608},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hold_asset(0xFFFF);
    g::flow::kStateCopy(base) = c.mode;
    auto& e = items::entry(base, 2, 5);
    e.id = 777;
    e.state = c.equipped ? items::kActive : items::kHeld;
    e.definition = kDefinition;
    EXPECT_EQ(set_up(), 1) << "one frame for the requested set's stream";
    EXPECT_EQ(u16(kAssetSlot16 + 2), c.asset);
    EXPECT_EQ(u8(kAssetSlot16 + 6), 5) << "variant";
  }
}

TEST_F(MatchSetupTest, WaitsFrameByFrameForTheFrameworkThenSuspendsTheListedTasks) {
  put_bytes(kTaskList, {3, 11, 0xFF});
  g::kCurrentTask(base) = 4;
  for (const int busy_frames : {1, 3}) {
    SCOPED_TRACE(busy_frames);
    for (const uint32_t id : {3u, 11u}) g::task(base, id).flags = g::kTaskInUse;
    g::task(base, 4).flags = g::kTaskInUse | g::kTaskFresh;
    g::task(base, 4).wait = 0;
    put_u8(kPause, 2);
    int left = busy_frames;
    TaskFrames frames(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          if (--left <= 0) minigame::kStreamingBusy(base) = 0;
        });
    sub_82687DC0(ctx, base);
    EXPECT_EQ(frames.frames, busy_frames);
    EXPECT_EQ(g::task(base, 4).wait.get(), 1);
    EXPECT_EQ(g::task(base, 4).flags.get(), g::kTaskInUse) << "the fresh bit cleared";
    EXPECT_EQ(g::task(base, 3).flags.get(), g::kTaskInUse | g::kTaskSuspended);
    EXPECT_EQ(g::task(base, 11).flags.get(), g::kTaskInUse | g::kTaskSuspended);
    EXPECT_EQ(u8(kTaskPauseRecord + 3), 1);
    // The framework's intro holds the pause byte at 1 while it loads and its
    // exit lowers it: the set-up saves that 0 and raises the byte again.
    EXPECT_EQ(u8(kTaskPauseRecord + 24), 0) << "the saved pause byte";
    EXPECT_EQ(u8(kPause), 1);
  }
}

}  // namespace
}  // namespace velra::test
