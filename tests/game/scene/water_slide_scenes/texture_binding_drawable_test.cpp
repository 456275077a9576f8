// The multi-mode scene's texture-binding drawable: its samplers under the
// sampler change rule, its shaders and constants, and the wrapped draw.
#include <vector>

#include "core/engine/render_context.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

// Builds a small guest memory image around one drawable, runs sub_825F9728 on it and checks what
// reached the device. SetUp writes the globals and fakes the wrapped draw and the routine at
// 0x8273EE30; draw() then fills the hook's fields and makes the call. Results come back through
// three places: device memory at kBindDevice, the d3d call log, and the vectors that the fakes
// fill. Each test sets tracking and sampler_change_count before draw(), since those two decide
// which sampler states get through.
constexpr uint32_t kBindContext = 0x83DC4EE8;
constexpr uint32_t kBindDevice = 0x83E60000;
constexpr uint32_t kBindHook = 0x83E70000;
constexpr uint32_t kBindWrapped = 0x83E70100;
constexpr uint32_t kBindWrappedClass = 0x83E70200;
constexpr uint32_t kBindWrappedDraw = 0x82A78300;
constexpr uint32_t kBindTexture = 0x83E70400;
constexpr uint32_t kBindViewTexture = 0x83E70500;

struct BindFilter {
  uint32_t routine, sampler, value;
};

class TextureBindDrawableTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kBindContext + 0x48, kBindDevice);
    put_u32(kBindHook + 8, kBindTexture);
    put_u32(0x839857E8, kBindViewTexture);
    // The three values differ so that the recorded arguments show which were picked: 0x11 goes out
    // in both kinds of draw, followed by 0x22 without a second texture or 0x33 with one.
    put_u32(0x839857D8, 0x11);
    put_u32(0x839857E0, 0x22);
    put_u32(0x839857E4, 0x33);
    // Sixteen floats make four vectors of four, which is why the constant upload is expected to
    // have a count of 4.
    for (uint32_t i = 0; i < 16; ++i) put_f32(0x82E27EE0 + 4 * i, 1.0f + i);
    put_f32(0x821CE85C, 0.25f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82064494, 0.5f);
    // Bits 10 to 15 of this value are zero, so both mode fields start at 0 and a 2 read later must
    // have been written by the draw.
    for (uint32_t s = 3; s <= 4; ++s)
      put_u32(d3d::fetch_constant_word0(kBindDevice, s), 0xFFFF0003);
    put_u32(kBindWrapped, kBindWrappedClass);
    put_u32(kBindWrappedClass + 16, kBindWrappedDraw);
    // Returns 7 so that a forwarded result can be told from the 1 that a draw without a wrapped
    // drawable gives.
    fake(kBindWrappedDraw, [this](PPCContext& c, uint8_t*) {
      wrapped.push_back(guest::r32(c.r3));
      wrapped.push_back(guest::r32(c.r4));
      c.r3 = 7;
    });
    fake(0x8273EE30, [this](PPCContext& c, uint8_t*) {
      shaders = {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)};
    });
  }
  // A zero wrapped_drawable leaves nothing to forward to, and a zero second keeps sampler 4 out of
  // the draw.
  void draw(uint32_t wrapped_drawable, uint32_t second) {
    put_u32(kBindHook + 4, wrapped_drawable);
    put_u32(kBindHook + 12, second);
    ctx.r3 = kBindHook;
    ctx.r4 = 0x5A;
    sub_825F9728(ctx, base);
  }
  uint32_t fetch_word(uint32_t sampler) {
    return guest::load_u32(base, d3d::fetch_constant_word0(kBindDevice, sampler));
  }
  // The filter calls in order: {routine, sampler, value}.
  std::vector<BindFilter> filters() {
    std::vector<BindFilter> out;
    for (const auto& r : d3d::CallLog().records()) {
      if (r.address == 0x82702740 || r.address == 0x827025B8) {
        out.push_back(
            {r.address, static_cast<uint32_t>(r.args[1]), static_cast<uint32_t>(r.args[2])});
      }
    }
    return out;
  }
  // Extracts a three-bit field. With 2 stored at shifts 10 and 13, the preset 0xFFFF0003 becomes
  // 0xFFFF4803, and both fields read back as 2.
  uint32_t mode(uint32_t sampler, uint32_t shift) { return (fetch_word(sampler) >> shift) & 7; }
  std::vector<uint32_t> textures(uint32_t sampler) {
    std::vector<uint32_t> out;
    for (const auto& r : d3d::CallLog().records("SetTexture")) {
      if (r.args[1] == sampler) out.push_back(static_cast<uint32_t>(r.args[2]));
    }
    return out;
  }
  game::engine::RenderContext& context() {
    return guest::at<game::engine::RenderContext>(base, kBindContext);
  }
  std::vector<uint32_t> wrapped;
  std::vector<uint32_t> shaders;
};

TEST_F(TextureBindDrawableTest, OneTextureClampedAndFilteredThenTheWrappedDraw) {
  context().tracking = 0;
  // A nonzero start shows that an untracked draw neither adds to the count nor resets it.
  context().sampler_change_count = 5;
  draw(kBindWrapped, 0);

  EXPECT_EQ(textures(3), std::vector<uint32_t>{kBindTexture});
  EXPECT_TRUE(textures(4).empty());
  EXPECT_EQ(mode(3, 10), 2u);
  EXPECT_EQ(mode(3, 13), 2u);
  EXPECT_EQ(fetch_word(4), 0xFFFF0003u);  // sampler 4 is left alone
  EXPECT_NE(d3d::device_record(base, kBindDevice).dirty_mask & d3d::sampler_dirty_bit(3), 0u);
  const auto set = filters();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].routine, 0x82702740u);
  EXPECT_EQ(set[1].routine, 0x827025B8u);
  for (const auto& f : set) {
    EXPECT_EQ(f.sampler, 3u);
    EXPECT_EQ(f.value, 1u);
  }
  EXPECT_EQ(context().sampler_change_count, 5u);  // untracked: no log entries

  EXPECT_EQ(shaders, (std::vector<uint32_t>{0x83DC5D40, 0x11, 0x22}));
  const auto constants = d3d::CallLog().records("SetVertexShaderConstantF");
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_EQ(constants[0].args[1], 200u);
  EXPECT_EQ(constants[0].args[3], 4u);
  // Vectors take 16 bytes each, so vector 200 starts 1792 + 3200 = 4992 bytes into the device.
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(guest::load_f32(base, kBindDevice + 1792 + 16 * 200 + 4 * i), 1.0f + i);
  }
  const float c30[4] = {0.25f, 1.0f, 0.0f, 0.5f};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(guest::load_f32(base, kBindDevice + 0x18E0 + 4 * i), c30[i]);
  }
  EXPECT_NE(d3d::device_record(base, kBindDevice).constant_dirty & 0x100000000000000ull, 0u);

  EXPECT_EQ(wrapped, (std::vector<uint32_t>{kBindWrapped, 0x5A}));
  EXPECT_EQ(guest::r32(ctx.r3), 7u);
}

TEST_F(TextureBindDrawableTest, FullChangeLogDropsTheChangesAfterTheLastFreeEntry) {
  context().tracking = 1;
  // One entry is left: the first change goes into entry 83 and raises the count to 84, and the
  // changes after it find the log full.
  context().sampler_change_count = 83;
  draw(0, 1);

  EXPECT_EQ(context().sampler_change_count, 84u);
  EXPECT_EQ(context().sampler_changes[83][0], 3u);
  EXPECT_EQ(context().sampler_changes[83][1], 1u);
  // Only sampler 3's U mode is applied; V, the filters and sampler 4's states are dropped.
  EXPECT_EQ(mode(3, 10), 2u);
  EXPECT_NE(mode(3, 13), 2u);
  EXPECT_NE(mode(4, 10), 2u);
  EXPECT_TRUE(filters().empty());
  // Textures are not under the change rule; the second one selects the second pixel shader.
  EXPECT_EQ(textures(3), std::vector<uint32_t>{kBindTexture});
  EXPECT_EQ(textures(4), std::vector<uint32_t>{kBindViewTexture});
  EXPECT_EQ(shaders, (std::vector<uint32_t>{0x83DC5D40, 0x11, 0x33}));
  EXPECT_TRUE(wrapped.empty());
  EXPECT_EQ(guest::r32(ctx.r3), 1u);  // no wrapped drawable
}

TEST_F(TextureBindDrawableTest, SecondTextureGetsTheSameStatesOnSampler4) {
  context().tracking = 1;
  context().sampler_change_count = 0;
  draw(kBindWrapped, 1);
  // Two modes and two filters on two samplers make 8 entries. Sampler 3 takes entries 0 to 3, so
  // entry 4 is the first for sampler 4.
  EXPECT_EQ(context().sampler_change_count, 8u);
  EXPECT_EQ(context().sampler_changes[4][0], 4u);
  EXPECT_EQ(mode(4, 10), 2u);
  EXPECT_EQ(mode(4, 13), 2u);
  const auto set = filters();
  // Only the filters go through logged calls, two per sampler, so index 2 is sampler 4's first.
  ASSERT_EQ(set.size(), 4u);
  EXPECT_EQ(set[2].sampler, 4u);
}

}  // namespace
}  // namespace velra::test
