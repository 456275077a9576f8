// Fixture of the title menu, screen routine and input user tests: four
// joined players whose pads are cast records 0 to 3, a menu sound table,
// the screen manager idle on screen 0, and a log of the routines of other
// areas that are reached while they are not built (with answers a test can
// give them).
#pragma once

#include <map>
#include <vector>

#include "game_test.h"
#include "sound_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {

class FrontEndPadsFixture : public GameTest {
 protected:
  static constexpr uint32_t kSoundTable = 0x83E20000;
  static constexpr uint32_t kPads = 0x834A3508;   // 44-byte cast records
  static constexpr uint32_t kTable = 0x83E20100;  // screen table of the fixture

  static constexpr uint32_t sound(uint32_t offset) { return 0x7000 + offset; }
  // The menu confirm sound, played once while it is not playing already.
  static constexpr uint32_t kConfirmSound = 0x7000 + 16;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::screens::kFadeHigh, 1.0f);
    game::screens::kMenuSoundTable(base) = kSoundTable;
    std::vector<uint32_t> events;
    for (uint32_t k = 0; k <= 100; k += 4) {
      put_u32(kSoundTable + k, sound(k));
      events.push_back(sound(k));
    }
    // The menu sounds play through a ready sound manager.
    probe.ready(events);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);
      put_u32(0x83426248 + 4 * k, k);
      put_u8(game::screens::menu_input_user(k), static_cast<uint8_t>(k));
    }
    auto& m = game::screens::manager(base);
    m.current = 0;
    m.state = game::screens::kStateIdle;
    m.table = kTable;
    m.screen_count = 3;
    for (uint8_t& h : m.history) h = 255;
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back(address);
      const auto answer = answers.find(address);
      if (answer != answers.end()) c.r3 = answer->second;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Buttons that went down this frame and buttons held on the pad of player k.
  void pad(uint32_t k, uint32_t down, uint32_t held = 0) {
    put_u32(kPads + 44 * k, held);
    put_u32(kPads + 44 * k + 8, down);
  }
  size_t called(uint32_t address) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), address));
  }
  game::screens::ScreenManager& m() { return game::screens::manager(base); }

  std::vector<uint32_t> calls;
  // The sounds played, in order.
  SoundProbe probe{ctx, base};
  std::map<uint32_t, uint64_t> answers;
};

constexpr uint32_t kPadConfirm = 0x0010;
constexpr uint32_t kPadBack = 0x0020;

}  // namespace velra::test
