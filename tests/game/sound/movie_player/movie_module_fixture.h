// MovieModuleTest: LibraryTest (the library's texts reach a recording message
// hook) with the movie module's fixed texts placed under names of their own,
// the calls of the movie player's neighbours that are still least forms
// recorded with their first two arguments, and helpers for the parameter
// record and a handle.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/streaming/library_test.h"

namespace velra::test {

struct MovieCall {
  uint32_t address;
  uint32_t r3, r4;
  bool operator==(const MovieCall&) const = default;
};

class MovieModuleTest : public LibraryTest {
 protected:
  static constexpr uint32_t kParams = 0x83E00000;  // the game's MovieCreateParams

  void SetUp() override {
    LibraryTest::SetUp();
    using namespace game::movie_player;
    for (const auto& [address, value] : std::initializer_list<std::pair<uint32_t, const char*>>{
             {kTextNullStartup, "null start-up"},
             {kTextVideoStartFailed, "video start failed"},
             {kTextModuleLockFailed, "module lock failed"},
             {kTextNullSizeParams, "null size params"},
             {kTextAudioModeRange, "audio mode range"},
             {kTextAudioModeRefused, "audio mode refused"},
             {kTextTooManyFrames, "too many frames"},
             {kTextTableFull, "table full"},
             {kTextNoUserData, "no user data"},
             {kTextUserDataShort, "user data short"},
             {kTextLeak, "leak"}}) {
      text(address, value);
    }
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      neighbours.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    LibraryTest::TearDown();
  }

  // The game's own parameters: mode 1, 31,457,280 bit/s, 1280 x 720, N = 5,
  // 1 second, source kind 0, audio mode 0.
  void game_params() {
    using P = game::movie_player::MovieCreateParams;
    guest::fill_guest(base, kParams, 0, P::kSize);
    put_u32(kParams + P::kLayoutMode, 1);
    put_u32(kParams + P::kDataRate, 0x01E00000);
    put_u32(kParams + P::kWidth, 1280);
    put_u32(kParams + P::kHeight, 720);
    put_u32(kParams + P::kFrameCount, 5);
    put_u32(kParams + P::kSeconds, 1);
  }
  void param(uint32_t offset, uint32_t value) { put_u32(kParams + offset, value); }

  uint32_t run(PPCFunc* fn, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<MovieCall> calls_to(uint32_t address) const {
    std::vector<MovieCall> out;
    for (const MovieCall& c : neighbours) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }
  size_t reported(std::string_view value) const {
    return static_cast<size_t>(std::count(hook_texts.begin(), hook_texts.end(), value));
  }

  std::vector<MovieCall> neighbours;
};

}  // namespace velra::test
