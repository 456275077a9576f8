// A flat test course for the slide's ride step: a grid of 9 rows by 41
// columns whose control point (r, k) is (r, 0, k), so the surface point at
// (x, s) is the world point (x, 0, s), the along-course tangent (0, 0, 1), the
// lateral one (1, 0, 0), the normal (0, 1, 0), and a projection gives back
// (W.x, W.y, W.z). The course routines, the frame transforms, the pose and the
// end of the ride run on it; the sequence starts show as the playing
// channels a step leaves (every pattern plays), and the motion starts of the
// pose through a fake script lookup, which records the motions and starts
// none. The rate is 4 steps a second (frame interval 14), so a speed of 8
// moves exactly 2 columns a step.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/water_slide/course_fixture.h"
#include "minigames/water_slide/slide_records.h"
#include "ppc/unbuilt_routine.h"
#include "trig_constants.h"
#include "vibration_probe.h"

namespace velra::test {

namespace slide = velra::game::water_slide;
using Vec4 = velra::game::engine::Vec4;

constexpr uint32_t kRecord = 0x8395794C;
constexpr uint32_t kState = 0x83957D00;
constexpr uint32_t kFrame = 0x83957D80;
constexpr uint32_t kRider = 0x833B8520;
constexpr uint32_t kWallChannel = 0x8397A5D8;
constexpr uint32_t kEngineRandom = 0x83DC6870;

struct SequenceStart {
  uint32_t sequence, channel;
  bool operator==(const SequenceStart&) const = default;
};

class SlideRideTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    make_vibration_patterns(base);
    fake(0x82515F30, [this](PPCContext& c, uint8_t*) {
      started.push_back(static_cast<uint16_t>(c.r4));
      c.r3 = 0;
    });
    slide_course::put_course_constants(base);
    slide_course::put_course_grid(base, 9, 41, [](int32_t r, int32_t k) {
      return Vec4{static_cast<float>(r), 0.0f, static_cast<float>(k), 0.0f};
    });
    place_scalar_sine_cosine(base);  // the heading's rotation matrix
    put_f32(0x823E9434, 0.0f);       // Z
    put_f32(0x82063DE0, 1.0f);       // U
    put_f32(0x820BD90C, 0.5f);       // H
    put_f32(0x821CE398, -0.5f);      // B
    put_f32(0x821CE85C, 0.25f);      // W0: blend base and dead zone
    put_f32(0x8228B9B0, -1.0f);      // the sign constant, also the lower steer bound
    put_f32(0x82064320, std::numbers::pi_v<float>);
    put_f32(0x823EB8E8, -std::numbers::pi_v<float>);
    put_f32(0x821E0854, 2 * std::numbers::pi_v<float>);
    put_u32(0x82B85498, 14);  // 4 steps a second
    // M = 40 and N = 8 come with the grid: the centre row is 4.
    put_f32(0x82E53AC0, 10.0f);  // zone A
    put_f32(0x82E53AC4, 12.0f);
    put_f32(0x82E53AC8, 20.0f);  // zone B
    put_f32(0x82E53ACC, 22.0f);
    put_f32(0x82E53AB8, 30.0f);   // take-off
    put_f32(0x82E53ABC, 32.0f);   // landing window
    put_f32(0x82E53AD0, 200.0f);  // forward lean limits
    put_f32(0x82E53AD4, -200.0f);
    put_f32(0x8219AA30, 5.0f);  // fast threshold
    // Girl 0: speeds 2 to 8; at the maximum speed the look-ahead blend is 1,
    // so a rider on any row looks straight down the course.
    put_f32(0x82E71778, 2.0f);
    put_f32(0x82E71778 + 4, 8.0f);
    put_f32(0x82E71778 + 8, 1.5f);
    put_u16(kWallChannel + 28, 130);
    put_u8(kState + 0x44, 1);  // on the course
    place(4.0f, 5.0f, 8.0f);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  void store(uint32_t address, const Vec4& v) { game::engine::store_vec4(base, address, v); }
  Vec4 load(uint32_t address) const { return game::engine::load_vec4(base, address); }

  // The rider on row x at course position s, moving down the course at `speed`.
  void place(float x, float s, float speed) {
    put_f32(kState + 0x34, x);
    put_f32(kState + 0x30, s);
    put_f32(kState + 0x50, speed);
    store(kFrame + 0x00, {x, 0.0f, s, 0.0f});
    store(kFrame + 0x10, {0.0f, 0.0f, speed * 4.0f, 0.0f});
  }
  void set_sub_state(int32_t sub) { put_u32(kRecord + 4, static_cast<uint32_t>(sub)); }
  int32_t sub_state() const { return static_cast<int32_t>(u32(kRecord + 4)); }
  float s() const { return f32(kState + 0x30); }
  float x() const { return f32(kState + 0x34); }
  float speed() const { return f32(kState + 0x50); }

  // The engine generator's next tempered word gives the integer draw r of
  // 0..99 (scale 2^-32).
  void next_integer_draw(uint32_t r) {
    put_f32(0x823EC090, std::ldexp(1.0f, -32));
    const auto word = static_cast<uint32_t>((r + 0.5) / 100.0 * 4294967296.0);
    put_u32(kEngineRandom, untempered_word(word));
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 600);
  }

  // One ride step. A step that ends the ride leaves the phase word at the
  // drop scene: its success word is the result; the drop variant replaces
  // the sub-state.
  void step() {
    results.clear();
    sequences.clear();
    started.clear();
    put_u32(kRecord, 3);
    ctx.r3 = kRecord;
    sub_826A4E00(ctx, base);
    if (u32(kRecord) == 4) results.push_back(static_cast<int32_t>(u32(kRecord + 12)));
    for (const PlayingChannel& p : playing_channels(base)) sequences.push_back({p.id, p.channel});
  }

  std::vector<int32_t> results;  // success words of a ride this step ended
  std::vector<SequenceStart> sequences;
  std::vector<uint16_t> started;  // motions the pose tried to start
};

}  // namespace velra::test
