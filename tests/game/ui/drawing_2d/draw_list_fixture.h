// Guest fixture of the 2D drawing layer tests: the UI draw list with layers,
// link nodes and a command area of the test's choosing, the virtual screen at
// the display size and the UI constants.
#pragma once

#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::test {

class Draw2DListFixture : public GameTest {
 protected:
  static constexpr uint32_t kHeads = 0x83E10000;
  static constexpr uint32_t kTails = 0x83E10100;
  static constexpr uint32_t kPool = 0x83E10200;
  static constexpr uint32_t kArea = 0x83E12000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::drawing_2d::kUnitValue, 1.0f);
    put_f32(game::drawing_2d::kZeroValue, 0.0f);
    put_f32(game::drawing_2d::kCentringFactor, 0.5f);
    put_f32(game::drawing_2d::kByteFactor, 1.0f / 128.0f);
    put_u32(game::drawing_2d::kDisplayWidth, 1280);
    put_u32(game::drawing_2d::kDisplayHeight, 720);
    auto& screen = game::drawing_2d::virtual_screen(base);
    screen.base_scale_x = 1.0f;
    screen.base_scale_y = 1.0f;
    screen.current_scale_x = 1.0f;
    screen.current_scale_y = 1.0f;
    auto& frame = game::drawing_2d::layout_frame(base);
    frame.colour_factor = 1.0f;
    frame.alpha_factor = 1.0f;
    frame.scale_x = 1.0f;
    frame.scale_y = 1.0f;
    set_up_list(16, 64, 0x1000);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // The UI list with `layers` empty layers, `nodes` link nodes and an area
  // of `bytes`.
  void set_up_list(int32_t layers, uint32_t nodes, uint32_t bytes) {
    auto& list = game::drawing_2d::draw_list(base, game::drawing_2d::kUiDrawList);
    list.heads = kHeads;
    list.tails = kTails;
    list.pool = kPool;
    list.area = kArea;
    list.layer_count = layers;
    list.pool_capacity = nodes;
    list.area_capacity = bytes;
    list.next_node = kPool;
    list.next_command = kArea;
    for (int32_t i = 0; i < layers; ++i) {
      put_u32(kHeads + 8 * i, 0);
      put_u32(kHeads + 8 * i + 4, 0);
      put_u32(kTails + 4 * i, kHeads + 8 * i);
    }
  }
  game::drawing_2d::Draw2DList& ui_list() {
    return game::drawing_2d::draw_list(base, game::drawing_2d::kUiDrawList);
  }
  // The commands of a layer, walked from its head node.
  std::vector<uint32_t> layer_commands(uint32_t layer) const {
    std::vector<uint32_t> out;
    for (uint32_t node = u32(kHeads + 8 * layer); node != 0; node = u32(node))
      out.push_back(u32(node + 4));
    return out;
  }
  // The layer holding `command`, or -1.
  int layer_of(uint32_t command) const {
    for (uint32_t l = 0; l < 16; ++l)
      for (uint32_t c : layer_commands(l))
        if (c == command) return static_cast<int>(l);
    return -1;
  }
};

}  // namespace velra::test
