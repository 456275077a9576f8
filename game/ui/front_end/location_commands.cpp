// Script commands for the location the scene plays at. The asset streaming
// manager keeps location data in a group of two entries; the current entry
// is the byte at 0x833B745F and the location shown by entry e the byte at
// 0x833B851C + e. The running script's location override (parameter byte
// +56, 0xFF = none) replaces the location a command names.
#include <cstddef>

#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kCurrentEntry = 0x833B745F;
constexpr uint32_t kLocationOverride =
    offsetof(fe::ScriptThread, params) + offsetof(fe::ScriptParams, location_override);
constexpr uint16_t kSoundBit = 0x0001;

uint32_t low_byte(const uint8_t* base, uint32_t thread, uint32_t k) {
  return fe::operand_u16(base, thread, k) & 0xFF;
}

uint32_t location_of(const uint8_t* base, uint32_t thread, uint32_t id) {
  const uint8_t forced = guest::load_u8(base, thread + kLocationOverride);
  return forced != 0xFF ? forced : id;
}

}  // namespace

// Requests location operand 2 (or the override) into entry operand 1.
PPC_FUNC_IMPL(__imp__sub_824BC000) {
  const uint32_t thread = guest::r32(ctx.r3);
  ctx.r3 = low_byte(base, thread, 1);
  ctx.r4 = location_of(base, thread, low_byte(base, thread, 2));
  ctx.r5 = 0;
  sub_82670E10(ctx, base);
  fe::complete_command(base, thread);
}

// Waits inside the manager until entry operand 1 is ready.
PPC_FUNC_IMPL(__imp__sub_824BC080) {
  const uint32_t thread = guest::r32(ctx.r3);
  ctx.r3 = low_byte(base, thread, 1);
  sub_82670FA8(ctx, base);
  fe::complete_command(base, thread);
}

// Makes location operand 1 (or the override) current, runs the location
// follow-up when the sound bit is set and operand 2 is not 0, and refreshes
// the scene.
PPC_FUNC_IMPL(__imp__sub_824BC0D8) {
  const uint32_t thread = guest::r32(ctx.r3);
  const uint32_t id = location_of(base, thread, low_byte(base, thread, 1));
  ctx.r3 = id;
  sub_82671360(ctx, base);
  const uint16_t options = guest::load_u16(base, thread + offsetof(fe::ScriptThread, option_bits));
  if ((options & kSoundBit) != 0 && fe::operand_u16(base, thread, 2) != 0) {
    ctx.r3 = id;
    sub_82670918(ctx, base);
  }
  sub_824C0108(ctx, base);
  fe::complete_command(base, thread);
}

// Releases the entry that holds location operand 1, if one does.
PPC_FUNC_IMPL(__imp__sub_824BC188) {
  const uint32_t thread = guest::r32(ctx.r3);
  ctx.r3 = low_byte(base, thread, 1);
  sub_82671250(ctx, base);
  const auto entry = static_cast<int8_t>(static_cast<uint8_t>(ctx.r3));
  if (entry != -1) {
    ctx.r3 = guest::sign_extend(entry);
    ctx.r4 = 0;
    sub_82671110(ctx, base);
  }
  fe::complete_command(base, thread);
}

// Waits (stop code 1) until the current location equals signed operand 1.
PPC_FUNC_IMPL(__imp__sub_824BC228) {
  const uint32_t thread = guest::r32(ctx.r3);
  const int32_t current =
      guest::load_u8(base, kLocationCodes + guest::load_u8(base, kCurrentEntry));
  if (current == fe::operand_s16(base, thread, 1)) {
    fe::complete_command(base, thread);
  } else {
    fe::wait_command(base, thread);
  }
}
