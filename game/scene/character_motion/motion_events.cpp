// The event stream of a motion: byte-coded timed requests to the model
// instance layer (secondary motions of body parts), decoded one event at a
// time through the slot's event cursor while the motion plays.
#include "scene/character_motion/motion_players.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kEventScale = 0x821CB0B8;  // scales the byte operands given as floats

constexpr uint8_t kWait = 1;
constexpr uint8_t kChannelRequest = 32;  // parts 0-3 in the low bits of 0x20-0x23
constexpr uint8_t kPartialRequest = 36;
constexpr uint8_t kFixedRequest = 40;

bool in_prefix(uint8_t byte, uint8_t low) { return byte >= low && byte < low + 0x40; }

}  // namespace

// Decodes one event of the stream of cursor r3 for slot r4, r5 = the
// player's mirror flag (which swaps parts 0 and 1). An optional 0x40 prefix
// gives bits 8-13 of the first operand, an optional 0x80 prefix after it
// those of the second. A wait sets the frame at which the next event is
// due; an unknown opcode ends the stream and lets the caller's loop stop.
PPC_FUNC_IMPL(__imp__sub_82510B38) {
  const uint32_t cursor = r32(ctx.r3);
  const uint32_t slot = r32(ctx.r4);
  const uint32_t mirror = r32(ctx.r5);
  MotionEventCursor& r = guest::at<MotionEventCursor>(base, cursor);
  uint32_t p = r.next.get();
  uint32_t h1 = 0, h2 = 0;
  if (in_prefix(load_u8(base, p), 0x40)) h1 = load_u8(base, p++) & 0x3F;
  if (in_prefix(load_u8(base, p), 0x80)) h2 = load_u8(base, p++) & 0x3F;
  const uint8_t opcode = load_u8(base, p);
  uint8_t op = opcode;
  uint32_t part = 0;
  if ((opcode & 0x20) != 0) {
    op = opcode & 0xFC;
    part = opcode & 3;
  }
  if (mirror != 0 && part < 2) part ^= 1;
  auto operand = [&](uint32_t n) -> uint32_t { return load_u8(base, p + 1 + n); };
  const float scale = load_f32(base, kEventScale);
  uint32_t next = 0;
  switch (op) {
    case kWait:
      r.dueAt = static_cast<int32_t>(h2 << 8 | operand(0));
      next = p + 2;
      break;
    case kChannelRequest:
      next = p + 3;
      ctx.r3 = slot;
      ctx.r4 = part;
      ctx.r5 = h1 << 8 | operand(0);
      ctx.r6 = h2 << 8 | operand(1);
      sub_824B1D40(ctx, base);
      break;
    case kPartialRequest:
      next = p + 4;
      ctx.r3 = slot;
      ctx.r4 = part;
      ctx.r5 = h1 << 8 | operand(0);
      ctx.r6 = operand(0);
      ctx.r7 = h2 << 8 | operand(1);
      ctx.f1 = static_cast<float>(operand(2)) * scale;
      sub_824B1EA0(ctx, base);
      break;
    case kFixedRequest:
      next = p + 3;
      ctx.r3 = slot;
      ctx.r4 = part;
      ctx.r5 = mirror;
      ctx.r6 = h2 << 8 | operand(0);
      ctx.f1 = static_cast<float>(operand(1)) * scale;
      sub_824B1FC8(ctx, base);
      break;
    default:
      // End of the stream: the next event is never due this frame.
      r.dueAt = static_cast<int32_t>(static_cast<uint32_t>(r.frame.get()) + 1);
      break;
  }
  guest::at<MotionEventCursor>(base, cursor).next = next;
}
