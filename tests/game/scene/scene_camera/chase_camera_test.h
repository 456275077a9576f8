// ChaseCameraTest: the watercraft chase camera's guest world. Image constants
// with values that keep the paths exact, a craft and race record per racer,
// a ground query that answers by position, the boundary test faked, and the
// water far below everything unless a test places it.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "trig_constants.h"
#include "water_places.h"

namespace velra::test {

class ChaseCameraTest : public GameTest {
 protected:
  using V = std::array<float, 4>;

  static constexpr uint32_t kStates = 0x832BD630, kStateSize = 560;
  static constexpr uint32_t kPrevious = 0x839F1C90;
  static constexpr uint32_t kCrafts = 0x83CA3050, kRacers = 0x834CD960;
  static constexpr uint32_t kAxisWords = 0x834D8CB0;
  static constexpr uint32_t kWater = 0x834F7EA8;
  static constexpr uint32_t kCharacters = 0x833B8520;
  static constexpr uint32_t kDefaultCast = 0x839848D8;  // every racer's pad record here
  static constexpr uint32_t kScene = 0x82E2DB50, kSceneTable = 0x83E40000;
  static constexpr uint32_t kGroundQuery = kCodeBase + 0x1F64;
  // Results of a direct update call.
  static constexpr uint32_t kEyeOut = 0x83E40100, kLookAtOut = 0x83E40110;
  static constexpr uint32_t kRollOut = 0x83E40120, kViewOut = 0x83E40124;

  // A state's fields.
  static constexpr uint32_t kBase = 0, kRotation = 16, kEye = 32, kLookAt = 48, kLift = 64;
  static constexpr uint32_t kPositionRing = 80, kHeadingRing = 400, kTiltRing = 480;
  static constexpr uint32_t kRacer = 520, kPositionIndex = 524, kHeadingIndex = 528;
  static constexpr uint32_t kTiltIndex = 532, kDistanceOffset = 536, kAxisB = 540;
  static constexpr uint32_t kAxisA = 544, kLookBack = 548;

  // Values of the image constants (see SetUp).
  static constexpr float kMargin = 0.5f;        // 0x8228A5C0
  static constexpr float kFloorMargin = 0.25f;  // 0x820BD90C
  static constexpr float kExtraBase = 0.75f;    // 0x822A77C4
  static constexpr float kFar = -100.0f;        // ground and water well below everything

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 1.0f);  // K1
    put_f64(0x823EB800, 0.0);   // unit clamp
    put_f64(0x823EB870, 1.0);
    put_f32(0x82194E70, 1.0f);  // t = |axis_a| / 2
    put_f32(0x821D1990, 0.5f);
    put_f32(0x823EC0A8, 2.0f);  // s = 2 t - 4
    put_f32(0x823EC0A4, 4.0f);
    put_f32(0x82194838, 0.5f);  // look-at offset y; eye scale in look-back
    put_f32(0x8228BA28, 3.0f);  // look-at offset z
    put_f32(0x82064494, 0.25f);
    put_f32(0x8228A5C0, kMargin);
    put_f32(0x820BD90C, kFloorMargin);
    // Axis smoothing.
    put_f32(0x821CE4B8, 0.25f);
    put_f64(0x823EBB10, 0.25);
    put_f32(0x823EBB18, 1.0f);
    put_f64(0x823EBB20, 1.0);
    put_f32(0x823EBB08, -1.0f);
    put_f64(0x823EBAF8, -1.0);
    put_f32(0x821E3034, -0.25f);  // also the look-at raise in look-back
    put_f64(0x823EBB00, -0.125);
    put_f32(0x823EBAF0, 2.0f);
    put_f32(0x823EB93C, 0.0625f);
    // Update.
    put_f32(0x8228BA3C, 1.0f);
    put_f32(0x822414CC, 0.01f);
    put_f32(0x822A77C4, kExtraBase);
    put_f32(0x8228BA8C, 1.5f);
    put_f32(0x821CD7A4, 0.5f);
    put_f32(0x8228BA7C, 0.75f);
    put_f32(0x823EC200, 4.0f);
    put_f32(0x82200B40, 0.5f);
    put_f32(0x821CE85C, 0.5f);
    put_f32(0x821CD79C, -0.25f);
    put_f32(0x821CB0B8, 0.25f);
    put_f64(0x823EC1F0, -0.25);
    put_f64(0x823EC1F8, 0.25);
    put_f32(0x821CE554, 0.125f);
    put_f32(0x8228A500, -0.25f);
    put_f64(0x823EBA38, -0.25);
    put_f32(0x821CE4D0, 0.5f);
    put_f32(0x823EC120, 0.0625f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x821CE558, 0.5f);
    put_f32(0x821CE3C0, 0.25f);
    put_f32(0x821CB190, 0.25f);
    put_f32(0x823EC1E8, 0.0f);  // no orbit from the axis unless a test sets it
    put_f32(0x82064320, static_cast<float>(kPi));
    put_f32(0x821CE398, 2.0f);
    put_f32(0x823EB8DC, 2.0f);

    put_u32(kWater + 20, 7);  // no racer is focused unless a test says so
    put_u32(kScene, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      ground_calls.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = ground(static_cast<float>(c.f1), static_cast<float>(c.f2));
    });
    for (uint32_t k = 0; k < 4; ++k) place_flat_water(base, k, kFar);
    fake(0x825BF5F0, [this](PPCContext& c, uint8_t* b) {
      boundary_queries.push_back(bytes(guest::r32(c.r6), 32));
      boundary_calls.push_back(
          {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r7)});
      c.r3 = 0;
      if (crossing) {
        guest::store_f32(b, guest::r32(c.r7), crossing_x);
        guest::store_f32(b, guest::r32(c.r7) + 8, crossing_z);
        c.r3 = 1;
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  static uint32_t state(uint32_t racer) { return kStates + kStateSize * racer; }
  static uint32_t craft(uint32_t racer) { return kCrafts + 736 * racer; }
  static uint32_t race(uint32_t racer) { return kRacers + 836 * racer; }

  void put_v(uint32_t a, const V& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  static V add(const V& a, const V& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
  }
  V v(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void expect_xyz(const V& got, const V& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], want[i]) << what << " lane " << i;
  }
  void expect_near(const V& got, const V& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " lane " << i;
  }

  // The racer's craft at `position` with the given heading; the rows 0 to 2
  // of its matrix (the position is its row 3) are the identity's.
  void place_craft(uint32_t racer, const V& position, float heading = 0.0f) {
    for (uint32_t i = 0; i < 3; ++i) put_f32(craft(racer) + 160 + 20 * i, 1.0f);
    put_v(craft(racer) + 208, position);
    put_v(craft(racer) + 144, {0.0f, heading, 0.125f, 0.0f});
  }

  // One direct update of racer r's camera.
  void update(uint32_t racer) {
    ctx.r3 = state(racer);
    ctx.r4 = kEyeOut;
    ctx.r5 = kLookAtOut;
    ctx.r6 = kRollOut;
    ctx.r7 = kViewOut;
    sub_8242D1B8(ctx, base);
  }
  // The camera reset of racer r at `point` with the angles (0, heading, tilt).
  void reset(uint32_t racer, const V& point, float heading, float tilt) {
    put_u32(state(racer) + kRacer, racer);
    ctx.r3 = state(racer);
    ctx.r4 = kEyeOut;
    ctx.r5 = kLookAtOut;
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, point[i]);
    const V angles = {0.0f, heading, tilt, 0.0f};
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[2], i, angles[i]);
    sub_8242CEF0(ctx, base);
  }

  struct GroundCall {
    float x, z;
  };
  // The ground is far below the craft's point (z = kCraftZ), so it is never
  // lifted, and at eye_ground everywhere else.
  static constexpr float kCraftZ = 16.0f;
  float eye_ground = kFar;
  std::function<float(float, float)> ground = [this](float, float z) {
    return z == kCraftZ ? kFar : eye_ground;
  };
  bool crossing = false;
  float crossing_x = 0.0f, crossing_z = 0.0f;
  std::vector<GroundCall> ground_calls;
  std::vector<std::vector<uint8_t>> boundary_queries;
  struct BoundaryCall {
    uint32_t set, word_a, word_b, result;
  };
  std::vector<BoundaryCall> boundary_calls;
};

}  // namespace velra::test
