// The script commands that only store values into fields: each is a row of
// up to three stores (which record, which field, how wide, which value), and
// one routine carries out the row of a command.
#include <array>
#include <cstddef>
#include <cstring>

#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/motion_scripts.h"
#include "velra_pch.h"

namespace velra::game::character_motion {
namespace {

namespace sp = script_player;

// Where a store goes. The current player and the current controller are the
// ones whose addresses the pipeline put into its current-record words; the
// per-slot byte arrays are addressed by their first byte.
enum class Target : uint8_t { Player, State, Controller, Body, Gaze, SlotBytes };

// What a store writes, taken to the width of the field.
enum class Value : uint8_t {
  Constant,       // arg
  Operand,        // operand arg as an unsigned halfword
  SignedOperand,  // operand arg as a signed halfword
  OperandFloat,   // operand arg (signed) converted to single precision
  PositiveOrOne,  // operand arg (signed) when above 0, else 1
  Negated,        // minus operand arg (signed)
  MirrorNegated,  // operand arg (signed), negated while the player is mirrored
  Toggle,         // 1 when the field is 0, else 0
  Flip,           // the field XOR 1
  Copy,           // the field at offset arg of the same record
};

struct FieldStore {
  Target target;
  uint32_t field;  // offset in the record; first byte of a per-slot array
  uint8_t width;   // 1, 2 or 4 bytes
  Value value;
  int32_t arg;
};

// When a row is carried out.
enum class Guard : uint8_t {
  Always,
  UnlessResumed,  // not while the player is in its resumed state
  SceneEvent0,    // only while scene event 0 is active
};

struct FieldCommand {
  int16_t code;
  Guard guard;
  uint8_t count;
  std::array<FieldStore, 3> stores;
};

constexpr uint32_t kBodies = 0x8342CA30;       // CharacterBody, 412 bytes a slot
constexpr uint32_t kBodyFadeIn = 392;          // s16, look-at fade-in frames
constexpr uint32_t kBodyFadeOut = 394;         // s16, look-at fade-out frames
constexpr uint32_t kBodyLookMode = 396;        // u8
constexpr uint32_t kGazeRecords = 0x8342D200;  // GazeRecord, 112 bytes a slot
constexpr uint32_t kGazeJitterStyle = 83;      // u8, then two bytes of its state
// CharacterState bytes the commands set.
constexpr uint32_t kStateToggle58 = 58;
constexpr uint32_t kStateRestart = 59;
constexpr uint32_t kStateByte60 = 60;
constexpr uint32_t kStateByte61 = 61;
constexpr uint32_t kStateByte69 = 69;
constexpr uint32_t kStateByte70 = 70;
constexpr uint32_t kStateByte71 = 71;
constexpr uint32_t kStateByte73 = 73;
constexpr uint32_t kStateByte74 = 74;
// Per-slot byte arrays.
constexpr uint32_t kSlotBytes69 = 0x8342C9F4;
constexpr uint32_t kSlotBytes70 = 0x8342CA28;
constexpr uint32_t kSlotBytes76 = 0x8342CA14;

constexpr FieldStore player(uint32_t field, uint8_t width, Value value, int32_t arg = 1) {
  return {Target::Player, field, width, value, arg};
}
constexpr FieldStore state(uint32_t field, Value value, int32_t arg = 1) {
  return {Target::State, field, 1, value, arg};
}
constexpr FieldStore controller(uint32_t field, uint8_t width, Value value, int32_t arg = 1) {
  return {Target::Controller, field, width, value, arg};
}
constexpr FieldStore body(uint32_t field, uint8_t width, Value value, int32_t arg = 1) {
  return {Target::Body, field, width, value, arg};
}
constexpr FieldStore gaze(uint32_t field, Value value, int32_t arg = 1) {
  return {Target::Gaze, field, 1, value, arg};
}
constexpr FieldStore slot_byte(uint32_t array, Value value, int32_t arg = 1) {
  return {Target::SlotBytes, array, 1, value, arg};
}
constexpr FieldCommand row(int16_t code, FieldStore a) {
  return {code, Guard::Always, 1, {a, a, a}};
}
constexpr FieldCommand row(int16_t code, FieldStore a, FieldStore b) {
  return {code, Guard::Always, 2, {a, b, b}};
}
constexpr FieldCommand row(int16_t code, FieldStore a, FieldStore b, FieldStore c) {
  return {code, Guard::Always, 3, {a, b, c}};
}
constexpr FieldCommand guarded(Guard guard, FieldCommand command) {
  command.guard = guard;
  return command;
}

#define MC_FIELD(name) static_cast<uint32_t>(offsetof(MotionController, name))

constexpr Value kConst = Value::Constant;
constexpr Value kOperand = Value::Operand;

constexpr FieldCommand kFieldCommands[] = {
    row(1, player(sp::kWaitTarget, 4, Value::SignedOperand)),
    guarded(Guard::UnlessResumed, row(3, player(sp::kState, 1, kConst, 1))),
    row(5, state(kStateToggle58, Value::Toggle)),
    row(7, state(kStateByte69, kConst, 1), player(sp::kFrameSync, 1, kConst, 1),
        player(sp::kFrame, 4, Value::Copy, sp::kWaitTarget)),
    row(8, state(kStateByte69, kConst, 2), player(sp::kFrameSync, 1, kConst, 1)),
    guarded(Guard::UnlessResumed, row(9, controller(MC_FIELD(fadeArm), 1, kConst, 1),
                                      controller(MC_FIELD(fadeLength), 2, kOperand))),
    row(10, controller(MC_FIELD(useRequestedLength), 1, kConst, 1),
        controller(MC_FIELD(requestedFadeLength), 2, kOperand)),
    row(11, player(sp::kFlag132, 1, kConst, 1)),
    row(16, player(sp::kReferenceFrame, 4, Value::OperandFloat)),
    row(17, body(kBodyLookMode, 1, kOperand)),
    row(18, body(kBodyLookMode, 1, kConst, 0), body(kBodyFadeOut, 2, kOperand)),
    row(22, controller(MC_FIELD(contactSoundRequest), 1, Value::PositiveOrOne)),
    row(23, controller(MC_FIELD(startByte76), 1, Value::PositiveOrOne)),
    row(33, player(sp::kValue114, 2, kOperand)),
    row(34, player(sp::kFlag131, 1, kConst, 1)),
    row(35, state(kStateRestart, kConst, 1)),
    row(37, state(kStateByte74, kOperand)),
    row(38, controller(MC_FIELD(contactSoundRequest), 1, Value::Negated)),
    row(40, player(sp::kFlag135, 1, kConst, 1),
        player(sp::kMirrored, 1, Value::Copy, sp::kMirrorDefault)),
    row(41, body(kBodyLookMode, 1, kConst, 1), body(kBodyFadeIn, 2, kOperand)),
    row(45, player(sp::kValue114, 2, kOperand, 1),
        controller(MC_FIELD(useRequestedLength), 1, kConst, 1),
        controller(MC_FIELD(requestedFadeLength), 2, kOperand, 2)),
    row(47, player(sp::kMirrored, 1, Value::Toggle)),
    row(48, controller(MC_FIELD(startByte73), 1, Value::Toggle)),
    row(49, player(sp::kResumeFrame, 2, kOperand)),
    row(51, state(kStateByte73, kConst, 1)),
    row(52, state(kStateByte73, kConst, 0)),
    row(53, state(kStateByte70, kConst, 1)),
    row(54, state(kStateByte70, kOperand)),
    row(59, controller(MC_FIELD(countdown), 2, kOperand)),
    row(60, state(kStateByte71, kConst, 1)),
    row(61, state(kStateByte71, kOperand)),
    row(63, controller(MC_FIELD(facingOffset), 2, Value::MirrorNegated)),
    row(64, controller(MC_FIELD(command64Byte), 1, kOperand)),
    row(69, slot_byte(kSlotBytes69, kOperand)),
    row(70, slot_byte(kSlotBytes70, kConst, 1)),
    row(71, slot_byte(kSlotBytes70, kConst, 0)),
    row(72, slot_byte(kSlotBytes70, kOperand)),
    row(76, slot_byte(kSlotBytes76, kConst, 1)),
    row(77, slot_byte(kSlotBytes76, kConst, 0)),
    row(78, slot_byte(kSlotBytes76, kOperand)),
    row(81, controller(MC_FIELD(fadeKindIndex), 1, kOperand)),
    row(82, controller(MC_FIELD(startByte79), 1, kOperand)),
    row(85, gaze(kGazeJitterStyle, kOperand), gaze(kGazeJitterStyle + 1, kConst, 0),
        gaze(kGazeJitterStyle + 2, kConst, 0)),
    row(86, state(kStateByte60, kConst, 1), state(kStateByte61, kConst, 1)),
    guarded(Guard::SceneEvent0,
            row(88, state(kStateByte60, kConst, 1), state(kStateByte61, kConst, 1))),
    row(92, player(sp::kVoiceTextOff, 1, Value::Flip)),
    row(255, player(sp::kRunning, 1, kConst, 0)),
};

#undef MC_FIELD

constexpr guest::Global<guest::be<uint32_t>> kSceneEventActive{0x834204BC};
constexpr guest::Global<guest::be<int32_t>> kSceneEventId{0x833B7454};

bool guard_holds(uint8_t* base, Guard guard) {
  switch (guard) {
    case Guard::Always: return true;
    case Guard::UnlessResumed:
      return guest::load_u8(base, kCurrentPlayer(base) + sp::kState) != sp::kResumed;
    case Guard::SceneEvent0: return kSceneEventActive(base) != 0 && kSceneEventId(base) == 0;
  }
  return false;
}

uint32_t record_address(uint8_t* base, Target target, uint32_t slot) {
  switch (target) {
    case Target::Player: return kCurrentPlayer(base);
    case Target::State: return character_state(slot);
    case Target::Controller: return kCurrentController(base);
    case Target::Body: return kBodies + 412 * slot;
    case Target::Gaze: return kGazeRecords + 112 * slot;
    case Target::SlotBytes: return slot;
  }
  return 0;
}

uint32_t load_field(uint8_t* base, uint32_t address, uint8_t width) {
  if (width == 1) return guest::load_u8(base, address);
  if (width == 2) return guest::load_u16(base, address);
  return guest::load_u32(base, address);
}

void store_field(uint8_t* base, uint32_t address, uint8_t width, uint32_t value) {
  if (width == 1) {
    guest::store_u8(base, address, static_cast<uint8_t>(value));
  } else if (width == 2) {
    guest::store_u16(base, address, static_cast<uint16_t>(value));
  } else {
    guest::store_u32(base, address, value);
  }
}

uint32_t field_value(uint8_t* base, const FieldStore& s, uint32_t record, uint32_t command) {
  const auto operand = [&] { return guest::load_u16(base, command_operand(command, s.arg)); };
  const auto signed_operand = [&] { return int32_t{static_cast<int16_t>(operand())}; };
  switch (s.value) {
    case Value::Constant: return static_cast<uint32_t>(s.arg);
    case Value::Operand: return operand();
    case Value::SignedOperand: return static_cast<uint32_t>(signed_operand());
    case Value::OperandFloat: {
      const float value = static_cast<float>(signed_operand());
      uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      return bits;
    }
    case Value::PositiveOrOne:
      return signed_operand() > 0 ? static_cast<uint32_t>(signed_operand()) : 1;
    case Value::Negated: return static_cast<uint32_t>(-signed_operand());
    case Value::MirrorNegated: {
      const bool mirrored = guest::load_u8(base, kCurrentPlayer(base) + sp::kMirrored) != 0;
      return static_cast<uint32_t>(mirrored ? -signed_operand() : signed_operand());
    }
    case Value::Toggle: return load_field(base, record + s.field, s.width) == 0 ? 1 : 0;
    case Value::Flip: return load_field(base, record + s.field, s.width) ^ 1;
    case Value::Copy: return load_field(base, record + static_cast<uint32_t>(s.arg), s.width);
  }
  return 0;
}

}  // namespace

bool run_field_command(uint8_t* base, uint32_t slot, uint32_t command) {
  const auto code = static_cast<int16_t>(guest::load_u16(base, command));
  for (const FieldCommand& entry : kFieldCommands) {
    if (entry.code != code) continue;
    if (!guard_holds(base, entry.guard)) return true;
    for (uint32_t i = 0; i < entry.count; ++i) {
      const FieldStore& s = entry.stores[i];
      const uint32_t record = record_address(base, s.target, slot);
      store_field(base, record + s.field, s.width, field_value(base, s, record, command));
    }
    return true;
  }
  return false;
}

}  // namespace velra::game::character_motion
