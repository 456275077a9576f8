// Fixture of the menu widget tests: four joined pads (cast slot k reads pad
// record k), the menu input users, the menu sound table with the sounds it
// plays through a ready sound manager, and the unit constant.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "sound_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {

class MenuWidgetFixture : public GameTest {
 protected:
  static constexpr uint32_t kSoundTable = 0x83E30000;
  static constexpr uint32_t kPads = 0x834A3508;  // 44-byte pad records
  static constexpr uint32_t kUser0 = game::screens::kMenuInputUsers;

  static constexpr uint32_t sound(uint32_t offset) { return 0x7000 + offset; }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::screens::kFadeHigh, 1.0f);
    put_f32(0x820BD90C, 0.5f);  // rounding of the integer curves
    game::screens::kMenuSoundTable(base) = kSoundTable;
    std::vector<uint32_t> events;
    for (uint32_t k = 0; k <= 100; k += 4) {
      put_u32(kSoundTable + k, sound(k));
      events.push_back(sound(k));
    }
    // The menu sounds play through a ready sound manager; a sound once
    // started stays in its voice list, so it counts as playing.
    probe.ready(events);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);
      put_u32(0x83426248 + 4 * k, k);
      put_u8(game::screens::menu_input_user(k), static_cast<uint8_t>(k));
    }
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back(address);
      if (answer) answer(address, c);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Buttons that went down this frame and buttons held on the pad of user 0,
  // with the held d-pad set of the user and its frame count.
  void pad(uint32_t down, uint32_t held = 0, uint8_t held_set = 0, uint32_t frames = 0) {
    put_u32(kPads, held);
    put_u32(kPads + 8, down);
    put_u8(kUser0 + 3, held_set);
    put_u32(kUser0 + 4, frames);
  }
  // A fresh press of the d-pad bits `bits` (frame 0 of holding them).
  void press(uint32_t bits) { pad(bits, bits, static_cast<uint8_t>(bits), 0); }
  void release() { pad(0); }

  // The sounds played, in order.
  SoundProbe probe{ctx, base};
  std::vector<uint32_t> unbuilt;
  // Answers a call of a routine that is not built yet (sets its result).
  std::function<void(uint32_t, PPCContext&)> answer;
};

}  // namespace velra::test
