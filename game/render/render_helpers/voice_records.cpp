// Construction, reset, resource release and destruction of the audio layer's
// three voice records: the wave channel (long waves of the wave player), the
// wave slot (positional waves of the slot pool) and the sound instance (cues).
// The records run under their owners' locks; nothing here locks.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/wave_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

void unit_levels(uint8_t* base, uint32_t at) {
  for (uint32_t i = 0; i < 12; ++i) guest::store_f32(base, at + 4 * i, 1.0f);
}
uint32_t rest_level(const uint8_t* base) { return guest::load_u32(base, kLevelRest); }

// Stores fixed words {offset, value} of a record.
void store_words(uint8_t* base, uint32_t record,
                 std::initializer_list<std::pair<uint32_t, uint32_t>> words) {
  for (const auto& [offset, value] : words) guest::store_u32(base, record + offset, value);
}

// Deleting-destructor tail: frees the object when bit 0 of the flags is set
// and answers the object in r3.
void free_if_asked(PPCContext& ctx, uint8_t* base, uint32_t object, uint64_t flags) {
  if (flags & 1) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}

// Where a record keeps its platform resources, and which of its own class
// slots ends the release.
struct ResourceWords {
  uint32_t end_event;
  uint32_t voices[2];  // 0 = no second voice
  uint32_t object;     // prepared wave or cue, released through its slot 3
  uint32_t final_slot;
};

// Gives back a record's platform resources in a fixed order: the end event,
// the voices, the prepared wave or cue; empty words are skipped, so a second
// release only repeats the final call on the record.
void release_resources(PPCContext& ctx, uint8_t* base, uint32_t record,
                       const ResourceWords& words) {
  guest::Frame frame(ctx, base, 96);
  if (const uint32_t event = guest::load_u32(base, record + words.end_event); event != 0) {
    ctx.r3 = event;
    ctx.r4 = kAudioAllocAttributes;
    sub_82785638(ctx, base);
    guest::store_u32(base, record + words.end_event, 0);
  }
  for (const uint32_t offset : words.voices) {
    if (offset == 0) continue;
    if (const uint32_t voice = guest::load_u32(base, record + offset); voice != 0) {
      ctx.r3 = voice;
      sub_82713BF8(ctx, base);
      guest::store_u32(base, record + offset, 0);
    }
  }
  if (const uint32_t object = guest::load_u32(base, record + words.object); object != 0) {
    guest::call_virtual(ctx, base, object, 3);
    guest::store_u32(base, record + words.object, 0);
  }
  guest::call_virtual(ctx, base, record, words.final_slot);
}

// The constructors of the two positional records (wave slot, sound
// instance): they share the layout of their sources, a position source and
// inline vector, an orientation source and inline front vector, a scalar
// source and inline scalar, from `sources` on.
struct PositionalRecordKind {
  uint32_t sources;
  void (*base_init)(PPCContext&, uint8_t*);
  uint32_t vtable;
  uint32_t params;  // the embedded positional parameters
  void (*reset)(PPCContext&, uint8_t*);
};

// Clears the sources, runs the base initialisation, stores the class table,
// sets the positional parameters to their defaults and runs the reset;
// answers the record.
void construct_positional(PPCContext& ctx, uint8_t* base, const PositionalRecordKind& kind) {
  const uint32_t r = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  guest::store_u32(base, r + kind.sources, 0);
  guest::fill_guest(base, r + kind.sources + 16, 0, 16);
  guest::store_u32(base, r + kind.sources + 32, 0);
  guest::fill_guest(base, r + kind.sources + 48, 0, 16);
  guest::store_u32(base, r + kind.sources + 64, 0);
  guest::store_u32(base, r + kind.sources + 68, rest_level(base));
  ctx.r3 = r;
  kind.base_init(ctx, base);
  guest::store_u32(base, r, kind.vtable);
  ctx.r3 = r + kind.params;
  sub_82756D88(ctx, base);
  ctx.r3 = r;
  kind.reset(ctx, base);
  ctx.r3 = r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain engine object and small shared methods.

// Deleting destructor of the engine's root class.
PPC_FUNC_IMPL(__imp__sub_82755898) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object, kEngineObjectClass);
  free_if_asked(ctx, base, object, ctx.r4);
}

// Deleting destructor that leaves the audio object family's base class: the
// object is back to the base class table, freed when bit 0 of r4 is set, and
// answered in r3 either way.
PPC_FUNC_IMPL(__imp__sub_82755190) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object, kAudioObjectBaseClass);
  free_if_asked(ctx, base, object, ctx.r4);
}

// Lets go of the two interfaces an audio object holds (r3 = object, r4 handed
// to the first one as it came): slot 0 of the one at +32, slot 4 of the one
// at +36, each only when attached; then the object's own slot 1, whose r3 is
// the answer.
PPC_FUNC_IMPL(__imp__sub_82755580) {
  const uint32_t object = r32(ctx.r3);
  const uint64_t r4 = ctx.r4;
  guest::Frame frame(ctx, base, 96);
  if (const uint32_t first = guest::load_u32(base, object + 32); first != 0) {
    ctx.r4 = r4;
    guest::call_virtual(ctx, base, first, 0);
  }
  if (const uint32_t second = guest::load_u32(base, object + 36); second != 0) {
    guest::call_virtual(ctx, base, second, 4);
  }
  guest::call_virtual(ctx, base, object, 1);
}

// Mix level record defaults (r3 = record): idle words, rest levels, twelve
// unit levels; words +0..+7 and +92..+111 keep their contents.
PPC_FUNC_IMPL(__imp__sub_82755600) {
  const uint32_t r = r32(ctx.r3);
  const uint32_t rest = rest_level(base);
  store_words(base, r, {{8, 0}, {12, 1}, {16, 1}, {20, rest}, {24, rest}, {28, 0}});
  unit_levels(base, r + 32);
  store_words(base, r, {{80, 1}, {84, 0}, {88, 0}, {112, 1}});
}

// Clears the three words at +32, +36 and +40 of the object.
PPC_FUNC_IMPL(__imp__sub_82755568) {
  const uint32_t object = r32(ctx.r3);
  guest::fill_guest(base, object + 32, 0, 12);
}

// ---------------------------------------------------------------------------
// Wave channel (168 bytes, three in the wave player).

// Reset: idle, no fade, rest levels, unit output matrix, no resources.
PPC_FUNC_IMPL(__imp__sub_827559F0) {
  const uint32_t r = r32(ctx.r3);
  const uint32_t rest = rest_level(base);
  auto& c = guest::at<WaveChannel>(base, r);
  c.active = 0u;
  c.play_state = kPlayIdle;
  c.fade_state = kFadeNone;
  guest::store_u32(base, r + offsetof(WaveChannel, level), rest);
  guest::store_u32(base, r + offsetof(WaveChannel, target), rest);
  c.fade_length = 0u;
  unit_levels(base, r + offsetof(WaveChannel, matrix));
  c.category = 1u;
  c.frames_played = 0u;
  c.release_after_fade = 0u;
  c.category3 = 1u;
  guest::fill_guest(base, r + 120, 0, 16);  // two 64-bit words at +120 and +128
  guest::store_u32(base, r + 136, 0);
  c.prepared_wave = 0u;
  c.end_event = 0u;
  c.request_id = 0xFFFFFFFFu;
  c.bank_key = 0xFFFFFFFFu;
  c.wave_index = 0u;
  c.voice = 0u;
}

// Constructor: the embedded engine-object member at +96, the class table,
// then the reset values.
PPC_FUNC_IMPL(__imp__sub_827558E0) {
  const uint32_t r = r32(ctx.r3);
  guest::store_u32(base, r + 96, kEngineObjectClass);
  guest::store_u64(base, r + 104, 0);
  guest::store_u32(base, r, kWaveChannelClass);
  sub_827559F0(ctx, base);
}

// Deleting destructor: back to the channel's base class and the member's root class.
PPC_FUNC_IMPL(__imp__sub_82755998) {
  const uint32_t r = r32(ctx.r3);
  guest::store_u32(base, r, kWaveChannelBaseClass);
  guest::store_u32(base, r + 96, kEngineObjectClass);
  free_if_asked(ctx, base, r, ctx.r4);
}

// Resource release (class slot 1): end event, voice, prepared wave, then the
// channel's own slot 2 (its reset).
PPC_FUNC_IMPL(__imp__sub_82755A70) {
  release_resources(ctx, base, r32(ctx.r3),
                    {offsetof(WaveChannel, end_event),
                     {offsetof(WaveChannel, voice), 0},
                     offsetof(WaveChannel, prepared_wave),
                     2});
}

// ---------------------------------------------------------------------------
// Wave slot (1712 bytes, eight in the slot pool).

// Base initialisation of the slot's header and output fields.
PPC_FUNC_IMPL(__imp__sub_82755808) {
  const uint32_t r = r32(ctx.r3);
  const uint32_t rest = rest_level(base);
  guest::store_u32(base, r + 16, 0);
  guest::store_u32(base, r + 20, 0);
  guest::store_u32(base, r + 24, 1);
  guest::store_u32(base, r + 28, 0xFFFFFFFF);
  guest::store_u32(base, r + 32, 0);
  guest::store_u32(base, r + 36, 0xFFFFFFFF);
  guest::store_u32(base, r + 40, 1);
  guest::store_u32(base, r + 44, rest);
  guest::store_u32(base, r + 48, rest);
  guest::store_u32(base, r + 52, 0);
  guest::store_u32(base, r + 56, 0);
  guest::store_u32(base, r + 512, 0);
  guest::store_u32(base, r + 516, 0);
  guest::store_u32(base, r + 520, 1);
  guest::store_u32(base, r + 524, 0);
  guest::store_u32(base, r + 528, 0);
  unit_levels(base, r + 532);
  guest::store_u32(base, r + 580, 2);
  guest::fill_guest(base, r + 584, 0, 12);
}

// Reset: base initialisation, empty bank names, default positional
// parameters, no position or orientation source, no resources.
PPC_FUNC_IMPL(__imp__sub_82755B90) {
  const uint32_t r = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = r;
  sub_82755808(ctx, base);
  for (const uint32_t name :
       {offsetof(WaveSlot, wave_bank_name), offsetof(WaveSlot, sound_bank_path)}) {
    ctx.r3 = r + name;
    ctx.r4 = 0;
    ctx.r5 = 256;
    sub_829F0480(ctx, base);
  }
  ctx.r3 = r + offsetof(WaveSlot, params);
  sub_82756D88(ctx, base);
  // The header and output fields keep what the base initialisation stored.
  const uint32_t rest = rest_level(base);
  auto& slot = guest::at<WaveSlot>(base, r);
  // Sources and inline vectors.
  slot.position_source = 0u;
  guest::fill_guest(base, r + offsetof(WaveSlot, position), 0, 16);
  slot.orientation_source = 0u;
  guest::fill_guest(base, r + offsetof(WaveSlot, front), 0,
                    20);  // the front vector and the send-share source
  guest::store_u32(base, r + offsetof(WaveSlot, send_share), rest);
  slot.source_layout = 0u;
  slot.word516 = 0u;
  slot.instance_limit = 0u;
  // Bank, notification and resource words.
  guest::fill_guest(base, r + offsetof(WaveSlot, sound_bank), 0, 28);
  slot.prepared_wave = 0u;
  slot.end_event = 0u;
  slot.bank_group = 1u;
  slot.bank_key = 0xFFFFFFFFu;
  slot.word1680 = 0u;
  slot.handle = 0xFFFFFFFFu;
  slot.request_word2 = 1u;
  slot.direct_voice = 0u;
  slot.send_voice = 0u;
  ctx.r3 = r;
}

// Constructor: sources cleared, base initialisation, class table, positional
// parameters, then the reset.
PPC_FUNC_IMPL(__imp__sub_82755B08) {
  construct_positional(ctx, base,
                       {offsetof(WaveSlot, position_source), sub_82755808, kWaveSlotClass,
                        offsetof(WaveSlot, params), sub_82755B90});
}

// Deleting destructor of the slot's base class.
PPC_FUNC_IMPL(__imp__sub_827557C0) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object, kSlotBaseClass);
  free_if_asked(ctx, base, object, ctx.r4);
}

// Resource release (class slot 1): end event, direct and send voices,
// prepared wave, then the slot's own slot 3.
PPC_FUNC_IMPL(__imp__sub_82755CB8) {
  release_resources(ctx, base, r32(ctx.r3),
                    {offsetof(WaveSlot, end_event),
                     {offsetof(WaveSlot, direct_voice), offsetof(WaveSlot, send_voice)},
                     offsetof(WaveSlot, prepared_wave),
                     3});
}

// ---------------------------------------------------------------------------
// Sound instance (1504 bytes, from the instance heap).

// Base initialisation: no handle, idle, rest levels, unit output matrix,
// full velocity scale, unlinked.
PPC_FUNC_IMPL(__imp__sub_827551D8) {
  const uint32_t r = r32(ctx.r3);
  const uint32_t rest = rest_level(base);
  store_words(
      base, r,
      {{16, 0xFFFFFFFF}, {20, 0}, {24, 0xFFFFFFFF}, {28, 1}, {32, rest}, {36, rest}, {40, 0}});
  guest::fill_guest(base, r + 404, 0, 8);
  guest::fill_guest(base, r + 496, 0, 8);
  guest::store_u32(base, r + 504, 1);
  guest::fill_guest(base, r + 508, 0, 8);
  unit_levels(base, r + 516);
  guest::store_u32(base, r + 564, guest::load_u32(base, kLevelFull));
  guest::fill_guest(base, r + 568, 0, 24);
  guest::fill_guest(base, r + 952, 0, 8);
}

// Reset: base initialisation, no cue, end event or voices, default
// positional parameters. The position and orientation sources stay.
PPC_FUNC_IMPL(__imp__sub_827569E0) {
  const uint32_t r = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  sub_827551D8(ctx, base);
  auto& instance = guest::at<SoundInstance>(base, r);
  // The cue record (+960, +968 64-bit, +976), the banks and the cue.
  guest::fill_guest(base, r + offsetof(SoundInstance, cue_record), 0, 32);
  instance.cue_index = 0xFFFFFFFFu;
  instance.source_kind = 1u;
  guest::fill_guest(base, r + offsetof(SoundInstance, end_event), 0,
                    12);  // the end event and both voices
  ctx.r3 = r + offsetof(SoundInstance, params);
  sub_82756D88(ctx, base);
}

// Constructor: sources cleared, base initialisation, class table, positional
// parameters, then the reset; answers the record.
PPC_FUNC_IMPL(__imp__sub_82756958) {
  construct_positional(ctx, base,
                       {offsetof(SoundInstance, position_source), sub_827551D8, kSoundInstanceClass,
                        offsetof(SoundInstance, params), sub_827569E0});
}

// Resource release (class slot 1): end event, both voices, cue, then the
// instance's own slot 3.
PPC_FUNC_IMPL(__imp__sub_82756A48) {
  release_resources(ctx, base, r32(ctx.r3),
                    {offsetof(SoundInstance, end_event),
                     {offsetof(SoundInstance, voices), offsetof(SoundInstance, voices) + 4},
                     offsetof(SoundInstance, cue),
                     3});
}

// Deleting destructor of the effect objects' base class.
PPC_FUNC_IMPL(__imp__sub_82756910) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object, kAudioEffectBaseClass);
  free_if_asked(ctx, base, object, ctx.r4);
}
