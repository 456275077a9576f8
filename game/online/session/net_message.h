// Host helpers of the session layer's messages: the local player's id, the
// clocks and the header builder that every sender of the layer shares.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::online {

// The local player's 64-bit id, from the provider whose address the image
// keeps at 0x821FC2CC (0 when the image has none).
uint64_t local_player_id(PPCContext& ctx, uint8_t* base);

// The system time in 100-ns units and the millisecond tick counter.
uint64_t system_time(PPCContext& ctx, uint8_t* base);
uint32_t tick_ms(PPCContext& ctx, uint8_t* base);

// Guest address of the peer record with the id (through the table's find),
// 0 when there is none.
uint32_t find_peer(PPCContext& ctx, uint8_t* base, uint64_t id);

// Clears `total` bytes at `message` and writes the header of `type`.
void build_header(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t type, uint32_t total,
                  uint16_t extra, uint64_t stamp);

}  // namespace velra::game::online
