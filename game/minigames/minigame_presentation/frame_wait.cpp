// The one-shot frame timer of the minigames' rules, kept in the caller's
// record: it answers 1 once the given number of frames has passed and then
// starts afresh. Frames are not counted while the game is paused.
#include "velra_pch.h"

namespace {

// FrameTimer fields in the caller's record.
constexpr uint32_t kStarted = 40;  // u8, 0: the next call starts a period
constexpr uint32_t kCounter = 44;  // u32 frames counted
constexpr uint32_t kBase = 48;     // u32
constexpr uint32_t kRunning = 52;  // u8
constexpr uint32_t kPauseByte = 0x833B74B1;

void clear(uint8_t* base, uint32_t record) {
  guest::store_u32(base, record + kCounter, 0);
  guest::store_u32(base, record + kBase, 0);
}

}  // namespace

// r3 = record holding the timer, r4 = period in frames; r3 = 1 once the
// period has run out (the test comes before this call's frame, so a period
// of N answers 1 on call N + 1, a period of 0 at once), else 0.
PPC_FUNC_IMPL(__imp__sub_8246F7F0) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t period = guest::r32(ctx.r4);
  if (guest::load_u8(base, record + kStarted) == 0) {
    clear(base, record);
    guest::store_u8(base, record + kRunning, 1);
    guest::store_u8(base, record + kStarted, 1);
  }
  const uint32_t counter = guest::load_u32(base, record + kCounter);
  const bool out = counter - guest::load_u32(base, record + kBase) >= period;
  if (guest::load_u8(base, record + kRunning) != 0 && guest::load_u8(base, kPauseByte) == 0)
    guest::store_u32(base, record + kCounter, counter + 1);
  if (out) {
    guest::store_u8(base, record + kStarted, 0);
    guest::store_u8(base, record + kRunning, 0);
    clear(base, record);
  }
  ctx.r3 = out ? 1 : 0;
}
