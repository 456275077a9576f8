// Fixture of the session layer's peer, notice, permission and dispatch
// tests: a local player id, the network layer's state record, peer records
// and messages placed in guest memory; routines not built yet are logged and
// may be answered.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "online/session/net_records.h"
#include "platform/xam/mute_list.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class SessionTest : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kProvider = 0x82419000;
  static constexpr uint32_t kState = 0x83E50000;  // the network layer's state record
  static constexpr uint32_t kMessage = 0x83E42000;
  static constexpr uint64_t kLocalId = 0x0009000A000B000Cull;
  static constexpr uint64_t kL = kLocalId;
  // Ids of other players.
  static constexpr uint64_t kA = 0x1111000000000001ull;
  static constexpr uint64_t kB = 0x2222000000000002ull;
  static constexpr uint64_t kC = 0x3333000000000003ull;
  static constexpr uint64_t kD = 0x4444000000000004ull;

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    platform::xam::ClearMuteLists();
    put_u32(game::online::kLocalIdProvider, kProvider);
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>(
                        [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    put_u32(game::online::kNetStatePointer, kState);
  }
  void TearDown() override {
    platform::xam::ClearMuteLists();
    AnsweredCallsFixture::TearDown();
  }

  game::online::NetPeerTable& table() { return game::online::peer_table(base); }
  static uint32_t peer_address(uint32_t index) {
    return game::online::kPeerTable + static_cast<uint32_t>(sizeof(game::online::NetPeer)) * index;
  }
  // Puts records 0..n-1 in use with the given ids; record i is named
  // "peer<i>" and has the address word 0x0A000001 + i.
  void put_peers(const std::vector<uint64_t>& ids) {
    uint32_t i = 0;
    for (uint64_t id : ids) {
      auto& peer = table().peers[i];
      peer.id = id;
      const std::string name = "peer" + std::to_string(i);
      put_string(peer_address(i), name);
      peer.address = 0x0A000001 + i;
      ++i;
    }
    table().count = i;
  }
  void put_wide(uint32_t address, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      put_u16(address + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(address + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t address, size_t max_units = 64) const {
    return guest::read_wstring(base, address, max_units);
  }
  // A privilege entry {key, 1, 1} of the state record.
  void grant(uint32_t slot, uint32_t key) {
    put_u32(kState + 7140 + 12 * slot, key);
    put_u32(kState + 7144 + 12 * slot, 1);
    put_u32(kState + 7148 + 12 * slot, 1);
  }
  // Calls the routine with r3 = table and r4 = the 64-bit value.
  uint32_t call(void (*routine)(PPCContext&, uint8_t*), uint64_t r4, uint32_t r3 = 0) {
    ctx.r3 = r3 != 0 ? r3 : game::online::kPeerTable;
    ctx.r4 = r4;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
};

}  // namespace velra::test
