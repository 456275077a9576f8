// Voice script commands that fill a script register (a random integer between
// two constants, a random value between two registers, a game variable) and
// the two waits (a constant, or the contents of a register). Each is the
// execute method of a command handler: r3 = the handler object, r4 = the
// command-handler table, r5 = the SoundVoice; inside a skipped branch it only
// moves the script on; it answers r3 = 1.
#include "core/engine/mt_random.h"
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

// One tempered draw of the sound generator as a single.
float draw(PPCContext& ctx, uint8_t* base) {
  return static_cast<float>(velra::game::engine::draw_tempered_word(ctx, base, kSoundRandom));
}

float unit_scale(const uint8_t* base) { return guest::load_f32(base, kRandomUnitScale); }

int32_t int_at(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

void add_wait(uint8_t* base, uint32_t voice, float time) {
  auto& v = voice_at(base, voice);
  v.wait_time = v.wait_time + time;
}

}  // namespace

// Random integer: +8 integer register, +12 low, +16 high (signed). low +
// trunc(scale x draw x (high - low)); nothing is drawn unless low < high.
PPC_FUNC_IMPL(__imp__sub_82664BD8) {
  const Command c = command(ctx, base);
  const uint32_t dest = c.word(base, 8);
  const auto low = static_cast<int32_t>(c.word(base, 12));
  const auto high = static_cast<int32_t>(c.word(base, 16));
  if (!script_skipping(base, c.voice) && is_int_variable(dest) && low < high) {
    const auto range = static_cast<float>(wrap_sub(high, low));
    const float scaled = unit_scale(base) * draw(ctx, base);
    const int32_t value = guest::to_s32(scaled * range);
    guest::store_u32(base, int_variable_address(c.voice, dest),
                     static_cast<uint32_t>(wrap_add(low, value)));
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Random value between registers: +8 destination, +12 register of the low
// bound, +16 register of the high bound, all three integers or all floats.
// The bounds are not ordered: equal bounds give the low one.
PPC_FUNC_IMPL(__imp__sub_82664E88) {
  const Command c = command(ctx, base);
  const uint32_t dest = c.word(base, 8), lo = c.word(base, 12), hi = c.word(base, 16);
  if (!script_skipping(base, c.voice)) {
    if (is_int_variable(dest) && is_int_variable(lo) && is_int_variable(hi)) {
      const int32_t low = int_at(base, int_variable_address(c.voice, lo));
      const auto range =
          static_cast<float>(wrap_sub(int_at(base, int_variable_address(c.voice, hi)), low));
      const float y = draw(ctx, base);
      const int32_t value = guest::to_s32(unit_scale(base) * (y * range));
      guest::store_u32(base, int_variable_address(c.voice, dest),
                       static_cast<uint32_t>(wrap_add(low, value)));
    } else if (is_float_variable(dest) && is_float_variable(lo) && is_float_variable(hi)) {
      const float low = guest::load_f32(base, float_variable_address(c.voice, lo));
      const float range = guest::load_f32(base, float_variable_address(c.voice, hi)) - low;
      const float y = draw(ctx, base);
      const float step = unit_scale(base) * (y * range);
      guest::store_f32(base, float_variable_address(c.voice, dest), low + step);
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Game variable into a register: +8 selector 2-11 (variable selector - 2),
// +12 its argument, +16 destination. An integer answer goes to an integer
// register, a float answer to a float register; anything else stores nothing.
PPC_FUNC_IMPL(__imp__sub_82665238) {
  const Command c = command(ctx, base);
  const uint32_t selector = c.word(base, 8), dest = c.word(base, 16);
  if (!script_skipping(base, c.voice) && selector >= 2 && selector <= 11) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t value = frame.local(96), type = frame.local(100);
    guest::store_u32(base, type, 0);
    ctx.r3 = c.word(base, 12);
    ctx.r4 = c.voice;
    ctx.r5 = value;
    ctx.r6 = type;
    ctx.r7 = selector - 2;
    sub_82663E10(ctx, base);
    const uint32_t kind = guest::load_u32(base, type);
    if (is_int_variable(dest) && kind == kGameValueInteger) {
      guest::store_u32(base, int_variable_address(c.voice, dest), guest::load_u32(base, value));
    } else if (is_float_variable(dest) && kind == kGameValueFloat) {
      guest::store_u32(base, float_variable_address(c.voice, dest), guest::load_u32(base, value));
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Wait a constant: +8 time (signed) in frame steps, added to the wait time.
PPC_FUNC_IMPL(__imp__sub_82665370) {
  const Command c = command(ctx, base);
  if (!script_skipping(base, c.voice)) {
    add_wait(base, c.voice, static_cast<float>(static_cast<int32_t>(c.word(base, 8))));
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Wait a register: +8 register. An integer above 0 is added; a float register
// adds its floor when that floor lies above the image's zero.
PPC_FUNC_IMPL(__imp__sub_826653F0) {
  const Command c = command(ctx, base);
  const uint32_t index = c.word(base, 8);
  if (!script_skipping(base, c.voice)) {
    if (is_int_variable(index)) {
      const int32_t value = int_at(base, int_variable_address(c.voice, index));
      if (value > 0) add_wait(base, c.voice, static_cast<float>(value));
    } else if (is_float_variable(index)) {
      ctx.f1 = guest::load_f32(base, float_variable_address(c.voice, index));
      sub_829EE5B0(ctx, base);
      const double whole = ctx.f1;
      if (whole > guest::load_f32(base, kWaitThreshold)) {
        auto& v = voice_at(base, c.voice);
        v.wait_time = static_cast<float>(v.wait_time.get() + whole);
      }
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}
