// The casino's end, reached through the game flow's event table when the
// casino event ends: it gives the hub bundle's memory back, unloads the 2D
// resource slots, deletes the casino task and resets what the casino's
// tables leave behind. It does nothing when the casino is not running, so a
// second call is harmless.
#include "minigames/casino_games/casino_block.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr uint32_t kCasinoTaskSlot = 4;
constexpr uint32_t kProtectReadWrite = 4;
// Byte +10 of the four 152-byte character state records.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterStateCount = 4;
constexpr uint32_t kHubFlag = 0x833B8514;
constexpr uint32_t kCardModelCount = 0x83A20330;  // count of the draw list at 0x83A1B330
constexpr uint32_t kModelDrawCount = 0x83AB3830;  // count of the entry list at 0x83A9C130
constexpr uint32_t kCasinoDialogueByte = 0x83983FA4;
// Step bytes +0x1F1 and +0x1F2 rest at 1, the others at 0.
constexpr uint32_t kStepBytesAtOne[] = {5, 6};
constexpr uint32_t kPresentationBlock = 0x83A920E0;
constexpr uint32_t kTablePresentation = 0x839F1E10;

}  // namespace

// Casino end: no arguments, no result.
PPC_FUNC_IMPL(__imp__sub_82441148) {
  CasinoBlock& block = casino_block(base);
  if (block.running == 0) return;
  const uint32_t bundle = block.hub_bundle;
  ctx.r3 = bundle;
  sub_8266A1B8(ctx, base);
  if (const uint32_t size = r32(ctx.r3); size != 0) {
    ctx.r3 = bundle;
    ctx.r4 = size;
    ctx.r5 = kProtectReadWrite;
    sub_82782550(ctx, base);
  }
  for (int i = 0; i < 2; ++i) {
    ctx.r3 = bundle;
    sub_8266A3B8(ctx, base);
  }
  sub_824DC040(ctx, base);
  ctx.r3 = kCasinoTaskSlot;
  sub_8258CE60(ctx, base);
  block.running = 0;
  for (uint32_t k = 0; k < kCharacterStateCount; ++k)
    guest::store_u8(base, kCharacterStates + kCharacterStateSize * k + 10, 0);
  guest::store_u8(base, kHubFlag, 0);
  guest::store_u32(base, kCardModelCount, 0);
  guest::store_u32(base, kModelDrawCount, 0);
  guest::store_u8(base, kCasinoDialogueByte, 0);
  for (uint8_t& b : block.step_bytes) b = 0;
  for (uint32_t i : kStepBytesAtOne) block.step_bytes[i] = 1;
  ctx.r3 = kPresentationBlock;
  sub_82461528(ctx, base);
  ctx.r3 = kTablePresentation;
  sub_82438648(ctx, base);
}
