// The shared member list and settings: the host's changes go out on their
// broadcasts and are repeated after more than 200 ms until acknowledged;
// received settings are adopted when not older and acknowledged with
// subtype 26; an older version is answered by a member and dropped by the
// host; a new round steps the round counter and, off the host, offers the
// list to the host.
#include "online/network/session_block_fixture.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

constexpr uint64_t kH = 0x0000000B00000002ull;
constexpr uint64_t kA = 0x0000000C00000003ull;
constexpr uint32_t kHostAddress = 0x0A000001;
constexpr uint32_t kAAddress = 0x0A000003;
constexpr uint32_t kDescription = 0x83E45000;

class SessionMessagesTest : public SessionBlockFixture {
 protected:
  // The version word at +21 of a sent list or settings message.
  static uint32_t version_of(const Sent& s) {
    // The version is stored high byte first in bytes 21 to 24. `at` throws on a message that is
    // too short, which fails the test instead of reading past the end.
    return uint32_t{s.bytes.at(21)} << 24 | uint32_t{s.bytes.at(22)} << 16 |
           uint32_t{s.bytes.at(23)} << 8 | s.bytes.at(24);
  }
  // A settings message of `version` whose payload bytes after the version are
  // `fill`.
  void receive_settings(uint64_t sender, uint32_t version, uint8_t fill) {
    // The 75 bytes are the 2-byte length field plus the 73 it announces. The fill has to come
    // first, because the header fields and the version are then written over it and leave bytes 25
    // to 74 as payload.
    guest::fill_guest(base, kMessage, fill, 75);
    put_u16(kMessage, 73);
    put_u8(kMessage + 2, 17);
    put_u16(kMessage + 11, 0);
    put_u64(kMessage + 3, 0);
    put_u64(kMessage + 13, sender);
    put_u32(kMessage + 21, version);
    ctx.r3 = kRecord;
    ctx.r4 = kMessage;
    sub_825208C0(ctx, base);
  }
  void step() { request_step(); }
  // Being first in the list is what makes a player host, so the two setups differ in who leads it.
  // The peer records supply the addresses that the sends are checked against.
  void as_member() {
    list_members({kH, local});
    peers({{kH, kHostAddress}, {local, 0x0A000002}});
  }
  void as_host() {
    list_members({local, kA});
    peers({{local, 0x0A000002}, {kA, kAAddress}});
  }
};

TEST_F(SessionMessagesTest, AMemberAdoptsSameOrNewerSettingsAndAcknowledgesThem) {
  as_member();
  room().settings_revision = 7;
  // Version 7 equals the stored one and 9 is newer; both must be taken over.
  for (uint32_t version : {7u, 9u}) {
    SCOPED_TRACE(version);
    sent.clear();
    receive_settings(kH, version, static_cast<uint8_t>(version));
    EXPECT_EQ(room().settings_revision.get(), version);
    // Payload byte 25 of the message goes to +1304, so the last one, byte 74, goes to 1304 + 49 =
    // 1353.
    EXPECT_EQ(u8(kRecord + 1353), version) << "the last payload byte is adopted too";
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 8);
    EXPECT_EQ(sent[0].code, 26);
    EXPECT_EQ(sent[0].word22, version);
    EXPECT_EQ(sent[0].to, kHostAddress);
  }
}

TEST_F(SessionMessagesTest, OlderSettingsAreAnsweredByAMemberAndDroppedByTheHost) {
  as_member();
  room().settings_revision = 7;
  // A marker that differs from the 0x11 fill, so a payload copied in spite of its older version
  // would be visible.
  put_u8(kRecord + 1353, 0x44);
  receive_settings(kH, 6, 0x11);
  EXPECT_EQ(room().settings_revision.get(), 7u);
  EXPECT_EQ(u8(kRecord + 1353), 0x44);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 17) << "the member's own settings go to the host";
  EXPECT_EQ(version_of(sent[0]), 7u);
  EXPECT_EQ(sent[0].to, kHostAddress);

  sent.clear();
  // The same older version now reaches the host, which keeps its settings and does not answer at
  // all.
  as_host();
  receive_settings(kA, 6, 0x11);
  EXPECT_EQ(room().settings_revision.get(), 7u);
  EXPECT_EQ(u8(kRecord + 1353), 0x44);
  EXPECT_TRUE(sent.empty());
}

TEST_F(SessionMessagesTest, TheHostRelaysAdoptedSettingsOnItsBroadcast) {
  as_host();
  room().settings_revision = 3;
  receive_settings(kA, 5, 0x22);
  // The single message is the broadcast itself; it goes back to the member the settings came from,
  // with no separate acknowledgement.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 17);
  EXPECT_EQ(version_of(sent[0]), 5u);
  EXPECT_EQ(sent[0].to, kAAddress);
  EXPECT_EQ(u32(kSettingsSlot + 68), 5u) << "the broadcast carries the adopted version";
}

TEST_F(SessionMessagesTest, TheListIsRepeatedAfterMoreThan200MsUntilAcknowledged) {
  as_host();
  members().revision = 4;
  sub_82520F78(ctx, base);
  EXPECT_EQ(members().revision.get(), 5u);
  ASSERT_EQ(sent.size(), 1u) << "the start sends at once";
  EXPECT_EQ(sent[0].type, 16);
  EXPECT_EQ(sent[0].to, kAAddress);
  step();
  EXPECT_EQ(sent.size(), 1u) << "not again within 200 ms";
  // The clock is moved to 201 ms because the interval must be exceeded; exactly 200 would not
  // trigger a repeat.
  orun::AdvanceGuestClocks(201);
  step();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].type, 16);
  // Code 23 acknowledges the list and has to name the version being broadcast, here 5. kA is the
  // one member besides the host, so this completes the set.
  receive_control(kA, 23, 5);
  // Time is advanced past the interval again, so the missing repeat is due to the acknowledgement
  // and not to the clock.
  orun::AdvanceGuestClocks(201);
  step();
  EXPECT_EQ(sent.size(), 2u) << "acknowledged: no more repeats";
}

TEST_F(SessionMessagesTest, NewSettingsReplaceTheDescriptionAndGoOutWithTheNextVersion) {
  as_host();
  room().settings_revision = 2;
  for (uint32_t i = 0; i < 38; ++i) put_u8(kDescription + i, static_cast<uint8_t>(0x40 + i));
  // The description covers +1304 to +1341. The next byte, +1342, is the round counter, which new
  // settings must not reset.
  put_u8(kRecord + 1342, 0x99);
  ctx.r3 = kRecord;
  ctx.r4 = kDescription;
  sub_82520828(ctx, base);
  EXPECT_EQ(u8(kRecord + 1304), 0x40);
  EXPECT_EQ(u8(kRecord + 1341), 0x40 + 37);
  EXPECT_EQ(u8(kRecord + 1342), 0x99) << "only the 38 bytes of the description";
  EXPECT_EQ(room().settings_revision.get(), 3u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 17);
  EXPECT_EQ(version_of(sent[0]), 3u);
  EXPECT_EQ(sent[0].bytes.at(21 + 4), 0x40);
}

TEST_F(SessionMessagesTest, ANewRoundWrapsTheCounterAndOffTheHostOffersTheList) {
  as_member();
  room().settings_revision = 10;
  // The round counter is a single byte, so stepping it from 255 gives 0.
  put_u8(kRecord + 1342, 255);
  members().entries[0].flags = 0x0040 | 0x0010;
  members().entries[1].flags = 0x0040;
  sub_82520D88(ctx, base);
  EXPECT_EQ(u8(kRecord + 1342), 0);
  EXPECT_EQ(room().settings_revision.get(), 11u);
  EXPECT_EQ(members().entries[0].flags.get(), 0x0010u) << "only the readiness flag is cleared";
  EXPECT_EQ(members().entries[1].flags.get(), 0u);
  // A member sends the list first and the settings second, both as offers to the host; the host
  // below starts its broadcasts in the opposite order.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, 16);
  EXPECT_EQ(sent[1].type, 17);
  EXPECT_EQ(sent[0].to, kHostAddress);
  EXPECT_EQ(room().pending_request.get(), 3u);

  sent.clear();
  as_host();
  members().revision = 2;  // a version 0 counts as acknowledged by everyone
  // Reset because the member's run left 3 here; the host must leave it at 0, having nobody to ask.
  room().pending_request = 0;
  sub_82520D88(ctx, base);
  ASSERT_EQ(sent.size(), 2u) << "the host starts both broadcasts";
  EXPECT_EQ(sent[0].type, 17);
  EXPECT_EQ(sent[1].type, 16);
  EXPECT_EQ(room().pending_request.get(), 0u);
}

TEST_F(SessionMessagesTest, ANonHostPreparesBothBroadcastsButSendsNothing) {
  as_member();
  members().revision = 6;
  room().settings_revision = 8;
  sub_82520A68(ctx, base);
  EXPECT_TRUE(sent.empty());
  // The slots are loaded with the current versions, 6 and 8, even though no message leaves; unlike
  // the start of a changed list, this does not step the revision.
  EXPECT_EQ(u32(kMemberSlot + 68), 6u);
  EXPECT_EQ(u32(kSettingsSlot + 68), 8u);
  EXPECT_EQ(members().revision.get(), 6u) << "versions are kept";
}

}  // namespace
}  // namespace velra::test
