// Fixture of the photo mode tests: the photo mode object at its own global
// with a method table of the test's (set-state and entry action recorded,
// set-state entering the new state with its first-frame flag), the camera
// and film items, the fade constants, and the sounds the view plays (through
// a ready sound manager).
#pragma once

#include <vector>

#include "core/items/item_test.h"
#include "sound_probe.h"
#include "ui/photo_mode/photo_controller.h"

namespace velra::test {

class PhotoModeTest : public ItemTest {
 protected:
  static constexpr uint32_t kObject = velra::game::photo_mode::kPhotoController;
  static constexpr uint32_t kMethods = 0x83E20000;
  static constexpr uint32_t kSetState = 0x82A79600, kEntryAction = 0x82A79610;
  static constexpr uint32_t kSoundConfig = 0x83E20100;
  static constexpr uint32_t kGirl = 3;
  static constexpr float kA = 1.0f, kZ = 0.0f;

  void SetUp() override {
    ItemTest::SetUp();
    using namespace velra::game::photo_mode;
    put_u32(kObject, kMethods);
    put_u32(kMethods + 4, kSetState);
    put_u32(kMethods + 8, kEntryAction);
    fake(kSetState, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           const auto state = static_cast<uint32_t>(c.r4);
           states.push_back(state);
           auto& o = controller(b, static_cast<uint32_t>(c.r3));
           o.state = state;
           o.first_frame = 1;
         }));
    fake(kEntryAction, std::function<void(PPCContext&, uint8_t*)>(
                           [this](PPCContext&, uint8_t*) { ++entry_actions; }));
    put_f32(0x82063DE0, kA);
    put_f32(0x823E9434, kZ);
    put_u32(0x839866A0, kSoundConfig);
    for (uint32_t k : {424u, 428u, 440u}) put_u32(kSoundConfig + k, 0x7000 + k);
    probe.ready({0x7000 + 416, 0x7000 + 420, 0x7000 + 424, 0x7000 + 428, 0x7000 + 440});
    // The slide curve's triangle wave with unit shaping, scaled so that
    // step 0 gives 0.5 (356 - 50, clamped to 256, times 1/512).
    put_f32(0x821CE7D4, 1.0f);
    put_f32(0x821CE610, 0.0f);
    put_f32(0x82064494, 1.0f);
    put_f32(0x823EB940, 1.0f / 512.0f);
    // Setting limits that accept every index.
    for (uint32_t k = 0; k < 2; ++k) {
      put_u32(0x821E2724 + 4 * k, 100);
      put_u32(0x821E2734 + 4 * k, 100);
    }
    define(625, 10, 0, 0, 24);
    define(626, 11, 0, 0, 2);
    define(627, 10, 0, 0, 36);
    velra::game::items::kGameMode(base) = 4;
    set_current_girl(static_cast<uint8_t>(kGirl));
  }
  velra::game::photo_mode::PhotoModeController& object() {
    return velra::game::photo_mode::controller(base, kObject);
  }
  // Gives the current girl an equipped camera (the first added entry) with
  // `shots` left and `films` films.
  void equip(uint32_t camera, int16_t shots, int16_t films) {
    add(camera, kGirl);
    item(kGirl, 0).state = velra::game::items::kActive;
    item(kGirl, 0).count = shots;
    if (films > 0) {
      add(626, kGirl);
      item(kGirl, 1).count = films;
    }
  }

  // The sounds played, as offsets in the sound configuration (416 to 440).
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (uint32_t cue : probe.cues()) out.push_back(cue - 0x7000);
    return out;
  }

  std::vector<uint32_t> states;
  SoundProbe probe{ctx, base};
  int entry_actions = 0;
};

}  // namespace velra::test
