// For the tests of the girls' relations, gifts, daily items and location
// entry: the profiles and item records in guest memory, the current girl, the
// shared random generator seeded as std::mt19937, and a trace of the routines
// not yet translated that the code under test calls (a test answers them
// through `answer`).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

#include "game_test.h"
#include "item_table_pack_probe.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"
#include "vacation/vacation_menus/girl_profile.h"

namespace velra::test {

struct VacationCall {
  uint32_t address;
  int32_t r3, r4, r5;
};

class VacationTest : public GameTest {
 protected:
  static constexpr uint32_t kEngine = 0x83DC6870;
  static constexpr uint32_t kItemRecords = 0x83500000;  // 32 bytes per item id here

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, static_cast<int32_t>(guest::r32(c.r3)),
                       static_cast<int32_t>(guest::r32(c.r4)),
                       static_cast<int32_t>(guest::r32(c.r5))});
      if (answer) answer(address, c, b);
    });
    ctx.r3 = 0x83DC7238;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
    put_u32(0x82E53FE4, 0x83600000);  // item state words, all clear
    for (uint32_t g = 0; g < 9; ++g) {
      put_u8(game::items::kGirlCodeMap + g, static_cast<uint8_t>(g));
      put_u8(game::items::kModelVariants + g, static_cast<uint8_t>(10 + g));
    }
    for (uint32_t id = 0; id < 794; ++id) put_u32(0x82BEB0F0 + 4 * id, kItemRecords + 32 * id);
    for (uint32_t g = 0; g < 9; ++g)
      for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(g, k), 0xFFFF);
    for (uint32_t g = 0; g < 9; ++g) girl(g).partner = 254, girl(g).location = 14;
    put_u32(0x833B84C8, 4);  // vacation mode
    set_current(255);
    set_events({});
    arm_pack_probe(base);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  game::vacation::GirlProfile& girl(uint32_t g) { return game::vacation::profile(base, g); }
  // The current girl g (255: none).
  void set_current(uint32_t g) { put_u8(game::items::kGameStateBlock + 12561, g); }
  // The current girl's partner byte (254: none).
  void set_partner(uint8_t p) {
    const uint32_t g = game::items::current_girl(base);
    if (g < 9) girl(g).partner = p;
  }
  struct Event {
    uint8_t id;
    int8_t slot, screen;
  };
  // The image's nine scheduled events: the given ones first, the rest match
  // no time slot; none done.
  void set_events(std::initializer_list<Event> events) {
    for (uint32_t k = 0; k < 9; ++k) {
      const Event e = k < events.size() ? events.begin()[k] : Event{99, 100, 100};
      put_u8(0x82AB070C + 4 * k, e.id);
      put_u8(0x82AB070D + 4 * k, static_cast<uint8_t>(e.slot));
      put_u8(0x82AB070E + 4 * k, static_cast<uint8_t>(e.screen));
      put_u8(0x83989EAE + k, 0);
    }
  }
  void set_slot(int8_t counter) { put_u8(0x83989EA7, static_cast<uint8_t>(counter)); }
  void set_relation(uint32_t b, uint32_t a, uint8_t value) { girl(b).relation[a] = value; }
  // Item id with its type, girl mask and liking bytes for every girl.
  void set_item(uint32_t id, uint16_t type, uint16_t mask, uint8_t like) {
    const uint32_t r = kItemRecords + 32 * id;
    put_u16(r, type);
    put_u16(r + 16, mask);
    for (uint32_t g = 0; g < 9; ++g) put_u8(r + 18 + g, like);
  }
  void set_liking(uint32_t id, uint32_t g, uint8_t like) {
    put_u8(kItemRecords + 32 * id + 18 + g, like);
  }
  // Girl g's two-bit item state word bits for an item (2 = upper bit).
  void set_state(uint32_t id, uint32_t g, uint32_t bits) {
    const uint32_t w = 0x83600000 + 4 * id;
    put_u32(w, (u32(w) & ~(3u << (2 * g))) | bits << (2 * g));
  }
  void set_entry(uint32_t g, uint32_t k, uint16_t id, uint8_t state) {
    auto& e = game::items::entry(base, g, k);
    e.id = id;
    e.state = state;
    e.definition = kItemRecords + 32 * id;
  }

  void seed(uint32_t value) {
    ctx.r3 = kEngine;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  // The draw in [0, n) that the generator's next word y gives, y * n / 2^32.
  static uint32_t below(uint32_t y, uint32_t n) {
    return static_cast<uint32_t>(static_cast<uint64_t>(y) * n >> 32);
  }

  std::vector<VacationCall> calls_to(uint32_t address) const {
    std::vector<VacationCall> out;
    for (const VacationCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  std::vector<VacationCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
