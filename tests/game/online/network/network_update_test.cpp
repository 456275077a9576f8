// The network layer's spine: the start-up, the per-frame update with its
// receive loop, leaving a session, the pending phase, the local member record
// and the Matchmaker's construction.
#include <string>

#include "online/network/matchmaker.h"
#include "online/network/network_root.h"
#include "online/session/net_records.h"
#include "platform/net/net.h"
#include "platform/xam/xam.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

namespace net = platform::net;
namespace online = game::online;
using online::kNetworkRoot;
using online::NetworkRoot;

constexpr uint32_t kMinusOne = 0xFFFFFFFF;
constexpr uint32_t kRootMatchmaker = kNetworkRoot + 32;
constexpr uint64_t kPeerA = 0xA1, kPeerB = 0xB2, kPeerC = 0xC3, kLocal = 0x77;

class NetworkUpdateTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    net::Reset();
    put_u32(online::kNetworkRootPointer, kNetworkRoot);
    root().socket = kMinusOne;
    root().listener = kMinusOne;
  }
  void TearDown() override {
    net::Reset();
    AnsweredCallsFixture::TearDown();
  }
  NetworkRoot& root() { return guest::at<NetworkRoot>(base, kNetworkRoot); }

  void open_socket() {
    ctx.r3 = kNetworkRoot;
    ctx.r4 = 254;
    ctx.r5 = 1000;
    sub_82525AF0(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 0u);
  }
  // Peer records in table order: the local player (id 0) and the others,
  // each at 0x0A0000 + its id.
  void put_peers(std::initializer_list<uint64_t> ids) {
    auto& table = online::peer_table(base);
    uint32_t i = 0;
    for (const uint64_t id : ids) {
      table.peers[i].id = id;
      table.peers[i].address = id == 0 ? 0 : 0x0A000000u + static_cast<uint32_t>(id);
      ++i;
    }
    table.count = i;
  }
  // A keep-alive (header only, 21 bytes) from `id`, cut to `length` bytes.
  static std::vector<uint8_t> keep_alive(uint64_t id, size_t length = 21) {
    std::vector<uint8_t> bytes(21, 0);
    bytes[1] = 19;  // u16 length: 19 + 0 extra + 2 = 21
    bytes[2] = 5;
    for (int i = 0; i < 8; ++i) bytes[13 + i] = static_cast<uint8_t>(id >> (56 - 8 * i));
    bytes.resize(length);
    return bytes;
  }
  void update() {
    clear_calls();
    sub_8252ABB0(ctx, base);
  }
  // The IPv4 addresses of the datagrams sent since the last call.
  std::vector<uint32_t> sent_to() {
    std::vector<uint32_t> to;
    for (const auto& d : net::TakeSent()) to.push_back(d.ip);
    return to;
  }
};

// The keep-alive answers each known sender with a hello: what the dispatcher
// received shows in what went out.
TEST_F(NetworkUpdateTest, EveryWaitingDatagramOfAHeaderOrMoreIsDispatchedInOrder) {
  open_socket();
  put_peers({0, kPeerA, kPeerB, kPeerC});
  net::QueueDatagram(0x0A0000A1, 1000, keep_alive(kPeerA, 20));
  net::QueueDatagram(0x0A0000C3, 1000, keep_alive(kPeerC));
  net::QueueDatagram(0x0A0000A1, 1000, keep_alive(kPeerA));
  net::QueueDatagram(0x0A0000B2, 1000, keep_alive(kPeerB));
  update();
  EXPECT_EQ(sent_to(), (std::vector<uint32_t>{0x0A0000C3, 0x0A0000A1, 0x0A0000B2}))
      << "the 20-byte datagram was dropped, the three others answered in arrival order";
  update();
  EXPECT_TRUE(sent_to().empty()) << "all were taken in the first frame";
}

TEST_F(NetworkUpdateTest, AFrameTakesAtMost256Datagrams) {
  open_socket();
  put_peers({0, kPeerA});
  for (int i = 0; i < 257; ++i) net::QueueDatagram(0x0A0000A1, 1000, keep_alive(kPeerA));
  update();
  EXPECT_EQ(sent_to().size(), 256u);
  update();
  EXPECT_EQ(sent_to().size(), 1u) << "the rest in the next frame";
}

// Without a socket the frame skips only its receive loop: what waits is
// neither taken nor answered, and is taken once a socket is open.
TEST_F(NetworkUpdateTest, WithoutASocketOnlyTheReceiveLoopIsSkipped) {
  put_peers({0, kPeerA});
  net::QueueDatagram(0x0A0000A1, 1000, keep_alive(kPeerA));
  update();
  EXPECT_TRUE(sent_to().empty());
  open_socket();
  net::QueueDatagram(0x0A0000A1, 1000, keep_alive(kPeerA));
  update();
  EXPECT_EQ(sent_to(), (std::vector<uint32_t>{0x0A0000A1, 0x0A0000A1}))
      << "the datagram that waited is answered with the new one";
}

TEST_F(NetworkUpdateTest, AFinishedPresenceQueryIsDeliveredOnce) {
  constexpr uint32_t kQuery = kNetworkRoot + 7404;
  struct Case {
    uint32_t status, extended;
    uint32_t items, succeeded, busy;
  };
  const Case cases[] = {
      {0, 0, 3, 1, 0},              // done: the three items, success
      {1223, 0x800704C7, 0, 0, 0},  // ended with an error
      {997, 0, 7, 9, 1},            // still running: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    put_u32(kQuery + 32, 1);           // busy
    put_u32(kQuery + 4, c.status);     // block: result
    put_u32(kQuery + 8, 3);            // its length
    put_u32(kQuery + 28, c.extended);  // its extended error
    put_u32(kQuery + 40, 9);
    put_u32(kQuery + 44, 0);
    put_u32(kQuery + 48, 7);
    update();
    EXPECT_EQ(u32(kQuery + 48), c.items);
    EXPECT_EQ(u32(kQuery + 40), c.succeeded);
    EXPECT_EQ(u32(kQuery + 32), c.busy);
    EXPECT_EQ(u32(kQuery + 44) != 0, c.succeeded == 1) << "a success stamps the end tick";
  }
}

TEST_F(NetworkUpdateTest, StartUpBringsUpTheListenerSocketAndVoice) {
  root().phase = 15;
  root().pending_phase = 3;
  root().listener = 0x1234;
  root().user.player_id = kLocal;
  root().user.user_index = 1;
  root().matchmaker.session = 5;
  root().matchmaker.second_session = 6;
  put_u32(online::kSystemUiFlag, 1);
  ctx.r3 = 0;
  sub_8252A9F8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(root().phase.get(), 0u);
  EXPECT_EQ(root().pending_phase.get(), 39u);
  EXPECT_EQ(root().connected.get(), 0u);
  EXPECT_NE(root().listener.get(), 0x1234u) << "a fresh listener";
  EXPECT_NE(root().listener.get(), kMinusOne);
  EXPECT_NE(root().socket.get(), kMinusOne);
  EXPECT_EQ(u32(online::kVoiceEnabled), 1u) << "the audio engine answered";
  EXPECT_EQ(u32(online::kSystemUiFlag), 0u);
  EXPECT_EQ(root().network_started.get(), 1u);
  // The online user and the Matchmaker start from nothing.
  EXPECT_EQ(root().user.player_id.get(), 0u);
  EXPECT_EQ(root().user.user_index.get(), online::kNoUser);
  EXPECT_EQ(root().matchmaker.session.get(), kMinusOne);
  EXPECT_EQ(root().matchmaker.second_session.get(), kMinusOne);
  // The socket is bound to port 1000 and receives what arrives.
  put_peers({0, kPeerA});
  net::QueueDatagram(0x0A0000A1, 1000, keep_alive(kPeerA));
  update();
  EXPECT_EQ(sent_to(), std::vector<uint32_t>{0x0A0000A1});
}

TEST_F(NetworkUpdateTest, PendingPhaseIsAppliedUnderThePhaseRule) {
  struct Case {
    uint32_t phase, pending;
    uint32_t new_phase, new_pending, reason;
  };
  const Case cases[] = {
      {15, 6, 6, 39, 0},    // leaving 15 clears the failure reason
      {15, 15, 15, 39, 4},  // staying in 15 keeps it
      {3, 38, 38, 39, 4},
      {7, 39, 7, 39, 4},  // none pending
      {7, 0xFFFFFFFF, 7, 0xFFFFFFFF, 4},
      {7, 0, 0, 39, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    root().phase = c.phase;
    root().pending_phase = c.pending;
    root().matchmaker.failure_reason = 4;
    sub_8252B938(ctx, base);
    EXPECT_EQ(root().phase.get(), c.new_phase);
    EXPECT_EQ(root().pending_phase.get(), c.new_pending);
    EXPECT_EQ(u32(kNetworkRoot + 6904), c.reason);
  }
}

TEST_F(NetworkUpdateTest, LeavingTellsThePeersAndResetsTheSessionLayer) {
  open_socket();
  // The phase decision keeps phase 16 for a user signed in online whose
  // session has started (the session layer not yet at 7).
  for (uint32_t user = 0; user < 4; ++user)
    platform::xam::SetSignInState(user, platform::xam::kSignedInOnline);
  root().user.player_id = kLocal;
  auto& m = root().matchmaker;
  struct Case {
    const char* name;
    uint32_t session, created;
    std::initializer_list<uint64_t> peers;
    std::vector<uint8_t> types;
    std::vector<uint32_t> to;
    size_t leaves;  // runs of the member-list leave
  };
  const Case cases[] = {
      {"no session", kMinusOne, 1, {kLocal, kPeerA}, {}, {}, 1},
      {"member", 5, 0, {kPeerA, kLocal}, {6}, {0x0A0000F0}, 1},
      {"host alone", 5, 1, {kLocal}, {}, {}, 2},
      {"host",
       5,
       1,
       {kLocal, kPeerA, kPeerB},
       {10, 10, 19},
       {0x0A0000A1, 0x0A0000B2, 0x0A0000A1},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.session = c.session;
    m.created = c.created;
    m.host_ip = 0x0A0000F0;
    m.state = online::matchmaking::kStarted;
    root().phase = 15;
    root().matchmaker.failure_reason = 2;
    put_peers(c.peers);
    put_u64(0x8342D6E0, 0x1122334455667788ull);  // the message block's current message
    put_u64(0x8342D6E8, 0);
    ctx.r3 = kRootMatchmaker;
    sub_8252A7E8(ctx, base);
    std::vector<uint8_t> types;
    std::vector<uint32_t> to;
    for (const auto& d : net::TakeSent()) {
      types.push_back(d.bytes.at(2));
      to.push_back(d.ip);
      EXPECT_EQ(d.bytes.size(), d.bytes[2] == 10 ? 26u + 62 * 2 : 21u) << "the host left the list";
    }
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(to, c.to);
    // Each leave moves the message block's current message to its previous
    // one and clears the current: a second leave leaves both clear.
    EXPECT_EQ(u64(0x8342D6E8), c.leaves == 1 ? 0x1122334455667788ull : 0u);
    EXPECT_EQ(u64(0x8342D6E0), 0u);
    EXPECT_EQ(online::peer_table(base).count.get(), 0u) << "the peer table was reset";
    EXPECT_EQ(root().phase.get(), 16u);
    EXPECT_EQ(u32(kNetworkRoot + 6904), 0u);
  }
  platform::xam::RestoreSignIns();
}

TEST_F(NetworkUpdateTest, MemberRecordOfTheLocalPlayerKeepsItsNameInside) {
  constexpr uint32_t kPlayer = 0x83E50000, kMember = 0x83E51000;
  for (uint32_t i = 0; i < 36; ++i) put_u8(kPlayer + 8 + i, static_cast<uint8_t>(0x40 + i));
  put_u64(kPlayer, 0x0009000A000B000Cull);
  for (uint32_t i = 0; i < 62; ++i) put_u8(kMember + i, 0xEE);
  for (const std::string& name : {std::string("Ann"), std::string(16, 'x')}) {
    SCOPED_TRACE(name);
    put_bytes(kPlayer + 52, name.data(), name.size());
    if (name.size() < 16) put_u8(kPlayer + 52 + name.size(), 0);
    ctx.r3 = kMember;
    ctx.r4 = kPlayer;
    sub_82526680(ctx, base);
    const size_t kept = std::min<size_t>(name.size(), 15);
    EXPECT_EQ(bytes(kMember, kept), std::vector<uint8_t>(name.begin(), name.begin() + kept));
    EXPECT_EQ(u8(kMember + kept), 0u);
    EXPECT_EQ(u16(kMember + 16), 0u);
    EXPECT_EQ(u64(kMember + 18), 0x0009000A000B000Cull);
    EXPECT_EQ(bytes(kMember + 26, 36), bytes(kPlayer + 8, 36));
  }
}

TEST_F(NetworkUpdateTest, MatchmakerStartsWithoutSessionsAndWithEmptyLists) {
  constexpr uint32_t kM = 0x83E60000;
  for (uint32_t i = 0; i < 7008; i += 4) put_u32(kM + i, 0x5A5A5A5A);
  ctx.r3 = kM;
  sub_825272E0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kM);
  const auto& m = guest::at<online::Matchmaker>(base, kM);
  EXPECT_EQ(m.session.get(), kMinusOne);
  EXPECT_EQ(m.second_session.get(), kMinusOne);
  EXPECT_EQ(m.state.get(), 0u);
  EXPECT_EQ(m.completion.status.get(), 0u);
  EXPECT_EQ(m.completion_routine.get(), 0u);
  for (const auto* list : {&m.deletions, &m.memberships}) {
    const uint32_t head = list->head;
    ASSERT_NE(head, 0u);
    EXPECT_EQ(u32(head), head);
    EXPECT_EQ(u32(head + 4), head);
    EXPECT_EQ(list->size.get(), 0u);
  }
  EXPECT_NE(m.deletions.head.get(), m.memberships.head.get());
  EXPECT_EQ(m.slots.game_type.get(), 1u);
  EXPECT_EQ(m.slots.filled_private.get(), 0u);
  for (const uint32_t i : {0u, 49u}) {
    const uint32_t result = kM + 272 + 128 * i;
    EXPECT_EQ(bytes(result, 60), std::vector<uint8_t>(60, 0));
    EXPECT_EQ(u32(result + 60), 1u);
    EXPECT_EQ(u32(result + 80), 0u);
    EXPECT_EQ(u32(result + 84), 0x5A5A5A5Au) << "the description bytes are left";
    EXPECT_EQ(u32(result + 124), 0u);
  }
  // The migration record (+6880) is set up by its own initialiser: its id
  // and two words cleared, and a set state (+56) cleared with its frame count.
  EXPECT_EQ(u64(kM + 6880), 0u);
  EXPECT_EQ(u32(kM + 6888) | u32(kM + 6892), 0u);
  EXPECT_EQ(u32(kM + 6936), 0u) << "the migration state was set: cleared";
  EXPECT_EQ(u32(kM + 6940), 0u);
  for (const uint32_t offset : {6680u, 6808u, 6856u, 6860u, 6876u, 6964u, 6968u, 7004u, 80u})
    EXPECT_EQ(u32(kM + offset), 0u) << offset;
  EXPECT_EQ(bytes(kM + 8, 60), std::vector<uint8_t>(60, 0));
}

}  // namespace
}  // namespace velra::test
