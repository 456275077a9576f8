// Render-state tracking, render-target binding and colour conversion.
#include <bit>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

// Builds a render context, a state table and a device in guest memory, then checks what the guest
// setters, resets and target binding write there. The device's setter slots point at two fakes
// that log each value into states or samplers. While the byte at context + 76 is set, changes are
// also recorded in lists inside the context, and ending the tracking sends the defaults for the
// recorded entries. The last tests cover a packed colour conversion and a linked-list insertion,
// which use none of this setup.
constexpr uint32_t kContext = 0x83DC4EE8;
constexpr uint32_t kTable = 0x82E54B28;
constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kRecord = 0x83DC5C00;
constexpr uint32_t kSamplerDefaults = 0x8218B8C8;
constexpr uint32_t kStateSetter = 0x82410100;
constexpr uint32_t kSamplerSetter = 0x82410200;

struct Call {
  uint32_t a, b;  // state: value; sampler: sampler, value
};

class RenderStateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    platform::d3d::CallLog().clear();
    put_u32(kContext + 72, kDevice);
    put_u32(kContext + 1280, kRecord);
    for (uint32_t i = 0; i < 87; ++i) {
      put_u32(kTable + 12 * i, 40 + 4 * i);
      // All state slots share one fake, which sees only the device and the value, so each default
      // is distinct to show which entry was sent.
      put_u32(kTable + 12 * i + 4, 0x1000 + i);      // default of entry i
      // The third word is 0 for an untracked state, 1 for a tracked one and 2 once it has been
      // recorded.
      put_u32(kTable + 12 * i + 8, i == 5 ? 0 : 1);  // entry 5 is never tracked
      put_u32(kDevice + 56 + 40 + 4 * i, kStateSetter);
    }
    for (uint32_t t = 1; t <= 20; ++t) {
      put_u32(kSamplerDefaults + 4 * t, 0x2000 + t);
      // Types count from 1, so the first slot is at 444, directly after the 87 state setters (96 +
      // 4 x 87 = 444).
      put_u32(kDevice + 440 + 4 * t, kSamplerSetter);
    }
    for (uint32_t s = 0; s < 20; ++s) put_u32(kContext + 432 + 4 * s, kSamplerDefaults);
    fake(kStateSetter, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(static_cast<uint32_t>(c.r3), kDevice);
      states.push_back({static_cast<uint32_t>(c.r4), 0});
    });
    fake(kSamplerSetter, [this](PPCContext& c, uint8_t*) {
      samplers.push_back({static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)});
    });
  }
  void set_state(uint32_t index, uint32_t value) {
    ctx.r3 = kContext;
    ctx.r4 = 40 + 4 * index;
    ctx.r5 = value;
    sub_8273C920(ctx, base);
  }
  void set_sampler(uint32_t sampler, uint32_t type, uint32_t value) {
    ctx.r3 = kContext;
    ctx.r4 = sampler;
    // The routine takes a zero-based byte offset but records the one-based type: type 4 goes in as
    // 12 and is stored as 4.
    ctx.r5 = 4 * (type - 1);
    ctx.r6 = value;
    sub_8273C998(ctx, base);
  }
  void end_tracking() {
    ctx.r3 = kContext;
    sub_8273C830(ctx, base);
  }
  std::vector<Call> states, samplers;
};

TEST_F(RenderStateTest, TrackedStatesAreRecordedOnceAndRestoredToTableDefaults) {
  put_u8(kContext + 76, 1);
  set_state(3, 0xA);
  // Forwarded like the first, but the entry's mark is already 2, so no second record is made.
  set_state(3, 0xB);
  set_state(7, 0xC);
  set_state(5, 0xD);  // untracked: set, never restored
  EXPECT_EQ(u32(kContext + 428), 2u);
  EXPECT_EQ(u32(kContext + 80), 3u);
  EXPECT_EQ(u32(kContext + 84), 7u);
  EXPECT_EQ(u32(kTable + 12 * 3 + 8), 2u);
  states.clear();
  end_tracking();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].a, 0x1000u + 7);  // last in, first out
  EXPECT_EQ(states[1].a, 0x1000u + 3);  // the table default, not 0xA
  EXPECT_EQ(u32(kTable + 12 * 3 + 8), 1u);
  EXPECT_EQ(u32(kContext + 428), 0u);
  EXPECT_EQ(u8(kContext + 76), 0u);
}

TEST_F(RenderStateTest, SamplerChangesAreAllRecordedUpToTheirLimit) {
  put_u8(kContext + 76, 1);
  set_sampler(2, 4, 0x55);
  set_sampler(2, 4, 0x66);
  EXPECT_EQ(u32(kContext + 1184), 2u);
  EXPECT_EQ(u32(kContext + 512), 2u);
  EXPECT_EQ(u32(kContext + 516), 4u);
  samplers.clear();
  end_tracking();
  ASSERT_EQ(samplers.size(), 2u);
  EXPECT_EQ(samplers[0].a, 2u);
  EXPECT_EQ(samplers[0].b, 0x2004u);
  EXPECT_EQ(samplers[1].b, 0x2004u);

  put_u8(kContext + 76, 1);
  // The list starts at 512 with 8 bytes a record, so 84 records end at 512 + 84 x 8 = 1184, where
  // the count itself lies. One more would overwrite it.
  put_u32(kContext + 1184, 84);
  samplers.clear();
  set_sampler(1, 1, 0x77);
  EXPECT_TRUE(samplers.empty());  // neither recorded nor sent
  EXPECT_EQ(u32(kContext + 1184), 84u);
}

TEST_F(RenderStateTest, WithoutTrackingSettersOnlyForward) {
  set_state(3, 0xA);
  set_sampler(0, 20, 0xB);
  EXPECT_EQ(u32(kContext + 428), 0u);
  EXPECT_EQ(u32(kContext + 1184), 0u);
  EXPECT_EQ(u32(kTable + 12 * 3 + 8), 1u);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].a, 0xAu);
  ASSERT_EQ(samplers.size(), 1u);
  EXPECT_EQ(samplers[0].b, 0xBu);
}

TEST_F(RenderStateTest, ResetsSetEveryDefaultAndAResetWhileTrackingCannotOverflowTheList) {
  put_u8(kContext + 76, 1);
  set_state(3, 0xA);
  states.clear();
  ctx.r3 = kContext;
  sub_8273CA00(ctx, base);
  ASSERT_EQ(states.size(), 87u);
  for (uint32_t i = 0; i < 87; ++i) EXPECT_EQ(states[i].a, 0x1000u + i);
  EXPECT_EQ(u32(kTable + 12 * 3 + 8), 1u);
  EXPECT_EQ(u32(kContext + 428), 1u);  // the list is left as it was

  // Recording the same state over and over between resets stops at 87 words.
  for (int round = 0; round < 100; ++round) {
    // Each reset puts the mark back to 1 without emptying the list, so the same state is recorded
    // again. The words start at 80, and 80 + 87 x 4 = 428 is the count, hence the stop at 87.
    set_state(3, 0xA);
    ctx.r3 = kContext;
    sub_8273CA00(ctx, base);
  }
  EXPECT_EQ(u32(kContext + 428), 87u);
  EXPECT_EQ(u32(kContext + 512), 0u);  // the sampler list after it is intact

  samplers.clear();
  ctx.r3 = kContext;
  sub_8273CA68(ctx, base);
  // 20 samplers with 20 types each.
  ASSERT_EQ(samplers.size(), 400u);
  EXPECT_EQ(samplers[0].a, 0u);
  EXPECT_EQ(samplers[0].b, 0x2001u);
  EXPECT_EQ(samplers[399].a, 19u);
  EXPECT_EQ(samplers[399].b, 0x2014u);
}

TEST_F(RenderStateTest, RenderTargetBinding) {
  put_u32(kRecord + 256, 0xC0100000);
  put_u32(kRecord + 280, 0xC0200000);
  ctx.r3 = kContext;
  sub_8273C720(ctx, base);
  EXPECT_EQ(u32(kDevice + 12168), 0xC0100000u);
  EXPECT_EQ(u32(kDevice + 12184), 0xC0200000u);

  put_u32(0x8398A408, 1);
  put_u32(0x8398A404, 0xC0300000);
  ctx.r3 = kContext;
  sub_8273C720(ctx, base);
  EXPECT_EQ(u32(kDevice + 12168), 0xC0300000u);
  EXPECT_EQ(u32(kDevice + 12184), 0u);  // no depth surface with the override

  platform::d3d::CallLog().clear();
  ctx.r3 = kContext;
  ctx.r4 = 0;
  sub_8273C790(ctx, base);
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  EXPECT_TRUE(states.empty());

  put_u32(kDevice + 12172, 0xC0400000);
  // The override words are still set from the step above, yet the surfaces bound below come from
  // the record. Target 1 gets a value first to show that it is cleared.
  ctx.r3 = kContext;
  ctx.r4 = 15;
  sub_8273C790(ctx, base);
  EXPECT_EQ(u32(kDevice + 12168), 0xC0100000u);
  EXPECT_EQ(u32(kDevice + 12172), 0u);
  EXPECT_EQ(u32(kDevice + 12184), 0xC0200000u);
  EXPECT_EQ(platform::d3d::CallLog().records("SetRenderTarget").size(), 4u);
  EXPECT_EQ(samplers.size(), 400u);
  EXPECT_EQ(states.size(), 87u);
}

class ColourConversionTest : public GameTest {};

TEST_F(ColourConversionTest, PackedColourBecomesScaledLanes) {
  put_f32(0x823E95C8, 2.0f);
  put_f32(0x823EB8AC, -2.0f);
  const uint32_t block = 0x83000000, out = 0x83000108;  // stored rounded down to 16
  put_u32(block + 12, 0xFF102030);
  ctx.r3 = out;
  ctx.r4 = block;
  ctx.f1 = 0.5;
  ctx.r5 = 7;
  sub_8273BAC8(ctx, base);
  const uint32_t channel[4] = {0x10, 0x20, 0x30, 0xFF};
  for (uint32_t i = 0; i < 4; ++i) {
    // The channel becomes the low mantissa bits of a float just above 1, so scaling by 2 and
    // subtracting 2 leaves channel / 2^22: 0x10 gives 16 / 2^22 = 2^-18.
    const float c = std::bit_cast<float>(0x3F800000u | channel[i]);
    EXPECT_EQ(f32(0x83000100 + 4 * i), c * 2.0f - 2.0f) << i;
  }
  EXPECT_EQ(ctx.f1, 0.5);
  EXPECT_EQ(ctx.r5, 7u);
  // The vectors are built once: a later change of the image float is not seen.
  put_f32(0x823E95C8, 4.0f);
  sub_8273BAC8(ctx, base);
  // Had the new 4.0 been used, this lane would be about 2 instead of 2^-18.
  EXPECT_EQ(f32(0x83000100), std::bit_cast<float>(0x3F800010u) * 2.0f - 2.0f);
  EXPECT_EQ(u32(0x83DC8CF0), 3u);
}

TEST_F(ColourConversionTest, ListInsertionKeepsTheFirstNodeAtTheHead) {
  const uint32_t anchor = 0x83000000, a = 0x83000100, b = 0x83000200, c = 0x83000300;
  for (uint32_t node : {a, b, c}) {
    put_u32(node + 4, 0);
    ctx.r3 = anchor;
    ctx.r4 = node;
    sub_82470778(ctx, base);
  }
  EXPECT_EQ(u32(anchor), a);
  // The anchor's second word is the last node. Each later node goes in right after the head, so b
  // stays last when c arrives and the chain reads a, c, b.
  EXPECT_EQ(u32(anchor + 4), b);
  EXPECT_EQ(u32(a + 4), c);
  EXPECT_EQ(u32(c + 4), b);
  EXPECT_EQ(u32(b + 4), 0u);
}

}  // namespace
}  // namespace velra::test
