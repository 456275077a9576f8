// Fixture of the screen manager tests: a three-screen table and an overlay
// whose routines log their calls, the fade constants, and helpers to start
// the manager, request changes and returns and run updates.
#pragma once

#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {

class ScreenManagerFixture : public GameTest {
 protected:
  static constexpr uint32_t kTable = 0x83E00000;  // three 36-byte entries
  static constexpr uint32_t kOverlay = 0x83E00100;
  static constexpr uint32_t kCode =
      0x82500000;  // routine of screen s, field f: kCode + 0x100 s + f
  static constexpr uint32_t kRedirect = kCode + 0x400;
  static constexpr uint32_t kScreens = 3;
  static constexpr uint32_t kOverlayIndex = 3;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::screens::kFadeHigh, 1.0f);
    static constexpr std::pair<uint32_t, const char*> kFields[] = {
        {0, "enter"},       {4, "update"},        {12, "return_start"},
        {16, "return_end"}, {24, "change_start"}, {28, "change_end"}};
    for (uint32_t s = 0; s <= kOverlayIndex; ++s) {
      const uint32_t entry = s == kOverlayIndex ? kOverlay : kTable + 36 * s;
      const std::string name = s == kOverlayIndex ? "o" : std::to_string(s);
      for (const auto& [field, label] : kFields) {
        const uint32_t routine = kCode + 0x100 * s + field;
        put_u32(entry + field, routine);
        fake(routine, [this, text = name + "." + label](PPCContext& c, uint8_t*) {
          events.push_back(text);
          arguments.push_back(guest::r32(c.r4));
        });
      }
      put_u32(entry + 32, 0x1000 + s);  // argument word
    }
    fake(kRedirect, [this](PPCContext& c, uint8_t*) {
      events.push_back("redirect");
      redirects.push_back(guest::r32(c.r4));
    });
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { unbuilt.push_back(address); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  game::screens::ScreenManager& m() { return game::screens::manager(base); }

  // Starts the manager on `screen` with the fixture's table and overlay.
  void start(int8_t screen = 0, uint32_t overlay = kOverlay) {
    auto& mgr = m();
    mgr.current = screen;
    mgr.table = kTable;
    mgr.screen_count = kScreens;
    mgr.overlay = overlay;
    mgr.redirect = kRedirect;
    for (uint8_t& h : mgr.history) h = 255;
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_825A0D88(ctx, base);
    events.clear();
    arguments.clear();
  }
  void update(int times = 1) {
    for (int i = 0; i < times; ++i) sub_825A0FD8(ctx, base);
  }
  void change(uint8_t screen) {
    ctx.r3 = screen;
    sub_825A15D8(ctx, base);
  }
  void go_back(uint32_t steps) {
    ctx.r3 = steps;
    sub_825A1428(ctx, base);
  }
  size_t count(const std::string& event) const {
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
  }

  std::vector<std::string> events;
  std::vector<uint32_t> arguments;
  std::vector<uint32_t> redirects;
  std::vector<uint32_t> unbuilt;
};

}  // namespace velra::test
