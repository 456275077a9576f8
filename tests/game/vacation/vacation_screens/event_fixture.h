// For the tests of a vacation event's set-up, playback and end: the event
// record, the character codes of the nine girls both ways (girl g has code
// 10 + g), the scene player's track slots, the music controller and the event
// place with its fixed partner; the vacation's task 1 runs, the script
// interpreter starts no side fibers.
#pragma once

#include <cstdint>

#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/event_record.h"

namespace velra::test {

class VacEventTest : public VacRecordsTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E70000;
  static constexpr uint32_t kPlayer = 0x839BC0F0, kTracks = 0x83800000;
  static constexpr uint32_t kTrackSize = 4144, kTrackActive = 3620, kTrackCamera = 4132;
  static constexpr uint32_t kAudio = 0x83E71000, kMusic = 0x83E72000;
  static constexpr uint8_t kFixedPartner = 5;

  void SetUp() override {
    VacRecordsTest::SetUp();
    for (uint32_t g = 0; g < 9; ++g) put_u8(game::items::kGirlCodeMap + 10 + g, g);
    put_u32(kPlayer + 928, kTracks);
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    put_u32(0x8398A3F4, kAudio);
    put_u32(kAudio + 124, kMusic);
    game::vacation::visit_state(base).visit_girl = kFixedPartner;
    game::vacation::visit_state(base).place = 3;
    put_u8(0x82C3E400, 0xFF);  // the interpreter's fiber start list is empty
    put_u32(0x834A34F8, 1);    // the vacation runs as task 1
  }
  static uint8_t code(uint32_t girl) { return static_cast<uint8_t>(10 + girl); }
  game::vacation::EventRecord& record() { return game::vacation::event_record(base, kRecord); }
  void set_mode(uint8_t mode) { game::vacation::menu_window(base).screen7_mode = mode; }
  static uint32_t track(uint32_t k) { return kTracks + kTrackSize * k; }
  void set_track_active(uint32_t k, bool on) { put_u32(track(k) + kTrackActive, on ? 1 : 0); }
  int32_t track_camera(uint32_t k) const {
    return static_cast<int32_t>(u32(track(k) + kTrackCamera));
  }
  void show_track(int32_t k) { put_u32(kPlayer + 968, static_cast<uint32_t>(k)); }
};

}  // namespace velra::test
