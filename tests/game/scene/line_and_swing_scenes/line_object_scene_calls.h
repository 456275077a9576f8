// LineObjectCallsFixture: the render queue of RenderQueueTest and a log of
// the guest routines a line-object scene method reaches through the function
// table, each recorded as "name r3" (and r4 where asked), with an optional
// answer in r3.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "render/render_helpers/render_queue_test.h"

namespace velra::test {

class LineObjectCallsFixture : public RenderQueueTest {
 protected:
  static constexpr uint32_t kScene = 0x83E40000;
  static constexpr uint32_t kSceneTable = 0x83E40100;         // the scene's class table
  static constexpr uint32_t kItems = 0x83E41000;              // 141 items of 40 bytes
  static constexpr uint32_t kSlotCode = kCodeBase + 0x7F000;  // fake code, 4 apart

  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
    put_u32(kScene, kSceneTable);
    put_u32(kScene + 4, kItems);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
  }

  uint32_t item(uint32_t i) const { return kItems + 40 * i; }

  // Records every call of `address` as "name r3" ("name r3 r4" with `with_r4`),
  // then runs `then` when given.
  void log(uint32_t address, const std::string& name, bool with_r4 = false,
           std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, with_r4, then](PPCContext& c, uint8_t* b) {
      calls.push_back(with_r4
                          ? fmt::format("{} {:X} {:X}", name, guest::r32(c.r3), guest::r32(c.r4))
                          : fmt::format("{} {:X}", name, guest::r32(c.r3)));
      if (then) then(c, b);
    });
  }
  // A routine that answers r3 = `answer`, recorded like log().
  void answer(uint32_t address, const std::string& name, uint32_t answer) {
    log(address, name, false, [answer](PPCContext& c, uint8_t*) { c.r3 = answer; });
  }
  // Slot `slot` of the class table at `table` leads to a fresh fake code
  // address, recorded like log().
  uint32_t slot(uint32_t table, uint32_t slot, const std::string& name, bool with_r4 = false,
                std::function<void(PPCContext&, uint8_t*)> then = {}) {
    const uint32_t code = kSlotCode + 4 * slots++;
    put_u32(table + 4 * slot, code);
    log(code, name, with_r4, std::move(then));
    return code;
  }
  void cut(uint8_t mode, uint16_t number, uint8_t game_mode = 0, float frame = 0.0f) {
    put_u8(0x833B4C68, mode);
    put_u16(0x833B4C6E, number);
    put_f32(0x833B4C84, frame);
    put_u8(0x833B851B, game_mode);
  }
  void event(uint32_t active, uint32_t id) {
    put_u32(0x834204BC, active);
    put_u32(0x833B7454, id);
  }

  std::vector<std::string> calls;
  int slots = 0;
};

}  // namespace velra::test
