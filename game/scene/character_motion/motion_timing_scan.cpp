// Timing scan of a motion's script: without playing anything, the script is
// walked from its first command to its end, the frames its timing commands
// describe are added up, and three phase lengths (and one further mark) are
// published for the minigames that time their own events by a motion.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::r32;
using guest::store_u16;

// The result block, cleared by every scan.
constexpr uint32_t kBeforeMarkA = 0x8342D1F8;  // or the last motion's length without marks
constexpr uint32_t kMarkAToMarkB = 0x8342D1F0;
constexpr uint32_t kMarkBToEnd = 0x8342D1EC;
constexpr uint32_t kBeforeMarkC = 0x8342D1F4;
constexpr uint32_t kResults[] = {kBeforeMarkA, kMarkAToMarkB, kMarkBToEnd, kBeforeMarkC};

// Script lookup and command stepping of the motion scripts.
constexpr uint32_t kScriptOfMotion = 0x82515F30;
constexpr uint32_t kNextCommand = 0x825178A8;

constexpr uint16_t kEndCommand = 255;
constexpr uint32_t kNoMotion = 0xFFF;
constexpr uint32_t kFrameChunk = 0;  // chunk kind whose header holds the frame count

enum TimingCode : uint16_t {
  kStartMotion = 0,
  kAdvance = 1,
  kMarkA = 7,
  kMarkB = 8,
  kCut = 11,
  kMarkC = 35,
  kStartOwnMotion = 65,
  kStartNoMotion = 66,
  kPublishMarkA = 67,
  kPublishMarkB = 68,
};

struct Scan {
  int32_t elapsed = 0;
  int32_t position = 1;
  uint16_t length = 1;
  uint16_t mark_a = 0;
  uint16_t mark_b = 0;
};

// The frame count of a motion: the low half of its frame chunk's header. A
// motion without one counts no frames.
uint16_t motion_length(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t motion) {
  ctx.r3 = slot;
  ctx.r4 = motion;
  ctx.r5 = kFrameChunk;
  sub_82511AB8(ctx, base);
  const uint32_t chunk = r32(ctx.r3);
  return chunk == 0 ? 0 : static_cast<uint16_t>(load_u32(base, chunk));
}

int32_t signed_operand(const uint8_t* base, uint32_t command, uint32_t n) {
  return static_cast<int16_t>(load_u16(base, command + 2 * n));
}

void count(PPCContext& ctx, uint8_t* base, Scan& scan, uint32_t slot, uint32_t motion,
           uint32_t command) {
  switch (load_u16(base, command)) {
    case kStartMotion:
      scan.length =
          motion_length(ctx, base, slot, static_cast<uint32_t>(signed_operand(base, command, 1)));
      scan.position = signed_operand(base, command, 2);
      break;
    case kAdvance:
      scan.elapsed += signed_operand(base, command, 1) - scan.position;
      scan.position = signed_operand(base, command, 1);
      break;
    case kMarkA:
    case kPublishMarkA:
      scan.mark_a = static_cast<uint16_t>(scan.elapsed);
      if (load_u16(base, command) == kPublishMarkA) store_u16(base, kBeforeMarkA, scan.mark_a);
      break;
    case kMarkB:
    case kPublishMarkB:
      scan.mark_b = static_cast<uint16_t>(scan.elapsed);
      if (load_u16(base, command) == kPublishMarkB) store_u16(base, kMarkAToMarkB, scan.mark_b);
      break;
    case kCut: scan.length = static_cast<uint16_t>(scan.position); break;
    case kMarkC: store_u16(base, kBeforeMarkC, static_cast<uint16_t>(scan.elapsed)); break;
    case kStartOwnMotion:
      scan.length = motion_length(ctx, base, slot, motion);
      scan.position = signed_operand(base, command, 1);
      break;
    case kStartNoMotion:
      scan.length = motion_length(ctx, base, slot, kNoMotion);
      scan.position = 1;
      break;
    default: break;
  }
}

}  // namespace

// Timing scan of motion r4 of slot r3: r3 = 1 with the result block filled
// when the motion has a script, 0 (the block cleared) when it has none.
// Every command is counted, whatever conditional block it stands in. The walk
// ends at the end command, or where the script has no next command (a
// command the stepping does not know), which ends it the same way.
PPC_FUNC_IMPL(__imp__sub_82517A20) {
  const uint32_t slot = r32(ctx.r3), motion = r32(ctx.r4);
  for (uint32_t result : kResults) store_u16(base, result, 0);
  ctx.r3 = slot;
  ctx.r4 = motion;
  guest::call_indirect(ctx, base, kScriptOfMotion);
  uint32_t command = r32(ctx.r3);
  if (command == 0) {
    ctx.r3 = 0;
    return;
  }
  Scan scan;
  if (load_u16(base, command) != kEndCommand) {
    while (command != 0 && load_u16(base, command) != kEndCommand) {
      count(ctx, base, scan, slot, motion, command);
      ctx.r3 = command;
      ctx.r4 = 0;
      guest::call_indirect(ctx, base, kNextCommand);
      command = r32(ctx.r3);
    }
    store_u16(base, kMarkAToMarkB, scan.mark_b);
    store_u16(base, kBeforeMarkA, scan.mark_a);
  }
  if (scan.mark_a == 0 && scan.mark_b == 0) {
    store_u16(base, kBeforeMarkA, scan.length);
  } else {
    store_u16(base, kMarkBToEnd, static_cast<uint16_t>(scan.length - scan.mark_b));
    store_u16(base, kMarkAToMarkB, static_cast<uint16_t>(scan.mark_b - scan.mark_a));
  }
  ctx.r3 = 1;
}
