// A water for the producer tests: the water's generator handing out chosen
// tempered words in order (a unit float is word x 2^-32), the sources a
// producer restarts read back from the list, and a trace of the routines not
// yet translated that the producers call.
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
  // What a restart left in a source: back in fade-in with its parameter
  // record's way and crest length, and a strength drawn from the record's
  // range times the strength factor.
  struct Restart {
    uint32_t source;
    float start[2], end[2];
    float crest_length, strength;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    water_header(base).ticks_per_update = 3;
    game::set_unbuilt_observer([this](uint32_t address, PPCContext&, uint8_t*) {
      others.push_back(fmt::format("{:08X}", address));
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

  // The sources of a run that a restart has put back into fade-in (the
  // tests park the others as finished), in slot order.
  void park_sources(uint32_t first, uint32_t count) {
    for (uint32_t j = 0; j < count; ++j) guest::at<WaveSource>(base, first + 124 * j).phase = 3;
  }
  std::vector<Restart> restarted(uint32_t first, uint32_t count) {
    std::vector<Restart> out;
    for (uint32_t j = 0; j < count; ++j) {
      const uint32_t a = first + 124 * j;
      const auto& s = guest::at<WaveSource>(base, a);
      if (s.phase != 0) continue;
      out.push_back(
          {a, {s.start[0], s.start[1]}, {s.end[0], s.end[1]}, s.crest_length, s.strength});
    }
    return out;
  }

  void put_racer_vec(uint32_t racer, uint32_t offset, float x, float y, float z) {
    const uint32_t a = game::watercraft::rig_address(racer) + offset;
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  }

  std::vector<std::string> others;
};

}  // namespace velra::test
