// Row types and engines of the data-driven static initialisers: families of
// initialisers whose members differ only in their data. Each member is one
// line of a data file next to this header (one file per family); the build
// turns every line into the member's body, a call of its engine with the row.
//
// Every engine follows the initialiser contract of the start-up walk: no
// arguments, no result the walk reads, non-volatile registers and r1 left as
// found, and the volatile registers the guest code leaves behind set as it
// leaves them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

// Registers `routine` (a destructor) with the runtime's atexit.
inline void register_exit(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  ctx.r3 = routine;
  sub_829ECB08(ctx, base);
}

// ---- Ceiling word ----
//
// Stores the ceiling of an image double as a 32-bit integer at its target, in
// a 96-byte frame around the call of the runtime's ceil. Form A: the ceiling
// of the double at 0x823EB958, rounded to single. Form B: the ceiling of the
// double at 0x823ECA10 rounded to single, times the float at 0x821E2F24 (a
// single-precision product). The conversion truncates and saturates (NaN and
// values at or below -2^31 give 0x80000000, 2^31 and above 0x7FFFFFFF).
// Leaves r11 = target, f0 = the integer in its low word, f1 = the ceiling and,
// in form B, r10 = 0x821E0000 and f13 = the ceiling rounded to single.
// With member set (the routine's own address), LR holds member + 0x18, the
// return address of its call, while ceil runs, and the entry LR again after.
enum class CeilingForm : uint8_t { A, B };
struct CeilingWordRow {
  CeilingForm form = CeilingForm::A;
  uint32_t target = 0;
  uint32_t member = 0;
};
void ceiling_word(PPCContext& ctx, uint8_t* base, const CeilingWordRow& row);

// ---- Exit registration ----
//
// Registers one destructor with the runtime's atexit and ends there: r11 =
// 0x82A70000, r3 = the destructor (formed from r11 and a displacement), then
// a branch to atexit, whose 0 or -1 goes back to the walk in r3. No frame;
// LR is untouched.
struct ExitStubRow {
  uint32_t destructor = 0;
};
void exit_stub(PPCContext& ctx, uint8_t* base, const ExitStubRow& row);

// ---- Class-slot call ----
//
// Calls the operation in slot 2 of a class table with r3 = the object and
// r4 = 0, in tail position. The routine is the word of the table itself (not
// of the object's class table); r10 keeps the object's high half, r11 and CTR
// the routine.
struct ClassSlotCallRow {
  uint32_t object = 0;
  uint32_t table = 0x823BFC84;
};
void class_slot_call(PPCContext& ctx, uint8_t* base, const ClassSlotCallRow& row);

// ---- Constructor tail call ----
//
// Loads a constructor's arguments and continues in it: r3 = the object, the
// given ones of r4 to r9, and f1 = the float at f1_source when one is given;
// the constructor's return is the initialiser's.
struct ConstructorTailRow {
  PPCFunc* constructor = nullptr;
  uint32_t object = 0;
  std::optional<uint32_t> r4, r5, r6, r7, r8, r9;
  std::optional<uint32_t> f1_source;
};
void constructor_tail(PPCContext& ctx, uint8_t* base, const ConstructorTailRow& row);

// ---- Constructor run ----
//
// Builds global records by calling one constructor once per record, in the
// initialiser's own frame: per call r3 = the record, f1 to f9 = the single
// floats at the given image addresses (a source of 0 leaves the register as
// it is), integer arguments in r4 to r10, and the stack argument words at
// r1 + 0x54, + 0x64 and + 0x6C of the frame, stored before each call. A call
// takes the run's integer arguments where it gives none of its own.
//
// A run is either the row's own call, made count times for the records
// stride bytes apart from record, or a named content set of calls, each at
// its offset from record; copies of a unit that build the same contents at
// other addresses share a set.
struct ConstructorIntegers {
  std::optional<uint32_t> r4, r5, r6, r7, r8, r9, r10;
  std::optional<uint32_t> s54, s64, s6C;
};
struct ConstructorCall {
  uint32_t offset = 0;
  uint32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0;
  ConstructorIntegers integers{};
};
struct ConstructorRunRow {
  PPCFunc* constructor = nullptr;
  uint32_t frame = 96;
  uint32_t record = 0;
  std::span<const ConstructorCall> calls{};
  // The row's own call, when there is no content set.
  uint32_t count = 1;
  uint32_t stride = 0;
  uint32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0;
  // The integer arguments of every call of the run.
  std::optional<uint32_t> r4, r5, r6, r7, r8, r9, r10;
  std::optional<uint32_t> s54, s64, s6C;
  // A destructor registered with atexit after the last call (0: none).
  uint32_t exit = 0;
};
void constructor_run(PPCContext& ctx, uint8_t* base, const ConstructorRunRow& row);
// ---- Single-float expression ----
//
// Computes one single-precision value (a few forms several) from floats of the
// image and of earlier initialisers and stores it at the target. Every operand
// is the single float at its address, widened to double; each sum, difference,
// product or quotient is rounded once to single. A fused form rounds the exact
// a * b + c (or a * b - c) to double and then to single; the negated form
// c - a * b is the fused a * b - c with its sign flipped, a NaN keeping its
// sign as the guest's negated multiply-subtract leaves it. Before its first
// floating-point instruction the routine leaves the vector mode (denormals
// kept). Leaf routines: no frame, no call.
enum class ExpressionForm : uint8_t {
  Copy,                           // the word at a, bit for bit (no floating point)
  Sum,                            // a + b
  Difference,                     // a - b
  Product,                        // a * b
  MultiplyAdd,                    // a * b + c, fused
  MultiplySubtract,               // a * b - c, fused
  NegatedMultiplySubtract,        // c - a * b, as -(a * b - c) fused
  DifferenceDifference,           // (a - b) - c
  SumOfDifference,                // c + (a - b)
  DifferenceOfSum,                // (a + b) - c
  MultiplyAddDifference,          // (a * b + c, fused) - d
  UnsignedWord,                   // the word at a plus addend, as an unsigned integer
  ScaledSquares,                  // s = a * a; target: b * s, s * c, b * s, the word 0
  SlopeSquareRoot,                // square root of b * (a[1] - a[3]) / (a[0] - a[2])
  ProductPair,                    // target: a * b; target + 4: c * b
  ScaledVector,                   // target: the vector (a, b, a, a) times c lane by lane, as the
                                  // vector unit multiplies (denormal inputs and results are zero)
  Approach,                       // a moved toward b by the fraction c: a + (b - a) * c, the
                                  // difference rounded to single, then fused
  ProductOfProduct,               // a * (b * c), the inner product rounded first
  ScaledNegatedMultiplySubtract,  // d * (c - a * b), the inner value as NegatedMultiplySubtract
  NegatedDifferenceLess,          // -(a - b) - c, the difference rounded, then negated
};
struct FloatExpressionRow {
  ExpressionForm form = ExpressionForm::Copy;
  uint32_t target = 0;
  uint32_t a = 0, b = 0, c = 0, d = 0;
  int32_t addend = 0;
};
void float_expression(PPCContext& ctx, uint8_t* base, const FloatExpressionRow& row);

}  // namespace velra::game::game_globals
