// The poolside offscreen effect: its resource table and shaders, and the
// render hook that fills the parameter block, renders and hands on.
#include <cstring>
#include <functional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kEffectScene = 0x83EA5000;
constexpr uint32_t kEffectHookX = 0x83EA5100;
constexpr uint32_t kEffectHookY = 0x83EA5200;
constexpr uint32_t kEffectHookTable = 0x83EA5300;
constexpr uint32_t kEffectNextMethod = 0x82A74420;
constexpr uint32_t kBlock = 0x83C64BC0;

// The fakes share one list, so the tests check the order of the render call, the call after it and
// the next hook as well as their arguments. Calls with fewer arguments are padded with zeros to
// four words, which lets whole rows be compared.
class PoolsideSceneEffectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82064468, 1.0f);
    // With the next two values this gives the direction (3, 0, 4), whose length is 5; the hook
    // should store it as (0.6, 0, 0.8).
    put_f32(0x823EC780, 3.0f);
    put_f32(0x823EC784, 0.0f);
    put_f32(0x82200DFC, 4.0f);
    put_f32(0x83985488, 0.75f);
    put_u32(0x83985480, 0x834BDD34);
    put_u32(0x83985484, 0x834BDC64);
    // Each entry has its own value, so the one passed to the render call shows which index was
    // used.
    for (uint32_t c = 0; c < 5; ++c) put_u32(0x834BDD68 + 4 * c, 0x900 + c);
    fake(0x8262A0B0, [this](PPCContext& c, uint8_t*) {
      render.push_back({r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6)});
    });
    fake(0x8273C920, [this](PPCContext& c, uint8_t*) {
      render.push_back({r32(c.r3), r32(c.r4), r32(c.r5), 0});
    });
    fake(kEffectNextMethod, [this](PPCContext& c, uint8_t*) {
      render.push_back({r32(c.r3), r32(c.r4), 0, 0});
      // Unlike the 1 returned when there is no next hook, so the result shows whether the hook
      // passed this value back.
      c.r3 = 7;
    });
    fake(0x826299E8, [this](PPCContext& c, uint8_t*) {
      shaders = {r32(c.r3), static_cast<float>(c.f1), static_cast<float>(c.f5)};
    });
  }
  std::vector<std::vector<uint32_t>> render;
  std::tuple<uint32_t, float, float> shaders{};
};

TEST_F(PoolsideSceneEffectTest, WithoutAnAssetEveryResourceIsZeroAndTheShadersAreMade) {
  put_u32(kEffectScene + 40, 0);
  // SetUp filled the first five table entries and this sets the counter, so the zeros expected
  // below must have been written by the step.
  put_u32(0x8398523C, 3);
  put_f32(0x823BD028, 2.0f);
  put_f32(0x821CE7D4, 5.0f);
  ctx.r3 = kEffectScene;
  sub_825E8CD8(ctx, base);
  EXPECT_EQ(u32(0x8398523C), 0u);
  for (uint32_t k = 0; k < 20; ++k) EXPECT_EQ(u32(0x834BDD68 + 4 * k), 0u) << k;
  EXPECT_EQ(shaders, std::make_tuple(0x83C653D0u, 2.0f, 5.0f));
}

TEST_F(PoolsideSceneEffectTest, TheHookRendersWithTheCountersResourceAndHandsOnOrReturnsOne) {
  struct Case {
    uint32_t next, counter, r3;
  };
  // The first case ends the chain and returns 1. The second has a next hook, whose method at
  // offset 0x10 gets that hook in r3 and the unchanged 0x55 in r4, and its 7 becomes the result.
  // Counter 4 picks the last entry SetUp filled, 0x904.
  for (const Case& c : {Case{0, 2, 1}, Case{kEffectHookY, 4, 7}}) {
    render.clear();
    put_u32(kEffectHookX + 4, c.next);
    put_u32(kEffectHookY, kEffectHookTable);
    put_u32(kEffectHookTable + 0x10, kEffectNextMethod);
    put_u32(0x8398523C, c.counter);
    ctx.r3 = kEffectHookX;
    ctx.r4 = 0x55;
    sub_825E86D8(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c.r3);
    std::vector<std::vector<uint32_t>> expected = {
        {0x83C653D0, 0x900 + c.counter, 0x834BDD34, kBlock}, {0x83DC4EE8, 48, 0, 0}};
    if (c.next != 0) expected.push_back({kEffectHookY, 0x55, 0, 0});
    EXPECT_EQ(render, expected);
    EXPECT_EQ(f32(kBlock + 0x18), 0.75f);
    EXPECT_NEAR(f32(kBlock + 0x30), 0.6f, 1e-6f);
    EXPECT_EQ(f32(kBlock + 0x34), 0.0f);
    EXPECT_NEAR(f32(kBlock + 0x38), 0.8f, 1e-6f);
    EXPECT_EQ(u32(kBlock + 0x80), 0x834BDC64u);
  }
}

TEST_F(PoolsideSceneEffectTest, AZeroDirectionLeavesItsRowZero) {
  put_f32(0x823EC780, 0.0f);
  put_f32(0x82200DFC, 0.0f);
  put_f32(0x823E9434, 2.0f);  // the fourth element would show a stray factor
  put_u32(kEffectHookX + 4, 0);
  ctx.r3 = kEffectHookX;
  sub_825E86D8(ctx, base);
  // Dividing by the zero length would leave NaN here, which does not compare equal to 0, so the
  // check also covers the missing guard case.
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(kBlock + 0x30 + 4 * k), 0.0f) << k;
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

class PoolsideSceneDrivenTest : public GameTest {};

TEST_F(PoolsideSceneDrivenTest, ThePlacedElementAndItsRequestWaitWhilePausedOrInactive) {
  constexpr uint32_t kScene = 0x83EA9800, kElements = 0x83EAA000, kVt = 0x83EAA400,
                     kSetMatrix = 0x82A74440;
  put_u32(kScene + 4, kElements);
  // Offset 120 is 3 x 40, with 40 the element stride that the presentation test uses as well.
  put_u32(kElements + 120, kVt);
  put_u32(kVt + 0x20, kSetMatrix);
  // Identity matrices from all three builders leave the translation as the only thing that shapes
  // the placed matrix, so its x can be compared directly.
  for (const uint32_t r : {0x82417988u, 0x82417A58u, 0x82417B28u}) {
    fake(r, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           for (uint32_t i = 0; i < 16; ++i)
             guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
         }));
  }
  uint32_t placed = 0, requests = 0;
  float tx = 0, value = 0, vx = 0;
  fake(kSetMatrix, [&](PPCContext& c, uint8_t*) {
    ++placed;
    // Doubleword 6 (row 3, elements 0 and 1) travels in r10.
    const uint32_t bits = static_cast<uint32_t>(c.r10 >> 32);
    std::memcpy(&tx, &bits, 4);
  });
  fake(0x8262AEB0, [&](PPCContext& c, uint8_t*) {
    ++requests;
    value = static_cast<float>(c.f1);
    vx = guest::v128_element(c.v[1], 0);
  });
  struct Case {
    uint32_t paused, active, enabled, placed, requests, request_after;
  };
  // The first three cases each close one gate: paused, inactive, not enabled. The request word
  // must then stay 1, so the request waits and is not lost. Only the last case places the element,
  // sends the request and clears the word.
  for (const Case& c : {Case{1, 1, 1, 0, 0, 1}, Case{0, 0, 1, 0, 0, 1}, Case{0, 1, 0, 0, 0, 1},
                        Case{0, 1, 1, 1, 1, 0}}) {
    placed = requests = 0;
    put_u32(0x82E2DD3C, c.paused);
    put_u32(0x83CAF200, c.active);
    put_u32(0x83CAF230, c.enabled);
    // Set again for every case, since a run that sends the request clears it.
    put_u32(0x83CAF268, 1);
    put_f32(0x83CAF240, 6.0f);
    put_f32(0x83CAF26C, 2.5f);
    ctx.r3 = kScene;
    sub_825EB2F0(ctx, base);
    EXPECT_EQ(placed, c.placed);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(u32(0x83CAF268), c.request_after);
  }
  // Only the last case reached the fakes, so these values come from it. The same 6 must arrive
  // both in the matrix and in the request's position.
  EXPECT_EQ(tx, 6.0f);
  EXPECT_EQ(value, 2.5f);
  EXPECT_EQ(vx, 6.0f);
}

}  // namespace
}  // namespace velra::test
