// Fixture of the statistics tests: the NetworkRoot with its online user and
// statistics session, the signed-in player's id routine, and helpers that
// place a StatsRequest, a platform read result and a storage transfer with
// its listing. Calls of routines not built yet are caught and answered by the
// test.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "online/session/net_records.h"
#include "platform/crt/crt.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class OnlineStatsFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kIdProvider = 0x8241A200;
  static constexpr uint64_t kLocalId = 0x000900000000A001ull;  // bits 48..51 = 9, 54/55 clear
  static constexpr uint32_t kSession = 0x5E55;
  static constexpr uint32_t kBlock = game::online::kOnlineStatsBlock;
  // Platform and neighbour routines the statistics code calls.
  static constexpr uint32_t kStatsRead = 0x82781C98;
  static constexpr uint32_t kStatsWrite = 0x829822B0;
  static constexpr uint32_t kSessionEnd = 0x82982210;
  static constexpr uint32_t kEnumerateByRank = 0x82781D80;
  static constexpr uint32_t kEnumerateAroundUser = 0x82781DE0;
  static constexpr uint32_t kLobbyValue = 0x82523450;

  // One call of a caught routine: its argument registers r3..r10.
  struct Call {
    uint32_t address;
    uint64_t r[8];
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    root().user.player_id = kLocalId;
    root().user.user_index = 1;
    root().matchmaker.session = kSession;
    put_u32(game::online::kStatsLocalIdProvider, kIdProvider);
    fake(kIdProvider, std::function<void(PPCContext&, uint8_t*)>(
                          [this](PPCContext& c, uint8_t*) { c.r3 = signed_in_id; }));
  }

  game::online::NetworkRoot& root() { return game::online::network_root(base); }
  game::online::OnlineStatsBlock& block() { return game::online::online_stats_block(base); }
  game::online::StatsRequest& request(uint32_t at) {
    return guest::at<game::online::StatsRequest>(base, at);
  }

  // Catches `address`, keeping its arguments; `then` (when given) answers.
  void record(uint32_t address, Answer then = {}) {
    answers[address] = [this, address, then](PPCContext& c, uint8_t* b) {
      Call call{address, {c.r3, c.r4, c.r5, c.r6, c.r7, c.r8, c.r9, c.r10}};
      recorded.push_back(call);
      if (then) then(c, b);
    };
  }
  std::vector<Call> calls_of(uint32_t address) const {
    std::vector<Call> out;
    for (const Call& c : recorded) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }
  // The statistics read as the platform answers it: the size query (no
  // buffer) gets 122 with `size`, the read itself 997.
  void answer_reads(uint32_t size) {
    record(kStatsRead, [this, size](PPCContext& c, uint8_t*) {
      if (guest::r32(c.r9) == 0) {
        put_u32(guest::r32(c.r8), size);
        c.r3 = 122;
      } else {
        c.r3 = 997;
      }
    });
  }

  uint32_t heap(uint32_t size) { return crt::heap_allocate(base, size); }

  // A platform read result in `buffer`: one view per (id, rating), one row
  // each.
  void put_read_result(uint32_t buffer, std::vector<std::pair<uint32_t, uint64_t>> views) {
    put_u32(buffer, static_cast<uint32_t>(views.size()));
    put_u32(buffer + 4, buffer + 16);
    const uint32_t rows = buffer + 16 + 16 * static_cast<uint32_t>(views.size());
    for (uint32_t i = 0; i < views.size(); ++i) {
      put_u32(buffer + 16 + 16 * i, views[i].first);
      put_u32(buffer + 16 + 16 * i + 12, rows + 48 * i);
      put_u64(rows + 48 * i + 16, views[i].second);
    }
  }

  // A storage transfer in state `state`, its request still running, whose
  // listing returned one item of `size` bytes named `name` (`length` units
  // counted), or no item.
  uint32_t put_transfer(uint32_t state, const std::u16string& name, uint32_t length, uint32_t size,
                        uint32_t total = 1) {
    const uint32_t transfer = heap(680);
    guest::fill_guest(base, transfer, 0, 680);
    put_u32(transfer, state);
    put_u32(transfer + 556, 2);
    put_u32(transfer + 636, 997);
    const uint32_t results = heap(601);
    guest::fill_guest(base, results, 0, 601);
    put_u32(transfer + 576, results);
    put_u32(results, total);
    put_u32(results + 4, total != 0 ? 1 : 0);
    put_u32(results + 8, results + 12);
    const uint32_t item = results + 12;
    put_u32(item + 33, size);
    put_u16(item + 55, static_cast<uint16_t>(length));
    const uint32_t text = results + 200;
    put_u32(item + 57, text);
    for (uint32_t i = 0; i < name.size(); ++i) put_u16(text + 2 * i, name[i]);
    block().transfer = transfer;
    return transfer;
  }
  // The block's transfer finishes its request with `error` (0 = success).
  void finish_transfer(uint32_t error = 0) {
    const uint32_t transfer = block().transfer;
    put_u32(transfer + 636, error == 0 ? 0 : 1);
    put_u32(transfer + 636 + 24, error);
  }

  uint64_t signed_in_id = kLocalId;
  std::vector<Call> recorded;
};

}  // namespace velra::test
