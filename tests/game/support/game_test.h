// GameTest: GuestTest with the game's own function table installed, so that
// indirect calls reach the translated functions (and their hooks) as in the game.
// Each test also starts with the platform layer's host-side state fresh: the
// Direct3D and audio call logs empty, no audio voices and the default play
// length of a started cue or wave.
#pragma once

#include "function_table.h"
#include "guest_test.h"
#include "orun/vfs.h"
#include "platform/audio/audio.h"
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

namespace velra::test {

class GameTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    platform::d3d::CallLog().clear();
    platform::audio::CallLog().clear();
    platform::audio::Voices().clear();
    platform::audio::set_play_ticks(platform::audio::kDefaultPlayTicks);
  }
  // Work still running on the durable devices' background thread ends
  // before the guest image is reset.
  void TearDown() override {
    orun::vfs::WaitForBackground();
    GuestTest::TearDown();
  }
  const orun::GuestFunctionEntry* function_table() const override {
    return velra::kGuestFunctionTable;
  }
};

}  // namespace velra::test
