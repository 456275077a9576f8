// The draw-context batch draw: the opacity the context answers, the geometry
// it wants or declines, its after call, and the restore of every render and
// sampler state the batch changed.
#include <gtest/gtest.h>

#include <map>

#include "render/packed_models/draw_batch_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDrawContext = 0x83400400;
constexpr uint32_t kContextTable = 0x83300000;
constexpr uint32_t kSlotFakes = 0x82410500;  // the context's slots, after the state setters
constexpr uint32_t kOpacityScale = 0x82289470;
constexpr uint32_t kOffsetFlags = 0x83DC8618;

class BatchDrawTest : public DrawBatchTest {
 protected:
  struct SlotCall {
    uint32_t slot, r3, r4;
    bool operator==(const SlotCall&) const = default;
  };

  void SetUp() override {
    DrawBatchTest::SetUp();
    put_u32(kDrawContext, kContextTable);
    for (uint32_t slot : {1u, 4u, 5u}) {
      put_u32(kContextTable + 4 * slot, kSlotFakes + 4 * slot);
      fake(kSlotFakes + 4 * slot, [this, slot](PPCContext& c, uint8_t*) {
        slot_calls.push_back({slot, guest::r32(c.r3), slot == 1 ? 0 : guest::r32(c.r4)});
        if (slot == 1) c.f1 = opacity;
        if (slot == 4) c.r3 = wants_geometry;
      });
    }
    put_f32(kOpacityScale, 255.0f);
    put_stages(1);
    put_u32(stage(0) + 56, 0xFF);  // scrolls
    put_f32(stage(0) + 48, 1.0f);
    put_u8(0x82E54FC0, 1);  // the frame clock runs
    put_u32(0x8398A410, 7);
  }
  void draw(uint32_t batch = kBatch) {
    ctx.r3 = batch;
    ctx.r4 = kDrawContext;
    sub_8275BDD0(ctx, base);
  }
  // The values each render state was given, in order.
  std::map<uint32_t, std::vector<uint32_t>> by_state() const {
    std::map<uint32_t, std::vector<uint32_t>> out;
    for (auto [state, value] : states) out[state].push_back(value);
    return out;
  }
  // Every state the batch set ends at its default, and tracking is off.
  void expect_restored() {
    for (uint32_t state : kBatchStates) {
      const auto values = by_state()[state];
      if (values.empty()) continue;
      EXPECT_EQ(values.back(), state_default(state)) << state;
    }
    EXPECT_EQ(u8(kContext + 76), 0);
    EXPECT_EQ(u32(kContext + 428), 0u);
    EXPECT_EQ(u32(kContext + 1184), 0u);
  }

  double opacity = 1.0;
  uint32_t wants_geometry = 1;
  std::vector<SlotCall> slot_calls;
};

TEST_F(BatchDrawTest, OpacityScalesIntoTheRenderStatesAndEverythingIsRestored) {
  const struct {
    double opacity;
    float scale;
    uint32_t source;
    uint32_t blending, reference, factor, source_state;  // factor 0: state 68 not set
  } cases[] = {
      {1.0, 255.0f, 5, 0, 127, 0, 5},            // 128 x 255 >> 8
      {0.5, 256.0f, 1, 1, 64, 0xFF808080u, 12},  // opacity 128
      {0.999, 255.0f, 5, 1, 127, 0, 5},          // 254.7 is truncated to 254
  };
  put_u32(kBatch + 100, 128);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    states.clear();
    slot_calls.clear();
    sampler_restores.clear();
    platform::d3d::CallLog().clear();
    opacity = c.opacity;
    put_f32(kOpacityScale, c.scale);
    put_u32(kBatch + 84, c.source);
    draw();
    EXPECT_EQ(slot_calls, (std::vector<SlotCall>{{1, kDrawContext, 0},
                                                 {1, kDrawContext, 0},
                                                 {4, kDrawContext, kBatch},
                                                 {5, kDrawContext, kBatch}}));
    auto values = by_state();
    ASSERT_FALSE(values[60].empty());
    EXPECT_EQ(values[60].front(), c.blending);
    EXPECT_EQ(values[100].front(), c.reference);
    EXPECT_EQ(values[72].front(), c.source_state);
    if (c.factor) {
      EXPECT_EQ(values[68].front(), c.factor);
    } else {
      EXPECT_TRUE(values[68].empty());
    }
    EXPECT_EQ(d3d_calls("DrawIndexedPrimitive").size(), 1u);
    expect_restored();
    // The stages were bound before tracking began: their sampler changes
    // were applied and are not undone.
    EXPECT_EQ(d3d_calls("SetMaxMipLevel").size(), 1u);
    EXPECT_TRUE(sampler_restores.empty());
    // The shading took the first opacity; the scroll offset was reset.
    const auto& lights = guest::at<game::engine::LightSet>(base, game::engine::kLightSet);
    EXPECT_EQ(lights.last_ambient_tint[3], static_cast<float>(c.opacity));
    EXPECT_EQ(u32(kOffsetFlags), 0u);
  }
}

TEST_F(BatchDrawTest, FullSamplerChangeListDropsMipLimitAndBias) {
  put_u32(stage(0) + 32, 3);
  put_f32(stage(0) + 36, 0.5f);
  put_f32(0x823BD028, 32.0f);
  track_with_changes(84);
  draw();
  EXPECT_TRUE(d3d_calls("SetMaxMipLevel").empty());
  EXPECT_EQ(bias_bits(0), 0u);
  EXPECT_EQ(d3d_calls("SetTexture").size(), 1u);
  // The 84 earlier changes are what the end of tracking restores.
  EXPECT_EQ(sampler_restores.size(), 84u);
  EXPECT_EQ(sampler_restores[0], (SamplerCall{19, kMipBiasType, 0x2008}));
  expect_restored();
}

TEST_F(BatchDrawTest, DeclinedGeometryStillSetsAndRestoresStatesAndCallsAfter) {
  wants_geometry = 0;
  draw();
  EXPECT_EQ(slot_calls.back(), (SlotCall{5, kDrawContext, kBatch}));
  EXPECT_TRUE(d3d_calls("DrawIndexedPrimitive").empty());
  EXPECT_TRUE(d3d_calls("SetStreamSource").empty());
  EXPECT_EQ(by_state()[60].size(), 2u);  // set and restored
  expect_restored();
}

TEST_F(BatchDrawTest, UnpreparedBatchIsSkipped) {
  const uint32_t unbound = kBatch + 0x1000;  // a batch whose mesh was never bound
  put_u32(unbound + 24, 1);
  for (uint32_t batch : {unbound, 0u}) {
    SCOPED_TRACE(batch);
    draw(batch);
    EXPECT_TRUE(slot_calls.empty());
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
    EXPECT_EQ(u8(kContext + 76), 0);
  }
}

}  // namespace
}  // namespace velra::test
