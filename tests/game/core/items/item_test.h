// Fixture of the item and shop tests: item definitions of the test's own
// behind the definition table, permissions for every girl and helpers to put
// items into a girl's list and to snapshot the item and game-state memory.
#pragma once

#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "core/items/items.h"

namespace velra::test {

class ItemTest : public MainLoopTest {
 protected:
  static constexpr uint32_t kDefinitions = 0x82D00000;  // 32 bytes per id
  static constexpr uint32_t kStateWords = 0x82D10000;   // one word per id

  void SetUp() override {
    MainLoopTest::SetUp();
    using namespace velra::game::items;
    for (uint32_t id = 0; id < 794; ++id)
      put_u32(kDefinitionTable + 4 * id, kDefinitions + 32 * id);
    put_u32(kPermissionWords, 0xFFFF);  // group 0 may use everything
    put_u32(kItemStateWords, kStateWords);
    for (uint32_t g = 0; g < kGirlCount; ++g) {
      clear(g);
      put_u32(kSignatureOutfits + 4 * g, 40 + g);
      put_u32(kDefaultOutfits + 4 * g, 20 + g);
      put_u8(kModelVariants + g, static_cast<uint8_t>(g));
    }
    for (uint32_t i = 0; i < 17; ++i) put_u8(kAssetSlots + 20 * i + 6, 0xEE);  // no slot matches
    for (uint32_t code = 0; code < 9; ++code)
      put_u8(kGirlCodeMap + code, static_cast<uint8_t>(code));
  }

  void define(uint32_t id, int16_t type, uint16_t flags = 0, int16_t value = 0, int8_t initial = 0,
              uint8_t stock = 0, uint16_t mask = 0xFFFF, int32_t text = -1) {
    const uint32_t d = kDefinitions + 32 * id;
    put_u16(d + 0, static_cast<uint16_t>(type));
    put_u16(d + 2, flags);
    put_u16(d + 4, static_cast<uint16_t>(value));
    put_u8(d + 12, static_cast<uint8_t>(initial));
    put_u16(d + 14, stock);
    put_u16(d + 16, mask);
    put_u32(d + 28, static_cast<uint32_t>(text));
  }
  void clear(uint32_t girl) {
    ctx.r3 = girl;
    sub_825036D0(ctx, base);
  }
  int32_t add(uint32_t id, uint32_t girl) {
    ctx.r3 = id;
    ctx.r4 = girl;
    sub_82503728(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  int32_t call(void (*fn)(PPCContext&, uint8_t*), uint64_t r3 = 0, uint64_t r4 = 0,
               uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  velra::game::items::ItemEntry& item(uint32_t girl, uint32_t k) {
    return velra::game::items::entry(base, girl, k);
  }
  void set_current_girl(uint8_t code) { velra::game::items::kGirlCode(base) = code; }

  // The memory the item code owns or reads per girl: the item lists, shops,
  // stock and expired-item tables, and the whole game-state block.
  std::vector<uint8_t> snapshot() const {
    auto out = bytes(0x83420900, 0x83423A00 - 0x83420900);
    const auto state = bytes(velra::game::items::kGameStateBlock, 13816);
    out.insert(out.end(), state.begin(), state.end());
    return out;
  }
};

}  // namespace velra::test
