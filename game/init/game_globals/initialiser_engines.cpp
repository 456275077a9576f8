// Engines of the data-driven static initialisers (see initialiser_rows.h).
#include <bit>

#include "init/game_globals/initialiser_rows.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

namespace {

// An address formed by a load-immediate-shifted and an add: sign-extended, as
// the register holds it.
uint64_t formed(uint32_t address) { return guest::sign_extend(static_cast<int32_t>(address)); }

// The high half a load-immediate-shifted leaves for an address reached with a
// signed 16-bit displacement.
uint64_t high_half(uint32_t address) { return formed((address + 0x8000u) & 0xFFFF0000u); }

// A float-to-integer conversion's register: the integer in the low word.
double integer_register(int32_t value) {
  return std::bit_cast<double>(uint64_t{static_cast<uint32_t>(value)});
}

constexpr uint32_t kFormAConstant = 0x823EB958;  // double
constexpr uint32_t kFormBConstant = 0x823ECA10;  // double
constexpr uint32_t kFormBScale = 0x821E2F24;     // single
constexpr uint32_t kDestructorHigh = 0x82A70000;
// The return address of a ceiling word's call of ceil, from the routine's start.
constexpr uint32_t kCeilingReturnOffset = 0x18;
constexpr uint32_t kSlotOffset = 2 * 4;

}  // namespace

void ceiling_word(PPCContext& ctx, uint8_t* base, const CeilingWordRow& row) {
  guest::Frame frame(ctx, base, 96);
  ctx.r12 = ctx.lr;
  crt::enter_scalar_mode(ctx);
  ctx.r11 = formed(0x823F0000);
  const bool form_a = row.form == CeilingForm::A;
  ctx.f1 = guest::load_f64(base, form_a ? kFormAConstant : kFormBConstant);
  const auto entry_lr = ctx.lr;
  if (row.member != 0) ctx.lr = row.member + kCeilingReturnOffset;
  sub_829EBBF0(ctx, base);
  crt::enter_scalar_mode(ctx);
  double value = guest::round_single(ctx.f1);
  if (!form_a) {
    ctx.f13 = value;
    ctx.r10 = formed(0x821E0000);
    value = guest::round_single(double{guest::load_f32(base, kFormBScale)} * ctx.f13);
  }
  ctx.r11 = formed(row.target);
  const int32_t result = guest::to_s32(value);
  ctx.f0 = integer_register(result);
  guest::store_u32(base, row.target, static_cast<uint32_t>(result));
  ctx.lr = entry_lr;
}

void exit_stub(PPCContext& ctx, uint8_t* base, const ExitStubRow& row) {
  ctx.r11 = formed(kDestructorHigh);
  ctx.r3 = formed(row.destructor);
  sub_829ECB08(ctx, base);
}

void class_slot_call(PPCContext& ctx, uint8_t* base, const ClassSlotCallRow& row) {
  ctx.r10 = high_half(row.object);
  ctx.r3 = formed(row.object);
  ctx.r4 = 0;
  const uint32_t routine = guest::load_u32(base, row.table + kSlotOffset);
  ctx.r11 = routine;
  ctx.ctr = routine;
  guest::call_indirect(ctx, base, routine);
}

void constructor_tail(PPCContext& ctx, uint8_t* base, const ConstructorTailRow& row) {
  ctx.r3 = formed(row.object);
  const std::optional<uint32_t>* args[] = {&row.r4, &row.r5, &row.r6, &row.r7, &row.r8, &row.r9};
  for (int i = 0; i < 6; ++i) {
    if (*args[i]) ctx.gpr(4 + i) = formed(**args[i]);
  }
  if (row.f1_source) {
    crt::enter_scalar_mode(ctx);
    ctx.f1 = guest::load_f32(base, *row.f1_source);
  }
  row.constructor(ctx, base);
}

namespace {

// One constructor call of a run, in scalar float mode (a constructor may
// leave the mode changed): the floats, then the integers (the call's
// own where it gives them, else the run's), then the call.
void run_call(PPCContext& ctx, uint8_t* base, const ConstructorRunRow& row, uint32_t sp,
              uint32_t record, const ConstructorCall& call) {
  crt::enter_scalar_mode(ctx);
  const uint32_t sources[] = {call.f1, call.f2, call.f3, call.f4, call.f5,
                              call.f6, call.f7, call.f8, call.f9};
  for (int i = 0; i < 9; ++i) {
    if (sources[i] != 0) ctx.fpr(1 + i) = guest::load_f32(base, sources[i]);
  }
  const ConstructorIntegers& own = call.integers;
  const std::optional<uint32_t>* registers[][2] = {
      {&own.r4, &row.r4}, {&own.r5, &row.r5}, {&own.r6, &row.r6},  {&own.r7, &row.r7},
      {&own.r8, &row.r8}, {&own.r9, &row.r9}, {&own.r10, &row.r10}};
  for (int i = 0; i < 7; ++i) {
    const std::optional<uint32_t>& value = *registers[i][0] ? *registers[i][0] : *registers[i][1];
    if (value) ctx.gpr(4 + i) = formed(*value);
  }
  const std::pair<const std::optional<uint32_t>*, const std::optional<uint32_t>*> words[] = {
      {&own.s54, &row.s54}, {&own.s64, &row.s64}, {&own.s6C, &row.s6C}};
  constexpr uint32_t kOffsets[] = {0x54, 0x64, 0x6C};
  for (int i = 0; i < 3; ++i) {
    const std::optional<uint32_t>& value = *words[i].first ? *words[i].first : *words[i].second;
    if (value) guest::store_u32(base, sp + kOffsets[i], *value);
  }
  ctx.r3 = formed(record);
  row.constructor(ctx, base);
}

}  // namespace

void constructor_run(PPCContext& ctx, uint8_t* base, const ConstructorRunRow& row) {
  guest::Frame frame(ctx, base, row.frame);
  if (row.calls.empty()) {
    const ConstructorCall own{0,      row.f1, row.f2, row.f3, row.f4,
                              row.f5, row.f6, row.f7, row.f8, row.f9};
    for (uint32_t k = 0; k < row.count; ++k) {
      run_call(ctx, base, row, frame.sp(), row.record + row.stride * k, own);
    }
  } else {
    for (const ConstructorCall& call : row.calls) {
      run_call(ctx, base, row, frame.sp(), row.record + call.offset, call);
    }
  }
  if (row.exit != 0) {
    ctx.r3 = formed(row.exit);
    sub_829ECB08(ctx, base);
  }
}

}  // namespace velra::game::game_globals
