// The player node graph: the wiring the node set-up chooses from a movie's
// class list (with the chains' parameters turned off), the class-level and
// node broadcasts that stop at the first non-zero answer, node method calls,
// the slot flags with slot 8 standing for none, and the requests a slot
// without storage hands to its producer.
#include <array>
#include <initializer_list>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using N = PlayerNode;
using S = StreamSlot;

constexpr uint32_t kPlayer = 0x40100000;
constexpr uint32_t kSetup = 0x40120000;  // set-up record: word 0 the class list
constexpr uint32_t kList = 0x40120100;
constexpr uint32_t kClasses = 0x82FD0000;  // class k at +0x40 k (15 of them)
constexpr uint32_t kCode = 0x82A78800;     // test code: method m of class k at +0x40 k + 4 m
constexpr uint32_t kNone = 8;

constexpr uint32_t node_word(uint32_t k, uint32_t offset) {
  return component_address(kPlayer, k) + offset;
}
constexpr uint32_t slot_word(uint32_t s, uint32_t offset) {
  return channel_address(kPlayer, s) + offset;
}

struct GraphCall {
  uint32_t cls, method, r3, r4, r5, r6;
  bool operator==(const GraphCall&) const = default;
};

class NodeGraphTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPlayer + MoviePlayer::kState, 1);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      // The error recorder by its rule: the first code kept, the code answered.
      if (address != 0x829D0B90) return;
      const uint32_t player = guest::r32(c.r3);
      const uint32_t record = player == 0 ? kModuleErrorRecord : player + MoviePlayer::kErrorRecord;
      if (u32(record + 8) == 0) put_u32(record + 8, guest::r32(c.r4));
      c.r3 = c.r4;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  static constexpr uint32_t class_of(uint32_t k) { return kClasses + 0x40 * k; }
  // Method m of class k as test code answering `answer` and recording the call.
  void method(uint32_t k, uint32_t m, uint32_t answer = 0) {
    const uint32_t code = kCode + 0x40 * k + 4 * m;
    put_u32(class_of(k) + 4 * m, code);
    fake(code, [this, k, m, answer](PPCContext& c, uint8_t*) {
      calls.push_back(
          {k, m, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
      c.r3 = answer;
    });
  }
  // The node set-up over a class list naming the given nodes.
  uint32_t set_up(std::initializer_list<uint32_t> nodes) {
    for (uint32_t k = 0; k < kComponentCount; ++k) put_u32(kList + 4 * k, 0);
    for (uint32_t k : nodes) put_u32(kList + 4 * k, class_of(k));
    put_u32(kSetup, kList);
    ctx.r3 = kPlayer;
    ctx.r4 = kPlayer + MoviePlayer::kComponents;
    ctx.r5 = kSetup;
    sub_829D1B80(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t run(PPCFunc* fn, std::initializer_list<uint32_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    size_t i = 0;
    for (uint32_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }

  // First code of the player's error record.
  uint32_t player_error() const { return u32(kPlayer + MoviePlayer::kErrorRecord + 8); }
  std::vector<GraphCall> calls;
};

// The graph as links: node k's input and three output ports, and each slot's
// producer and consumer, all 8 unless linked.
struct Wiring {
  std::array<std::array<uint32_t, 4>, 9> nodes;
  std::array<std::array<uint32_t, 2>, 8> slots;
  bool operator==(const Wiring&) const = default;
};
struct Link {
  uint32_t node, port, slot;  // port 3 = the node's input
};
Wiring wiring_of(std::initializer_list<Link> links) {
  Wiring w;
  for (auto& n : w.nodes) n.fill(kNone);
  for (auto& s : w.slots) s.fill(kNone);
  for (const Link& l : links) {
    if (l.port == 3) {
      w.nodes[l.node][0] = l.slot;
      w.slots[l.slot][1] = l.node;
    } else {
      w.nodes[l.node][1 + l.port] = l.slot;
      w.slots[l.slot][0] = l.node;
    }
  }
  return w;
}
constexpr uint32_t kIn = 3;

TEST_F(NodeGraphTest, ClassListChoosesTheWiring) {
  struct Case {
    const char* what;
    std::initializer_list<uint32_t> nodes;
    std::initializer_list<Link> links;
    uint32_t video, audio;  // parameters 5 and 6 afterwards (1 before)
  };
  const Case cases[] = {
      {"video only", {2, 6}, {{0, 0, 1}, {2, kIn, 1}, {2, 0, 3}, {6, kIn, 3}}, 1, 0},
      {"demultiplexer, both decoders, no post-stages",
       {0, 1, 2, 3, 6, 7},
       {{0, 0, 0},
        {1, kIn, 0},
        {1, 0, 1},
        {2, kIn, 1},
        {2, 0, 3},
        {6, kIn, 3},
        {1, 1, 2},
        {3, kIn, 2},
        {3, 0, 4},
        {7, kIn, 4}},
       1,
       1},
      {"every node",
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {{0, 0, 0},
        {1, kIn, 0},
        {1, 0, 1},
        {2, kIn, 1},
        {2, 0, 3},
        {4, kIn, 3},
        {4, 0, 5},
        {6, kIn, 5},
        {1, 1, 2},
        {3, kIn, 2},
        {3, 0, 4},
        {5, kIn, 4},
        {5, 0, 6},
        {7, kIn, 6},
        {1, 2, 7},
        {8, kIn, 7}},
       1,
       1},
      {"demultiplexer alone", {1}, {{0, 0, 0}, {1, kIn, 0}}, 0, 0},
      {"audio only", {3}, {{0, 0, 2}, {3, kIn, 2}, {3, 0, 4}, {7, kIn, 4}}, 0, 1},
      {"third stream only", {8}, {{0, 0, 7}, {8, kIn, 7}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t s = 0; s < kChannelCount; ++s) {
      put_u32(slot_word(s, S::kProducer), kNone);
      put_u32(slot_word(s, S::kConsumer), kNone);
    }
    for (uint32_t p : {5u, 6u}) {
      put_u32(kPlayer + MoviePlayer::kOptions + 4 * p, 1);
      put_u32(kPlayer + MoviePlayer::kRetained + 4 * p, 1);
    }
    for (uint32_t k = 0; k < kComponentCount; ++k) {
      put_u32(node_word(k, N::kContext), 0x5A5A);
      put_u32(node_word(k, N::kMark), 0x5A5A);
    }
    EXPECT_EQ(set_up(c.nodes), 0u);
    Wiring seen;
    for (uint32_t k = 0; k < kComponentCount; ++k) {
      for (uint32_t i = 0; i < 4; ++i) seen.nodes[k][i] = u32(node_word(k, N::kChannel + 4 * i));
      EXPECT_EQ(u32(node_word(k, N::kContext)), 0u);
      EXPECT_EQ(u32(node_word(k, N::kMark)), 0xFFFFFFFFu);
      EXPECT_EQ(u32(node_word(k, N::kTable)), u32(kList + 4 * k));
    }
    for (uint32_t s = 0; s < kChannelCount; ++s) {
      seen.slots[s] = {u32(slot_word(s, S::kProducer)), u32(slot_word(s, S::kConsumer))};
    }
    EXPECT_EQ(seen, wiring_of(c.links));
    EXPECT_EQ(u32(kPlayer + MoviePlayer::kOptions + 20), c.video);
    EXPECT_EQ(u32(kPlayer + MoviePlayer::kRetained + 20), c.video);
    EXPECT_EQ(u32(kPlayer + MoviePlayer::kOptions + 24), c.audio);
    EXPECT_EQ(u32(kPlayer + MoviePlayer::kRetained + 24), c.audio);
  }
  EXPECT_EQ(player_error(), 0u);
}

TEST_F(NodeGraphTest, NoUsableTopologyIsRecordedAgainstThePlayer) {
  EXPECT_EQ(set_up({0, 6, 7}), 0xFF000302u);
  EXPECT_EQ(player_error(), 0xFF000302u);
  ctx.r3 = kPlayer;
  ctx.r4 = kList;
  sub_829D1A10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0xFFFFFFFFu);
}

TEST_F(NodeGraphTest, NodeBroadcastStopsAtTheFirstNonZeroAnswer) {
  set_up({0, 2, 3, 4, 5, 6, 7, 8});  // node 1 absent
  for (uint32_t k = 0; k < kComponentCount; ++k) method(k, 3, k == 2 ? 0xFF000F01 : 0);
  EXPECT_EQ(run(sub_829D16F0, {kPlayer, 3}), 0xFF000F01u);
  EXPECT_EQ(calls, (std::vector<GraphCall>{{0, 3, kPlayer, 0, 0, 0}, {2, 3, kPlayer, 0, 0, 0}}));

  // Without a refusal every present node is called, in order.
  calls.clear();
  method(2, 3, 0);
  EXPECT_EQ(run(sub_829D16F0, {kPlayer, 3}), 0u);
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls.back().cls, 8u);

  // One node's method gets (player, a, b, 0); an absent node answers 0.
  calls.clear();
  method(6, 11, 0x66);
  EXPECT_EQ(run(sub_829D1760, {kPlayer, 6, 11, 0x1234, 0x5678}), 0x66u);
  EXPECT_EQ(calls, (std::vector<GraphCall>{{6, 11, kPlayer, 0x1234, 0x5678, 0}}));
  EXPECT_EQ(run(sub_829D1760, {kPlayer, 1, 11, 0x1234, 0x5678}), 0u);
  EXPECT_EQ(run(sub_829D17E0, {kPlayer, 1}), 0u);
  EXPECT_EQ(run(sub_829D17E0, {kPlayer, 6}), 1u);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NodeGraphTest, ClassBroadcastsRunOverTheSourceTable) {
  constexpr uint32_t kSource = 0x40130000, kInstalled = 0x40130100;
  for (uint32_t i = 0; i < 15; ++i) put_u32(kSource + 4 * i, i == 1 ? 0 : class_of(i));
  for (uint32_t i : {0u, 2u, 3u}) method(i, 0);
  method(4, 0, 0x44);
  method(5, 0);
  put_u32(kInstalled + 60, 0x6A6A6A6A);
  EXPECT_EQ(run(sub_829D1800, {kInstalled, kSource}), 0x44u);
  EXPECT_EQ(bytes(kInstalled, 60), bytes(kSource, 60));
  EXPECT_EQ(u32(kInstalled + 60), 0x6A6A6A6Au);
  EXPECT_EQ(calls,
            (std::vector<GraphCall>{
                {0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}}));
  // The stop runs method 1; a class without code there answers 0.
  calls.clear();
  method(14, 1, 0x11);
  EXPECT_EQ(run(sub_829D1840, {kInstalled}), 0x11u);
  EXPECT_EQ(calls, (std::vector<GraphCall>{{14, 1, 0, 0, 0, 0}}));
}

TEST_F(NodeGraphTest, SlotFlagsAndSlotEightStandingForNone) {
  // Slot 3's end flag is +8 and its input-complete flag +12.
  run(sub_829D2860, {kPlayer, 3, 1});
  run(sub_829D2898, {kPlayer, 3, 5});
  EXPECT_EQ(u32(slot_word(3, S::kSignal)), 1u);
  EXPECT_EQ(u32(slot_word(3, S::kFinished)), 5u);
  EXPECT_EQ(run(sub_829D2878, {kPlayer, 3}), 1u);
  EXPECT_EQ(run(sub_829D28B0, {kPlayer, 3}), 5u);
  // Slot 8 reads end 0 and input-complete 1; writes to it change nothing
  // (the words where a ninth slot would lie belong to the shared table).
  const uint32_t past = channel_address(kPlayer, 8);
  put_u32(past + S::kSignal, 0x77);
  put_u32(past + S::kFinished, 0x77);
  EXPECT_EQ(run(sub_829D2878, {kPlayer, 8}), 0u);
  EXPECT_EQ(run(sub_829D28B0, {kPlayer, 8}), 1u);
  run(sub_829D2860, {kPlayer, 8, 1});
  run(sub_829D2898, {kPlayer, 8, 1});
  EXPECT_EQ(u32(past + S::kSignal), 0x77u);
  EXPECT_EQ(u32(past + S::kFinished), 0x77u);
  // Links to a slot or node outside the records write nothing.
  const uint32_t guard = past + S::kProducer;
  put_u32(guard, 0x77);
  run(sub_829D16A8, {kPlayer, 2, 0, 8});
  run(sub_829D16D0, {kPlayer, 8, 2});
  run(sub_829D16A8, {kPlayer, 9, 0, 3});
  EXPECT_EQ(u32(guard), 0x77u);
  EXPECT_EQ(u32(node_word(2, N::kSourceChannel)), 0u);
  EXPECT_EQ(u32(node_word(2, N::kChannel)), 0u);
  EXPECT_EQ(u32(slot_word(3, S::kProducer)), 0u);
  // Node flags: end at +0, input-complete at +4.
  run(sub_829D17A0, {kPlayer, 7, 1});
  run(sub_829D17C0, {kPlayer, 7, 2});
  EXPECT_EQ(u32(node_word(7, N::kStatus)), 1u);
  EXPECT_EQ(u32(node_word(7, N::kEnded)), 2u);
  EXPECT_EQ(run(sub_829D17B0, {kPlayer, 7}), 1u);
  EXPECT_EQ(run(sub_829D17D0, {kPlayer, 7}), 2u);
}

TEST_F(NodeGraphTest, RequestsGoToTheProducerOfASlotWithoutStorage) {
  set_up({0, 1, 2, 3, 6, 7});  // slot 3: node 2 produces it
  method(2, 11, 0xB1);
  method(2, 12, 0xC1);
  struct Case {
    uint32_t slot, storage;
    PPCFunc* request;
    uint32_t method, answer;
  };
  const Case cases[] = {
      {3, 0, sub_829D27D0, 11, 0xB1}, {3, 0, sub_829D2800, 12, 0xC1}, {3, 1, sub_829D27D0, 0, 0},
      {3, 1, sub_829D2800, 0, 0},     {8, 0, sub_829D2800, 0, 0},  // no slot: no producer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.storage << " " << c.method);
    calls.clear();
    put_u32(slot_word(3, S::kSignal), c.storage);
    put_u32(kPlayer + MoviePlayer::kPending, 0);
    EXPECT_EQ(run(c.request, {kPlayer, c.slot, 0xA, 0xB}), c.answer);
    if (c.method != 0) {
      EXPECT_EQ(calls, (std::vector<GraphCall>{{2, c.method, kPlayer, 0xA, 0xB, 0}}));
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(u32(kPlayer + MoviePlayer::kPending), c.request == sub_829D2800 ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
