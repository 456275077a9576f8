// Voice script commands that start, stop and schedule engine sounds, start
// further sound events and hold the script. Each is the execute method of a
// command handler object: r3 = the handler object, r4 = the command-handler
// table, r5 = the SoundVoice, whose script position (+8) names the command.
// Inside a skipped conditional block a command has no effect; every command
// ends by moving the script on (slot 1 of its own method table) and answers
// r3 = 1.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

struct Command {
  uint32_t handler, voice, at;
  uint32_t word(uint8_t* base, uint32_t offset) const { return guest::load_u32(base, at + offset); }
};

Command command(PPCContext& ctx, uint8_t* base) {
  const uint32_t voice = r32(ctx.r5);
  return {r32(ctx.r3), voice, voice_at(base, voice).script};
}

void start_sound(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t sound, uint32_t word) {
  ctx.r3 = voice;
  ctx.r4 = sound;
  ctx.r5 = word;
  sub_826627C8(ctx, base);
}

uint32_t instance_sound(uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, guest::at<SoundInstance>(base, instance).entry);
}

// The voice's position counts as in range when x, y and z each lie within
// plus or minus the bound at 0x821CB0B8.
bool position_in_range(uint8_t* base, const SoundVoice& v) {
  const float bound = guest::load_f32(base, kPositionBound);
  for (int i = 0; i < 3; ++i) {
    const float p = v.position[i];
    if (!(p >= -bound && p <= bound)) return false;
  }
  return true;
}

}  // namespace

// Start a sound once: +8 sound id, +12 start word. Starts it only while no
// instance of the voice plays a sound entry with a non-zero sound id.
PPC_FUNC_IMPL(__imp__sub_82664248) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    bool playing = false;
    for_each_node(base, c.voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
      playing = instance_sound(base, instance) != 0;
      return !playing;
    });
    if (!playing) start_sound(ctx, base, c.voice, c.word(base, 8), c.word(base, 12));
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Start a sound with an engine word: +8 sound id, +12 start word, +16 the
// engine word the voice holds (+52) for the start only.
PPC_FUNC_IMPL(__imp__sub_82664330) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    auto& v = voice_at(base, c.voice);
    const int32_t saved = v.engine_word;
    v.engine_word = static_cast<int32_t>(c.word(base, 16));
    start_sound(ctx, base, c.voice, c.word(base, 8), c.word(base, 12));
    voice_at(base, c.voice).engine_word = saved;
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Stop a sound: +8 sound id, +12 stop parameter. With parameter 0 every
// instance of that sound leaves the instance list and is released at once;
// otherwise the voice's instances of the sound are stopped with the parameter
// and stay listed until their own update removes them.
PPC_FUNC_IMPL(__imp__sub_826643B0) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    const uint32_t sound = c.word(base, 8), parameter = c.word(base, 12);
    const uint32_t list = c.voice + offsetof(SoundVoice, instances);
    for_each_node(base, list, [&](uint32_t instance) {
      if (instance_sound(base, instance) != sound) return true;
      if (parameter != 0) {
        ctx.r3 = c.voice;
        ctx.r4 = sound;
        ctx.r5 = parameter;
        sub_82662970(ctx, base);
        return false;
      }
      erase_list_node(ctx, base, list, instance, sub_82663218);
      return true;
    });
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Hold the script: the voice's script does not advance while +40 is set.
PPC_FUNC_IMPL(__imp__sub_82665538) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) voice_at(base, c.voice).hold = 1;
  finish_command(ctx, base, c.handler, c.voice);
}

// Start a sub-event: +8 event id, played at the voice's volume through the
// play entry that fits the voice's key (+96), engine word (+52) and position
// (+64, positioned only while in range). The handle is not kept.
PPC_FUNC_IMPL(__imp__sub_82666688) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    const auto& v = voice_at(base, c.voice);
    const uint32_t event = c.word(base, 8);
    const int32_t key = v.key, engine = v.engine_word;
    const float volume = v.volume;
    const bool positioned = position_in_range(base, v);
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = event;
    ctx.f1 = volume;
    if (key != -1 && engine != -1) {
      ctx.r5 = guest::sign_extend(key);
      ctx.r6 = guest::sign_extend(engine);
      ctx.r8 = 1;
      ctx.r9 = guest::sign_extend(-1);
      sub_826676A0(ctx, base);
    } else if (key != -1) {
      ctx.r5 = guest::sign_extend(key);
      ctx.r7 = 1;
      ctx.r8 = guest::sign_extend(-1);
      if (positioned) {
        ctx.v[1] = guest::load_v128(base, c.voice + offsetof(SoundVoice, position));
        sub_82667500(ctx, base);
      } else {
        sub_826673A8(ctx, base);
      }
    } else if (engine != -1) {
      ctx.r5 = guest::sign_extend(engine);
      ctx.r7 = 1;
      ctx.r8 = guest::sign_extend(-1);
      sub_82667290(ctx, base);
    } else {
      ctx.r6 = 1;
      ctx.r7 = guest::sign_extend(-1);
      if (positioned) {
        ctx.v[1] = guest::load_v128(base, c.voice + offsetof(SoundVoice, position));
        ctx.v[2] = guest::load_v128(base, c.voice + offsetof(SoundVoice, second));
        sub_82666FC0(ctx, base);
      } else {
        sub_82666DA0(ctx, base);
      }
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Drive an event's voices: +8 event id, +12 a word handed over by address to
// the sound manager's voice routine.
PPC_FUNC_IMPL(__imp__sub_82666878) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t word = frame.local(96);
    guest::store_u32(base, word, c.word(base, 12));
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = 0;
    ctx.r5 = c.word(base, 8);
    ctx.r6 = guest::sign_extend(-2);
    ctx.r7 = guest::sign_extend(-1);
    ctx.r8 = guest::sign_extend(-2);
    ctx.r9 = word;
    sub_82667B00(ctx, base);
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Schedule a sound: +8 timing index (into the timing records of 0x82B37174),
// +12 sound id, +16 engine word. A 28-byte node from the sound heap joins the
// tail of the voice's timed-start list; without a free block nothing is
// scheduled.
PPC_FUNC_IMPL(__imp__sub_82666918) {
  const Command c = command(ctx, base);
  const uint32_t manager = guest::load_u32(base, kSoundManagerWord);
  if (!script_skipping(base, c.voice) && manager != 0) {
    ctx.r3 = manager + kSoundHeapOffset;
    ctx.r4 = sizeof(TimedStartNode);
    ctx.r5 = 2;
    sub_82751120(ctx, base);
    const uint32_t node = r32(ctx.r3);
    if (node != 0) {
      auto& n = guest::at<TimedStartNode>(base, node);
      n.timing = guest::load_u32(base, kTimingRecords + 4 * c.word(base, 8));
      n.sound = c.word(base, 12);
      n.engine = c.word(base, 16);
      n.frames = 0;
      n.word24 = 0;
      auto& list = voice_at(base, c.voice).timed_starts;
      const uint32_t sentinel = c.voice + offsetof(SoundVoice, timed_starts) + 8;
      const uint32_t last = list.sentinel_prev;
      n.next = sentinel;
      n.prev = last;
      guest::at<SoundNode>(base, last).next = node;
      list.sentinel_prev = node;
      list.count = list.count + 1;
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}
