// Fixture of the session room tests: a local player id, a network state
// record, the room reset, peers and members placed directly, the session host
// answered by its rule (local id = member 0, or the first peer while nobody is
// listed) and every datagram that leaves recorded.
#pragma once

#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "game_socket.h"
#include "online/session/net_records.h"
#include "orun/kernel/tick_count.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class SessionRoomFixture : public AnsweredCallsFixture {
 protected:
  static constexpr uint32_t kProvider = 0x82419000;
  static constexpr uint32_t kNetState = 0x83E50000;
  static constexpr uint32_t kRecord = game::online::kSessionRecord;
  static constexpr uint32_t kMembers = game::online::kMemberListBlock;
  static constexpr uint32_t kMemberSlot = kRecord + 32;
  static constexpr uint32_t kSettingsSlot = kRecord + 648;
  static constexpr uint32_t kMessage = 0x83E42000;

  // A datagram that left: its type, code (+21), words +22 and +26 and the
  // IPv4 address it went to.
  struct Sent {
    uint8_t type;
    uint8_t code;
    uint32_t word22;
    uint32_t word26;
    uint32_t to;
    uint32_t size;
    std::vector<uint8_t> bytes;
  };

  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kLocalIdProvider, kProvider);
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>(
                        [this](PPCContext& c, uint8_t*) { c.r3 = local; }));
    put_u32(game::online::kNetStatePointer, kNetState);
    sub_8251F280(ctx, base);
    answers[0x825222C0] = [this](PPCContext& c, uint8_t*) { c.r3 = host_by_rule() ? 1 : 0; };
    open_game_socket(ctx, base, kNetState);
    platform::net::ObserveSends([this](const platform::net::Datagram& d) {
      EXPECT_EQ(d.port, 1000u);
      Sent s{};
      s.bytes = d.bytes;
      s.size = static_cast<uint32_t>(d.bytes.size());
      s.type = s.size > 2 ? d.bytes[2] : 0;
      s.code = s.size > 21 ? d.bytes[21] : 0;
      s.word22 = word_at(d.bytes, 22);
      s.word26 = word_at(d.bytes, 26);
      s.to = d.ip;
      sent.push_back(s);
    });
  }
  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }

  game::online::NetPeerTable& table() { return game::online::peer_table(base); }
  game::online::SessionRecord& room() { return game::online::session_record(base); }
  game::online::CountedIdList& members() { return room().members.list; }

  // The peer records in table order as {id, IPv4 address}.
  void peers(std::initializer_list<std::pair<uint64_t, uint32_t>> list) {
    uint32_t i = 0;
    for (const auto& [id, address] : list) {
      table().peers[i].id = id;
      table().peers[i].address = address;
      ++i;
    }
    table().count = i;
  }
  void list_members(std::initializer_list<uint64_t> ids) {
    uint32_t i = 0;
    for (uint64_t id : ids) {
      members().entries[i].id = id;
      members().entries[i].byte_a = 0xFF;
      members().entries[i].byte_b = 0xFF;
      ++i;
    }
    members().count = i;
  }
  std::vector<uint64_t> member_ids() {
    std::vector<uint64_t> ids;
    for (uint32_t i = 0; i < members().count && i < 4; ++i) ids.push_back(members().entries[i].id);
    return ids;
  }
  bool host_by_rule() {
    if (local == 0) return false;
    if (members().count != 0) return members().entries[0].id == local;
    return table().count != 0 && table().peers[0].id == local;
  }
  std::vector<uint32_t> sent_to() const {
    std::vector<uint32_t> to;
    for (const Sent& s : sent) to.push_back(s.to);
    return to;
  }
  uint32_t now() const { return orun::GetTickCountMs(); }

  uint64_t local = 0x0000000A00000001ull;
  std::vector<Sent> sent;

 private:
  static uint32_t word_at(const std::vector<uint8_t>& bytes, size_t at) {
    if (bytes.size() < at + 4) return 0;
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  }
};

}  // namespace velra::test
