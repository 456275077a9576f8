// Chat permission by privileges, friends list and block list; the chat
// receivers; the bounded copy of a wide player name.
#include <vector>

#include "online/session/session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCommunications = 252;
constexpr uint32_t kFriendsOnly = 251;
constexpr uint32_t kFriends = 0x83E46000;

class CommunicationPermissionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    put_u32(kState + 7084, 2);  // the local user
  }
  // Friend entries are 196 bytes apart with the id first. The network state holds the list's
  // address at +7304, its valid flag at +7308 and the number of entries at +7312.
  void put_friends(const std::vector<uint64_t>& ids, uint32_t valid = 1) {
    for (size_t i = 0; i < ids.size(); ++i)
      put_u64(kFriends + 196 * static_cast<uint32_t>(i), ids[i]);
    put_u32(kState + 7304, kFriends);
    put_u32(kState + 7308, valid);
    put_u32(kState + 7312, static_cast<uint32_t>(ids.size()));
  }
  uint32_t allowed(uint64_t id) { return call(sub_8251B6A8, id); }
};

TEST_F(CommunicationPermissionTest, PrivilegesFriendsAndBlockListDecide) {
  enum Privilege { kNone, kAll, kFriendsOnlyGranted, kAllHalfGranted };
  struct Case {
    const char* what;
    Privilege privilege;
    uint64_t id;
    bool is_friend;
    bool muted;
    uint32_t user;
    uint32_t allowed;
  };
  // The local player passes before privileges or blocks are looked at. For others, 252 admits
  // those not blocked, while 251 also requires a friend. A block query that fails, as for user 7,
  // counts as a refusal.
  const Case cases[] = {
      {"no privilege", kNone, kA, true, false, 2, 0},
      {"the local player without privileges", kNone, kL, false, true, 2, 1},
      {"communications, not blocked", kAll, kA, false, false, 2, 1},
      {"communications, blocked", kAll, kA, false, true, 2, 0},
      {"the local player blocked by itself", kAll, kL, false, true, 2, 1},
      {"no user: the block query fails", kAll, kA, false, false, 7, 0},
      {"friends only, not a friend", kFriendsOnlyGranted, kA, false, false, 2, 0},
      {"friends only, a blocked friend", kFriendsOnlyGranted, kA, true, true, 2, 0},
      {"friends only, a friend", kFriendsOnlyGranted, kA, true, false, 2, 1},
      {"a privilege entry with word B 0", kAllHalfGranted, kA, false, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The privilege table is ten entries of 12 bytes, from +7140 up to +7260, so the grant at
    // index 9 below tests the very last one.
    for (uint32_t a = kState + 7140; a < kState + 7260; a += 4) put_u32(a, 0);
    put_u32(kState + 7140, 7);  // an unrelated privilege first
    put_u32(kState + 7144, 1);
    put_u32(kState + 7148, 1);
    if (c.privilege == kAll) grant(3, kCommunications);
    if (c.privilege == kFriendsOnlyGranted) grant(9, kFriendsOnly);
    if (c.privilege == kAllHalfGranted) {
      grant(1, kCommunications);
      // Clears the third word of entry 1 (7140 + 12 + 8). A privilege with only its second word
      // set does not count.
      put_u32(kState + 7140 + 12 + 8, 0);
    }
    // kD comes first, so a friend under test is the second entry and is found only if the search
    // steps on by 196 bytes.
    put_friends(c.is_friend ? std::vector<uint64_t>{kD, c.id} : std::vector<uint64_t>{kD});
    // In the cases without a block the id still goes on user 1's list, so a query for the wrong
    // user would turn an expected 1 into 0.
    platform::xam::ClearMuteLists();
    // The block list is the one of the local user.
    platform::xam::SetMuted(c.muted ? 2 : 1, c.id, true);
    put_u32(kState + 7084, c.user);
    EXPECT_EQ(allowed(c.id), c.allowed);
  }
}

// The entry and the count of 1 are the same in both halves. Only the valid flag differs, so it
// alone must make the list count as empty.
TEST_F(CommunicationPermissionTest, AnInvalidFriendsListHoldsNoFriends) {
  grant(0, kFriendsOnly);
  put_friends({kA}, 0);
  EXPECT_EQ(allowed(kA), 0u);
  put_friends({kA}, 1);
  EXPECT_EQ(allowed(kA), 1u);
}

TEST_F(CommunicationPermissionTest, ReceiversAreTheOtherMachinesThatPass) {
  constexpr uint32_t kOut = 0x83E47000;
  auto receivers = [&] {
    // The marker words reveal writes beyond the returned count, which the last check of this test
    // relies on.
    for (uint32_t i = 0; i < 4; ++i) put_u32(kOut + 4 * i, 0xEEEEEEEE);
    ctx.r3 = 0;
    ctx.r4 = kOut;
    sub_8251B4C8(ctx, base);
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < guest::r32(ctx.r3); ++i) out.push_back(u32(kOut + 4 * i));
    return out;
  };
  // Record numbers follow this order, the local player's included, so kC is record 3. A receiver
  // is given as the guest address of its record's address word, at +228.
  put_peers({kA, kL, kB, kC});
  put_friends({kC});
  EXPECT_TRUE(receivers().empty()) << "neither privilege";

  grant(0, kFriendsOnly);
  EXPECT_EQ(receivers(), (std::vector<uint32_t>{peer_address(3) + 228})) << "friends only";

  // With both privileges present 252 decides: kA is let in without being a friend, and kB is left
  // out only through the block that follows.
  grant(1, kCommunications);
  platform::xam::SetMuted(2, kB, true);
  EXPECT_EQ(receivers(), (std::vector<uint32_t>{peer_address(0) + 228, peer_address(3) + 228}));

  // Four other machines (the local player has no record): three at most.
  put_peers({kA, kB, kC, kD});
  platform::xam::ClearMuteLists();
  EXPECT_EQ(receivers(), (std::vector<uint32_t>{peer_address(0) + 228, peer_address(1) + 228,
                                                peer_address(2) + 228}));
  // The fourth machine passes the check too, but its place in the output keeps the marker: the
  // list stops at three even when more qualify.
  EXPECT_EQ(u32(kOut + 12), 0xEEEEEEEEu);
}

// A name of 16 or more characters is not cut down. The destination becomes empty instead, so 15
// characters plus the terminator is the longest name that arrives.
TEST_F(CommunicationPermissionTest, NameCopyTakesFifteenCharactersAndLeavesLongerNamesOut) {
  constexpr uint32_t kDest = 0x83E48000, kSource = 0x83E48100;
  struct Case {
    std::u16string source;
    bool null;
    std::u16string copied;
  };
  const Case cases[] = {
      {u"", true, u""},
      {u"", false, u""},
      {u"ABCDEFGHIJKLMNO", false, u"ABCDEFGHIJKLMNO"},
      {u"ABCDEFGHIJKLMNOP", false, u""},
      {u"ABCDEFGHIJKLMNOPQ", false, u""},
  };
  for (const Case& c : cases) {
    // The null source and the empty string both have size 0, so 100 is added to tell their traces
    // apart.
    SCOPED_TRACE(c.source.size() + (c.null ? 100 : 0));
    // The old text shows that a null or overlong source really empties the destination and does
    // not just leave it untouched.
    put_wide(kDest, u"old name");
    put_wide(kSource, c.source);
    ctx.r3 = kDest;
    ctx.r4 = c.null ? 0 : kSource;
    sub_82519A30(ctx, base);
    EXPECT_EQ(wide(kDest), c.copied);
  }
}

}  // namespace
}  // namespace velra::test
