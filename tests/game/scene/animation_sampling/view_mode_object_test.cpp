// The view-mode object: draw-state tables for the view mode, placement by
// view mode and the draw callback.
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Runs three guest routines on hand-built guest memory and checks the words they leave behind. The
// table routine fills a 17-entry view table from the base table, scaled by a factor of the current
// view mode. The placement routine reads the same mode word, sends a matrix to the object and
// leaves a callback with one of the two tables for a later draw. That callback is the third
// routine, and the last test calls it directly. The fixture replaces the object's matrix method
// with a recorder, so the tests compare matrices instead of drawing.
constexpr uint32_t kBaseTable = 0x82B83A00, kElements = 0x82B83638, kViewTable = 0x834BD390;
constexpr uint32_t kParams = 0x82E2D970, kViewMode = 0x82E2DDD8;
constexpr uint32_t kHandleWord = 0x839850C4, kHandle = 0x83E50000, kBlock = 0x83E51000;

class ViewModeObjectTest : public GameTest {
 protected:
  static constexpr uint32_t kBlockWord = 0x839850C8, kObjectBlock = 0x83E60000;
  // The object lies inside the block that kBlockWord points to, and its first word leads to its
  // method table, so SetUp has to write both links before a placement can reach the fake method.
  static constexpr uint32_t kObject = kObjectBlock + 2600, kObjectTable = 0x83E62000;
  static constexpr uint32_t kSetMatrixCode = 0x82A60300;
  static constexpr uint32_t kAngle = 0x83E63000, kPlacement = 0x83E63100;
  static constexpr uint32_t kCamera = 0x839BC290, kPublished = 0x83DC9680;
  static constexpr uint32_t kCallbackWord = 0x834566FC, kTableWord = 0x834566E8;
  static constexpr uint32_t kFilterFloats = 0x83456710, kFilterStrength = 0x83456724;
  static constexpr uint32_t kLightX = 0x834566F0;

  struct MatrixCall {
    uint32_t object;
    engine::Mat4 m;
    // The word at offset 100 of the caller's stack frame, recorded because it travels with the
    // matrix; the placement test expects 0.
    uint32_t after;
  };

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CE340, 5.0f);  // distance from the camera point
    put_u32(kBlockWord, kObjectBlock);
    put_u32(kObject, kObjectTable);
    put_u32(kObjectTable + 32, kSetMatrixCode);
    fake(kSetMatrixCode, [this](PPCContext& c, uint8_t* b) {
      matrices.push_back({guest::r32(c.r3), engine::matrix_argument(c, b, 1),
                          guest::load_u32(b, guest::r32(c.r1) + 100)});
    });
    // The scene camera's matrix is the identity: the point evaluation then
    // publishes x of the point it is given.
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x839BC250 + 20 * i, 1.0f);
    // Five floats for each of four modes, all different, so the first float copied tells which
    // mode was used: mode 2 starts at index 10 and gives 110.
    for (uint32_t i = 0; i < 20; ++i) put_f32(0x82B83B10 + 4 * i, 100.0f + i);
    put_u32(0x83456708, 0x1234);
  }

  void vec(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  // The routine takes the angle by address, so it goes through guest memory. The recorded matrices
  // pile up over calls, and a test that places more than once clears them first.
  uint32_t place(float angle) {
    put_f32(kAngle, angle);
    ctx.r3 = kAngle;
    sub_825A75D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The words the queued draw and the frame filter request leave.
  void expect_queued(uint32_t table, uint32_t mode) {
    EXPECT_EQ(u32(kCallbackWord), 0x825A71B0u);
    EXPECT_EQ(u32(kTableWord), table);
    EXPECT_EQ(u32(0x834566E4), 17u);
    // Only the first of the mode's five floats is checked; it is enough to tell the modes apart.
    EXPECT_EQ(f32(kFilterFloats), 100.0f + 5 * mode);
    EXPECT_EQ(u32(0x83456760), 0x1234u);
    EXPECT_EQ(f32(kFilterStrength), f32(0x82B9752C));
  }

  std::vector<MatrixCall> matrices;
  std::vector<uint32_t> prepared;
};

// Each table entry is 16 bytes: two words copied as they are, a resource word looked up through
// the block, and a float multiplied by the mode's factor.
TEST_F(ViewModeObjectTest, DrawStateTablesFollowTheBlockAndTheViewModeFactor) {
  for (uint32_t k = 0; k < 17; ++k) {
    put_u32(kBaseTable + 16 * k, 0x100 + k);
    put_u32(kBaseTable + 16 * k + 4, 0x200 + k);
    // A stale value, so the case without a block proves that the resource word is cleared and not
    // just left alone.
    put_u32(kBaseTable + 16 * k + 8, 0xDEAD);
    put_f32(kBaseTable + 16 * k + 12, 1.5f + k);
    // Entry k names element 3k, so the highest one is 48, which is why the element loop below runs
    // to 48 inclusive.
    put_u32(kElements + 4 * k, 3 * k);
  }
  put_u32(kHandle, kHandle + 0x10);
  put_u32(kHandle + 0x10, kBlock);
  put_u32(kBlock + 20, 0x40);
  put_u32(kBlock + 0x40 + 24, 1);
  // Element e has its offset at block + 16 * (1 + e) + 20. Entry 1 uses element 3, whose offset is
  // 0x1030, and its resource is therefore block + 0x1030 + 12.
  for (uint32_t e = 0; e <= 48; ++e) put_u32(kBlock + 16 * (1 + e) + 20, 0x1000 + 0x10 * e);

  struct Case {
    const char* what;
    uint32_t handle, mode;
    float factor;
  } cases[] = {{"no block", 0, 1, 2.0f},
               {"block, factor 1", kHandle, 0, 1.0f},
               {"block, factor 0", kHandle, 3, 0.0f},
               {"block, factor 2", kHandle, 2, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kHandleWord, c.handle);
    put_u32(kViewMode, c.mode);
    // The other modes get 9, so a factor read from the wrong mode's record shows up in the
    // products.
    for (uint32_t m = 0; m < 4; ++m) put_f32(kParams + 32 * m + 20, m == c.mode ? c.factor : 9.f);
    ctx.r3 = 0x83E63200;
    ctx.f1 = 0.75;
    sub_825A7298(ctx, base);
    EXPECT_EQ(f32(0x83E63200), 0.75f);
    for (uint32_t k = 0; k < 17; ++k) {
      const uint32_t resource = c.handle == 0 ? 0 : kBlock + 0x1000 + 0x30 * k + 12;
      EXPECT_EQ(u32(kBaseTable + 16 * k + 8), resource) << k;
      EXPECT_EQ(u32(kViewTable + 16 * k), 0x100 + k);
      EXPECT_EQ(u32(kViewTable + 16 * k + 4), 0x200 + k);
      EXPECT_EQ(u32(kViewTable + 16 * k + 8), resource);
      EXPECT_EQ(f32(kViewTable + 16 * k + 12), (1.5f + k) * c.factor);
      // The base float must stay unscaled: the cases share one base table, and a factor written
      // back would carry into the next case.
      EXPECT_EQ(f32(kBaseTable + 16 * k + 12), 1.5f + k);
    }
  }
}

// An id hides the object only while the mode byte is 1. The result then is 0 and no matrix is
// sent, so the same number serves as the expected count of matrix calls.
TEST_F(ViewModeObjectTest, SceneModeHidesOnlyItsThreeIds) {
  put_u32(kViewMode, 1);
  put_u32(0x82B836E0 + 4, kPlacement);  // location code 0, view mode 1
  struct Case {
    uint8_t mode_byte;
    uint16_t id;
    uint32_t result;
  } cases[] = {{1, 0x92, 0}, {1, 0x97, 0}, {1, 0xB5, 0}, {1, 0x93, 1}, {0, 0x92, 1}, {2, 0xB5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode_byte) << " " << c.id);
    matrices.clear();
    put_u8(0x833B4C68, c.mode_byte);
    put_u16(0x833B4C6E, c.id);
    EXPECT_EQ(place(0.0f), c.result);
    EXPECT_EQ(matrices.size(), c.result);
  }
}

// The result is still 1 here, so a result of 1 does not mean that something was drawn. The
// sentinels show that neither the published point nor the callback word is touched.
TEST_F(ViewModeObjectTest, ViewModeThreeAndAboveSubmitNothing) {
  for (uint32_t mode : {3u, 4u}) {
    SCOPED_TRACE(mode);
    put_u32(kViewMode, mode);
    vec(kPublished, 7, 7, 7, 7);
    put_u32(kCallbackWord, 0xAAAA);
    EXPECT_EQ(place(1.0f), 1u);
    EXPECT_TRUE(matrices.empty());
    EXPECT_EQ(f32(kPublished), 7.0f);
    EXPECT_EQ(u32(kCallbackWord), 0xAAAAu);
    EXPECT_EQ(f32(kFilterStrength), 0.0f);
  }
}

// The mode's point is turned about the y axis, and the object is put on the line from the camera
// to it, exactly 5 units from the camera, whether the point itself is nearer or farther.
TEST_F(ViewModeObjectTest, ModesZeroAndTwoSitAtTheDistanceFromTheCamera) {
  struct Case {
    const char* what;
    uint32_t mode;
    float angle, vx, vy, vz;
  } cases[] = {{"mode 0, point turned", 0, 0.5f, 2.0f, 1.0f, 8.0f},
               {"mode 2, point near", 2, 1.25f, 0.0f, 2.5f, 0.5f},
               {"point on the camera", 0, 0.0f, 1.0f, 2.0f, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    matrices.clear();
    put_u32(kViewMode, c.mode);
    vec(kParams + 32 * c.mode, c.vx, c.vy, c.vz, 1.0f);
    put_f32(kParams + 32 * c.mode + 16, 2.0f);  // scale
    // The camera sits at the turned point only in the last case.
    const double s = std::sin(c.angle), co = std::cos(c.angle);
    // For angle 0.5 the point (2, 1, 8) turns to about (5.591, 1, 6.062).
    const double p[3] = {c.vx * co + c.vz * s, c.vy, -c.vx * s + c.vz * co};
    const bool on_camera = std::string(c.what) == "point on the camera";
    const double cam[3] = {on_camera ? p[0] : 1.0, on_camera ? p[1] : -1.0, on_camera ? p[2] : 0.5};
    vec(kCamera, float(cam[0]), float(cam[1]), float(cam[2]), 1.0f);
    EXPECT_EQ(place(c.angle), 1u);

    double d[3], len = 0;
    for (int i = 0; i < 3; ++i) d[i] = p[i] - cam[i], len += d[i] * d[i];
    len = std::sqrt(len);
    double q[3];
    // With the camera at (1, -1, 0.5), the first case has a length of about 7.484 and x comes to 1
    // + 5 * 4.591 / 7.484, about 4.067. A length near zero has no direction, so the object stays
    // at the camera.
    for (int i = 0; i < 3; ++i) q[i] = cam[i] + (len < 1e-6 ? 0.0 : 5.0 * d[i] / len);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f32(kPublished + 4 * i), q[i], 1e-5) << i;
    // Compared exactly, because a normalized zero vector must add nothing, not even a rounding
    // error or a NaN.
    if (on_camera) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(f32(kPublished + 4 * i), float(cam[i]));
    }
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0].object, kObject);
    EXPECT_EQ(matrices[0].after, 0u);
    // Scale 2, turned by the angle, moved to Q.
    const double expected[4][4] = {
        {2 * co, 0, -2 * s, 0}, {0, 2, 0, 0}, {2 * s, 0, 2 * co, 0}, {q[0], q[1], q[2], 1}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(matrices[0].m.m[i][j], expected[i][j], 1e-5);
    EXPECT_EQ(f32(kLightX), f32(kPublished));
    expect_queued(kViewTable, c.mode);
  }
}

TEST_F(ViewModeObjectTest, ModeOneTakesTheLocationPlacement) {
  put_u32(kViewMode, 1);
  put_u8(0x833B745F, 3);
  put_u8(0x833B851C + 3, 2);  // location code 2
  // Each location has 16 bytes of placement pointers, four per view mode; code 2 with mode 1 gives
  // offset 16 * 2 + 4 = 36.
  put_u32(0x82B836E0 + 16 * 2 + 4, kPlacement);
  vec(kPlacement, 4.0f, 5.0f, 6.0f, 1.0f);       // position
  vec(kPlacement + 16, 2.0f, 3.0f, 0.5f, 9.0f);  // scale per axis
  vec(kPublished, 7, 7, 7, 7);
  // The angle of 1 must have no effect: the expected matrix is a pure scale and translation, and
  // the scale's fourth float, 9, appears nowhere in it.
  EXPECT_EQ(place(1.0f), 1u);
  ASSERT_EQ(matrices.size(), 1u);
  const float expected[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0.5f, 0}, {4, 5, 6, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(matrices[0].m.m[i][j], expected[i][j]);
  EXPECT_EQ(f32(kPublished), 7.0f);
  EXPECT_EQ(f32(kLightX), 4.0f);
  // Mode 1 queues the base table, while modes 0 and 2 queue the scaled view table.
  expect_queued(kBaseTable, 1);
}

TEST_F(ViewModeObjectTest, CallbackPublishesTheIdentityAndDrawsTheObject) {
  // The object is drawn at once: its model (one part with an up-to-date
  // world matrix) through slot +4, its camera already the active one; the
  // model draw's prepare method (slot +24) records the draw and hides the
  // object, so that the draw ends there.
  constexpr uint32_t kModelWord = 0x83E64000, kModel = 0x83E64100, kLists = 0x83E64200;
  constexpr uint32_t kRecords = 0x83E64300, kCameraRecord = 0x83E64500;
  put_u32(kObjectTable + 4, kCodeBase + 0x3310);
  fake(
      kCodeBase + 0x3310, +[](PPCContext& c, uint8_t*) { c.r3 = kModelWord; });
  put_u32(kObjectTable + 24, kCodeBase + 0x3320);
  fake(kCodeBase + 0x3320, [this](PPCContext& c, uint8_t* b) {
    prepared.push_back(guest::r32(c.r3));
    guest::store_u32(b, guest::r32(c.r3) + 36, 0);
  });
  put_u32(kModelWord, kModel);
  put_u32(kModel + 84, kLists);
  put_u32(kModel + 88, kLists + 16);
  put_u32(kLists + 4, kRecords);
  // The list runs from its begin pointer to its end pointer, so an end 144 bytes on makes it hold
  // exactly one record.
  put_u32(kLists + 8, kRecords + 144);
  put_u8(kRecords + 128, 1);
  put_u32(kObject + 16, kCameraRecord);
  put_u32(0x839850A0, kCameraRecord);
  put_u32(kObject + 24, 255);
  put_u32(kObject + 36, 0xFFFFFFFF);
  put_u32(kObject + 12, 0xFFFF);
  sub_825A71B0(ctx, base);
  // Every fifth float, at indices 0, 5, 10 and 15, is on the diagonal of the 4 by 4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f32(0x83DC7260 + 128 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f);
  EXPECT_EQ(u32(kObject + 12), 0u);
  EXPECT_EQ(u16(kObject + 8), 2u);
  EXPECT_EQ(prepared, std::vector<uint32_t>{kObject});
}

}  // namespace
}  // namespace velra::test
