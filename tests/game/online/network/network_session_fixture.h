// Fixture of the network layer's session tests: the NetworkRoot at its own
// address, a local player id, peer records, a member list and the session
// block placed in guest memory; the game socket is open and every datagram
// sent is caught with its bytes and the IPv4 address it went to; routines
// not built yet are logged and may be answered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../session/game_socket.h"
#include "online/network/network_root.h"
#include "orun/kernel/tick_count.h"
#include "platform/net/net.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class NetworkSessionFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kProvider = 0x82419000;
  static constexpr uint32_t kRoot = game::online::kNetworkRoot;
  static constexpr uint32_t kTable = game::online::kPeerTable;
  static constexpr uint32_t kSession = game::online::kSessionBlock;
  static constexpr uint64_t kLocalId = 0x0009000A000B000Cull;
  static constexpr uint64_t kA = 0x1111000000000001ull;
  static constexpr uint64_t kB = 0x2222000000000002ull;
  static constexpr uint64_t kC = 0x3333000000000003ull;
  static constexpr uint32_t kSingleSend = 0x8252B980;

  // One datagram sent.
  struct Sent {
    std::vector<uint8_t> bytes;
    uint32_t to = 0;  // the IPv4 address in the address word
    uint32_t u32(size_t at) const {
      return uint32_t{bytes.at(at)} << 24 | uint32_t{bytes.at(at + 1)} << 16 |
             uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
    }
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kLocalIdProvider, kProvider);
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>(
                        [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    put_u32(game::online::kNetworkRootPointer, kRoot);
    open_game_socket(ctx, base, kRoot);
    platform::net::ObserveSends([this](const platform::net::Datagram& d) {
      sent.push_back(Sent{d.bytes, d.ip});
    });
  }
  void TearDown() override {
    platform::net::ObserveSends({});
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }

  game::online::NetworkRoot& root() { return game::online::network_root(base); }
  game::online::NetPeerTable& table() { return game::online::peer_table(base); }
  game::online::SessionRecord& session() { return game::online::session_record(base); }
  static uint32_t peer_address(uint32_t i) { return kTable + 244 * i; }

  // Peers 0..n-1 with the ids; peer i has the IPv4 address 0x0A000001 + i
  // and the name "peer<i>".
  void put_peers(const std::vector<uint64_t>& ids) {
    uint32_t i = 0;
    for (uint64_t id : ids) {
      table().peers[i].id = id;
      put_string(peer_address(i), "peer" + std::to_string(i));
      table().peers[i].address = 0x0A000001 + i;
      ++i;
    }
    table().count = i;
  }
  // The session's member list in member order.
  void put_members(const std::vector<uint64_t>& ids) {
    auto& list = session().members.list;
    uint32_t i = 0;
    for (uint64_t id : ids) list.entries[i++].id = id;
    list.count = i;
  }
  static uint32_t now() { return orun::GetTickCountMs(); }

  std::vector<Sent> sent;
};

}  // namespace velra::test
