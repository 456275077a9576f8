// Acknowledged transfers: the transfer message, the game data send, the two
// polls with their repeats and the receiver's acknowledgement and dispatch.
#include <functional>
#include <vector>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

// Record layout as the tests use it: +0 state, +4 stamp of the current transfer, +8 kind, +12
// address of the handler table, +16 the 544-byte message, +560 one 16-byte entry per other member.
// States 1 and 3 wait for answers; the polls move them on to 2 and 4.
constexpr uint32_t kRecord = 0x83C13468;
constexpr uint32_t kMessage = kRecord + 16;
constexpr uint32_t kEntries = kRecord + 560;
constexpr uint32_t kGameData = 0x834BC670;
constexpr uint32_t kHandlers = 0x83E40000;
constexpr uint32_t kHandler0 = 0x82419100;
constexpr uint32_t kReceived = 0x83E41000;

class AcknowledgedTransfersTest : public NetworkSessionFixture {
 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    put_u32(kRecord + 12, kHandlers);
    // Five handlers are installed though only kinds 0 to 3 are dispatched, so a wrong dispatch of
    // kind 4 would show up in `handled`. Each handler also checks that it is given the received
    // message in r3.
    for (uint32_t k = 0; k < 5; ++k) {
      put_u32(kHandlers + 4 * k, kHandler0 + 16 * k);
      fake(kHandler0 + 16 * k,
           std::function<void(PPCContext&, uint8_t*)>([this, k](PPCContext& c, uint8_t*) {
             handled.push_back(k);
             EXPECT_EQ(guest::r32(c.r3), kReceived);
           }));
    }
  }
  // Fills the message and the entries but leaves the state word alone, so a test sets the state
  // itself.
  void build(uint32_t kind, uint32_t length) {
    ctx.r3 = kRecord;
    ctx.r4 = kind;
    ctx.r5 = length;
    sub_825213C0(ctx, base);
  }
  uint32_t poll(void (*routine)(PPCContext&, uint8_t*)) {
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Word `at` of entry `i`: 0 is the high half of the member's id, 8 the stamp of the build, 12
  // the time of the last send, where 0 means answered.
  uint32_t entry(uint32_t i, uint32_t at) const { return u32(kEntries + 16 * i + at); }
  // A transfer message from `sender` with the kind, stamp and payload length.
  void receive(uint64_t sender, uint32_t kind, uint32_t stamp, uint16_t length) {
    put_u64(kReceived + 13, sender);
    put_u32(kReceived + 21, kind);
    put_u32(kReceived + 25, stamp);
    put_u16(kReceived + 29, length);
    ctx.r3 = kRecord;
    ctx.r4 = kReceived;
    sub_825217B0(ctx, base);
  }

  std::vector<uint32_t> handled;
};

TEST_F(AcknowledgedTransfersTest, AloneTheStartIsDoneAtOnceAndTheDataOneCallLater) {
  put_members({kLocalId});
  put_u32(kRecord, 1);
  build(1, 0);
  EXPECT_EQ(entry(0, 0), 0u);
  EXPECT_EQ(poll(sub_825215E0), 1u);
  EXPECT_EQ(u32(kRecord), 2u);
  EXPECT_EQ(poll(sub_825215E0), 1u);

  sub_82521508(ctx, base);
  EXPECT_EQ(u32(kRecord), 3u);
  // The first poll finds nobody left to wait for and moves state 3 to 4, but still returns 0; only
  // a poll that starts in state 4 returns 1.
  EXPECT_EQ(poll(sub_825216C8), 0u);
  EXPECT_EQ(u32(kRecord), 4u);
  EXPECT_EQ(poll(sub_825216C8), 1u);
  EXPECT_TRUE(sent.empty());

  put_members({kA, kLocalId});  // a member, not the host
  EXPECT_EQ(poll(sub_825215E0), 0u) << "only the host polls";
}

TEST_F(AcknowledgedTransfersTest, MessageCarriesKindStampAndLengthForEveryOtherMember) {
  put_members({kLocalId, kA, kB, kC});
  // The 0xEE pattern covers the message up to the entries (16 + 544 = 560), so bytes the build
  // doesn't clear stay visible.
  guest::fill_guest(base, kMessage, 0xEE, 544);
  // One byte over the payload limit: 513 is cut to 512, and the length field becomes 29 + 512 =
  // 541.
  build(2, 513);
  const uint32_t stamp = u32(kRecord + 4);
  // The unsigned difference stays right when the millisecond clock wraps; 100 ms is slack for a
  // slow run.
  EXPECT_LE(now() - stamp, 100u);
  EXPECT_EQ(u32(kRecord + 8), 2u);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u64(kEntries + 16 * i), (std::vector<uint64_t>{kA, kB, kC})[i]);
    EXPECT_EQ(entry(i, 8), stamp);
    EXPECT_EQ(entry(i, 12), stamp);
  }
  EXPECT_EQ(u16(kMessage), 541u) << "at most 512 payload bytes";
  EXPECT_EQ(u8(kMessage + 2), 12u);
  EXPECT_EQ(u64(kMessage + 3), 0u);
  EXPECT_EQ(u16(kMessage + 11), 0u);
  EXPECT_EQ(u64(kMessage + 13), kLocalId);
  EXPECT_EQ(u32(kMessage + 21), 2u);
  EXPECT_EQ(u32(kMessage + 25), stamp);
  EXPECT_EQ(u16(kMessage + 29), 512u);
  EXPECT_EQ(u8(kMessage + 31 + 511), 0u);
  EXPECT_EQ(u8(kMessage + 31 + 512), 0xEEu) << "cleared as far as the message goes";

  // A smaller member list leaves the later entries empty.
  put_members({kLocalId, kB});
  build(1, 0);
  EXPECT_EQ(u64(kEntries), kB);
  EXPECT_EQ(u64(kEntries + 16), 0u);
  EXPECT_EQ(u64(kEntries + 32), 0u);
  EXPECT_EQ(u16(kMessage), 29u);
}

TEST_F(AcknowledgedTransfersTest, GameDataGoesToEveryMemberWithAnAddressedPeer) {
  put_members({kLocalId, kA, kB, kC});
  put_peers({kLocalId, kA, kB});
  table().peers[2].address = 0;
  for (uint32_t i = 0; i < 448; ++i) put_u8(kGameData + i, static_cast<uint8_t>(i * 7));
  sub_82521508(ctx, base);
  EXPECT_EQ(u32(kRecord), 3u);
  ASSERT_EQ(sent.size(), 1u) << "B has no address, C no peer";
  EXPECT_EQ(sent[0].to, 0x0A000002u);
  // A 31-byte header and 448 bytes of game data make 479, two more than the length field, which
  // doesn't count itself.
  ASSERT_EQ(sent[0].bytes.size(), 479u);
  EXPECT_EQ(sent[0].u32(21), 3u);
  EXPECT_EQ(sent[0].bytes[31 + 447], static_cast<uint8_t>(447 * 7));

  sent.clear();
  put_members({kA, kLocalId, kB, kC});  // the local player is no longer member 0
  sub_82521508(ctx, base);
  EXPECT_TRUE(sent.empty()) << "host only";
}

TEST_F(AcknowledgedTransfersTest, PollRepeatsToUnansweredMembersAfterMoreThan500Ms) {
  put_members({kLocalId, kA, kB, kC});
  put_peers({kLocalId, kA, kB});
  put_u32(kRecord, 3);
  build(3, 448);
  // Only the last-send words at +12 are moved back. 501 is just past the limit, and B's 100 leaves
  // about 400 ms before a slow run would make it due too.
  put_u32(kEntries + 12, now() - 501);  // A: due
  put_u32(kEntries + 28, now() - 100);  // B: not yet
  put_u32(kEntries + 44, now() - 900);  // C: due, but no peer
  EXPECT_EQ(poll(sub_825216C8), 0u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, 0x0A000002u);
  EXPECT_LE(now() - entry(0, 12), 100u);
  EXPECT_LE(now() - entry(2, 12), 100u) << "C's time moves on though nothing went";

  // Zero is what an accepted answer leaves in the entry, so this stands for all three members
  // having answered.
  for (uint32_t i = 0; i < 3; ++i) put_u32(kEntries + 16 * i + 12, 0);
  EXPECT_EQ(poll(sub_825216C8), 0u);
  EXPECT_EQ(u32(kRecord), 4u);
  EXPECT_EQ(poll(sub_825216C8), 1u);
}

TEST_F(AcknowledgedTransfersTest, HostCountsOnlyAnAnswerWithTheCurrentStamp) {
  put_members({kLocalId, kA});
  put_u32(kRecord, 1);
  build(1, 0);
  const uint32_t stamp = u32(kRecord + 4);
  // Kind 0 is the answer. With an older stamp it reaches its handler but must not clear the wait,
  // or a late answer to an earlier transfer would end this one.
  receive(kA, 0, stamp - 1, 0);
  EXPECT_EQ(handled, std::vector<uint32_t>{0}) << "a stale answer is still dispatched";
  EXPECT_EQ(entry(0, 12), stamp);
  receive(kA, 0, stamp, 0);
  EXPECT_EQ(entry(0, 12), 0u);
  EXPECT_EQ(poll(sub_825215E0), 1u);

  handled.clear();
  receive(kA, 0, stamp, 0);  // state 2: no transfer is out
  EXPECT_TRUE(handled.empty());
}

TEST_F(AcknowledgedTransfersTest, MemberDispatchesOnlyKnownKindsWithTheirLengths) {
  put_members({kA, kLocalId});  // a member, not the host
  struct Case {
    uint32_t kind;
    uint16_t length;
    bool dispatched;
  } cases[] = {{1, 0, true},  {2, 112, true},  {3, 448, true},  {0, 0, true},
               {4, 0, false}, {2, 100, false}, {3, 112, false}, {0xFFFFFFFF, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.length);
    handled.clear();
    receive(kA, c.kind, 5, c.length);
    EXPECT_EQ(handled, c.dispatched ? std::vector<uint32_t>{c.kind} : std::vector<uint32_t>{});
  }
  put_members({kA, kB});  // the local player is not listed
  handled.clear();
  receive(kA, 1, 5, 0);
  EXPECT_TRUE(handled.empty()) << "an unlisted machine ignores transfers";
}

}  // namespace
}  // namespace velra::test
