// A water for the producer tests: the water's generator handing out chosen
// tempered words in order, unit floats drawn from the same words (word x
// 2^-32, whether the unit-float routine is translated or answered here), and
// a trace of the routines not yet translated that the producers call. While
// the unit float is answered here, an answer equal to the f1 its caller left
// counts as no answer (0): steps clear f1 first, and the queued words never
// give the same unit float twice in a row.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/mt_random.h"
#include "game_test.h"
#include "minigames/water_surface/wave_producers.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::water;

class WaveProducerFixture : public GameTest {
 protected:
  static constexpr uint32_t kUnitFloat = 0x82658E40;
  static constexpr uint32_t kRestart = 0x82657C38;
  static constexpr uint32_t kCourseFactor = 0x82659B70;

  // One restart seen: the source, r4, the strength factor and the source's
  // parameter record (+44) as it stood at the restart.
  struct Restart {
    uint32_t source;
    int32_t count;
    float factor;
    WaveParams params;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    water_header(base).ticks_per_update = 3;
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == kUnitFloat) {
        const uint32_t word = game::engine::draw_tempered_word(c, b, kWaterRandom);
        c.f1 = guest::load_f32(b, 0x823EC090) * static_cast<float>(word);
      } else if (address == kRestart) {
        const uint32_t source = guest::r32(c.r3);
        const uint32_t params = guest::load_u32(b, source + 44);
        restarts.push_back({source, static_cast<int32_t>(guest::r32(c.r4)),
                            static_cast<float>(c.f1),
                            params != 0 ? guest::at<WaveParams>(b, params) : WaveParams{}});
      } else if (address == kCourseFactor) {
        factor_points.push_back(c.r3);
        c.f1 = course_factor;
      } else {
        others.push_back(fmt::format("{:08X}", address));
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  // The generator hands out these tempered words next, in order.
  void queue_words(const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) put_u32(kWaterRandom + 4 * i, untemper(words[i]));
    put_u32(kWaterRandom + game::engine::kMtRandomNext, kWaterRandom);
    put_u32(kWaterRandom + game::engine::kMtRandomLeft, 624);
  }
  // How many words have been drawn since queue_words.
  uint32_t words_drawn() const {
    return (u32(kWaterRandom + game::engine::kMtRandomNext) - kWaterRandom) / 4;
  }

  static uint32_t untemper(uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
    return x ^ (x >> 11) ^ (x >> 22);
  }

  void put_racer_vec(uint32_t racer, uint32_t offset, float x, float y, float z) {
    const uint32_t a = game::watercraft::rig_address(racer) + offset;
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  }

  std::vector<Restart> restarts;
  std::vector<uint64_t> factor_points;
  std::vector<std::string> others;
  float course_factor = 0.0f;
};

}  // namespace velra::test
