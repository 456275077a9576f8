// Guest fixture shared by the menu layer and pop-up tests: the progress
// constants and a UI resource block whose id table gives every layer its
// own panel element and list element.
#pragma once

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/layout_walk_probe.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {

class UiLayerFixture : public GameTest {
 protected:
  static constexpr uint32_t kBlock = 0x83E20000;
  static constexpr uint32_t kRoot = 0x83E20100;
  static constexpr uint32_t kIds = 0x83E20200;
  static constexpr uint32_t kGroup = 0x83E20300;
  static uint32_t panel(uint32_t layer) { return 0x83E20400 + 0x40 * layer; }
  static uint32_t list_element(uint32_t layer) { return 0x83E20600 + 0x40 * layer; }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::ui::kRestProgress, 0.0f);
    put_f32(game::ui::kFullProgress, 1.0f);
    put_u32(game::ui::kUiResourceBlock, kBlock);
    put_u32(game::ui::kUiResourceBlock + 4, kGroup);
    put_u32(kBlock, kRoot);
    put_u32(kRoot + 36, kIds);
    watch_layout_element(base, kRoot, 0);  // the layout walk of the root reference 0
    for (uint32_t l = 0; l < 4; ++l) {
      put_u32(kIds + 4 * l, 0x00010000 | (l + 2));
      put_u32(kGroup + 4 * (l + 2), panel(l));
      put_u32(game::ui::layer_address(l), l);
      put_u32(game::ui::layer_address(l) + 12, list_element(l));
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
};

}  // namespace velra::test
