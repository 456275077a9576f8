// The upload of the drawn surface: the grid fill's window over the drawn
// surface's step buffer and its full build, the buffer's lock and close
// (the Direct3D call log), and the placement of the two outer rings.
#include <bit>
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kMesh = 0x838FA850, kRing0 = 0x838FA918, kRing1 = kRing0 + 132;
constexpr uint32_t kSurfaces = 0x834F7ED0, kBuffers = 0x834FA810;
constexpr uint32_t kDrawn = 3;
constexpr uint32_t kDrawnBuffer = kBuffers + 0x100010 * kDrawn + 0x80008;  // buffer 1
constexpr uint32_t kOtherBuffer = kBuffers + 0x100010 * kDrawn;            // buffer 0
constexpr uint32_t kGrid = 0x40200000;
constexpr uint32_t kHeader1 = kMesh + 100;  // vertex buffer 1's header
constexpr uint32_t kData1 = 0x40400000;

// The height that the fixture stores in buffer vertex (r, c): unique per vertex.
float height_of(uint32_t r, uint32_t c) { return static_cast<float>(256 * r + c) + 0.5f; }

class WaterUploadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x834F7EA8, 1);       // step buffer 1
    put_u32(0x834F7EBC, kDrawn);  // drawn surface
    // Surface 0 gives the sizes; the drawn surface the buffer.
    put_u32(kSurfaces + 28, 256);
    put_u32(kSurfaces + 32, 256);
    put_u32(kSurfaces + 36, 255);
    put_u32(kSurfaces + 40, 255);
    const uint32_t drawn = kSurfaces + 160 * kDrawn;
    put_u32(drawn + 8, kOtherBuffer);
    put_u32(drawn + 12, kDrawnBuffer);
    for (uint32_t r = 0; r < 256; ++r) {
      for (uint32_t c = 0; c < 256; ++c) {
        put_f32(kDrawnBuffer + 8 * (256 * r + c), height_of(r, c));
        put_f32(kOtherBuffer + 8 * (256 * r + c), -1.0f);
      }
    }
    put_f32(0x820BD90C, 0.5f);
  }
  void window(int32_t column, int32_t row) {
    put_u32(kMesh + 20, static_cast<uint32_t>(column));
    put_u32(kMesh + 24, static_cast<uint32_t>(row));
  }
  void fill(uint32_t at, uint32_t mode) {
    ctx.r3 = kMesh;
    ctx.r4 = at;
    ctx.r5 = mode;
    sub_8265AC48(ctx, base);
  }
  // Grid vertices whose height is not the one of buffer vertex
  // ((r0 + i) mod 256, (c0 + j) mod 256).
  int wrong_heights(uint32_t at, uint32_t c0, uint32_t r0) const {
    int wrong = 0;
    for (uint32_t i = 0; i < 241; ++i) {
      for (uint32_t j = 0; j < 241; ++j) {
        if (f32(at + 16 * (241 * i + j) + 4) != height_of((r0 + i) & 255, (c0 + j) & 255)) {
          ++wrong;
        }
      }
    }
    return wrong;
  }
};

// The window starts 8 columns and rows in from the drawn surface's first
// vertex and wraps from 255 to 0 inside a row and between rows; heights only
// leave x, z and the fourth word alone.
TEST_F(WaterUploadTest, FillCopiesTheWindowWithWrapAround) {
  struct Case {
    int32_t column, row;
    uint32_t c0, r0;
  };
  const Case cases[] = {
      {-8, -8, 0, 0},        // lattice column -8: first buffer column 0
      {242, -20, 250, 244},  // columns wrap at grid vertex 6, rows at grid row 12
      {504, 256, 0, 8},      // lattice positions past 256 wrap too
  };
  for (const Case& c : cases) {
    for (uint32_t k = 0; k < 241 * 241 * 4; ++k) put_u32(kGrid + 4 * k, 0x7F7F7F7F);
    window(c.column, c.row);
    fill(kGrid, 1);
    EXPECT_EQ(wrong_heights(kGrid, c.c0, c.r0), 0) << c.column << ", " << c.row;
    int touched = 0;
    for (uint32_t k = 0; k < 241 * 241; ++k) {
      for (uint32_t word : {0u, 8u, 12u}) touched += u32(kGrid + 16 * k + word) != 0x7F7F7F7F;
    }
    EXPECT_EQ(touched, 0);
  }
}

// Mode 0 also writes z = (8 + i) x spacing and x = (8 + j) x cell +
// (cell x parity) x half, fused, the parity that of grid row 8 + i.
TEST_F(WaterUploadTest, FullBuildWritesPositions) {
  const float cell = 0.1f, spacing = 0.3f;
  put_f32(kMesh + 12, cell);
  put_f32(kMesh + 16, spacing);
  window(0, 0);
  fill(kGrid, 0);
  EXPECT_EQ(wrong_heights(kGrid, 8, 8), 0);
  int wrong = 0, unfused_differs = 0;
  for (uint32_t i = 0; i < 241; ++i) {
    for (uint32_t j = 0; j < 241; ++j) {
      const uint32_t v = kGrid + 16 * (241 * i + j);
      const float shift = (cell * static_cast<float>((8 + i) & 1)) * 0.5f;
      const float x = guest::fma(static_cast<float>(8 + j), cell, shift);
      const float z = static_cast<float>(8 + i) * spacing;
      if (std::bit_cast<uint32_t>(f32(v)) != std::bit_cast<uint32_t>(x) || f32(v + 8) != z) {
        ++wrong;
      }
      if (static_cast<float>(8 + j) * cell + shift != x) ++unfused_differs;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(unfused_differs, 0);
  EXPECT_EQ(f32(kGrid + 16 * 241 + 0), guest::fma(8.0f, cell, cell * 0.5f)) << "odd row 9";
}

// The upload locks vertex buffer g (+8) for its length (+172, or the
// header's when that is 0), fills the heights where the lock hands them
// out, and the closing unlock writes the pending cache range back.
TEST_F(WaterUploadTest, UploadLocksFillsAndClosesTheFramesBuffer) {
  struct Case {
    uint32_t mesh_length, header_length_word, length;
  };
  const Case cases[] = {{929296, 0, 929296}, {0, 0x12345678, 0x12345678 & 0x03FFFFFC}};
  for (const Case& c : cases) {
    CallLog().clear();
    put_u32(kMesh + 8, 1);
    put_u32(kMesh + 60, 0x40700000);  // buffer 0's header: not this frame's
    put_u32(kMesh + 64, kHeader1);
    put_u32(kMesh + 172, c.mesh_length);
    put_u32(kHeader1 + 0, 0x00200000);   // no lock open; the data address is used as it is
    put_u32(kHeader1 + 20, 0x00020005);  // cache lines 2 to 5 pending
    put_u32(kHeader1 + 24, kData1 | 3);
    put_u32(kHeader1 + 28, c.header_length_word);
    window(-8, -8);
    put_u32(kRing0, static_cast<uint32_t>(-1));
    put_u32(kRing1, static_cast<uint32_t>(-1));
    sub_8265A348(ctx, base);
    EXPECT_EQ(wrong_heights(kData1, 0, 0), 0);
    const auto locks = CallLog().records("Lock");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].args, (std::vector<uint64_t>{kHeader1, 4096, c.length, kData1}));
    EXPECT_EQ(u32(kHeader1), 0x00200000u) << "the lock is closed again";
    EXPECT_EQ(u32(kHeader1 + 20), 0xFFFF0000u);
    const auto write_backs = CallLog().records("WriteBackCache");
    ASSERT_EQ(write_backs.size(), 1u);
    EXPECT_EQ(write_backs[0].args, (std::vector<uint64_t>{kData1 + 128 * 2, kData1 + 128 * 5}));
  }
}

// A frame's vertex buffer that got no memory (data address 0) or no header
// is not locked and nothing is written at address 0; the rings still move.
TEST_F(WaterUploadTest, BufferWithoutMemoryIsNotFilled) {
  for (const uint32_t header : {kHeader1, 0u}) {
    SCOPED_TRACE(header);
    CallLog().clear();
    put_u32(kMesh + 8, 1);
    put_u32(kMesh + 64, header);
    put_u32(kMesh + 172, 929296);
    put_u32(kHeader1 + 24, 0);
    put_u32(kHeader1 + 28, 929296);
    put_u32(0, 0x11111111);
    put_u32(4, 0x22222222);
    put_u32(16 * 241 * 241 - 12, 0x33333333);  // the last grid vertex's height there
    put_f32(kMesh + 36, 100.0f);
    put_u32(kRing0, 0);
    put_f32(kRing0 + 12, 3.0f);
    put_u32(kRing0 + 24, 16);
    put_u32(kRing1, static_cast<uint32_t>(-1));
    sub_8265A348(ctx, base);
    EXPECT_TRUE(CallLog().records("Lock").empty());
    EXPECT_EQ(u32(0), 0x11111111u);
    EXPECT_EQ(u32(4), 0x22222222u);
    EXPECT_EQ(u32(16 * 241 * 241 - 12), 0x33333333u);
    EXPECT_EQ(f32(kRing0 + 4), 100.0f - 48.0f);
  }
}

// Ring 0 joins the drawn surface's first vertex for buffer g, ring 1 joins
// ring 0: (origin + adjust) - band x cell size (x) or row spacing (z). A
// ring that is not drawn keeps its offsets.
TEST_F(WaterUploadTest, RingsJoinTheGridAndEachOther) {
  put_f32(0x821CE5A0, -4.0f);  // x adjustment
  put_f32(0x823EC77C, 2.0f);   // z adjustment
  put_u32(kMesh + 8, 1);
  put_u32(kMesh + 64, kHeader1);
  put_u32(kMesh + 172, 16);
  put_u32(kHeader1 + 24, kData1);
  put_f32(kMesh + 28, 1000.0f);  // buffer 0's origin: not this frame's
  put_f32(kMesh + 32, 1000.0f);
  put_f32(kMesh + 36, 100.0f);  // buffer 1's origin
  put_f32(kMesh + 40, 300.0f);
  struct Case {
    int32_t ring0, ring1;
    float x0, z0, x1, z1;
  };
  // Ring 0: band 16, cell 3, rows 2.5; ring 1: band 20, cell 6, rows 5.
  const Case cases[] = {
      {0, 1, 100 - 4 - 48.0f, 300 + 2 - 40.0f, 48 - 4 - 120.0f, 262 + 2 - 100.0f},
      {-1, 1, 7.0f, 9.0f, 7 - 4 - 120.0f, 9 + 2 - 100.0f},
      {-1, -1, 7.0f, 9.0f, 11.0f, 13.0f},
  };
  for (const Case& c : cases) {
    put_u32(kRing0, static_cast<uint32_t>(c.ring0));
    put_u32(kRing1, static_cast<uint32_t>(c.ring1));
    put_f32(kRing0 + 4, 7.0f);
    put_f32(kRing0 + 8, 9.0f);
    put_f32(kRing0 + 12, 3.0f);
    put_f32(kRing0 + 16, 2.5f);
    put_u32(kRing0 + 24, 16);
    put_f32(kRing1 + 4, 11.0f);
    put_f32(kRing1 + 8, 13.0f);
    put_f32(kRing1 + 12, 6.0f);
    put_f32(kRing1 + 16, 5.0f);
    put_u32(kRing1 + 24, 20);
    sub_8265A348(ctx, base);
    const std::string name = std::to_string(c.ring0) + " " + std::to_string(c.ring1);
    EXPECT_EQ(f32(kRing0 + 4), c.x0) << name;
    EXPECT_EQ(f32(kRing0 + 8), c.z0) << name;
    EXPECT_EQ(f32(kRing1 + 4), c.x1) << name;
    EXPECT_EQ(f32(kRing1 + 8), c.z1) << name;
  }
}

}  // namespace
}  // namespace velra::test
