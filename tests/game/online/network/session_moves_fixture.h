// Fixture of the join and host-migration tests: the NetworkRoot with the
// Matchmaker in place, the online user 0, both local-id providers, the
// session's peer records and the sends of the network layer caught. The
// Matchmaker's state change, cancel and clear, session deletion, record reset
// and member add are other files' routines; until they are built the fixture
// answers them with their effects, so the tests read the same guest state
// either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/network/network_root.h"
#include "online/session/net_records.h"
#include "orun/kernel/tick_count.h"
#include "platform/net/net.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class SessionMovesFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kRoot = game::online::kNetworkRoot;
  static constexpr uint32_t kMm = game::online::kMatchmaker;
  static constexpr uint32_t kRecord = game::online::kHostMigration;
  static constexpr uint32_t kSessionProvider = 0x8241B000;
  static constexpr uint32_t kNetworkProvider = 0x8241B010;
  static constexpr uint64_t kLocalId = 0x0009000A000B000Cull;
  static constexpr uint64_t kA = 0x1111000000000001ull;
  static constexpr uint64_t kB = 0x2222000000000002ull;
  static constexpr uint64_t kC = 0x3333000000000003ull;

  struct Sent {
    std::vector<uint8_t> bytes;  // as many as the length fields say
    uint32_t to = 0;             // the destination's IPv4 address
    uint64_t u64(size_t at) const {
      uint64_t v = 0;
      for (size_t i = 0; i < 8; ++i) v = v << 8 | bytes[at + i];
      return v;
    }
    uint32_t u16(size_t at) const { return uint32_t(bytes[at]) << 8 | bytes[at + 1]; }
  };
  struct Added {
    uint64_t id;
    uint32_t private_slot;
    bool operator==(const Added&) const = default;
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, kRoot);
    root().user.user_index = 0;
    root().user.player_id = kLocalId;
    root().pending_phase = game::online::kNoPendingPhase;
    mm().session = game::online::kNoHandle;
    mm().second_session = game::online::kNoHandle;
    for (uint32_t word : {game::online::kLocalIdProvider, game::online::kNetworkLocalIdProvider}) {
      const uint32_t provider =
          word == game::online::kLocalIdProvider ? kSessionProvider : kNetworkProvider;
      put_u32(word, provider);
      fake(provider, std::function<void(PPCContext&, uint8_t*)>(
                         [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    }
    platform::net::Reset();
    ctx.r3 = 2;  // an internet datagram socket for the root
    ctx.r4 = 2;
    ctx.r5 = 17;
    sub_82980998(ctx, base);
    root().socket = guest::r32(ctx.r3);
    catch_sends();
    answer_matchmaker();
  }
  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }

  game::online::NetworkRoot& root() { return game::online::network_root(base); }
  game::online::Matchmaker& mm() { return root().matchmaker; }
  game::online::HostMigration& migration() { return game::online::host_migration(base, kMm); }
  game::online::NetPeerTable& table() { return game::online::peer_table(base); }
  static uint32_t peer_address(uint32_t i) {
    return game::online::kPeerTable + static_cast<uint32_t>(sizeof(game::online::NetPeer)) * i;
  }
  // Peer records 0..n-1 with the ids; record i has the IPv4 address
  // 0x0A000001 + i, flags `flags[i]` and non-zero trailing counters.
  void put_peers(const std::vector<uint64_t>& ids, const std::vector<uint16_t>& flags = {}) {
    uint32_t i = 0;
    for (uint64_t id : ids) {
      auto& peer = table().peers[i];
      put_string(peer_address(i), "peer" + std::to_string(i));
      peer.id = id;
      peer.flags = i < flags.size() ? flags[i] : 0;
      peer.address = 0x0A000001 + i;
      peer.silence = 40 + i;
      peer.send_result = 0x80004005;
      peer.unreachable = 2;
      ++i;
    }
    table().count = i;
  }

  // The single and the list send of the network layer: while they are not
  // built, their calls are caught here (one entry per destination);
  // afterwards the datagrams reach the offline console through the root's
  // socket.
  void catch_sends() {
    auto take = [this](PPCContext& c, uint32_t message, uint32_t ip_word) {
      const uint32_t size =
          2u + guest::load_u16(base, message) + guest::load_u16(base, message + 11);
      Sent s;
      s.bytes.resize(size);
      guest::copy_from_guest(base, message, s.bytes.data(), size);
      s.to = guest::load_u32(base, ip_word);
      caught.push_back(std::move(s));
      c.r3 = send_answer;
    };
    answers[0x8252B980] = [take](PPCContext& c, uint8_t*) {
      take(c, guest::r32(c.r3), guest::r32(c.r4));
    };
    answers[0x8252B9E0] = [take](PPCContext& c, uint8_t* b) {
      const uint32_t message = guest::r32(c.r3), n = guest::r32(c.r4), list = guest::r32(c.r5);
      for (uint32_t i = 0; i < n; ++i) take(c, message, guest::load_u32(b, list + 4 * i));
      c.r3 = 0;
    };
  }
  // The datagrams sent since the last call, in order.
  std::vector<Sent> sends() {
    std::vector<Sent> out = std::move(caught);
    caught.clear();
    for (auto& d : platform::net::TakeSent()) out.push_back({std::move(d.bytes), d.ip});
    return out;
  }
  // The next send fails with "would block" (0x80072733).
  void fail_next_send() {
    send_answer = 0x80072733;
    platform::net::ScriptNextSend(-1, 10035);
  }

  // The Matchmaker's routines of other files, by their effects.
  void answer_matchmaker() {
    answers[0x82527470] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t state = guest::r32(c.r4), code = guest::r32(c.r5);
      codes.push_back(code);
      auto& m = game::online::network_root(b).matchmaker;
      const uint32_t s = m.migration_state;
      auto pending = [&] { game::online::network_root(b).pending_phase = 6; };
      auto phase = [&](uint32_t p) { game::online::set_online_phase(b, p); };
      auto set_s = [&](uint32_t v) {
        c.r3 = kRecord;
        c.r4 = v;
        sub_825282F0(c, b);
      };
      switch (code) {
        case 1:
          if ((s & ~12u) == 1)
            set_s((s & 12) | 2);
          else if (game::online::network_root(b).phase != 16)
            phase(10);
          break;
        case 67:
          if (s != 5) phase(7);
          break;
        case 68:
          if (s != 9) phase(14);
          break;
        case 131:
          if (s == 5)
            m.migration_state = 7;
          else {
            pending();
            phase(8);
          }
          break;
        case 132:
          if (s == 9)
            m.migration_state = 11;
          else {
            m.failure_reason = 1;
            pending();
            phase(15);
          }
          break;
        case 135:
          pending();
          phase(15);
          break;
        case 136:
          if ((s & ~12u) == 1)
            set_s(s | 3);
          else {
            pending();
            phase(8);
          }
          break;
        default: break;
      }
      game::online::network_root(b).matchmaker.state = state;
    };
    answers[0x82527B80] = [this](PPCContext&, uint8_t* b) {
      ++clears;
      auto& m = game::online::network_root(b).matchmaker;
      guest::fill_guest(b, kMm, 0, 68);  // nonce and session information
      m.host_ip = 0;
      m.created = 0;
      m.joined = 0;
      m.started = 0;
      m.state = 0;
    };
    answers[0x825288E8] = [this](PPCContext& c, uint8_t* b) {
      auto& m = game::online::network_root(b).matchmaker;
      deleted.push_back(guest::r32(c.r4) - kMm);
      if ((m.migration_state & 3) != 0) m.migration_state = 0, m.migration_frames = 0;
      guest::store_u32(b, guest::r32(c.r4), game::online::kNoHandle);
      c.r3 = 0;
    };
    answers[0x825257D8] = [](PPCContext& c, uint8_t* b) {
      auto& r = guest::at<game::online::HostMigration>(b, guest::r32(c.r3));
      r.ready_time = 0;
      r.ready_tick = 0;
      r.reminder_tick = 0;
      r.awaited.clear();
      if (r.state != 0) r.state = 0, r.failed_frames = 0;
    };
    answers[0x8252BB78] = [this](PPCContext& c, uint8_t*) {
      added.push_back({c.r3, guest::r32(c.r4)});
      c.r3 = 0;
    };
  }

  std::vector<Sent> caught;
  uint32_t send_answer = 0;
  std::vector<uint32_t> codes;
  std::vector<uint32_t> deleted;  // Matchmaker offsets of the handle words deleted
  std::vector<Added> added;
  int clears = 0;
};

}  // namespace velra::test
