// The half-pel prediction kernels: every kernel against the per-sample
// formulas at each source alignment and with an upward pitch, and the exact
// rounding of the diagonal average.
#include <random>
#include <utility>
#include <vector>

#include "game_test.h"
#include "row_pair_controls.h"
#include "sound/pixel_kernels/prediction_records.h"

namespace velra::test {
namespace {

namespace pk = velra::game::pixel_kernels;

constexpr uint32_t kArgs = 0x40400000;
constexpr uint32_t kDest = 0x40401000;   // 16-byte aligned, guard bytes around it
constexpr uint32_t kPlane = 0x40500000;  // reference plane
constexpr uint32_t kPlaneSize = 0x4000;
constexpr uint32_t kGuard = 32;

struct HalfPelKernel {
  PPCFunc* fn;
  int size;
  bool half_x;
  bool half_y;
};

constexpr HalfPelKernel kHalfPelKernels[] = {
    {sub_82A77788, 8, false, false},  {sub_82A77A78, 8, true, false},
    {sub_82A778E0, 8, false, true},   {sub_82A77C10, 8, true, true},
    {sub_82A77F18, 16, false, false}, {sub_82A785D0, 16, true, false},
    {sub_82A78230, 16, false, true},  {sub_82A78C08, 16, true, true},
};

class HalfPelPredictionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_row_pair_controls(base);
  }

  // Runs the kernel with the area at src and returns the guard bytes before
  // the block, the block and the guard bytes after it.
  std::vector<uint8_t> run(const HalfPelKernel& k, uint32_t src, int32_t pitch) {
    const uint32_t bytes_out = static_cast<uint32_t>(k.size * k.size);
    guest::fill_guest(base, kDest - kGuard, 0xEE, bytes_out + 2 * kGuard);
    put_u32(kArgs + pk::PredictionArgs::kDest, kDest);
    put_u32(kArgs + pk::PredictionArgs::kPitch, static_cast<uint32_t>(pitch));
    put_u32(kArgs + pk::PredictionArgs::kSrc, src);
    put_u32(kArgs + pk::PredictionArgs::kSrc2, 0xDEADBEEF);
    ctx.r3 = kArgs;
    k.fn(ctx, base);
    return bytes(kDest - kGuard, bytes_out + 2 * kGuard);
  }

  // The prediction by the standard's per-sample formulas, packed as 8 x 8
  // blocks (luma quarters: top-left, top-right, bottom-left, bottom-right).
  std::vector<uint8_t> expected(const HalfPelKernel& k, uint32_t src, int32_t pitch) {
    auto s = [&](int x, int y) {
      return int{guest::load_u8(base, src + static_cast<uint32_t>(y * pitch + x))};
    };
    const uint32_t bytes_out = static_cast<uint32_t>(k.size * k.size);
    std::vector<uint8_t> out(bytes_out + 2 * kGuard, 0xEE);
    for (int y = 0; y < k.size; ++y) {
      for (int x = 0; x < k.size; ++x) {
        int v = s(x, y);
        if (k.half_x && k.half_y) {
          v = (s(x, y) + s(x + 1, y) + s(x, y + 1) + s(x + 1, y + 1) + 2) >> 2;
        } else if (k.half_x) {
          v = (s(x, y) + s(x + 1, y) + 1) >> 1;
        } else if (k.half_y) {
          v = (s(x, y) + s(x, y + 1) + 1) >> 1;
        }
        const int at = (y / 8) * 128 + (x / 8) * 64 + (y % 8) * 8 + x % 8;
        out[kGuard + at] = static_cast<uint8_t>(v);
      }
    }
    return out;
  }

  void fill_plane_randomly(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> plane(kPlaneSize);
    for (auto& b : plane) b = static_cast<uint8_t>(random());
    put_bytes(kPlane, plane.data(), plane.size());
  }
};

TEST_F(HalfPelPredictionTest, EveryAlignmentAndAnUpwardPitchGiveTheFormula) {
  fill_plane_randomly(62);
  for (const HalfPelKernel& k : kHalfPelKernels) {
    // An upward pitch starts low in the plane and reads the rows above; the
    // third start puts the first row across a page boundary.
    for (const auto& [pitch, start] : {std::pair{128, 0x420u}, {-128, 0x3020u}, {128, 0xFF8u}}) {
      for (uint32_t w = 0; w < 16; ++w) {
        const uint32_t src = kPlane + start + w;
        EXPECT_EQ(run(k, src, pitch), expected(k, src, pitch))
            << "size " << k.size << " half " << k.half_x << k.half_y << " pitch " << pitch << " w "
            << w;
      }
    }
  }
}

// The luma layout at two named places: row 9, column 3 and row 2, column 12.
TEST_F(HalfPelPredictionTest, LumaSamplesLandInTheirQuarter) {
  guest::fill_guest(base, kPlane, 0, kPlaneSize);
  const uint32_t src = kPlane + 0x400 + 5;
  put_u8(src + 9 * 128 + 3, 0x93);
  put_u8(src + 2 * 128 + 12, 0x2C);
  const std::vector<uint8_t> out = run(kHalfPelKernels[4], src, 128);
  EXPECT_EQ(out[kGuard + 128 + 8 + 3], 0x93);
  EXPECT_EQ(out[kGuard + 64 + 16 + 4], 0x2C);
}

// A 2 x 2 pattern repeated over the area puts the same four samples under
// every diagonal output, so each output is (a + b + c + d + 2) >> 2 of them.
TEST_F(HalfPelPredictionTest, DiagonalRoundingIsExact) {
  struct Case {
    uint8_t q[4];  // S(x, y), S(x + 1, y), S(x, y + 1), S(x + 1, y + 1) at even x, y
    uint8_t want;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, 0},       {{0, 1, 0, 0}, 0},           {{0, 0, 1, 1}, 1},
      {{0, 255, 0, 255}, 128}, {{255, 255, 255, 255}, 255},
  };
  const uint32_t src = kPlane + 0x400 + 7;
  for (const HalfPelKernel& k : {kHalfPelKernels[3], kHalfPelKernels[7]}) {
    for (const Case& c : cases) {
      for (int y = 0; y <= 16; ++y) {
        for (int x = 0; x <= 16; ++x) put_u8(src + y * 128 + x, c.q[(x & 1) + 2 * (y & 1)]);
      }
      const std::vector<uint8_t> out = run(k, src, 128);
      std::vector<uint8_t> want(out.size(), 0xEE);
      std::fill(want.begin() + kGuard, want.end() - kGuard, c.want);
      EXPECT_EQ(out, want) << "size " << k.size << " case " << int{c.q[0]} << int{c.q[1]}
                           << int{c.q[2]} << int{c.q[3]};
    }
  }
}

// The controls are the image's: a left control with its ignored bits 7..5 set
// gives the same predictions, and one that picks the right eight samples
// shows what a chroma row fetch leaves in lanes 8..15: the row's bytes up to
// the end of its aligned block, zeros after them unless a second load was
// needed (from w = 9 for the full position).
TEST_F(HalfPelPredictionTest, LeftControlPicksLanesOfTheFetchedRows) {
  fill_plane_randomly(45);
  std::vector<uint8_t> left = bytes(pk::kRowPairLeftControl, 16);
  for (uint8_t& b : left) b |= 0xE0;
  put_bytes(pk::kRowPairLeftControl, left.data(), 16);
  for (const HalfPelKernel& k : kHalfPelKernels) {
    for (uint32_t w : {0u, 7u, 8u, 15u}) {
      const uint32_t src = kPlane + 0x420 + w;
      EXPECT_EQ(run(k, src, 128), expected(k, src, 128)) << k.size << k.half_x << k.half_y << w;
    }
  }
  put_bytes(pk::kRowPairLeftControl, bytes(pk::kRowPairRightControl, 16).data(), 16);
  for (uint32_t w : {4u, 9u}) {
    const uint32_t src = kPlane + 0x420 + w;
    const std::vector<uint8_t> out = run(kHalfPelKernels[0], src, 128);
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t i = 8; i < 16; ++i) {
        const uint8_t want = w + i < 16 || w > 8 ? u8(src + 128 * y + i) : 0;
        ASSERT_EQ(out[kGuard + 8 * y + i - 8], want) << w << " " << y << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
