// A ball trail record in fixture memory whose embedded draw object has a
// class table of fake methods (model, bind, first-model), the ball's state
// codes and the image constants the trail reads. The draw entries run for
// real over DrawObjectFixture: its scratch ring, render queue and command
// method tables; the trail's model word leads to the fixture's model.
#pragma once

#include <cstdint>
#include <vector>

#include "draw_objects_test.h"
#include "scene/animation_evaluators/ball_trail.h"
#include "trig_constants.h"

namespace velra::test {

namespace trail = game::animation_evaluators;

class BallTrailTest : public DrawObjectFixture {
 protected:
  static constexpr uint32_t kTrail = 0x83E40000;
  static constexpr uint32_t kObject = kTrail + trail::kEmbeddedObject;
  static constexpr uint32_t kObjectTable = 0x83E40400;
  static constexpr uint32_t kModelWord = 0x83E40500;  // holds the ModelObject address
  static constexpr uint32_t kModelMethod = kCodeBase + 0x7100, kBindMethod = kCodeBase + 0x7110;
  static constexpr uint32_t kFirstModelMethod = kCodeBase + 0x7120;
  static constexpr uint32_t kPrepareMethod = kCodeBase + 0x7130;
  static constexpr uint32_t kModelBuffer = 0x83426328;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    place_scalar_sine_cosine(base);  // also the unit float Fb = 1
    put_f32(trail::kZeroFloat, 0.0f);
    put_f32(trail::kAngleUnit, 0.5f);
    put_f32(trail::kCurveScale, 2.0f);
    put_f32(trail::kCurveFactor, 0.5f);
    put_f32(trail::kStepsPerSample, 2.0f);
    put_u32(kObject, kObjectTable);
    put_u32(kObjectTable + 4, kModelMethod);
    put_u32(kObjectTable + 8, kBindMethod);
    put_u32(kObjectTable + 16, kFirstModelMethod);
    put_u32(kObjectTable + 24, kPrepareMethod);
    put_u32(kObject + 36, 0xFFFFFFFF);  // visible in every view mode
    put_u32(kModelWord, DrawObjectFixture::kModel);
    fake(kModelMethod, [this](PPCContext& c, uint8_t*) {
      ++model_calls;
      c.r3 = bound ? kModelWord : 0;
    });
    fake(kBindMethod, [this](PPCContext& c, uint8_t*) {
      binds.push_back(guest::r32(c.r4));
      if (accepts_buffer) bound = guest::r32(c.r4) != 0;
    });
    fake(kFirstModelMethod, [this](PPCContext&, uint8_t*) { ++first_model_calls; });
    fake(
        kPrepareMethod, +[](PPCContext&, uint8_t*) {});
  }

  trail::BallTrail& record() { return guest::at<trail::BallTrail>(base, kTrail); }

  void put_ball(float x, float y, float z) {
    put_f32(trail::kBallPosition, x);
    put_f32(trail::kBallPosition + 4, y);
    put_f32(trail::kBallPosition + 8, z);
  }

  // The state codes of a serve (1, 2 with 2 and 3) or a flight (4, 5 with 3).
  void put_serve() {
    put_u8(0x8395054C, 1);
    put_u8(0x83950549, 2);
    put_u8(0x8394E7FA, 2);
    put_u8(0x8394E7FB, 3);
  }
  void put_flight() {
    put_u8(0x8395054C, 4);
    put_u8(0x83950549, 5);
    put_u8(0x83950594, 3);
  }

  void call(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = kTrail;
    fn(ctx, base);
  }

  bool bound = false;
  bool accepts_buffer = true;
  int first_model_calls = 0;
  std::vector<uint32_t> binds;
};

}  // namespace velra::test
