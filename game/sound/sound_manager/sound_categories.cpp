// Sound categories and the volume of a voice's engine sounds.
//
// A sound entry of the loaded sound data either carries its own volume and
// output-level record (volume mode 0) or defers both to one of the twelve
// categories of the static category table (mode 1). The category table is
// reached through the descriptor whose address is the word 0x83986694; its
// 40-byte records run in id order and the record with id 12 ends it.
#include "ppc/records/section_lock.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kSceneEventCategory = 3;  // looked up as 4 during scene event 1
constexpr uint32_t kSceneEventAlias = 4;

uint32_t category_record(uint8_t* base, uint32_t id) {
  if (id == kSceneEventCategory && static_cast<int32_t>(guest::load_u32(base, kEventActive)) > 0 &&
      guest::load_u32(base, kCurrentEvent) == 1) {
    id = kSceneEventAlias;
  }
  const uint32_t descriptor = guest::load_u32(base, kCategoryDescriptor);
  if (descriptor == 0) return 0;
  uint32_t record = guest::load_u32(base, descriptor);
  if (record == 0) return 0;
  // The end record follows the twelve categories; a table that lacks it
  // answers 0 rather than running on through memory.
  for (uint32_t n = 0; n < kCategoryLookupLimit; ++n, record += sizeof(SoundCategory)) {
    const uint32_t record_id = guest::at<SoundCategory>(base, record).id;
    if (record_id == id || record_id == kCategoryTableEnd) return record;
  }
  return 0;
}

float effective_volume(uint8_t* base, uint32_t entry) {
  const auto& e = guest::at<SoundEntry>(base, entry);
  if (e.volume_mode != 1) return e.own_volume;
  const uint32_t category = category_record(base, e.category);
  if (category == 0) return guest::load_f32(base, kCategoryFallbackVolume);
  return guest::at<SoundCategory>(base, category).volume;
}

uint32_t output_level_record(uint8_t* base, uint32_t entry) {
  const auto& e = guest::at<SoundEntry>(base, entry);
  if (e.volume_mode != 1) return guest::load_u32(base, kOutputLevelFileWord) + e.level_offset;
  const uint32_t category = category_record(base, e.category);
  return category == 0 ? 0 : uint32_t{guest::at<SoundCategory>(base, category).level_record};
}

uint32_t audio_engine(uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kAudioSystemWord) + kAudioEngineField);
}

}  // namespace

// Category record: r4 = category id. r3 = the SoundCategory with that id, the
// id-12 end record for an id no earlier record carries, 0 without a table.
// Id 3 counts as 4 while scene event 1 runs.
PPC_FUNC_IMPL(__imp__sub_82661A20) { ctx.r3 = category_record(base, r32(ctx.r4)); }

// Effective volume: r3 = address of a word holding a sound entry. f1 = the
// category's volume for volume mode 1 (0x821CB62C without a record), else
// the entry's own volume.
PPC_FUNC_IMPL(__imp__sub_82661F38) {
  ctx.f1 = effective_volume(base, guest::load_u32(base, r32(ctx.r3)));
}

// Output-level record: r3 = address of a word holding a sound entry. r3 = the
// category's record for volume mode 1 (0 without a record), else the entry's
// own record inside the sound data file of the word 0x83CAB72C.
PPC_FUNC_IMPL(__imp__sub_82661FB0) {
  ctx.r3 = output_level_record(base, guest::load_u32(base, r32(ctx.r3)));
}

namespace {

// Sends an instance's effective volume and output-level record to the audio
// engine sounds of its handle.
void send_volume(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  const auto& inst = guest::at<SoundInstance>(base, instance);
  const uint32_t entry = inst.entry;
  const float effective = effective_volume(base, entry);
  const uint32_t level = output_level_record(base, entry);
  ctx.r3 = audio_engine(base);
  ctx.r4 = guest::sign_extend(inst.engine_handle);
  ctx.r5 = 1;
  ctx.r6 = 3;
  ctx.r7 = level;
  ctx.f1 = effective;
  sub_82752AC0(ctx, base);
}

// For each instance of a voice, under the engine's lock: every engine sound
// of the instance's handle whose vector follows a source (the word at
// `source_field`, 0 = none) takes the source's 16 bytes into its own vector
// at `own_field` and stops following it.
void keep_engine_vectors(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t source_field,
                         uint32_t own_field) {
  guest::Frame frame(ctx, base, 96 + 4 * kSelectionCapacity);
  const uint32_t list = frame.local(96);
  for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
    const uint32_t engine = audio_engine(base);
    guest::SectionLock lock(ctx, base, engine + kEngineLockField);
    guest::fill_guest(base, list, 0, 4 * kSelectionCapacity);
    ctx.r3 = engine;
    ctx.r4 = guest::sign_extend(guest::at<SoundInstance>(base, instance).engine_handle);
    ctx.r5 = 1;
    ctx.r6 = list;
    ctx.r7 = 3;
    sub_82752290(ctx, base);
    for (uint32_t i = 0; i < kSelectionCapacity; ++i) {
      const uint32_t sound = guest::load_u32(base, list + 4 * i);
      if (sound == 0) break;
      const uint32_t source = guest::load_u32(base, sound + source_field);
      if (source == 0) continue;
      guest::copy_guest(base, sound + own_field, source, 16);
      guest::store_u32(base, sound + source_field, 0);
    }
    return true;
  });
}

// Engine sound fields of the followed position (the orientation pair is
// kEngineSoundSource / kEngineSoundPosition).
constexpr uint32_t kEnginePositionSource = 416;
constexpr uint32_t kEngineOwnPosition = 432;

}  // namespace

// Set a voice's volume: r3 = SoundVoice, f1 = volume. Entries of volume mode
// 0 take it as their own volume (shared by every instance of the entry); each
// instance's engine sounds then get the entry's effective volume and output
// level record from the audio engine.
PPC_FUNC_IMPL(__imp__sub_826629F8) {
  const uint32_t voice = r32(ctx.r3);
  const float volume = static_cast<float>(ctx.f1);
  for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
    auto& e = guest::at<SoundEntry>(base, guest::at<SoundInstance>(base, instance).entry);
    if (e.volume_mode == 0) e.own_volume = volume;
    send_volume(ctx, base, instance);
    return true;
  });
}

// Re-apply a voice's volumes: r3 = SoundVoice. Each instance's engine sounds
// get its entry's effective volume and output-level record again; no entry
// is changed.
PPC_FUNC_IMPL(__imp__sub_82662C50) {
  const uint32_t voice = r32(ctx.r3);
  for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
    send_volume(ctx, base, instance);
    return true;
  });
}

// Keep positions: r3 = SoundVoice. The engine sounds of its instances that
// follow a moving position keep the last one as their own.
PPC_FUNC_IMPL(__imp__sub_82662D38) {
  keep_engine_vectors(ctx, base, r32(ctx.r3), kEnginePositionSource, kEngineOwnPosition);
}

// Detach a voice's engine sounds from their orientation sources: r3 =
// SoundVoice. Under the engine's lock, every engine sound of each instance's
// handle that follows a source takes the source's vector as its own and
// stops following it.
PPC_FUNC_IMPL(__imp__sub_82662E40) {
  keep_engine_vectors(ctx, base, r32(ctx.r3), kEngineSoundSource, kEngineSoundPosition);
}
