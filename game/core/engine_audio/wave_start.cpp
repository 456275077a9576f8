// Completion of the wave player's pending start, once per frame from the
// audio work: when the streaming wave banks are prepared, the parked request's
// wave is prepared in its sound bank and its channel gets an end event, a
// notification block and a voice that carries the wave's two source channels
// to the six outputs; the channel then waits held (play state 2) or asks to
// start (play state 3). A slot of the slot pool completes its start the same
// way with two voices (direct and effect send), one slot per frame. Also the
// two wave-bank state queries of the cache.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace velra::game::audio {
void reset_pending_request(uint8_t* base, uint32_t player);
}

namespace {

using namespace velra::game::audio;

constexpr uint32_t kNotReady = 0x80004005;
constexpr uint32_t kWaveBankPrepared = 0x2;

using guest::call_virtual;
using guest::r32;

uint32_t find_entry(uint8_t* base, uint32_t key1, uint32_t key2) {
  const uint32_t cache = kSoundBankCachePointer(base);
  const uint32_t sentinel = guest::load_u32(base, cache + 4);
  for (uint32_t at = guest::at<SoundBankEntry>(base, sentinel).next; at != 0;
       at = guest::at<SoundBankEntry>(base, at).next) {
    const auto& e = guest::at<SoundBankEntry>(base, at);
    if (e.key1 == key1 && e.key2 == key2) return at;
  }
  return 0;
}

// Stack layout of the completion's frame.
constexpr uint32_t kStateWord = 80;
constexpr uint32_t kVoiceWord = 84;
constexpr uint32_t kMapEntries = 96;  // two maps of six 8-byte entries
constexpr uint32_t kMaps = 192;       // two channel maps
constexpr uint32_t kSends = 208;      // two send entries
constexpr uint32_t kSendList = 224;
constexpr uint32_t kVoiceParams = 232;   // 28 bytes
constexpr uint32_t kNotification = 264;  // 20 bytes
constexpr uint32_t kFrameSize = 304;
constexpr uint32_t kSlotFrameSize = 320;  // the same blocks and a second voice word
constexpr uint32_t kSecondVoiceWord = 288;

// Routing of the wave's two source channels: full level (true) or rest level per output.
constexpr bool kRouting[2][6] = {{true, false, true, true, true, false},
                                 {false, true, true, true, false, true}};

void write_maps(uint8_t* base, uint32_t sp, bool routed) {
  const float full = guest::load_f32(base, kLevelFull);
  const float rest = guest::load_f32(base, kLevelRest);
  for (uint32_t m = 0; m < 2; ++m) {
    for (uint32_t o = 0; o < 6; ++o) {
      const uint32_t entry = sp + kMapEntries + 48 * m + 8 * o;
      guest::store_u8(base, entry, static_cast<uint8_t>(m));
      guest::store_u8(base, entry + 1, static_cast<uint8_t>(o));
      guest::store_f32(base, entry + 4, routed && kRouting[m][o] ? full : rest);
    }
  }
}

void write_sends(uint8_t* base, uint32_t sp, uint32_t voice) {
  for (uint32_t m = 0; m < 2; ++m) {
    guest::store_u8(base, sp + kMaps + 8 * m, 6);
    guest::store_u32(base, sp + kMaps + 8 * m + 4, sp + kMapEntries + 48 * m);
    guest::store_u32(base, sp + kSends + 8 * m, voice);
    guest::store_u32(base, sp + kSends + 8 * m + 4, sp + kMaps + 8 * m);
  }
  guest::store_u8(base, sp + kSendList, 2);
  guest::store_u32(base, sp + kSendList + 4, sp + kSends);
}

// A mono source: one map {0 -> 0..5} at the first map's place.
void write_mono_map(uint8_t* base, uint32_t sp, float level) {
  for (uint32_t o = 0; o < 6; ++o) {
    const uint32_t entry = sp + kMapEntries + 8 * o;
    guest::store_u8(base, entry, 0);
    guest::store_u8(base, entry + 1, static_cast<uint8_t>(o));
    guest::store_f32(base, entry + 4, level);
  }
}

}  // namespace

// Wave-bank state of one cache entry: r3 = key 1, r4 = key 2, r5 = state
// word. The bank's answer, or 0x80004005 when no entry has those keys.
PPC_FUNC_IMPL(__imp__sub_8274ED60) {
  const uint32_t entry = find_entry(base, r32(ctx.r3), r32(ctx.r4));
  if (entry == 0) {
    ctx.r3 = kNotReady;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  ctx.r4 = ctx.r5;
  call_virtual(ctx, base, guest::at<SoundBankEntry>(base, entry).wave_bank, 1);
}

// 1 when every registered wave bank reports itself prepared, else 0.
PPC_FUNC_IMPL(__imp__sub_8274EDC8) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t state = frame.local(80);
  const uint32_t cache = kSoundBankCachePointer(base);
  const uint32_t sentinel = guest::load_u32(base, cache + 4);
  uint32_t all = 1;
  for (uint32_t at = guest::at<SoundBankEntry>(base, sentinel).next; at != 0;
       at = guest::at<SoundBankEntry>(base, at).next) {
    ctx.r4 = state;
    call_virtual(ctx, base, guest::at<SoundBankEntry>(base, at).wave_bank, 1);
    if ((guest::load_u32(base, state) & kWaveBankPrepared) == 0) {
      all = 0;
      break;
    }
  }
  ctx.r3 = all;
}

// Completes the pending start: r3 = the wave player. 0 when the pending start
// became a ready channel in this call, else 0x80004005 (nothing pending, the
// first frame of the request, banks not prepared, or the start was dropped).
PPC_FUNC_IMPL(__imp__sub_8274F3D0) {
  const uint32_t player = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t sp = frame.sp();
  auto& p = guest::at<WavePlayer>(base, player);
  const uint32_t result = [&]() -> uint32_t {
    // A dropped start frees its channel and empties the parked request.
    const auto drop = [&](uint32_t channel) -> uint32_t {
      guest::at<WaveChannel>(base, channel).active = 0u;
      p.pending = 0u;
      p.pending_seen = 0u;
      reset_pending_request(base, player);
      return kNotReady;
    };
    guest::SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
    const uint32_t channel = p.pending;
    if (channel == 0) return kNotReady;
    if (p.pending_seen == 0u) {
      p.pending_seen = 1u;
      return kNotReady;
    }
    call_virtual(ctx, base, channel, 1);

    const uint32_t bank_key = p.request.bank_key;
    const uint32_t entry = find_entry(base, 2, bank_key);
    // The pair was released while the start waited: nothing to prepare from.
    if (entry == 0) return drop(channel);
    const uint32_t sound_bank = guest::at<SoundBankEntry>(base, entry).sound_bank;

    guest::store_u32(base, sp + kStateWord, 0);
    ctx.r3 = 2;
    ctx.r4 = bank_key;
    ctx.r5 = sp + kStateWord;
    sub_8274ED60(ctx, base);
    if ((guest::load_u32(base, sp + kStateWord) & kWaveBankPrepared) == 0) return kNotReady;
    sub_8274EDC8(ctx, base);
    if (r32(ctx.r3) == 0) return kNotReady;

    ctx.r4 = p.request.wave_index & 0xFFFFu;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = channel + offsetof(WaveChannel, prepared_wave);
    call_virtual(ctx, base, sound_bank, 1);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) return drop(channel);

    ctx.r3 = 0;
    ctx.r4 = 0;
    sub_82766570(ctx, base);
    const uint32_t end_event = r32(ctx.r3);
    auto& c = guest::at<WaveChannel>(base, channel);
    c.end_event = end_event;
    const uint32_t wave = c.prepared_wave;

    guest::fill_guest(base, sp + kNotification, 0, 20);
    guest::store_u8(base, sp + kNotification, 3);
    guest::store_u32(base, sp + kNotification + 10, wave);
    guest::store_u16(base, sp + kNotification + 14, 0xFFFF);
    guest::store_u32(base, sp + kNotification + 16, end_event);

    const uint32_t device = kAudioDevicePointer(base);
    write_maps(base, sp, false);
    write_sends(base, sp, guest::load_u32(base, device + offsetof(AudioDevice, voices) + 44));
    guest::fill_guest(base, sp + kVoiceParams, 0, 28);
    guest::store_u8(base, sp + kVoiceParams + 1, 2);
    guest::store_u8(base, sp + kVoiceParams + 8, 2);
    guest::store_u8(base, sp + kVoiceParams + 9, 6);
    guest::store_u32(base, sp + kVoiceParams + 16, sp + kSendList);
    // A failed creation leaves no voice rather than a stale stack word.
    guest::store_u32(base, sp + kVoiceWord, 0);
    ctx.r3 = sp + kVoiceParams;
    ctx.r4 = sp + kVoiceWord;
    sub_82714350(ctx, base);
    const uint32_t voice = guest::load_u32(base, sp + kVoiceWord);
    guest::at<WaveChannel>(base, channel).voice = voice;

    write_sends(base, sp, voice);
    write_maps(base, sp, true);
    ctx.r4 = sp + kSendList;
    call_virtual(ctx, base, wave, 13);

    auto& ch = guest::at<WaveChannel>(base, channel);
    const auto& r = p.request;
    ch.request_id = r.id;
    ch.bank_key = r.bank_key;
    ch.wave_index = r.wave_index;
    ch.level = r.start_level;
    ch.fade_length = r.fade_length;
    ch.target = r.target_level;
    ch.category = r.category;
    ch.active = 1u;
    ctx.r3 = channel + offsetof(WaveChannel, notification);
    ctx.r4 = sp + kNotification;
    ctx.r5 = 20;
    sub_829EFE60(ctx, base);
    ch.category3 = r.category3;
    ch.play_state = r.hold == 1u ? kPlayHeld : kPlayStartRequested;
    for (int k = 0; k < 12; ++k) ch.matrix[k] = r.matrix[k];

    p.pending = 0u;
    p.pending_seen = 0u;
    reset_pending_request(base, player);
    return 0;
  }();
  ctx.r3 = result;
}

// Completes the start of one slot: r3 = the slot pool, r4 = slot index. 0
// when the start completed in this call, else 0x80004005 (nothing to
// complete, a slot already completed this frame, the first frame of the
// start, banks not prepared, or the start was dropped). The caller holds the
// pool lock.
PPC_FUNC_IMPL(__imp__sub_827508D8) {
  const uint32_t pool = r32(ctx.r3);
  const uint32_t slot = wave_slot(pool, r32(ctx.r4));
  auto& p = guest::at<WaveSlotPool>(base, pool);
  auto& s = guest::at<WaveSlot>(base, slot);
  if (s.in_use == 0u || p.completed == 1u) {
    ctx.r3 = kNotReady;
    return;
  }
  if (s.start_seen == 0u) {
    s.start_seen = 1u;
    ctx.r3 = kNotReady;
    return;
  }
  guest::Frame frame(ctx, base, kSlotFrameSize);
  const uint32_t sp = frame.sp();
  guest::store_u32(base, sp + kStateWord, 0);
  ctx.r3 = s.bank_group.get();
  ctx.r4 = s.bank_key.get();
  ctx.r5 = sp + kStateWord;
  sub_8274ED60(ctx, base);
  if ((guest::load_u32(base, sp + kStateWord) & kWaveBankPrepared) == 0) {
    ctx.r3 = kNotReady;
    return;
  }
  sub_8274EDC8(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = kNotReady;
    return;
  }

  ctx.r4 = s.word1680.get();
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = slot + offsetof(WaveSlot, prepared_wave);
  call_virtual(ctx, base, s.sound_bank, 1);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    s.active = 0u;
    s.in_use = 0u;
    call_virtual(ctx, base, slot, 1);
    ctx.r3 = kNotReady;
    return;
  }

  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_82766570(ctx, base);
  const uint32_t end_event = r32(ctx.r3);
  s.end_event = end_event;
  const uint32_t wave = s.prepared_wave;
  guest::fill_guest(base, sp + kNotification, 0, 20);
  guest::store_u8(base, sp + kNotification, 3);
  guest::store_u32(base, sp + kNotification + 10, wave);
  guest::store_u16(base, sp + kNotification + 14, 0xFFFF);
  guest::store_u32(base, sp + kNotification + 16, end_event);
  ctx.r3 = slot + offsetof(WaveSlot, notification);
  ctx.r4 = sp + kNotification;
  ctx.r5 = 20;
  sub_829EFE60(ctx, base);

  const bool stereo = s.source_layout != 0u;
  const float full = guest::load_f32(base, kLevelFull);
  const float rest = guest::load_f32(base, kLevelRest);
  const uint32_t device = kAudioDevicePointer(base);
  const auto device_voice = [&](uint32_t offset) { return guest::load_u32(base, device + offset); };
  const uint32_t first_target = device_voice(s.request_word2 == 3u ? 336 : 328);
  const uint32_t second_target = device_voice(332);
  const auto create = [&](uint32_t target, uint32_t word) {
    if (stereo) {
      write_maps(base, sp, false);
      write_sends(base, sp, target);
    } else {
      write_mono_map(base, sp, rest);
      guest::store_u8(base, sp + kMaps, 6);
      guest::store_u32(base, sp + kMaps + 4, sp + kMapEntries);
      guest::store_u32(base, sp + kSends, target);
      guest::store_u32(base, sp + kSends + 4, sp + kMaps);
      guest::store_u8(base, sp + kSendList, 1);
      guest::store_u32(base, sp + kSendList + 4, sp + kSends);
    }
    guest::fill_guest(base, sp + kVoiceParams, 0, 28);
    guest::store_u8(base, sp + kVoiceParams + 1, stereo ? 2 : 1);
    if (stereo) guest::store_u8(base, sp + kVoiceParams + 8, 2);
    guest::store_u8(base, sp + kVoiceParams + 9, 6);
    guest::store_u32(base, sp + kVoiceParams + 16, sp + kSendList);
    // A failed creation leaves no voice rather than a stale stack word.
    guest::store_u32(base, sp + word, 0);
    ctx.r3 = sp + kVoiceParams;
    ctx.r4 = sp + word;
    sub_82714350(ctx, base);
    return guest::load_u32(base, sp + word);
  };
  const uint32_t direct = create(first_target, kVoiceWord);
  guest::at<WaveSlot>(base, slot).direct_voice = direct;
  const uint32_t effect = create(second_target, kSecondVoiceWord);
  guest::at<WaveSlot>(base, slot).send_voice = effect;

  // The output list: both voices, each with the whole routing of the source.
  if (stereo) {
    write_maps(base, sp, true);
  } else {
    write_mono_map(base, sp, full);
  }
  for (uint32_t m = 0; m < 2; ++m) {
    guest::store_u8(base, sp + kMaps + 8 * m, stereo ? 12 : 6);
    guest::store_u32(base, sp + kMaps + 8 * m + 4, sp + kMapEntries);
    guest::store_u32(base, sp + kSends + 8 * m, m == 0 ? direct : effect);
    guest::store_u32(base, sp + kSends + 8 * m + 4, sp + kMaps + 8 * m);
  }
  guest::store_u8(base, sp + kSendList, 2);
  guest::store_u32(base, sp + kSendList + 4, sp + kSends);
  ctx.r4 = sp + kSendList;
  call_virtual(ctx, base, wave, 13);

  auto& done = guest::at<WaveSlot>(base, slot);
  done.state = done.word24 == 1u ? kSlotPrepared : 2u;
  done.in_use = 0u;
  guest::at<WaveSlotPool>(base, pool).completed = 1u;
  ctx.r3 = 0;
}
