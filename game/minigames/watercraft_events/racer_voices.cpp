// Character voice lines of the racers: the gated play of one line, the voice
// pause that keeps a racer from talking again too soon, and the racer that
// holds a race place. The pause is raised before the play, so a line the
// sound manager refuses still holds the racer quiet.
#include "minigames/watercraft_events/sound_random.h"
#include "minigames/watercraft_race/race_records.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using guest::r32;

namespace {

// `JetRacerSound`: 124 bytes per racer; +92 is the voice pause in frames.
constexpr uint32_t kRacerSounds = 0x834E74F4;
constexpr uint32_t kRacerSoundStride = 124;
constexpr uint32_t kVoicePause = 92;

// `JetSoundGlobals`: the racer count and the listener's racer index.
constexpr guest::Global<be<int32_t>> kSoundRacerCount{0x839865C4};
constexpr guest::Global<be<uint32_t>> kListener{0x839865C8};

constexpr uint32_t kUnitGain = 0x82063DE0;
constexpr uint32_t kVoiceDistanceLimit = 0x82063E7C;
constexpr uint32_t kFarPauseScale = 0x823EC460;
constexpr uint32_t kNearPauseScale = 0x823EC464;
constexpr uint32_t kSetPauseScale = 0x823EC468;

constexpr uint32_t kRacing = 2;
constexpr uint32_t kPlayingVoiceLimit = 50;
constexpr uint32_t kSoundGroupLimit = 40;

uint32_t pause_address(uint32_t k) { return kRacerSounds + kRacerSoundStride * k + kVoicePause; }
bool is_listener(uint8_t* base, uint32_t k) { return k == kListener(base).get(); }

// Raises racer k's pause to a drawn floor; never lowers it (the compare is
// unsigned, as the game's, so a pause gone negative stays).
void raise_voice_pause(PPCContext& ctx, uint8_t* base, uint32_t k) {
  const bool listener = is_listener(base, k);
  const uint32_t n = sound_random_scaled(ctx, base, listener ? kNearPauseScale : kFarPauseScale);
  const uint32_t floor = (listener ? 900u : 1350u) - n;
  if (k >= kRacerCount) return;
  if (guest::load_u32(base, pause_address(k)) < floor)
    guest::store_u32(base, pause_address(k), floor);
}

// Raises the pause and plays `event` for racer k, the racer being the voice's
// key and engine word; the sound manager's handle or -1.
uint64_t play_voice(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t k) {
  raise_voice_pause(ctx, base, k);
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.r5 = k;
  ctx.r6 = k;
  ctx.r8 = 1;
  ctx.r9 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitGain);
  sub_826676A0(ctx, base);
  return ctx.r3;
}

bool in_refusing_state(int32_t state) { return state == 11 || state == 12 || state == 13; }

}  // namespace

// Voice line r3 for racer r4 (4 or more: the console's racer); r6 nonzero
// refuses it in racer states 11 to 13. Only a racing racer talks; another
// racer than the listener only within the distance limit and while fewer than
// 50 sounds and 40 voices play. r3 = the handle, or -1 when refused.
PPC_FUNC_IMPL(__imp__sub_8264BAF8) {
  const uint32_t event = r32(ctx.r3);
  const bool refuse_flag = r32(ctx.r6) != 0;
  uint32_t k = r32(ctx.r4);
  if (k >= kRacerCount) k = static_cast<uint32_t>(kLocalRacer(base).get());
  const uint64_t refused = guest::sign_extend(-1);
  // A console racer word outside the four records has no racer to talk.
  if (k >= kRacerCount || race_slot(base, k).mode.get() != kRacing ||
      (refuse_flag && in_refusing_state(racer(base, k).state.get()))) {
    ctx.r3 = refused;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  if (!is_listener(base, k)) {
    ctx.r3 = kListener(base).get();
    ctx.r4 = k;
    sub_8264BC80(ctx, base);
    const float distance = static_cast<float>(ctx.f1);
    if (!(guest::load_f32(base, kVoiceDistanceLimit) > distance)) {
      ctx.r3 = refused;
      return;
    }
    sub_82669780(ctx, base);
    if (r32(ctx.r3) >= kPlayingVoiceLimit) {
      ctx.r3 = refused;
      return;
    }
    sub_82669650(ctx, base);
    if (r32(ctx.r3) >= kSoundGroupLimit) {
      ctx.r3 = refused;
      return;
    }
  }
  ctx.r3 = play_voice(ctx, base, event, k);
}

// Raises racer r3's voice pause after an accepted line.
PPC_FUNC_IMPL(__imp__sub_8264BE90) { raise_voice_pause(ctx, base, r32(ctx.r3)); }

// Sets racer r3's voice pause after particular moments: 360 less a draw for
// the listener, 660 less a draw for the others.
PPC_FUNC_IMPL(__imp__sub_8264BD00) {
  const uint32_t k = r32(ctx.r3);
  const bool listener = is_listener(base, k);
  const uint32_t n = sound_random_scaled(ctx, base, listener ? kSetPauseScale : kNearPauseScale);
  if (k >= kRacerCount) return;
  guest::store_u32(base, pause_address(k), (listener ? 360u : 660u) - n);
}

// The first racer whose race place is r3, or -1 (also for a negative place or
// no racers). At most the four racer records are scanned.
PPC_FUNC_IMPL(__imp__sub_8264BC30) {
  const int32_t place = static_cast<int32_t>(r32(ctx.r3));
  const int32_t count = kSoundRacerCount(base).get();
  ctx.r3 = guest::sign_extend(-1);
  if (place < 0 || count <= 0) return;
  const uint32_t n =
      count < static_cast<int32_t>(kRacerCount) ? static_cast<uint32_t>(count) : kRacerCount;
  for (uint32_t k = 0; k < n; ++k) {
    if (display(base, k).rank.get() == place) {
      ctx.r3 = k;
      return;
    }
  }
}
