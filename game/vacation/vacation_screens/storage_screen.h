// What the item storage screen's handlers share: the action menu's layer,
// the texts in the player's language, the preview and the mode switch.
#pragma once

#include <cstdint>

#include "ppc/records/game_state_block.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_screens/storage_screen_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {

// UI layer 1 is the action menu: its list and its window record.
constexpr uint32_t kStorageActionLayer = 1;
constexpr uint32_t kStorageActionList = 0x833B94C0;
constexpr uint32_t kStorageActionWindow = 0x833B955C;
constexpr uint32_t kStorageFirstUse = 0x83971634;
constexpr uint32_t kStorageMessageBuffer = 0x833BC4B8;

// The text of message `id` in the player's language.
inline uint32_t storage_text(const uint8_t* base, int32_t id) {
  return ui_text::localized_text(base, id,
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

// Formats message `id` with the item's name (the empty text for an id
// without a record) into the message buffer; returns the buffer.
inline uint32_t format_storage_text(PPCContext& ctx, uint8_t* base, int32_t id, uint32_t item) {
  uint32_t name = ui_text::kEmptyText;
  if (item < records::kItemIds) {
    ctx.r3 = item;
    sub_825035F0(ctx, base);
    name = guest::r32(ctx.r3);
  }
  ctx.r3 = kStorageMessageBuffer;
  ctx.r4 = storage_text(base, id);
  ctx.r5 = name;
  sub_82781950(ctx, base);
  return kStorageMessageBuffer;
}

inline void show_storage_preview(PPCContext& ctx, uint8_t* base, uint32_t record, bool show) {
  ctx.r3 = show ? 1 : 0;
  ctx.r4 = record;
  sub_826B84D0(ctx, base);
}

inline void storage_mode_switch(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  ctx.r3 = record;
  ctx.r4 = state;
  sub_826E1080(ctx, base);
}

// A group byte outside 0 to 2 reads group 0's counts (the arrays hold three).
inline uint32_t storage_group_index(int8_t group) {
  const auto g = static_cast<uint8_t>(group);
  return g < kStorageGroups ? g : 0;
}
inline uint32_t storage_group_items(const StorageScreenRecord& s) {
  return s.item_counts[storage_group_index(s.group)].get();
}

}  // namespace velra::game::vacation
