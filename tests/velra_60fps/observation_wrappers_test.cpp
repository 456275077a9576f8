// The frame stages' observation wrappers: the write scope survives a body
// that throws, the dispatch log picks its object by the mapped slot, and a
// scene change is reported by each wrapper it happened inside.
#include <functional>
#include <stdexcept>

#include "game_step.h"
#include "hook_rows.h"
#include "native60_test.h"
#include "observation_wrappers.h"
#include "seam.h"
#include "write_attribution.h"

namespace velra::test {
namespace {

constexpr uint32_t kSceneIndex = 0x839BC4B8;
constexpr uint32_t kPlayer0X = 0x833B852C;
constexpr uint32_t kManager = 0x40300000;

std::function<void(PPCContext&, uint8_t*)> g_body;
void body(PPCContext& ctx, uint8_t* base) {
  if (g_body) g_body(ctx, base);
}

class ObservationWrappersTest : public Native60Test {
 protected:
  void TearDown() override {
    g_body = nullptr;
    Native60Test::TearDown();
  }
  // The generated row of one member, with its one site text.
  static native60::ObservationRow row(uint32_t routine) {
    for (const auto& m : game::rows::observation_wrappers) {
      if (m.routine == routine) return m.row;
    }
    ADD_FAILURE() << std::hex << routine;
    return {};
  }
};

TEST_F(ObservationWrappersTest, TheScopeClosesWhenTheBodyThrows) {
  set_flag("velra_native60_counter_scan", "true");
  const native60::ObservationRow stage = row(0x82546280);
  EXPECT_STREQ(stage.site, "sub_82546280");
  g_body = [](PPCContext&, uint8_t* b) {
    guest::store_u32(b, kPlayer0X, guest::load_u32(b, kPlayer0X) + 1);
    throw std::runtime_error("body failed");
  };
  EXPECT_THROW(native60::observation_wrapper(ctx, base, stage, &body), std::runtime_error);
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
  const auto writes = native60::PosWriterCounts(stage.site);
  ASSERT_TRUE(writes.has_value());
  EXPECT_EQ(writes->calls, 1u);
  EXPECT_EQ(writes->writes, 1u);
}

TEST_F(ObservationWrappersTest, PhaseBoundaryUnderTheSiteOnlyWithTheEvalProbe) {
  native60::phase_watch_manager.store(kManager);
  g_body = [](PPCContext&, uint8_t* b) {
    guest::store_u32(b, kManager + 28, guest::load_u32(b, kManager + 28) + 1);
  };
  const native60::ObservationRow sound = row(0x826713D8);
  native60::observation_wrapper(ctx, base, sound, &body);
  EXPECT_TRUE(core_lines("phase boundary").empty());
  set_flag("velra_native60_eval_probe", "true");
  native60::observation_wrapper(ctx, base, sound, &body);
  EXPECT_EQ(core_lines("phase boundary: site=sub_826713D8 changes=1 ").size(), 1u);
}

TEST_F(ObservationWrappersTest, DispatchLogReadsTheObjectOfTheMappedSlot) {
  struct Case {
    uint8_t mapped;
    uint32_t index;  // into the object table
  };
  const Case cases[] = {{3, 5 + 6}, {43, 5 + 86}, {44, 5}, {200, 5}};
  size_t n = 0;
  for (const Case& c : cases) {
    native60::seam::ResetForTest();  // each case is a thread's first call
    set_flag("velra_native60_eval_probe", "true");
    put_u8(0x833B745F, 5);
    put_u8(0x833B851C + 5, c.mapped);
    const uint32_t object = 0x40500000 + 0x100 * c.index;
    const uint32_t vtable = 0x82C00000 + 0x100 * c.index;
    put_u32(0x82B82CF8 + 4 * c.index, object);
    put_u32(object, vtable);
    put_u32(vtable + 16, 0x82600000 + c.index);
    put_u32(vtable + 56, 0x82700000 + c.index);
    native60::SlotDispatch(ctx, base, &body);
    const auto lines = core_lines("825C27C8 dispatch:");
    ASSERT_EQ(lines.size(), ++n);
    EXPECT_NE(lines.back().find(
                  fmt::format("calls=1 slot=5 mapped={} object={:08X} virtual_56={:08X} "
                              "virtual_16={:08X}",
                              c.mapped, object, 0x82700000 + c.index, 0x82600000 + c.index)),
              std::string::npos)
        << lines.back();
  }
}

TEST_F(ObservationWrappersTest, DispatchLogsCallsOneAnd512thOnlyWithTheEvalProbe) {
  for (int i = 0; i < 3; ++i) native60::SlotDispatch(ctx, base, &body);
  EXPECT_EQ(native60::SlotDispatchCalls(), 0u);
  set_flag("velra_native60_eval_probe", "true");
  for (int i = 0; i < 1024; ++i) native60::SlotDispatch(ctx, base, &body);
  const auto lines = core_lines("825C27C8 dispatch:");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("calls=1 "), std::string::npos);
  EXPECT_NE(lines[1].find("calls=512 "), std::string::npos);
  EXPECT_NE(lines[2].find("calls=1024 "), std::string::npos);
}

TEST_F(ObservationWrappersTest, ASceneChangeIsReportedByEveryWrapperItHappenedInside) {
  set_flag("velra_native60_counter_scan", "true");
  put_u32(kSceneIndex, 3);
  g_body = [](PPCContext&, uint8_t* b) { guest::store_u32(b, kSceneIndex, 5); };
  native60::SceneObjectStage(
      ctx, base, [](PPCContext& c, uint8_t* b) { native60::SlotDispatch(c, b, &body); });
  EXPECT_EQ(core_lines("scene index changed inside sub_825C27C8: 3 -> 5").size(), 1u);
  EXPECT_EQ(core_lines("scene index changed inside sub_825C19C8: 3 -> 5").size(), 1u);
}

}  // namespace
}  // namespace velra::test
