// The race effect tests' fixture: the craft fixture with every effect
// emitter start (0x82672E40) caught and kept with its type, position,
// velocity and scale.
#pragma once

#include <algorithm>
#include <vector>

#include "../watercraft_physics/craft_fixture.h"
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
  }

  size_t emitted(uint32_t type) const {
    return std::count_if(emitters.begin(), emitters.end(),
                         [type](const Emitter& e) { return e.type == type; });
  }

  std::vector<Emitter> emitters;
};

}  // namespace velra::test
