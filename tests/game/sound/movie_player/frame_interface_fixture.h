// FrameInterfaceTest: MovieModuleTest with a live movie handle and its
// decoder instance, the least forms the frame interface and the header
// analysis reach played by handlers the test installs (every such call
// still recorded; the instance's node calls arrive through the rig's node
// classes), and the scaled division played by its rule.
#pragma once

#include <functional>
#include <map>

#include "movie_module_fixture.h"
#include "player_graph_rig.h"
#include "sound/movie_player/frame_records.h"

namespace velra::test {

class FrameInterfaceTest : public MovieModuleTest {
 protected:
  static constexpr uint32_t kHandle = game::movie_player::movie_handle(2);
  static constexpr uint32_t kInstance = 0x40400000;

  void SetUp() override {
    MovieModuleTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      neighbours.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
      if (auto it = handlers.find(address); it != handlers.end()) it->second(c, b);
    });
    using game::movie_player::MovieHandle;
    put_u32(kHandle + MovieHandle::kInUse, 1);
    put_u32(kHandle + MovieHandle::kInstance, kInstance);
    node_class_rig::install(base, kInstance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
    // a x b / c with a 64-bit product; c = 0 gives 0x7FFFFFFF, or
    // 0x80000000 when a and b differ in sign.
    handlers[0x829C1FE8] = [](PPCContext& c, uint8_t*) {
      const int64_t a = static_cast<int32_t>(c.r3), b = static_cast<int32_t>(c.r4);
      const int64_t d = static_cast<int32_t>(c.r5);
      if (d == 0) {
        c.r3 = (a ^ b) < 0 ? 0x80000000u : 0x7FFFFFFFu;
      } else {
        c.r3 = static_cast<uint32_t>(a * b / d);
      }
    };
  }

  // The pool's clears that are not built yet, by their rules: the
  // three-word pool clear and the 16-byte entry clear.
  void play_probe_helpers() {
    handlers[0x829D98F0] = [](PPCContext& c, uint8_t* b) {
      guest::fill_guest(b, guest::r32(c.r3), 0, 12);
    };
  }

  void started(uint32_t value) {
    put_u32(game::movie_player::module_word(game::movie_player::MovieModuleBlock::kStarted), value);
  }

  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> handlers;
};

}  // namespace velra::test
