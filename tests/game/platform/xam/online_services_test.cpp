// The offline console's online services: every request refused before it
// starts, the local profiles' ids and privileges, no voice or input-method
// engine, and a keyboard that answers with its default text.
#include <map>

#include "function_table.h"
#include "game_rows.h"
#include "game_test.h"
#include "platform/xam/mute_list.h"
#include "platform/xam/xam.h"

namespace velra::test {
namespace {

// Tests here sign users in and change their ids. That state outlives the fixture, so it is
// restored after each test.
class OnlineServicesTest : public GameTest {
 protected:
  void TearDown() override {
    platform::xam::RestoreSignIns();
    GameTest::TearDown();
  }
};

TEST_F(OnlineServicesTest, EveryRequestIsRefusedWithoutTouchingItsArguments) {
  // Counts how often each address occurs in the function table. The check for exactly 1 below
  // catches a routine that is missing as well as one listed twice.
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  constexpr uint32_t kArea = 0x40001000;
  // Counts visits to the one routine with a different error code, so its special case cannot drop
  // out of the rows unnoticed.
  size_t keystroke_reads = 0;
  for (const auto& m : game::rows::service_requests) {
    SCOPED_TRACE(testing::Message() << std::hex << m.routine);
    EXPECT_EQ(in_table[m.routine], 1);
    // Every argument register points into one watched area.
    for (uint32_t i = 0; i < 64; ++i) put_u32(kArea + 4 * i, 997);
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    // Eight registers spaced 32 bytes apart cover the 256 bytes, or 64 words, filled above. A
    // write through one of these pointers within its own 32 bytes therefore shows up as a word
    // that is no longer 997.
    for (uint32_t i = 0; i < 8; ++i) *regs[i] = kArea + 32 * i;
    guest::call_indirect(ctx, base, m.routine);
    const uint32_t expected = m.routine == 0x82782C18 ? 1167u : 1627u;
    keystroke_reads += m.routine == 0x82782C18;
    EXPECT_EQ(guest::r32(ctx.r3), expected);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(u32(kArea + 4 * i), 997u) << i;
  }
  EXPECT_EQ(keystroke_reads, 1u);
}

// The mute list answers per user for the four controllers; index 4 is past
// them and answers 1317 with the result word left alone.
TEST_F(OnlineServicesTest, MuteListQueryAnswersForTheFourControllers) {
  constexpr uint32_t kWord = 0x83100000;
  constexpr uint64_t kPlayer = 0x0009000012345678;
  // Only this pair of user and player is muted. The second and third cases change one half of the
  // pair each and must answer 0.
  platform::xam::SetMuted(3, kPlayer, true);
  struct Case {
    uint32_t user;
    uint64_t player;
    uint32_t result, word;
  } cases[] = {
      {3, kPlayer, 0, 1},
      {2, kPlayer, 0, 0},
      {3, kPlayer + 1, 0, 0},
      {4, kPlayer, 1317, 0xA5A5A5A5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    // The pattern tells a written 0 apart from a word that was not touched.
    put_u32(kWord, 0xA5A5A5A5);
    ctx.r3 = c.user, ctx.r4 = c.player, ctx.r5 = kWord;
    sub_829824D0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(u32(kWord), c.word);
  }
  // The fixture restores sign-ins only, so the mute entry is removed here.
  platform::xam::ClearMuteLists();
}

TEST_F(OnlineServicesTest, SignedInUsersHaveAnIdAndNoOnlinePrivilege) {
  constexpr uint32_t kOut = 0x40002000;
  // User 0 counts as signed in without any setup; user 2 has to be signed in first.
  platform::xam::SetSignInState(2, platform::xam::kSignedInOnline);
  for (const uint32_t user : {0u, 2u}) {
    put_u64(kOut, 0);
    ctx.r3 = user;
    ctx.r4 = kOut;
    sub_82781EC8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    // The default id is a fixed base plus the user index, so user 2 gets 0x0009000000000102.
    EXPECT_EQ(u64(kOut), 0x0009000000000100ull + user);
    // The word starts at 1, so the 0 expected below must come from the call: the query succeeds
    // and the answer is no.
    put_u32(kOut + 8, 1);
    ctx.r3 = user;
    ctx.r4 = 254;
    ctx.r5 = kOut + 8;
    sub_82781C08(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    EXPECT_EQ(u32(kOut + 8), 0u);
  }
  // User 1 is not signed in and 254 is no controller index; both get 1317 and the output stays
  // 0x77.
  for (const uint32_t user : {1u, 254u}) {
    put_u64(kOut, 0x77);
    ctx.r3 = user;
    ctx.r4 = kOut;
    sub_82781EC8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1317u);
    EXPECT_EQ(u64(kOut), 0x77u);
  }
  // A host may give a signed-in user another id, which the restore undoes.
  platform::xam::SetPlayerId(2, 0x0009000000400002ull);
  auto id_of = [&](uint32_t user) {
    put_u64(kOut, 0x77);
    ctx.r3 = user;
    ctx.r4 = kOut;
    sub_82781EC8(ctx, base);
    return u64(kOut);
  };
  EXPECT_EQ(id_of(2), 0x0009000000400002ull);
  EXPECT_EQ(id_of(0), 0x0009000000000100ull);
  // The restore also drops the sign-in of user 2, so the user is signed in again before the id is
  // read.
  platform::xam::RestoreSignIns();
  platform::xam::SetSignInState(2, platform::xam::kSignedInOnline);
  EXPECT_EQ(id_of(2), 0x0009000000000102ull);
}

TEST_F(OnlineServicesTest, NeitherTheVoiceNorTheInputMethodEngineOpens) {
  constexpr uint32_t kWords = 0x40003000;
  put_u32(kWords, 0);
  put_u32(kWords + 4, 0);
  ctx.r3 = kWords + 16;
  ctx.r4 = kWords + 4;
  ctx.r5 = kWords;
  sub_82985070(ctx, base);
  EXPECT_NE(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kWords), 0u) << "no engine";
  EXPECT_EQ(u32(kWords + 4), 0u) << "no worker";

  ctx.r3 = 0x82997E60;
  ctx.r4 = kWords + 16;
  sub_82995910(ctx, base);
  EXPECT_NE(guest::r32(ctx.r3), 0u);
  // Its conversion services refuse too; closing succeeds.
  for (auto* service : {sub_82995D00, sub_82995F78, sub_82995FB0, sub_82995FE8, sub_82996018}) {
    // The result of the previous service overwrote r3, so it is set again on each pass.
    ctx.r3 = kWords;
    service(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  }
  // r3 still holds the last service's error here, so the 0 must come from the close.
  sub_82995AC0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

TEST_F(OnlineServicesTest, KeyboardCompletesAtOnceWithTheDefaultTextCutToTheBuffer) {
  constexpr uint32_t kDefault = 0x40004000, kResult = 0x40004100, kBlock = 0x40004200;
  const std::u16string text = u"Session name";
  for (size_t i = 0; i <= text.size(); ++i)
    put_u16(kDefault + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  struct Case {
    uint32_t user, size;
    std::u16string result;
  };
  // The size counts 16-bit units including the terminator: 8 leaves room for the seven letters of
  // "Session", and 1 for the terminator alone.
  const Case cases[] = {{0, 16, u"Session name"}, {0xFF, 8, u"Session"}, {3, 1, u""}};
  for (const Case& c : cases) {
    // Twenty units reach past the largest buffer of 16, so the unit just after the buffer holds
    // 0xFFFF in each case.
    for (uint32_t i = 0; i < 20; ++i) put_u16(kResult + 2 * i, 0xFFFF);
    put_u32(kBlock, 997);
    ctx.r3 = c.user;
    ctx.r4 = 0;
    ctx.r5 = kDefault;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = kResult;
    ctx.r9 = c.size;
    ctx.r10 = kBlock;
    sub_82780F38(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 997u) << "accepted";
    EXPECT_EQ(u32(kBlock), 0u) << "and complete";
    EXPECT_EQ(guest::read_wstring(base, kResult, 32), c.result);
    EXPECT_EQ(u16(kResult + 2 * c.size), 0xFFFFu) << "nothing past the buffer";
  }
  ctx.r3 = 4;
  ctx.r10 = kBlock;
  sub_82780F38(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 87u) << "no such user";
}

}  // namespace
}  // namespace velra::test
