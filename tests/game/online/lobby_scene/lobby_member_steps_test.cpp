// The lobby flow's member menu steps: the opening fades, the choice steps'
// leave requests and input (pages, cursor, gamer card), and the closing
// steps' wait for both panels and the session word.
#include <algorithm>
#include <utility>
#include <vector>

#include "lobby_flow_step_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

class LobbyMemberStepsTest : public LobbyFlowStepFixture {
 protected:
  static constexpr uint32_t kList = on::kMemberList, kCard = on::kMemberCard;
  static constexpr uint32_t kSessionWord = 0x83C13BB8;
  static constexpr uint32_t kGamerCard = 0x82780F40;
  static constexpr uint64_t kA = 0x0001000000000A01ull, kB = 0x0002000000000B02ull,
                            kC = 0x0003000000000C03ull, kD = 0x0004000000000D04ull;

  void SetUp() override {
    LobbyFlowStepFixture::SetUp();
    put_u8(0x83DC78F8 + 88 + 600, 1);  // pad 1's user gives directions
    put_u32(kSessionState + 7084, 2);  // the session's user index
  }

  // The session's members, the list reset over them (its snapshot agrees,
  // so the upkeep changes nothing) with the cursor on `row`, the card reset
  // on the first member, both panels fully shown.
  void members(const std::vector<uint64_t>& ids, int32_t count_word = -1, int32_t row = 0) {
    peers(ids, count_word);
    ctx.r3 = kList;
    sub_82580F38(ctx, base);
    if (!ids.empty()) put_u32(kList + 24, static_cast<uint32_t>(row));
    ctx.r3 = kCard;
    sub_82580C08(ctx, base);
    open_window(kList);
    open_window(kCard);
  }

  int32_t cursor() const { return static_cast<int32_t>(u32(kList + 24)); }
  int32_t page() const { return static_cast<int32_t>(u32(kCard + 36)); }
  // (user, member id) of every gamer-card request.
  std::vector<std::pair<uint32_t, uint64_t>> gamer_cards() const {
    std::vector<std::pair<uint32_t, uint64_t>> out;
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == kGamerCard) out.emplace_back(arg_r3[i], arg_r4[i]);
    return out;
  }
};

TEST_F(LobbyMemberStepsTest, OpeningResetsBothPanelsAndFinishesAtTheFullValue) {
  members({kA, kB}, -1, 1);
  window(kList, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f);
  window(kCard, 1.0f, 0.0f, 0.0f, 0.0f, 8.0f);
  put_f32(kStep + on::kStepTimer, 9.0f);
  flags().choice_open = 1;
  flags().opened_signal = 1;
  run(sub_82588F38);
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(u64(kCard + 24), kA);
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.0f);
  EXPECT_EQ(flags().choice_open, 0);
  EXPECT_EQ(flags().opened_signal, 0);
  // Both fade in from fully hidden, each over its own show frames.
  EXPECT_EQ(f32(kList + 0), 0.0f);
  EXPECT_EQ(f32(kList + 4), 0.25f);
  EXPECT_EQ(f32(kCard + 4), 0.125f);
  for (uint32_t w : {kList, kCard}) {
    EXPECT_EQ(f32(w + 12), 0.0f);
    EXPECT_EQ(f32(w + 16), 0.0f);
  }
  // A timer that reaches the full value exactly finishes.
  for (int frame = 1; frame <= 3; ++frame) EXPECT_EQ(run(sub_825885D0), 0u) << frame;
  EXPECT_EQ(flags().opened_signal, 0);
  EXPECT_EQ(f32(kCard + 0), 0.375f) << "the fades run every frame";
  EXPECT_EQ(run(sub_825885D0), 2u);
  EXPECT_EQ(flags().opened_signal, 1);
  EXPECT_EQ(f32(kList + 0), 1.0f);
}

TEST_F(LobbyMemberStepsTest, ChoiceEnterOpensTheMenuAndLeavesTheTimer) {
  put_f32(kStep + on::kStepTimer, 3.5f);
  for (uint32_t off = 24; off < 56; off += 4) put_u32(kStep + off, 0x77);
  flags().opened_signal = 1;
  run(sub_82588660);
  EXPECT_EQ(f32(kStep + on::kStepTimer), 3.5f);
  for (uint32_t off = 24; off < 48; off += 4) EXPECT_EQ(u32(kStep + off), 0u) << off;
  EXPECT_EQ(u32(kStep + 48), 15u);
  EXPECT_EQ(u32(kStep + 52), 5u);
  EXPECT_EQ(flags().choice_open, 1);
  EXPECT_EQ(flags().opened_signal, 0);
}

TEST_F(LobbyMemberStepsTest, LeaveRequestsAreTakenWhileThePanelsStillFadeIn) {
  struct Case {
    Routine update;
    uint8_t request1, request2;
    uint32_t result;
  };
  const Case cases[] = {
      {sub_825886D0, 1, 0, 1},
      {sub_825886D0, 1, 1, 1},  // request1 wins
      {sub_825886D0, 0, 1, 2},
      {sub_82588FF8, 0, 1, 0},  // the one-request step does not look at request2
      {sub_82588FF8, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.request1} << int{c.request2} << " " << c.result);
    members({kA, kB});
    window(kList, 0.5f, 0.25f, 0.0f, 0.0f, 4.0f);  // still fading in
    window(kCard, 0.5f, 0.25f, 0.0f, 0.0f, 8.0f);
    run(sub_82588660);
    flags().request1 = c.request1;
    flags().request2 = c.request2;
    hold(0x8);  // right: would turn the card's page once the list is shown
    EXPECT_EQ(run(c.update), c.result);
    EXPECT_EQ(flags().request1, c.request1);
    EXPECT_EQ(flags().request2, c.request2);
    EXPECT_EQ(page(), 0);
    const bool left = c.result != 0;
    EXPECT_EQ(flags().choice_open, left ? 0 : 1);
    // Leaving starts both fade-outs, each over its own hide frames.
    EXPECT_EQ(f32(kList + 16), left ? 0.25f : 0.0f);
    EXPECT_EQ(f32(kCard + 16), left ? 0.125f : 0.0f);
    EXPECT_EQ(f32(kList + 0), 0.75f) << "the fades run on every call";
    release();
  }
}

TEST_F(LobbyMemberStepsTest, InputWaitsUntilTheListIsFullyShownAndNotClosing) {
  struct Case {
    float shown, hide_step;
    int32_t page;
  };
  const Case cases[] = {
      {0.75f, 0.0f, 0},  // still fading in
      {1.0f, 0.25f, 0},  // closing
      {1.0f, 0.0f, 1},   // ready: right turns the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << c.hide_step);
    members({kA, kB});
    window(kList, c.shown, 0.0f, 0.0f, c.hide_step);
    run(sub_82588660);
    hold(0x8);
    EXPECT_EQ(run(sub_825886D0), 0u);
    EXPECT_EQ(page(), c.page);
    release();
  }
}

TEST_F(LobbyMemberStepsTest, VerticalStepMovesTheCursorUnlessAHorizontalDirectionIsHeld) {
  members({kA, kB, kC});
  run(sub_82588660);
  hold(0x2);  // down
  EXPECT_EQ(run(sub_825886D0), 0u);
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(u64(kCard + 24), kB) << "the card follows the cursor";
  EXPECT_TRUE(gamer_cards().empty());

  // Right is still held (its repeat counting down) while down comes new: the
  // cursor stays and the gamer-card button is tested instead.
  members({kA, kB, kC});
  run(sub_82588660);
  put_u32(kStep + 32, 1);   // horizontal direction held: right
  put_u32(kStep + 36, 10);  // its repeat countdown
  hold(0x8 | 0x2);
  press(0x40);
  EXPECT_EQ(run(sub_825886D0), 0u);
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(page(), 0);
  EXPECT_EQ(gamer_cards(), (std::vector<std::pair<uint32_t, uint64_t>>{{2, kA}}));
}

TEST_F(LobbyMemberStepsTest, GamerCardTakesTheSessionUserAndTheMemberUnderTheCursor) {
  struct Case {
    Routine update;
    uint32_t press;
    uint32_t user_word;
    std::vector<uint64_t> ids;
    int32_t count_word, row;
    bool opens;
    uint32_t user;
    uint64_t id;  // the member under the cursor
  };
  const Case cases[] = {
      {sub_825886D0, 0x40, 2, {kA, kB}, -1, 1, true, 2, kB},
      {sub_825886D0, 0x40, 4, {kA, kB}, -1, 1, true, 3, kB},           // 4 or more: user 3
      {sub_825886D0, 0x40, 0xFFFFFFFF, {kA, kB}, -1, 1, true, 3, kB},  // negative: user 3
      {sub_825886D0, 0x100, 2, {kA, kB}, -1, 1, false, 0, kB},
      {sub_82588FF8, 0x100, 2, {kA, kB}, -1, 1, true, 2, kB},
      {sub_82588FF8, 0x10, 2, {kA, kB}, -1, 1, true, 2, kB},
      {sub_82588FF8, 0x40, 2, {kA, kB}, -1, 1, false, 0, kB},
      {sub_825886D0, 0x40, 2, {}, -1, 0, true, 2, 0},               // empty table: id 0
      {sub_825886D0, 0x40, 2, {kA, kB, kC, kD}, 9, 5, true, 2, 0},  // past the four records
      {sub_825886D0, 0x40, 2, {kA, kB, kC, kD}, 9, 3, true, 2, kD},
  };
  // Guest bytes where a fifth and a sixth peer record's id would be.
  put_u64(kPeers + 244 * 4 + 18, 0x5555);
  put_u64(kPeers + 244 * 5 + 18, 0x6666);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.press << " user " << c.user_word << " row "
                                    << std::dec << c.row << " of " << c.ids.size());
    clear_calls();
    put_u32(kSessionState + 7084, c.user_word);
    members(c.ids, c.count_word, c.row);
    run(sub_82588660);
    press(c.press);
    EXPECT_EQ(run(c.update), 0u);
    const auto seen = gamer_cards();
    if (c.opens) {
      EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint64_t>>{{c.user, c.id}}));
    } else {
      EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(u64(kCard + 24), c.id) << "the card shows the member under the cursor";
    release();
  }
}

TEST_F(LobbyMemberStepsTest, CardFollowsTheCursorAndDropsAMemberNotInTheTable) {
  for (const bool in_use : {true, false}) {
    SCOPED_TRACE(in_use);
    members({kA, kB}, -1, 1);
    if (!in_use) put_u8(kPeers + 244 * 1, 0);  // record 1 holds kB but is not in use
    EXPECT_EQ(run(sub_82588938), 0u);
    EXPECT_EQ(u64(kCard + 24), in_use ? kB : 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kCard + 32)), in_use ? 1 : -1);
  }
}

TEST_F(LobbyMemberStepsTest, ClosingStepsWaitForBothPanelsAndTheSessionWord) {
  members({kA});
  const auto faded_out = [this](uint32_t w) { window(w, 0.0f, 0.0f, 1.0f, 0.25f); };
  const auto fading_out = [this](uint32_t w) { window(w, 1.0f, 0.0f, 0.5f, 0.25f); };

  // Plain closing: both panels.
  faded_out(kList);
  fading_out(kCard);
  EXPECT_EQ(run(sub_82588938), 0u);
  EXPECT_EQ(flags().closed_signal, 0);
  faded_out(kCard);
  put_u32(kSessionWord, 5);
  EXPECT_EQ(run(sub_82588938), 2u);
  EXPECT_EQ(flags().closed_signal, 1);

  // With the session wait: the word must have read 0 once.
  flags().closed_signal = 0;
  put_u8(kStep + 24, 1);
  put_f32(kStep + on::kStepTimer, 9.0f);
  run(sub_82588AA8);
  EXPECT_EQ(u8(kStep + 24), 0);
  EXPECT_EQ(f32(kStep + on::kStepTimer), 0.0f);
  faded_out(kList);
  faded_out(kCard);
  EXPECT_EQ(run(sub_82588AF8), 0u) << "panels closed, the word not yet 0";
  put_u32(kSessionWord, 0);
  fading_out(kCard);
  EXPECT_EQ(run(sub_82588AF8), 0u) << "the word read 0, the card still fading";
  EXPECT_EQ(u8(kStep + 24), 1);
  put_u32(kSessionWord, 6);
  faded_out(kCard);
  EXPECT_EQ(run(sub_82588AF8), 2u) << "a later non-zero word no longer holds it";
  EXPECT_EQ(flags().closed_signal, 1);
}

}  // namespace
}  // namespace velra::test
