// For the tests of the music selection screen: the screen's records, the
// slot-0 pad, a save record (language column 2, 16 or 18 tracks), the
// background-music controller behind the engine audio object, the texts of
// the screen's messages, layout 54 with its point lists and a sound manager
// whose menu sound table entry n plays event 5000 + n.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game_test.h"
#include "sound_probe.h"
#include "vacation/vacation_screens/music_selection_record.h"

namespace velra::test {

class MusicSelectionTest : public GameTest {
 protected:
  static constexpr uint32_t kPad = 0x839848D8;  // slot-0 pad record while no pad is active
  static constexpr uint32_t kSoundIds = 0x50200000;
  static constexpr uint32_t kSave = 0x50400000;
  static constexpr uint32_t kAudio = 0x50500000;
  static constexpr uint32_t kController = 0x8397B090;
  static constexpr uint32_t kTexts = 0x50600000;     // one wide text per message, 0x100 apart
  static constexpr uint32_t kElements = 0x50700000;  // element n at + 0x40 n
  static constexpr uint32_t kPoints = 0x50710000;    // list l at + 0x100 l
  static constexpr uint32_t kLanguage = 2;
  static constexpr uint32_t kFirstSound = 5000, kSoundEntries = 50;
  static constexpr uint32_t kDown = 0x2, kUp = 0x1, kLeft = 0x4, kRight = 0x8;
  static constexpr uint32_t kSelect = 0x10, kBack = 0x20, kModifier = 0x40, kPreview = 0x80;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, kLanguage);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    std::vector<uint32_t> events;
    for (uint32_t n = 0; n < kSoundEntries; ++n) {
      put_u32(kSoundIds + 4 * n, kFirstSound + n);
      events.push_back(kFirstSound + n);
    }
    sound.ready(events);
    put_u32(0x839866A0, kSoundIds);
    put_u32(0x8398A3F4, kAudio);
    put_u32(kAudio + 124, kController);
    put_u32(0x82C08A70, 0x50720000);
    for (uint32_t n = 0; n < 64; ++n) put_u32(0x50720000 + 4 * n, element(n));
    put_u32(0x82C08EA0, 0x50730000);
    for (uint32_t l = 0; l < 4; ++l) {
      put_u32(0x50730000 + 4 * l, kPoints + 0x100 * l);
      // Point p of list l is (100 l + p, 10 p + 1).
      for (uint32_t p = 0; p < 12; ++p) {
        put_u16(kPoints + 0x100 * l + 4 * p, static_cast<uint16_t>(100 * l + p));
        put_u16(kPoints + 0x100 * l + 4 * p + 2, static_cast<uint16_t>(10 * p + 1));
      }
    }
  }

  game::vacation::MusicEditState& edit() { return game::vacation::music_edit(base); }
  game::vacation::MusicTrackList& list(uint32_t k) { return game::vacation::music_list(base, k); }
  game::vacation::MusicSlotRecord& slot(uint32_t k) { return game::vacation::music_slot(base, k); }
  uint32_t changed(uint32_t k) const { return u32(game::vacation::music_changed_address(k)); }
  static uint32_t element(uint32_t n) { return kElements + 0x40 * n; }

  // The edit state: page, row, scroll (state 1 unless given).
  void at(uint32_t page, int32_t row, int32_t scroll = 0, uint32_t state = 1) {
    edit().page = page;
    edit().row = row;
    edit().scroll = scroll;
    edit().state = state;
  }
  // Page k's list: track 10 + i in entry i, on where `on` has a '1'.
  void tracks(uint32_t k, std::string_view on) {
    for (uint32_t i = 0; i < 18; ++i) {
      list(k).entries[i].track = 10 + i;
      list(k).entries[i].on = i < on.size() && on[i] == '1' ? 1 : 0;
    }
  }
  std::vector<uint32_t> order(uint32_t k) {
    std::vector<uint32_t> out;
    for (const auto& e : list(k).entries) out.push_back(e.track.get());
    return out;
  }
  void eighteen_tracks(bool yes) { put_u16(kSave + 38876, yes ? 1 : 0); }

  void press(uint32_t pressed, uint32_t held = 0, uint32_t extra = 0) {
    put_u32(kPad + 8, pressed);
    put_u32(kPad, held);
    put_u32(kPad + 16, extra);
  }
  // Runs a step with a button pressed for one frame.
  void step(PPCFunc* f, uint32_t pressed, uint32_t held = 0, uint32_t extra = 0) {
    press(pressed, held, extra);
    f(ctx, base);
    press(0);
  }
  // The menu sound entries played since the last call.
  std::vector<uint32_t> sounds() {
    std::vector<uint32_t> out;
    for (uint32_t cue : sound.take_cues()) out.push_back(cue - kFirstSound);
    return out;
  }

  // Message `id` reads the wide text `text` in the player's language column.
  uint32_t put_text(uint32_t id, std::u16string_view text) {
    const uint32_t address = kTexts + 0x100 * static_cast<uint32_t>(texts_++);
    put_wide(address, text);
    put_u32(0x82E55B08 + 36 * id + 4 * kLanguage, address);
    return address;
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }
  std::u16string name(uint32_t k) const {
    return wide(game::vacation::music_slot_address(k) + game::vacation::kMusicSlotNameOffset);
  }

  SoundProbe sound{ctx, base};
  int texts_ = 0;
};

}  // namespace velra::test
