// Script commands that store plain values from their operands: the thread's
// script values (16.16 fixed-point operands scaled to float), the script word
// in front of the live thread, a byte-valued table entry and a byte group of
// a 112-byte record. Each completes in the frame it runs.
#include "ui/front_end/value_command_rows.h"
#include "velra_pch.h"

namespace {

using velra::game::front_end::run_value_command;
using velra::game::front_end::ValueCommandRow;
using velra::game::front_end::ValueConversion;
using velra::game::front_end::ValuePlace;
using velra::game::front_end::ValueSource;

// Scale of the fixed-point operands (16.16 to the value's units).
constexpr uint32_t kFixedScale = 0x823EB9BC;

// Script value i (0 to 3) at thread +396 + 4i: operand 1's low byte is i,
// operands 2 and 3 the fixed-point value. Other indexes would land in the
// fields after the four values and are ignored.
constexpr ValueCommandRow kScriptValue{.source = ValueSource::kFixed,
                                       .operand = 2,
                                       .target = 396,
                                       .conversion = ValueConversion::kScaled,
                                       .constant = kFixedScale,
                                       .index_operand = 1,
                                       .stride = 4,
                                       .index_count = 4};

// The single script value at thread +416 from operands 1 and 2 (read by the
// scene's value query); the command is completed before the store.
constexpr ValueCommandRow kSingleScriptValue{.source = ValueSource::kFixed,
                                             .target = 416,
                                             .conversion = ValueConversion::kScaled,
                                             .constant = kFixedScale,
                                             .advance_first = true};

// The script word at 0x833B4C60: operand 1, sign-extended.
constexpr ValueCommandRow kScriptWord{
    .source = ValueSource::kSigned, .place = ValuePlace::kGlobal, .target = 0x833B4C60};

// Entry i of the four words at 0x833B7320 (cleared at every scene start-up
// and end): operand 1 is the signed index, operand 2's low byte the value.
// An index outside 0 to 3 is ignored rather than written past the words.
constexpr ValueCommandRow kTableByte{.source = ValueSource::kLowByte,
                                     .operand = 2,
                                     .place = ValuePlace::kGlobal,
                                     .target = 0x833B7320,
                                     .index_operand = 1,
                                     .index_source = ValueSource::kSigned,
                                     .stride = 4,
                                     .index_count = 4};

// Record i of the four 112-byte records at 0x8342D200, one per model slot:
// byte +83 = operand 2's low byte, bytes +84 and +85 = 0 (operand 1 is the
// signed index). An index outside 0 to 3 (255: no slot) is ignored rather
// than written past the records.
constexpr ValueCommandRow kRecordBytes{.source = ValueSource::kLowByte,
                                       .operand = 2,
                                       .place = ValuePlace::kGlobal,
                                       .target = 0x8342D200 + 83,
                                       .width = 1,
                                       .index_operand = 1,
                                       .index_source = ValueSource::kSigned,
                                       .stride = 112,
                                       .index_count = 4,
                                       .zero_after = 2};

}  // namespace

// Sets script value i of the thread in r3 from a fixed-point operand pair.
PPC_FUNC_IMPL(__imp__sub_824BB130) { run_value_command(ctx, base, kScriptValue); }

// Sets the thread's single script value (+416) from a fixed-point pair.
PPC_FUNC_IMPL(__imp__sub_824BB1A0) { run_value_command(ctx, base, kSingleScriptValue); }

// Sets the script word at 0x833B4C60 (read by the scene's word query).
PPC_FUNC_IMPL(__imp__sub_824BB0F8) { run_value_command(ctx, base, kScriptWord); }

// Stores a byte value into an entry of the word table at 0x833B7320.
PPC_FUNC_IMPL(__imp__sub_824BAFE0) { run_value_command(ctx, base, kTableByte); }

// Stores a byte value and two zero bytes into a 112-byte record at
// 0x8342D200.
PPC_FUNC_IMPL(__imp__sub_824BAD80) { run_value_command(ctx, base, kRecordBytes); }
