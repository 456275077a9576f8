// DecoderInstanceTest: MovieModuleTest with the video decoder's services the
// decoder instances reach played by the fixture (instance check, word fill,
// component presence; the set-up steps and broadcasts
// answer what the test puts in `answers`, after running its `actions`), every least-form call still
// recorded, and helpers for a config record (its class list the rig's node
// classes, whose calls arrive as node method calls) and a live instance.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "movie_module_fixture.h"
#include "player_graph_rig.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test {

class DecoderInstanceTest : public MovieModuleTest {
 protected:
  static constexpr uint32_t kConfig = 0x83E01000;
  static constexpr uint32_t kArea = 0x40100000;  // work areas, 0x8000 apart
  static constexpr uint32_t kClassList = 0x83E01100;

  void SetUp() override {
    MovieModuleTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      using namespace game::movie_player;
      neighbours.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
      const uint32_t r3 = guest::r32(c.r3);
      switch (address) {
        case 0x829D09F8:  // instance check, unless the test plays it
          if (auto it = actions.find(address); it != actions.end()) {
            it->second(c, b);
            return;
          }
          c.r3 = r3 != 0 && guest::load_u32(b, r3 + MoviePlayer::kState) != 0
                     ? 0
                     : guest::sign_extend(-1);
          return;
        case 0x829D33D0:  // word fill
          for (uint32_t i = 0; i < guest::r32(c.r5); ++i) {
            guest::store_u32(b, r3 + 4 * i, guest::r32(c.r4));
          }
          return;
        case 0x829D17E0:  // component presence
          c.r3 =
              guest::load_u32(b, r3 + MoviePlayer::kComponents +
                                     PlayerNode::kSize * guest::r32(c.r4) + PlayerNode::kTable) != 0
                  ? 1
                  : 0;
          return;
        default:
          if (auto it = actions.find(address); it != actions.end()) it->second(c, b);
          if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
      }
    });
    fake(kErrorWatch, [this](PPCContext& c, uint8_t*) {
      errors.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    });
    watch_errors(game::movie_player::kModuleErrorRecord, 0);
  }

  // A config over the work area (address, size) with the size word w.
  void config(uint32_t area, uint32_t size, uint32_t w = 256) {
    using C = game::movie_player::DecoderInstanceConfig;
    guest::fill_guest(base, kConfig, 0, C::kSize);
    put_u32(kConfig + C::kSizeWord, w);
    put_u32(kConfig + C::kWorkArea, area);
    put_u32(kConfig + C::kWorkSize, size);
    put_u32(kConfig + C::kComponentTables, kClassList);
    node_class_rig::write_list(base, kClassList, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  }
  // A registered instance in the given state at registry entry `entry`.
  uint32_t live_instance(uint32_t entry, int32_t state = 1) {
    using namespace game::movie_player;
    const uint32_t instance = kArea + 0x8000 * entry;
    put_u32(instance + MoviePlayer::kState, static_cast<uint32_t>(state));
    put_u32(kInstanceRegistry + 4 * entry, instance);
    watch_errors(instance + MoviePlayer::kErrorRecord, instance);
    return instance;
  }
  // Codes noted in the error record go to `errors` as (user, code).
  void watch_errors(uint32_t record, uint32_t user) {
    put_u32(record, kErrorWatch);
    put_u32(record + 4, user);
  }
  static constexpr uint32_t kErrorWatch = 0x82A79680;
  uint32_t option(uint32_t instance, uint32_t k) const {
    return u32(instance + game::movie_player::MoviePlayer::kOptions + 4 * k);
  }
  uint32_t retained(uint32_t instance, uint32_t k) const {
    return u32(instance + game::movie_player::MoviePlayer::kRetained + 4 * k);
  }
  // Instances whose step ran with work pending, in call order: such a step
  // adds its duration to the instance's step-time record.
  std::vector<uint32_t> stepped_instances() const {
    using namespace game::movie_player;
    std::vector<uint32_t> out;
    for (const MovieCall& c : calls_to(kStepTimeRecord)) {
      out.push_back(c.r3 - MoviePlayer::kStatistics - StatisticsBlock::kStepTimes);
    }
    return out;
  }
  static constexpr uint32_t kStepTimeRecord = 0x829D35D0;

  std::vector<std::pair<uint32_t, uint32_t>> errors;  // (instance, code)
  std::map<uint32_t, uint64_t> answers;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> actions;
};

}  // namespace velra::test
