// Links of the sound manager to the engine's audio system: the hand-over of
// the output voice's parameter block at start-up, the detaching of a sound
// bank from the engine's sound records before the bank is destroyed, the
// clearing of the bank references of a range of engine sounds, and the full
// stop of every engine and audio-system sound.
#include "ppc/records/section_lock.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

uint32_t audio_system(const uint8_t* base) { return guest::load_u32(base, sm::kAudioSystemWord); }
uint32_t audio_engine(const uint8_t* base) {
  return guest::load_u32(base, audio_system(base) + sm::kAudioEngineOffset);
}

void enter(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  RtlEnterCriticalSection(ctx, base);
}
void leave(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  RtlLeaveCriticalSection(ctx, base);
}

}  // namespace

// Output-voice parameters: r3 = a 48-byte block. The block goes to the
// output voice's effect parameters (voice slot 8, effect 0, flags 1 and 3)
// and is kept at audio system +360.
PPC_FUNC_IMPL(__imp__sub_8265E038) {
  const uint32_t block = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t pair = frame.local(0x50);
  const uint32_t audio = audio_system(base);
  guest::store_u32(base, pair, block);
  guest::store_u32(base, pair + 4, sm::kOutputParamsSize);
  ctx.r3 = guest::load_u32(base, audio + sm::kAudioOutputVoice);
  ctx.r4 = 0;
  ctx.r5 = 1;
  ctx.r6 = 3;
  ctx.r7 = pair;
  sub_82713C60(ctx, base);
  guest::copy_guest(base, audio + sm::kAudioOutputParams, block, sm::kOutputParamsSize);
}

// Bank detach: r3 = a sound bank object (0 allowed). Every engine sound that
// plays from it through its first bank word loses its reference into the
// bank's data; then the bank destroys itself (slot 0), with the engine's
// lock still held once.
PPC_FUNC_IMPL(__imp__sub_8265EF88) {
  const uint32_t bank = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t engine = audio_engine(base);
  const uint32_t lock = engine + sm::kEngineLock;
  enter(ctx, base, lock);
  enter(ctx, base, lock);
  for (uint32_t sound = guest::load_u32(base, engine + sm::kEngineFirstSound); sound != 0;
       sound = guest::load_u32(base, sound + sm::kEngineSoundNext)) {
    if (bank != 0 && guest::load_u32(base, sound + sm::kEngineSoundBank) == bank) {
      guest::store_u32(base, sound + sm::kEngineSoundBankRef, 0);
    }
  }
  leave(ctx, base, lock);
  if (bank != 0) guest::call_virtual(ctx, base, bank, 0);
  leave(ctx, base, lock);
}

// Range clear: r3 = lowest sound id, r4 = highest. Under the engine's lock
// the engine sounds whose id lies in the range lose their reference into
// their bank's data.
PPC_FUNC_IMPL(__imp__sub_82660A40) {
  const uint32_t low = r32(ctx.r3), high = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x460);
  const uint32_t selection = frame.local(0x50);
  const uint32_t engine = audio_engine(base);
  guest::SectionLock locked(ctx, base, engine + sm::kEngineLock);
  guest::fill_guest(base, selection, 0, 4 * sm::kEngineSelectionCapacity);
  ctx.r3 = engine;
  ctx.r4 = low;
  ctx.r5 = high;
  ctx.r6 = selection;
  ctx.r7 = 5;
  sub_82752290(ctx, base);
  for (uint32_t i = 0; i < sm::kEngineSelectionCapacity; ++i) {
    const uint32_t sound = guest::load_u32(base, selection + 4 * i);
    if (sound == 0) break;
    guest::store_u32(base, sound + sm::kEngineSoundBankRef, 0);
  }
}

// Full stop: every engine sound, the audio system's selected sounds, then
// every audio-system sound.
PPC_FUNC_IMPL(__imp__sub_8265F1E0) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t audio = audio_system(base);
  ctx.r3 = audio_engine(base);
  ctx.r4 = 1;
  ctx.r5 = 1;
  ctx.r6 = 2;
  sub_827524D8(ctx, base);
  ctx.r3 = audio;
  ctx.r4 = 1;
  sub_8274CD28(ctx, base);
  ctx.r3 = audio;
  ctx.r4 = 0;
  ctx.r5 = 1;
  ctx.r6 = 2;
  sub_8274EB58(ctx, base);
}

namespace {

constexpr uint32_t kCueEngineWord = 0x8398A3F8;  // the cue/wave-bank engine interface
constexpr uint32_t kCreateBank = 5;              // its slot: image, size, 0, 0, result word
constexpr uint32_t kDestroyBank = 4;             // a bank's own slot: destroy
constexpr uint32_t kEngineSoundSecondBank = 984;

}  // namespace

// Bank creation: r3 = bank image, r4 = its byte size. Under the engine lock
// the cue/wave-bank engine makes the bank object; r3 = its address, or 0 when
// the engine refused.
PPC_FUNC_IMPL(__imp__sub_8265EF00) {
  const uint32_t image = r32(ctx.r3), size = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t result = frame.local(0x50);
  guest::store_u32(base, result, 0);
  uint32_t status = 0;
  {
    guest::SectionLock locked(ctx, base, audio_engine(base) + sm::kEngineLock);
    ctx.r4 = image;
    ctx.r5 = size;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = result;
    guest::call_virtual(ctx, base, guest::load_u32(base, kCueEngineWord), kCreateBank);
    status = r32(ctx.r3);
  }
  ctx.r3 = static_cast<int32_t>(status) < 0 ? 0 : guest::load_u32(base, result);
}

// Bank release: r3 = a sound bank object (0 allowed). Every engine sound that
// plays from it through its second bank word loses its reference into the
// bank's data; then the bank destroys itself (slot 4), with the engine's
// lock still held once.
PPC_FUNC_IMPL(__imp__sub_8265F040) {
  const uint32_t bank = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t engine = audio_engine(base);
  const uint32_t lock = engine + sm::kEngineLock;
  enter(ctx, base, lock);
  enter(ctx, base, lock);
  const uint32_t head = guest::load_u32(base, engine + sm::kEngineFirstSound);
  for (uint32_t sound = head == 0 ? 0 : guest::load_u32(base, head + sm::kEngineSoundNext);
       sound != 0; sound = guest::load_u32(base, sound + sm::kEngineSoundNext)) {
    if (bank != 0 && guest::load_u32(base, sound + kEngineSoundSecondBank) == bank) {
      guest::store_u32(base, sound + sm::kEngineSoundBankRef, 0);
    }
  }
  leave(ctx, base, lock);
  if (bank != 0) guest::call_virtual(ctx, base, bank, kDestroyBank);
  leave(ctx, base, lock);
}
