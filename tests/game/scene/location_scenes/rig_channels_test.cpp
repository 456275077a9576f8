// Rig animation channels: the selector picks the sampler (and, for a scalar
// channel, the element); any other selector leaves the value as it was.
#include "rig_test.h"

namespace velra::test {
namespace {

// Checks how a rig channel gets its value, in two stages. First the channel routines run against
// fake samplers that write recognisable vectors, so the value left in the channel tells which
// sampler and element were taken. Then the real samplers run against a fake sampling routine,
// which shows the motion, character, entry and time they pass on. A channel holds its source
// pointer at +0, a word for the sampler at +4, the selector at +8, a scalar at +12 and a vector at
// +16.
constexpr uint32_t kChannel = 0x83E00000, kSource = 0x83E00100;
constexpr float kKept = -8.0f;

class RigChannelsTest : public RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    for (const uint32_t sampler : {0x82619508u, 0x826195B0u}) {
      fake(sampler, [this, sampler](PPCContext& c, uint8_t* b) {
        used = sampler;
        source = guest::r32(c.r4);
        word = guest::r32(c.r5);
        // The ranges 10 to 13 and 1 to 4 do not overlap, so one number identifies both sampler and
        // element.
        const float first = sampler == 0x82619508 ? 10.0f : 1.0f;
        engine::store_vec4(b, guest::r32(c.r3), {first, first + 1, first + 2, first + 3});
      });
    }
  }
  void prepare(int32_t selector) {
    // Cleared before each call, so that 0 in used means no sampler ran.
    used = source = word = 0;
    put_u32(kChannel, kSource);
    put_u32(kChannel + 4, 0x55);
    put_u32(kChannel + 8, static_cast<uint32_t>(selector));
  }
  uint32_t used = 0, source = 0, word = 0;
};

TEST_F(RigChannelsTest, ScalarSelectorPicksSamplerAndElement) {
  struct Case {
    int32_t selector;
    uint32_t sampler;  // 0: none
    float value;
  };
  // Selectors from 3 to 5 read element selector - 3 of the second sampler: 5 reads element 2,
  // which is 3. Below 3 the selector is the element itself, so 2 reads 12.
  const Case cases[] = {{0, 0x82619508, 10}, {2, 0x82619508, 12}, {3, 0x826195B0, 1},
                        {4, 0x826195B0, 2},  {5, 0x826195B0, 3},  {6, 0, kKept},
                        {-1, 0, kKept}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    prepare(c.selector);
    put_f32(kChannel + 12, kKept);
    ctx.r3 = kChannel;
    sub_826196C0(ctx, base);
    EXPECT_EQ(used, c.sampler);
    EXPECT_EQ(guest::load_f32(base, kChannel + 12), c.value);
    if (c.sampler != 0) {
      EXPECT_EQ(source, kSource);
      EXPECT_EQ(word, 0x55u);
    }
  }
}

TEST_F(RigChannelsTest, VectorSelectorPicksSamplerOrKeepsTheVector) {
  struct Case {
    int32_t selector;
    uint32_t sampler;
    engine::Vec4 value;
  };
  // Vectors have one selector per sampler, so 2, still valid for a scalar, already keeps the old
  // value here.
  const Case cases[] = {{0, 0x82619508, {10, 11, 12, 13}},
                        {1, 0x826195B0, {1, 2, 3, 4}},
                        {2, 0, {kKept, kKept, kKept, kKept}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    prepare(c.selector);
    put_vector(kChannel + 16, kKept, kKept, kKept, kKept);
    ctx.r3 = kChannel;
    sub_82619658(ctx, base);
    EXPECT_EQ(used, c.sampler);
    EXPECT_EQ(engine::load_vec4(base, kChannel + 16), c.value);
  }
}

// The samplers evaluate the named motion at the character's motion clock,
// one frame back, through their own sampling routine.
using RigSamplersTest = RigTest;

// Uses the plain fixture because RigChannelsTest replaces these two samplers with fakes.
TEST_F(RigSamplersTest, SamplersEvaluateTheMotionAtTheCharactersClock) {
  constexpr uint32_t kClocks = 0x834271F0, kResult = 0x83E00200;
  struct Case {
    uint32_t sampler, sampling;
  };
  const Case cases[] = {{0x82619508, 0x825A4CB8}, {0x826195B0, 0x825D2D68}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sampler);
    uint32_t motion = 0, character = 0, entry = 0;
    double time = 0;
    fake(c.sampling, [&](PPCContext& k, uint8_t*) {
      motion = guest::r32(k.r3);
      character = guest::r32(k.r4);
      entry = guest::r32(k.r5);
      time = k.f1;
      engine::set_vreg(k, 1, {1, 2, 3, 4});
    });
    put_f32(0x82063DE0, 1.0f);
    put_u32(kSource, 77);
    put_u32(kSource + 4, 3);
    // Clock entries are 288 bytes apart, indexed by the character number at source + 4. The time
    // comes from the float at +4 less the 1.0 stored above: 10.25 - 1 = 9.25, where the integer 10
    // would give 9.
    put_u32(kClocks + 288 * 3, 10);
    put_f32(kClocks + 288 * 3 + 4, 10.25f);
    ctx.r3 = kResult;
    ctx.r4 = kSource;
    ctx.r5 = 0x12;
    guest::call_indirect(ctx, base, c.sampler);
    EXPECT_EQ(guest::r32(ctx.r3), kResult);
    EXPECT_EQ(motion, 77u);
    EXPECT_EQ(character, 3u);
    EXPECT_EQ(entry, 0x12u);
    EXPECT_EQ(time, 9.25);
    EXPECT_EQ(engine::load_vec4(base, kResult), (engine::Vec4{1, 2, 3, 4}));
  }
}

}  // namespace
}  // namespace velra::test
