// Reliable slots: the member list and settings repeated to every peer until
// it acknowledges the slot's sequence number.
#include "online/session/session_room_fixture.h"

namespace velra::test {
namespace {

constexpr uint64_t kP1 = 0x0000000B00000001ull;
constexpr uint64_t kP2 = 0x0000000C00000001ull;
constexpr uint64_t kP3 = 0x0000000D00000001ull;
constexpr uint64_t kP4 = 0x0000000E00000001ull;
constexpr uint32_t kAck = 0x83E43000;

// The helpers drive one slot through its life: store_list fills it, step runs one resend pass,
// acknowledge delivers a peer's reply, and age makes entries due without waiting. Outgoing
// messages gather in sent, so a test clears it before the pass it wants to observe.
class ReliableSlotTest : public SessionRoomFixture {
 protected:
  game::online::ReliableSlot& slot() { return room().member_slot; }
  // A member list message of the local block, stored with `sequence`.
  void store_list(uint32_t sequence) {
    ctx.r3 = kMessage;
    ctx.r4 = kMembers;
    sub_8251AAF8(ctx, base);
    ctx.r3 = kMemberSlot;
    ctx.r4 = kMessage;
    ctx.r5 = sequence;
    sub_8251E988(ctx, base);
  }
  // Returns 1 while some peer still owes an acknowledgement of the stored sequence number, and 0
  // once none does or when the local machine is not the host.
  uint32_t step() {
    ctx.r3 = kMemberSlot;
    sub_8251E758(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Builds the reply by hand: the sender's id lies at +13 and the acknowledged number at +22. The
  // rest of the 30 bytes is zeroed first, so nothing from an earlier reply remains.
  void acknowledge(uint64_t from, uint32_t sequence) {
    guest::fill_guest(base, kAck, 0, 30);
    put_u8(kAck + 2, 8);
    put_u64(kAck + 13, from);
    put_u8(kAck + 21, 23);
    put_u32(kAck + 22, sequence);
    ctx.r3 = kMemberSlot;
    ctx.r4 = kAck;
    sub_8251E908(ctx, base);
  }
  // Every entry's last send lies more than 200 ms back.
  void age() {
    for (auto& e : slot().entries) e.last_send = now() - 201;
  }
};

TEST_F(ReliableSlotTest, TheStoreSendsAtOnceAndRepeatsOnlyAfter200ms) {
  list_members({local});
  peers({{local, 0x0A000001}, {kP1, 0x0A000002}, {kP2, 0x0A000003}});
  members().revision = 7;
  store_list(7);
  EXPECT_EQ(sent_to(), (std::vector<uint32_t>{0x0A000002, 0x0A000003})) << "not to itself";
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, 16);
  EXPECT_EQ(sent[0].size, 94u);
  EXPECT_EQ(slot().entries[0].id.get(), local) << "the local machine has its entry too";
  EXPECT_EQ(slot().pending.get(), 1u);
  sent.clear();
  EXPECT_EQ(step(), 1u);
  EXPECT_TRUE(sent.empty()) << "sent less than 200 ms ago";
  age();
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(sent_to(), (std::vector<uint32_t>{0x0A000002, 0x0A000003}));
}

TEST_F(ReliableSlotTest, NumberZeroIsSentAndRepeatedUntilAcknowledged) {
  // The revision right after a reset: 0 is no acknowledgement of 0.
  list_members({local});
  peers({{local, 0x0A000001}, {kP1, 0x0A000002}});
  members().revision = 0;
  store_list(0);
  EXPECT_EQ(sent_to(), std::vector<uint32_t>{0x0A000002});
  EXPECT_EQ(slot().pending.get(), 1u);
  // kP2 joins after the store. Entries are not aged before the next step, so kP1 is not due yet
  // and the one send seen must be kP2's first.
  peers({{local, 0x0A000001}, {kP1, 0x0A000002}, {kP2, 0x0A000003}});
  sent.clear();
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(sent_to(), std::vector<uint32_t>{0x0A000003}) << "a later peer is no done peer";
  acknowledge(kP1, 0);
  acknowledge(kP2, 0);
  sent.clear();
  age();
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ReliableSlotTest, OnlyTheCurrentSequenceNumberStopsTheResends) {
  list_members({local});
  peers({{local, 0x0A000001}, {kP1, 0x0A000002}, {kP2, 0x0A000003}});
  store_list(7);
  // The reply for 6 is recorded in kP1's entry but does not match the stored 7, so kP1 stays due
  // while kP2 is finished.
  acknowledge(kP1, 6);
  acknowledge(kP2, 7);
  EXPECT_EQ(slot().entries[1].acked.get(), 6u);
  sent.clear();
  age();
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(sent_to(), std::vector<uint32_t>{0x0A000002}) << "an older acknowledgement keeps them";
  acknowledge(kP1, 7);
  sent.clear();
  age();
  // The local id never acknowledges, yet the result is 0: its own entry does not hold the slot
  // open.
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(sent.empty());
  acknowledge(kP3, 7);  // an unknown sender
  for (const auto& e : slot().entries) EXPECT_NE(e.id.get(), kP3);
}

TEST_F(ReliableSlotTest, APeerThatJoinsLaterIsServedOnlyWhileAnEntryIsFree) {
  list_members({local});
  peers({{local, 1}, {kP1, 2}});
  store_list(3);
  peers({{local, 1}, {kP1, 2}, {kP2, 3}});
  sent.clear();
  step();
  EXPECT_EQ(sent_to(), std::vector<uint32_t>{3}) << "P2 takes a free entry and is sent at once";
  EXPECT_EQ(slot().entries[2].id.get(), kP2);

  peers({{local, 1}, {kP1, 2}, {kP2, 3}, {kP3, 4}});
  // This store hands the entries to the four current peers, kP3 included. When kP3 leaves, its
  // entry stays taken, which is why kP4 finds none.
  store_list(4);
  peers({{local, 1}, {kP1, 2}, {kP2, 3}, {kP4, 5}});  // P3 left, P4 came
  sent.clear();
  age();
  step();
  EXPECT_EQ(sent_to(), (std::vector<uint32_t>{2, 3})) << "no entry for P4 until the next store";
}

TEST_F(ReliableSlotTest, OffTheHostNothingIsSentAndNoAcknowledgementCounts) {
  // With kP1 first in the member list, the local machine is not the host.
  list_members({kP1, local});
  peers({{kP1, 2}, {local, 1}});
  store_list(5);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(slot().pending.get(), 0u);
  acknowledge(kP1, 5);
  EXPECT_EQ(slot().entries[0].acked.get(), 0u);
}

// A message larger than the slot is not kept: nothing is sent from it and the
// next slot is untouched.
TEST_F(ReliableSlotTest, AMessageLargerThanTheSlotIsNotKept) {
  list_members({local});
  peers({{local, 1}, {kP1, 2}});
  // The fill is longer than the 600 bytes the message claims, so a copy running past the slot
  // would carry 0x5A bytes over the marker placed in the settings slot.
  guest::fill_guest(base, kMessage, 0x5A, 700);
  put_u16(kMessage, 600);
  put_u16(kMessage + 11, 0);
  put_u32(kSettingsSlot, 0x12345678);
  ctx.r3 = kMemberSlot;
  ctx.r4 = kMessage;
  ctx.r5 = 1;
  sub_8251E988(ctx, base);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(u32(kMemberSlot + 72), 0u);
  EXPECT_EQ(u32(kSettingsSlot), 0x12345678u);
}

}  // namespace
}  // namespace velra::test
