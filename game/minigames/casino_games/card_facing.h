// The facing every card of the table takes: turned toward the camera's eye
// the way the world point under a fixed screen point is.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino {

constexpr uint32_t kFacingScreenPoint = 0x8228B310;
constexpr uint32_t kCameraEye = 0x839BC290;  // +416 of the camera block 0x839BC0F0

// Writes the card facing matrix (64 bytes) at out: the facing matrix from the
// camera's eye toward the world point under the fixed screen point.
void write_card_facing(PPCContext& ctx, uint8_t* base, uint32_t out);

}  // namespace velra::game::casino
