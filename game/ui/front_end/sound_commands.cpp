// Script commands of sounds, streams and volume: they play sound events,
// start streamed sounds whose play position the script then tracks, request
// sound assets, steer the audio layer and set the sound manager's second
// volume setting. All act only while the script's sound bit (option bit
// 0x0001) is set; with it clear they only complete. None waits, except that
// the group-6 asset request may keep the fiber inside the streaming manager
// until its asset has loaded.
#include "core/game_flow/game_flow.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;
using velra::game::flow::kAudioObject;
using velra::game::flow::kSoundManager;

constexpr uint16_t kSoundBit = 0x0001;
constexpr uint32_t kDefaultVolume = 0x82063DE0;
constexpr uint32_t kLowestLevel = kZeroConstant;
constexpr uint32_t kHighestLevel = 0x821CE354;
constexpr uint32_t kVolumeFrames = 0x83986660;
constexpr uint32_t kVolumeStep = 0x83986674;
constexpr uint32_t kVolumeRecordPointer = 0x8398A414;  // f32 +16: the configured default

uint32_t thread_of(const PPCContext& ctx) { return r32(ctx.r3); }
bool sound_enabled(const uint8_t* base, uint32_t thread) {
  return (guest::load_u16(base, thread + offsetof(ScriptThread, option_bits)) & kSoundBit) != 0;
}
uint32_t low_byte(const uint8_t* base, uint32_t thread, uint32_t k) {
  return operand_u16(base, thread, k) & 0xFF;
}
// The event id of operands 1 (high half) and 2.
uint32_t event_id(const uint8_t* base, uint32_t thread) {
  return (uint32_t{operand_u16(base, thread, 1)} << 16) | operand_u16(base, thread, 2);
}
void track_stream(uint8_t* base, uint32_t thread) {
  guest::store_u32(base, thread + offsetof(ScriptThread, stream_position), 0);
}
void play_event(PPCContext& ctx, uint8_t* base, uint32_t thread) {
  ctx.r3 = kSoundManager(base);
  ctx.r4 = event_id(base, thread);
  ctx.f1 = guest::load_f32(base, kDefaultVolume);
  sub_82666DA0(ctx, base);
}
float level(const uint8_t* base, uint32_t thread) {
  return static_cast<float>(operand_s16(base, thread, 1)) * guest::load_f32(base, kScaleConstant);
}
void request_asset(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t entry, uint32_t id,
                   uint32_t a, uint32_t b) {
  ctx.r3 = group;
  ctx.r4 = entry;
  ctx.r5 = id;
  ctx.r6 = a;
  ctx.r7 = b;
  ctx.r8 = 0;
  sub_8266FEE0(ctx, base);
}

// Runs `effect` on the thread in r3 when its sound bit is set, then
// completes the command.
template <typename Effect>
void sound_command(PPCContext& ctx, uint8_t* base, Effect effect) {
  const uint32_t thread = thread_of(ctx);
  if (sound_enabled(base, thread)) effect(thread);
  complete_command(base, thread);
}

}  // namespace

// Plays the sound event of operands 1 and 2 at the default volume.
PPC_FUNC_IMPL(__imp__sub_824BD9D8) {
  sound_command(ctx, base, [&](uint32_t thread) { play_event(ctx, base, thread); });
}

// Plays the sound event of operands 1 and 2 and tracks the stream position
// from the next frame on.
PPC_FUNC_IMPL(__imp__sub_824BDB08) {
  sound_command(ctx, base, [&](uint32_t thread) {
    play_event(ctx, base, thread);
    track_stream(base, thread);
  });
}

// Starts the stream that the event of operands 1 and 2 names and tracks its
// position (also when the event names none).
PPC_FUNC_IMPL(__imp__sub_824BDDE8) {
  sound_command(ctx, base, [&](uint32_t thread) {
    ctx.r3 = kSoundManager(base);
    ctx.r4 = event_id(base, thread);
    sub_82668040(ctx, base);
    ctx.r3 = guest::sign_extend(static_cast<int32_t>(r32(ctx.r3)));
    sub_826601D8(ctx, base);
    track_stream(base, thread);
  });
}

// Tracks the stream position from the next frame on.
PPC_FUNC_IMPL(__imp__sub_824BDBA0) {
  sound_command(ctx, base, [&](uint32_t thread) { track_stream(base, thread); });
}

// Requests a group-3 sound asset: entry and id are the low bytes of
// operands 1 and 2.
PPC_FUNC_IMPL(__imp__sub_824BD790) {
  sound_command(ctx, base, [&](uint32_t thread) {
    request_asset(ctx, base, 3, low_byte(base, thread, 1), low_byte(base, thread, 2), 1, 1);
  });
}

// Requests the group-5 sound asset of the low byte of operand 1.
PPC_FUNC_IMPL(__imp__sub_824BD810) {
  sound_command(ctx, base, [&](uint32_t thread) {
    request_asset(ctx, base, 5, 255, low_byte(base, thread, 1), 0, 1);
  });
}

// Requests group-6 asset operand 1 and waits inside the streaming manager
// until it has loaded.
PPC_FUNC_IMPL(__imp__sub_824BD890) {
  sound_command(ctx, base, [&](uint32_t thread) {
    ctx.r3 = operand_u16(base, thread, 1);
    sub_82670808(ctx, base);
  });
}

// Sound list operation on the audio object's list (+112): operand 1 = 0 the
// plain form, otherwise the form with operand 1 + 1.
PPC_FUNC_IMPL(__imp__sub_824BDA68) {
  sound_command(ctx, base, [&](uint32_t thread) {
    const int32_t n = operand_s16(base, thread, 1);
    ctx.r3 = guest::load_u32(base, kAudioObject(base) + 112);
    ctx.r4 = 1;
    ctx.r5 = 1;
    ctx.r6 = 2;
    if (n == 0) {
      sub_827524D8(ctx, base);
    } else {
      ctx.r7 = guest::sign_extend(n + 1);
      sub_827527A8(ctx, base);
    }
  });
}

// Audio operation 1 on the audio object.
PPC_FUNC_IMPL(__imp__sub_824BDBE0) {
  sound_command(ctx, base, [&](uint32_t) {
    ctx.r3 = kAudioObject(base);
    ctx.r4 = 1;
    sub_8274CD28(ctx, base);
  });
}

// Audio operation operand 1 + 1 on the audio object.
PPC_FUNC_IMPL(__imp__sub_824BDC48) {
  sound_command(ctx, base, [&](uint32_t thread) {
    ctx.r3 = kAudioObject(base);
    ctx.r4 = guest::sign_extend(operand_s16(base, thread, 1) + 1);
    sub_8274CD28(ctx, base);
  });
}

// Ramps the second volume setting to operand 1 x the scale constant over
// operand 2 frames.
PPC_FUNC_IMPL(__imp__sub_824BDCC0) {
  sound_command(ctx, base, [&](uint32_t thread) {
    ctx.f1 = level(base, thread);
    ctx.r4 = guest::sign_extend(operand_s16(base, thread, 2));
    sub_82660410(ctx, base);
  });
}

// Sets the second volume setting to operand 1 x the scale constant in one
// frame; a level outside the accepted range changes nothing.
PPC_FUNC_IMPL(__imp__sub_824BDD48) {
  sound_command(ctx, base, [&](uint32_t thread) {
    const float value = level(base, thread);
    if (value > guest::load_f32(base, kHighestLevel) || value < guest::load_f32(base, kLowestLevel))
      return;
    const float configured =
        guest::load_f32(base, guest::load_u32(base, kVolumeRecordPointer) + 16);
    guest::store_u32(base, kVolumeFrames, 1);
    guest::store_f32(base, kVolumeStep, value - configured);
  });
}

// Reads the low byte of operand 1 and has no lasting effect.
PPC_FUNC_IMPL(__imp__sub_824BD970) {
  sound_command(ctx, base, [&](uint32_t) {});
}
