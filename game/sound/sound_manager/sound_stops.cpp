// Bulk stops of the sound manager's voices and the stop of one engine-level
// sound.
//
// A level stop gives every voice above level L the removal countdown L and
// hands L to the audio layer as the stop parameter of its instances; level 0
// ends every script and lets the next voice update remove every voice. A
// category stop silences every instance except those of one category. Nothing
// is unlinked or freed here: the per-frame voice update removes voices and
// instances later. No lock is taken (main thread only, like the play entries).
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

// Stop-kind tables are game data ended by id 302; a table that lost its end
// record is not read past this many records.
constexpr uint32_t kStopKindScanLimit = 1024;

constexpr uint32_t kNotFound = 0xFFFFFFFF;

// The index of the record with `id` in a stop-kind table, kNotFound at its end
// record or at the scan limit.
uint32_t find_stop_record(uint8_t* base, uint32_t table, uint32_t id) {
  for (uint32_t i = 0; i < kStopKindScanLimit; ++i) {
    const uint32_t record_id = guest::at<StopKindRecord>(base, table + 16 * i).id;
    if (record_id == id) return i;
    if (record_id == kStopKindEnd) break;
  }
  return kNotFound;
}

uint32_t first_instance_address(uint32_t voice) {
  return voice + offsetof(SoundVoice, instances) + offsetof(SoundList, sentinel_next);
}

// Calls the instance stop for every instance of a voice, reading each node's
// next word after the call.
template <typename Filter>
void stop_instances(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t parameter,
                    Filter&& wanted) {
  const uint32_t sentinel = first_instance_address(voice);
  for (uint32_t node = guest::load_u32(base, sentinel); in_list(node, sentinel);
       node = guest::load_u32(base, node)) {
    if (!wanted(node)) continue;
    ctx.r3 = node;
    ctx.r4 = parameter;
    sub_82668EB0(ctx, base);
  }
}

}  // namespace

// Stop kind of instance r3, from the stop id (word +4) of its sound entry:
// found in the first table, kind 3 for mode 1, 1 for mode 2, 2 for any other
// mode; else found in the second table, kind 0; else kind 3 (no engine call).
PPC_FUNC_IMPL(__imp__sub_82668DE0) {
  const uint32_t entry = guest::at<SoundInstance>(base, r32(ctx.r3)).entry;
  const uint32_t id = guest::at<SoundEntry>(base, entry).stop_kind_id;
  uint32_t kind = kStopNone;
  const uint32_t modal = find_stop_record(base, kStopKindModes, id);
  if (modal != kNotFound) {
    const uint32_t mode = guest::at<StopKindRecord>(base, kStopKindModes + 16 * modal).mode;
    kind = mode == 1 ? kStopNone : mode == 2 ? kStopStream : kStopSystem;
  } else if (find_stop_record(base, kStopKindEngine, id) != kNotFound) {
    kind = kStopEngine;
  }
  ctx.r3 = kind;
}

// Stops instance r3 once with parameter r4: by its stop kind the audio engine
// (kind 0) or the audio system (kind 1: its stream, parameter + 2; kind 2: its
// sounds) is told to stop the engine sound, then the stop-issued word (+168)
// is set. An instance stopped before is left as it is.
PPC_FUNC_IMPL(__imp__sub_82668EB0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t parameter = r32(ctx.r4);
  auto& node = guest::at<SoundInstance>(base, instance);
  if (node.stop_issued != 0u) {
    node.stop_issued = 1u;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = instance;
  sub_82668DE0(ctx, base);
  const uint32_t kind = r32(ctx.r3);
  const uint32_t audio = guest::load_u32(base, kAudioObjectWord);
  const uint32_t handle = static_cast<uint32_t>(node.engine_handle.get());
  // Kinds 0 and 2 name the engine sound by its handle and fade it over the
  // parameter + 1; kind 1 stops the stream with the parameter + 2.
  auto stop_by_handle = [&](uint32_t object, PPCFunc* stop) {
    ctx.r3 = object;
    ctx.r4 = handle;
    ctx.r5 = 1;
    ctx.r6 = 3;
    ctx.r7 = parameter + 1;
    stop(ctx, base);
  };
  if (kind == kStopEngine) {
    stop_by_handle(guest::load_u32(base, audio + kAudioEngineOffset), sub_827527A8);
  } else if (kind == kStopSystem) {
    stop_by_handle(audio, sub_8274EC10);
  } else if (kind == kStopStream) {
    ctx.r3 = audio;
    ctx.r4 = parameter + 2;
    sub_8274CD28(ctx, base);
  }
  guest::at<SoundInstance>(base, instance).stop_issued = 1u;
}

// Stop by level: r3 = level L. L = 0 ends every voice's script and sets its
// countdown to 0 without stopping an instance (the next voice update removes
// them all); otherwise every voice whose countdown is negative or above L has
// its instances stopped with parameter L and gets countdown L.
PPC_FUNC_IMPL(__imp__sub_82669180) {
  const uint32_t level = r32(ctx.r3);
  const uint32_t manager = guest::load_u32(base, kSoundManagerWord);
  guest::Frame frame(ctx, base, 112);
  const uint32_t sentinel = voice_list_sentinel(manager);
  for (uint32_t voice = guest::load_u32(base, sentinel); in_list(voice, sentinel);
       voice = guest::load_u32(base, voice)) {
    auto& v = voice_at(base, voice);
    if (level == 0) {
      v.script_end = 1u;
      v.removal_countdown = 0;
      continue;
    }
    const int32_t current = v.removal_countdown;
    if (current >= 0 && static_cast<uint32_t>(current) <= level) continue;
    stop_instances(ctx, base, voice, level, [](uint32_t) { return true; });
    voice_at(base, voice).removal_countdown = static_cast<int32_t>(level);
  }
}

// Stop by category: r3 = category K to keep, r4 = stop parameter. Every
// instance whose sound entry's category is not K, or is 12 (none), is
// stopped; voices keep their countdown and script.
PPC_FUNC_IMPL(__imp__sub_82669290) {
  const uint32_t keep = r32(ctx.r3);
  const uint32_t parameter = r32(ctx.r4);
  const uint32_t manager = guest::load_u32(base, kSoundManagerWord);
  guest::Frame frame(ctx, base, 112);
  const uint32_t sentinel = voice_list_sentinel(manager);
  for (uint32_t voice = guest::load_u32(base, sentinel); in_list(voice, sentinel);
       voice = guest::load_u32(base, voice)) {
    stop_instances(ctx, base, voice, parameter, [&](uint32_t node) {
      const uint32_t entry = guest::at<SoundInstance>(base, node).entry;
      const uint32_t category = guest::at<SoundEntry>(base, entry).category;
      return category != keep || category == kCategoryTableEnd;
    });
  }
}

// Initial state of a new SoundInstance r3 (the allocator links it and sets its
// entry): zero vectors at +16, +32, +64, +80 and +144, the float at 0x823E9434
// at +48, no engine sound (+52 = -1), the default volume at +56, the id words
// +60 and +96 at -1, and the counters and flags +100 to +132 and +160 to +172
// at 0 (not stopped).
PPC_FUNC_IMPL(__imp__sub_82668290) {
  const uint32_t instance = r32(ctx.r3);
  for (uint32_t field : {16u, 32u, 64u, 80u, 144u})
    guest::fill_guest(base, instance + field, 0, 16);
  guest::store_f32(base, instance + 48, guest::load_f32(base, kVoiceValuePreset));
  guest::store_u32(base, instance + 52, 0xFFFFFFFF);
  guest::store_f32(base, instance + 56, guest::load_f32(base, kDefaultVolume));
  guest::store_u32(base, instance + 60, 0xFFFFFFFF);
  guest::store_u32(base, instance + 96, 0xFFFFFFFF);
  for (uint32_t field = 100; field <= 132; field += 4) guest::store_u32(base, instance + field, 0);
  for (uint32_t field = 160; field <= 172; field += 4) guest::store_u32(base, instance + field, 0);
}
