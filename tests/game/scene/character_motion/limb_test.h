// A fixture character for the bone routines: one body record (slot 0), its
// bone matrices, a pose, a skeleton and a blend skeleton, one limb
// descriptor, a matrix stack and the image constants, with host matrices in
// the row-vector convention to state the expected bones.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {

// Row-major 4x4, a point maps to x * row0 + y * row1 + z * row2 + row3.
struct HostMatrix {
  std::array<std::array<double, 4>, 4> m{};
  static HostMatrix identity() {
    HostMatrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
  }
  static HostMatrix translation(double x, double y, double z) {
    HostMatrix r = identity();
    r.m[3] = {x, y, z, 1};
    return r;
  }
  // About axis 0, 1 or 2, as the platform's rotation matrices.
  static HostMatrix rotation(int axis, double angle) {
    HostMatrix r = identity();
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r.m[a][a] = std::cos(angle);
    r.m[a][b] = std::sin(angle);
    r.m[b][a] = -std::sin(angle);
    r.m[b][b] = std::cos(angle);
    return r;
  }
  // this x o: this acts first.
  HostMatrix operator*(const HostMatrix& o) const {
    HostMatrix r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
    return r;
  }
  std::array<double, 3> point(double x, double y, double z) const {
    std::array<double, 3> r{};
    for (int j = 0; j < 3; ++j) r[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    return r;
  }
  std::array<double, 3> row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
};

using Vec = std::array<double, 3>;

inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec add_scaled(const Vec& a, const Vec& b, double s) {
  return {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s};
}
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec unit(const Vec& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

class LimbTest : public GameTest {
 protected:
  static constexpr uint32_t kBody = 0x8342CA30;  // slot 0
  static constexpr uint32_t kLimb = kBody + 60;
  static constexpr uint32_t kBones = 0x833B5310;
  static constexpr uint32_t kWork = 0x834C1230;
  static constexpr uint32_t kPose = 0x83E20000;
  static constexpr uint32_t kSkeleton = 0x83E20400;
  static constexpr uint32_t kBlendSkeleton = 0x83E20800;
  static constexpr uint32_t kDesc = 0x83E20C00;
  static constexpr uint32_t kStack = 0x83E21000;
  static constexpr uint32_t kStackHeader = 0x83986368;
  static constexpr uint32_t kStackCapacity = 4;
  static constexpr uint32_t kGroundFn = 0x82500040;
  static constexpr uint32_t kSceneTable = 0x83E21400;

  // Descriptor bones and pose indices of the fixture limb.
  static constexpr uint8_t kEnd = 7, kParent = 0, kUpper = 3, kLower = 5, kExtra = 9;
  static constexpr uint8_t kTargetIndex = 10, kEndAngleIndex = 13, kPoleIndex = 16;
  static constexpr uint8_t kExtraAngleIndex = 19;

  static constexpr float kGroundReach = 0.25f;  // also the bend limit
  static constexpr float kBlendPerLevel = 1.0f / 32.0f;
  static constexpr float kTwistUnit = 0.0625f;
  static constexpr float kShortReach = 0.001f;

  static constexpr float kA = 0.5f, kB = 0.375f;  // segment lengths
  static constexpr float kBlendA = 0.625f, kBlendB = 0.25f;

  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    put_f32(0x820021E4, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, kGroundReach);
    put_f32(0x821CE8EC, kBlendPerLevel);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x8228B9A4, kTwistUnit);
    put_f32(0x8228A57C, kShortReach);
    put_f32(0x823EBB2C, 1e-6f);
    put_u32(0x82BE30A0, kBlendSkeleton);
    put_u32(kStackHeader, kStack);
    put_u32(kStackHeader + 4, kStackCapacity);
    put_u32(kStackHeader + 8, kStackCapacity);
    // The scene answers the ground query through this slot.
    put_u32(0x82E2DB50, kSceneTable);
    put_u32(kSceneTable + 44, kGroundFn);
    put_u8(0x833B851B, 1);  // a game mode without ground adjustment

    put_u32(kBody + 40, kSkeleton);
    put_u32(kLimb + 32, kDesc);
    put_f32(kLimb + 36, kA);
    put_f32(kLimb + 40, kB);
    put_f32(kLimb + 44, kBlendA);
    put_f32(kLimb + 48, kBlendB);
    put_f32(kLimb + 52, kA + kB);
    put_f32(kLimb + 56, kA * kA - kB * kB);
    put_f32(kLimb + 60, kBlendA + kBlendB);
    put_f32(kLimb + 64, kBlendA * kBlendA - kBlendB * kBlendB);
    const uint8_t desc[24] = {kEnd,
                              kParent,
                              kUpper,
                              kLower,
                              0xFF,
                              kTargetIndex,
                              11,
                              12,
                              kEndAngleIndex,
                              14,
                              15,
                              kPoleIndex,
                              17,
                              kExtraAngleIndex,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              1,
                              1,
                              0,
                              0};
    put_bytes(kDesc, desc, sizeof desc);
    for (uint32_t b = 0; b < 32; ++b) {
      set_offset(kSkeleton, b, {0.125 * (b % 3), 0.25 - 0.0625 * (b % 5), 0.03125 * (b % 4)});
      set_offset(kBlendSkeleton, b, {-0.25 * (b % 2), 0.125 * (b % 3), 0.5});
    }
    // The root: a turn about y at (1, 0, 2); the base's parent: a roll and
    // a pitch at (1.25, 1, 2.5). Every other bone starts as the identity.
    for (uint32_t b = 0; b < 32; ++b) put_matrix(kBones + 64 * b, HostMatrix::identity());
    root = HostMatrix::rotation(1, 0.4) * HostMatrix::translation(1, 0, 2);
    parent = HostMatrix::rotation(2, 0.3) * HostMatrix::rotation(0, -0.2) *
             HostMatrix::translation(1.25, 1, 2.5);
    put_matrix(kBones + 64 * 15, root);
    put_matrix(kBones + 64 * kParent, parent);
    pelvis = HostMatrix::rotation(0, 0.1) * HostMatrix::translation(1, 0.5, 2);
    put_matrix(kBones + 64 * 2, pelvis);
  }

  void set_offset(uint32_t table, uint32_t bone, Vec v) {
    for (int k = 0; k < 3; ++k) put_f32(table + 16 * bone + 4 * k, static_cast<float>(v[k]));
  }
  Vec offset(uint32_t table, uint32_t bone) const {
    return {f32(table + 16 * bone), f32(table + 16 * bone + 4), f32(table + 16 * bone + 8)};
  }
  void set_pose(uint32_t index, double v) {
    put_f32(kPose + 12 + 4 * index, static_cast<float>(v));
  }
  void put_matrix(uint32_t at, const HostMatrix& m) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) put_f32(at + 16 * i + 4 * j, static_cast<float>(m.m[i][j]));
  }
  HostMatrix matrix(uint32_t at) const {
    HostMatrix m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = f32(at + 16 * i + 4 * j);
    return m;
  }
  HostMatrix bone(uint32_t b) const { return matrix(kBones + 64 * b); }
  Vec vec(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8)}; }

  // Places the target (world) by choosing the pose point in the root's frame.
  void aim_at(const Vec& world) {
    // The root is a turn about y and a move: undo them.
    const Vec local = sub(world, {1, 0, 2});
    const double c = std::cos(0.4), s = std::sin(0.4);
    // world = (x c + z s, y, -x s + z c) for a turn by 0.4 about y.
    set_pose(kTargetIndex, local[0] * c - local[2] * s);
    set_pose(kTargetIndex + 1, local[1]);
    set_pose(kTargetIndex + 2, local[0] * s + local[2] * c);
  }
  Vec base_joint() const {
    return parent.point(offset(kSkeleton, kUpper)[0], offset(kSkeleton, kUpper)[1],
                        offset(kSkeleton, kUpper)[2]);
  }

  void call(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = kBody;
    ctx.r4 = kBones;
    ctx.r5 = kPose;
    ctx.r6 = kLimb;
    fn(ctx, base);
  }
  // The three limb routines in the order of the blend step.
  void solve() {
    call(sub_825141F0);
    call(sub_82514BC8);
    call(sub_82514FD8);
  }

  static void expect_vec(const Vec& got, const Vec& want, double tolerance = 2e-5) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "component " << k;
  }

  HostMatrix root, parent, pelvis;
};

}  // namespace velra::test
