// Services the shop screen's routines share.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::vacation {

// Message sequence 0 back to its first state, waiting (through the asset
// wait callback, when fewer than three are set) for the current page's
// assets.
void wait_for_page_assets(PPCContext& ctx, uint8_t* base);

// The shop list's cursor position (0 for an empty list).
int32_t shop_cursor(PPCContext& ctx, uint8_t* base);
// The item id the open shop offers at a position of the page on show.
uint16_t shop_item_at(PPCContext& ctx, uint8_t* base, int32_t position);
// Enters a state of the shop's state machine.
void enter_shop_state(PPCContext& ctx, uint8_t* base, int32_t state);
// Says text t as the shop's own line: no voice, the shop's style.
void say_shop_text(PPCContext& ctx, uint8_t* base, uint32_t t);
// Shows the shop offer at a position in the preview (mode = enable value;
// asset -1 or 0xFFFF: the offer's own item).
void show_shop_preview(PPCContext& ctx, uint8_t* base, uint32_t mode, int32_t position,
                       uint64_t asset);
// The preview's fields for a fresh showing of item `item` (0xFFFF: none).
void set_shop_preview_fields(uint8_t* base, uint16_t item);
// The text of message m in the player's language.
uint32_t shop_message_text(const uint8_t* base, int32_t message);
// The current girl's item list entry `index` takes the variant asset of the
// shop kind's customisation: only a held entry of an ordinary item (kind
// byte 0) and a customisation code of 12 or less. An entry outside the list
// or no current girl changes nothing.
void apply_shop_variant(uint8_t* base, uint32_t index, uint16_t asset);

}  // namespace velra::game::vacation
