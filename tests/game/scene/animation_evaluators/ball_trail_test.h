// A ball trail record in fixture memory whose embedded draw object has a
// class table of fake methods (model, bind, first-model), the ball's state
// codes and the image constants the trail reads. Calls of the draw entries
// are recorded through the observer of unbuilt routines.
#pragma once

#include <cstdint>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/animation_evaluators/ball_trail.h"
#include "trig_constants.h"

namespace velra::test {

namespace trail = game::animation_evaluators;

class BallTrailTest : public GameTest {
 protected:
  static constexpr uint32_t kTrail = 0x83E40000;
  static constexpr uint32_t kObject = kTrail + trail::kEmbeddedObject;
  static constexpr uint32_t kObjectTable = 0x83E40400;
  static constexpr uint32_t kModelWord = 0x83E40500;  // holds the ModelObject address
  static constexpr uint32_t kModelMethod = kCodeBase + 0x7100, kBindMethod = kCodeBase + 0x7110;
  static constexpr uint32_t kFirstModelMethod = kCodeBase + 0x7120;
  static constexpr uint32_t kModelBuffer = 0x83426328;
  static constexpr uint32_t kScratch = 0x83E60000;

  // An entry call that the trail made (draw entries and part-word store).
  struct EntryCall {
    uint32_t address, object, chain, first, last, matrix;
    uint16_t flags;
    uint32_t key;
    std::vector<float> matrix_values;
  };

  void SetUp() override {
    GameTest::SetUp();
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
    fake(kModelMethod, [this](PPCContext& c, uint8_t*) {
      ++model_calls;
      c.r3 = bound ? kModelWord : 0;
    });
    fake(kBindMethod, [this](PPCContext& c, uint8_t*) {
      binds.push_back(guest::r32(c.r4));
      if (accepts_buffer) bound = guest::r32(c.r4) != 0;
    });
    fake(kFirstModelMethod, [this](PPCContext&, uint8_t*) { ++first_model_calls; });
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      const uint32_t object = guest::r32(c.r3), chain = guest::r32(c.r4);
      EntryCall call{address, object, chain, 0, 0, 0, 0, 0, {}};
      if (address == 0x825B4B50 || address == 0x825B3F78) {
        call.first = guest::load_u32(b, chain);
        call.last = guest::load_u32(b, chain + 4);
        call.flags = guest::load_u16(b, object + 8);
        call.key = guest::load_u32(b, object + 12);
      }
      if (address == 0x825B4B50) {
        call.matrix = guest::r32(c.r5);
        for (uint32_t i = 0; i < 16; ++i) {
          call.matrix_values.push_back(guest::load_f32(b, call.matrix + 4 * i));
        }
      }
      entries.push_back(call);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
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
  int model_calls = 0;
  int first_model_calls = 0;
  std::vector<uint32_t> binds;
  std::vector<EntryCall> entries;
};

}  // namespace velra::test
