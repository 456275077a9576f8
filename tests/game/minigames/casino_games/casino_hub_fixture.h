// The casino hub for its tests: a state table of test handlers that add
// "e<state>", "u<state>" and "l<state>" to the trace (and run the test's
// `on_handler`), the routines not yet translated traced by address, and the
// transition item of the display set.
#pragma once

#include <functional>
#include <string>

#include "core/main_loop/main_loop_test.h"
#include "minigames/casino_games/casino_block.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {

namespace casino = velra::game::casino_games;

class CasinoHubFixture : public MainLoopTest {
 protected:
  static constexpr uint32_t kHandlers = 0x82A79200;  // handler (s, w) at + 12 s + 4 w

  // The hub's state table filled with the test handlers.
  void install_hub_handlers() {
    static constexpr char kNames[] = {'e', 'u', 'l'};
    for (uint32_t s = 0; s < casino::kCasinoStateCount; ++s) {
      for (uint32_t w = 0; w < 3; ++w) {
        const uint32_t at = kHandlers + 12 * s + 4 * w;
        put_u32(casino::kCasinoStateTable + 12 * s + 4 * w, at);
        fake(at, [this, s, w](PPCContext&, uint8_t* b) {
          mark(fmt::format("{}{}", kNames[w], s));
          if (on_handler) on_handler(kNames[w], s, b);
        });
      }
    }
  }
  casino::CasinoBlock& block() { return casino::casino_block(base); }
  void step() {
    ctx.r3 = casino::kCasinoBlockAddress;
    sub_82441288(ctx, base);
  }
  // Frames of the transition item (item 1) as its last start set them: the
  // hub-to-game fade gives 29, the game-to-hub fade 4; -1 when not started.
  int fade_item_length() {
    const auto& item = game::ui_text::display_item_set(base).items[1];
    return item.kind == 1 ? item.length.get() : -1;
  }
  void clear_fade_item() { game::ui_text::display_item_set(base).items[1].kind = 0; }

  std::function<void(char, uint32_t, uint8_t*)> on_handler;
};

}  // namespace velra::test
