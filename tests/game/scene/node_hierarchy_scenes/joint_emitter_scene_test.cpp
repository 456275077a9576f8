// Class B's emitter resources and its joint-crossing emitter spawner.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kBundle = 0x83E60000;
constexpr uint32_t kHandle = 0x83E50000;
constexpr uint32_t kPreviousPoints = 0x83DC8B20;
// Seven 16-byte entries take 0x70 bytes, so the offsets end at 0x83DC8B20, exactly where the
// previous points begin.
constexpr uint32_t kOffsets = 0x83DC8AB0;
// Bit 0 marks the offsets as built and bit 1 the previous points as cleared; a spawner run does
// whichever is not yet marked and leaves 3.
constexpr uint32_t kGuard = 0x83DC9528;
// Matrix numbers of the followed joints. Offsets and previous points are indexed by place in this
// list, matrices by the number itself: place 1 is joint 19, at 0x833B5310 + 64 x 19 = 0x833B57D0.
constexpr uint32_t kJoints[] = {3, 19, 5, 9, 22, 11, 2};

struct Spawn {
  uint32_t kind;
  engine::Vec4 position, second;
  float scale;
};
std::vector<Spawn> g_spawns;
std::vector<uint32_t> g_started;

class ClassBEmittersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_spawns.clear();
    g_started.clear();
    fake(
        0x826727C8,
        +[](PPCContext& c, uint8_t*) { g_started.push_back(static_cast<uint32_t>(c.r3)); });
    fake(
        0x82672E40, +[](PPCContext& c, uint8_t*) {
          g_spawns.push_back({static_cast<uint32_t>(c.r3), engine::vreg(c, 1), engine::vreg(c, 2),
                              static_cast<float>(c.f1)});
        });
    put_u32(kObject + 36, 1);
    // The spawner's constants: level 1, zero 0, side offset and horizontal
    // factor 0.5, unit 1, vertical factor 2, scale 3 x sin(0.1 len) x 1.
    put_f32(0x821CB094, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82064494, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 2.0f);
    put_f32(0x82200B40, 3.0f);
    put_f32(0x823EC568, 0.1f);
    put_f32(0x821CE610, 1.0f);
    put_f32(0x8228A5C0, 0.0f);
    // Event 141 at stage 5 lets the spawner work, and every joint starts at 0.5, below the level
    // of 1, so a test raises just the joint it needs.
    put_u16(0x833B4C6E, 141);
    put_u32(0x833B4C7C, 5);
    for (uint32_t i = 0; i < 7; ++i) place_joint(i, 0.5f);
  }
  // Joint i of the list stands at (2, y, -2) with the identity rotation.
  void place_joint(uint32_t i, float y) {
    const uint32_t m = 0x833B5310 + 64 * kJoints[i];
    // Elements 0, 5, 10 and 15 are the diagonal; the translation is the fourth row, at bytes 48,
    // 52 and 56.
    for (uint32_t e = 0; e < 16; ++e) put_f32(m + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    put_f32(m + 48, 2.0f);
    put_f32(m + 52, y);
    put_f32(m + 56, -2.0f);
  }
  void set_previous(uint32_t i, float y) { put_f32(kPreviousPoints + 16 * i + 4, y); }
  void spawner() {
    ctx.r3 = kObject;
    sub_825D25D8(ctx, base);
  }
  // The scale of a rise from (0, 0, 0) to (2, 2, -2).
  static float expected_scale() { return 3.0f * std::sin(0.1f * std::sqrt(1.0f + 16.0f + 1.0f)); }
};

TEST_F(ClassBEmittersTest, ResourcesStartTheSlotAndBindTexturesAndViewModeTypes) {
  put_u32(0x839850C4, kHandle);
  put_u32(kHandle, kHandle + 0x10);
  put_u32(kHandle + 0x10, kBundle);
  put_u32(kBundle + 20, 0x100);      // the directory at +0x100
  put_u32(kBundle + 0x100 + 24, 2);  // its first entry number
  // Each record gives an offset counted from bundle + 12: entry 91 holds 0x116C, so its texture is
  // at bundle + 0x1178. The 110 records cover the highest entry asked for, 107.
  for (uint32_t k = 0; k < 110; ++k) put_u32(kBundle + 16 * (2 + k) + 20, 0x1000 + 4 * k);
  put_u32(0x82E2DDD8, 2);
  put_u32(0x82B82A80 + 8, 0xCAFE);
  const uint32_t offsets[] = {0x00, 0x04, 0x08, 0x40, 0x44, 0x48};
  const uint32_t entries[] = {91, 94, 97, 107, 95, 98};
  // Nonzero fill, so the zeros expected later must have been written. Type 3 then gets 0x77 to
  // show that the type just after 0 to 2 is left alone.
  for (const uint32_t d : offsets) put_u32(0x83986740 + d, 0x55);
  put_u32(0x839867A0 + 12, 0x77);
  ctx.r3 = kObject;
  sub_825D23E8(ctx, base);
  EXPECT_EQ(g_started, std::vector<uint32_t>{1});
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(u32(0x839866D0 + offsets[i]), kBundle + 12 + 0x1000 + 4 * entries[i]) << i;
    EXPECT_EQ(u32(0x83986740 + offsets[i]), 0u) << i;
  }
  for (const uint32_t t : {0u, 1u, 2u, 16u, 17u, 18u}) EXPECT_EQ(u32(0x839867A0 + 4 * t), 0xCAFEu);
  EXPECT_EQ(u32(0x839867A0 + 12), 0x77u);

  put_u32(0x839850C4, 0);  // no shared set: every texture slot is 0
  sub_825D23E8(ctx, base);
  for (const uint32_t d : offsets) EXPECT_EQ(u32(0x839866D0 + d), 0u) << d;
}

TEST_F(ClassBEmittersTest, ARisingJointSpawnsFourEmittersOnce) {
  place_joint(0, 2.0f);
  spawner();  // offsets built, previous points cleared: joint 0 rose from 0
  EXPECT_EQ(u32(kGuard), 3u);
  for (uint32_t i = 0; i < 7; ++i)
    EXPECT_EQ(f32(kOffsets + 16 * i), i == 2 || i == 5 ? 0.5f : 0.0f) << i;
  ASSERT_EQ(g_spawns.size(), 4u);
  for (const Spawn& s : g_spawns) {
    EXPECT_EQ(s.kind, 87u);
    // x and z are the joint's, but y is the level it crossed, 1, and not the joint's 2.
    EXPECT_EQ(s.position, (engine::Vec4{2, 1, -2, 0}));
    EXPECT_EQ(s.second, (engine::Vec4{0, 0, 0, 0}));
    // The factors 0.5 and 2 turn the rise (2, 2, -2) into (1, 4, -1), of length sqrt(18) = 4.243,
    // so the scale is 3 x sin(0.4243), about 1.235.
    EXPECT_NEAR(s.scale, expected_scale(), 1e-5);
  }
  EXPECT_EQ(f32(kPreviousPoints + 4), 2.0f);
  EXPECT_EQ(f32(kPreviousPoints + 16 * 3 + 4), 0.5f);
  g_spawns.clear();
  spawner();  // it stays above: nothing more
  EXPECT_TRUE(g_spawns.empty());
}

TEST_F(ClassBEmittersTest, OnlyAStrictRiseDuringTheTwoEventsSpawns) {
  struct Case {
    const char* name;
    uint16_t event;
    uint32_t stage;
    float previous, current;
    size_t spawns;
  };
  // A spawn needs the previous height below 1 and the current one above 1, both strictly. At stage
  // 1 the previous points are first set to the joints, so 0.5 to 2 is no longer seen as a rise.
  const Case cases[] = {
      {"rise, event 95", 95, 5, 0.5f, 2.0f, 4},  {"other event", 140, 5, 0.5f, 2.0f, 0},
      {"from the level", 141, 5, 1.0f, 2.0f, 0}, {"to the level", 141, 5, 0.5f, 1.0f, 0},
      {"falling", 141, 5, 2.0f, 0.5f, 0},        {"re-seeded at stage 1", 141, 1, 0.5f, 2.0f, 0},
  };
  put_u32(kGuard, 3);
  put_f32(kOffsets + 16 * 2, 0.5f);
  put_f32(kOffsets + 16 * 5, 0.5f);
  for (const Case& c : cases) {
    g_spawns.clear();
    for (uint32_t i = 0; i < 7; ++i) set_previous(i, 0.5f);
    set_previous(0, c.previous);
    put_u16(0x833B4C6E, c.event);
    put_u32(0x833B4C7C, c.stage);
    place_joint(0, c.current);
    spawner();
    EXPECT_EQ(g_spawns.size(), c.spawns) << c.name;
    // Outside the two events the previous points are not followed.
    EXPECT_EQ(f32(kPreviousPoints + 4), c.event == 140 ? c.previous : c.current) << c.name;
  }
  // The offsets alone are rebuilt: the seven end where the previous points
  // begin, and joint 0, already above the level, has not risen.
  g_spawns.clear();
  put_u32(kGuard, 2);
  // 1.5 is above the level, so clearing the previous points here would show as a rise from 0 and
  // spawn.
  set_previous(0, 1.5f);
  put_u16(0x833B4C6E, 141);
  // The last case left stage 1, which would hide a crossing.
  put_u32(0x833B4C7C, 5);
  place_joint(0, 2.0f);
  spawner();
  EXPECT_EQ(u32(kGuard), 3u);
  EXPECT_EQ(f32(kOffsets + 16 * 5), 0.5f);
  EXPECT_TRUE(g_spawns.empty());
}

TEST_F(ClassBEmittersTest, AScaleBelowTheThresholdSpawnsNothingOneEqualToItSpawns) {
  put_u32(kGuard, 3);
  spawner();  // previous points at the joints (0.5)
  place_joint(0, 2.0f);
  set_previous(0, 0.0f);
  // The first run left the joint's x and z here; both go back to 0 so that the length is again
  // that of a rise from the origin.
  put_f32(kPreviousPoints, 0.0f);
  put_f32(kPreviousPoints + 8, 0.0f);
  spawner();
  ASSERT_EQ(g_spawns.size(), 4u);
  // The measured scale is used because the equal case needs the exact float; nextafter gives the
  // next float above it, the smallest threshold that must stop the spawn.
  const float scale = g_spawns[0].scale;
  for (const auto& [threshold, spawns] :
       {std::pair{std::nextafter(scale, 10.0f), 0u}, std::pair{scale, 4u}}) {
    g_spawns.clear();
    put_f32(0x8228A5C0, threshold);
    set_previous(0, 0.0f);
    put_f32(kPreviousPoints, 0.0f);
    put_f32(kPreviousPoints + 8, 0.0f);
    spawner();
    EXPECT_EQ(g_spawns.size(), spawns) << threshold;
  }
}

}  // namespace
}  // namespace velra::test
