// The wait callbacks that the vacation screens hand to message sequences and
// to the screen manager's wait list: each answers r3 = 1 once the thing it
// waits for is there, else 0, and keeps no state. Also the empty routine the
// vacation screen tables name where nothing is to be done.
#include "vacation/vacation_records/location_screen.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kNoAsset = 0xFFFF;
constexpr uint32_t kAnyCharacter = 255;
constexpr uint32_t kNoSlot = 0xFFFFFFFF;
constexpr uint32_t kStreamingState = 0x839472DA;  // byte +2 of the streaming manager
constexpr uint8_t kStreamingIdle = 255;

}  // namespace

// Text channels: r3 = 1 when text channels 0 to 3 are all idle (state 4),
// else 0.
PPC_FUNC_IMPL(__imp__sub_826E4450) {
  ctx.r3 = velra::game::vacation::text_channels_idle(base) ? 1 : 0;
}

// Model: r3 = guest address of a u16 asset id, or 0. r3 = 1 once an asset
// slot holds that asset for any character; 0 before, for a null address and
// for the id 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_826E44A0) {
  const uint32_t at = guest::r32(ctx.r3);
  if (at == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t id = guest::load_u16(base, at);
  if (id == kNoAsset) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = id;
  ctx.r4 = kAnyCharacter;
  sub_8266F6A8(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) == kNoSlot ? 0 : 1;
}

// 2D resource: r3 = guest address of a 2D slot word. r3 = 1 when the word is
// -1 (no slot) or the slot's load has finished, else 0.
PPC_FUNC_IMPL(__imp__sub_826E4508) {
  const uint32_t slot = guest::load_u32(base, guest::r32(ctx.r3));
  if (slot == kNoSlot) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = slot;
  ctx.r4 = 0;
  sub_824DB928(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) != 0 ? 1 : 0;
}

// Streaming: r3 = 1 when the asset streaming manager is idle, else 0.
PPC_FUNC_IMPL(__imp__sub_826E4558) {
  ctx.r3 = guest::load_u8(base, kStreamingState) == kStreamingIdle ? 1 : 0;
}

// Does nothing.
PPC_FUNC_IMPL(__imp__sub_826E3F80) {}
