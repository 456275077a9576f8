// Voice script commands that move the script on and keep its conditional
// blocks: the advance method every handler shares, the no-operation command,
// and the block commands that open a level, move to the next branch, take the
// last branch and close the level.
//
// A level's state says whether no branch has run yet (1, skipped), a branch
// runs (2), a branch has run (3, skipped) or the block lies inside a skipped
// branch (4, skipped). State 0 with a non-zero skip word is the base level the
// script jump opens while it walks the script; no block command closes it.
//
// The condition commands differ only in what they test; one engine opens or
// moves on a level and the kinds below supply the test.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

struct Command {
  uint32_t handler, voice, at;
  uint32_t word(uint8_t* base, uint32_t offset) const { return guest::load_u32(base, at + offset); }
  float real(uint8_t* base, uint32_t offset) const { return guest::load_f32(base, at + offset); }
};

Command command(PPCContext& ctx, uint8_t* base) {
  const uint32_t voice = r32(ctx.r5);
  return {r32(ctx.r3), voice, voice_at(base, voice).script};
}

bool compare_ints(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b, uint32_t op) {
  ctx.r3 = static_cast<uint32_t>(a);
  ctx.r4 = static_cast<uint32_t>(b);
  ctx.r5 = op;
  sub_82664090(ctx, base);
  return r32(ctx.r3) != 0;
}

bool compare_floats(PPCContext& ctx, uint8_t* base, float a, float b, uint32_t op) {
  ctx.f1 = a;
  ctx.f2 = b;
  ctx.r5 = op;
  sub_82664128(ctx, base);
  return r32(ctx.r3) != 0;
}

// ---- Condition kinds --------------------------------------------------------

// Whether the command's register numbers are of its kind; a command naming
// another register does nothing but move on.
using Accepts = bool (*)(uint8_t*, const Command&);
// The condition; asked only where a level waits for a branch or opens.
using Test = bool (*)(PPCContext&, uint8_t*, const Command&);

struct ConditionKind {
  Accepts accepts;
  Test test;
};

int32_t int_register(uint8_t* base, const Command& c, uint32_t index) {
  return static_cast<int32_t>(guest::load_u32(base, int_variable_address(c.voice, index)));
}

// +8 integer register 2-5, +12 signed constant, +16 operator.
constexpr ConditionKind kIntConstant = {
    [](uint8_t* base, const Command& c) { return is_int_variable(c.word(base, 8)); },
    [](PPCContext& ctx, uint8_t* base, const Command& c) {
      const uint32_t op = c.word(base, 16);
      return op <= kLastCompare && compare_ints(ctx, base, int_register(base, c, c.word(base, 8)),
                                                static_cast<int32_t>(c.word(base, 12)), op);
    },
};

// +8 float register 7-10, +12 float constant, +16 operator.
constexpr ConditionKind kFloatConstant = {
    [](uint8_t* base, const Command& c) { return is_float_variable(c.word(base, 8)); },
    [](PPCContext& ctx, uint8_t* base, const Command& c) {
      const uint32_t op = c.word(base, 16);
      return op <= kLastCompare &&
             compare_floats(ctx, base,
                            guest::load_f32(base, float_variable_address(c.voice, c.word(base, 8))),
                            c.real(base, 12), op);
    },
};

// +8 and +12 registers of either kind, +16 operator; both taken as singles.
constexpr ConditionKind kTwoRegisters = {
    [](uint8_t* base, const Command& c) {
      return is_register(c.word(base, 8)) && is_register(c.word(base, 12));
    },
    [](PPCContext& ctx, uint8_t* base, const Command& c) {
      const uint32_t op = c.word(base, 16);
      return op <= kLastCompare &&
             compare_floats(ctx, base, register_as_float(base, c.voice, c.word(base, 8)),
                            register_as_float(base, c.voice, c.word(base, 12)), op);
    },
};

// +8 selector 2-11 (game variable selector - 2), +12 its argument, +16 the
// integer and +20 the float it must equal. Every selector is accepted; one
// outside 2 to 11, a variable that answers nothing or an unknown type fails.
constexpr ConditionKind kGameVariable = {
    [](uint8_t*, const Command&) { return true; },
    [](PPCContext& ctx, uint8_t* base, const Command& c) {
      const uint32_t selector = c.word(base, 8);
      if (selector < 2 || selector > 11) return false;
      guest::Frame frame(ctx, base, 112);
      const uint32_t value = frame.local(96), type = frame.local(100);
      guest::store_u32(base, value, 0);
      guest::store_u32(base, type, 0);
      ctx.r3 = c.word(base, 12);
      ctx.r4 = c.voice;
      ctx.r5 = value;
      ctx.r6 = type;
      ctx.r7 = selector - 2;
      sub_82663E10(ctx, base);
      const uint32_t kind = guest::load_u32(base, type);
      if (kind == kGameValueInteger) return guest::load_u32(base, value) == c.word(base, 16);
      if (kind == kGameValueFloat) return c.real(base, 20) == guest::load_f32(base, value);
      return false;
    },
};

// ---- The engine -------------------------------------------------------------

// The innermost level, or -1 when none is open.
int32_t open_level(uint8_t* base, uint32_t voice) {
  const int32_t depth = voice_at(base, voice).block_depth;
  return depth >= 0 && depth < kBlockLevels ? depth : -1;
}

be<uint32_t>& skip_of(uint8_t* base, uint32_t voice, int32_t level) {
  return voice_at(base, voice).block_words[level];
}
be<uint32_t>& state_of(uint8_t* base, uint32_t voice, int32_t level) {
  return voice_at(base, voice).block_words[kBlockLevels + level];
}

// Inside a skipped branch a level opens dead; otherwise a command of the
// right kind opens a running or a waiting level. open_block keeps the stack
// within its four levels.
void open_if(PPCContext& ctx, uint8_t* base, const ConditionKind& kind) {
  const Command c = command(ctx, base);
  if (script_skipping(base, c.voice)) {
    open_block(base, c.voice, kBlockStateDead, kBlockSkip);
  } else if (kind.accepts(base, c)) {
    if (kind.test(ctx, base, c)) {
      open_block(base, c.voice, kBlockStateRunning, 0);
    } else {
      open_block(base, c.voice, kBlockStateWaiting, kBlockSkip);
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// A waiting level starts this branch when its test holds; a running branch
// ends here and the rest of the block is skipped. Done, dead and base levels
// ignore the command.
void next_if(PPCContext& ctx, uint8_t* base, const ConditionKind& kind) {
  const Command c = command(ctx, base);
  const int32_t level = open_level(base, c.voice);
  if (level >= 0 && kind.accepts(base, c)) {
    auto& skip = skip_of(base, c.voice, level);
    auto& state = state_of(base, c.voice, level);
    const uint32_t current = state;
    if (current == kBlockStateWaiting) {
      if (kind.test(ctx, base, c)) {
        state = kBlockStateRunning;
        skip = 0;
      }
    } else if (current == kBlockStateRunning) {
      state = kBlockStateDone;
      skip = kBlockSkip;
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

}  // namespace

// Advance (slot 1 of every handler): r4 = the voice. A command whose length
// word is above 0 moves the script past it; any other length leaves it.
PPC_FUNC_IMPL(__imp__sub_82665350) {
  const uint32_t voice = r32(ctx.r4);
  auto& v = voice_at(base, voice);
  const uint32_t at = v.script;
  const int32_t length = static_cast<int32_t>(guest::load_u32(base, at + 4));
  if (length > 0) v.script = at + 4 * static_cast<uint32_t>(length);
}

// No operation: only moves the script on.
PPC_FUNC_IMPL(__imp__sub_82666650) {
  const uint32_t handler = r32(ctx.r3), voice = r32(ctx.r5);
  finish_command(ctx, base, handler, voice);
}

// Open a block on an integer register against a constant.
PPC_FUNC_IMPL(__imp__sub_82665AD0) { open_if(ctx, base, kIntConstant); }

// Open a block on a float register against a constant.
PPC_FUNC_IMPL(__imp__sub_82665BE0) { open_if(ctx, base, kFloatConstant); }

// Next branch on an integer register against a constant.
PPC_FUNC_IMPL(__imp__sub_82666030) { next_if(ctx, base, kIntConstant); }

// Next branch on two registers.
PPC_FUNC_IMPL(__imp__sub_826662A0) { next_if(ctx, base, kTwoRegisters); }

// Next branch on a game variable.
PPC_FUNC_IMPL(__imp__sub_82665EE8) { next_if(ctx, base, kGameVariable); }

// Last branch: runs when no branch of the block has run, ends a running one.
PPC_FUNC_IMPL(__imp__sub_826664F0) {
  constexpr ConditionKind kAlways = {
      [](uint8_t*, const Command&) { return true; },
      [](PPCContext&, uint8_t*, const Command&) { return true; },
  };
  next_if(ctx, base, kAlways);
}

// Close the innermost block; the jump's base level stays open.
PPC_FUNC_IMPL(__imp__sub_826665B8) {
  const Command c = command(ctx, base);
  const int32_t level = open_level(base, c.voice);
  if (level >= 0) {
    auto& skip = skip_of(base, c.voice, level);
    auto& state = state_of(base, c.voice, level);
    if (!(skip != 0 && state == 0)) {
      skip = 0;
      state = 0;
      voice_at(base, c.voice).block_depth = level - 1;
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}
