// The blend step of a body: transition counter, blend ramps, the attachment
// matrices of the race and the pushing contest, and the run of the limbs.
#include <cmath>
#include <string>
#include <vector>

#include "body_fixture.h"
#include "core/engine/shader_state.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Drives the blend step of one body and checks what it prepares for the limbs: the transition
// fraction, two blend levels and two attachment matrices with their valid flags. The limb stages
// and the twist step are replaced by fakes that log their calls, so no limb is really solved. Each
// stage fake also copies the valid flags, which shows whether they were settled before the limbs
// ran. A test fills guest memory, calls step() and reads the results back; step() empties the log
// first, so the log covers a single run.
class BodyBlendTest : public BodyFixture {
 protected:
  static constexpr uint32_t kRacer = 0x83C0E200 + 384 * kSlot;
  // Matrix 1 and flag 1 belong to the arms, matrix 2 and flag 2 to the legs.
  static constexpr uint32_t kAttach1 = 0x83C11810, kAttach2 = 0x83C117D0;
  static constexpr uint32_t kValid1 = 0x83426F8B, kValid2 = 0x83426F8A;

  void SetUp() override {
    BodyFixture::SetUp();
    const struct {
      uint32_t address;
      const char* name;
    } stages[] = {{0x825141F0, "set-up"}, {0x82514BC8, "bend"}, {0x82514FD8, "end"}};
    for (const auto& s : stages) {
      // The name is copied into the lambda as a string because the fake is called long after this
      // loop has ended.
      fake(s.address, [this, name = std::string(s.name)](PPCContext& c, uint8_t*) {
        const bool args =
            guest::r32(c.r3) == kBody && guest::r32(c.r4) == kBones && guest::r32(c.r5) == kPose;
        // Limb records are 76 bytes each and start at body + 60, so an address of body + 212 is
        // limb 2.
        const uint32_t limb = (guest::r32(c.r6) - (kBody + 60)) / 76;
        // A wrong pointer changes the logged text, so the comparison of the call order also
        // catches bad arguments.
        calls.push_back(fmt::format("{} {}{}", name, limb, args ? "" : " (wrong arguments)"));
        seen_valid = {u8(kValid1), u8(kValid2)};
      });
    }
    fake(0x825153A0, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("twist {} {:08X} {:08X}", guest::r32(c.r3), guest::r32(c.r4),
                                  guest::r32(c.r5)));
    });
  }
  void step() {
    calls.clear();
    ctx.r3 = kBody;
    ctx.r4 = kBones;
    ctx.r5 = kPose;
    sub_82513930(ctx, base);
  }
  void put_matrix(uint32_t at, const HostMatrix& m) {
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(at + 16 * r + 4 * c, static_cast<float>(m.m[r][c]));
  }
  std::vector<std::string> calls;
  std::array<uint8_t, 2> seen_valid{};
};

// The counter is raised first and then divided by the length: frame 2 of 8 becomes 3 and gives
// 0.375. It stops at the length, and length 0 gives 1 without a division.
TEST_F(BodyBlendTest, TransitionCounterRunsToItsLengthAndNeverDividesByZero) {
  struct Case {
    const char* name;
    uint8_t active;
    uint16_t frame, length, frame_after;
    float fraction;
  };
  const Case cases[] = {
      {"counting", 1, 2, 8, 3, 3.0f / 8.0f},    {"reaches the length", 1, 7, 8, 8, 1.0f},
      {"at the length: one", 1, 8, 8, 8, 1.0f}, {"length 0: one at once", 1, 0, 0, 0, 1.0f},
      {"not active", 0, 2, 8, 2, -4.0f},
  };
  put_f32(0x82063DE0, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(kBody + 411, c.active);
    put_u16(kBody + 378, c.frame);
    put_u16(kBody + 376, c.length);
    // A value the division cannot give, so the inactive case proves that the fraction is not
    // written.
    put_f32(kBody + 372, -4.0f);
    step();
    EXPECT_EQ(u16(kBody + 378), c.frame_after);
    EXPECT_EQ(f32(kBody + 372), c.fraction);
  }
}

// A set bit raises its level, by 3 for A and 5 for B, with a jump to 30 near the top. A clear bit
// lowers it by 10. The levels are unsigned bytes, so 10 or less has to become 0 and not wrap
// around.
TEST_F(BodyBlendTest, BlendLevelsRampTowardThirtyOrZeroWhileNotPaused) {
  struct Case {
    uint8_t bits, a, b, paused, a_after, b_after;
  };
  const Case cases[] = {
      {0x01, 26, 0, 0, 29, 0},  // A rises by 3 below 27
      {0x01, 28, 0, 0, 30, 0},  // never past 30
      {0x04, 0, 24, 0, 0, 29},  // B rises by 5 below 25
      {0x04, 0, 25, 0, 0, 30},   {0x05, 30, 30, 0, 30, 30},
      {0x00, 10, 11, 0, 0, 1},    // falling: 10 or less gives 0
      {0x80, 30, 20, 0, 20, 10},  // a motion start's 0x80 clears both bits
      {0x05, 12, 12, 1, 12, 12},  // paused: no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.bits) << " " << int(c.a) << " " << int(c.b));
    put_u8(kBody + 399, c.bits);
    put_u8(kBody + 400, c.a);
    put_u8(kBody + 401, c.b);
    put_u8(0x833B74B1, c.paused);
    step();
    EXPECT_EQ(u8(kBody + 400), c.a_after);
    EXPECT_EQ(u8(kBody + 401), c.b_after);
  }
}

TEST_F(BodyBlendTest, RaceAttachmentsBindArmsAndLegsToTheCraft) {
  using M = HostMatrix;
  const M w320 = M::rotation(1, 0.5) * M::translation(1, 2, 3);
  const M w64 = M::rotation(0, 0.25) * M::translation(-2, 0.5, 4);
  const M w0 = M::rotation(2, -0.75) * M::translation(0.5, -1, 2);
  const M root = M::rotation(2, 0.3) * M::translation(9, 9, 9);  // its row 3 is replaced
  put_matrix(kRacer + 320, w320);
  put_matrix(kRacer + 64, w64);
  put_matrix(kRacer, w0);
  put_matrix(kBones + 64 * 15, root);
  // inverse(W+320) x W+64, and inverse(root rows 0-2 with W+0's row 3) x W+0.
  const M attach1 = M::translation(-1, -2, -3) * M::rotation(1, -0.5) * w64;
  // The translation comes from the racer's matrix, not from the root; using the root's own (9, 9,
  // 9) would give a different result.
  const M attach2 =
      M::translation(-w0.m[3][0], -w0.m[3][1], -w0.m[3][2]) * M::rotation(2, -0.3) * w0;
  struct Case {
    const char* name;
    uint32_t active;
    int32_t event;
    uint8_t arms, legs;
    bool valid1, valid2;
  };
  const Case cases[] = {
      {"arms", 1, 1, 1, 0, true, false},
      {"legs", 1, 1, 0, 1, false, true},
      {"both", 1, 1, 1, 1, true, true},
      {"neither asked", 1, 1, 0, 0, false, false},
      {"another event", 1, 2, 1, 1, false, false},
      {"no event running", 0, 1, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with 99 so that a matrix whose flag ends up 0 can be shown to be untouched.
    for (uint32_t i = 0; i < 16; ++i) {
      put_f32(kAttach1 + 4 * i, 99.0f);
      put_f32(kAttach2 + 4 * i, 99.0f);
    }
    // Both flags start at 1, so a case that expects 0 proves that the step clears them itself.
    put_u8(kValid1, 1);
    put_u8(kValid2, 1);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, static_cast<uint32_t>(c.event));
    put_u8(kState + 144, c.arms);
    put_u8(kState + 145, c.legs);
    step();
    EXPECT_EQ(u8(kValid1), c.valid1 ? 1 : 0);
    EXPECT_EQ(u8(kValid2), c.valid2 ? 1 : 0);
    EXPECT_EQ(seen_valid, (std::array<uint8_t, 2>{u8(kValid1), u8(kValid2)}));  // limbs see them
    if (c.valid1)
      expect_matrix(kAttach1, attach1);
    else
      EXPECT_EQ(f32(kAttach1), 99.0f);
    if (c.valid2)
      expect_matrix(kAttach2, attach2);
    else
      EXPECT_EQ(f32(kAttach2), 99.0f);
  }
}

TEST_F(BodyBlendTest, ContestAttachmentTurnsTheLegsAboutTheRootOntoTheSurfaceNormal) {
  put_f32(0x823EBBF0, 1e-5f);
  engine::store_vec4(base, 0x823E9600, {1, 1, 1, 1});
  engine::store_vec4(base, 0x823E9610, {0, 0, 0, 1});
  // The contest's platform, tilted along x so that its floor rises by -0.75
  // per unit of x: its normal is (0.6, 0.8, 0). The platform's height query
  // answers the same floor until it is translated.
  static constexpr uint32_t kContest = 0x83CAF200;
  // A floor of height -0.75 * x has the upward normal (0.75, 1, 0), of length 1.25, which gives
  // (0.6, 0.8, 0).
  const engine::Vec4 normal{0.6f, 0.8f, 0.0f, 0.0f};
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228B9B0, 0.25f);
  engine::store_vec4(base, kContest + 64, {3.0f, 1.0f, -2.0f, 0.0f});
  put_f32(kContest + 88, std::atan(-0.75f));
  // The observer is global, so the destructor removes it on every way out of the test; otherwise
  // it would go on answering in later tests.
  struct ObserverReset {
    ~ObserverReset() { game::set_unbuilt_observer(nullptr); }
  } reset;
  game::set_unbuilt_observer([](uint32_t address, PPCContext& c, uint8_t* b) {
    if (address != 0x8269C220) return;
    EXPECT_EQ(guest::r32(c.r3), kContest);
    // The height is measured from the platform's own position: a point 1 unit along x from it gets
    // -0.75.
    const float dx = guest::v128_element(c.v[1], 0) - guest::load_f32(b, kContest + 64);
    const float dz = guest::v128_element(c.v[1], 2) - guest::load_f32(b, kContest + 72);
    c.f1 = std::tan(guest::load_f32(b, kContest + 88)) * dx -
           std::tan(guest::load_f32(b, kContest + 80)) * dz;
  });
  put_matrix(kBones + 64 * 15, HostMatrix::rotation(1, 0.4) * HostMatrix::translation(2, 1, -1));
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 5);
  step();
  EXPECT_EQ(u8(kValid1), 0);
  EXPECT_EQ(u8(kValid2), 1);
  // The same turn straight from the rotation routine.
  const uint32_t q = 0x83E22800;
  // The expected turn comes from the same rotation routine, taking up (0, 1, 0) onto the normal.
  // The test thus checks how the turn is combined and not the rotation itself.
  ctx.r3 = q;
  engine::set_vreg(ctx, 1, {0.0f, 1.0f, 0.0f, 0.0f});
  engine::set_vreg(ctx, 2, normal);
  sub_82742C08(ctx, base);
  HostMatrix turn;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) turn.m[r][c] = f32(q + 16 * r + 4 * c);
  // Moving the root's place to the origin, turning and moving back leaves that place fixed. The
  // root's own rotation of 0.4 does not enter.
  expect_matrix(kAttach2,
                HostMatrix::translation(-2, -1, 1) * turn * HostMatrix::translation(2, 1, -1));
}

// One limb finishes all three stages before the next begins, which makes 12 calls, and the twist
// step comes last, with the slot, skeleton and bones as its arguments.
TEST_F(BodyBlendTest, RunsTheThreeLimbStagesLimbByLimbThenTheFollowingBones) {
  step();
  std::vector<std::string> expected;
  for (int k = 0; k < 4; ++k)
    for (const char* stage : {"set-up", "bend", "end"})
      expected.push_back(fmt::format("{} {}", stage, k));
  expected.push_back(fmt::format("twist {} {:08X} {:08X}", kSlot, kSkeleton, kBones));
  EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace velra::test
