// Fixture of the Matchmaker tests: the NetworkRoot at its own address with
// an online user 0, both sessions absent, the two request lists built
// (self-linked sentinels) and the id vectors empty. Platform session calls
// are least forms here: a test answers them and reads the arguments they
// were given.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "online/network/network_root.h"
#include "platform/xam/user_contexts.h"
#include "platform/xam/xam.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class MatchmakerFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kMm = game::online::kMatchmaker;
  static constexpr uint32_t kDeletionSentinel = 0x83E61000;
  static constexpr uint32_t kMembershipSentinel = 0x83E61010;
  static constexpr uint32_t kDeletions = kMm + offsetof(game::online::Matchmaker, deletions);
  static constexpr uint32_t kMemberships = kMm + offsetof(game::online::Matchmaker, memberships);
  static constexpr uint32_t kBlock = kMm + offsetof(game::online::Matchmaker, completion);
  static constexpr uint32_t kHandle = kMm + offsetof(game::online::Matchmaker, session);
  static constexpr uint32_t kSecondHandle =
      kMm + offsetof(game::online::Matchmaker, second_session);

  // Platform and neighbour routines.
  static constexpr uint32_t kSessionCreate = 0x829819E0;
  static constexpr uint32_t kSessionDelete = 0x82981B70;
  static constexpr uint32_t kLocalJoin = 0x82981C20;
  static constexpr uint32_t kJoinRemote = 0x82981CC8;
  static constexpr uint32_t kLeaveRemote = 0x82981D70;
  static constexpr uint32_t kRegister = 0x82981E18;
  static constexpr uint32_t kSessionStart = 0x82981EF0;
  static constexpr uint32_t kSessionEnd = 0x82981F88;
  static constexpr uint32_t kSetProperty = 0x82781BF0;
  static constexpr uint32_t kSetMigration = 0x825282F0;
  static constexpr uint32_t kAddOnlyPeer = 0x82522398;
  static constexpr uint32_t kLinkUp = 0x82526EA8;
  static constexpr uint32_t kHandleClose = 0x82525778;

  // The argument registers r3..r10 of one call.
  using Args = std::vector<uint64_t>;

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    root().phase = 3;
    root().pending_phase = game::online::kNoPendingPhase;
    root().user.user_index = 0;
    mm().session = game::online::kNoHandle;
    mm().second_session = game::online::kNoHandle;
    make_list(kDeletions, kDeletionSentinel);
    make_list(kMemberships, kMembershipSentinel);
  }
  void TearDown() override {
    platform::xam::RestoreSignIns();
    platform::xam::ClearUserContexts();
    AnsweredCallsFixture::TearDown();
  }

  game::online::NetworkRoot& root() { return game::online::network_root(base); }
  game::online::Matchmaker& mm() { return root().matchmaker; }

  void make_list(uint32_t list, uint32_t sentinel) {
    put_u32(sentinel, sentinel);
    put_u32(sentinel + 4, sentinel);
    put_u32(list + 4, sentinel);
    put_u32(list + 8, 0);
  }
  // The nodes of a request list, first to last.
  std::vector<uint32_t> nodes(uint32_t list) const {
    std::vector<uint32_t> out;
    const uint32_t sentinel = u32(list + 4);
    for (uint32_t node = u32(sentinel); node != sentinel && out.size() < 64; node = u32(node))
      out.push_back(node);
    return out;
  }
  // Links a request node {block status, word +28}, taken from the guest
  // heap as the list's own nodes are, at the end of a list.
  uint32_t put_node(uint32_t list, uint32_t status, uint32_t word) {
    PPCContext c{};
    c.r1 = ctx.r1;
    c.r3 = 40;
    sub_829A5078(c, base);
    const uint32_t at = guest::r32(c.r3);
    const uint32_t sentinel = u32(list + 4);
    const uint32_t last = u32(sentinel + 4);
    put_u32(at, sentinel);
    put_u32(at + 4, last);
    put_u32(last, at);
    put_u32(sentinel + 4, at);
    put_u32(at + 8, status);
    put_u32(at + 8 + 28, word);
    put_u32(list + 8, u32(list + 8) + 1);
    return at;
  }
  // A vector over storage at `first` holding `size` elements, room for two more.
  void put_vector(uint32_t vector, uint32_t first, uint32_t size, uint32_t element) {
    put_u32(vector + 4, first);
    put_u32(vector + 8, first + size * element);
    put_u32(vector + 12, first + (size + 2) * element);
  }
  std::vector<uint64_t> ids(uint32_t vector) const {
    std::vector<uint64_t> out;
    for (uint32_t a = u32(vector + 4); a < u32(vector + 8); a += 8) out.push_back(u64(a));
    return out;
  }
  std::vector<uint32_t> words(uint32_t vector) const {
    std::vector<uint32_t> out;
    for (uint32_t a = u32(vector + 4); a < u32(vector + 8); a += 4) out.push_back(u32(a));
    return out;
  }

  // Makes the least form at `address` answer `result` and keeps the argument
  // registers of each call in seen[address]; `also` then sees them and may
  // write guest memory or change the answer.
  using Also = std::function<void(const Args&, PPCContext&, uint8_t*)>;
  void platform(uint32_t address, uint32_t result, Also also = {}) {
    answers[address] = [this, address, result, also](PPCContext& c, uint8_t* b) {
      Args args{c.r3, c.r4, c.r5, c.r6, c.r7, c.r8, c.r9, c.r10};
      seen[address].push_back(args);
      c.r3 = result;
      if (also) also(args, c, b);
    };
  }

  uint32_t run(void (*routine)(PPCContext&, uint8_t*), uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = kMm;
    ctx.r4 = r4;
    ctx.r5 = r5;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }

  std::map<uint32_t, std::vector<Args>> seen;
};

}  // namespace velra::test
