// The cue side of the audio layer's playing sounds: the start of a cue
// request on the sound instance list under its group's instance limit, and
// the per-frame steps that start prepared cues, stop and remove instances
// asked to stop, remove ended ones, fade their levels and hand their
// positional volumes to their two voices. Every step holds the list lock for
// its whole walk, reads each instance's successor before handling it, and
// removes on the way any instance whose handle is -1.
#include <algorithm>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/voice_output_map.h"
#include "core/engine_audio/wave_records.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kDeadHandle = 0xFFFFFFFF;
constexpr uint32_t kInstanceSendFactors0 = 0x8206450C;
constexpr uint32_t kInstanceSendFactors1 = 0x82064524;

// Stack layout of the steps' frames.
constexpr uint32_t kStateWord = 80;
constexpr uint32_t kTimeout = 88;  // 64-bit zero time-out
constexpr uint32_t kStepFrame = 112;

constexpr uint32_t kDefaultListenerWord = 504;
constexpr uint32_t kSkipOutputWord = 500;
constexpr uint32_t kCategoryA = 568;
constexpr uint32_t kAlsoCategory3 = 572;

constexpr PositionalFields kInstanceFields{offsetof(SoundInstance, params),
                                           offsetof(SoundInstance, level_record),
                                           kDefaultListenerWord,
                                           offsetof(SoundInstance, scalar_source),
                                           offsetof(SoundInstance, scalar),
                                           offsetof(SoundInstance, output_matrix),
                                           offsetof(SoundInstance, output_matrix) + 24,
                                           offsetof(SoundInstance, voices),
                                           offsetof(SoundInstance, voices) + 4,
                                           kInstanceSendFactors0,
                                           kInstanceSendFactors1};
static_assert(offsetof(SoundInstance, level_record) == 508 &&
              offsetof(SoundInstance, scalar_source) == 480 &&
              offsetof(SoundInstance, output_matrix) == 516 &&
              offsetof(SoundInstance, voices) == 1004);

uint32_t list_of(uint8_t* base, uint32_t device) {
  return guest::load_u32(base, device + offsetof(AudioDevice, instance_list));
}
uint32_t list_lock(uint32_t list) { return list + offsetof(SoundInstanceList, lock); }

// Slot 1 of the list's class table: the instance goes with its resources.
void remove_instance(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t instance) {
  ctx.r4 = instance;
  guest::call_virtual(ctx, base, list, 1);
}

// Walks the list's instances in order; fn may remove the one it is given.
template <typename Fn>
void for_each_instance(uint8_t* base, uint32_t list, Fn fn) {
  const uint32_t sentinel = guest::at<SoundInstanceList>(base, list).sentinel;
  uint32_t at = guest::at<SoundInstance>(base, sentinel).next;
  while (at != 0) {
    const uint32_t next = guest::at<SoundInstance>(base, at).next;
    fn(at);
    at = next;
  }
}

bool dead(uint8_t* base, uint32_t instance) {
  return guest::at<SoundInstance>(base, instance).handle == kDeadHandle;
}

}  // namespace

namespace velra::game::audio {

bool admit_to_group(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t group,
                    uint32_t mode) {
  const uint32_t limit = mode & 0xF;
  const bool replace = (mode & 0xF0) != 0;
  if (group == 0xFFFFFFFFu || limit == 0) return true;
  const uint32_t list = list_of(base, device);
  uint32_t selection = 9;
  if (limit >= 2) {
    ctx.r3 = list;
    ctx.r4 = group;
    sub_82752D10(ctx, base);
    const auto in_list = static_cast<int32_t>(r32(ctx.r3));
    ctx.r3 = group;
    sub_8274A310(ctx, base);
    const int32_t count = std::max(in_list, static_cast<int32_t>(r32(ctx.r3)));
    const auto n = static_cast<int32_t>(limit);
    if ((!replace && count >= n) || (replace && count > n)) return false;
    selection = replace ? 10 : 11;
  }
  ctx.r3 = list;
  ctx.r4 = group;
  ctx.r5 = limit;
  ctx.r6 = selection;
  sub_827524D8(ctx, base);
  ctx.r3 = device;
  ctx.r4 = group;
  ctx.r5 = limit;
  ctx.r6 = selection;
  sub_8274EB58(ctx, base);
  return true;
}

}  // namespace velra::game::audio

// Start a cue request: r3 = audio device, r4 = CueRequest. The new
// instance's handle, or -1. A group with a limit of two or more refuses when
// it is full (or, with replacement, makes room); a limit of one makes the
// group exclusive; the limit counts the group's slots as well as its
// instances. The pool lock is taken before the list lock, the order the slot
// request takes them in, so that the two requests never wait on each other.
PPC_FUNC_IMPL(__imp__sub_8274A3B8) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t list = list_of(base, device);
  const uint32_t pool = guest::load_u32(base, device + offsetof(AudioDevice, slot_pool));
  const auto& params = guest::at<SoundParamBlock>(base, request + kCueRequestParams);
  const uint32_t mode = params.mode;
  const uint32_t group = static_cast<uint32_t>(params.group_key.get());
  const uint32_t pool_lock = pool + offsetof(WaveSlotPool, lock);

  // The list lock is taken a second time for the append; each scope leaves
  // what it entered, the list lock before the pool lock.
  uint32_t handle = kDeadHandle;
  {
    SectionLock pool_locked(ctx, base, pool_lock);
    SectionLock list_locked(ctx, base, list_lock(list));
    if (admit_to_group(ctx, base, device, group, mode)) {
      SectionLock list_locked_again(ctx, base, list_lock(list));
      uint32_t last = guest::at<SoundInstanceList>(base, list).sentinel;
      while (guest::at<SoundInstance>(base, last).next != 0u)
        last = guest::at<SoundInstance>(base, last).next;

      const uint32_t instance = new_instance(ctx, base);
      if (instance != 0) {
        ctx.r3 = list;
        ctx.r4 = request;
        ctx.r5 = instance;
        ctx.r6 = 1;
        sub_82751828(ctx, base);
        handle = r32(ctx.r3);
        if (handle != kDeadHandle) {
          guest::at<SoundInstance>(base, last).next = instance;
          auto& i = guest::at<SoundInstance>(base, instance);
          i.previous = last;
          i.next = 0u;
        }
      }
    }
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(handle));
}

// Start prepared instances: r3 = audio device. An instance waiting to start
// whose cue reports prepared is registered with the cue engine and started;
// a failing call removes it. A new cue follows a running pause.
PPC_FUNC_IMPL(__imp__sub_8274A5B0) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t list = list_of(base, device);
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  SectionLock locked(ctx, base, list_lock(list));
  for_each_instance(base, list, [&](uint32_t at) {
    if (guest::at<SoundInstance>(base, at).state != kInstanceStarted) return;
    if (dead(base, at)) return remove_instance(ctx, base, list, at);
    const uint32_t cue = guest::at<SoundInstance>(base, at).cue;
    if (cue == 0 || (playback_state(ctx, base, cue, state_word) & kPlaybackPrepared) == 0) return;
    const uint32_t block = at + offsetof(SoundInstance, cue_record);
    if (!register_notification(ctx, base, block)) return remove_instance(ctx, base, list, at);
    if (!start_playback(ctx, base, cue)) {
      unregister_notification(ctx, base, block);
      return remove_instance(ctx, base, list, at);
    }
    guest::at<SoundInstance>(base, at).state = kInstancePlaying;
    if (guest::at<AudioDevice>(base, device).paused == 1u) {
      ctx.r3 = device;
      sub_8273B1E0(ctx, base);
    }
  });
}

// Stop requested instances: r3 = audio device. An instance asked to stop has
// its cue stopped and unregistered and is removed, unless its cue already
// stops (the end event removes it then).
PPC_FUNC_IMPL(__imp__sub_8274A6E8) {
  const uint32_t list = list_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  SectionLock locked(ctx, base, list_lock(list));
  for_each_instance(base, list, [&](uint32_t at) {
    if (dead(base, at)) return remove_instance(ctx, base, list, at);
    const auto& i = guest::at<SoundInstance>(base, at);
    const uint32_t cue = i.cue;
    if (cue == 0 || i.state != kInstanceStopping) return;
    if ((playback_state(ctx, base, cue, state_word) & (kPlaybackStopping | kPlaybackStopped)) != 0)
      return;
    stop_playback(ctx, base, cue);
    unregister_notification(ctx, base, at + offsetof(SoundInstance, cue_record));
    remove_instance(ctx, base, list, at);
  });
}

// Remove ended instances: r3 = audio device. Any instance whose end event is
// signalled is removed, whatever its state.
PPC_FUNC_IMPL(__imp__sub_8274A7E8) {
  const uint32_t list = list_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t timeout = frame.local(kTimeout);
  SectionLock locked(ctx, base, list_lock(list));
  for_each_instance(base, list, [&](uint32_t at) {
    if (dead(base, at) ||
        end_signalled(ctx, base, guest::at<SoundInstance>(base, at).end_event, timeout)) {
      remove_instance(ctx, base, list, at);
    }
  });
}

// Level fades: r3 = audio device. A playing instance's level moves one frame
// towards its target; when the fade is over and the instance is to stop then,
// it is asked to stop.
PPC_FUNC_IMPL(__imp__sub_8274A888) {
  const uint32_t list = list_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  SectionLock locked(ctx, base, list_lock(list));
  for_each_instance(base, list, [&](uint32_t at) {
    if (dead(base, at)) return remove_instance(ctx, base, list, at);
    auto& i = guest::at<SoundInstance>(base, at);
    if (i.state != kInstancePlaying) return;
    auto n = static_cast<int32_t>(i.fade_frames.get());
    if (n != 0) {
      n = fade_frame(i.level, i.target_level, n);
      i.fade_frames = static_cast<uint32_t>(n);
    }
    if (n == 0 && i.stop_when_faded == 1u) i.state = kInstanceStopping;
  });
}

// Positional volumes: r3 = audio device, f1 = elapsed seconds of the pass.
// Every instance that is not idle advances its counter and its own per-frame
// update and hands its volumes to its voices; a stereo instance whose output
// update is switched off stops after its calculator.
PPC_FUNC_IMPL(__imp__sub_8274A980) {
  const uint32_t device = r32(ctx.r3);
  const double elapsed = ctx.f1;
  const uint32_t list = list_of(base, device);
  guest::Frame frame(ctx, base, kStepFrame);
  SectionLock locked(ctx, base, list_lock(list));
  for_each_instance(base, list, [&](uint32_t at) {
    if (guest::at<SoundInstance>(base, at).state == kInstanceIdle) return;
    if (dead(base, at)) return remove_instance(ctx, base, list, at);
    auto& counted = guest::at<SoundInstance>(base, at);
    counted.frame_counter = counted.frame_counter + 1;
    ctx.f1 = elapsed;
    guest::call_virtual(ctx, base, at, 2);
    const auto& i = guest::at<SoundInstance>(base, at);
    float g = category_level(base, guest::load_u32(base, at + kCategoryA));
    if (guest::load_u32(base, at + kAlsoCategory3) != 0) g = g * category_level(base, 3);
    g = g * i.level;
    const bool stereo = i.stereo != 0u;
    hand_positional_volumes(ctx, base, device, at, kInstanceFields,
                            stereo ? PositionalLayout::kStereo : PositionalLayout::kMono, g,
                            stereo ? at + kSkipOutputWord : 0);
  });
}
