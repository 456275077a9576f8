// The peer table's services: the session listing, becoming the only peer,
// the local public data, the probe and address walks, the lobby value, the
// local leave and the context list of a search.
#include <string>
#include <vector>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kListing = NetworkSessionFixture::kRoot + 128;
constexpr uint32_t kSessionName = NetworkSessionFixture::kSession + 1310;
constexpr uint32_t kMember = 0x83E40000;  // a 62-byte member record
constexpr uint32_t kContexts = 0x83E41000;

class PeerTableServicesTest : public NetworkSessionFixture {
 protected:
  void put_name(std::u16string_view name) {
    for (uint32_t i = 0; i < 16; ++i) put_u16(kSessionName + 2 * i, i < name.size() ? name[i] : 0);
  }
  std::string listed_peer(uint32_t i) const {
    return guest::read_cstring(base, kListing + 33 + 17 * i, 17);
  }
};

TEST_F(PeerTableServicesTest, ListingHoldsTheSessionNameAndThePeerNames) {
  put_peers({kLocalId, kA});
  put_name(u"Beach");
  guest::fill_guest(base, kListing, 0xEE, 100);
  sub_82522FF8(ctx, base);
  EXPECT_EQ(guest::read_wstring(base, kListing, 16), u"Beach");
  EXPECT_EQ(u8(kListing + 32), 0);
  EXPECT_EQ(listed_peer(0), "peer0");
  EXPECT_EQ(listed_peer(1), "peer1");
  EXPECT_EQ(u8(kListing + 49), 0) << "separator";
  EXPECT_EQ(u8(kListing + 33 + 34), 0) << "no third peer";

  // A name of 15 units fits; one of 16 without a terminator gives an empty
  // field.
  put_name(u"ABCDEFGHIJKLMNO");
  sub_82522FF8(ctx, base);
  EXPECT_EQ(guest::read_wstring(base, kListing, 16), u"ABCDEFGHIJKLMNO");
  put_name(u"ABCDEFGHIJKLMNOP");
  sub_82522FF8(ctx, base);
  EXPECT_EQ(u16(kListing), 0u);
}

TEST_F(PeerTableServicesTest, ListingReadsFourPeersAndKeepsNamesInsideItsBytes) {
  put_peers({kLocalId, kA, kB, kC});
  table().count = 9;  // a count word from elsewhere
  for (uint32_t i = 0; i < 4; ++i) put_bytes(peer_address(i), std::string(16, 'a' + i).data(), 16);
  put_u32(kRoot + 228, 0x12345678);  // the word after the listing
  sub_82522FF8(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed_peer(i), std::string(15, 'a' + i)) << "cut to 15 and terminated";
  }
  EXPECT_EQ(u8(kListing + 99), 0) << "the last name ends inside the listing";
  EXPECT_EQ(u32(kRoot + 228), 0x12345678u);
}

TEST_F(PeerTableServicesTest, BecomingTheOnlyPeerResetsAnOldTableOnly) {
  for (uint32_t old_count : {0u, 2u}) {
    SCOPED_TRACE(old_count);
    clear_calls();
    put_peers({kA, kB});
    table().count = old_count;
    table().revision = 7;
    table().word988 = 1;
    table().peers[0].flags = 0x3C00;  // replaced by the member record's
    put_u32(0x83C144F0, 0xE5);        // the lobby value is its low 6 bits: 0x25
    guest::fill_guest(base, kTable + 992, 0x5A, 144);
    put_u32(kMember, 0x77);
    put_u16(kMember + 16, 0xC3FF);  // the member record's flags
    ctx.r3 = kMember;
    sub_82522398(ctx, base);
    sub_82410800(ctx, base);
    const uint32_t language = guest::r32(ctx.r3) & 0xF;
    EXPECT_EQ(table().count.get(), 1u);
    EXPECT_EQ(table().revision.get(), 1u);
    EXPECT_EQ(table().word988.get(), 0u);
    EXPECT_EQ(table().notices_enabled.get(), 1u);
    EXPECT_EQ(u8(kTable + 992), 0);
    EXPECT_EQ(u8(kTable + 1135), 0);
    // A table in use is reset (its four records emptied) before peer 0 is
    // filled from the member record; an unused one keeps its other records.
    EXPECT_EQ(table().peers[1].id.get(), old_count == 0 ? kB : 0u);
    EXPECT_EQ(u8(peer_address(1)), old_count == 0 ? 'p' : 0) << "peer 1's name";
    EXPECT_EQ(table().peers[0].flags.get(), 0xC000u | 0x25u << 4 | language);
  }
}

TEST_F(PeerTableServicesTest, LocalPublicDataKeepsItsStampAndSendsOnRequest) {
  constexpr uint32_t kLobby = 0x8349DEF8;
  for (uint32_t i = 0; i < 30; ++i) put_u8(kLobby + i, static_cast<uint8_t>(0x40 + i));
  put_peers({kA, kB});
  ctx.r3 = kLobby;
  ctx.r4 = 1;
  sub_82522C18(ctx, base);
  EXPECT_EQ(u8(peer_address(0) + 66), 0) << "no local peer: nothing copied";
  EXPECT_EQ(u8(peer_address(1) + 66), 0);

  put_peers({kA, kLocalId});
  put_u32(peer_address(1) + 62, 0xABCD);
  ctx.r3 = kLobby;
  ctx.r4 = 0;
  sub_82522C18(ctx, base);
  EXPECT_EQ(u32(peer_address(1) + 62), 0xABCDu) << "the stamp word stays";
  EXPECT_EQ(u8(peer_address(1) + 66), 0x44);
  EXPECT_EQ(u8(peer_address(1) + 91), 0x40 + 29);
  EXPECT_EQ(u8(peer_address(1) + 92), 0) << "30 bytes";
  EXPECT_TRUE(sent.empty());
  ctx.r3 = kLobby;
  ctx.r4 = 1;
  sub_82522C18(ctx, base);
  ASSERT_EQ(sent.size(), 1u) << "sent to the others";
  EXPECT_EQ(sent[0].to, 0x0A000001u);
}

TEST_F(PeerTableServicesTest, PeerWalksReachEveryPeerOrTheRemoteOnes) {
  put_peers({kA, kLocalId, kB});
  table().peers[0].handle = 0x83E42000;
  table().peers[2].handle = 0x83E43000;
  sub_82522EA0(ctx, base);
  EXPECT_EQ(table().peers[0].handle.get(), 0u);
  EXPECT_EQ(table().peers[2].handle.get(), 0u);

  // Probes start for the remote peers only.
  sub_82522E28(ctx, base);
  EXPECT_NE(table().peers[0].handle.get(), 0u);
  EXPECT_EQ(table().peers[1].handle.get(), 0u) << "the local player is not probed";
  EXPECT_NE(table().peers[2].handle.get(), 0u);
  EXPECT_EQ(table().word988.get(), 1u);
  put_peers({kLocalId});
  table().word988 = 0;
  sub_82522E28(ctx, base);
  EXPECT_EQ(table().word988.get(), 0u) << "no remote peer";

  // Every peer's platform address (its IPv4 address in the first word)
  // becomes its address word, for the current session.
  put_peers({kA, kLocalId, kB});
  put_u64(kRoot + 32 + 8, 0x0123456789ABCDEFull);  // the session id
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(peer_address(i) + 26, 0x0B000001 + i);
    table().peers[i].address = 0;
  }
  sub_82522CE8(ctx, base);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(table().peers[i].address.get(), 0x0B000001 + i) << i;
}

TEST_F(PeerTableServicesTest, LobbyValueOfAPeer) {
  put_peers({kA, kB});
  table().peers[1].flags = 0xFDA7;  // bits 4 to 9: 0x1A
  ctx.r3 = kB;
  ctx.r4 = kTable;  // the id is the only argument
  sub_82523450(ctx, base);
  EXPECT_EQ(ctx.r3, 0x1Au);
  ctx.r3 = kC;
  ctx.r4 = kB;
  sub_82523450(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(PeerTableServicesTest, LocalLeaveForgetsTheCurrentMessageAndTheCounters) {
  put_u32(0x8342D6D8, 3);
  put_u64(0x8342D6E0, 0x1234567890ull);
  for (uint32_t a = 0x834317A8; a <= 0x834317F4; a += 4) put_u32(a, 0x11);
  sub_82522F40(ctx, base);
  EXPECT_EQ(u64(0x8342D6E8), 0x1234567890ull);
  EXPECT_EQ(u64(0x8342D6E0), 0u);
  EXPECT_EQ(u32(0x8342D6D8), 0u);
  for (uint32_t a : {0x834317A8u, 0x834317ACu, 0x834317B0u, 0x834317DCu, 0x834317F0u})
    EXPECT_EQ(u32(a), 0u) << std::hex << a;
  EXPECT_EQ(u32(0x834317B4), 0x11u);
  EXPECT_EQ(u32(0x834317D8), 0x11u);
  EXPECT_EQ(u32(0x834317F4), 0x11u);
}

TEST_F(PeerTableServicesTest, ContextListHasThreeContextsForAnyTitleValue) {
  struct Case {
    uint8_t c1;
    std::vector<uint32_t> words;
  } cases[] = {
      {255, {0x800A, 1, 0x800B, 0, 0, 3}},
      {7, {0x800A, 1, 0x800B, 0, 6, 7, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.c1});
    guest::fill_guest(base, kContexts, 0xEE, 40);
    put_u32(kContexts + 40, 4);  // an old list is emptied first
    ctx.r3 = uint64_t{1} << 56 | uint64_t{c.c1} << 48 | uint64_t{3} << 40 | 0xFFFFFFFFFFull;
    ctx.r4 = kContexts;
    sub_825212A8(ctx, base);
    EXPECT_EQ(u32(kContexts + 40), c.words.size() / 2);
    for (uint32_t i = 0; i < c.words.size(); ++i)
      EXPECT_EQ(u32(kContexts + 4 * i), c.words[i]) << i;
  }
}

}  // namespace
}  // namespace velra::test
