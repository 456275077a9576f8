// The online menu's three-item selector at 0x83C24AC4 (parent the online
// menu 0x82E28884), built once at start-up.
#include "velra_pch.h"

namespace {

constexpr uint32_t kMenuSelector = 0x83C24AC4;
constexpr uint32_t kOnlineMenu = 0x82E28884;
constexpr uint32_t kItemNodes = 0x821E36EC;
constexpr uint32_t kItemWidth = 0x823EB8B8;  // float
constexpr uint32_t kSelectorTable = 0x823BD8A8;
constexpr uint32_t kItems = 156, kItemArray = 148, kItemCount = 152, kItemSize = 8;
constexpr uint32_t kCount = 3;

}  // namespace

// Start-up constructor of the menu selector: builds 0x83C24AC4 whatever r3
// holds, as a three-item selector under the online menu, then gives it its
// own method table and the item entries {0, 1, 2} (their states are set at
// each entry of the menu) with the count word 3 behind them. r3 = the
// selector.
PPC_FUNC_IMPL(__imp__sub_8255CD60) {
  ctx.r3 = kMenuSelector;
  ctx.r4 = kOnlineMenu;
  ctx.r5 = kItemNodes;
  ctx.r6 = kCount;
  ctx.r8 = 0;
  ctx.f1 = guest::load_f32(base, kItemWidth);
  sub_82563730(ctx, base);
  for (uint32_t i = 0; i <= kCount; ++i)
    guest::store_u32(base, kMenuSelector + kItems + kItemSize * i, i);
  guest::store_u32(base, kMenuSelector + kItemArray, kMenuSelector + kItems);
  guest::store_u32(base, kMenuSelector + kItemCount, kCount);
  guest::store_u32(base, kMenuSelector, kSelectorTable);
  ctx.r3 = kMenuSelector;
}
