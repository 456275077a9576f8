// MovieClientTest: the movie player and its library as a record of calls
// (every least form of the player reports to the observer here), answers
// chosen per routine, a save record and a display device.
#pragma once

#include <map>
#include <vector>

#include "game_test.h"
#include "platform/audio/speaker_config.h"
#include "ppc/unbuilt_routine.h"
#include "sound/archive_movie_client/movie_client.h"

namespace velra::test {

struct PlayerCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6;
};

class MovieClientTest : public GameTest {
 protected:
  static constexpr uint32_t kSave = 0x83E00000;
  static constexpr uint32_t kDevice = 0x83E01000;
  static constexpr uint32_t kPlayer = 0x40A00000;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(game::movie_client::kSaveDataPointer, kSave);
    put_u32(game::movie_client::kDeviceWord, kDevice);
    answers[0x829C0738] = kPlayer;  // the open gives a player
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
      if (auto it = hooks.find(address); it != hooks.end()) it->second(c, b);
      if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    platform::audio::ResetSpeakerConfig();
    GameTest::TearDown();
  }

  std::vector<PlayerCall> calls_to(uint32_t address) const {
    std::vector<PlayerCall> out;
    for (const PlayerCall& c : calls) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }
  uint32_t client(uint32_t offset) const { return u32(game::movie_client::kClient + offset); }
  void start(int32_t movie) {
    ctx.r3 = guest::sign_extend(movie);
    sub_826B0CD8(ctx, base);
  }
  void end() { sub_826B0C08(ctx, base); }

  std::vector<PlayerCall> calls;
  std::map<uint32_t, uint64_t> answers;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> hooks;
};

}  // namespace velra::test
