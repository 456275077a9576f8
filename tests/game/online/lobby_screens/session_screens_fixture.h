// Fixture of the session, message and online menu screen tests: a screen
// object whose further method-table slots answer what the test sets, the
// cursor, decide and cancel cues played through a ready sound manager, the
// online user's pad record, and UI windows bound to slots.
#pragma once

#include <map>
#include <vector>

#include "online_screen_fixture.h"
#include "sound_probe.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {

class SessionScreensFixture : public OnlineScreenFixture {
 public:
  static constexpr uint32_t kScreen = 0x83E62000;
  static constexpr uint32_t kSounds = 0x83E72000;
  static constexpr uint32_t kCursorSound = 0x601, kDecideSound = 0x602, kCancelSound = 0x603;
  static constexpr uint32_t kPad = 0x834A3508;  // pad record of user 0
  static constexpr uint32_t kGoBack = 0x8255AD40, kOpen = 0x8255AB80;
  static constexpr uint32_t kMoreSlotCode = 0x82A79400;

 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    make_object(kScreen);
    put_u32(game::online::kActivePadIndex, 0);
    put_u32(0x839866A0, kSounds);
    put_u32(kSounds + 444, kCursorSound);
    put_u32(kSounds + 448, kDecideSound);
    put_u32(kSounds + 452, kCancelSound);
    sounds.ready({kCursorSound, kDecideSound, kCancelSound});
    for (uint32_t slot : {0u, 19u, 28u, 29u, 30u, 31u, 32u}) {
      put_u32(kTable + 4 * slot, kMoreSlotCode + 4 * slot);
      fake(kMoreSlotCode + 4 * slot, [this, slot](PPCContext& c, uint8_t*) {
        slot_calls.push_back({guest::r32(c.r3), slot, c.r4});
        const auto it = slot_answers.find({guest::r32(c.r3), slot});
        c.r3 = it != slot_answers.end() ? it->second : 0;
      });
    }
  }

  // Newly pressed buttons of the online user.
  void press(uint32_t bits) { put_u32(kPad + 8, bits); }
  // Binds UI slot `slot` to window `id` in state `state`.
  void bind_window(uint32_t slot, uint32_t id, uint32_t state) {
    put_u8(game::ui::kSlotMap + slot, static_cast<uint8_t>(id));
    game::ui::window(base, id).state = state;
  }
  std::vector<uint32_t> slots_called(uint32_t object) const {
    std::vector<uint32_t> out;
    for (const SlotCall& c : slot_calls)
      if (c.object == object) out.push_back(c.slot);
    return out;
  }
  void forget() {
    clear_calls();
    slot_calls.clear();
    sounds.forget();
  }

  SoundProbe sounds{ctx, base};
};

}  // namespace velra::test
