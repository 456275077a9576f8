// Control of playing sounds: one entry selects the manager's voices by event,
// handle and key and applies one of twelve operations to each (stop to a
// level, stop instances by category, move, volume, parameters, counts and
// collections); three small entries wrap common requests. No operation unlinks
// anything: the per-frame voice update removes what a stop ended. No lock is
// taken by the walks (main thread only, like the play entries).
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kEveryHandle = 0xFFFFFFFE;
constexpr uint32_t kEveryCategory = 12;

enum Operation : uint32_t {
  kStopToLevel = 0,
  kStopCategory = 1,
  kStopOtherCategories = 2,
  kSetVectors = 3,
  kSetVolume = 4,
  kSetParameter = 5,
  kReapplyParameter = 6,
  kCountVoices = 7,
  kCountInstances = 8,
  kRefreshEngine = 9,
  kCollectEntries = 10,
  kCollectCues = 11,
};

// Frame of the control entry: the collected number of operation 10 lives in a
// stack word, whose address the collector updates.
constexpr uint32_t kControlFrame = 144;
constexpr uint32_t kCollectedWord = 80;

// Events kept by the scene-change release (unsigned range).
constexpr uint32_t kKeptEventFirst = 649;
constexpr uint32_t kKeptEventLast = 706;
constexpr int32_t kReleaseLevel = 6;

// Record whose +4 is the event the screen-change stop ends.
constexpr uint32_t kScreenEventRecordWord = 0x839866A0;
constexpr uint32_t kScreenStopLevel = 2;

uint32_t instance_category(uint8_t* base, uint32_t instance) {
  return guest::at<SoundEntry>(base, guest::at<SoundInstance>(base, instance).entry).category;
}

void stop_instance(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t parameter) {
  ctx.r3 = instance;
  ctx.r4 = parameter;
  sub_82668EB0(ctx, base);
}

template <typename Visit>
void for_each_instance(uint8_t* base, uint32_t voice, Visit&& visit) {
  for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
    visit(instance);
    return true;
  });
}

struct ControlState {
  uint32_t count = 0;
  uint32_t collected = 0;
  uint32_t collected_word = 0;  // guest word of operation 10's number
};

void apply(PPCContext& ctx, uint8_t* base, uint32_t operation, uint32_t voice, uint32_t block,
           ControlState& state) {
  auto& v = voice_at(base, voice);
  switch (operation) {
    case kStopToLevel: {
      const uint32_t level = guest::load_u32(base, block);
      if (level == 0) {
        v.script_end = 1u;
        v.removal_countdown = 0;
        break;
      }
      const auto current = static_cast<uint32_t>(v.removal_countdown.get());
      if (current <= level && (current & 0x80000000u) == 0) break;
      for_each_instance(base, voice, [&](uint32_t i) { stop_instance(ctx, base, i, level); });
      voice_at(base, voice).removal_countdown = static_cast<int32_t>(level);
      break;
    }
    case kStopCategory:
    case kStopOtherCategories: {
      const uint32_t category = guest::load_u32(base, block);
      const uint32_t parameter = guest::load_u32(base, block + 4);
      const bool same = operation == kStopCategory;
      for_each_instance(base, voice, [&](uint32_t i) {
        const bool match = instance_category(base, i) == category;
        if (category == kEveryCategory || match == same) stop_instance(ctx, base, i, parameter);
      });
      break;
    }
    case kSetVectors:
      for_each_instance(base, voice, [&](uint32_t i) {
        guest::copy_guest(base, i + offsetof(SoundInstance, position), block, 16);
        guest::copy_guest(base, i + offsetof(SoundInstance, second), block + 16, 16);
      });
      break;
    case kSetVolume: {
      const float volume = guest::load_f32(base, block);
      v.volume = volume;
      for_each_instance(base, voice, [&](uint32_t i) {
        guest::at<SoundInstance>(base, i).factor = volume;
        ctx.r3 = voice;
        ctx.r4 = guest::at<SoundEntry>(base, guest::at<SoundInstance>(base, i).entry).sound_id;
        sub_82662F48(ctx, base);
        ctx.r3 = i;
        ctx.r5 = 1;
        sub_82668338(ctx, base);
      });
      break;
    }
    case kSetParameter:
      ctx.r3 = voice;
      ctx.r4 = guest::sign_extend(-2);
      ctx.f1 = guest::load_f32(base, block);
      sub_826629F8(ctx, base);
      break;
    case kReapplyParameter:
      ctx.r3 = voice;
      ctx.r4 = guest::sign_extend(-2);
      sub_82662C50(ctx, base);
      break;
    case kCountVoices: ++state.count; break;
    case kCountInstances: {
      const uint32_t category = guest::load_u32(base, block + 4);
      if (category == kEveryCategory) {
        for_each_instance(base, voice, [&](uint32_t) { ++state.count; });
        break;
      }
      ctx.r3 = voice;
      ctx.r4 = category;
      sub_82662B00(ctx, base);
      state.count += r32(ctx.r3);
      break;
    }
    case kRefreshEngine:
      ctx.r3 = voice;
      ctx.r4 = guest::sign_extend(-2);
      sub_82662D38(ctx, base);
      ctx.r3 = voice;
      ctx.r4 = guest::sign_extend(-2);
      sub_82662E40(ctx, base);
      break;
    case kCollectEntries: {
      const uint32_t capacity = guest::load_u32(base, block + 4);
      if (guest::load_u32(base, state.collected_word) >= capacity) break;
      ctx.r3 = voice;
      ctx.r4 = guest::load_u32(base, block);
      ctx.r5 = capacity;
      ctx.r6 = guest::load_u32(base, block + 8);
      ctx.r7 = state.collected_word;
      sub_82662B60(ctx, base);
      break;
    }
    case kCollectCues: {
      const uint32_t array = guest::load_u32(base, block);
      const uint32_t capacity = guest::load_u32(base, block + 4);
      if (state.collected >= capacity) break;
      const uint32_t cue = static_cast<uint32_t>(v.cue.get());
      for (uint32_t k = 0; k < state.collected; ++k) {
        if (guest::load_u32(base, array + 4 * k) == cue) return;
      }
      guest::store_u32(base, array + 4 * state.collected, cue);
      ++state.collected;
      break;
    }
    default: break;  // no operation beyond 11
  }
}

}  // namespace

// Sound control: r3 = manager, r4 = operation 0 to 11, r5 = event id (-2 =
// every event, -1 = none), r6 = handle (-2 = every handle, -1 = none), r7 =
// key (-1 = every key), r9 = argument block. A voice is selected when its
// definition is the event's own (a cue resolved to a variant matches only the
// variant's id), its handle and its key match. Operations 7 and 8 store their
// count in the block's first word, 0 when nothing matched; other codes do
// nothing.
PPC_FUNC_IMPL(__imp__sub_82667B00) {
  const uint32_t manager = r32(ctx.r3);
  const uint32_t operation = r32(ctx.r4);
  const uint32_t event = r32(ctx.r5);
  const uint32_t handle = r32(ctx.r6);
  const uint32_t key = r32(ctx.r7);
  const uint32_t block = r32(ctx.r9);
  guest::Frame frame(ctx, base, kControlFrame);
  ControlState state;
  state.collected_word = frame.local(kCollectedWord);
  guest::store_u32(base, state.collected_word, 0);
  if (event != kNoEvent && handle != kNoSound && operation <= kCollectCues) {
    ctx.r3 = event;
    sub_82668F58(ctx, base);
    const uint32_t definition = r32(ctx.r3);
    for_each_node(base, manager + offsetof(SoundManager, voices), [&](uint32_t voice) {
      const auto& v = voice_at(base, voice);
      const bool selected = (event == kEveryEvent || v.definition == definition) &&
                            (handle == kEveryHandle || v.handle == handle) &&
                            (key == kEveryKey || static_cast<uint32_t>(v.key.get()) == key);
      if (selected) apply(ctx, base, operation, voice, block, state);
      return true;
    });
  }
  if (operation == kCountVoices || operation == kCountInstances) {
    guest::store_u32(base, block, state.count);
  }
}

// Stop to level r5 of the sounds of event r3 with key r4 (-1 = every key), any
// handle, on the game's manager.
PPC_FUNC_IMPL(__imp__sub_82669388) {
  const uint32_t event = r32(ctx.r3), key = r32(ctx.r4), level = r32(ctx.r5);
  guest::Frame frame(ctx, base, 112);
  const uint32_t block = frame.local(80);
  guest::store_u32(base, block, level);
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = kStopToLevel;
  ctx.r5 = event;
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = key;
  ctx.r9 = block;
  sub_82667B00(ctx, base);
}

// Stop to level 2 of the sounds of the event named at +4 of the record whose
// address is in 0x839866A0, any handle and key, on the game's manager. With no
// record set nothing is stopped.
PPC_FUNC_IMPL(__imp__sub_82669BC0) {
  const uint32_t record = guest::load_u32(base, kScreenEventRecordWord);
  if (record == 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t block = frame.local(80);
  guest::store_u32(base, block, kScreenStopLevel);
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = kStopToLevel;
  ctx.r5 = guest::load_u32(base, record + 4);
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = guest::sign_extend(-1);
  ctx.r9 = block;
  sub_82667B00(ctx, base);
}

// Release of every sound of the game's manager whose played cue lies outside
// 649 to 706 (unsigned): its script ends and its countdown becomes 6.
PPC_FUNC_IMPL(__imp__sub_82669B48) {
  const uint32_t manager = guest::load_u32(base, kSoundManagerWord);
  for_each_node(base, manager + offsetof(SoundManager, voices), [&](uint32_t voice) {
    auto& v = voice_at(base, voice);
    const uint32_t cue = static_cast<uint32_t>(v.cue.get());
    if (cue - kKeptEventFirst > kKeptEventLast - kKeptEventFirst) {
      v.script_end = 1u;
      v.removal_countdown = kReleaseLevel;
    }
    return true;
  });
}
