// Fixture of the input sync tests: a local player id, members with peer
// records, every datagram the sync sends captured
// with its bytes and the IPv4 address it went to, and received sync messages built in
// place.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "game_socket.h"
#include "online/session/net_records.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class InputSyncTest : public AnsweredCallsFixture {
 protected:
  static constexpr uint64_t kLocal = 0x00000A0B0C0D0E0Full;
  static constexpr uint32_t kProvider = 0x82419000;
  static constexpr uint32_t kNetState = 0x83E40000;
  static constexpr uint32_t kIncoming = 0x83E42000;
  static constexpr uint32_t kSource = 0x83E43000;  // a datagram's socket address

  // One datagram that left: how, its bytes, and where to.
  struct Sent {
    std::vector<uint8_t> bytes;  // 2 + length + extra length bytes
    std::vector<uint32_t> to;    // the address word of the peer it went to, else the IPv4 address
    uint32_t u32(uint32_t at) const {
      return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
             uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    }
    uint64_t stamp() const { return uint64_t{u32(3)} << 32 | u32(7); }
    uint64_t sender() const { return uint64_t{u32(13)} << 32 | u32(17); }
    uint32_t code() const { return u32(21); }
    float f32(uint32_t at) const {
      const uint32_t bits = u32(at);
      float value;
      std::memcpy(&value, &bits, 4);
      return value;
    }
  };

  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kLocalIdProvider, kProvider);
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>(
                        [this](PPCContext& c, uint8_t*) { c.r3 = local_id; }));
    put_u32(game::online::kNetStatePointer, kNetState);
    open_game_socket(ctx, base, kNetState);
    put_u16(kSource, 2);  // a received datagram's sender: IPv4, port 1000
    put_u16(kSource + 2, 1000);
    put_u32(kSource + 4, 0x0A0000FE);
    platform::net::ObserveSends([this](const platform::net::Datagram& d) {
      Sent s;
      s.bytes = d.bytes;
      s.to.push_back(to_of(d.ip));
      sent.push_back(s);
    });
    // The network layer's list routine empties the list.
    answers[0x82523508] = [](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r3) + 12, 0);
    };
  }

  game::online::InputSyncBlock& sync() { return game::online::input_sync(base); }

  // The member list in order; member i != local gets peer record i with
  // address word 0x0A000001 + i (members listed in `no_peer` get none).
  void members(std::initializer_list<uint64_t> ids, std::initializer_list<uint64_t> no_peer = {}) {
    auto& table = game::online::peer_table(base);
    uint32_t m = 0, peers = 0;
    for (uint64_t id : ids) {
      sync().member_ids[m++] = id;
      if (std::find(no_peer.begin(), no_peer.end(), id) != no_peer.end()) continue;
      table.peers[peers].id = id;
      table.peers[peers].address = 0x0A000001 + peers;
      ++peers;
    }
    table.count = peers;
    sync().member_count = m;
  }
  // The address word of the peer record whose IPv4 address is `ip`, else
  // `ip` itself.
  uint32_t to_of(uint32_t ip) {
    auto& table = game::online::peer_table(base);
    for (uint32_t i = 0; i < table.count && i < 4; ++i)
      if (table.peers[i].address == ip)
        return game::online::kPeerTable + i * sizeof(game::online::NetPeer) + 228;
    return ip;
  }
  // Guest address of the address word of the peer record with `id`.
  uint32_t address_word(uint64_t id) {
    auto& table = game::online::peer_table(base);
    for (uint32_t i = 0; i < table.count; ++i)
      if (table.peers[i].id == id)
        return game::online::kPeerTable + i * sizeof(game::online::NetPeer) + 228;
    return 0;
  }
  uint32_t sample(uint32_t member, uint32_t slot, uint32_t step) {
    return game::online::kInputSyncBlock + 76 + 4096 * member + 128 * slot + 32 * step;
  }

  // A received sync message of `total` bytes at kIncoming (all payload zero).
  void incoming(uint64_t id, uint64_t sender, uint32_t code, uint32_t total) {
    for (uint32_t i = 0; i < 160; ++i) put_u8(kIncoming + i, 0);
    put_u16(kIncoming, static_cast<uint16_t>(total - 2));
    put_u8(kIncoming + 2, 9);
    put_u64(kIncoming + 3, id);
    put_u64(kIncoming + 13, sender);
    put_u32(kIncoming + 21, code);
  }
  void handle() {
    ctx.r3 = game::online::kInputSyncBlock;
    ctx.r4 = kIncoming;
    ctx.r5 = kSource;
    sub_8251D390(ctx, base);
  }

  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }

  uint64_t local_id = kLocal;
  std::vector<Sent> sent;
};

}  // namespace velra::test
