// The race effect tests' fixture: the craft fixture with every effect
// emitter start (0x82672E40) caught and kept with its type, position,
// velocity and scale, and the race effects' generator handing out chosen
// words (a float draw is the word times 2^-32).
#pragma once

#include <algorithm>
#include <vector>

#include "../watercraft_physics/craft_fixture.h"
#include "../watercraft_physics/race_random_state.h"
#include "minigames/watercraft_events/effect_records.h"

namespace velra::test {

class EmitterFixture : public CraftFixture {
 protected:
  struct Emitter {
    uint32_t type;
    Vec4 at, velocity;
    double scale;
  };

  void SetUp() override {
    CraftFixture::SetUp();
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      emitters.push_back({guest::r32(c.r3), engine::vreg(c, 1), engine::vreg(c, 2), c.f1});
    });
    put_f32(0x823EC090, 0x1p-32f);
  }

  // The effect generator's next draws give `words` over and over.
  void effect_words(const std::vector<uint32_t>& words) {
    using game::watercraft::kEffectRandom;
    for (uint32_t n = 0; n < kEffectWords; ++n)
      put_u32(kEffectRandom + 4 * n, untempered(words[n % words.size()]));
    put_u32(kEffectRandom + 2496, kEffectRandom);
    put_u32(kEffectRandom + 2500, kEffectWords + 1);
  }
  // Draws taken since effect_words.
  uint32_t effect_draws_taken() const {
    return kEffectWords + 1 - u32(game::watercraft::kEffectRandom + 2500);
  }
  static constexpr uint32_t kEffectWords = 600;

  size_t emitted(uint32_t type) const {
    return std::count_if(emitters.begin(), emitters.end(),
                         [type](const Emitter& e) { return e.type == type; });
  }

  std::vector<Emitter> emitters;
};

}  // namespace velra::test
