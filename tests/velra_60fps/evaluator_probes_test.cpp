// The procedural evaluator hooks: the host check of the instance evaluator
// and of the sway matrix, the host instance test's one call site, the phase
// watch, and the call records of the render queue probe.
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "capture_stores.h"
#include "game_step.h"
#include "host_instance.h"
#include "native60_common.h"
#include "native60_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Matrix = std::array<float, 16>;

// The fixture's blocks sit far enough apart in guest memory not to overlap: four source records of
// 96 bytes take 0x180 bytes from 83E00400 and end well before the output at 83E01000. Keep that
// gap when adding records.
constexpr uint32_t kManager = 0x83E00000;
constexpr uint32_t kMethods = 0x83E00040;
constexpr uint32_t kParameters = 0x83E00080;
constexpr uint32_t kRest = 0x83E00400;  // 96-byte source records
constexpr uint32_t kOutput = 0x83E01000;
constexpr uint32_t kEvaluation = 0x825B0050;
// A return address, 0x11C bytes past the entry of kEvaluation. The tests hand it to the hook
// through the link register, while kEvaluation goes in separately as the enclosing routine.
constexpr uint32_t kVerifiedCaller = 0x825B016C;

// A rotation about z, a scale and a translation: guest and host round
// differently.
constexpr Matrix kFrame{0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 2, 0, 10, -4, 3, 1};

// Builds one manager in guest memory: method table at +0, source records at +8, wave parameters at
// +24, phase at +28. Tests that use the phase watch also set the active word at +48. The four
// records hold the same matrix, so results for two instances differ through the index alone.
class EvaluatorProbeTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // the sway's [1][0]
    put_f32(0x82063DE0, 1.0f);  // its [1][1]
    put_f32(0x820BD90C, 0.5f);  // the waves' scale
    put_f32(0x821CE4A4, 2.0f);  // the waves' factor
    put_u32(kManager, kMethods);
    put_u32(kMethods + 12, 0x82ABCDE0);
    put_u32(kManager + 8, kRest);
    put_u32(kManager + 24, kParameters);
    put_f32(kManager + 28, 0.75f);
    const float waves[4] = {0.5f, 1.25f, 0.3f, 0.2f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kParameters + 12 + 4 * i, waves[i]);
    put_f32(kParameters + 28, 0.125f);
    // A matrix fills the first 64 bytes of its 96-byte record; the rest is not written here. The
    // stride must stay 96, because host() and the logged source address both count on it.
    for (uint32_t n = 0; n < 4; ++n) matrix(kRest + 96 * n, kFrame);
  }
  void matrix(uint32_t at, const Matrix& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, m[i]);
  }
  Matrix read(uint32_t at) const {
    Matrix m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(at + 4 * i);
    return m;
  }
  // Computes the expected matrix from the values now in guest memory, so a test may change phase,
  // parameters or records beforehand. Call it just for inputs the host accepts: a refusal fails
  // the test here.
  Matrix host(uint32_t n) const {
    Matrix m = read(kRest + 96 * n), out{};
    const float p[4] = {f32(kParameters + 12), f32(kParameters + 16), f32(kParameters + 20),
                        f32(kParameters + 24)};
    EXPECT_TRUE(native60::EvaluateHostInstance(m.data(), f32(kManager + 28), f32(kParameters + 28),
                                               n, p, out.data()));
    return out;
  }
  // One evaluator call for instance n into `out`, from `caller` with the
  // stack pointer `sp`, inside the routine `parent`.
  void evaluate(uint32_t out, uint32_t n, uint32_t caller = 0x825B0100, uint32_t sp = 0,
                uint32_t parent = 0) {
    // The context is shared by the whole test, so a borrowed stack pointer has to be put back, or
    // later calls and verified_sp() would start from the wrong place. An sp of 0 means the current
    // stack is kept.
    const uint64_t saved_sp = ctx.r1;
    if (sp != 0) ctx.r1 = sp;
    ctx.r3 = out;
    ctx.r4 = kManager;
    ctx.r5 = n;
    ctx.lr = caller;
    // The enclosing routine is in force until the end of this function, so it covers the evaluator
    // call and is gone before the next one. A parent of 0 stands for no enclosing routine.
    native60::CaptureParentScope scope(parent);
    sub_825AF158(ctx, base);
    ctx.r1 = saved_sp;
  }
  // A stack pointer 0x2000 bytes below the current one. The output slot at +720 ends at +784, so
  // writing it cannot reach the stack already in use above.
  uint32_t verified_sp() const { return guest::r32(ctx.r1) - 0x2000; }
};

TEST_F(EvaluatorProbeTest, TheGuestResultMatchesTheHostWithinTolerance) {
  set_flag("velra_render_queue_probe", "true");
  evaluate(kOutput, 2);
  const Matrix guest_out = read(kOutput), expected = host(2);
  // The tolerance grows with the value: an entry near 0 may differ by 0.0001, one near 10 by about
  // 0.0011. Exact equality would fail, since guest and host round differently.
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(guest_out[i], expected[i], (std::fabs(guest_out[i]) + 1) * 1e-4) << i;
  EXPECT_EQ(core_lines("VELRA instance evaluator check: calls 1, checked 1, skipped 0, mismatched "
                       "0, ")
                .size(),
            1u);
  // Instance 2 reads its record at 83E00400 + 2 * 96 = 83E004C0, which is the source address in
  // the log.
  EXPECT_EQ(core_lines("caller 825B0100, manager 83E00000, source 83E004C0, index 2;").size(), 1u);
  EXPECT_EQ(core_lines("VELRA host instance test: enabled false, substituted 0, retained 0").size(),
            1u);
}

TEST_F(EvaluatorProbeTest, OnlyTheVerifiedStackSiteIsSubstituted) {
  set_flag("velra_render_queue_probe", "true");
  set_flag("velra_host_instance_test", "true");
  const uint32_t sp = verified_sp();
  // The guest's own result first, through the body alone.
  ctx.r3 = sp + 720, ctx.r4 = kManager, ctx.r5 = 1;
  // The body runs on the same stack pointer and output slot as the cases below, but without the
  // hook, so this result cannot have been substituted.
  const uint64_t saved_sp = ctx.r1;
  ctx.r1 = sp;
  __imp__sub_825AF158(ctx, base);
  ctx.r1 = saved_sp;
  const Matrix guest_out = read(sp + 720), expected = host(1);
  ASSERT_NE(guest_out, expected) << "the fixture must tell the two apart";

  // The first row meets all the conditions; each later row changes exactly one of them, so a wrong
  // substitution points at the condition that was ignored. The verified site has to come first,
  // because the one summary line checked at the end is logged on the first call.
  struct Case {
    const char* what;
    uint32_t caller, sp, offset, parent;
    bool substituted;
  } cases[] = {
      {"the verified site", kVerifiedCaller, sp, 720, kEvaluation, true},
      {"a neighbouring caller", kVerifiedCaller + 4, sp, 720, kEvaluation, false},
      {"outside the manager evaluation", kVerifiedCaller, sp, 720, 0, false},
      {"inside another wrapped routine", kVerifiedCaller, sp, 720, 0x825A4550, false},
      {"another output slot", kVerifiedCaller, sp, 724, kEvaluation, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t out = c.sp + c.offset;
    // Clears the slot so that a matrix left by the previous case cannot pass for this call's
    // result.
    matrix(out, Matrix{});
    evaluate(out, 1, c.caller, c.sp, c.parent);
    const Matrix now = read(out);
    // Both comparisons are exact on purpose: the two results lie so close together that a
    // tolerance would accept either one.
    if (c.substituted) {
      EXPECT_EQ(now, expected);
    } else {
      EXPECT_EQ(now, guest_out);
    }
  }
  EXPECT_EQ(core_lines("VELRA host instance test: enabled true, substituted 1, retained 0, latest "
                       "stack-site eligible true")
                .size(),
            1u);
  // The summary of the first call and of the first substitution (the same
  // call): one pair of lines.
  EXPECT_EQ(core_lines("VELRA host instance test: ").size(), 1u);
}

TEST_F(EvaluatorProbeTest, ANonFiniteResultIsAMismatchAndNeverSubstituted) {
  set_flag("velra_render_queue_probe", "true");
  set_flag("velra_host_instance_test", "true");
  // Entries of 1e30: the host's double inverse is fine, the guest's single
  // precision one overflows.
  Matrix huge{};
  // Index 5 * i gives 0, 5, 10 and 15, the diagonal. A product of two entries is 1e60, beyond
  // single precision's limit of about 3.4e38 but well within a double.
  for (int i = 0; i < 4; ++i) huge[5 * i] = 1e30f;
  matrix(kRest, huge);
  const uint32_t sp = verified_sp();
  evaluate(sp + 720, 0, kVerifiedCaller, sp, kEvaluation);
  const Matrix out = read(sp + 720);
  // Confirms that the overflow really happened and that the guest's own output stayed in the slot.
  // Without it the counts below could be met for another reason.
  ASSERT_FALSE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
  EXPECT_EQ(core_lines("checked 1, skipped 0, mismatched 1, ").size(), 1u);
  // Retained counts a call from the verified site whose guest result was kept, here because the
  // check failed.
  EXPECT_EQ(core_lines("VELRA host instance test: enabled true, substituted 0, retained 1").size(),
            1u);
}

TEST_F(EvaluatorProbeTest, AnInputTheHostRefusesIsSkipped) {
  set_flag("velra_render_queue_probe", "true");
  // A zero matrix has no inverse. The call is counted as skipped, not as mismatched, because there
  // is no host result to compare with.
  matrix(kRest + 96 * 3, Matrix{});  // all zero
  evaluate(kOutput, 3);
  EXPECT_EQ(core_lines("calls 1, checked 0, skipped 1, mismatched 0").size(), 1u);
}

TEST_F(EvaluatorProbeTest, SwayMatrixCheckComparesTheTwoWaves) {
  set_flag("velra_render_queue_probe", "true");
  struct Case {
    const char* what;
    double phase;
    const char* counts;
  } cases[] = {
      {"a phase", 0.75, "calls 1, checked 1, skipped 0, mismatched 0"},
      {"a NaN phase", std::numeric_limits<double>::quiet_NaN(), "calls 2, checked 1, skipped 1"},
      {"a wave argument of 2.2e8", 0.88e8, "calls 3, checked 1, skipped 2"},
  };
  // The hook is called directly with the output in r3, the parameters in r4 and the phase in f1.
  // In the last row 0.88e8 times the factor 2 and the parameter 1.25 gives the argument 2.2e8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.r3 = kOutput;
    ctx.r4 = kParameters;
    ctx.f1 = c.phase;
    ctx.lr = 0x825AF1A0;
    sub_825B0E70(ctx, base);
  }
  EXPECT_EQ(core_lines("VELRA procedural matrix check: calls 1, checked 1, skipped 0, mismatched "
                       "0, ")
                .size(),
            1u);
  // Later calls log at the 4096th or at a first mismatch only.
  EXPECT_EQ(core_lines("VELRA procedural matrix check: ").size(), 1u);
  // The NaN phase's output is not finite but was not checked: no mismatch.
  EXPECT_TRUE(core_lines("mismatched 1").empty());
}

TEST_F(EvaluatorProbeTest, PhaseWatchSelectsAnActiveManagerAndSamplesOncePerFrame) {
  set_flag("velra_native60_eval_probe", "true");
  set_clock_ms(0);
  put_u32(kManager + 48, 0);
  evaluate(kOutput, 1);
  EXPECT_EQ(native60::phase_watch_manager.load(), 0u) << "no active manager, nothing selected";
  put_u32(kManager + 48, 1);
  // The phase runs from 0 to 59.5 in 119 steps of 0.5. The clock moves after the evaluations, so
  // the last sample falls at 119 * 25 ms = 2.975 s, not at 3 s.
  for (int frame = 0; frame < 120; ++frame) {
    put_f32(kManager + 28, 0.5f * static_cast<float>(frame));
    // The same instance twice in a frame and another instance: one sample.
    evaluate(kOutput, 1);
    evaluate(kOutput, 1);
    evaluate(kOutput + 64, 2);
    if (frame == 0) {
      EXPECT_EQ(native60::phase_watch_manager.load(), kManager);
    }
    advance_clock_ms(25);
    // Ends the frame. Without this step the later evaluations would count as repeats within one
    // frame and the sample count would stay at 1.
    velra::RecordEngineFrame();
  }
  EXPECT_EQ(core_lines("VELRA native60 evaluator selected: manager=83E00000 index=1 "
                       "vtable=83E00040 advance_12=82ABCDE0 active=1")
                .size(),
            1u);
  // 119 changes of the phase by 0.5, each moving the output.
  EXPECT_EQ(core_lines("VELRA native60 evaluator: manager=83E00000 index=1 sampled_frames=120 "
                       "changed_matrices=119 phase_advance=59.5 elapsed_s=2.975")
                .size(),
            1u);
}

TEST_F(EvaluatorProbeTest, TheOtherThreadsManagerIsReplacedAtThe120thSample) {
  set_flag("velra_native60_eval_probe", "true");
  put_u32(kManager + 48, 1);
  native60::phase_watch_manager.store(0x83F00000);  // chosen by another thread
  for (int frame = 0; frame < 120; ++frame) {
    evaluate(kOutput, 0);
    // One sample must not displace a manager that is already selected; the replacement comes after
    // this thread has seen its own manager in 120 frames.
    if (frame == 0) {
      EXPECT_EQ(native60::phase_watch_manager.load(), 0x83F00000u);
    }
    velra::RecordEngineFrame();
  }
  EXPECT_EQ(native60::phase_watch_manager.load(), kManager);
  EXPECT_EQ(core_lines("VELRA native60 phase watch selected recurring manager 83E00000 (previous "
                       "83F00000); read-only")
                .size(),
            1u);
}

TEST_F(EvaluatorProbeTest, DispatcherAndAlternateWriterLogTheirFirstCall) {
  set_flag("velra_native60_eval_probe", "true");
  constexpr uint32_t kList = 0x83E02000, kArray = 0x83E02100, kEntry = 0x83E02200;
  put_u32(kList, kArray);
  put_u32(kList + 4, 0);  // empty: nothing to dispatch, the array not shown
  // The array does hold an entry with a method, so the zeros logged for first and virtual_12 show
  // that the probe respects the count of 0 and does not read past it.
  put_u32(kArray, kEntry);
  put_u32(kEntry + 12, 0x12345678);
  ctx.r3 = kList;
  ctx.lr = 0x825B1000;
  sub_825ACE88(ctx, base);
  EXPECT_EQ(core_lines("VELRA native60 phase dispatcher: calls=1 caller=825B1000 list=83E02000 "
                       "count=0 first=00000000 virtual_12=00000000")
                .size(),
            1u);
  put_u32(kManager + 48, 0);
  // The value before the call is known and checked; the log text is matched only up to "after=",
  // leaving the value written by the routine open.
  put_f32(kManager + 28, 2.5f);
  ctx.r3 = kManager;
  ctx.lr = 0x825B2000;
  sub_825AE0E8(ctx, base);
  EXPECT_EQ(core_lines("VELRA native60 alternate phase writer: calls=1 caller=825B2000 "
                       "object=83E00000 before=2.5 after=")
                .size(),
            1u);
}

TEST_F(EvaluatorProbeTest, NestedRoutinesRecordTheirEnclosingRoutine) {
  set_flag("velra_render_queue_probe", "true");
  // The store is shared beyond this test, so it is emptied first; the count of two entries and
  // their order below depend on that.
  native60::combined_capture_store.ResetForTest();
  // A keyframe player without a record: its body changes nothing.
  constexpr uint32_t kList = 0x83E03000;
  {
    native60::CaptureParentScope outer(kEvaluation);
    // These three registers come back as a0, a1 and a2 of the call record, so distinct values
    // reveal a swapped argument.
    ctx.r3 = kList, ctx.r4 = 7, ctx.r5 = 9;
    ctx.lr = 0x825B0200;
    sub_825AD8F0(ctx, base);
    EXPECT_EQ(native60::capture_parent, kEvaluation) << "a call record leaves the parent";
  }
  // The outer scope has closed by now, so this call must be recorded with parent 0.
  ctx.r3 = 0x83E04000;
  ctx.lr = 0x82400000;
  sub_825A4550(ctx, base);
  EXPECT_EQ(native60::capture_parent, 0u);
  const auto contents = native60::combined_capture_store.Read();
  // Must stop the test on failure, because the two entries are indexed right after it.
  ASSERT_EQ(contents.entries.size(), 2u);
  const native60::CaptureCall& list = contents.entries[0].latest;
  EXPECT_EQ(list.fn, 0x825AD8F0u);
  EXPECT_EQ(list.caller, 0x825B0200u);
  EXPECT_EQ(list.parent, kEvaluation);
  EXPECT_EQ(list.a0, kList);
  EXPECT_EQ(list.a1, 7u);
  EXPECT_EQ(list.a2, 9u);
  EXPECT_EQ(list.thread, native60::ThreadTag());
  const native60::CaptureCall& keyframe = contents.entries[1].latest;
  EXPECT_EQ(keyframe.fn, 0x825A4550u);
  EXPECT_EQ(keyframe.caller, 0x82400000u);
  EXPECT_EQ(keyframe.parent, 0u);
}

}  // namespace
}  // namespace velra::test
