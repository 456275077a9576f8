// The scripted-scene effect cues: which clock values spawn at which point,
// how many effects a hit spawns and with what position, direction and
// parameter.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using guest::v128_element;

constexpr uint32_t kClock = 0x833B4C84;
constexpr uint32_t kPoints = 0x833B74B8;

// What one effect call received: the effect number in r3, position x from v1, the direction's x
// and y from v2 and the parameter in f1.
struct Spawn {
  uint32_t effect;
  float x, dx, dy, f1;
};

// Each of the four points gets its own x, so the x of a spawn tells which point was used, and a
// difference of two tells the direction.
class CreatureCueTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      spawns.push_back({r32(c.r3), v128_element(c.v[1], 0), v128_element(c.v[2], 0),
                        v128_element(c.v[2], 1), static_cast<float>(c.f1)});
    });
    put_f32(kPoints + 160, 10.0f);  // A
    put_f32(kPoints + 176, 7.0f);   // A'
    put_f32(kPoints + 352, 20.0f);  // B
    put_f32(kPoints + 368, 26.0f);  // B'
    put_f32(0x82063DE0, 1.5f);
    put_f32(0x82064468, 2.5f);
    put_f32(0x821CB190, 4.0f);
  }
  // Clears the earlier spawns before the cue runs, so the result and the spawns member describe
  // this call alone.
  std::vector<float> run(void (*cue)(PPCContext&, uint8_t*), float clock) {
    spawns.clear();
    put_f32(kClock, clock);
    cue(ctx, base);
    std::vector<float> xs;
    for (const Spawn& s : spawns) xs.push_back(s.x);
    return xs;
  }
  std::vector<Spawn> spawns;
};

TEST_F(CreatureCueTest, FramesSpawnAtTheirPoints) {
  using V = std::vector<float>;
  const struct {
    const char* name;
    void (*cue)(PPCContext&, uint8_t*);
    float clock;
    // Clock values are cut to whole frames: 982.4 still hits frame 982, while 983.0 misses. The
    // sign counts, so -489 does not match 489. The spray covers 528 up to but not including 556,
    // starting at A and with B joined by 538. The value -2^31 is the lowest a 32-bit integer holds
    // and must not wrap into that range.
    V points;
  } cases[] = {
      {"shared frame: two at A, two at B", sub_826096F0, 1071.0f, V{10, 10, 20, 20}},
      {"A frame only", sub_826096F0, 982.4f, V{10, 10}},
      {"not listed", sub_826096F0, 983.0f, V{}},
      {"B frame", sub_82609990, 508.0f, V{20}},
      {"A frame", sub_82609990, 681.0f, V{10}},
      {"negative clock", sub_82609E08, -489.0f, V{}},
      {"fourth B", sub_82609E08, 489.0f, V{20}},
      {"spray 527.9", sub_82609BA8, 527.9f, V{}},
      {"spray 528", sub_82609BA8, 528.0f, V{10, 10}},
      {"spray 538", sub_82609BA8, 538.0f, V{10, 10, 20, 20}},
      {"spray 555.99", sub_82609BA8, 555.99f, V{10, 10, 20, 20}},
      {"spray 556", sub_82609BA8, 556.0f, V{}},
      {"spray at clock -2^31", sub_82609BA8, -2147483648.0f, V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.cue, c.clock), c.points);
  }
}

TEST_F(CreatureCueTest, CuesAimAlongTheirPairAndTheSprayLiftsWithTwoParameters) {
  run(sub_82609990, 508.0f);
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].effect, 85u);
  // 20 - 26 = -6: the direction is the plain difference of the pair and is not scaled to unit
  // length.
  EXPECT_FLOAT_EQ(spawns[0].dx, -6.0f) << "B - B'";
  EXPECT_FLOAT_EQ(spawns[0].f1, 1.5f);

  run(sub_82609BA8, 530.0f);
  // Frame 530 is still in the part of the spray that uses A alone. The two spawns there share
  // position and direction and differ in their parameter.
  ASSERT_EQ(spawns.size(), 2u);
  for (const Spawn& s : spawns) {
    EXPECT_EQ(s.effect, 86u);
    EXPECT_FLOAT_EQ(s.dx, 0.0f);
    EXPECT_FLOAT_EQ(s.dy, 4.0f);
  }
  EXPECT_FLOAT_EQ(spawns[0].f1, 1.5f);
  EXPECT_FLOAT_EQ(spawns[1].f1, 2.5f);
}

}  // namespace
}  // namespace velra::test
