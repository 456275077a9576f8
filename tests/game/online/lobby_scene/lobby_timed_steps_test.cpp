// The lobby flow's small step operations: the timed pauses and their limits
// and signals, the system-UI wait and its cycling timer, the waits on lobby
// scene words, the plain timer, the Enters, the member card step, the
// separate base destructor, and the static message box.
#include <string>
#include <vector>

#include "game_test.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kStep = 0x83E08000, kChild = 0x83E08100;
constexpr uint32_t kChildTable = 0x83E08200, kChildDestroy = 0x82A72010;
constexpr uint32_t kFlags = on::kLobbyFlowFlags;
constexpr uint32_t kChoiceOpen = kFlags + 0, kOpened = kFlags + 5, kClosed = kFlags + 6;
constexpr uint32_t kScene = 0x83C29A58;
constexpr uint32_t kTimer = kStep + on::kStepTimer;

using Routine = void (*)(PPCContext&, uint8_t*);

class LobbyTimedStepsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(on::kFlowRest, 0.125f);
    put_f32(on::kFlowFull, 1.0f);
    put_u32(kChildTable + on::kFlowDestroy, kChildDestroy);
    put_u32(kChild, kChildTable);
    fake(kChildDestroy, [this](PPCContext& c, uint8_t*) { destroyed.push_back(guest::r32(c.r3)); });
  }
  uint32_t run(Routine r, double frame_step = 0.0) {
    ctx.r3 = kStep;
    ctx.f1 = frame_step;
    r(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<uint32_t> destroyed;
};

TEST_F(LobbyTimedStepsTest, PausesFinishAtTheirOwnLimitWithTheirOwnSignal) {
  // Every limit differs, so a pause reading another's finishes a call early
  // or late.
  put_f32(0x821E2778, 2.0f);
  put_f32(0x821CE7D4, 1.5f);
  put_f32(0x821E2840, 3.0f);
  put_f32(0x821E2790, 2.5f);
  constexpr uint32_t kNone = 0;
  struct Case {
    Routine pause;
    float limit;
    uint32_t signal;
  } cases[] = {
      {sub_82587908, 2.0f, kClosed}, {sub_82587B40, 1.5f, kClosed}, {sub_82587F38, 1.0f, kOpened},
      {sub_82587FE8, 1.0f, kClosed}, {sub_825892C0, 1.5f, kOpened}, {sub_82589380, 3.0f, kClosed},
      {sub_8258AB08, 2.0f, kOpened}, {sub_8258BC50, 2.5f, kOpened}, {sub_8258BCA0, 2.5f, kClosed},
      {sub_82587FC0, 1.0f, kNone},   {sub_82588C88, 1.5f, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.limit << " signal " << c.signal);
    put_u8(kOpened, 0), put_u8(kClosed, 0);
    put_f32(kTimer, c.limit - 0.5f);
    EXPECT_EQ(run(c.pause, 0.25), 0u);
    EXPECT_EQ(f32(kTimer), c.limit - 0.25f);
    EXPECT_EQ(u8(kOpened) + u8(kClosed), 0);
    // Reaching the limit exactly finishes; past it, it finishes again.
    EXPECT_EQ(run(c.pause, 0.25), 2u);
    EXPECT_EQ(f32(kTimer), c.limit);
    for (uint32_t s : {kOpened, kClosed}) EXPECT_EQ(u8(s), s == c.signal ? 1 : 0) << s;
    EXPECT_EQ(run(c.pause, 0.25), 2u);
  }
}

TEST_F(LobbyTimedStepsTest, SystemUiWaitCyclesItsTimerAndWaitsForTheWord) {
  put_f32(0x823EBB70, 2.0f);  // the period
  struct Case {
    float timer;
    double step;
    uint32_t system_ui;
    float new_timer;
    uint32_t result;
  } cases[] = {
      {0.5f, 0.25, 0, 0.75f, 2},   // not shown: done on the first call
      {1.75f, 0.25, 1, 2.0f, 0},   // at the period: kept
      {1.75f, 0.5, 1, 0.125f, 0},  // past it: back at rest (not 2.25 - 2)
      {1.75f, 0.5, 0, 0.125f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer + c.step);
    put_u32(0x8342D6D4, c.system_ui);
    put_f32(kTimer, c.timer);
    put_u8(kOpened, 0), put_u8(kClosed, 0);
    EXPECT_EQ(run(sub_82589280, c.step), c.result);
    EXPECT_EQ(f32(kTimer), c.new_timer);
    EXPECT_EQ(u8(kOpened) + u8(kClosed), 0) << "no signal";
  }
}

TEST_F(LobbyTimedStepsTest, SceneWordWaits) {
  // The member phase (+20): only 2 holds; finishing clears choice_open.
  for (const uint32_t phase : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(phase);
    put_u32(kScene + 20, phase);
    put_u8(kChoiceOpen, 1);
    EXPECT_EQ(run(sub_82589350), phase == 2 ? 0u : 2u);
    EXPECT_EQ(u8(kChoiceOpen), phase == 2 ? 1 : 0);
  }
  // The typed-line word (+80): done once it is 0; nothing else changes.
  put_f32(kTimer, 0.5f);
  put_u8(kChoiceOpen, 1);
  for (const uint32_t typed : {5u, 0u}) {
    SCOPED_TRACE(typed);
    put_u32(kScene + 80, typed);
    EXPECT_EQ(run(sub_8258B708, 0.25), typed == 0 ? 2u : 0u);
    EXPECT_EQ(f32(kTimer), 0.5f);
    EXPECT_EQ(u8(kChoiceOpen), 1);
  }
}

TEST_F(LobbyTimedStepsTest, PlainTimerNeverFinishes) {
  put_f32(kTimer, 1000.0f);
  EXPECT_EQ(run(sub_8258BB88, 0.25), 0u);
  EXPECT_EQ(f32(kTimer), 1000.25f);
}

TEST_F(LobbyTimedStepsTest, EntersSetTheChoiceAndOpenedBytes) {
  struct Case {
    Routine enter;
    uint8_t choice_before, choice_open, opened;  // opened from 1
    bool timer;
  } cases[] = {
      {sub_82589300, 0, 1, 0, true},   // a choice step: choice open, opened cleared
      {sub_82588EF0, 1, 0, 1, true},   // a plain step: the opened signal stays
      {sub_8258B700, 1, 1, 1, false},  // only the reset: no byte, no timer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.choice_open} * 10 + c.opened);
    destroyed.clear();
    put_u32(kStep + 8, 3), put_u32(kStep + 12, 2), put_u32(kStep + 16, kChild);
    put_f32(kTimer, 9.0f);
    put_u8(kChoiceOpen, c.choice_before);
    put_u8(kOpened, 1), put_u8(kClosed, 1);
    run(c.enter);
    EXPECT_EQ(destroyed, std::vector<uint32_t>{kChild});
    EXPECT_EQ(u32(kStep + 16), 0u);
    EXPECT_EQ(u32(kStep + 8), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kStep + 12), 0xFFFFFFFFu);
    EXPECT_EQ(f32(kTimer), c.timer ? 0.125f : 9.0f);
    EXPECT_EQ(u8(kChoiceOpen), c.choice_open);
    EXPECT_EQ(u8(kOpened), c.opened);
    EXPECT_EQ(u8(kClosed), 1);
  }
}

TEST_F(LobbyTimedStepsTest, MemberCardUpdateStepsTheCard) {
  constexpr uint32_t kCard = 0x82E2A890;
  put_f64(0x823EB800, 0.0), put_f64(0x823EB870, 1.0);
  put_f32(kCard + 0, 0.25f), put_f32(kCard + 4, 0.5f);
  put_u32(kCard + 40, 3);
  EXPECT_EQ(run(sub_8258BA60), 0u);
  EXPECT_EQ(f32(kCard), 0.75f);
  EXPECT_EQ(u32(kCard + 40), 2u);
}

TEST_F(LobbyTimedStepsTest, SeparateBaseDestructorKeepsTheChildLinked) {
  put_u32(kStep, 0x823BEE98);
  put_u32(kStep + 16, kChild);
  run(sub_8258B968);
  EXPECT_EQ(u32(kStep), on::kBaseFlowTable);
  EXPECT_EQ(destroyed, std::vector<uint32_t>{kChild});
  EXPECT_EQ(u32(kStep + 16), kChild);
  // Without a child only the table word changes.
  destroyed.clear();
  put_u32(kStep, 0x823BEE98);
  put_u32(kStep + 16, 0);
  run(sub_8258B968);
  EXPECT_EQ(u32(kStep), on::kBaseFlowTable);
  EXPECT_TRUE(destroyed.empty());
}

TEST_F(LobbyTimedStepsTest, StaticMessageBoxIsBuiltHiddenWithEmptyTexts) {
  constexpr uint32_t kBox = 0x83C43628;
  put_f32(0x821CE7D4, 12.0f);  // show and hide frames
  // Leftovers everywhere, the last character of each text included.
  for (uint32_t at = kBox; at < kBox + 1048; at += 2) put_u16(at, 0x4141);
  struct Case {
    std::u16string empty;  // what the image's empty text holds
  } cases[] = {{u""}, {u"Z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.empty.size());
    for (size_t i = 0; i <= c.empty.size(); ++i)
      put_u16(0x822A761C + 2 * static_cast<uint32_t>(i), i < c.empty.size() ? c.empty[i] : 0);
    ctx.r3 = 0;
    sub_8258B998(ctx, base);
    EXPECT_EQ(ctx.r3, kBox);
    EXPECT_EQ(f32(kBox + 0), 0.125f);
    EXPECT_EQ(f32(kBox + 4), 0.125f);
    EXPECT_EQ(f32(kBox + 8), 12.0f);
    EXPECT_EQ(f32(kBox + 12), 1.0f);
    EXPECT_EQ(f32(kBox + 16), 1.0f);
    EXPECT_EQ(f32(kBox + 20), 12.0f);
    EXPECT_EQ(f32(kBox) * (1.0f - f32(kBox + 12)), 0.0f) << "opacity";
    for (uint32_t text : {24u, 536u, 792u}) {
      SCOPED_TRACE(text);
      for (size_t i = 0; i < c.empty.size(); ++i) {
        EXPECT_EQ(u16(kBox + text + 2 * static_cast<uint32_t>(i)), c.empty[i]);
      }
      EXPECT_EQ(u16(kBox + text + 2 * static_cast<uint32_t>(c.empty.size())), 0);
    }
    for (uint32_t last : {534u, 790u, 1046u}) EXPECT_EQ(u16(kBox + last), 0) << last;
  }
}

}  // namespace
}  // namespace velra::test
