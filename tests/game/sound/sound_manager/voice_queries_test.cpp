// Voice counts by event and in all, the busy-category sum of a key, and the
// vectors written into an event's instances.
#include "sound_play_fixture.h"

namespace velra::test {
namespace {

// Event 0x10 selects voices with definition_of(0) and event 0x11 those with definition_of(1), so a
// test picks a voice's event through the definition it is given.
class VoiceQueriesTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    put_events({0x10, 0x11});
  }
  uint32_t count_event(uint32_t event) {
    ctx.r3 = event;
    sub_826696D0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(VoiceQueriesTest, CountsCompareDefinitions) {
  EXPECT_EQ(count_event(0x10), 0u);
  ctx.r3 = 0;
  sub_82669650(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
  add_voice(0, definition_of(0));
  add_voice(1, definition_of(1));
  const uint32_t ended = add_voice(2, definition_of(0));
  put_u32(ended + 44, 1);  // ended but still listed: counted
  // 0x12 matches no definition here and gives 0. 0xFFFFFFFE counts every voice, 2 + 1 = 3, while
  // 0xFFFFFFFF counts none.
  const struct {
    uint32_t event, count;
  } cases[] = {{0x10, 2}, {0x11, 1}, {0x12, 0}, {0xFFFFFFFE, 3}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases) EXPECT_EQ(count_event(c.event), c.count) << std::hex << c.event;
  // r3 still holds the 0 answered for 0xFFFFFFFF, so a 3 has to come from this call.
  sub_82669650(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 3u);
}

TEST_F(VoiceQueriesTest, BusySumAddsCategoriesThreeToSix) {
  const uint32_t a = add_voice(0, definition_of(0), 0x21);
  const uint32_t b = add_voice(1, definition_of(1), 0x21);
  const uint32_t c = add_voice(2, definition_of(0), 0x22);
  // Key 0x21 covers a and b although their definitions differ: 3, 4 and 6 count in a, 7 and 2 do
  // not, and b's two instances of category 5 count separately, so 3 + 2 = 5. Key 0xFFFFFFFF adds
  // c's one for 6.
  const uint32_t categories_a[] = {3, 4, 6, 7, 2};
  for (uint32_t n = 0; n < 5; ++n) add_instance(a, n, categories_a[n]);
  add_instance(b, 5, 5);
  add_instance(b, 6, 5);
  add_instance(c, 7, 3);
  const struct { uint32_t key, sum; } cases[] = {{0x21, 5}, {0x22, 1}, {0x23, 0}, {0xFFFFFFFF, 6}};
  for (const auto& k : cases) {
    ctx.r3 = k.key;
    sub_82669AE8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), k.sum) << std::hex << k.key;
  }
}

TEST_F(VoiceQueriesTest, VectorsGoToTheInstancesOfMatchingVoices) {
  const uint32_t a = add_voice(0, definition_of(0), 1);
  const uint32_t b = add_voice(1, definition_of(0), 2);
  const uint32_t c = add_voice(2, definition_of(1), 1);
  const uint32_t ia = add_instance(a, 0, 3), ia2 = add_instance(a, 1, 3);
  const uint32_t ib = add_instance(b, 2, 3), ic = add_instance(c, 3, 3);
  // The second vector is the negated first, so swapped vectors would show. The values are small
  // whole numbers, which floats hold exactly, so == is sound in the check below.
  auto set_vectors = [&](float x) {
    for (int lane = 0; lane < 4; ++lane) {
      guest::v128_set_element(ctx.v[1], lane, x + static_cast<float>(lane));
      guest::v128_set_element(ctx.v[2], lane, -x - static_cast<float>(lane));
    }
  };
  auto has = [&](uint32_t i, float x) {
    return f32(i + 16) == x && f32(i + 28) == x + 3 && f32(i + 32) == -x && f32(i + 44) == -x - 3;
  };
  set_vectors(10);
  ctx.r3 = 0x10;
  sub_826693D0(ctx, base);
  // The keys 1 and 2 play no part in this call; c is left out by its definition.
  EXPECT_TRUE(has(ia, 10) && has(ia2, 10) && has(ib, 10));
  EXPECT_FALSE(has(ic, 10));
  // Key 2 only.
  set_vectors(20);
  ctx.r3 = 0x10;
  ctx.r4 = 2;
  sub_82669500(ctx, base);
  EXPECT_TRUE(has(ib, 20));
  EXPECT_TRUE(has(ia, 10));
  // Every voice, every key.
  set_vectors(30);
  ctx.r3 = 0xFFFFFFFE;
  ctx.r4 = 0xFFFFFFFF;
  sub_82669500(ctx, base);
  for (uint32_t i : {ia, ia2, ib, ic}) EXPECT_TRUE(has(i, 30)) << std::hex << i;
  // No event: nothing.
  set_vectors(40);
  ctx.r3 = 0xFFFFFFFF;
  sub_826693D0(ctx, base);
  // As an event 0xFFFFFFFF matches nothing, though as a key in r4 it matched all voices above.
  EXPECT_TRUE(has(ia, 30));
}

}  // namespace
}  // namespace velra::test
