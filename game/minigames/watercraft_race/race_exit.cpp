// The end of a race or of the local racer's part in it: the retirement, the
// close of the race's four windows, and the race exit that the game flow runs
// when it leaves the race mode. The exit undoes the start-up: character
// records, race fibers, the racers' physics and command records, the camera
// track slots the race used, the race sounds and the windows.
#include "minigames/watercraft_race/race_flow.h"
#include "velra_pch.h"

namespace velra::game::watercraft {
namespace {

constexpr int32_t kRetired = 4;
constexpr uint32_t kRaceWindowSlots[] = {10, 12, 11, 8};
constexpr Global<be<uint32_t>> kTextChannel2State{0x833BC7E8};
constexpr Global<uint8_t> kTextChannel2Byte{0x833BC784};
constexpr Global<be<uint32_t>> kTextChannel2Text{0x833BC7A0};
constexpr Global<be<uint32_t>> kTimingWordA{0x82E2DD20};
constexpr Global<be<uint32_t>> kTimingWordC{0x82E2DD30};
constexpr Global<uint8_t> kWaveSources{0x8342D1FA};
constexpr Global<uint8_t> kRaceSoundByte{0x83983F33};
constexpr Global<uint8_t> kCraftSlotsByte{0x83983F32};
constexpr uint32_t kCommandBytes = 4 * sizeof(CraftCommand);
constexpr uint32_t kRigBytes = 4 * sizeof(JetRig);
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kCameraRestWeight = 0x823EB8FC;
constexpr Global<be<int32_t>> kRaceSoundCount{0x839865C4};
constexpr uint32_t kRaceSounds = 0x834E749C;  // 124 bytes each, word +0 a sound table index
constexpr uint32_t kRaceSoundSize = 124;
constexpr uint32_t kSoundTable = 0x821CD8E8;  // 32 bytes each, word +0 the sound event
constexpr Global<be<uint32_t>> kSoundManager{0x83986698};

uint32_t camera_slot(uint8_t* base, uint32_t i) {
  return guest::load_u32(base, kCameraSlotsWord) + kCameraSlotSize * i;
}

void close_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

void clear_guest(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size) {
  ctx.r3 = address;
  ctx.r4 = 0;
  ctx.r5 = size;
  sub_829F0480(ctx, base);
}

void release_characters(PPCContext& ctx, uint8_t* base) {
  const uint32_t zero = guest::load_u32(base, kZero);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = k;
    sub_824FEC88(ctx, base);
    const uint32_t cs = character_state(k);
    for (const uint32_t off : {116u, 132u, 136u, 140u}) guest::store_u32(base, cs + off, zero);
    for (const uint32_t off : {10u, 58u, 93u, 144u, 145u}) guest::store_u8(base, cs + off, 0);
  }
}

void delete_race_fibers(PPCContext& ctx, uint8_t* base) {
  for (uint32_t n = 0; n < kStartListLimit; ++n) {
    const uint8_t slot = guest::load_u8(base, kRaceStartList + 8 * n);
    if (slot == 0xFF) break;
    if (slot >= kFiberSlotCount) continue;
    ctx.r3 = slot;
    sub_8258CE60(ctx, base);
  }
  ctx.r3 = kRaceFiberSlot;
  sub_8258CE60(ctx, base);
}

// Camera track slots 1 to 3 carry the race's tracks.
void release_camera_tracks(uint8_t* base) {
  for (uint32_t i = 1; i <= 3; ++i) {
    const uint32_t slot = camera_slot(base, i);
    if (guest::load_u32(base, slot + kCameraSlotActive) == 0) continue;
    for (const uint32_t off : {3596u, kCameraSlotActive, 3660u})
      guest::store_u32(base, slot + off, 0);
    if (guest::load_u32(base, kCameraIndexWord) == i)
      guest::store_u32(base, kCameraIndexWord, 0xFFFFFFFFu);
  }
}

void stop_race_sounds(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t options = frame.local(0x50);
  for (int32_t i = 0; i < kRaceSoundCount(base).get(); ++i) {
    const uint32_t entry = kRaceSounds + kRaceSoundSize * static_cast<uint32_t>(i);
    guest::store_u32(base, options, 5);
    ctx.r3 = kSoundManager(base);
    ctx.r4 = 0;
    ctx.r5 = guest::load_u32(base, kSoundTable + 32 * guest::load_u32(base, entry));
    ctx.r6 = guest::sign_extend(-2);
    ctx.r7 = static_cast<uint32_t>(i);
    ctx.r8 = guest::sign_extend(-2);
    ctx.r9 = options;
    sub_82667B00(ctx, base);
    guest::store_u32(base, entry + 4, 0);
    guest::store_u32(base, entry + 8, 0);
  }
}

// The current camera track slot, when it is one of the eight and active,
// gets its blend words reset and its rest weight back.
void reset_current_camera(uint8_t* base) {
  const uint32_t c = guest::load_u32(base, kCameraIndexWord);
  if (c >= kCameraSlotCount) return;
  const uint32_t slot = camera_slot(base, c);
  if (guest::load_u32(base, slot + kCameraSlotActive) == 0) return;
  guest::store_u32(base, slot + 2932, 1);
  guest::store_u32(base, slot + 2928, 1);
  guest::fill_guest(base, slot + 2880, 0, 48);
  guest::store_u32(base, slot + 48, guest::load_u32(base, kCameraRestWeight));
}

}  // namespace
}  // namespace velra::game::watercraft

using namespace velra::game::watercraft;

// Retires the local racer: progress state 4, the racers ranked again, the
// standings step, the race windows closed and the retirement noted.
PPC_FUNC_IMPL(__imp__sub_82641D90) {
  const uint32_t local = static_cast<uint32_t>(kLocalRacer(base).get());
  if (local < kRacerCount) progress(base, local).phase = kRetired;
  ctx.r3 = kRaceStatus;
  ctx.r4 = kRacerProgress;
  sub_82646DE8(ctx, base);
  sub_826474C8(ctx, base);
  sub_82640708(ctx, base);
  race_control(base).local_retired = 1;
}

// Closes the race's windows (slots 10, 12, 11 and 8).
PPC_FUNC_IMPL(__imp__sub_82640708) {
  for (const uint32_t slot : kRaceWindowSlots) close_slot(ctx, base, slot);
  kResultWindowWord(base) = -1;
}

// The race exit.
PPC_FUNC_IMPL(__imp__sub_82641EF0) {
  kTextChannel2State(base) = 4;
  kTextChannel2Byte(base) = 1;
  kTextChannel2Text(base) = 0;
  kRaceReady(base) = 0;
  kRestartRequest(base) = 0;
  if (guest::load_u64(base, kSessionRecord(base) + kSessionLeaveWord) != 0) sub_82641D90(ctx, base);
  sub_82640708(ctx, base);
  kSessionByte(base) = 0;
  kTimingWordA(base) = 0;
  kTimingWordC(base) = 1;
  release_characters(ctx, base);
  kWaveSources(base) = 0;
  kRaceSoundByte(base) = 0;
  delete_race_fibers(ctx, base);
  kRacersSetUp(base) = 0;
  for (uint32_t k = 0; k < kRacerCount; ++k) craft_state(base, craft_address(base, k)).present = 0;
  clear_guest(ctx, base, kCraftCommands, kCommandBytes);
  clear_guest(ctx, base, kJetRigs, kRigBytes);
  kCraftSlotsByte(base) = 0;
  kRaceActive(base) = 0;
  release_camera_tracks(base);
  close_slot(ctx, base, kRaceHudWindowSlot);
  stop_race_sounds(ctx, base);
  ctx.r3 = static_cast<uint32_t>(kLocalRacer(base).get());
  sub_826F4518(ctx, base);
  reset_current_camera(base);
  kResultWindowWord(base) = -1;
}
