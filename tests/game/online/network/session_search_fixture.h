// Fixture of the session search, result and quality-of-service tests: the
// NetworkRoot in place, a local player id, a fresh offline network, and helpers that write found
// sessions and probe results into guest memory the way the platform and the
// search conversion leave them.
#pragma once

#include <functional>

#include "online/network/network_root.h"
#include "platform/net/net.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class SessionSearchFixture : public AnsweredCallsFixture {
 protected:
  static constexpr uint32_t kIdProvider = 0x82419100;
  static constexpr uint64_t kLocalId = 0x0009000000000ABCull;
  static constexpr uint32_t kMatchmaker = game::online::kMatchmaker;
  static constexpr uint32_t kList = kMatchmaker + game::online::kSearchListOffset;
  static constexpr uint32_t kQosBlock = 0x83E44000;

  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    platform::net::Reset();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    put_u32(game::online::kNetworkLocalIdProvider, kIdProvider);
    fake(kIdProvider, std::function<void(PPCContext&, uint8_t*)>(
                          [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
  }

  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }

  game::online::SessionSearchList& list() {
    return guest::at<game::online::SessionSearchList>(base, kList);
  }
  game::online::SessionSearchResult& result(uint32_t i) { return list().results[i]; }
  uint32_t result_address(uint32_t i) const { return kList + 128 * i; }
  uint32_t info_address(uint32_t i) const { return kQosBlock + 8 + 24 * i; }

  // Result i with the given slots and +84 byte, pointing at info record i.
  void put_result(uint32_t i, uint64_t id, uint32_t open_public, uint32_t open_private,
                  uint32_t filled_public, uint32_t filled_private, uint8_t context6 = 0) {
    auto& r = result(i);
    r.session_id = id;
    r.slots.open_public = open_public;
    r.slots.open_private = open_private;
    r.slots.filled_public = filled_public;
    r.slots.filled_private = filled_private;
    r.description[0] = context6;
    r.qos_info = info_address(i);
  }
  // Info record i of the probe block.
  void put_info(uint32_t i, uint8_t flags, uint16_t median) {
    auto& q = guest::at<game::online::QosInfo>(base, info_address(i));
    q.flags = flags;
    q.median_ms = median;
  }

  // The Matchmaker's state, as its state change leaves it.
  uint32_t mm_state() const { return guest::at<game::online::Matchmaker>(base, kMatchmaker).state; }
  void set_mm_state(uint32_t state) {
    guest::at<game::online::Matchmaker>(base, kMatchmaker).state = state;
  }
};

}  // namespace velra::test
