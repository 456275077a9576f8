// Voice script commands that compute with the voice's variables and branch on
// them and on game state, the game-value query the conditions use, the two
// comparison routines, and the script restart.
//
// Variables: integers 2 to 5, floats 7 to 10 (other numbers name none).
// Conditional blocks nest up to four levels; a condition opens a level whose
// state says whether a branch is running (2), none has been taken yet (1), one
// has run (3) or the whole block lies inside a skipped branch (4).
#include <algorithm>
#include <cmath>

#include "core/engine/mt_random.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // float 0 of the image
constexpr uint32_t kLastComparison = 6;
constexpr uint32_t kJumpWalkLimit = 4096;  // commands a restart walks over at most
constexpr uint32_t kFirstInvalidOpcode = 33;

struct Command {
  uint32_t handler, voice, at;
  uint32_t word(uint8_t* base, uint32_t offset) const { return guest::load_u32(base, at + offset); }
  float real(uint8_t* base, uint32_t offset) const { return guest::load_f32(base, at + offset); }
};

Command command(PPCContext& ctx, uint8_t* base) {
  const uint32_t voice = r32(ctx.r5);
  return {r32(ctx.r3), voice, voice_at(base, voice).script};
}

// ---- Operations: 1 set, 2 add, 3 subtract, 4 multiply, 5 divide ----------

constexpr uint32_t kDivide = 5;

using IntOperation = int32_t (*)(int32_t, int32_t);
using FloatOperation = float (*)(float, float);

constexpr IntOperation kIntOperations[] = {
    [](int32_t, int32_t n) { return n; },
    [](int32_t x, int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(x) + n); },
    [](int32_t x, int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(x) - n); },
    [](int32_t x, int32_t n) {
      return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(n));
    },
    // The quotient of the two values as singles, taken to its floor.
    [](int32_t x, int32_t n) {
      return guest::to_s32(
          std::floor(static_cast<double>(static_cast<float>(x) / static_cast<float>(n))));
    },
};
constexpr FloatOperation kFloatOperations[] = {
    [](float, float v) { return v; },       [](float y, float v) { return y + v; },
    [](float y, float v) { return y - v; }, [](float y, float v) { return y * v; },
    [](float y, float v) { return y / v; },
};

bool valid_operation(uint32_t op) { return op >= 1 && op <= kDivide; }

// A float divisor must differ from the image's zero (a NaN passes).
bool float_divisor_ok(uint8_t* base, float v) { return v != guest::load_f32(base, kZero); }

float variable_as_float(const uint8_t* base, uint32_t voice, uint32_t index) {
  return register_as_float(base, voice, index);
}

bool is_variable(uint32_t index) { return is_register(index); }

// ---- Comparisons: 0 and 1 equal, 2 not equal, 3 >, 4 >=, 5 <, 6 <= --------

bool compare_int(int32_t a, int32_t b, uint32_t op) {
  switch (op) {
    case 0:
    case 1: return a == b;
    case 2: return a != b;
    case 3: return a > b;
    case 4: return a >= b;
    case 5: return a < b;
    case 6: return a <= b;
    default: return false;
  }
}

bool compare_float(float a, float b, uint32_t op) {
  switch (op) {
    case 0:
    case 1: return a == b;
    case 2: return a != b;
    case 3: return a > b;
    case 4: return !(a < b);
    case 5: return a < b;
    case 6: return !(a > b);
    default: return false;
  }
}

bool call_compare_float(PPCContext& ctx, uint8_t* base, float a, float b, uint32_t op) {
  ctx.f1 = a;
  ctx.f2 = b;
  ctx.r5 = op;
  sub_82664128(ctx, base);
  return r32(ctx.r3) != 0;
}

// ---- Game values ----------------------------------------------------------

uint32_t character_code(uint8_t* base, uint32_t i) {
  const uint8_t code = guest::load_u8(base, kCharacterStates + kCharacterStateSize * i + 1);
  return guest::load_u8(base, kCharacterCodes + code);
}

// A byte of the save-data record, 0 when there is none.
uint32_t save_byte(uint8_t* base, uint32_t offset) {
  const uint32_t save = guest::load_u32(base, kSaveDataWord);
  return save == 0 ? 0 : guest::load_u8(base, save + offset);
}

using GameValue = uint32_t (*)(PPCContext&, uint8_t*, uint32_t a, uint32_t voice);

constexpr GameValue kGameValues[kGameValueKinds] = {
    // 0: 1 while game event a (0 to 8) runs.
    [](PPCContext&, uint8_t* base, uint32_t a, uint32_t) -> uint32_t {
      return a <= 8 && guest::load_u32(base, kEventActive) != 0 &&
             guest::load_u32(base, kCurrentEvent) == a;
    },
    [](PPCContext&, uint8_t* base, uint32_t, uint32_t) { return save_byte(base, 5); },
    [](PPCContext&, uint8_t* base, uint32_t, uint32_t) { return save_byte(base, 4); },
    [](PPCContext&, uint8_t* base, uint32_t, uint32_t) -> uint32_t {
      return save_byte(base, 7) != 0;
    },
    // 4: 1 in game mode 4 when character 0's query answers 624.
    [](PPCContext& ctx, uint8_t* base, uint32_t, uint32_t) -> uint32_t {
      if (guest::load_u32(base, kGameModeWord) != 4) return 0;
      ctx.r3 = character_code(base, 0);
      sub_825040B8(ctx, base);
      return (r32(ctx.r3) & 0xFFFF) == 624;
    },
    nullptr,  // 5: no value
    [](PPCContext&, uint8_t* base, uint32_t a, uint32_t) -> uint32_t {
      return a <= 3 ? character_code(base, a) : 9;
    },
    // 7: the item query for the character of the voice's key (0 to 3), else a.
    [](PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t voice) -> uint32_t {
      if (a > 3) return 9;
      const uint32_t key = static_cast<uint32_t>(voice_at(base, voice).key);
      ctx.r3 = character_code(base, key <= 3 ? key : a);
      sub_82503C08(ctx, base);
      return r32(ctx.r3);
    },
    [](PPCContext&, uint8_t* base, uint32_t, uint32_t) -> uint32_t {
      return guest::load_u8(base, 0x833B851C + guest::load_u8(base, 0x833B745F));
    },
    [](PPCContext&, uint8_t* base, uint32_t, uint32_t) -> uint32_t {
      return guest::load_u8(base, 0x833B8DF8) != 0 && guest::load_u8(base, 0x833B8DFC) == 3;
    },
};

// ---- Skip rule variants of the condition commands ---------------------------

void open_condition(uint8_t* base, uint32_t voice, bool condition) {
  if (condition) {
    open_block(base, voice, kBlockStateRunning, 0);
  } else {
    open_block(base, voice, kBlockStateWaiting, kBlockSkip);
  }
}

}  // namespace

// Integer arithmetic: +8 integer variable, +12 value, +16 operation. Division
// takes the floor of the single-precision quotient and leaves the variable
// alone for a divisor of 0.
PPC_FUNC_IMPL(__imp__sub_826644B8) {
  const Command c = command(ctx, base);
  const uint32_t index = c.word(base, 8), op = c.word(base, 16);
  const int32_t n = static_cast<int32_t>(c.word(base, 12));
  if (!script_skipping(base, c.voice) && is_int_variable(index) && valid_operation(op) &&
      !(op == kDivide && n == 0)) {
    const uint32_t at = int_variable_address(c.voice, index);
    const int32_t x = static_cast<int32_t>(guest::load_u32(base, at));
    guest::store_u32(base, at, static_cast<uint32_t>(kIntOperations[op - 1](x, n)));
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Float arithmetic: +8 float variable, +12 value, +16 operation, in single
// precision; a divisor equal to the image's zero changes nothing.
PPC_FUNC_IMPL(__imp__sub_826646D8) {
  const Command c = command(ctx, base);
  const uint32_t index = c.word(base, 8), op = c.word(base, 16);
  const float v = c.real(base, 12);
  if (!script_skipping(base, c.voice) && is_float_variable(index) && valid_operation(op) &&
      !(op == kDivide && !float_divisor_ok(base, v))) {
    const uint32_t at = float_variable_address(c.voice, index);
    guest::store_f32(base, at, kFloatOperations[op - 1](guest::load_f32(base, at), v));
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Variable arithmetic: +8 destination, +12 source (integer or float
// variables), +16 operation. Both are taken as singles; an integer
// destination receives the result truncated with saturation (a quotient
// taken to its floor first).
PPC_FUNC_IMPL(__imp__sub_82664878) {
  const Command c = command(ctx, base);
  const uint32_t dest = c.word(base, 8), source = c.word(base, 12), op = c.word(base, 16);
  if (!script_skipping(base, c.voice) && is_variable(dest) && is_variable(source) &&
      valid_operation(op)) {
    const float a = variable_as_float(base, c.voice, dest);
    const float b = variable_as_float(base, c.voice, source);
    if (!(op == kDivide && !float_divisor_ok(base, b))) {
      const float result = kFloatOperations[op - 1](a, b);
      if (is_int_variable(dest)) {
        const double whole = op == kDivide ? std::floor(double{result}) : double{result};
        guest::store_u32(base, int_variable_address(c.voice, dest),
                         static_cast<uint32_t>(guest::to_s32(whole)));
      } else {
        guest::store_f32(base, float_variable_address(c.voice, dest), result);
      }
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Random float: +8 float variable, +12 low, +16 high. A draw of the shared
// generator scaled into [low, high); nothing is drawn when low is not below
// high.
PPC_FUNC_IMPL(__imp__sub_82664D40) {
  const Command c = command(ctx, base);
  const uint32_t index = c.word(base, 8);
  const float low = c.real(base, 12), high = c.real(base, 16);
  if (!script_skipping(base, c.voice) && is_float_variable(index) && low < high) {
    const uint32_t u = velra::game::engine::draw_tempered_word(ctx, base, kSoundRandom);
    const float unit = static_cast<float>(u) * guest::load_f32(base, kRandomUnitScale);
    guest::store_f32(base, float_variable_address(c.voice, index),
                     guest::fma(unit, high - low, low));
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Game-value condition: +8 kind + 2 (2 to 11), +12 the query's argument, +16
// integer, +20 float to compare. Opens a block that runs when the value equals
// the operand of its type; inside a skipped branch the block is dead.
PPC_FUNC_IMPL(__imp__sub_826659B8) {
  const Command c = command(ctx, base);
  if (script_skipping(base, c.voice)) {
    open_block(base, c.voice, kBlockStateDead, kBlockSkip);
  } else {
    bool condition = false;
    const uint32_t selector = c.word(base, 8);
    if (selector >= 2 && selector <= 11) {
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
      if (kind == kGameValueInteger) {
        condition = guest::load_u32(base, value) == c.word(base, 16);
      } else if (kind == kGameValueFloat) {
        condition = guest::load_f32(base, value) == c.real(base, 20);
      }
    }
    open_condition(base, c.voice, condition);
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Variable condition: +8 and +12 variables, +16 comparison. Opens a block that
// runs when the first compares true with the second (as singles); a
// comparison above 6 is false. Inside a skipped branch it opens a dead block,
// so that its end-if closes that block and not the outer one; naming no
// variable opens nothing.
PPC_FUNC_IMPL(__imp__sub_82665CD0) {
  const Command c = command(ctx, base);
  const uint32_t first = c.word(base, 8), second = c.word(base, 12), op = c.word(base, 16);
  if (script_skipping(base, c.voice)) {
    open_block(base, c.voice, kBlockStateDead, kBlockSkip);
  } else if (is_variable(first) && is_variable(second)) {
    const float a = variable_as_float(base, c.voice, first);
    const float b = variable_as_float(base, c.voice, second);
    const bool condition = op <= kLastComparison && call_compare_float(ctx, base, a, b, op);
    open_condition(base, c.voice, condition);
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Float else-if on the current block: +8 float variable, +12 value, +16
// comparison. After a running branch the rest of the block is skipped (state
// 3); while no branch has run, a true comparison starts this one (state 2).
PPC_FUNC_IMPL(__imp__sub_82666178) {
  const Command c = command(ctx, base);
  const uint32_t index = c.word(base, 8), op = c.word(base, 16);
  auto& v = voice_at(base, c.voice);
  const int32_t depth = v.block_depth;
  if (depth >= 0 && depth < kBlockLevels && is_float_variable(index)) {
    auto& skip = v.block_words[depth];
    auto& state = v.block_words[kBlockLevels + depth];
    const uint32_t current = state;
    if (skip == 0 || current == kBlockStateWaiting || current == kBlockStateRunning) {
      if (current == kBlockStateRunning) {
        state = kBlockStateDone;
        skip = kBlockSkip;
      } else if (current == kBlockStateWaiting && op <= kLastComparison) {
        const float value = guest::load_f32(base, float_variable_address(c.voice, index));
        if (call_compare_float(ctx, base, value, c.real(base, 12), op)) {
          state = kBlockStateRunning;
          skip = 0;
        }
      }
    }
  }
  finish_command(ctx, base, c.handler, c.voice);
}

// Script restart: +8 n, the command to continue at (1 = the first). Closes
// every block, resets the wait time and the hold, and walks the script again
// from its start under a skipping base level, so that each of the first n - 1
// commands only moves on (block commands keep their levels in step). The
// variables keep their values. Inside a skipped branch it only moves on. The
// walk ends early at a command that cannot run (no position, opcode 0 or
// above 32, no handler), at a command that does not move the script on, and
// after 4096 commands at most.
PPC_FUNC_IMPL(__imp__sub_82665598) {
  const Command c = command(ctx, base);
  const uint32_t table = r32(ctx.r4);
  if (script_skipping(base, c.voice)) {
    finish_command(ctx, base, c.handler, c.voice);
    return;
  }
  const int32_t n = static_cast<int32_t>(c.word(base, 8));
  auto& v = voice_at(base, c.voice);
  v.wait_time = guest::load_f32(base, kVoiceWaitPreset);
  v.hold = 0;
  for (auto& word : v.block_words) word = 0;
  v.block_depth = 0;
  v.block_words[0] = 1;  // the base level skips; its state stays 0
  v.script = v.definition;
  const uint32_t steps =
      n <= 1 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(n) - 1, kJumpWalkLimit);
  for (uint32_t i = 0; i < steps; ++i) {
    const uint32_t at = voice_at(base, c.voice).script;
    if (at == 0) break;
    const uint32_t opcode = guest::load_u16(base, at + 2);
    if (opcode == 0 || opcode >= kFirstInvalidOpcode) break;
    const uint32_t handler = guest::load_u32(base, table + 4 * opcode);
    if (handler == 0 || guest::load_u32(base, handler) == 0) break;
    ctx.r3 = handler;
    ctx.r4 = table;
    ctx.r5 = c.voice;
    guest::call_table_slot(ctx, base, guest::load_u32(base, handler), 0);
    // A command that leaves the script where it stands (a length of 0 or
    // below) would be met again by every remaining step: the walk ends on it.
    if (voice_at(base, c.voice).script == at) break;
  }
  auto& after = voice_at(base, c.voice);
  const int32_t depth = after.block_depth;
  if (depth >= 0 && depth < kBlockLevels) {
    after.block_words[depth] = 0;
    after.block_depth = depth - 1;
  }
  ctx.r3 = 1;
}

// Integer comparison: r3 = a, r4 = b (signed), r5 = comparison 0 to 6. r3 = 1
// when the relation holds; a comparison above 6 is false.
PPC_FUNC_IMPL(__imp__sub_82664090) {
  ctx.r3 = compare_int(static_cast<int32_t>(r32(ctx.r3)), static_cast<int32_t>(r32(ctx.r4)),
                       r32(ctx.r5));
}

// Float comparison: f1 = a, f2 = b, r5 = comparison 0 to 6. r3 = 1 when the
// relation holds (greater or equal and less or equal hold with a NaN); a
// comparison above 6 is false.
PPC_FUNC_IMPL(__imp__sub_82664128) {
  ctx.r3 = compare_float(static_cast<float>(ctx.f1), static_cast<float>(ctx.f2), r32(ctx.r5));
}

// Game value for a script condition: r3 = argument, r4 = SoundVoice, r5 =
// value word, r6 = type word, r7 = kind 0 to 9. Writes the value and type 2
// (integer); kind 5, and a kind above 9, write nothing.
PPC_FUNC_IMPL(__imp__sub_82663E10) {
  const uint32_t a = r32(ctx.r3), voice = r32(ctx.r4), value = r32(ctx.r5), type = r32(ctx.r6);
  const uint32_t kind = r32(ctx.r7);
  if (kind >= kGameValueKinds || kGameValues[kind] == nullptr) return;
  const uint32_t result = kGameValues[kind](ctx, base, a, voice);
  guest::store_u32(base, value, result);
  guest::store_u32(base, type, kGameValueInteger);
}
