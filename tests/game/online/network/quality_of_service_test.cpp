// The delay grade and connection-quality level of a probe, the session's
// listening link and the lobby's list of found sessions.
#include <string>

#include "online/session/net_records.h"
#include "session_search_fixture.h"

namespace velra::test {
namespace {

using game::online::kQosComplete;
using game::online::kQosDataReceived;
using game::online::kQosHostDisabled;

constexpr uint32_t kRateSelector = 0x82B85498;
constexpr uint32_t kPointer = 0x83E43000;  // a QoS info pointer word
constexpr uint32_t kInfo = 0x83E43100;
constexpr uint32_t kLink = game::online::kMatchmaker + 84;

class ProbeGradeAndLinkTest : public SessionSearchFixture {
 protected:
  uint32_t grade(uint32_t pointer) {
    ctx.r3 = pointer;
    sub_8252B040(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t level(uint32_t pointer) {
    ctx.r3 = pointer;
    sub_8252B0F0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void put_probe(uint8_t flags, uint16_t median) {
    put_u32(kPointer, kInfo);
    put_u8(kInfo, flags);
    put_u16(kInfo + 14, median);
  }
  game::online::NetworkLink& link() { return guest::at<game::online::NetworkLink>(base, kLink); }
  // One remote peer in the peer table: the link's probes of the peers show as
  // the table's +988 mark and the peer's probe handle.
  void put_remote_peer() {
    auto& peers = game::online::peer_table(base);
    peers.peers[0].id = 0x51;
    put_u32(game::online::kPeerCount, 1);
  }
  // Whether the peers were probed since the last look (the mark is cleared).
  bool probed() {
    auto& peers = game::online::peer_table(base);
    const bool mark = peers.word988 == 1;
    peers.word988 = 0;
    return mark;
  }
  uint32_t probe_handle() { return game::online::peer_table(base).peers[0].handle; }
  void bring_up(uint32_t id_address) {
    ctx.r3 = kLink;
    ctx.r4 = 2;
    ctx.r5 = id_address;
    sub_82526EA8(ctx, base);
  }
};

TEST_F(ProbeGradeAndLinkTest, DelayGradeLimitsFollowTheRate) {
  struct Case {
    uint32_t selector;
    uint16_t median;
    uint32_t grade;
  };
  const Case cases[] = {
      {0, 100, 5}, {0, 99, 4},  {0, 33, 2},  {0, 34, 3},  {0, 50, 3},  // R = 5994
      {7, 100, 5}, {7, 33, 2},                                         // others: 5994
      {1, 200, 5}, {1, 199, 4}, {1, 100, 3}, {1, 66, 2},  {1, 67, 3},  // R = 2997
      {2, 300, 5}, {2, 100, 2}, {2, 101, 3}, {2, 299, 4},              // R = 1998
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selector << " " << c.median);
    put_u32(kRateSelector, c.selector);
    put_probe(kQosComplete, c.median);
    EXPECT_EQ(grade(kPointer), c.grade);
  }
  put_u32(kPointer, 0);
  EXPECT_EQ(grade(kPointer), 5u) << "no info record";
}

TEST_F(ProbeGradeAndLinkTest, QualityLevelFromFlagsAndGrade) {
  struct Case {
    uint8_t flags;
    uint16_t median;
    uint32_t level;
  };
  const Case cases[] = {
      {0, 10, 4},                                // still measuring
      {kQosHostDisabled, 10, 0},                 // disabled before completing
      {kQosComplete, 0xFFFF, 0},                 // no median
      {kQosComplete, 50, 3},                     // grade 3
      {kQosComplete, 99, 2},                     // grade 4
      {kQosComplete | kQosHostDisabled, 33, 3},  // complete: the bit does not matter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.flags} << " " << c.median);
    put_probe(c.flags, c.median);
    EXPECT_EQ(level(kPointer), c.level);
  }
  put_u32(kPointer, 0);
  EXPECT_EQ(level(kPointer), 0u);
}

TEST_F(ProbeGradeAndLinkTest, LinkListensOnceAndProbesPeersAgainOnlyWhenNotListening) {
  constexpr uint32_t kId = 0x83E43200;
  put_remote_peer();
  put_u64(kId, 0x1122334455667788ull);
  bring_up(kId);
  EXPECT_EQ(link().session_id.get(), 0x1122334455667788ull);
  EXPECT_EQ(link().state.get(), 2u);
  EXPECT_TRUE(probed());
  const uint32_t first = probe_handle();
  EXPECT_NE(first, 0u);
  bring_up(kId);
  EXPECT_FALSE(probed()) << "already listening for that id";
  bring_up(0);
  EXPECT_FALSE(probed()) << "no id: the current one";
  EXPECT_EQ(probe_handle(), first) << "the probe is kept";

  // A new id: the old listening stops and the peers' probes go, then the
  // link listens for the new one and probes the peers again.
  put_u64(kId, 0x99);
  bring_up(kId);
  EXPECT_EQ(link().session_id.get(), 0x99u);
  EXPECT_EQ(link().state.get(), 2u);
  EXPECT_TRUE(probed());
  EXPECT_NE(probe_handle(), 0u) << "a new probe in place of the released one";
}

TEST_F(ProbeGradeAndLinkTest, RefusedListeningLeavesTheLinkDown) {
  // Without a session id the listen call refuses before the platform, and
  // the link neither listens nor probes; the next bring-up tries again.
  put_remote_peer();
  ctx.r3 = kLink;
  ctx.r4 = 0x0D;
  ctx.r5 = 64000;
  sub_82526E08(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  bring_up(0);
  EXPECT_EQ(link().state.get(), 0u);
  EXPECT_FALSE(probed());
  constexpr uint32_t kId = 0x83E43200;
  put_u64(kId, 5);
  bring_up(kId);
  EXPECT_EQ(link().state.get(), 2u);
  EXPECT_TRUE(probed());
}

class SessionListViewTest : public SessionSearchFixture {
 protected:
  static constexpr uint32_t kView = 0x83E50000;
  static constexpr uint32_t kListing = 0x83E46000;
  void rebuild() {
    ctx.r3 = kList;
    ctx.r4 = kView;
    sub_82526BC0(ctx, base);
  }
  uint32_t view_count() { return u32(kView + 8800); }
  std::u16string wide(uint32_t address) { return guest::read_wstring(base, address, 64); }
  void put_listing(uint32_t i, uint16_t size) {
    put_info(i, kQosComplete | kQosDataReceived, 20);
    put_u16(info_address(i) + 6, size);
    put_u32(info_address(i) + 8, kListing);
  }
};

TEST_F(SessionListViewTest, EntryCarriesNamesLevelAndSlotFigures) {
  put_result(0, 1, 1, 1, 1, 1, 1);
  result(0).slots.title_context = 0x107;
  result(0).description[2] = 0x85;  // +86: bit 7 to bit 24, bits 0-6 to bits 8-14
  result(0).description[3] = 0x3C;  // +87
  result(0).description[4] = 0x5A;  // +88
  result(0).description[5] = 36;    // +89
  list().results.count = 1;
  put_listing(0, 100);
  const std::u16string session = u"Lagoon";
  for (size_t i = 0; i < session.size(); ++i) put_u16(kListing + 2 * i, session[i]);
  put_bytes(kListing + 33, "Ann", 4);
  put_bytes(kListing + 50, "Bo", 3);
  rebuild();
  ASSERT_EQ(view_count(), 1u);
  EXPECT_EQ(u32(kView), 0x013C055Au);
  EXPECT_EQ(u32(kView + 4), 3u) << "median 20 ms: grade 2, level 3";
  EXPECT_EQ(wide(kView + 8), u"Lagoon");
  EXPECT_EQ(wide(kView + 40), u"Ann");
  EXPECT_EQ(wide(kView + 72), u"Bo");
  EXPECT_EQ(wide(kView + 104), u"") << "the walk ends at the first empty name";
  EXPECT_EQ(u8(kView + 168), 4u);
  EXPECT_EQ(u8(kView + 169), 2u);
  EXPECT_EQ(u8(kView + 170), 1u);
  EXPECT_EQ(u8(kView + 171), 7u);
  EXPECT_EQ(u8(kView + 172), 1u);
  EXPECT_EQ(u8(kView + 173), 36u);
}

TEST_F(SessionListViewTest, HostileListingStaysInsideItsHundredBytes) {
  put_result(0, 1, 1, 0, 1, 0);
  list().results.count = 1;
  put_listing(0, 100);
  // No terminator anywhere: every name is cut to 15 characters and ends.
  for (uint32_t i = 0; i < 100; ++i) put_u8(kListing + i, 'a' + i % 25);
  for (uint32_t i = 100; i < 140; ++i) put_u8(kListing + i, '#');  // beyond the listing
  rebuild();
  ASSERT_EQ(view_count(), 1u);
  EXPECT_EQ(wide(kView + 8).size(), 15u);
  for (uint32_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const std::u16string name = wide(kView + 40 + 32 * j);
    EXPECT_EQ(name.size(), 15u);
    EXPECT_EQ(name.find(u'#'), std::u16string::npos) << "a byte past the listing was read";
    EXPECT_EQ(name[0], static_cast<char16_t>('a' + (33 + 17 * j) % 25));
  }
  EXPECT_EQ(u8(kView + 168), 2u) << "the names did not run into the slot figures";
}

TEST_F(SessionListViewTest, ListingOfAnotherSizeOrMissingDataGivesNoNames) {
  put_result(0, 1, 1, 0, 0, 0);
  put_result(1, 2, 1, 0, 0, 0);
  list().results.count = 2;
  put_listing(0, 99);
  put_listing(1, 100);
  put_u32(info_address(1) + 8, 0);
  put_bytes(kListing + 33, "Ann", 4);
  rebuild();
  ASSERT_EQ(view_count(), 2u);
  EXPECT_EQ(wide(kView + 40), u"");
  EXPECT_EQ(wide(kView + 176 + 40), u"");
}

TEST_F(SessionListViewTest, ViewHoldsAtMostFiftyAndAStaleCountIsBounded) {
  for (uint32_t i = 0; i < 50; ++i) put_result(i, i + 1, 1, 0, 0, 0);
  list().results.count = 70;  // a count word past the array
  put_u32(kView + 8800, 12);
  rebuild();
  EXPECT_EQ(view_count(), 50u);
  EXPECT_EQ(u8(kView + 176 * 49 + 168), 1u);
}

}  // namespace
}  // namespace velra::test
