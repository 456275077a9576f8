// Voice script commands that act on the engine-level sounds (SoundInstance
// records) of the running voice: start one of a sound entry, set the gain of
// a sound entry's instances and move them to a position over a number of
// frames; and the voice's parameter setter that the gain command stores its
// value with. Each command is the execute method of a command handler: r3 =
// the handler object, r4 = the command-handler table, r5 = the SoundVoice; it
// moves the script on and answers r3 = 1.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kRefused = 0x80004005;

struct Command {
  uint32_t handler, voice, at;
  uint32_t word(uint8_t* base, uint32_t offset) const { return guest::load_u32(base, at + offset); }
  float real(uint8_t* base, uint32_t offset) const { return guest::load_f32(base, at + offset); }
};

Command command(PPCContext& ctx, uint8_t* base) {
  const uint32_t voice = r32(ctx.r5);
  return {r32(ctx.r3), voice, voice_at(base, voice).script};
}

// Visits the voice's instances whose sound entry has this id.
template <typename Visit>
void for_each_instance_of(uint8_t* base, uint32_t voice, uint32_t id, Visit&& visit) {
  for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
    const uint32_t entry = guest::at<SoundInstance>(base, instance).entry;
    if (entry != 0 && guest::load_u32(base, entry) == id) visit(instance);
    return true;
  });
}

}  // namespace

// Start a sound: +8 sound entry id, +12 start word passed on.
PPC_FUNC_IMPL(__imp__sub_826641C0) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    ctx.r3 = c.voice;
    ctx.r4 = c.word(base, 8);
    ctx.r5 = c.word(base, 12);
    sub_826627C8(ctx, base);
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Set the gain of a sound: +8 sound entry id (also the parameter key), +12
// gain, +16 time word for the engine. The gain is stored as the voice's
// parameter first, also inside a skipped branch and while a jump walks the
// script, so that instances started later take it; the playing instances of
// the entry are sent the new gain only outside a skipped branch.
PPC_FUNC_IMPL(__imp__sub_826658E0) {
  const Command c = command(ctx, base);
  const uint32_t id = c.word(base, 8), time = c.word(base, 16);
  const float gain = c.real(base, 12);
  ctx.r3 = c.voice;
  ctx.r4 = id;
  ctx.f1 = gain;
  sub_82662FB0(ctx, base);
  if (!script_skipping(base, c.voice)) {
    for_each_instance_of(base, c.voice, id, [&](uint32_t instance) {
      ctx.r3 = instance;
      ctx.r5 = time;
      ctx.f1 = gain;
      sub_82668338(ctx, base);
    });
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Move a sound: +8 sound entry id, +12 x, +16 y, +20 z (signed, scaled by the
// float at 0x821CB0B8), +24 frames N (0 counts as 1). Each instance of the
// entry gets the target (x, y, z, image zero) at +64, the step (target -
// position) / N at +144 and N frames left at +160, so that the per-frame step
// brings it onto the target in N frames.
PPC_FUNC_IMPL(__imp__sub_826656E8) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    const uint32_t id = c.word(base, 8);
    const uint32_t frames = c.word(base, 24) == 0 ? 1 : c.word(base, 24);
    const float scale = guest::load_f32(base, kMoveScale);
    float target[4];
    for (int i = 0; i < 3; ++i) {
      target[i] = static_cast<float>(static_cast<int32_t>(c.word(base, 12 + 4 * i))) * scale;
    }
    target[3] = guest::load_f32(base, kVoiceValuePreset);
    const auto n = static_cast<float>(frames);
    for_each_instance_of(base, c.voice, id, [&](uint32_t instance) {
      auto& s = guest::at<SoundInstance>(base, instance);
      for (int i = 0; i < 4; ++i) {
        guest::store_f32(base, instance + kInstanceTarget + 4 * i, target[i]);
        s.velocity[i] = (target[i] - s.position[i].get()) / n;
      }
      s.steps_left = frames;
    });
  }
  finish_command(ctx, base, c.handler, c.voice);
}
