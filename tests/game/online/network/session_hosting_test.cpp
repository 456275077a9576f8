// Hosting a session: the host create's refusals, slot accounting, flags,
// property and contexts; its completion and the local join; arbitration;
// and the settings rebuilt from a session description.
#include <gtest/gtest.h>

#include "matchmaker_fixture.h"
#include "online/session/net_records.h"

namespace velra::test {
namespace {

using game::online::kNoHandle;

class SessionHostingTest : public MatchmakerFixture {
 protected:
  static constexpr uint32_t kSettings = 0x83E65000;

  void SetUp() override {
    MatchmakerFixture::SetUp();
    put_settings(1, 4, 1);
  }
  void put_settings(uint8_t game_type, uint8_t total, uint8_t private_slots) {
    const char16_t name[] = u"Rio";
    for (uint32_t i = 0; i < 4; ++i) put_u16(kSettings + 2 * i, name[i]);
    put_u8(kSettings + 32, game_type);
    put_u8(kSettings + 33, 0x16);  // context 6
    put_u8(kSettings + 34, total);
    put_u8(kSettings + 35, private_slots);
    put_u8(kSettings + 36, 0x10);  // context 0
    put_u8(kSettings + 37, 0x11);  // context 1
  }
  uint32_t host() { return run(sub_82528428, kSettings); }
  std::vector<uint32_t> slots() {
    const auto& s = mm().slots;
    return {s.open_public, s.open_private, s.filled_public, s.filled_private};
  }
};

// The host takes one slot itself: a public one while there are any, else a
// private one. The slots are counted before the platform create, so they
// stay when the offline platform refuses it (1627, reported as code 131).
TEST_F(SessionHostingTest, SlotAccounting) {
  struct Case {
    uint8_t total, private_slots;
    std::vector<uint32_t> slots;
  };
  const Case cases[] = {
      {0, 0, {3, 0, 1, 0}},
      {4, 4, {0, 3, 0, 1}},
      {4, 1, {2, 1, 1, 0}},
      {3, 0, {2, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.total} << "/" << int{c.private_slots});
    put_settings(1, c.total, c.private_slots);
    mm().completion_routine = 0;
    root().phase = 3;
    EXPECT_EQ(host(), 1627u);
    EXPECT_EQ(slots(), c.slots);
    EXPECT_EQ(mm().completion_routine, 0u);
    EXPECT_EQ(mm().state, 132u);
    EXPECT_EQ(root().phase, 8u);
  }
}

// Refusals go through code 131 (state 132, pending 6, phase 8) and never
// reach the platform.
TEST_F(SessionHostingTest, RefusalsReportCode131) {
  struct Case {
    uint32_t user;
    uint32_t routine;
    uint8_t total, private_slots;
    uint32_t result;
  };
  const Case cases[] = {
      {4, 0, 4, 1, 1245},
      {0, 0x8252A300, 4, 1, 170},
      {0, 0, 2, 3, 87},
  };
  platform(kSessionCreate, 997);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    root().user.user_index = c.user;
    mm().completion_routine = c.routine;
    put_settings(1, c.total, c.private_slots);
    root().phase = 3;
    root().pending_phase = 39;
    EXPECT_EQ(host(), c.result);
    EXPECT_EQ(mm().state, 132u);
    EXPECT_EQ(root().phase, 8u);
    EXPECT_EQ(root().pending_phase, 6u);
  }
  EXPECT_TRUE(seen[kSessionCreate].empty());
}

// The host's platform create: flags 0x42F, with arbitration (0x10) for every
// game type but 1; the user, the public and private slot totals, and the
// Matchmaker's nonce, session information, completion block and handle.
TEST_F(SessionHostingTest, TheHostCreateFlagsFollowTheGameType) {
  struct Case {
    uint8_t game_type;
    uint64_t flags;
  };
  for (const Case& c : {Case{1, 0x42F}, Case{0, 0x43F}, Case{2, 0x43F}}) {
    SCOPED_TRACE(int{c.game_type});
    seen.clear();
    mm().completion_routine = 0;
    root().user.user_index = 1;
    put_settings(c.game_type, 4, 1);
    platform(kSessionCreate, 1627);
    EXPECT_EQ(host(), 1627u);
    ASSERT_EQ(seen[kSessionCreate].size(), 1u);
    EXPECT_EQ(seen[kSessionCreate][0],
              (Args{c.flags, 1, 3, 1, kMm + offsetof(game::online::Matchmaker, nonce),
                    kMm + offsetof(game::online::Matchmaker, session_info), kBlock, kHandle}));
  }
}

// The user's contexts carry the matchmaking values and the session layer
// gets the description (contexts 6 and 1 at +0 and +5, the name from +6,
// the rest zero) in its session block, its settings revision one higher.
TEST_F(SessionHostingTest, CreatePublishesValuesAndContexts) {
  auto& rec = game::online::session_record(base);
  rec.settings_revision = 41;
  root().user.user_index = 2;
  put_settings(0, 4, 1);
  EXPECT_EQ(host(), 1627u);
  using platform::xam::UserContext;
  EXPECT_EQ(UserContext(2, 0x800A), 0u);
  EXPECT_EQ(UserContext(2, 0x800B), 0u);
  EXPECT_EQ(UserContext(2, 6), 0x16u);
  EXPECT_EQ(UserContext(2, 1), 0x11u);
  EXPECT_EQ(UserContext(2, 0), 0x10u);
  EXPECT_EQ(mm().slots.game_type, 0u);
  EXPECT_EQ(mm().slots.title_context, 0x10u);
  std::vector<uint8_t> expected(38, 0);
  expected[0] = 0x16;
  expected[5] = 0x11;
  expected[7] = 'R', expected[9] = 'i', expected[11] = 'o';
  EXPECT_EQ(bytes(game::online::kSessionRecord + 1304, 38), expected);
  EXPECT_EQ(rec.settings_revision, 42u);
}

// The create's completion makes the local player the session layer's only
// peer, except while becoming the new host (migration 5), where it is
// there already. The offline platform then refuses the local join: code
// 136, then 131.
TEST_F(SessionHostingTest, RehostingDoesNotReAddTheLocalPlayer) {
  for (const uint32_t migration : {5u, 0u}) {
    SCOPED_TRACE(migration);
    game::online::peer_table(base).count = 0;
    mm().migration_state = migration;
    mm().completion_routine = 0;
    root().phase = 3;
    EXPECT_EQ(run(sub_825287C0, 0), 1627u);
    EXPECT_EQ(mm().created, 1u);
    EXPECT_EQ(game::online::peer_table(base).count, migration == 5 ? 0u : 1u);
    EXPECT_EQ(mm().state, 132u);
  }
}

// The completion: the local peer's record has bit 14 (private slot) only
// when the session has no public slot, and the local join asks for a
// private slot then (the word at 0x83DC95C4); the offline platform refuses
// the join (codes 136 and 131).
TEST_F(SessionHostingTest, CompletionJoinsThePrivateHost) {
  struct Case {
    uint8_t private_slots;
    uint16_t private_bit;
    uint32_t private_word;
  };
  for (const Case& c : {Case{4, 0x4000, 1}, Case{1, 0, 0}}) {
    SCOPED_TRACE(int{c.private_slots});
    put_settings(1, 4, c.private_slots);
    mm().completion_routine = 0;
    host();
    game::online::peer_table(base).count = 0;
    put_u32(0x83DC95C4, 0xEEEEEEEE);
    root().phase = 3;
    EXPECT_EQ(run(sub_825287C0, 0), 1627u);
    EXPECT_EQ(game::online::peer_table(base).count, 1u);
    EXPECT_EQ(game::online::peer_table(base).peers[0].flags & 0x4000, c.private_bit);
    EXPECT_EQ(u32(0x83DC95C4), c.private_word);
    EXPECT_EQ(mm().created, 1u);
    EXPECT_EQ(mm().joined, 0u);
    EXPECT_EQ(mm().state, 132u);
  }
}

// Failures: a failed create result is code 131; a refused local join is
// code 136 and then 131; an asynchronous local-join failure clears all.
TEST_F(SessionHostingTest, FailedCompletionsAndJoins) {
  EXPECT_EQ(run(sub_825287C0, 1627), 1627u);
  EXPECT_EQ(mm().state, 132u);
  EXPECT_EQ(root().phase, 8u);

  platform(kLocalJoin, 1627);
  root().phase = 3;
  EXPECT_EQ(run(sub_825287C0, 0), 1627u);
  EXPECT_EQ(mm().state, 132u);

  mm().created = 1;
  mm().joined = 0;
  root().phase = 3;
  root().pending_phase = 39;
  EXPECT_EQ(run(sub_825295E8, 0x80004005), 0x80004005u);
  EXPECT_EQ(mm().created, 0u);  // cleared
  EXPECT_EQ(mm().state, 137u);
  EXPECT_EQ(root().phase, 8u);
  EXPECT_EQ(root().pending_phase, 6u);

  // Busy: code 136 and 170 without a platform call.
  seen.clear();
  mm().completion_routine = 0x8252A300;
  EXPECT_EQ(run(sub_825294D0, 0), 170u);
  EXPECT_EQ(mm().state, 137u);
  EXPECT_TRUE(seen[kLocalJoin].empty());
}

// Arbitration: only game type 0 registers; the offline platform refuses
// the size question, whose answer is returned with the state untouched;
// the registration's completion gives 12, or 140 on failure.
TEST_F(SessionHostingTest, ArbitrationRegistration) {
  mm().slots.game_type = 1;
  mm().state = 2;
  EXPECT_EQ(run(sub_8252A488), 0u);
  EXPECT_EQ(mm().state, 2u);

  mm().slots.game_type = 0;
  mm().session = 0x5100;
  EXPECT_EQ(run(sub_8252A488), 1627u);
  EXPECT_EQ(mm().state, 2u);
  EXPECT_EQ(mm().arbitration_buffer, 0u);
  EXPECT_EQ(mm().completion_routine, 0u);

  EXPECT_EQ(run(sub_8252A5F8, 0), 0u);
  EXPECT_EQ(mm().state, 12u);
  EXPECT_EQ(run(sub_8252A5F8, 5), 5u);
  EXPECT_EQ(mm().state, 140u);
}

class SessionSettingsTest : public MatchmakerFixture {};

// Settings from slot words (in pairs, the first word high) and a
// description: game type w0, context 6 from byte 0, total = all four
// counts and private = the private ones (low bytes), context 0 = w1,
// context 1 from byte 5; a name without a terminator in 16 gives "".
TEST_F(SessionSettingsTest, SettingsFromDescription) {
  constexpr uint32_t kSettingsOut = 0x83E65000;
  constexpr uint32_t kDescription = 0x83E65100;
  put_u8(kDescription + 0, 2);
  put_u8(kDescription + 5, 5);
  const char16_t name[] = u"Ana";
  for (uint32_t i = 0; i < 4; ++i) put_u16(kDescription + 6 + 2 * i, name[i]);
  for (uint32_t i = 0; i < 38; ++i) put_u8(kSettingsOut + i, 0xEE);
  ctx.r3 = kSettingsOut;
  ctx.r4 = (uint64_t{1} << 32) | 9;
  ctx.r5 = (uint64_t{0x103} << 32) | 1;
  ctx.r6 = (uint64_t{2} << 32) | 1;
  ctx.r7 = kDescription;
  sub_825256E8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kSettingsOut);
  EXPECT_EQ(bytes(kSettingsOut + 32, 6), (std::vector<uint8_t>{1, 2, 7, 2, 9, 5}));
  EXPECT_EQ(u16(kSettingsOut), 'A');
  EXPECT_EQ(u16(kSettingsOut + 6), 0u);

  for (uint32_t i = 0; i < 16; ++i) put_u16(kDescription + 6 + 2 * i, 'x');
  ctx.r3 = kSettingsOut;
  ctx.r7 = kDescription;
  sub_825256E8(ctx, base);
  EXPECT_EQ(u16(kSettingsOut), 0u);
  EXPECT_EQ(bytes(kSettingsOut, 32), std::vector<uint8_t>(32, 0));
}

// While becoming the new host (migration 5) the session goes into the
// second handle, the phase stays and the local player is not re-added.
TEST_F(SessionHostingTest, RehostingUsesTheSecondHandle) {
  mm().migration_state = 5;
  mm().second_session = 0x5200;
  platform(kSessionCreate, 997);
  EXPECT_EQ(host(), 997u);
  mm().completion_routine = 0;
  EXPECT_EQ(seen[kSessionCreate][0][7], kSecondHandle);
  EXPECT_EQ(root().phase, 3u);
  platform(kLocalJoin, 997);
  EXPECT_EQ(run(sub_825287C0, 0), 997u);
  EXPECT_EQ(count(kAddOnlyPeer), 0u);
  ASSERT_EQ(seen[kLocalJoin].size(), 1u);
  EXPECT_EQ(seen[kLocalJoin][0][0], 0x5200u);
}

}  // namespace
}  // namespace velra::test
