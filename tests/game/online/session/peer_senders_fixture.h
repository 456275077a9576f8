// Fixture of the peer-table senders' tests: a local player id, a network
// state record, the peer table filled directly and every datagram that leaves
// the game socket recorded.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "online/session/net_records.h"
#include "game_socket.h"
#include "online/session/peer_messages.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class PeerSendersTest : public AnsweredCallsFixture {
 protected:
  static constexpr uint32_t kProvider = 0x82419000;
  static constexpr uint32_t kState = 0x83E60000;  // the network state record
  static constexpr uint32_t kMessage = 0x83E42000;
  static constexpr uint32_t kTable = game::online::kPeerTable;
  static constexpr uint64_t kLocalId = 0x0009000A000B000Cull;

  static constexpr uint32_t kSenderGone = 0x82523670;
  static constexpr uint32_t kDescriptionChanged = 0x82522FF8;
  static constexpr uint32_t kJoinedNotice = 0x8251C2E0;

  // One datagram that left, and the IPv4 address it went to.
  struct Sent {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> to;
    uint8_t type() const { return bytes.at(2); }
    uint8_t u8(size_t at) const { return bytes.at(at); }
    uint32_t u32(size_t at) const {
      return uint32_t{bytes.at(at)} << 24 | uint32_t{bytes.at(at + 1)} << 16 |
             uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
    }
    uint64_t u64(size_t at) const { return uint64_t{u32(at)} << 32 | u32(at + 4); }
  };

  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kLocalIdProvider, kProvider);
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>(
                        [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    put_u32(game::online::kNetStatePointer, kState);
    put_u64(kState + game::online::net_state::kLocalId, kLocalId);
    mark_listing();

    open_game_socket(ctx, base, kState);
    platform::net::ObserveSends([this](const platform::net::Datagram& d) {
      Sent s;
      s.bytes = d.bytes;
      s.to.push_back(d.ip);
      sent.push_back(s);
    });
  }
  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }

  game::online::NetPeerTable& table() { return game::online::peer_table(base); }
  game::online::NetPeer& peer(uint32_t i) { return table().peers[i]; }
  // The session listing (state record +128) is marked; listing_rebuilt() is 1
  // when it was built again since the last mark, and marks it anew.
  void mark_listing() { guest::fill_guest(base, kState + 128, 0xEE, 100); }
  uint32_t listing_rebuilt() {
    const bool built = u8(kState + 128 + 32) == 0;
    mark_listing();
    return built ? 1u : 0u;
  }
  static uint32_t record(uint32_t i) { return kTable + 244 * i; }

  // Fills the table's records in order with these ids (address = 0x0A000000
  // + the id's low byte, a name from the id), count = their number; the
  // records past them cleared.
  void put_peers(std::initializer_list<uint64_t> ids) {
    guest::fill_guest(base, kTable, 0, 4 * 244);
    uint32_t i = 0;
    for (uint64_t id : ids) {
      peer(i).id = id;
      peer(i).address = address_of(id);
      const std::string name = "p" + std::to_string(id & 0xFF);
      std::memcpy(peer(i).name, name.data(), name.size());
      ++i;
    }
    table().count = i;
  }
  static uint32_t address_of(uint64_t id) { return 0x0A000000u + static_cast<uint32_t>(id & 0xFF); }

  std::vector<uint64_t> ids() {
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < table().count; ++i) out.push_back(peer(i).id);
    return out;
  }

  std::vector<uint8_t> message_bytes(uint32_t message) {
    const uint32_t total = 2u + u16(message) + u16(message + 11);
    return bytes(message, total);
  }

  // Writes a message of `type` and `total` bytes (extra length 0) from
  // `sender` at kMessage.
  void put_message(uint8_t type, uint32_t total, uint64_t sender) {
    for (uint32_t i = 0; i < total; ++i) put_u8(kMessage + i, 0);
    put_u16(kMessage, static_cast<uint16_t>(total - 2));
    put_u8(kMessage + 2, type);
    put_u64(kMessage + 13, sender);
  }

  // Writes a 62-byte peer entry of `id` at `at`.
  void put_entry(uint32_t at, uint64_t id) {
    const std::string name = "p" + std::to_string(id & 0xFF);
    put_bytes(at, name.data(), name.size());
    put_u64(at + 18, id);
  }

  std::vector<Sent> sent;
};

}  // namespace velra::test
