// The effect pool's reset and step: ages, lifetimes, the end call, and the
// return of dead nodes to the head of the free list.
#include <map>
#include <vector>

#include "online/lobby_scene/lobby_effects.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kPool = on::kLobbyEffectPool;
constexpr uint32_t kTable = 0x83E50000;  // one method table for every test element
constexpr uint32_t kCode = 0x82A79600;   // its routines: end, alive test, lifetime
constexpr uint32_t kElements = 0x83E51000;

class LobbyEffectPoolStepTest : public AnsweredCallsFixture {
 protected:
  struct Element {
    bool alive = true;
    int32_t lifetime = 100;
  };
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(kTable + 4, kCode);
    put_u32(kTable + 12, kCode + 4);
    put_u32(kTable + 16, kCode + 8);
    fake(kCode, [this](PPCContext& c, uint8_t*) { ended.push_back(guest::r32(c.r3)); });
    fake(kCode + 4, [this](PPCContext& c, uint8_t*) {
      c.r3 = 0x100 | (elements[guest::r32(c.r3)].alive ? 1 : 0);  // only the low byte counts
    });
    fake(kCode + 8, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::sign_extend(elements[guest::r32(c.r3)].lifetime);
    });
  }
  static uint32_t node(uint32_t j) { return kPool + 160 * j; }
  on::LobbyEffectPool& pool() { return on::lobby_effect_pool(base, kPool); }
  on::LobbyEffectNode& n(uint32_t j) { return on::lobby_effect_node(base, node(j)); }
  // Node j active with a test element (the list built in the order given).
  void activate(const std::vector<uint32_t>& order) {
    pool().active = 0;
    uint32_t prev = 0;
    for (uint32_t j : order) {
      const uint32_t e = kElements + 16 * j;
      put_u32(e, kTable);
      elements[e];
      n(j).element_address = e;
      n(j).prev = prev;
      n(j).next = 0;
      if (prev == 0)
        pool().active = node(j);
      else
        on::lobby_effect_node(base, prev).next = node(j);
      prev = node(j);
    }
  }
  Element& element(uint32_t j) { return elements[kElements + 16 * j]; }
  void step() {
    ctx.r3 = kPool;
    ctx.r4 = 2;
    sub_82568148(ctx, base);
  }
  std::vector<uint32_t> list(uint32_t head) {
    std::vector<uint32_t> out;
    for (uint32_t s = head; s != 0 && out.size() < 60; s = on::lobby_effect_node(base, s).next)
      out.push_back((s - kPool) / 160);
    return out;
  }

  std::map<uint32_t, Element> elements;
  std::vector<uint32_t> ended;
};

TEST_F(LobbyEffectPoolStepTest, ResetEndsEveryElementAndFreesTheNodesZeroThenDescending) {
  activate({4, 9});
  n(20).element_address = kElements + 16 * 20;  // a free node with an element
  put_u32(kElements + 16 * 20, kTable);
  sub_825682B8(ctx, base);
  EXPECT_EQ(ended, (std::vector<uint32_t>{kElements + 64, kElements + 144, kElements + 320}));
  EXPECT_EQ(pool().active.get(), 0u);
  std::vector<uint32_t> expected = {0};
  for (uint32_t j = 47; j >= 1; --j) expected.push_back(j);
  EXPECT_EQ(list(pool().free), expected);
  EXPECT_EQ(n(1).prev.get(), node(2));
  EXPECT_EQ(n(47).prev.get(), node(0));
}

// Node 2: lifetime 2, ended and freed on its first step. Node 5: reports
// not alive early, freed without its end call and keeping its element word.
// Node 7: lives on, aged by 2.
TEST_F(LobbyEffectPoolStepTest, StepEndsExpiredAndFreesDeadNodes) {
  activate({2, 5, 7});
  pool().free = node(30);
  n(30).prev = 0;
  n(30).next = 0;
  element(2).lifetime = 2;
  element(5).alive = false;
  element(7).lifetime = 5;
  step();
  EXPECT_EQ(ended, std::vector<uint32_t>{kElements + 32});
  EXPECT_EQ(n(2).element_address.get(), 0u);
  EXPECT_EQ(n(5).element_address.get(), kElements + 80) << "left for the next use";
  EXPECT_EQ(list(pool().active), std::vector<uint32_t>{7});
  EXPECT_EQ(n(7).prev.get(), 0u);
  EXPECT_EQ(n(7).age.get(), 2);
  EXPECT_EQ(list(pool().free), (std::vector<uint32_t>{5, 2, 30})) << "the latest freed first";
  step();
  step();
  EXPECT_EQ(n(7).age.get(), 6);
  EXPECT_EQ(list(pool().active), std::vector<uint32_t>{}) << "age 6 reached lifetime 5";
  EXPECT_EQ(pool().active.get(), 0u);
  ended.clear();
  step();
  EXPECT_TRUE(ended.empty()) << "an empty active list does nothing";
}

// A list whose links were broken into a loop is walked once per node and
// no more: the step ends.
TEST_F(LobbyEffectPoolStepTest, LoopedActiveListEndsTheStep) {
  activate({3, 4});
  n(4).next = node(3);
  step();
  EXPECT_EQ(n(3).age.get(), 48);
  EXPECT_EQ(n(4).age.get(), 48);
}

}  // namespace
}  // namespace velra::test
