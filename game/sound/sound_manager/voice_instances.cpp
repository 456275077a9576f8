// Per-frame update of a voice's engine-level sounds: each SoundInstance
// moves along its velocity while steps remain, takes its gain from the
// current listener, and is removed when its engine sound has ended (by its
// stop kind: 0 the engine's sounds, 1 a stream that was current and no longer
// is, 2 the audio system's sounds) or when it was asked to go. A second pass
// marks streamed instances whose stream has become current.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr int32_t kNoEngineSound = -1;
constexpr uint32_t kStreamIdBias = 0x10000;

struct Audio {
  uint32_t system;
  uint32_t engine;
};

uint32_t stop_kind(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  ctx.r3 = instance;
  sub_82668DE0(ctx, base);
  return r32(ctx.r3);
}

// One selection call of the audio layer on the handle: r3 = object, r4 =
// handle, r5 = 1, r6 = 3 (the sounds whose handle word equals r4).
uint32_t query(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
               uint32_t object, int32_t handle) {
  ctx.r3 = object;
  ctx.r4 = static_cast<uint32_t>(handle);
  ctx.r5 = 1;
  ctx.r6 = 3;
  routine(ctx, base);
  return r32(ctx.r3);
}

uint32_t current_stream(PPCContext& ctx, uint8_t* base, const Audio& audio) {
  ctx.r3 = audio.system;
  sub_8274D628(ctx, base);
  return r32(ctx.r3);
}

uint32_t stream_id_of(uint8_t* base, const sm::SoundInstance& instance) {
  return guest::at<sm::SoundEntry>(base, instance.entry).engine_id + kStreamIdBias;
}

void remove(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t node) {
  sm::erase_list_node(ctx, base, list, node, sub_82663218);
}

}  // namespace

// Instance update of one voice: r3 = the voice. No result.
PPC_FUNC_IMPL(__imp__sub_82662240) {
  const uint32_t voice = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t next_word = frame.local(0x50);
  const uint32_t list = voice + offsetof(sm::SoundVoice, instances);
  const uint32_t sentinel = list + 8;
  const uint32_t system = guest::load_u32(base, sm::kAudioSystemWord);
  const Audio audio{system, guest::load_u32(base, system + sm::kAudioEngineOffset)};

  for (uint32_t node = guest::load_u32(base, sentinel); node != sentinel && node != 0;) {
    auto& instance = guest::at<sm::SoundInstance>(base, node);
    const uint32_t next = instance.next;
    if (instance.steps_left != 0) {
      instance.steps_left = instance.steps_left - 1;
      for (int i = 0; i < 4; ++i) {
        instance.position[i] = instance.position[i].get() + instance.velocity[i].get();
      }
    }
    ctx.v[1] = guest::load_v128(base, node + offsetof(sm::SoundInstance, position));
    sub_82661DE0(ctx, base);
    const float g = static_cast<float>(ctx.f1);
    instance.gain = guest::at<sm::SoundEntry>(base, instance.entry).base_gain.get() * g;
    const uint32_t kind = stop_kind(ctx, base, node);

    const int32_t handle = instance.engine_handle;
    if (handle != kNoEngineSound) {
      if (query(ctx, base, sub_82752C10, audio.engine, handle) == 0 && kind == 0) {
        remove(ctx, base, list, node);
        node = next;
        continue;
      }
      if (query(ctx, base, sub_8274ECC8, audio.system, handle) == 0 && kind == 2) {
        remove(ctx, base, list, node);
        node = next;
        continue;
      }
      if (current_stream(ctx, base, audio) != stream_id_of(base, instance) && kind == 1) {
        if (instance.start_state == 1) {
          ctx.r3 = next_word;
          ctx.r4 = list;
          ctx.r5 = node;
          sub_826630B0(ctx, base);
          node = guest::load_u32(base, next_word);
        } else {
          node = next;
        }
        continue;
      }
    }
    if (instance.release == 1) remove(ctx, base, list, node);
    node = next;
  }

  for (uint32_t node = guest::load_u32(base, sentinel); node != sentinel && node != 0;) {
    auto& instance = guest::at<sm::SoundInstance>(base, node);
    const uint32_t next = instance.next;
    if (instance.engine_handle != kNoEngineSound && stop_kind(ctx, base, node) == 1 &&
        instance.start_state == 0 &&
        current_stream(ctx, base, audio) == stream_id_of(base, instance)) {
      instance.start_state = 1;
    }
    node = next;
  }
}
