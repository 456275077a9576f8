// The data-driven static initialisers: their member lists against the
// function table, the ceiling words, the exit registrations, the class-slot
// and constructor tail calls, and a start-up walk over every member.
#include <bit>
#include <cmath>
#include <limits>
#include <set>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "game_rows.h"
#include "game_test.h"
#include "platform/crt/crt.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
using velra::game::game_globals::CeilingForm;
using velra::game::game_globals::CeilingWordRow;
using velra::game::game_globals::ClassSlotCallRow;
using velra::game::game_globals::ConstructorTailRow;

constexpr uint32_t kFormAConstant = 0x823EB958;
constexpr uint32_t kFormBConstant = 0x823ECA10;
constexpr uint32_t kFormBScale = 0x821E2F24;
constexpr uint32_t kInitTable = 0x82A80010;
constexpr uint32_t kInitTableEnd = 0x82A81C9C;

// The registers an initialiser must hand back unchanged.
struct Kept {
  uint64_t r1, r2, r13, lr;
  uint64_t gpr[18];
  double fpr[18];
  explicit Kept(PPCContext& c) : r1(c.r1), r2(c.r2), r13(c.r13), lr(c.lr) {
    for (int i = 0; i < 18; ++i) gpr[i] = c.gpr(14 + i), fpr[i] = c.fpr(14 + i);
  }
  bool operator==(const Kept&) const = default;
};

class InitialiserRowsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
#if defined(__x86_64__) || defined(_M_X64)
    host_csr_ = _mm_getcsr();
#endif
    for (int i = 14; i < 32; ++i) {
      ctx.gpr(i) = 0x1400 + i;
      ctx.fpr(i) = i + 0.25;
    }
    ctx.lr = 0x82786700;
  }
  // The members that enter the vector mode change the host float mode (flush
  // to zero, denormals as zero); later tests get the host's own back.
  void TearDown() override {
#if defined(__x86_64__) || defined(_M_X64)
    _mm_setcsr(host_csr_);
#endif
    GameTest::TearDown();
  }
#if defined(__x86_64__) || defined(_M_X64)
  unsigned host_csr_ = 0;
#endif
  void set_constants(double a, double b, float scale) {
    put_f64(kFormAConstant, a);
    put_f64(kFormBConstant, b);
    put_f32(kFormBScale, scale);
  }
  // The exit list of the guest C runtime, oldest first.
  std::vector<uint32_t> exit_list() {
    const crt::DataPage& page = crt::data_page(base);
    std::vector<uint32_t> out;
    for (uint32_t at = page.exit_begin; at != 0 && at < page.exit_end; at += 4) {
      out.push_back(u32(at));
    }
    return out;
  }
  // Every member of every family, ascending.
  std::vector<uint32_t> all_members() const {
    std::vector<uint32_t> out;
    for (const auto& m : rows::ceiling_words) out.push_back(m.routine);
    for (const auto& m : rows::exit_registrations) out.push_back(m.routine);
    for (const auto& m : rows::class_slot_calls) out.push_back(m.routine);
    for (const auto& m : rows::constructor_tail_calls) out.push_back(m.routine);
    for (const auto& m : rows::constructor_runs) out.push_back(m.routine);
    for (const auto& m : rows::store_lists) out.push_back(m.routine);
    for (const auto& m : rows::vector_constants) out.push_back(m.routine);
    for (const auto& m : rows::vector_pairs) out.push_back(m.routine);
    for (const auto& m : rows::param_records) out.push_back(m.routine);
    for (const auto& m : rows::slot_record_pairs) out.push_back(m.routine);
    for (const auto& m : rows::instance_buffers) out.push_back(m.routine);
    for (const auto& m : rows::sequence_tables) out.push_back(m.routine);
    for (const auto& m : rows::float_expressions) out.push_back(m.routine);
    for (const auto& m : rows::vector_tables) out.push_back(m.routine);
    for (const auto& m : rows::emitter_descriptions) out.push_back(m.routine);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(InitialiserRowsTest, EveryMemberStandsOnceInTheFunctionTableAndFamiliesAreComplete) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i) {
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  }
  const std::vector<uint32_t> members = all_members();
  for (uint32_t routine : members) {
    EXPECT_EQ(in_table[routine], 1) << std::hex << routine;
    EXPECT_NE(orun::ResolveIndirectFunction(routine), nullptr) << std::hex << routine;
  }
  EXPECT_EQ(std::set<uint32_t>(members.begin(), members.end()).size(), members.size());

  // The families hold exactly their members: 233 form-A and 233 form-B
  // ceiling words on distinct targets, 142 exit registrations of distinct
  // destructors of the destructor block, 7 class-slot calls on distinct
  // objects and 4 constructor tail calls.
  size_t form_a = 0;
  std::set<uint32_t> targets, destructors;
  for (const auto& m : rows::ceiling_words) {
    form_a += m.row.form == CeilingForm::A;
    targets.insert(m.row.target);
  }
  for (const auto& m : rows::exit_registrations) destructors.insert(m.row.destructor);
  EXPECT_EQ(rows::ceiling_words.size(), 466u);
  EXPECT_EQ(form_a, 233u);
  EXPECT_EQ(targets.size(), rows::ceiling_words.size());
  EXPECT_EQ(rows::exit_registrations.size(), 142u);
  EXPECT_EQ(destructors.size(), rows::exit_registrations.size());
  for (uint32_t d : destructors) {
    EXPECT_TRUE(d >= 0x82A71518 && d <= 0x82A72C40) << std::hex << d;
  }
  std::set<uint32_t> objects;
  for (const auto& m : rows::class_slot_calls) objects.insert(m.row.object);
  EXPECT_EQ(objects.size(), 40u);
  EXPECT_EQ(rows::constructor_tail_calls.size(), 12u);
  EXPECT_EQ(rows::constructor_runs.size(), 178u);
  // Store lists and their templates.
  EXPECT_EQ(rows::store_lists.size() + rows::vector_constants.size() + rows::vector_pairs.size() +
                rows::param_records.size() + rows::slot_record_pairs.size() +
                rows::instance_buffers.size() + rows::sequence_tables.size(),
            326u);
  EXPECT_EQ(rows::vector_pairs.size(), 51u);
  EXPECT_EQ(rows::slot_record_pairs.size(), 31u);
  // One emitter description initialiser per record of the block.
  std::set<uint32_t> records;
  for (const auto& m : rows::emitter_descriptions) records.insert(m.row.record);
  EXPECT_EQ(rows::emitter_descriptions.size(), 71u);
  EXPECT_EQ(records.size(), 71u);
  // 70 single-float expressions on distinct targets: five derived values,
  // then the lobby's layout values and those of the later units.
  std::set<uint32_t> expression_targets;
  size_t derived = 0;
  for (const auto& m : rows::float_expressions) {
    expression_targets.insert(m.row.target);
    derived += m.routine < 0x82A10000;
  }
  EXPECT_EQ(rows::float_expressions.size(), 70u);
  EXPECT_EQ(expression_targets.size(), rows::float_expressions.size());
  EXPECT_EQ(derived, 5u);
  EXPECT_EQ(rows::vector_tables.size(), 61u);
}

TEST_F(InitialiserRowsTest, CeilingWordConvertsRoundsAndSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    CeilingForm form;
    double constant;
    float scale;
    uint32_t expected;
  };
  const Case cases[] = {
      {CeilingForm::A, nan, 1.0f, 0x80000000},
      {CeilingForm::A, 2.5e9, 1.0f, 0x7FFFFFFF},
      {CeilingForm::A, -2.5e9, 1.0f, 0x80000000},
      {CeilingForm::A, 3.2, 1.0f, 4},
      {CeilingForm::A, -3.2, 1.0f, 0xFFFFFFFD},
      {CeilingForm::A, 16777216.5, 1.0f, 16777216},  // ceiling 16777217 rounds to single
      {CeilingForm::A, 16777217.5, 1.0f, 16777218},
      {CeilingForm::B, 2.1, 0.5f, 1},                // ceiling 3, product 1.5, truncated
      {CeilingForm::B, 16777216.5, 3.0f, 50331648},  // rounded before the product
      {CeilingForm::B, -2.5, 1e10f, 0x80000000},
      {CeilingForm::B, 1.0, std::numeric_limits<float>::quiet_NaN(), 0x80000000},
  };
  constexpr uint32_t kTarget = 0x83E00104;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << int(c.form) << " constant " << c.constant);
    set_constants(c.form == CeilingForm::A ? c.constant : 99.0,
                  c.form == CeilingForm::B ? c.constant : 99.0, c.scale);
    for (uint32_t a = kTarget - 8; a < kTarget + 12; a += 4) put_u32(a, 0xA5A50000 | a);
    ctx.fpscr.csr = PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
    const Kept before(ctx);
    velra::game::game_globals::ceiling_word(ctx, base, CeilingWordRow{c.form, kTarget});
    EXPECT_EQ(u32(kTarget), c.expected);
    for (uint32_t a = kTarget - 8; a < kTarget + 12; a += 4) {
      if (a != kTarget) {
        EXPECT_EQ(u32(a), 0xA5A50000 | a);
      }
    }
    EXPECT_TRUE(Kept(ctx) == before);
    EXPECT_EQ(u32(static_cast<uint32_t>(ctx.r1) - 8), 0x82786700u) << "LR word of the frame";
    EXPECT_EQ(ctx.r11, guest::sign_extend(static_cast<int32_t>(kTarget)));
    EXPECT_EQ(static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0)), c.expected);
    EXPECT_EQ(ctx.fpscr.csr & PPCFPSCRRegister::kFlushToZero, 0u) << "scalar mode";
    if (c.form == CeilingForm::B) {
      EXPECT_EQ(ctx.r10, guest::sign_extend(static_cast<int32_t>(0x821E0000)));
      EXPECT_EQ(ctx.f13, guest::round_single(std::ceil(c.constant)));
    }
  }
}

TEST_F(InitialiserRowsTest, MembersWriteOnlyTheirWordAndRegisterTheirDestructor) {
  set_constants(6.5, 10.2, 0.75f);  // form A: 7; form B: ceil 11 x 0.75 = 8.25 -> 8
  for (const auto& m : rows::ceiling_words) put_u32(m.row.target, 0xEEEEEEEE);
  for (const auto& m : rows::ceiling_words) {
    const Kept before(ctx);
    guest::call_indirect(ctx, base, m.routine);
    EXPECT_TRUE(Kept(ctx) == before) << std::hex << m.routine;
  }
  for (const auto& m : rows::ceiling_words) {
    EXPECT_EQ(u32(m.row.target), m.row.form == CeilingForm::A ? 7u : 8u) << std::hex << m.routine;
  }
  // The scene transform set's head words: +8 form A, +12 form B.
  EXPECT_EQ(u32(0x83C48488), 7u);
  EXPECT_EQ(u32(0x83C4848C), 8u);

  const size_t registered = exit_list().size();
  for (const auto& m : rows::exit_registrations) {
    const Kept before(ctx);
    ctx.r3 = 0x1234;
    guest::call_indirect(ctx, base, m.routine);
    EXPECT_TRUE(Kept(ctx) == before) << std::hex << m.routine;
    EXPECT_EQ(ctx.r3, 0u) << "atexit's result";
    EXPECT_EQ(ctx.r11, guest::sign_extend(static_cast<int32_t>(0x82A70000)));
    ASSERT_FALSE(exit_list().empty());
    EXPECT_EQ(exit_list().back(), m.row.destructor);
  }
  EXPECT_EQ(exit_list().size(), registered + rows::exit_registrations.size());
}

// Records the registers a tail-called routine receives.
struct Received {
  uint64_t r3, r4, r5, r6, r7, r8, r9, r10, r11, ctr, lr;
  double f1;
  int calls = 0;
};
Received g_initialiser_rows_received;
void record_received(PPCContext& c, uint8_t*) {
  g_initialiser_rows_received = {c.r3,
                                 c.r4,
                                 c.r5,
                                 c.r6,
                                 c.r7,
                                 c.r8,
                                 c.r9,
                                 c.r10,
                                 c.r11,
                                 c.ctr,
                                 c.lr,
                                 c.f1,
                                 g_initialiser_rows_received.calls + 1};
}

TEST_F(InitialiserRowsTest, ClassSlotCallTakesTheRoutineFromTheTable) {
  constexpr uint32_t kTable = 0x83E00200, kObject = 0x83E0A1C0, kRoutine = 0x82A00400;
  put_u32(kTable + 8, kRoutine);
  put_u32(kObject, 0x83E00300);  // the object's own class table: not used
  put_u32(0x83E00308, 0x82A00500);
  g_initialiser_rows_received = {};
  fake(kRoutine, record_received);
  ctx.r4 = 7;
  velra::game::game_globals::class_slot_call(ctx, base, ClassSlotCallRow{kObject, kTable});
  const Received& got = g_initialiser_rows_received;
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.r3, guest::sign_extend(static_cast<int32_t>(kObject)));
  EXPECT_EQ(got.r4, 0u);
  EXPECT_EQ(got.r10, guest::sign_extend(static_cast<int32_t>(0x83E10000)));
  EXPECT_EQ(got.r11, kRoutine);
  EXPECT_EQ(got.ctr, kRoutine);
  EXPECT_EQ(got.lr, 0x82786700u) << "a tail call: the routine returns to the walk";
}

TEST_F(InitialiserRowsTest, ConstructorTailLoadsOnlyTheGivenArguments) {
  put_f32(0x83E00400, 1.5f);
  ctx.r5 = 0x5555;
  ctx.f1 = 9.0;
  g_initialiser_rows_received = {};
  velra::game::game_globals::constructor_tail(ctx, base,
                                              ConstructorTailRow{.constructor = record_received,
                                                                 .object = 0x83E00500,
                                                                 .r4 = 0x82B81160u,
                                                                 .r6 = 2u,
                                                                 .r9 = 1u});
  Received got = g_initialiser_rows_received;
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.r3, guest::sign_extend(static_cast<int32_t>(0x83E00500)));
  EXPECT_EQ(got.r4, guest::sign_extend(static_cast<int32_t>(0x82B81160)));
  EXPECT_EQ(got.r5, 0x5555u) << "not given: left as it was";
  EXPECT_EQ(got.r6, 2u);
  EXPECT_EQ(got.r9, 1u);
  EXPECT_EQ(got.f1, 9.0);
  velra::game::game_globals::constructor_tail(
      ctx, base,
      ConstructorTailRow{
          .constructor = record_received, .object = 0x83E00500, .f1_source = 0x83E00400u});
  got = g_initialiser_rows_received;
  EXPECT_EQ(got.calls, 2);
  EXPECT_EQ(got.f1, 1.5);
}

TEST_F(InitialiserRowsTest, StartupWalkRunsEveryMemberInTableOrder) {
  // Every member in ascending order, with empty slots (0 and 0xFFFFFFFF)
  // between some of them; the walk runs to the table's last word.
  set_constants(-3.2, 2.1, 0.5f);  // form A: -3; form B: 1
  put_f32(0x823E9434, 1.0f);       // the w of every vector-table entry
  constexpr uint32_t kSlotRoutine = 0x82A00600;
  put_u32(0x823BFC8C, kSlotRoutine);
  std::vector<uint32_t> started;
  fake(kSlotRoutine, [&started](PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r4, 0u);
    started.push_back(static_cast<uint32_t>(c.r3));
  });
  // Slot 1 answers that an object is ready.
  constexpr uint32_t kReadyRoutine = 0x82A00640;
  put_u32(0x823BFC88, kReadyRoutine);
  fake(kReadyRoutine,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 1; }));
  uint32_t at = kInitTable;
  size_t i = 0;
  for (uint32_t routine : all_members()) {
    if (i++ % 7 == 3) put_u32((at += 4) - 4, i % 2 ? 0u : 0xFFFFFFFFu);
    put_u32((at += 4) - 4, routine);
  }
  // Initialisers run up to 0x82A714D8, past the destructor block's old start;
  // a failed result in r3 does not stop the walk.
  int late_calls = 0;
  fake(0x82A714D0, [&late_calls](PPCContext& c, uint8_t*) {
    ++late_calls;
    c.r3 = 0xFFFFFFFFFFFFFFFFull;
  });
  put_u32((at += 4) - 4, 0x82A714D0);
  ASSERT_LT(at, kInitTableEnd);
  for (; at < kInitTableEnd; at += 4) put_u32(at, (at / 4) % 2 ? 0u : 0xFFFFFFFFu);
  put_u32(kInitTableEnd - 4, 0x82A714D0);  // the last word read
  // Every single-float value is written; the display-width value reads the
  // presentation parameters before their own initialiser fills them.
  for (const auto& m : rows::float_expressions) put_u32(m.row.target, 0xEEEEEEEE);
  put_f32(0x83CAF6A0, 1.0f);  // moved in place: its own start value
  put_u32(0x83DC8680, 0);
  const size_t registered = exit_list().size();
  ctx.r30 = 0x3030, ctx.r31 = 0x3131;
  const Kept before(ctx);
  std::vector<uint32_t> least_forms;
  const auto previous = velra::game::set_unbuilt_observer(
      [&least_forms](uint32_t address, PPCContext&, uint8_t*) { least_forms.push_back(address); });
  sub_827866B8(ctx, base);
  velra::game::set_unbuilt_observer(previous);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(Kept(ctx) == before);
  EXPECT_EQ(late_calls, 2);
  for (const auto& m : rows::float_expressions) {
    EXPECT_NE(u32(m.row.target), 0xEEEEEEEEu) << std::hex << m.routine;
  }
  EXPECT_EQ(f32(0x83C435C8), 4294967040.0f);
  for (const auto& m : rows::ceiling_words) {
    EXPECT_EQ(u32(m.row.target), m.row.form == CeilingForm::A ? 0xFFFFFFFDu : 1u);
  }
  // The destructors in registration order, which is table order.
  std::map<uint32_t, uint32_t> registering;
  for (const auto& m : rows::exit_registrations) registering[m.routine] = m.row.destructor;
  for (const auto& m : rows::store_lists) {
    if (m.row.destructor) registering[m.routine] = *m.row.destructor;
  }
  for (const auto& m : rows::slot_record_pairs) {
    if (m.row.destructor) registering[m.routine] = *m.row.destructor;
  }
  for (const auto& m : rows::constructor_runs) {
    if (m.row.exit) registering[m.routine] = m.row.exit;
  }
  for (const auto& m : rows::vector_tables) {
    if (m.row.at_exit) registering[m.routine] = m.row.at_exit;
  }
  std::vector<uint32_t> expected;
  for (const auto& [routine, destructor] : registering) expected.push_back(destructor);
  const std::vector<uint32_t> list = exit_list();
  ASSERT_EQ(list.size(), registered + expected.size());
  EXPECT_EQ(std::vector<uint32_t>(list.begin() + registered, list.end()), expected);
  // Each class-slot member starts its object once, in table order; each
  // scene animation object built by its constructor starts its embedded one.
  std::vector<uint32_t> slot_objects, embedded;
  for (const auto& m : rows::class_slot_calls) slot_objects.push_back(m.row.object);
  for (const auto& m : rows::constructor_tail_calls) {
    if (m.row.constructor == sub_82606450) embedded.push_back(m.row.object + 16);
  }
  std::vector<uint32_t> started_slots, started_embedded;
  for (uint32_t o : started) {
    if (std::find(slot_objects.begin(), slot_objects.end(), o) != slot_objects.end()) {
      started_slots.push_back(o);
    } else if (std::find(embedded.begin(), embedded.end(), o) != embedded.end() &&
               (started_embedded.empty() || started_embedded.back() != o)) {
      started_embedded.push_back(o);
    }
  }
  EXPECT_EQ(started_slots, slot_objects);
  EXPECT_EQ(started_embedded, embedded);
  // The parameter record tables written twice hold the same bytes.
  EXPECT_EQ(bytes(0x839F1B50, 160), bytes(0x839F16B0, 160));
  EXPECT_EQ(bytes(0x839F1C30, 96), bytes(0x839F18B0, 96));
  EXPECT_EQ(u32(0x82E1E7A8 + 1276), 1u);
  // Every constructor the walk reaches is built; the location scene object
  // is built by its own constructor.
  EXPECT_EQ(least_forms, std::vector<uint32_t>{});
  EXPECT_EQ(u32(0x83C24AC4), 0x823BD8A8u);
  EXPECT_EQ(u32(0x83C24AC4 + 152), 3u);
  EXPECT_EQ(u32(0x83C54E40), 0x823C05E0u);
  // Constructor runs: every record of the scene transform set carries its
  // two words, and the camera shake records their periods.
  for (uint32_t rec = 0x83C484C0; rec < 0x83C49EA0; rec += 96) {
    EXPECT_EQ(u32(rec + 80), 12u);
    EXPECT_EQ(u32(rec + 84), 1u);
  }
  for (uint32_t rec = 0x839BB600; rec < 0x839BC000; rec += 128) {
    EXPECT_EQ(u32(rec + 40), 3u) << std::hex << rec;
    EXPECT_EQ(u32(rec + 44), 8u);
  }
  for (const auto& m : rows::vector_tables) {
    for (uint32_t i = 0; i < m.row.count; ++i) {
      EXPECT_EQ(u32(m.row.table + 16 * i + 12), 0x3F800000u) << std::hex << m.routine;
    }
  }
  EXPECT_FALSE(logged("cpu", "resolves to no function"));
}

}  // namespace
}  // namespace velra::test
