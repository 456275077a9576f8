// Skin set matrices: the per-set programs of bone copies and joint moves,
// each output E x C x M; absent bones; C carried from one sequence on.
#include "deform_draw_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
constexpr uint32_t kSet = 5;
constexpr uint32_t kRecord = 0x82D635A0 + 16 * kSet;
constexpr uint32_t kOut = 0x83E60000;
constexpr uint32_t kStage = 0x83E61000;

class DeformSkinSetTest : public DeformDrawTest {
 protected:
  // Runs skin set kSet with E and M into four identity matrices at kOut.
  void run(const Mat4& e, const Mat4& m) {
    for (uint32_t k = 0; k < 4; ++k) engine::store_mat4(base, kOut + 64 * k, dd_identity());
    const uint32_t sp = guest::r32(ctx.r1);
    ctx.r3 = kSet;
    ctx.r4 = kDdBones;
    ctx.r5 = kDdSkeleton;
    // E in r6 to r10 and at the caller's +0x58, M at +0x70, the output
    // array's address at +0xB4.
    for (int k = 0; k < 5; ++k) ctx.gpr(6 + k) = guest::load_u64(base, stage(e) + 8 * k);
    guest::copy_guest(base, sp + 0x58, stage(e) + 40, 24);
    engine::store_mat4(base, sp + 0x70, m);
    guest::store_u32(base, sp + 0xB4, kOut);
    sub_8248EC80(ctx, base);
  }
  // E laid out in guest memory, so that its doublewords can be taken apart.
  uint32_t stage(const Mat4& e) {
    engine::store_mat4(base, kStage, e);
    return kStage;
  }
  Mat4 out(uint32_t k) const { return engine::load_mat4(base, kOut + 64 * k); }
  // The joint j of the fixture skeleton is (j, 100, 0).
  static Mat4 joint(uint32_t j, float sign) { return dd_translation(sign * j, sign * 100, 0); }
  static Mat4 bone(uint32_t b) { return dd_translation(float(b), 0, 0); }
};

TEST_F(DeformSkinSetTest, ProgramsGiveTheirMatricesThroughEntryAndModelMatrix) {
  const Mat4 e = dd_scale(3), m = dd_translation(0, 0, 7);
  const auto wrap = [&](const Mat4& c) { return dd_mul(dd_mul(e, c), m); };
  struct Case {
    std::vector<uint8_t> program;
    std::vector<Mat4> expected;  // the four outputs
  };
  const Mat4 i = dd_identity();
  const std::vector<Case> cases = {
      {{0}, {i, i, i, i}},
      {{1, 9, 0xFF}, {wrap(bone(9)), i, i, i}},
      // 0x45 moves by -S5; 0x85 and 0xC5 both by +S5.
      {{3, 2, 0x45, 0xFF, 2, 0x85, 0xFF, 2, 0xC5, 0xFF},
       {wrap(dd_mul(joint(5, -1), bone(2))), wrap(dd_mul(joint(5, 1), bone(2))),
        wrap(dd_mul(joint(5, 1), bone(2))), i}},
      // The second sequence goes on from the first's C: T(-S4) x T(+S3) x bone 6.
      {{2, 6, 0x83, 0xFF, 0x44, 0xFF},
       {wrap(dd_mul(joint(3, 1), bone(6))),
        wrap(dd_mul(joint(4, -1), dd_mul(joint(3, 1), bone(6)))), i, i}},
      // Bones 32 and up are not in the set: they copy the identity.
      {{2, 32, 0xFF, 63, 0x81, 0xFF}, {wrap(i), wrap(joint(1, 1)), i, i}},
      // A sequence closed at once emits the C it has.
      {{2, 0xFF, 7, 0xFF}, {wrap(i), wrap(bone(7)), i, i}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(n);
    const Case& c = cases[n];
    put_bytes(kRecord, c.program.data(), c.program.size());
    run(e, m);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_TRUE(dd_same(out(k), c.expected[k])) << k;
  }
}

}  // namespace
}  // namespace velra::test
