// Stops by level and by category, the stop kind of an instance and the
// instance stop that marks it.
#include "sound_play_fixture.h"

namespace velra::test {
namespace {

class SoundStopsTest : public SoundPlayTest {
 protected:
  void stop_level(uint32_t level) {
    ctx.r3 = level;
    sub_82669180(ctx, base);
  }
  void stop_category(uint32_t keep, uint32_t parameter = 9) {
    ctx.r3 = keep;
    ctx.r4 = parameter;
    sub_82669290(ctx, base);
  }
  uint32_t kind_of(uint32_t instance) {
    ctx.r3 = instance;
    sub_82668DE0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  int32_t countdown(uint32_t v) const { return static_cast<int32_t>(u32(v + 100)); }
  uint32_t stopped(uint32_t instance) const { return u32(instance + 168); }
};

TEST_F(SoundStopsTest, LevelStopLowersOnlyVoicesAboveTheLevel) {
  const uint32_t v = add_voice(0);
  const uint32_t i = add_instance(v, 0, 3);
  // A fresh voice (countdown -1) is stopped by level 5.
  stop_level(5);
  EXPECT_EQ(countdown(v), 5);
  EXPECT_EQ(stopped(i), 1u);
  put_u32(i + 168, 0);
  for (uint32_t level : {5u, 8u, 20u}) {
    stop_level(level);
    EXPECT_EQ(countdown(v), 5) << level;
    EXPECT_EQ(stopped(i), 0u) << level;
  }
  stop_level(3);
  EXPECT_EQ(countdown(v), 3);
  EXPECT_EQ(stopped(i), 1u);
  EXPECT_EQ(u32(v + 44), 0u);
  EXPECT_EQ(voices().size(), 1u);
}

TEST_F(SoundStopsTest, LevelZeroStopsNoInstanceAndTheNextUpdateEmptiesTheList) {
  const uint32_t a = add_voice(0), b = add_voice(1);
  put_u32(b + 100, 7);
  const uint32_t i = add_instance(a, 0, 3), j = add_instance(b, 1, 4);
  stop_level(0);
  for (uint32_t v : {a, b}) {
    EXPECT_EQ(u32(v + 44), 1u);
    EXPECT_EQ(countdown(v), 0);
  }
  EXPECT_EQ(stopped(i), 0u);
  EXPECT_EQ(stopped(j), 0u);
  EXPECT_EQ(voices().size(), 2u);
  update();
  EXPECT_TRUE(voices().empty());
  EXPECT_EQ(u32(kManager + 28), 0u);
  EXPECT_EQ(u32(kVoiceSentinel + 4), kVoiceSentinel);
}

TEST_F(SoundStopsTest, CategoryStopKeepsOneCategoryButNeverCategory12) {
  const uint32_t v = add_voice(0), w = add_voice(1);
  const uint32_t kept = add_instance(v, 0, 10), other = add_instance(v, 1, 3);
  const uint32_t none = add_instance(w, 2, 12), eleven = add_instance(w, 3, 11);
  stop_category(10);
  EXPECT_EQ(stopped(kept), 0u);
  EXPECT_EQ(stopped(other), 1u);
  EXPECT_EQ(stopped(none), 1u);
  EXPECT_EQ(stopped(eleven), 1u);
  for (uint32_t i : {kept, other, none, eleven}) put_u32(i + 168, 0);
  stop_category(12);
  for (uint32_t i : {kept, other, none, eleven}) EXPECT_EQ(stopped(i), 1u) << std::hex << i;
  // Voices keep their countdown and script.
  EXPECT_EQ(countdown(v), -1);
  EXPECT_EQ(u32(w + 44), 0u);
}

TEST_F(SoundStopsTest, StopKindFollowsTheTwoTables) {
  // First table: {20, mode 1}, {21, mode 2}, {22, mode 5}; second: {30}, {20}.
  const uint32_t modes[][2] = {{20, 1}, {21, 2}, {22, 5}, {302, 0}};
  for (uint32_t r = 0; r < 4; ++r) {
    put_u32(sm::kStopKindModes + 16 * r, modes[r][0]);
    put_u32(sm::kStopKindModes + 16 * r + 4, modes[r][1]);
  }
  put_u32(sm::kStopKindEngine, 30);
  put_u32(sm::kStopKindEngine + 16, 20);
  put_u32(sm::kStopKindEngine + 32, 302);
  const uint32_t v = add_voice(0);
  const struct { uint32_t stop_id, kind; } cases[] = {{20, 3}, {21, 1}, {22, 2}, {30, 0}, {31, 3}};
  uint32_t first = 0;
  for (uint32_t n = 0; n < 5; ++n) {
    const uint32_t i = add_instance(v, n, 0, cases[n].stop_id);
    if (n == 0) first = i;
    EXPECT_EQ(kind_of(i), cases[n].kind) << cases[n].stop_id;
  }
  // A first table that starts with its end record sends every id to the
  // second, where 20 is found.
  put_u32(sm::kStopKindModes, 302);
  EXPECT_EQ(kind_of(first), 0u);
}

TEST_F(SoundStopsTest, EntryInNeitherTableIsMarkedWithoutAudioCall) {
  const uint32_t v = add_voice(0);
  const uint32_t i = add_instance(v, 0, 3, 99);
  put_u32(i + 52, 5);
  // The audio object's bytes would change under any audio call.
  for (uint32_t w = 0; w < 64; ++w) put_u32(kAudioObject + 4 * w, 0xA5A5A5A5);
  const auto before = bytes(kAudioObject, 256);
  ctx.r3 = i;
  ctx.r4 = 4;
  sub_82668EB0(ctx, base);
  EXPECT_EQ(stopped(i), 1u);
  EXPECT_EQ(bytes(kAudioObject, 256), before);
}

TEST_F(SoundStopsTest, UnterminatedStopKindTableEndsAtTheScanLimit) {
  // Both tables filled far beyond any real table with ids other than the
  // instance's and no end record: the scan stops and answers kind 3.
  for (uint32_t r = 0; r < 4096; ++r) {
    put_u32(sm::kStopKindModes + 16 * r, 5);
    put_u32(sm::kStopKindEngine + 16 * r, 6);
  }
  const uint32_t v = add_voice(0);
  EXPECT_EQ(kind_of(add_instance(v, 0, 0, 77)), 3u);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// Before the manager is built its address word and its list read as zeros:
// the walks end at the null node instead of circling over address 0.
class UnbuiltManagerTest : public GameTest {};

TEST_F(UnbuiltManagerTest, WalksOfAnUnbuiltManagerEnd) {
  ctx.r3 = 5;
  sub_82669180(ctx, base);
  ctx.r3 = 0;
  sub_82669180(ctx, base);
  ctx.r3 = 10;
  ctx.r4 = 1;
  sub_82669290(ctx, base);
  ctx.r3 = 0xFFFFFFFE;
  sub_826696D0(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
  sub_82669650(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
  ctx.r3 = 0xFFFFFFFE;
  sub_826693D0(ctx, base);
  ctx.r3 = 0;
  sub_82666EB0(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
