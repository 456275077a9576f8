// Hosting a session: the host create's refusals, slot accounting, flags,
// property and contexts; its completion and the local join; arbitration;
// and the settings rebuilt from a session description.
#include <gtest/gtest.h>

#include "matchmaker_fixture.h"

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
// private one; the platform session gets total - private public slots.
TEST_F(SessionHostingTest, SlotAccounting) {
  struct Case {
    uint8_t total, private_slots;
    std::vector<uint32_t> slots;
    uint32_t platform_public, platform_private;
  };
  const Case cases[] = {
      {0, 0, {3, 0, 1, 0}, 0, 0},
      {4, 4, {0, 3, 0, 1}, 0, 4},
      {4, 1, {2, 1, 1, 0}, 3, 1},
      {3, 0, {2, 0, 1, 0}, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.total} << "/" << int{c.private_slots});
    put_settings(1, c.total, c.private_slots);
    mm().completion_routine = 0;
    seen.clear();
    platform(kSessionCreate, 997);
    EXPECT_EQ(host(), 997u);
    EXPECT_EQ(slots(), c.slots);
    ASSERT_EQ(seen[kSessionCreate].size(), 1u);
    EXPECT_EQ(seen[kSessionCreate][0][2], c.platform_public);
    EXPECT_EQ(seen[kSessionCreate][0][3], c.platform_private);
    EXPECT_EQ(mm().completion_routine, 0x825287C0u);
    EXPECT_EQ(mm().state, 68u);
    EXPECT_EQ(root().phase, 7u);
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

// Flags 0x42F for game type 1, 0x43F (arbitrated) for 0; the user's
// property and contexts carry the matchmaking values; the create gets the
// user, the nonce, the information, the block and the handle slot.
TEST_F(SessionHostingTest, CreatePublishesValuesAndPassesFlags) {
  std::vector<uint32_t> property;
  answer(0x82525028, 0x1234);
  put_u32(0x83C13CC8, 0x0578);
  platform(kSetProperty, 0, [&](const Args& a, PPCContext&, uint8_t* b) {
    property = {guest::r32(a[0]), guest::r32(a[1]), guest::r32(a[2]),
                guest::load_u32(b, guest::r32(a[3]))};
  });
  std::vector<uint8_t> description;
  platform(0x82520828, 0, [&](const Args& a, PPCContext&, uint8_t* b) {
    EXPECT_EQ(guest::r32(a[0]), 0x83C136C8u);
    description.resize(38);
    guest::copy_from_guest(b, guest::r32(a[1]), description.data(), 38);
  });
  platform(kSessionCreate, 997);
  root().user.user_index = 2;
  put_settings(1, 4, 1);
  host();
  put_settings(0, 4, 1);
  mm().completion_routine = 0;
  host();
  ASSERT_EQ(seen[kSessionCreate].size(), 2u);
  EXPECT_EQ(seen[kSessionCreate][0][0], 0x42Fu);
  EXPECT_EQ(seen[kSessionCreate][1][0], 0x43Fu);
  const auto& args = seen[kSessionCreate][1];
  EXPECT_EQ(args[1], 2u);
  EXPECT_EQ(args[4], kMm + 0);
  EXPECT_EQ(args[5], kMm + 8);
  EXPECT_EQ(args[6], kBlock);
  EXPECT_EQ(args[7], kHandle);
  EXPECT_EQ(property, (std::vector<uint32_t>{2, 0x10000002, 4, 0x34780000}));
  using platform::xam::UserContext;
  EXPECT_EQ(UserContext(2, 0x800A), 0u);
  EXPECT_EQ(UserContext(2, 0x800B), 0u);
  EXPECT_EQ(UserContext(2, 6), 0x16u);
  EXPECT_EQ(UserContext(2, 1), 0x11u);
  EXPECT_EQ(UserContext(2, 0), 0x10u);
  EXPECT_EQ(mm().slots.game_type, 0u);
  EXPECT_EQ(mm().slots.title_context, 0x10u);
  // The session layer gets the description: contexts 6 and 1 at +0 and +5,
  // the name from +6, the rest zero.
  std::vector<uint8_t> expected(38, 0);
  expected[0] = 0x16;
  expected[5] = 0x11;
  expected[7] = 'R', expected[9] = 'i', expected[11] = 'o';
  EXPECT_EQ(description, expected);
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

// The completion with total = private = 4: the member record has bit 14,
// the local join asks for a private slot; an all-zero session id brings no
// link up. A local join done at once is state 2 and phase 10.
TEST_F(SessionHostingTest, CompletionJoinsThePrivateHost) {
  put_settings(1, 4, 4);
  platform(kSessionCreate, 997);
  host();
  mm().session = 0x5100;
  std::vector<uint16_t> member_flags;
  platform(kAddOnlyPeer, 0, [&](const Args& a, PPCContext&, uint8_t* b) {
    member_flags.push_back(guest::load_u16(b, guest::r32(a[0]) + 16));
  });
  answers[0x82526680] = [](PPCContext& c, uint8_t* b) {
    guest::store_u16(b, guest::r32(c.r3) + 16, 0x0021);  // flags of the local record
  };
  platform(kLocalJoin, 0);
  mm().completion_routine = 0;
  EXPECT_EQ(run(sub_825287C0, 0), 0u);
  EXPECT_EQ(member_flags, (std::vector<uint16_t>{0x4021}));
  EXPECT_EQ(u32(0x83DC95C4), 1u);
  const auto& join = seen[kLocalJoin].at(0);
  EXPECT_EQ(join[0], 0x5100u);
  EXPECT_EQ(join[1], 1u);
  EXPECT_EQ(join[2], game::online::kNetworkRoot + 7084);
  EXPECT_EQ(join[3], 0x83DC95C4u);
  EXPECT_EQ(join[4], kBlock);
  EXPECT_EQ(count(kLinkUp), 0u);
  EXPECT_EQ(mm().created, 1u);
  EXPECT_EQ(mm().joined, 1u);
  EXPECT_EQ(mm().state, 2u);
  EXPECT_EQ(root().phase, 10u);
}

// With public slots the record's bit 14 is cleared, and a session id brings
// the link up for it.
TEST_F(SessionHostingTest, CompletionWithPublicSlotsBringsTheLinkUp) {
  put_settings(1, 4, 1);
  platform(kSessionCreate, 997);
  host();
  mm().completion_routine = 0;
  put_u64(kMm + 8, 0x0102030405060708ull);
  std::vector<uint16_t> member_flags;
  platform(kAddOnlyPeer, 0, [&](const Args& a, PPCContext&, uint8_t* b) {
    member_flags.push_back(guest::load_u16(b, guest::r32(a[0]) + 16));
  });
  answers[0x82526680] = [](PPCContext& c, uint8_t* b) {
    guest::store_u16(b, guest::r32(c.r3) + 16, 0x4021);
  };
  platform(kLinkUp, 0);
  platform(kLocalJoin, 997);
  EXPECT_EQ(run(sub_825287C0, 0), 997u);
  EXPECT_EQ(member_flags, (std::vector<uint16_t>{0x0021}));
  EXPECT_EQ(u32(0x83DC95C4), 0u);
  ASSERT_EQ(seen[kLinkUp].size(), 1u);
  EXPECT_EQ(seen[kLinkUp][0][0], kMm + 84);
  EXPECT_EQ(seen[kLinkUp][0][2], kMm + 8);
  EXPECT_EQ(mm().completion_routine, 0x825295E8u);
  EXPECT_EQ(mm().state, 73u);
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

// Arbitration: only game type 0; the size is asked first, the buffer
// allocated, the request issued with it (state 76); its completion gives
// 12, or 140 on failure.
TEST_F(SessionHostingTest, ArbitrationRegistration) {
  mm().slots.game_type = 1;
  EXPECT_EQ(run(sub_8252A488), 0u);
  EXPECT_TRUE(seen[kRegister].empty());

  mm().slots.game_type = 0;
  mm().session = 0x5100;
  mm().nonce = 0x0102030405060708ull;
  mm().state = 2;
  // The size question (no buffer) answers 122 with 200 bytes; the request
  // with the buffer is pending.
  platform(kRegister, 997, [](const Args& a, PPCContext& c, uint8_t* b) {
    if (guest::r32(a[4]) != 0) return;
    guest::store_u32(b, guest::r32(a[3]), 200);
    c.r3 = 122;
  });
  EXPECT_EQ(run(sub_8252A488), 997u);
  ASSERT_EQ(seen[kRegister].size(), 2u);
  EXPECT_EQ(seen[kRegister][0][0], 0x5100u);
  EXPECT_EQ(seen[kRegister][0][2], 0x0102030405060708ull);
  EXPECT_EQ(seen[kRegister][0][5], 0u);
  EXPECT_NE(mm().arbitration_buffer, 0u);
  EXPECT_EQ(seen[kRegister][1][4], mm().arbitration_buffer);
  EXPECT_EQ(seen[kRegister][1][5], kBlock);
  EXPECT_EQ(mm().state, 76u);
  EXPECT_EQ(mm().completion_routine, 0x8252A5F8u);

  EXPECT_EQ(run(sub_8252A5F8, 0), 0u);
  EXPECT_EQ(mm().state, 12u);
  EXPECT_EQ(run(sub_8252A5F8, 5), 5u);
  EXPECT_EQ(mm().state, 140u);

  // A size question answered otherwise is returned, the state untouched.
  mm().completion_routine = 0;
  mm().state = 2;
  answers[kRegister] = [](PPCContext& c, uint8_t*) { c.r3 = 1627; };
  EXPECT_EQ(run(sub_8252A488), 1627u);
  EXPECT_EQ(mm().state, 2u);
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

}  // namespace
}  // namespace velra::test
