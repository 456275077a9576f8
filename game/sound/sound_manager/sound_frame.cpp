// The game sound manager's initialisation and per-frame steps, and the set-up
// of the asset streaming manager. The routines not translated yet report
// their call and do nothing.
#include <array>

#include "ppc/records/section_lock.h"
#include "ppc/unbuilt_routine.h"
#include "sound/archive_movie_client/movie_client.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using guest::r32;
using velra::game::unbuilt_routine;

namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kFail = 0x80004005;
constexpr uint32_t kOutOfMemory = 0x8007000E;

// The four sound files read whole at start-up: engine settings, event table,
// sound data (record table first) and the user-interface event ids.
constexpr std::array<uint32_t, 4> kSoundFilePaths = {0x821CB690, 0x821CB6D0, 0x821CB710,
                                                     0x821CB750};
constexpr uint32_t kEngineSettingsWord = 0x8398A3FC;  // +4: its byte size
constexpr uint32_t kInterfaceEventsWord = 0x839866A0;

constexpr uint32_t kDeviceBlockWord = 0x838FAA4C;
constexpr uint32_t kDeviceBlockSize = 0x2F000;
constexpr uint32_t kBankBlockWord = 0x838FAA20;
constexpr uint32_t kBankBlockSize = 640;
constexpr uint32_t kEffectSetUpWord = 0x838FAA48;
constexpr uint32_t kLastMusicSlot = 0x838FAA50;
constexpr uint32_t kLevelCopy = 0x838FAA54;
constexpr uint32_t kEffectBlocks[2] = {0x838FB5F0, 0x838FB5C0};
constexpr uint32_t kEffectDefaults = 0x821CB798;
constexpr uint32_t kEffectBlockSize = 48;
constexpr uint32_t kMixHolder = 0x838FB664;
constexpr uint32_t kMixTable = 0x821CB410;
constexpr uint32_t kMusicMixRecord = 2;
constexpr uint32_t kStreamNames = 0x82E71618;  // 21 records of 16 bytes, +8 a file name
constexpr uint32_t kStreamNameCount = 21;
constexpr uint32_t kNoStreamName = 0x822A7F9C;
constexpr uint32_t kEffectPresetWord = 0x82B484D0;
constexpr uint32_t kOutputLevel = 0x82B484D4;
constexpr uint32_t kSongTable = 0x82B45868;
constexpr uint32_t kSongCount = 18;

// Guest floats read at run time.
constexpr uint32_t kDeviceLevel = 0x82063DE0;
constexpr uint32_t kSecondLevel = 0x821CE85C;
constexpr uint32_t kLevelCopySource = 0x820BD90C;
constexpr uint32_t kMixDefault = 0x823E9434;
constexpr uint32_t kMusicScale = 0x8228BBA8;

// AudioDevice fields.
constexpr uint32_t kDeviceDefaultLevel = 8;
constexpr uint32_t kDeviceSecondLevel = 12;
constexpr uint32_t kDevicePaused = 16;
constexpr uint32_t kDeviceFirstEffect = 312;
constexpr uint32_t kDeviceSecondEffect = 344;
constexpr uint32_t kDeviceEffectReady = 356;
constexpr uint32_t kDeviceOutputLevel = 452;
constexpr uint32_t kEffectVoiceLock = 0x82E54B0C;
constexpr uint32_t kEffectOperation = 6;

// MusicController fields.
constexpr uint32_t kControllerSongTable = 5472;
constexpr uint32_t kControllerSongCount = 5476;
constexpr uint32_t kControllerWord6496 = 6496;
constexpr uint32_t kControllerMusicLevel = 8472;
constexpr uint32_t kControllerOutsideMusic = 8488;

constexpr uint32_t kVolumeTableWord = 0x8398A414;  // 16-byte records per channel
constexpr uint32_t kVolumeChannelCount = 5;
constexpr uint32_t kVolumeRecordChannels = 4;  // channel 4 is counted down only
constexpr uint32_t kPendingCounts = 0x8398665C;
constexpr uint32_t kVolumeOffsets = 0x83986670;

uint32_t audio_device(const uint8_t* base) { return guest::load_u32(base, sm::kAudioSystemWord); }

// Calls operation 6 of an effect voice with (0, second) under the effect-voice lock.
void effect_voice_operation(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t second) {
  guest::SectionLock locked(ctx, base, kEffectVoiceLock);
  ctx.r4 = 0;
  ctx.r5 = second;
  guest::call_virtual(ctx, base, voice, kEffectOperation);
}

// Physical memory for the audio layer: the block or 0.
uint32_t allocate_physical(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t alignment) {
  ctx.r3 = size;
  ctx.r4 = 0xFFFFFFFF;
  ctx.r5 = alignment;
  ctx.r6 = 4;
  sub_827824C8(ctx, base);
  return r32(ctx.r3);
}

bool negative(uint64_t status) { return static_cast<int32_t>(static_cast<uint32_t>(status)) < 0; }

bool same_string(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t x = guest::load_u8(base, a + i);
    if (x != guest::load_u8(base, b + i)) return false;
    if (x == 0) return true;
  }
}

// Reads the four sound files with the disc held for the readers; 0 or the
// first failing status.
uint32_t read_sound_files(PPCContext& ctx, uint8_t* base, uint32_t buffers, uint32_t sizes) {
  velra::game::movie_client::pause_archive_copy(base);
  uint32_t status = 0;
  for (uint32_t i = 0; i < kSoundFilePaths.size(); ++i) {
    ctx.r3 = kSoundFilePaths[i];
    ctx.r4 = buffers + 4 * i;
    ctx.r5 = sizes + 4 * i;
    sub_8265F0F8(ctx, base);
    status = r32(ctx.r3);
    if (negative(status)) break;
  }
  velra::game::movie_client::release_archive_copy(base);
  return status;
}

// The three one-shot delayed actions of the frame update: A pauses the
// engine's sound categories, B resumes them, C runs the first effect voice's
// operation.
void pause_categories(PPCContext& ctx, uint8_t* base) {
  const uint32_t device = audio_device(base);
  guest::store_u32(base, device + kDevicePaused, 1);
  ctx.r3 = device;
  sub_8273B1E0(ctx, base);
}
void resume_categories(PPCContext& ctx, uint8_t* base) { sub_824FFF78(ctx, base); }
void first_effect_operation(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_8265E0A8(ctx, base);
}

struct DelayedAction {
  uint32_t countdown;
  void (*run)(PPCContext&, uint8_t*);
};
constexpr DelayedAction kDelayedActions[] = {
    {0x82B4829C, pause_categories},
    {0x82B484E0, resume_categories},
    {0x82B484E4, first_effect_operation},
};

// A positive countdown drops by one; at 0 (also one armed with 0) the action
// runs and the countdown goes idle (-1); a negative one is left alone.
void step_delayed_action(PPCContext& ctx, uint8_t* base, const DelayedAction& action) {
  int32_t left = static_cast<int32_t>(guest::load_u32(base, action.countdown));
  if (left < 0) return;
  if (left > 0) guest::store_u32(base, action.countdown, static_cast<uint32_t>(--left));
  if (left != 0) return;
  action.run(ctx, base);
  guest::store_u32(base, action.countdown, 0xFFFFFFFF);
}

// Entries whose countdown reached 0 are cleared; every countdown then drops by
// one, a cleared one too.
void tick_suppressions(uint8_t* base) {
  for (uint32_t i = 0; i < sm::kSoundSuppressCount; ++i) {
    auto& entry = guest::at<sm::SoundSuppressEntry>(base, sm::kSoundSuppressList + 12 * i);
    if (entry.countdown == 0) {
      entry.event_id = sm::kNoEvent;
      entry.key = sm::kEveryKey;
      entry.countdown = -1;
    }
    entry.countdown = entry.countdown - 1;
  }
}

}  // namespace

// Whole-file read into physical memory: r3 = guest path, r4 = word receiving
// the block, r5 = word receiving the size (0 allowed). 0, 0x80004005 when the
// file does not open or comes up short, 0x8007000E without memory.
PPC_FUNC_IMPL(__imp__sub_8265F0F8) {
  const uint32_t path = r32(ctx.r3), buffer_word = r32(ctx.r4), size_word = r32(ctx.r5);
  guest::Frame frame(ctx, base, 112);
  const uint32_t read_word = frame.local(80);
  if (size_word != 0) guest::store_u32(base, size_word, 0);
  ctx.r3 = path;
  ctx.r4 = 0x80000000;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 3;
  ctx.r8 = 0;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0xFFFFFFFF) {
    ctx.r3 = kFail;
    return;
  }
  auto close = [&] {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
  };
  ctx.r3 = handle;
  ctx.r4 = 0;
  sub_82780EC8(ctx, base);
  const uint32_t size = r32(ctx.r3);
  const uint32_t block = allocate_physical(ctx, base, size, 0);
  if (block == 0) {
    close();
    ctx.r3 = kOutOfMemory;
    return;
  }
  guest::store_u32(base, read_word, 0);
  ctx.r3 = handle;
  ctx.r4 = block;
  ctx.r5 = size;
  ctx.r6 = read_word;
  ctx.r7 = 0;
  sub_82781238(ctx, base);
  close();
  const uint32_t read = guest::load_u32(base, read_word);
  if (read != size) {
    ctx.r3 = kFail;
    return;
  }
  if (size_word != 0) guest::store_u32(base, size_word, read);
  guest::store_u32(base, buffer_word, block);
  ctx.r3 = 0;
}

// Operation 6 of the first effect voice with (0, 0); r3 is not read.
PPC_FUNC_IMPL(__imp__sub_8265E0A8) {
  guest::Frame frame(ctx, base, 96);
  effect_voice_operation(ctx, base, guest::load_u32(base, audio_device(base) + kDeviceFirstEffect),
                         0);
}

// Pending volume-option changes: each channel with a non-zero count takes its
// configured level plus its offset as the current level (channel 4 has no
// record and is only counted down).
PPC_FUNC_IMPL(__imp__sub_8265EAA8) {
  const uint32_t table = guest::load_u32(base, kVolumeTableWord);
  for (uint32_t i = 0; i < kVolumeChannelCount; ++i) {
    const uint32_t count_word = kPendingCounts + 4 * i;
    const uint32_t count = guest::load_u32(base, count_word);
    if (count == 0) continue;
    if (i < kVolumeRecordChannels) {
      const uint32_t record = table + 16 * i;
      guest::store_u32(base, record + 12, 0);
      const float level =
          guest::load_f32(base, record) + guest::load_f32(base, kVolumeOffsets + 4 * i);
      guest::store_f32(base, record + 4, level);
    }
    guest::store_u32(base, count_word, count - 1);
  }
}

// Sound system start-up: reads the four sound files, creates the audio device
// and the sound manager, resets the playlists and puts every sound global in
// its start state. Stops at the first failure (r3 its status); a physical
// block that cannot be had fails with 0x8007000E before the audio layer sees
// it. Without a sound manager the frame update does nothing.
PPC_FUNC_IMPL(__imp__sub_8265E328) {
  guest::Frame frame(ctx, base, 160);
  const uint32_t buffers = frame.local(96), sizes = frame.local(112), state = frame.local(128);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u32(base, buffers + 4 * i, 0);
    guest::store_u32(base, sizes + 4 * i, 0);
  }
  const uint32_t status = read_sound_files(ctx, base, buffers, sizes);
  if (negative(status)) {
    ctx.r3 = status;
    return;
  }
  guest::store_u32(base, kEngineSettingsWord, guest::load_u32(base, buffers));
  guest::store_u32(base, kEngineSettingsWord + 4, guest::load_u32(base, sizes));
  guest::store_u32(base, sm::kEventTableWord, guest::load_u32(base, buffers + 4));
  guest::store_u32(base, sm::kOutputLevelFileWord, guest::load_u32(base, buffers + 8));
  guest::store_u32(base, kInterfaceEventsWord, guest::load_u32(base, buffers + 12));

  const uint32_t device_block = allocate_physical(ctx, base, kDeviceBlockSize, 16);
  if (device_block == 0) {
    ctx.r3 = kOutOfMemory;
    return;
  }
  guest::store_u32(base, kDeviceBlockWord, device_block);
  ctx.r3 = device_block;
  ctx.r4 = kDeviceBlockSize;
  sub_8273AA20(ctx, base);
  if (negative(ctx.r3)) return;

  const uint32_t bank_block = allocate_physical(ctx, base, kBankBlockSize, 16);
  if (bank_block == 0) {
    ctx.r3 = kOutOfMemory;
    return;
  }
  guest::store_u32(base, kBankBlockWord, bank_block);
  ctx.r3 = bank_block;
  ctx.r4 = kBankBlockSize;
  sub_8274C538(ctx, base);
  if (negative(ctx.r3)) return;

  const uint32_t device = audio_device(base);
  guest::store_u32(base, device + kDeviceDefaultLevel, guest::load_u32(base, kDeviceLevel));
  if (guest::load_u32(base, sm::kCategoryDescriptor) == 0) {
    guest::store_u32(base, sm::kCategoryDescriptor, kMixHolder);
    guest::store_u32(base, kMixHolder, kMixTable);
  }
  ctx.r3 = guest::load_u32(base, sm::kCategoryDescriptor);
  ctx.r4 = kMusicMixRecord;
  sub_82661A20(ctx, base);
  const uint32_t mix = r32(ctx.r3);
  const float mix_level = guest::load_f32(base, mix != 0 ? mix + 8 : kMixDefault);
  guest::store_f32(base, sm::music_controller(base) + kControllerMusicLevel,
                   guest::load_f32(base, kMusicScale) * mix_level);

  sub_82660520(ctx, base);

  guest::store_u32(base, device + kDeviceSecondLevel, guest::load_u32(base, kSecondLevel));
  guest::store_u32(base, kLevelCopy, guest::load_u32(base, kLevelCopySource));
  for (uint32_t block : kEffectBlocks) {
    guest::copy_guest(base, block, kEffectDefaults, kEffectBlockSize);
  }
  for (uint32_t i = 0; i < kStreamNameCount; ++i) {
    const uint32_t name = guest::load_u32(base, kStreamNames + 16 * i + 8);
    if (same_string(base, name, kNoStreamName)) continue;
    ctx.r3 = name;
    sub_8274C670(ctx, base);
  }

  sub_82666A10(ctx, base);

  const uint32_t controller = sm::music_controller(base);
  guest::store_u32(base, controller + kControllerSongTable, kSongTable);
  guest::store_u32(base, controller + kControllerSongCount, kSongCount);
  sub_8265F988(ctx, base);
  guest::store_u32(base, kLastMusicSlot, 0);
  guest::store_u32(base, sm::kTrackTitleOption, 0);
  guest::store_u32(base, sm::kMusicPlayerOption, 0);

  guest::store_u32(base, state, 0);
  ctx.r3 = state;
  sub_82995708(ctx, base);
  uint32_t outside_music = 1;
  if (guest::load_u32(base, state) == 0) {
    ctx.r3 = ctx.r4 = ctx.r5 = ctx.r6 = 0;
    sub_829956F0(ctx, base);
    outside_music = 0;
  }
  guest::store_u32(base, controller + kControllerOutsideMusic, outside_music);
  guest::store_u32(base, controller + kControllerWord6496, 0);

  for (int pass = 0; pass < 2; ++pass) {
    effect_voice_operation(ctx, base, guest::load_u32(base, device + kDeviceSecondEffect), 1);
    guest::store_u32(base, device + kDeviceEffectReady, 1);
    guest::store_u32(base, kEffectSetUpWord, 1);
  }

  const uint32_t preset = guest::load_u32(base, kEffectPresetWord);
  ctx.r3 = preset;
  sub_8265E038(ctx, base);
  guest::copy_guest(base, kEffectBlocks[0], preset, kEffectBlockSize);

  guest::store_u32(base, device + kDeviceOutputLevel, guest::load_u32(base, kOutputLevel));
  ctx.r3 = device;
  sub_8273B178(ctx, base);
  ctx.r3 = 0;
  sub_8265E0A8(ctx, base);

  guest::store_u32(base, sm::kTrackStartCountdown, 0);
  guest::fill_guest(base, sm::kSoundSuppressList, 0xFF, 12 * sm::kSoundSuppressCount);
  ctx.r3 = 0;
}

// Per-frame sound update: listener and emitters, the delayed actions, the
// music overlay, the volume channels, the suppression tick, the voices, the
// music display and the song-change cool-down. Nothing runs when start-up
// failed (no sound manager).
PPC_FUNC_IMPL(__imp__sub_8265E7B8) {
  if (guest::load_u32(base, sm::kSoundManagerWord) == 0 || audio_device(base) == 0) return;
  guest::Frame frame(ctx, base, 96);
  sub_82660738(ctx, base);
  for (const DelayedAction& action : kDelayedActions) step_delayed_action(ctx, base, action);
  sub_8265E980(ctx, base);
  sub_8265EAA8(ctx, base);
  tick_suppressions(base);
  ctx.r3 = guest::load_u32(base, sm::kSoundManagerWord);
  sub_82666B10(ctx, base);
  sub_8265EB90(ctx, base);
  const int32_t cool_down = static_cast<int32_t>(guest::load_u32(base, sm::kTrackStartCountdown));
  if (cool_down > 0) guest::store_u32(base, sm::kTrackStartCountdown, cool_down - 1);
}

// Set-up of the asset streaming manager at game start: the character-side
// slots through their own set-up, then every other slot family idle, the
// creation ring free and the manager's outside words and the published
// holders of the object model slots cleared.
PPC_FUNC_IMPL(__imp__sub_8266E418) {
  using namespace velra::game::sound_manager;
  sub_8266BEC8(ctx, base);
  AssetStreamManager& m = asset_manager(base);
  m.work_pending = 0;
  m.work_pending_copy = 0;
  for (LocationSlot& s : m.locations) {
    s.state = s.requested_location = s.current_location = kSlotIdle;
    s.holder = 0;
    s.ring_entry = -1;
  }
  for (SoundBankRecord& r : m.sound_banks) {
    r.state = r.requested_group = r.current_group = kSlotIdle;
    r.requested_id = r.current_id = 0xFFFF;
    r.priority = 0;
    r.frames = 0;
    r.sound_bank_a = r.sound_bank_b = 0;
  }
  for (LobbyCharacterSlot& s : m.lobby) {
    s.state = s.byte2 = s.byte3 = kSlotIdle;
    s.holder = s.sound_bank_a = s.sound_bank_b = 0;
  }
  ResourceObjectSlot& o = m.resource_object;
  o.state = kSlotIdle;
  o.requested_index = o.current_index = 255;
  o.buffer = o.byte_size = o.holder = 0;
  for (BundleSlot& s : m.bundles) {
    s.state = s.requested_asset = s.byte3 = kSlotIdle;
    s.holder = 0;
    s.ring_entry = -1;
  }
  for (ModelSlot& s : m.object_models) {
    s.state = kSlotIdle;
    s.requested_id = s.current_id = 0xFFFF;
    s.character = kResetCharacter;
    s.holder = 0;
    s.ring_entry = -1;
  }
  for (uint32_t i = 0; i < kCreateRingCount; ++i) {
    guest::at<CreateRingEntry>(base, kCreateRing + 12 * i) = CreateRingEntry{};
  }
  guest::store_u32(base, kCreateRingIndex, 0);
  for (uint32_t i = 0; i < kLobbyCharacterSlotCount; ++i)
    guest::store_u32(base, kLobbyCharacterWords + 4 * i, 0);
  for (uint32_t i = 0; i < kBundleSlotCount; ++i) guest::store_u32(base, kBundleWords + 4 * i, 0);
  for (uint32_t i = 0; i < 3; ++i) guest::store_u32(base, kManagerExtraWords + 4 * i, 0);
  for (uint32_t i = 0; i < kLocationSlotCount; ++i)
    guest::store_u32(base, kLocationHolders + 4 * i, 0);
  for (uint32_t i = 0; i < kObjectModelSlotCount; ++i)
    guest::store_u32(base, kObjectModelHolders + 4 * i, 0);
  guest::store_u32(base, kResourceObjectHolder, 0);
}
