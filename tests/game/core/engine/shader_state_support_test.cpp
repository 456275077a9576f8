// Matrices passed by value: where each doubleword travels for every first
// argument slot, the register part homed beside the stack part, and the word
// argument behind the matrix.
#include <bit>
#include <cstring>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Mat4;

constexpr uint8_t kGuard = 0xEE;
constexpr uint32_t kArea = 256;  // bytes of the caller's frame watched

uint64_t dword(const Mat4& m, int k) {
  return (uint64_t{std::bit_cast<uint32_t>(m.m[k / 2][(k % 2) * 2])} << 32) |
         std::bit_cast<uint32_t>(m.m[k / 2][(k % 2) * 2 + 1]);
}

class MatrixArgumentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sp = kStackTop - 0x1000;
    ctx.r1 = sp;
    for (uint32_t i = 0; i < kArea; ++i) put_u8(sp + i, kGuard);
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i + 1) * 1.5f;
    m.m[2][1] = std::bit_cast<float>(0x7FA00001u);  // a signalling NaN keeps its bits
  }
  bool guarded(uint32_t offset) const { return u8(sp + offset) == kGuard; }
  uint32_t sp = 0;
  Mat4 m{};
};

// The home of the aggregate in the caller's parameter area (16-byte aligned)
// and the low word of the first argument slot behind it, by the register the
// matrix starts in: r3 homes at +16, r4 and r5 at +32 with the word at +100,
// r6 and r7 at +48 with the word at +116.
struct Layout {
  int first;
  uint32_t home, word_after;
};
constexpr Layout kLayouts[] = {{0, 16, 84},  {1, 32, 100}, {2, 32, 100}, {3, 48, 116},
                               {4, 48, 116}, {5, 64, 132}, {6, 64, 132}, {7, 80, 148}};

TEST_F(MatrixArgumentTest, EachFirstSlotPutsTheStackPartAtItsAlignedHome) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.first);
    for (uint32_t i = 0; i < kArea; ++i) put_u8(sp + i, kGuard);
    for (int r = 3; r <= 10; ++r) ctx.gpr(r) = 0x5555555555555555ull;
    EXPECT_EQ(engine::matrix_home(sp, l.first), sp + l.home);

    engine::pass_matrix(ctx, base, m, l.first);
    for (int r = 3; r < 3 + l.first; ++r) EXPECT_EQ(ctx.gpr(r), 0x5555555555555555ull) << r;
    for (int k = 0; k < 8; ++k) {
      if (l.first + k <= 7) {
        EXPECT_EQ(ctx.gpr(3 + l.first + k), dword(m, k)) << k;
      } else {
        EXPECT_EQ(guest::load_u64(base, sp + l.home + 8 * k), dword(m, k)) << k;
      }
    }
    // Nothing else of the area is written: not the register homes, not the
    // pad below an odd start, not past the matrix.
    const uint32_t stack_from = l.home + 8 * static_cast<uint32_t>(8 - l.first);
    for (uint32_t i = 0; i < kArea; ++i) {
      if (i >= stack_from && i < l.home + 64) continue;
      ASSERT_TRUE(guarded(i)) << "byte +" << i;
    }

    // The callee reads it back bit for bit, and its spill puts the whole
    // matrix at the home.
    const Mat4 back = engine::matrix_argument(ctx, base, l.first);
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    engine::spill_matrix_argument(ctx, base, l.first);
    const Mat4 homed = engine::load_mat4(base, sp + l.home);
    EXPECT_EQ(std::memcmp(&homed, &m, sizeof m), 0);
    for (uint32_t i = 0; i < kArea; ++i) {
      if (i >= l.home && i < l.home + 64) continue;
      ASSERT_TRUE(guarded(i)) << "byte +" << i;
    }

    // The first word behind the matrix, written by the caller and read by the
    // callee, leaves the matrix whole.
    engine::set_word_after_matrix(base, sp, l.first, static_cast<uint32_t>(l.first) + 8,
                                  0xC0DE0000u + l.first);
    EXPECT_EQ(u32(sp + l.word_after), 0xC0DE0000u + l.first);
    EXPECT_EQ(engine::word_after_matrix(ctx, base, l.first, static_cast<uint32_t>(l.first) + 8),
              0xC0DE0000u + l.first);
    const Mat4 still = engine::matrix_argument(ctx, base, l.first);
    EXPECT_EQ(std::memcmp(&still, &m, sizeof m), 0);
  }
}

// A second matrix right behind a first one that starts in r6 is already
// aligned: it lies whole at +112, and the word behind both at +180.
TEST_F(MatrixArgumentTest, ASecondMatrixFollowsTheFirstAtTheNextAlignedHome) {
  Mat4 second{};
  for (int i = 0; i < 16; ++i) second.m[i / 4][i % 4] = -static_cast<float>(i + 1);
  engine::pass_matrix(ctx, base, m, 3);
  engine::pass_matrix(ctx, base, second, 11);
  engine::set_word_after_matrix(base, sp, 11, 19, 0x12345678u);
  const Mat4 placed = engine::load_mat4(base, sp + 112);
  EXPECT_EQ(std::memcmp(&placed, &second, sizeof second), 0);
  EXPECT_EQ(u32(sp + 180), 0x12345678u);
  const Mat4 a = engine::matrix_argument(ctx, base, 3), b = engine::matrix_argument(ctx, base, 11);
  EXPECT_EQ(std::memcmp(&a, &m, sizeof m), 0);
  EXPECT_EQ(std::memcmp(&b, &second, sizeof second), 0);
}

}  // namespace
}  // namespace velra::test
