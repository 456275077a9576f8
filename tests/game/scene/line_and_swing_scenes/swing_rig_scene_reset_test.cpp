// The swing-rig scene's reset pass and its water-surface set-up: the 131
// identity transforms, the ripple texture's parameters, the draw-state slots
// and frame textures resolved from their two resource sets (0 without
// them), the clock and frame counter, the carrier links and the order of
// the calls that end with the ripple field's creation.
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using guest::r32;

// Guest addresses that stand apart so a wrong pointer cannot land on right data. The scene reaches
// its element array through the word at +4 and its own resource set through the word at +40, while
// the shared set is found through a global word. Each element points at one class whose +32 entry
// is the faked matrix method, so every matrix call passes through this fixture.
constexpr uint32_t kResetScene = 0x83E00000;
constexpr uint32_t kResetProps = 0x83E10000;
constexpr uint32_t kResetPropClass = 0x83E00100;
constexpr uint32_t kResetPropMatrix = 0x82500400;
constexpr uint32_t kResetSharedHandle = 0x83E40000;
constexpr uint32_t kResetSharedBundle = 0x83E41000;
constexpr uint32_t kResetOwnHandle = 0x83E50000;
constexpr uint32_t kResetOwnBundle = 0x83E51000;

class SwingRigResetTest : public GameTest {
 protected:
  std::vector<uint32_t> matrix_props;
  std::vector<std::string> calls;
  // Sums wrong matrix lanes and non-zero stack arguments over all matrix calls, so one comparison
  // with 0 covers the 131 elements.
  int non_identity = 0;

  // A packed set whose entry e lies at bundle + 12 + 0x100 e (first index 2).
  void bundle(uint32_t handle, uint32_t at) {
    // The handle leads to a second word, which leads to the bundle. The table that gives the first
    // index sits 0x3000 into the bundle. Entry 1, for example, has its offset 0x100 in the word at
    // bundle + 68 and so resolves to bundle + 0x10C.
    put_u32(handle, handle + 0x10);
    put_u32(handle + 0x10, at);
    put_u32(at + 20, 0x3000);
    put_u32(at + 0x3000 + 24, 2);
    for (uint32_t e = 0; e < 64; ++e) put_u32(at + 16 * (2 + e) + 20, 0x100 * e);
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kResetScene + 4, kResetProps);
    put_u32(kResetScene + 40, kResetOwnHandle);
    put_u32(kResetPropClass + 32, kResetPropMatrix);
    // More elements than the 131 expected get a class, so a pass that runs too far is recorded as
    // index 131 instead of calling through a zero pointer.
    for (uint32_t i = 0; i < 140; ++i) put_u32(kResetProps + 40 * i, kResetPropClass);
    fake(kResetPropMatrix, [this](PPCContext& c, uint8_t* b) {
      matrix_props.push_back((r32(c.r3) - kResetProps) / 40);
      const engine::Mat4 m = engine::matrix_argument(c, b, 1);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) non_identity += m.m[i][j] != (i == j ? 1.0f : 0.0f);
      non_identity += guest::stack_arg<uint32_t>(c, b, 10) != 0;
    });
    // The values differ from each other, so the recorded call strings show which constant reached
    // which argument.
    const struct {
      uint32_t at;
      float value;
    } floats[] = {{0x8228BD50, 1.5f}, {0x821CE4B8, 2.5f}, {0x821CE558, 3.5f}, {0x821CE4D0, 4.5f},
                  {0x82B78630, 5.5f}, {0x8228AD4C, 6.5f}, {0x821CE7D4, 7.5f}};
    for (const auto& f : floats) put_f32(f.at, f.value);
    put_f32(0x823E9434, 0.25f);
    const auto note = [this](const char* name) {
      return [this, name](PPCContext& c, uint8_t*) {
        calls.push_back(std::string(name) + " " + std::to_string(r32(c.r3)) + " " +
                        std::to_string(c.f1) + " " + std::to_string(c.f2) + " " +
                        std::to_string(c.f3) + " " + std::to_string(c.f4) + " " +
                        std::to_string(c.f5));
      };
    };
    fake(0x82626638, note("ripple"));
    fake(0x825A4320, [this](PPCContext& c, uint8_t*) {
      calls.push_back("player " + std::to_string(r32(c.r3)));
    });
    // The note must run first, because it reads r3 as an argument before the result 0x55 replaces
    // it.
    fake(0x826299E8, [this, note](PPCContext& c, uint8_t* b) {
      note("field")(c, b);
      c.r3 = 0x55;
    });
    for (uint32_t k = 0; k < 17; ++k) put_u32(0x82B78298 + 4 * k, k + 1);
    // The entry numbers run backwards, frame 0 asking for entry 40 and frame 39 for entry 1, so
    // using the frame's position as the entry number would fail.
    for (uint32_t f = 0; f < 40; ++f) put_u32(0x82B780A8 + 4 * f, 40 - f);
    // The clock and the counter start at values the reset must replace.
    put_f32(0x83986238, 99.0f);
    put_u32(0x83986224, 17);
  }
};

TEST_F(SwingRigResetTest, ResetsEveryElementSlotFrameAndCarrierThenCreatesTheRippleField) {
  bundle(kResetSharedHandle, kResetSharedBundle);
  bundle(kResetOwnHandle, kResetOwnBundle);
  put_u32(0x839850C4, kResetSharedHandle);
  ctx.r3 = kResetScene;
  sub_8261C1B0(ctx, base);

  std::vector<uint32_t> all(131);
  for (uint32_t i = 0; i < 131; ++i) all[i] = i;
  EXPECT_EQ(matrix_props, all);
  EXPECT_EQ(non_identity, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "ripple " + std::to_string(kResetScene + 80) +
                           " 1.500000 1.500000 2.500000 3.500000 4.500000",
                       "player " + std::to_string(0x82E50F80),
                       "field " + std::to_string(0x83C8C060) +
                           " 1.500000 1.500000 5.500000 6.500000 7.500000",
                   }));
  EXPECT_EQ(r32(ctx.r3), 0x55u);  // the creation's result
  for (uint32_t k = 0; k < 17; ++k)
    EXPECT_EQ(u32(0x82B78190 + 16 * k), kResetSharedBundle + 12 + 0x100 * (k + 1)) << k;
  for (uint32_t f = 0; f < 40; ++f)
    EXPECT_EQ(u32(0x834BF568 + 4 * f), kResetOwnBundle + 12 + 0x100 * (40 - f)) << f;
  EXPECT_EQ(u32(0x834BF568 + 160), 0u);  // 40 entries, no more
  EXPECT_EQ(f32(0x83986238), 0.25f);
  EXPECT_EQ(u32(0x83986224), 0u);
  // Carrier p gets its own 80-byte block, but all eleven share one member list with a count of 4.
  for (uint32_t p = 0; p < 11; ++p) {
    const uint32_t r = 0x83C8BA30 + 144 * p;
    EXPECT_EQ(u32(r + 116), 0x83C87870 + 80 * p);
    EXPECT_EQ(u32(r + 120), 0x82B782DCu);
    EXPECT_EQ(u32(r + 124), 4u);
  }
  // A twelfth record would start at 0x83C8C060, the very address handed to the field call, so
  // writing one too many would damage the field.
  EXPECT_EQ(u32(0x83C8BA30 + 144 * 11 + 116), 0u);
}

TEST_F(SwingRigResetTest, UnloadedResourceSetsGiveZeroSlotsAndFramesAndTheRestStillRuns) {
  // The non-zero fill tells a written 0 from a slot that was merely skipped.
  for (uint32_t k = 0; k < 17; ++k) put_u32(0x82B78190 + 16 * k, 0xDEAD);
  for (uint32_t f = 0; f < 40; ++f) put_u32(0x834BF568 + 4 * f, 0xDEAD);
  put_u32(0x839850C4, 0);
  put_u32(kResetScene + 40, 0);
  ctx.r3 = kResetScene;
  sub_8261C1B0(ctx, base);
  for (uint32_t k = 0; k < 17; ++k) EXPECT_EQ(u32(0x82B78190 + 16 * k), 0u) << k;
  for (uint32_t f = 0; f < 40; ++f) EXPECT_EQ(u32(0x834BF568 + 4 * f), 0u) << f;
  EXPECT_EQ(u32(0x83986224), 0u);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(matrix_props.size(), 131u);
}

}  // namespace
}  // namespace velra::test
