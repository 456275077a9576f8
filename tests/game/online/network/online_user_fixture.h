// Fixture of the online user, notification, friends, presence and
// achievement tests: the NetworkRoot at its own address with its online user
// record initialised (nobody online) and sign-in states and player ids a test
// sets on the offline console, whose online-service requests are refused.
#pragma once

#include <cstring>
#include <string>

#include "online/network/network_root.h"
#include "platform/xam/xam.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class OnlineUserFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kRoot = game::online::kNetworkRoot;
  static constexpr uint32_t kPlayer = kRoot + 7040;
  static constexpr uint32_t kFriends = kRoot + 7268;
  static constexpr uint32_t kInvite = kRoot + 7320;
  static constexpr uint32_t kPresence = kRoot + 7404;
  // The console's player id of signed-in user n is kOnlineId + n.
  static constexpr uint64_t kOnlineId = 0x0009000000000100ull;  // bits 48-51 hold 9

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, kRoot);
    ctx.r3 = kPlayer;
    sub_825262A0(ctx, base);
    root().listener = game::online::kNoHandle;
    root().pending_phase = game::online::kNoPendingPhase;
    clear_calls();
  }
  void TearDown() override {
    platform::xam::RestoreSignIns();
    AnsweredCallsFixture::TearDown();
  }
  game::online::NetworkRoot& root() { return game::online::network_root(base); }
  game::online::LocalPlayerRecord& player() { return root().user; }
  uint32_t tick() {
    sub_82782080(ctx, base);
    return guest::r32(ctx.r3);
  }
  static void sign_ins(uint32_t u0, uint32_t u1, uint32_t u2, uint32_t u3) {
    const uint32_t states[] = {u0, u1, u2, u3};
    for (uint32_t user = 0; user < 4; ++user) platform::xam::SetSignInState(user, states[user]);
  }
  // Makes `user` the online user through the sign-in routine.
  uint32_t sign_in(uint32_t user) {
    ctx.r3 = kPlayer;
    ctx.r4 = user;
    sub_82526328(ctx, base);
    return guest::r32(ctx.r3);
  }
};

}  // namespace velra::test
