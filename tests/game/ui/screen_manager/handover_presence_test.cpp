// Hand-over callback, online screen enter and presence steps, the clear
// steps and the session-lost test.
#include "platform/xam/user_contexts.h"
#include "platform/xam/xam.h"
#include "ui/screen_manager/answered_calls_fixture.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

using game::screens::kScreenManager;
// Runs the hand-over callback and the online screen steps with the manager in r3 and a second
// argument in r4, then checks guest memory and the platform's user contexts. The callback splits
// on its argument: 16 leaves and 32 starts a match, and the manager's previous screen alters the
// effects, so it is set before each call. The online steps share a presence record: the enter and
// clear steps zero its first word, and the update step works on the words at +12 and +16.
constexpr uint32_t kModeEntry = 0x83E60000;
constexpr uint32_t kSave = 0x83E61000;
constexpr uint32_t kPresence = 0x83E62000;

class HandOverCallbackTest : public AnsweredCallsFixture {
 protected:
  void hand_over(uint32_t argument, uint8_t previous) {
    game::screens::manager(base).previous = previous;
    ctx.r3 = kScreenManager;
    ctx.r4 = argument;
    sub_825A3218(ctx, base);
  }
};

TEST_F(HandOverCallbackTest, LeavingClearsNoGameState) {
  put_u8(0x833B851E, 7);
  put_u32(0x834D9950, 5);
  put_u32(0x82E95C64, kSave);
  put_u8(0x83986D98, 0x42);
  // 0xEE marks a byte that a resumption would overwrite; the match test below expects 3 there
  // after one.
  put_u8(0x83983F37, 0xEE);
  hand_over(16, 0);
  EXPECT_EQ(u8(0x833B7450), 2);
  EXPECT_EQ(u8(0x833B851E), 0);
  EXPECT_EQ(u32(0x834D9950), 5u);
  EXPECT_EQ(u8(0x83986D98), 0x42);
  EXPECT_EQ(u8(0x83983F37), 0xEE) << "no resumption";
  hand_over(16, 3);
  put_u8(0x833B851E, 7);
  hand_over(16, 3);
  EXPECT_EQ(u8(0x833B851E), 7) << "only a hand-over from screen 0 clears it";
}

TEST_F(HandOverCallbackTest, MatchTakesTheChosenModesValueOrRestoresTheSavedState) {
  struct Case {
    bool entry;
    uint32_t value;
    uint32_t first_word;
    uint8_t previous;
    uint32_t match_type;
    bool restored;
    uint32_t online;
  };
  // Rows 2 and 3 differ only in the previous screen: coming from screen 0 the match goes online,
  // from screen 2 it does not, and the match type is 4 both times.
  const Case cases[] = {
      {true, 2, 0, 0, 3, false, 0}, {true, 1, 3, 0, 4, false, 1}, {true, 1, 3, 2, 4, false, 0},
      {true, 0, 0, 0, 3, true, 0},  {false, 0, 0, 0, 3, true, 0},  // no mode entry counts as value
                                                                   // 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.entry);
    clear_calls();
    game::screens::kOnlineFlag(base) = 0;
    put_u32(0x82E95C64, kSave);
    // Marks the first and last byte of the 13816-byte state kept at save + 26312, so a copy that
    // stops short is noticed.
    put_u8(kSave + 26312, 0x5A);
    put_u8(kSave + 26312 + 13815, 0xA5);
    put_u8(0x83986D98, 0);
    put_u8(0x83986D98 + 13815, 0);
    // The saved clock: counter 7, previous 3, no save point to replay.
    put_u8(kSave + 26312 + 12559, 7);
    put_u8(kSave + 26312 + 12560, 3);
    put_u8(kSave + 26312 + 12590, 0xFF);
    put_u8(0x83989EA8, 0);
    put_u8(0x83983F37, 0xEE);
    put_u8(0x833B8514, 9);
    put_u32(0x834BCF10, 4);
    put_u32(kModeEntry, c.first_word);
    put_u32(kModeEntry + 4, c.value);
    // Mode list: entry 0 hidden, entry 1 the chosen mode (the fourth enabled
    // entry does not exist, so the lookup gives the first entry).
    put_u32(0x834BCF24, c.entry ? kModeEntry : 0);
    // The count stays 1 even when the list pointer is null, so the pointer itself has to reveal
    // the missing entry.
    put_u32(0x834BCF28, 1);
    put_u32(kModeEntry + 24, 3);
    hand_over(32, c.previous);
    EXPECT_EQ(u8(0x833B7450), 1);
    EXPECT_EQ(u32(0x833B7454), 1u) << "the session check's answer offline";
    EXPECT_EQ(u32(0x833B7458), c.value);
    EXPECT_EQ(u32(0x834D9950), c.match_type);
    EXPECT_EQ(u8(0x83986D98), c.restored ? 0x5A : 0);
    EXPECT_EQ(u8(0x83986D98 + 13815), c.restored ? 0xA5 : 0);
    EXPECT_EQ(u8(0x833B8514), c.restored ? 0 : 9);
    // The resumption shifts the restored clock bytes.
    EXPECT_EQ(u8(0x83983F37), c.restored ? 3 : 0xEE);
    // 0x83989EA8 is offset 12560 of the live state, where the copy alone would leave 3. Finding 7
    // means the counter at 12559 moved into the previous byte, whose old 3 went on to 0x83983F37.
    EXPECT_EQ(u8(0x83989EA8), c.restored ? 7 : 0);
    EXPECT_EQ(game::screens::kOnlineFlag(base).get(), c.online);
  }
}

class OnlineScreenStepsTest : public AnsweredCallsFixture {
 protected:
  void TearDown() override {
    // Contexts and sign-ins are set through the platform layer, not in guest memory, so they are
    // undone here to keep them from later tests.
    platform::xam::ClearUserContexts();
    platform::xam::RestoreSignIns();
    AnsweredCallsFixture::TearDown();
  }
};

TEST_F(OnlineScreenStepsTest, OfflineEnterStepOnlyClearsRefreshesAndResetsPresence) {
  put_u32(kPresence, 5);
  game::screens::manager(base).current = 5;
  ctx.r3 = kScreenManager;
  ctx.r4 = kPresence;
  sub_825A33D8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(kPresence), 0u);
  // 9 is the value for nothing shown, which the presence test below also gets on screen 1.
  EXPECT_EQ(u32(kPresence + 12), 9u);
  EXPECT_EQ(u32(kPresence + 16), 9u);
  EXPECT_EQ(count(0x8251E018) + count(0x8251CFE8), 0u);
}

TEST_F(OnlineScreenStepsTest, PresenceUpdateSendsOnlyChangesOnScreensOneAndTwo) {
  game::screens::kFirstPlayerInput(base) = 2;
  auto update = [&](int8_t screen) {
    game::screens::manager(base).current = screen;
    ctx.r3 = kScreenManager;
    ctx.r4 = kPresence;
    sub_825A3658(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  };
  // The first player (user 2) is signed in online: the menu presence lands in
  // its context 5 (value 2) and its presence value (0).
  platform::xam::SetSignInState(2, 2);
  platform::xam::ClearUserContexts();
  // +16 holds the current value and +12 the one before it, so the first update that counts moves 4
  // to +12 and stores 9.
  put_u32(kPresence + 16, 4);
  update(0);
  EXPECT_EQ(u32(kPresence + 12), 0u) << "screen 0 does nothing";
  update(1);  // nothing shown: 9, a change from 4
  EXPECT_EQ(u32(kPresence + 12), 4u);
  EXPECT_EQ(u32(kPresence + 16), 9u);
  EXPECT_EQ(platform::xam::UserContext(2, 5), 2u);
  EXPECT_EQ(platform::xam::UserContext(2, 0x8001), 0u);
  // With the contexts wiped, a missing entry proves that the next update sent nothing.
  platform::xam::ClearUserContexts();
  update(2);
  EXPECT_EQ(platform::xam::UserContext(2, 5), std::nullopt) << "an unchanged value sends nothing";
  put_u8(0x83DB9BCC, 1);
  put_u8(0x83DB9BD8, 6);
  update(2);
  // The change from 9 to 6 is recorded, yet context 5 is not sent again.
  EXPECT_EQ(u32(kPresence + 16), 6u);
  EXPECT_EQ(platform::xam::UserContext(2, 5), std::nullopt);
}

TEST_F(OnlineScreenStepsTest, ClearStepsAndSessionLostTest) {
  for (PPCFunc* step : {sub_825A3748, sub_825A3890}) {
    put_u32(kPresence, 0x1234);
    ctx.r3 = kScreenManager;
    ctx.r4 = kPresence;
    step(ctx, base);
    EXPECT_EQ(u32(kPresence), 0u);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  // The clear and open step opens the channel element for the manager's
  // current screen: screen 4 takes animation variant 2, screen 1 variant 8.
  for (auto [screen, variant] : {std::pair<int8_t, uint8_t>{4, 2}, {1, 8}}) {
    SCOPED_TRACE(int{screen});
    put_u32(kPresence, 0x1234);
    // Zeroed on each turn so that the variant read afterwards comes from this call.
    put_u8(0x833BC6C0 + 1, 0);  // the display item template's variant
    game::screens::manager(base).current = screen;
    ctx.r3 = kScreenManager;
    ctx.r4 = kPresence;
    sub_825A37A8(ctx, base);
    EXPECT_EQ(u32(kPresence), 0u);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(u8(0x833BC6C0 + 1), variant);
  }
  struct Case {
    uint32_t online, flags, manager;
    int32_t state;
    uint32_t lost;
  };
  // Online, flag bits 0 and 31 each count as lost, bit 1 does not. States 2 and 3 hold that answer
  // back, but the last row passes a null manager and still reports lost, although the manager in
  // memory is in state 3.
  const Case cases[] = {{0, 1, kScreenManager, 1, 0},
                        {1, 1, kScreenManager, 1, 1},
                        {1, 0x80000000, kScreenManager, 0, 1},
                        {1, 2, kScreenManager, 1, 0},
                        {1, 1, kScreenManager, 2, 0},
                        {1, 1, kScreenManager, 3, 0},
                        {1, 1, 0, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.online << " " << c.flags << " " << c.state);
    game::screens::kOnlineFlag(base) = c.online;
    put_u32(0x8342D690, c.flags);
    game::screens::manager(base).state = c.state;
    ctx.r3 = c.manager;
    sub_825A3A80(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.lost);
  }
}

}  // namespace
}  // namespace velra::test
