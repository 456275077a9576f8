// The cylinder kernel in a unit cylinder (K0 = 1, K1 = 0, K2 = -1): one
// worked case for each way out of the cylinder (the owner above or below a
// cap, within the slab beside the wall, in the band of a crossing edge, past
// the rim of a crossed cap), the cases that leave the owner alone, the guard
// against a zero height difference, and the write through the frame and the
// lane mask.
//
// The tangent and line-plane helpers the kernel calls answer here through the
// observer of routines not built yet, with the same formulas as the real ones.
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/soft_body/soft_body.h"

namespace velra::test {
namespace {

using V = std::array<float, 4>;

constexpr uint32_t kK0 = 0x82063DE0, kK1 = 0x823E9434, kK2 = 0x8228B9B0;
constexpr uint32_t kK3 = 0x820B3F24, kK4 = 0x823EBED0, kK3b = 0x823EC384, kK4b = 0x823EC380;
constexpr uint32_t kK5 = 0x82241CC4, kK6 = 0x820BD90C, kK7 = 0x822414CC;

constexpr uint32_t kFrame = 0x83E00000;  // CylinderFrame
constexpr uint32_t kOwner = 0x83E00100;  // DeformPoint records
constexpr uint32_t kEndA = 0x83E00180;
constexpr uint32_t kEndB = 0x83E00200;
constexpr float kOwnerW = 7.0f;  // a written position gets w = 1 from the frame

float lane(const PPCVRegister& v, int i) { return guest::v128_element(v, i); }

struct Case {
  const char* name;
  V a, b, c;
  bool writes;
  V expect;  // x, y, z of the corrected owner in the local frame
};

void check(const Case& k, const V& got) {
  SCOPED_TRACE(k.name);
  if (!k.writes) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], k.c[i]) << i;
    EXPECT_EQ(got[3], kOwnerW);
    return;
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], k.expect[i], 2e-5f) << i;
  EXPECT_EQ(got[3], 1.0f);
}

class SoftBodyCylinderKernelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 1.0f), put_f32(kK1, 0.0f), put_f32(kK2, -1.0f);
    put_f32(kK3, 0.5f), put_f32(kK4, -0.5f), put_f32(kK3b, 0.25f), put_f32(kK4b, -0.25f);
    put_f32(kK5, 1.25f), put_f32(kK6, 0.5f), put_f32(kK7, 0.25f);
    frame({0, 0, 0});
    game::set_unbuilt_observer([](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == 0x8249A1E8) tangents(c, b);
      if (address == 0x8249A2A8) line_plane(c);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Tangent points of the circle of squared radius K0 seen from (f1, f2).
  static void tangents(PPCContext& c, uint8_t* b) {
    const float k0 = guest::load_f32(b, kK0);
    const float px = static_cast<float>(c.f1), py = static_cast<float>(c.f2);
    const float s = guest::fma(px, px, py * py);
    if (k0 > s) {
      c.r3 = 0;
      return;
    }
    const bool swapped = !(std::fabs(py) > std::fabs(px));
    const float u = swapped ? py : px, v = swapped ? px : py;
    const float k = k0 / s, e = std::sqrt(s - k0) * v, g = k0 / v;
    const float a1 = k * (u + e), b1 = guest::fma(-a1, u, k0) * g;
    const float a2 = k * (u - e), b2 = guest::fma(-a2, u, k0) * g;
    guest::store_f32(b, guest::r32(c.r5), swapped ? b1 : a1);
    guest::store_f32(b, guest::r32(c.r6), swapped ? a1 : b1);
    guest::store_f32(b, guest::r32(c.r7), swapped ? b2 : a2);
    guest::store_f32(b, guest::r32(c.r8), swapped ? a2 : b2);
    c.r3 = 1;
  }
  // The point where the line o + t d meets the plane through p0 with normal n.
  static void line_plane(PPCContext& c) {
    V n, p0, d, o;
    for (int i = 0; i < 4; ++i) {
      n[i] = lane(c.v[1], i), p0[i] = lane(c.v[2], i), d[i] = lane(c.v[3], i);
      o[i] = lane(c.v[4], i);
    }
    auto dot = [](const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const float den = dot(n, d);
    const float t = den == 0.0f ? 0.0f : (dot(p0, n) - dot(n, o)) / den;
    for (int i = 0; i < 4; ++i) guest::v128_set_element(c.v[1], i, o[i] + d[i] * t);
  }

  // outerFromLocal = translation by t, localFromOuter = translation by -t.
  void frame(const std::array<float, 3>& t) {
    for (int m = 0; m < 2; ++m) {
      const float sign = m == 0 ? 1.0f : -1.0f;
      for (int r = 0; r < 4; ++r) {
        for (int l = 0; l < 4; ++l) {
          float v = r == l ? 1.0f : 0.0f;
          if (r == 3 && l < 3) v = sign * t[l];
          put_f32(kFrame + 64 * m + 16 * r + 4 * l, v);
        }
      }
    }
  }
  void vec(uint32_t a, const V& v) {
    for (int i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  V get(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }

  void run(const V& a, const V& b, const V& c) {
    vec(kEndA, a), vec(kEndB, b), vec(kOwner, c);
    ctx.r3 = kFrame, ctx.r4 = kOwner, ctx.r5 = kEndA, ctx.r6 = kEndB;
    sub_8249B750(ctx, base);
  }
  template <size_t N>
  void run_all(const Case (&cases)[N]) {
    for (const Case& k : cases) {
      run(k.a, k.b, k.c);
      check(k, get(kOwner));
    }
  }
};

// Owner above the top or below the bottom of the slab.
TEST_F(SoftBodyCylinderKernelTest, OwnerBeyondACap) {
  const Case cases[] = {
      {"owner and an end on both sides of the whole slab",
       {0.5f, -2, 0, 1},
       {0.5f, 0.5f, 2, 1},
       {0, 2, 0, kOwnerW},
       false,
       {}},
      // Edge over the disc at z = 0.5: the owner at z = 0.1 lies on the axis
      // side, d = -0.4, and moves by K5 * 0.4 along +z.
      {"crossing edge pushes the owner off the axis side",
       {-2, 0, 0.5f, 1},
       {2, 0, 0.5f, 1},
       {0.2f, 1.5f, 0.1f, kOwnerW},
       true,
       {0.2f, 1.5f, 0.6f}},
      {"owner beyond the crossing edge's line stays",
       {-2, 0, 0.5f, 1},
       {2, 0, 0.5f, 1},
       {0.2f, 1.5f, 0.7f, kOwnerW},
       false,
       {}},
      // B above is clipped to K3 = 0.5, which takes the edge off the disc; the
      // line then meets the top plane inside the rim.
      {"clipped end, line through the cap inside the rim",
       {-2, 0, 0.5f, 1},
       {2, 3, 0.5f, 1},
       {0.2f, 1.5f, 0.1f, kOwnerW},
       true,
       {-0.434242f, 1.5f, 0.435775f}},
      {"clipped end below (K4), line through the bottom cap",
       {-2, 0, 0.5f, 1},
       {2, -3, 0.5f, 1},
       {0.2f, -1.5f, 0.1f, kOwnerW},
       true,
       {-0.434242f, -1.5f, 0.435775f}},
      // Level edge at z = 1.5: rim pair (0, 1, +-1), the plane through the
      // owner meets the edge at x = 0, and the owner slides to z = 0.5.
      {"level edge: rim at +-n, plane-segment path",
       {-2, 0.5f, 1.5f, 1},
       {2, 0.5f, 1.5f, 1},
       {0, 1.5f, 1.2f, kOwnerW},
       true,
       {0, 1.5f, 0.5f}},
      {"the same under the bottom cap",
       {-2, -0.5f, 1.5f, 1},
       {2, -0.5f, 1.5f, 1},
       {0, -1.5f, 1.2f, kOwnerW},
       true,
       {0, -1.5f, 0.5f}},
      {"level edge: outside the cone, wrapped around the rim",
       {-2, 0.5f, 1.5f, 1},
       {2, 0.5f, 1.5f, 1},
       {2.5f, 1.5f, 1.2f, kOwnerW},
       true,
       {2.617879f, 1.5f, 0.701016f}},
      {"sloped edge: tangent rim pair, cone, wrapped",
       {1.5f, 1.25f, 0.5f, 1},
       {0.5f, 1.5f, 2, 1},
       {-0.5f, 2, 2.5f, kOwnerW},
       true,
       {-0.911714f, 2, 1.415959f}},
      {"both side tests hold: the unchanged owner is still written",
       {1.5f, 2, 0.5f, 1},
       {3, 1.5f, -2, 1},
       {2.5f, 1.5f, 1.5f, kOwnerW},
       true,
       {2.5f, 1.5f, 1.5f}},
  };
  run_all(cases);
}

// Owner within the slab.
TEST_F(SoftBodyCylinderKernelTest, OwnerWithinTheSlab) {
  const Case cases[] = {
      {"edge outside the wall: owner moves radially to K5 on the wall",
       {3, 0.5f, -1, 1},
       {3, 0.5f, 1, 1},
       {0.5f, 0.25f, 0, kOwnerW},
       true,
       {1.25f, 0.25f, 0}},
      // Tangents from (2, 1) and (2, -1) touch at (0.8, -0.6) and (0.8, 0.6);
      // the nearer tangent line gives H = (0.56, 0.92), overshot by K7.
      {"edge outside the wall: wrapped along the tangents",
       {2, 0.5f, 1, 1},
       {2, 0.5f, -1, 1},
       {0, 0.25f, 0.5f, kOwnerW},
       true,
       {0.7f, 0.25f, 1.025f}},
      {"crossing band: owner moves across to m = K5 n",
       {-2, 0.5f, 0.5f, 1},
       {2, 0.5f, 0.5f, 1},
       {0.3f, 0.25f, 0.4f, kOwnerW},
       true,
       {0.3f, 0.25f, 1.25f}},
      {"crossing band: owner beyond m stays",
       {-2, 0.5f, 0.5f, 1},
       {2, 0.5f, 0.5f, 1},
       {0.3f, 0.25f, 1.5f, kOwnerW},
       false,
       {}},
      // Ends at y = K1 take the level-end branch; both beyond one cap cannot
      // hold for them in a unit cylinder, so nothing is written (the general
      // path would have pushed this owner as in the band case above).
      {"level ends, neither plane crossed: no write",
       {-2, 0, 0.5f, 1},
       {2, 0, 0.5f, 1},
       {0.3f, 0.25f, 0.4f, kOwnerW},
       false,
       {}},
      {"one crossing inside the rim: no write",
       {-1.5f, 0, 0.25f, 1},
       {1.5f, 1.5f, 1, 1},
       {-0.75f, 0.75f, 0, kOwnerW},
       false,
       {}},
      {"one crossing: radial target kept by the side plane",
       {-3, 0, 0.5f, 1},
       {1.5f, 3, 0, 1},
       {-0.75f, 0.25f, 0, kOwnerW},
       true,
       {-1.25f, 0.25f, 0}},
      {"one crossing: radial target slid to the rim band",
       {-3, 0, 0.5f, 1},
       {1.5f, 3, 1, 1},
       {-0.5f, 0.25f, 0.75f, kOwnerW},
       true,
       {-0.885115f, 0.25f, 0.961617f}},
      {"one crossing: owner on the axis, pushed out of the cone",
       {-3, 0, 0.5f, 1},
       {1.5f, 3, 0, 1},
       {0, 0.75f, 0, kOwnerW},
       true,
       {-1.561064f, 0.75f, 0.301432f}},
      {"one crossing: wrapped, then slid to the rim band",
       {-2, 0, 0.5f, 1},
       {2, 1.5f, 1, 1},
       {-0.5f, 0.75f, 0, kOwnerW},
       true,
       {-0.530988f, 0.75f, 0.924790f}},
      {"one crossing: wrapped, outside the cone, still written",
       {-2, 0, 0, 1},
       {3, 1.5f, 0, 1},
       {0.75f, 0, 0, kOwnerW},
       true,
       {-0.109375f, 0, -1.488481f}},
      // Pin lies inside the circle: no tangents from it, the owner itself
      // goes to the rim check and is written back, pushed or not.
      {"one crossing, end inside the circle: unchanged owner written",
       {0, 0, 0.5f, 1},
       {3, 3, 0, 1},
       {-0.25f, 0.5f, 0.25f, kOwnerW},
       true,
       {-0.25f, 0.5f, 0.25f}},
      {"one crossing, end inside the circle: pushed out of the cone",
       {-0.25f, 0, 0, 1},
       {0, 1.5f, -2, 1},
       {0.25f, 0.5f, 0.25f, kOwnerW},
       true,
       {0.353553f, 0.5f, -0.474874f}},
      {"one crossing of the bottom plane",
       {-2, 0, 0, 1},
       {3, -1.5f, 0, 1},
       {0.75f, 0, 0, kOwnerW},
       true,
       {-0.109375f, 0, -1.488481f}},
  };
  run_all(cases);
}

// Both ends beyond one cap while one of them lies at the level height K1:
// in a unit cylinder K1 = 0 lies between the caps, so this branch is shown
// with K1 = 3 (the level height, and the threshold of every side test).
TEST_F(SoftBodyCylinderKernelTest, LevelEndsBeyondOneCap) {
  put_f32(kK1, 3.0f);
  const Case cases[] = {
      {"sloped edge: tangent rim pair, face path",
       {0, 3, -3, 1},
       {0, 3.5f, 1.5f, 1},
       {1.5f, -0.75f, 2, kOwnerW},
       true,
       {-1.839743f, -0.75f, 1.840784f}},
      {"level edge: rim at +-n, face path",
       {2, 3, 0, 1},
       {-1.5f, 3, -2, 1},
       {-1.5f, -0.75f, 0.5f, kOwnerW},
       true,
       {5.976728f, -0.75f, 7.232204f}},
      {"sloped edge: pushed out of the cone",
       {0.5f, 3, 0, 1},
       {0, 5, 1.5f, 1},
       {3, 0.5f, 3, kOwnerW},
       true,
       {2.624712f, 0.5f, 2.549654f}},
      {"level edge: pushed out of the cone",
       {-2, 3, -0.5f, 1},
       {0.5f, 3, 1.5f, 1},
       {3, 0, 3, kOwnerW},
       true,
       {2.642201f, 0, 2.785320f}},
      {"outside the cone: no write",
       {0.5f, 3, -3, 1},
       {0, 4, 0.5f, 1},
       {3, 0, -0.5f, kOwnerW},
       false,
       {}},
      {"both side tests hold: no write",
       {0, 3, -3, 1},
       {-2, 3, 3, 1},
       {-3, 0.5f, 1.5f, kOwnerW},
       false,
       {}},
  };
  run_all(cases);
}

// A quotient by a zero height difference leaves the owner where it was.
TEST_F(SoftBodyCylinderKernelTest, ZeroHeightDifferenceLeavesThePosition) {
  const Case cases[] = {
      // Through the cap from the end A at the owner's own height: K0 / (C.y - A.y).
      {"owner at its anchor's height",
       {3, 1.5f, 0, 1},
       {1.7f, 1.2f, 0, 1},
       {0, 1.5f, 0, kOwnerW},
       false,
       {}},
      // The outside end lies on the crossed plane: yc - Pout.y = 0.
      {"outside end at the cap height",
       {-4, 0, 0, 1},
       {2, 1, 0, 1},
       {-0.5f, 0, 0.1f, kOwnerW},
       false,
       {}},
  };
  run_all(cases);
}

// The points come into the local frame through localFromOuter, the result goes
// back through outerFromLocal, and masked lanes keep their old bits.
TEST_F(SoftBodyCylinderKernelTest, WritesThroughTheFrameAndTheMask) {
  frame({10, 0, -5});
  const V shift{10, 0, -5, 0};
  auto outer = [&](V p) {
    for (int i = 0; i < 3; ++i) p[i] += shift[i];
    return p;
  };
  put_u32(kOwner + 64, 0xFFFFFFFF);  // x pinned
  run(outer({-2, 0, 0.5f, 1}), outer({2, 0, 0.5f, 1}), outer({0.2f, 1.5f, 0.1f, kOwnerW}));
  const V got = get(kOwner);
  EXPECT_EQ(got[0], outer({0.2f, 0, 0, 0})[0]);
  EXPECT_FLOAT_EQ(got[1], 1.5f);
  EXPECT_NEAR(got[2], 0.6f - 5.0f, 2e-5f);
  EXPECT_EQ(got[3], 1.0f);

  for (uint32_t l = 0; l < 4; ++l) put_u32(kOwner + 64 + 4 * l, 0xFFFFFFFF);
  run(outer({-2, 0, 0.5f, 1}), outer({2, 0, 0.5f, 1}), outer({0.2f, 1.5f, 0.1f, kOwnerW}));
  const V kept = get(kOwner);
  EXPECT_EQ(kept[2], outer({0, 0, 0.1f, 0})[2]);
  EXPECT_EQ(kept[3], kOwnerW);
}

}  // namespace
}  // namespace velra::test
