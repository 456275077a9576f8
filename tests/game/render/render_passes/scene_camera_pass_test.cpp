// Begin of the scene-camera pass: surfaces made once, the slot it evaluates,
// the pass vector with its y negated from the value just stored, the clear of
// the target and the clear record given back.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kClearBlock = 0x83DC4EE8 + 1236;

class SceneCameraPassTest : public OffscreenPassTest {
 protected:
  void begin(uint32_t slot, float y) {
    ctx.r3 = slot;
    guest::v128_set_element(ctx.v[1], 0, 1.0f);
    guest::v128_set_element(ctx.v[1], 1, y);
    guest::v128_set_element(ctx.v[1], 2, 3.0f);
    guest::v128_set_element(ctx.v[1], 3, 4.0f);
    sub_8254CF80(ctx, base);
  }
};

TEST_F(SceneCameraPassTest, TheFirstBeginMakesTheSurfacesAndLaterOnesReuseThem) {
  for (uint32_t i = 0; i < 6; ++i) put_u32(kClearBlock + 4 * i, 0x20 + i);
  begin(0xFFFFFFFF, 2.0f);
  EXPECT_EQ(ctx.r3, 1u);
  const auto created = CallLog().records("CreateRenderTarget");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].args[4], 0u);
  EXPECT_EQ(created[1].args[4], 290u);
  EXPECT_EQ(created[1].args[5], 290u);
  const uint32_t colour = u32(0x83984EC4);
  EXPECT_NE(colour, 0u);
  EXPECT_EQ(last_target(), colour);
  EXPECT_EQ(evaluated(), (std::vector<uint32_t>{3}));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(0x83459AC8 + 4 * i), before_[i]);
  EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 800, 464, 0, 0x3F800000}));
  const auto clear = CallLog().records("Clear").at(0).args;
  EXPECT_EQ(clear[1], 31u);
  EXPECT_NE(clear[2], 0u) << "one rectangle";
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kClearBlock + 4 * i), 0x20 + i);
  EXPECT_EQ(boolean65(), (std::vector<uint64_t>{1}));

  CallLog().clear();
  reached.clear();
  begin(5, 2.0f);
  EXPECT_TRUE(CallLog().records("CreateRenderTarget").empty());
  EXPECT_EQ(evaluated(), (std::vector<uint32_t>{5}));
  // y scaled from the value just stored, not from the last call's result.
  EXPECT_EQ(f32(0x82B8CDB4), -2.0f);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 108 + 4), -2.0f);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 108 + 12), 4.0f);
  EXPECT_NE(device_record(base, kDevice).dirty_a.get() & 0x1000000000u, 0u);
}

}  // namespace
}  // namespace velra::test
