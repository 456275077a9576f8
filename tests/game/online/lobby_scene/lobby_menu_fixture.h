// Fixture of the lobby menu tests: the fade constants, the active pad (pad 1)
// with its pressed and held words, the local player's id routine, the
// session's peers, and the menu sounds played through a ready sound manager
// (event id = 0x5000 + the table offset, so that a played cue names its
// offset).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "online/lobby_scene/lobby_windows.h"
#include "sound_probe.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class LobbyMenuFixture : public AnsweredCallsFixture {
 protected:
  static constexpr uint32_t kPadRoutine = 0x82A70000;
  static constexpr uint32_t kLocalIdRoutine = 0x82A70010;
  static constexpr uint32_t kSoundTable = 0x83E00000;
  static constexpr uint32_t kCast = 0x834A3508 + 44;  // pad 1
  static constexpr uint32_t kScene = 0x83C29A58;
  static constexpr uint32_t kPeers = 0x83C118A0;
  static constexpr uint32_t kSessionState = 0x83E01000;
  static constexpr uint64_t kLocalId = 0x0009000000000077ull;
  static constexpr uint32_t kSoundMove = 0x5000 + 444, kSoundAccept = 0x5000 + 448,
                            kSoundCancel = 0x5000 + 452, kSoundRefused = 0x5000 + 456;

  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_f32(game::online::kFadeZero, 0.0f);
    put_f32(game::online::kFadeUnit, 1.0f);
    put_f64(game::online::kFadeLow, 0.0);
    put_f64(game::online::kFadeHigh, 1.0);
    put_u32(0x821E32DC, kPadRoutine);
    fake(
        kPadRoutine, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
    put_u32(0x821E2F08, kLocalIdRoutine);
    fake(
        kLocalIdRoutine, +[](PPCContext& c, uint8_t*) { c.r3 = kLocalId; });
    put_u32(0x839866A0, kSoundTable);
    for (uint32_t off : {444u, 448u, 452u, 456u}) put_u32(kSoundTable + off, 0x5000 + off);
    sounds.ready({kSoundMove, kSoundAccept, kSoundCancel, kSoundRefused});
    put_u32(0x82E27BD8, kSessionState);
  }

  void press(uint32_t bits) { put_u32(kCast + 8, bits); }
  void hold(uint32_t bits) { put_u32(kCast + 0, bits); }
  void further(uint32_t bits) { put_u32(kCast + 16, bits); }
  void release() {
    press(0);
    hold(0);
    further(0);
  }

  // Peers with these ids (in use, named "P<i>"), the member count word set.
  void peers(const std::vector<uint64_t>& ids, int32_t count_word = -1) {
    for (uint32_t i = 0; i < ids.size() && i < 4; ++i) {
      put_string(kPeers + 244 * i, "P" + std::to_string(i));
      put_u64(kPeers + 244 * i + 18, ids[i]);
    }
    put_u32(0x83C11C70,
            count_word < 0 ? static_cast<uint32_t>(ids.size()) : static_cast<uint32_t>(count_word));
  }

  // A window's fade: durations of `frames`, values and steps given.
  void window(uint32_t w, float a, float a_step, float b, float b_step, float frames = 4.0f) {
    put_f32(w + 0, a);
    put_f32(w + 4, a_step);
    put_f32(w + 8, frames);
    put_f32(w + 12, b);
    put_f32(w + 16, b_step);
    put_f32(w + 20, frames);
  }
  void open_window(uint32_t w) { window(w, 1.0f, 0.0f, 0.0f, 0.0f); }

  uint32_t scene(uint32_t field) const { return u32(kScene + field); }
  void set_scene(uint32_t field, uint32_t v) { put_u32(kScene + field, v); }
  std::vector<uint32_t> take_sounds() { return sounds.take_cues(); }

  SoundProbe sounds{ctx, base};
};

}  // namespace velra::test
