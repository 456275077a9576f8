// The probes of the moving-point pass: the segment-touch test of sphere and
// ellipsoid group colliders against the unit ball of their frame, and the
// direction from a stopped point towards a capsule's core.
#include "colliders_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFrameB = 0x83E00600;  // a second frame block

class ColliderProbesTest : public CollidersTest {
 protected:
  uint32_t touch(void (*kernel)(PPCContext&, uint8_t*), const Vec& p, const Vec& q) {
    ctx.r3 = kColliderAt;
    set_v(1, p);
    set_v(2, q);
    kernel(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  Vec direction(void (*kernel)(PPCContext&, uint8_t*), const Vec& point) {
    put_vec(kOutAt, {9, 9, 9, 9});
    ctx.r3 = kOutAt;
    ctx.r4 = kColliderAt;
    set_v(1, point);
    kernel(ctx, base);
    return vec(kOutAt);
  }
};

TEST_F(ColliderProbesTest, SegmentTouchesTheBallOfItsKindsFrame) {
  // Kind 2 reads the frame at +64 (local = world), kind 4 the one at +80
  // (local = world - (10, 0, 0)).
  put_u32(kColliderAt + 64, kFrameAt);
  put_u32(kColliderAt + 80, kFrameB);
  put_rows(kFrameAt + 64, identity());
  put_rows(kFrameB + 64, translation(-10, 0, 0));
  struct Case {
    const char* what;
    Vec p, q;
    bool touches;
  };
  const Case cases[] = {
      {"passes the centre at 0.5", {-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, true},
      {"passes the centre at 1.5", {-2, 1.5f, 0, 1}, {2, 1.5f, 0, 1}, false},
      {"tangent at exactly c1", {-2, 1, 0, 1}, {2, 1, 0, 1}, false},
      {"line through the ball, nearest point before the start", {2, 0, 0, 1}, {3, 0, 0, 1}, false},
      {"nearest point beyond the end", {-3, 0, 0, 1}, {-2, 0, 0, 1}, false},
      {"start inside, nearest point before it", {0.5f, 0, 0, 1}, {3, 0, 0, 1}, true},
      {"end inside", {3, 0.2f, 0, 1}, {0.5f, 0.2f, 0, 1}, true},
      {"zero length inside", {0.5f, 0, 0, 1}, {0.5f, 0, 0, 1}, true},
      {"zero length outside", {2, 0, 0, 1}, {2, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t want = c.touches ? 0xFFFFFFFFu : 0u;
    EXPECT_EQ(touch(sub_824A2318, c.p, c.q), want);
    const Vec p{c.p[0] + 10, c.p[1], c.p[2], 1}, q{c.q[0] + 10, c.q[1], c.q[2], 1};
    EXPECT_EQ(touch(sub_824A2490, p, q), want);
    EXPECT_EQ(touch(sub_824A2318, p, q), 0u);
  }
}

TEST_F(ColliderProbesTest, CoreDirectionPointsToTheCapsCoreOrAxis) {
  // Local = world; local-to-world turns x onto y and scales it by 2, and its
  // translation plays no part. The other field's frame is the identity.
  const Rows turned{{{0, 2, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
  put_rows(kFrameAt + 64, identity());
  put_rows(kFrameB, identity());
  put_rows(kFrameB + 64, identity());
  const float s = std::sqrt(0.5f), f = 1.0f / std::sqrt(5.0f);
  struct Case {
    const char* what;
    Vec local, want;
  };
  const Case cases[] = {
      // V = (0, 1, 0) - (1, 3, 0) = (-1, -2, 0) -> (2, -2, 0).
      {"above the top cap, off the axis", {1, 3, 0, 1}, {s, -s, 0, 0}},
      // V = (0, -1, 0) - (0, -3, 1) = (0, 2, -1) -> (-2, 0, -1).
      {"below the bottom cap", {0, -3, 1, 1}, {-2 * f, 0, -f, 0}},
      // V = (-2, 0, 0) -> (0, -4, 0).
      {"level with the core", {2, 0.5f, 0, 0}, {0, -1, 0, 0}},
      {"at the top end's height, beside it", {1, 1, 0, 0}, {0, -1, 0, 0}},
      {"on the core", {0, 0.5f, 0, 0}, {0, 0, 0, 0}},
  };
  struct Kernel {
    void (*run)(PPCContext&, uint8_t*);
    uint32_t field, other;
  };
  for (const Kernel& k : {Kernel{sub_824A4B18, 96, 112}, Kernel{sub_824A4D60, 112, 96}}) {
    const auto [kernel, field, other] = k;
    put_u32(kColliderAt + field, kFrameAt);
    put_u32(kColliderAt + other, kFrameB);
    put_rows(kFrameAt, turned);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << field << ": " << c.what);
      const Vec got = direction(kernel, c.local);
      for (int l = 0; l < 4; ++l) EXPECT_NEAR(got[l], c.want[l], 1e-6f);
    }
  }
}

}  // namespace
}  // namespace velra::test
