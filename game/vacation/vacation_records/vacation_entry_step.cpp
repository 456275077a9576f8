// The step the game flow runs when the vacation mode's main screen is
// entered: the scene decision, the music fade-out and sound stop, the
// counter slots cleared and their finish sound switched on, the main screen's timeline track and
// the one-time finish of the pending picture saves. Main thread.
#include "minigames/minigame_presentation/money_counter.h"
#include "velra_pch.h"

namespace {

using guest::r32;

constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kCurrentScreen = 0x834BCFE0;
constexpr uint32_t kMusicRecord = 0x8398A3F4;  // word +124: the music controller
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTrack = 6;
constexpr uint32_t kTrack6Active = 6 * 4144 + 3620;  // within the player's track array
constexpr uint32_t kPicturesPending = 0x83986CA8;
constexpr uint32_t kPicturesLatch = 0x83986CAC;

bool track6_active(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kPlayer + 928) + kTrack6Active) != 0;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_826CDB10) {
  guest::store_u8(base, kSceneByte, 255);
  ctx.r3 = guest::sign_extend(-1);
  sub_826CDEF0(ctx, base);
  guest::store_u8(base, kCurrentScreen, guest::load_u8(base, kSceneByte));
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, kMusicRecord) + 124);
  sub_82745140(ctx, base);
  ctx.r3 = 5;
  sub_82669180(ctx, base);
  for (uint32_t slot = 0; slot < 5; ++slot) {
    ctx.r3 = 0;
    ctx.r4 = slot;
    sub_826CDE68(ctx, base);
  }
  guest::store_u32(base, velra::game::minigame_presentation::kMoneyCounterFinishSound, 1);
  guest::store_u32(base, 0x83975798, 0);
  guest::store_u32(base, 0x82E2DD24, 0);
  if (!track6_active(base) && guest::load_u8(base, kSceneByte) == 1) {
    ctx.r3 = kPlayer;
    ctx.r4 = kTrack;
    sub_82418C88(ctx, base);
  }
  if (track6_active(base)) guest::store_u32(base, kPlayer + 968, kTrack);
  if (guest::load_u32(base, kPicturesPending) != 0 && guest::load_u32(base, kPicturesLatch) == 0) {
    ctx.r3 = 1;
    sub_826BFF50(ctx, base);
    guest::store_u32(base, kPicturesLatch, 1);
  }
}
