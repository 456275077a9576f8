// The results of a flag sprint: the featured runner on the result stand with
// a result motion, the result camera, the message, the payout of a win; the
// wait, the closing item and the end byte; the camera reset of the exit.
#include <utility>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "runner_fixture.h"
#include "current_girl_money.h"
#include "ui/text_messages/display_items.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kScriptOfMotion = 0x82515F30;
constexpr uint32_t kMotionLength = 0x8342D1F8;
constexpr uint32_t kWinLists = 0x82E53B48, kFaultLists = 0x82E53B90;
constexpr uint32_t kLists = 0x40500000;  // 32 bytes of list per row
constexpr uint32_t kResultWait = 0x82AB1714;
constexpr uint32_t kMessageTime = 0x822006C8;
constexpr uint32_t kClosingTime = 0x821E2790;
constexpr uint32_t kTrackSlots = 0x40100000;
constexpr uint32_t kCurrentSlot = 0x839BC4B8;
constexpr uint32_t kMoneyGirl = 4;
constexpr uint32_t kMoneyWord = velra::test::money_word_of(kMoneyGirl);
constexpr uint32_t kPayoutStep = 0x8341F9F8;

class SprintResults : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    velra::test::make_money_girl(base, kMoneyGirl);
    for (uint32_t slot = 0; slot < 34; ++slot) put_u8(game::ui::kSlotMap + slot, 0xFF);
    fake(kScriptOfMotion, [this](PPCContext& c, uint8_t*) {
      scans.push_back({guest::r32(c.r3), guest::r32(c.r4)});
      put_u16(kMotionLength, length);
      c.r3 = 0;
    });
    put_u32(0x839BC490, kTrackSlots);
    put_u32(slot(0) + 0xE24, 1);
    put_u32(kCurrentSlot, 0xFFFFFFFFu);
    character_at(0).character_code = 13;  // character number 1
    character_at(1).character_code = 21;  // character number 2
    character_at(0).in_minigame = 1;
    character_at(1).in_minigame = 1;
    // Win list n holds commands 1000 + 10n + k, fault list n 2000 + 10n + k.
    for (uint32_t n = 0; n < 9; ++n) {
      list(kWinLists, n, 1000 + 10 * n, 3);
      list(kFaultLists, n, 2000 + 10 * n, 2);
    }
    const float stand[4] = {7, 8, 9, 1};
    for (int k = 0; k < 4; ++k) put_f32(0x82194EE0 + 16 * kCourse + 4 * k, stand[k]);
    put_f32(0x82194F10 + 4 * kCourse, -3.0f);
    put_f32(0x83CAF850 + 4 * kCourse, 1.25f);
    put_f32(kMessageTime, 40.0f);
    put_f32(kClosingTime, 4.0f);
    for (uint32_t i = 0; i < 2; ++i) {
      for (int k = 0; k < 4; ++k) runner_at(i).start_position[k] = 0.5f + k + i;
      runner_at(i).runner_state = kRunnerFinishPose;
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RunnerFixture::TearDown();
  }
  uint32_t slot(uint32_t i) { return kTrackSlots + 4144 * i; }
  void list(uint32_t table, uint32_t n, uint32_t first, uint32_t count) {
    const uint32_t address = kLists + 0x400 * (table == kFaultLists) + 32 * n;
    put_u32(table + 8 * n, address);
    put_u32(table + 8 * n + 4, count);
    for (uint32_t k = 0; k < count; ++k) put_u32(address + 8 * k, first + k);
  }
  void enter() {
    ctx.r3 = kFlagSprintState;
    sub_826AEC08(ctx, base);
  }
  void update() {
    ctx.r3 = kFlagSprintState;
    sub_826AEFC0(ctx, base);
  }
  game::ui_text::DisplayItem& closing_item() {
    return guest::at<game::ui_text::DisplayItem>(base, 0x833BC7AC);
  }

  uint16_t length = 100;
  std::vector<std::pair<uint32_t, uint32_t>> scans;
  // The money paid in (the money word starts at 0), as one sum.
  std::vector<uint32_t> paid() const {
    const uint32_t money = u32(kMoneyWord);
    return money == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{money};
  }
};

TEST_F(SprintResults, AFalseStartFeaturesThePlayerWithAFaultMotionUnpaid) {
  state().result_code = kResultFault;
  state().camera_enabled = 1;
  run_vector(1, 9, 0, 0);  // runner 1 ahead: a fault features the player all the same
  const uint32_t raw = seed_random(32);
  ASSERT_NE(raw % 2, 0u);  // the draw picks a command other than the list's first
  enter();
  auto& r = runner_at(0);
  const float stand[4] = {7, -3, 9, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r.position[k], stand[k]);
    EXPECT_EQ(r.run_vector[k], stand[k] - r.start_position[k]);
  }
  EXPECT_EQ(r.heading, 1.25f);
  EXPECT_EQ(r.place_request, 1u);
  EXPECT_EQ(r.heading_request, 1u);
  // The fault list of character number 1.
  const uint32_t command = 2010 + raw % 2;
  EXPECT_EQ(r.motion_id, command);
  EXPECT_EQ(r.runner_state, kRunnerResultMotion);
  EXPECT_EQ(r.motion_request, 1u);
  EXPECT_EQ(r.mirror_request, 1u);
  EXPECT_EQ(scans, (std::vector<std::pair<uint32_t, uint32_t>>{{0, command}}));
  EXPECT_EQ(state().message_request, kMessageFaultResult);
  EXPECT_EQ(state().message_timer, 40.0f);
  EXPECT_TRUE(paid().empty());
  EXPECT_EQ(state().camera_enabled, 0u);
  EXPECT_EQ(character_at(1).in_minigame, 0);
  EXPECT_EQ(character_at(0).in_minigame, 1);
  EXPECT_EQ(runner_at(1).runner_state, kRunnerFinishPose);
}

TEST_F(SprintResults, TheFeaturedRunnerItsListAndThePayoutByResult) {
  const struct {
    uint32_t result;
    float lead1;  // runner 1's run against runner 0's 5
    uint32_t featured;
    uint32_t first_command;  // of the list played
    bool paid;
    uint32_t message;
  } cases[] = {
      {1, 9, 0, 1010, true, kMessageResult},   // a win of the player, whatever the runs say
      {2, 0, 1, 1020, false, kMessageResult},  // runner 1 won: its own win list
      {0, 5, 0, 1010, true, kMessageResult},   // no result, a tie: the player leads
      {0, 6, 1, 1020, false, kMessageResult},  // no result, runner 1 ahead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result * 10 + c.featured);
    state().result_code = c.result;
    run_vector(0, 5, 0, 0);
    run_vector(1, c.lead1, 0, 0);
    const uint32_t raw = seed_random(5);
    ASSERT_NE(raw % 3, 0u);
    scans.clear();
    put_u32(kMoneyWord, 0);
    enter();
    const uint32_t command = c.first_command + raw % 3;
    EXPECT_EQ(runner_at(c.featured).motion_id, command);
    EXPECT_EQ(scans, (std::vector<std::pair<uint32_t, uint32_t>>{{c.featured, command}}));
    EXPECT_EQ(paid().size(), c.paid ? 1u : 0u);
    EXPECT_EQ(state().message_request, c.message);
    // The camera request names the featured runner.
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB70), 8u);
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB74), 1u);
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB44), 1u);
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB48), 1u);
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB50), c.featured);
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xE10), 13u);
    EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0u);
  }
}

TEST_F(SprintResults, CharacterCodesPickTheirListRow) {
  const std::pair<uint8_t, uint32_t> cases[] = {{1, 7},  {5, 0},  {7, 5},  {10, 4}, {12, 3},
                                                {13, 1}, {15, 8}, {20, 6}, {21, 2}, {3, 0}};
  state().result_code = kResultRunner1Won;
  for (const auto& [code, number] : cases) {
    SCOPED_TRACE(int{code});
    character_at(1).character_code = code;
    list(kWinLists, number, 500 + number, 1);
    enter();
    EXPECT_EQ(runner_at(1).motion_id, 500 + number);
    list(kWinLists, number, 1000 + 10 * number, 3);
  }
}

TEST_F(SprintResults, TheResultWaitIsTheMotionLengthLess15Signed) {
  state().result_code = kResultRunner1Won;
  for (const auto& [frames, wait] : {std::pair<uint16_t, float>{100, 85.0f}, {3, -12.0f}}) {
    length = frames;
    enter();
    EXPECT_EQ(guest::load_f32(base, kResultWait), wait);
    EXPECT_EQ(state().phase_timer, kRunDryLimit);  // the image's zero word
  }
}

TEST_F(SprintResults, AnEmptyListReportsTheTrapAndPlaysNoResultMotion) {
  state().result_code = kResultFault;
  put_u32(kFaultLists + 8 * 1 + 4, 0);
  auto& r = runner_at(0);
  r.motion_id = 11474;
  enter();
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 6)"));
  EXPECT_TRUE(scans.empty());
  EXPECT_EQ(r.motion_id, 11474u);
  EXPECT_EQ(r.motion_request, 0u);
  EXPECT_EQ(r.mirror_request, 0u);
  EXPECT_EQ(r.runner_state, kRunnerFinishPose);
  // The rest of the results go on.
  EXPECT_EQ(r.place_request, 1u);
  EXPECT_EQ(state().message_request, kMessageFaultResult);
}

TEST_F(SprintResults, ALossIsCutShortByAButtonAndClosesOnce) {
  state().result_code = kResultRunner1Won;
  enter();
  state().phase_timer = 0.0f;
  update();
  EXPECT_EQ(state().results_done, 0u);
  press(0x100);
  update();
  EXPECT_EQ(state().payout_skip, 1u);
  EXPECT_EQ(state().results_done, 1u);
  EXPECT_EQ(state().phase_timer, kRunDryLimit);
  EXPECT_EQ(closing_item().variant, 1);
  EXPECT_EQ(closing_item().stay, 1);
  EXPECT_EQ(closing_item().length, 15);
  closing_item().length = 99;
  // Later presses neither restart the item nor the clock; the end byte
  // follows the closing time (0.5 + 4 frames is past 4).
  std::vector<uint8_t> end;
  for (int frame = 0; frame < 4; ++frame) {
    update();
    end.push_back(guest::load_u8(base, kResultsEndByte.address));
  }
  EXPECT_EQ(closing_item().length, 99);
  EXPECT_EQ(end, (std::vector<uint8_t>{0, 0, 0, 1}));
}

TEST_F(SprintResults, WithoutAPressTheResultsCloseAfterTheResultWait) {
  state().result_code = kResultRunner1Won;
  length = 18;  // a wait of 3
  enter();
  state().phase_timer = 0.0f;
  std::vector<uint32_t> done;
  for (int frame = 0; frame < 4; ++frame) {
    update();
    done.push_back(state().results_done);
  }
  EXPECT_EQ(done, (std::vector<uint32_t>{0, 0, 0, 1}));
}

TEST_F(SprintResults, AWinIsHurriedOnThePayoutScreenNotHere) {
  state().result_code = kResultRunner0Won;
  enter();
  ASSERT_EQ(paid().size(), 1u);
  press(0x10);
  update();
  EXPECT_EQ(state().payout_skip, 0u);
  EXPECT_EQ(state().results_done, 0u);
  EXPECT_EQ(guest::load_u32(base, kPayoutStep), 1u);  // the press moved the screen on
}

TEST_F(SprintResults, TheExitResetsTheCameraTracks) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(slot(i) + 0xE24, 1);
  put_u32(kCurrentSlot, 3);
  put_u32(slot(0) + 0xDDC, 785);
  put_u32(slot(0) + 0xB40, 7);
  ctx.r3 = kFlagSprintState;
  sub_826AF130(ctx, base);
  // Slot 0 takes the camera and becomes current; slots 1 and 2 stop.
  EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDDC), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB40), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB70), 13u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB74), 1u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0x1024), 0xFFFFFFFFu);
  for (uint32_t i = 1; i <= 2; ++i) EXPECT_EQ(guest::load_u32(base, slot(i) + 0xE24), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(3) + 0xE24), 1u);
  EXPECT_EQ(guest::load_u32(base, slot(3) + 0x1024), 0u);

  // With slot 0 idle, a current slot 1 is stopped and named no more; slot 3
  // as current is released.
  for (const auto& [current, after] : {std::pair<int32_t, int32_t>{1, -1}, {3, 3}}) {
    put_u32(slot(0) + 0xE24, 0);
    for (uint32_t i = 1; i < 4; ++i) {
      put_u32(slot(i) + 0xE24, 1);
      put_u32(slot(i) + 0x1024, 0);
    }
    put_u32(kCurrentSlot, static_cast<uint32_t>(current));
    sub_826AF130(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::load_u32(base, kCurrentSlot)), after);
    EXPECT_EQ(guest::load_u32(base, slot(3) + 0x1024), current == 3 ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(guest::load_u32(base, slot(1) + 0x1024), 0u);
  }
}

}  // namespace
}  // namespace velra::test
