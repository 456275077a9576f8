// The line-object scene's two line objects: the layout lays 141 evenly
// spaced points from the pinned start point to the model's point, pins the
// last one and collapses a line whose model point is its start point; the
// preparation sets up the animated model, the coordinate tables and the two
// chain binds.
#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

constexpr uint32_t kLines[2] = {0x82E53030, 0x82E530A0};
constexpr uint32_t kLineTables[2] = {0x83E44000, 0x83E44100};
constexpr uint32_t kParameters[2] = {0x83E45000, 0x83E45100};
constexpr uint32_t kLayout = 0x83C921D0;

class LineObjectLinesTest : public LineObjectCallsFixture {
 protected:
  void SetUp() override {
    LineObjectCallsFixture::SetUp();
    for (uint32_t line = 0; line < 2; ++line) {
      put_u32(kLines[line], kLineTables[line]);
      put_u32(kLines[line] + 48, kParameters[line]);
      put_u32(kLines[line] + 52, point(line, 0));
      put_u32(kParameters[line] + 20, 141);
      for (const uint32_t s : {1u, 3u, 15u})
        slot(kLineTables[line], s, fmt::format("line{} slot{}", line, s));
    }
  }
  static uint32_t point(uint32_t line, uint32_t i) { return kLayout + 15792 * line + 112 * i; }
  void put_vec(uint32_t a, float x, float y, float z, float w = 0.0f) {
    for (const float v : {x, y, z, w}) put_f32(a, v), a += 4;
  }
};

TEST_F(LineObjectLinesTest, LayoutSpacesThePointsEvenlyAndPinsBothEnds) {
  put_f32(0x823EC5A0, 0.75f);  // the layout's scale
  put_f32(0x823EC610, 0.5f);   // the spacing factor
  put_f32(0x823E9434, 0.0f);
  put_vec(0x83C9B650, 1, 2, 3);    // start of line 0
  put_vec(0x83C9B660, 5, 5, 5);    // start of line 1
  put_vec(0x83C9B7F0, 0, 0, 0);    // model point of line 0: the translation
  put_vec(0x83C9B800, 4, -3, -6);  // model point of line 1: its start
  for (uint32_t r = 0; r < 4; ++r)
    put_vec(0x82E52EE0 + 224 + 16 * r, r == 0, r == 1, r == 2, r == 3);
  put_vec(0x82E52EE0 + 224 + 48, 1, 8, 11, 1);
  for (uint32_t line = 0; line < 2; ++line)
    for (uint32_t i = 0; i < 141; ++i) {
      put_u32(point(line, i) + 96, 1);
      put_vec(point(line, i) + 32, 9, 9, 9, 9);
    }
  put_u32(0x834C0884, 3);
  put_u32(0x82B77F80, 0xA1);
  put_u32(0x82B77F84, 0xA2);
  put_u32(0x82B77F70, 0xB1);
  put_u32(0x82B77F74, 0xB2);
  log(0x825A57F8, "model");
  sub_826243A0(ctx, base);

  const std::vector<std::string> expected = {"line0 slot1 82E53030", "line0 slot15 82E53030",
                                             "line1 slot1 82E530A0", "line1 slot15 82E530A0",
                                             "model 82E52EE0",       "line0 slot3 82E53030",
                                             "model 82E52EE0",       "line1 slot3 82E530A0"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(0x834C0884), 0u);
  EXPECT_EQ(u32(0x834BF630 + 8), 0xA1u);
  EXPECT_EQ(u32(0x834BF630 + 12), 0xA2u);
  EXPECT_EQ(u32(0x834C09A0 + 8), 0xB1u);
  EXPECT_EQ(u32(0x834C09A0 + 12), 0xB2u);
  for (uint32_t line = 0; line < 2; ++line) EXPECT_EQ(f32(kParameters[line]), 0.75f);

  // Line 0: |E - S| = 10, so the points lie 5 apart along (0, 0.6, 0.8).
  for (const uint32_t i : {0u, 1u, 70u, 140u}) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(f32(point(0, i)), 1.0f, 1e-4f);
    EXPECT_NEAR(f32(point(0, i) + 4), 2.0f + 3.0f * i, 2e-3f);
    EXPECT_NEAR(f32(point(0, i) + 8), 3.0f + 4.0f * i, 2e-3f);
    EXPECT_EQ(f32(point(0, i) + 16 + 4), f32(point(0, i) + 4)) << "the copy";
    EXPECT_EQ(f32(point(0, i) + 32), 0.0f);
    EXPECT_EQ(f32(point(0, i) + 48 + 12), 0.0f);
  }
  for (uint32_t line = 0; line < 2; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(u32(point(line, 0) + 96), 1u);
    EXPECT_EQ(u32(point(line, 140) + 96), 1u);
    for (const uint32_t i : {1u, 2u, 139u}) EXPECT_EQ(u32(point(line, i) + 96), 0u) << i;
    EXPECT_EQ(bytes(point(line, 140) + 80, 12), bytes(point(line, 140), 12));
  }
  EXPECT_EQ(f32(point(0, 0) + 80 + 8), 3.0f) << "point 0 rests at the start point";
  // Line 1: its model point is its start point, so every point collapses onto it.
  for (const uint32_t i : {0u, 1u, 140u}) {
    EXPECT_EQ(f32(point(1, i)), 5.0f);
    EXPECT_EQ(f32(point(1, i) + 8), 5.0f);
  }
}

TEST_F(LineObjectLinesTest, ALineWithoutRoomForTheLastPointKeepsItUnpinned) {
  put_u32(kParameters[1] + 20, 140);
  put_u32(kLines[0] + 52, 0);  // line 0 has no point array: nothing is pinned or put at rest
  put_u32(point(0, 0) + 96, 7);
  // The object after the two lines looks like a line but is none of the scene's.
  constexpr uint32_t kNext = 0x82E53110, kNextParameters = 0x83E45200, kNextPoints = 0x83E46000;
  put_u32(kNext + 48, kNextParameters);
  put_u32(kNextParameters + 20, 141);
  put_u32(kNext + 52, kNextPoints);
  put_u32(kNextPoints + 96, 7);
  log(0x825A57F8, "model");
  sub_826243A0(ctx, base);
  EXPECT_EQ(u32(point(1, 0) + 96), 1u);
  EXPECT_EQ(u32(point(1, 140) + 96), 0u);
  EXPECT_EQ(u32(point(0, 0) + 96), 7u);
  EXPECT_EQ(u32(point(0, 140) + 96), 0u);
  EXPECT_EQ(u32(kNextPoints + 96), 7u);
}

TEST_F(LineObjectLinesTest, PreparationSetsUpTheModelTablesAndChains) {
  put_f32(0x821CE4BC, 0.5f);
  put_f32(0x823E9434, -1.0f);
  put_u32(kScene + 16, 0x1600);
  put_u32(kScene + 36, 1);
  log(0x825A5530, "model setup", true);
  uint32_t code = 0;
  fake(0x825B1990, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("bind {:X} {} {:X} {:X} {}", guest::r32(c.r3), guest::r32(c.r4),
                                guest::r32(c.r5), guest::r32(c.r6), guest::r32(c.r7)));
    c.r3 = 0x700 + code++;
  });
  slot(kSceneTable, 1, "scene method", true);
  ctx.r3 = kScene;
  sub_826241F0(ctx, base);
  const std::vector<std::string> expected = {fmt::format("model setup 82E52EE0 {:X}", item(6)),
                                             fmt::format("bind 82E53030 7 {:X} 1600 1", kItems),
                                             fmt::format("scene method {:X} 700", kScene),
                                             fmt::format("bind 82E530A0 8 {:X} 1600 1", kItems),
                                             fmt::format("scene method {:X} 701", kScene)};
  EXPECT_EQ(calls, expected);
  for (uint32_t line = 0; line < 2; ++line) EXPECT_EQ(f32(kParameters[line]), 0.5f);
  for (const uint32_t table : {0x834BF6E0u, 0x834BFFB0u}) {
    EXPECT_EQ(f32(table + 16 * 140), 70.0f);
    EXPECT_EQ(f32(table + 16 * 3 + 4), -1.0f);
    EXPECT_EQ(f32(table + 16 * 3 + 12), -1.0f);
  }
}

}  // namespace
}  // namespace velra::test
