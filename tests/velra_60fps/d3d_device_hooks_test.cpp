// The Direct3D device hooks' own behaviour: shadow-caster draws dropped when
// shadows are off, the host deformation weights checked and supplied at one
// draw site, and the surface log.
#include "d3d_device_hooks.h"

#include <fmt/format.h>

#include <bit>
#include <limits>

#include "capture_stores.h"
#include "native60_test.h"
#include "pass_trace.h"
#include "verification_probes.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x40100000;
constexpr uint32_t kScratch = 0x40500000;

class D3dDeviceHooksTest : public Native60Test {
 protected:
  size_t draws() const { return platform::d3d::CallLog().records("DrawIndexedPrimitive").size(); }
  void draw(uint32_t index_count = 3) {
    ctx.r3 = kDevice;
    ctx.r7 = index_count;
    sub_826FA358(ctx, base);
  }
};

TEST_F(D3dDeviceHooksTest, ShadowQualityAtOrBelowZeroDropsTheCasterDraws) {
  struct Case {
    const char* quality;
    size_t drawn;
  };
  for (const Case c : {Case{"0", 2}, Case{"-1", 2}, Case{"1", 4}, Case{"2", 4}, Case{"3", 4}}) {
    set_flag("velra_shadow_quality", c.quality);
    platform::d3d::CallLog().clear();
    draw();  // before the effect's second stage has returned: drawn
    ctx.r3 = kScratch;
    ctx.r4 = kScratch + 0x1000;
    sub_8254F378(ctx, base);
    draw();  // casters
    draw();
    const size_t inline_before = platform::d3d::CallLog().records("BeginVertices").size();
    ctx.r3 = kDevice;
    sub_826F9E58(ctx, base);  // inline draws are never dropped
    EXPECT_EQ(platform::d3d::CallLog().records("BeginVertices").size(), inline_before + 1);
    ctx.r3 = kScratch;
    ctx.r4 = kScratch + 0x2000;
    sub_8254FD08(ctx, base);
    draw();  // after the shadow pass was entered: drawn
    EXPECT_EQ(draws(), c.drawn) << "quality " << c.quality;
  }
}

TEST_F(D3dDeviceHooksTest, BoundariesDrawsAndInlineBeginsReachTheActivePassTrace) {
  native60::PassTrace& trace = native60::ThisThreadPassTrace();
  trace = {};
  trace.active = 1;
  draw();
  ctx.r3 = kDevice;
  sub_826F9E58(ctx, base);
  ctx.r4 = 1;
  ctx.r5 = kScratch;
  sub_82703438(ctx, base);
  ctx.r4 = kScratch;
  sub_82703768(ctx, base);
  draw();
  sub_82708CC0(ctx, base);
  ctx.r4 = 1;
  sub_826F86D0(ctx, base);  // the clear and begin tiling are no boundaries
  sub_827088B8(ctx, base);
  ASSERT_EQ(trace.count, 3u);
  EXPECT_EQ(trace.records[0].fn, 0x82703438u);
  EXPECT_EQ(trace.records[1].fn, 0x82703768u);
  EXPECT_EQ(trace.records[2].fn, 0x82708CC0u);
  EXPECT_EQ(trace.records[0].draws_before, 1u);
  EXPECT_EQ(trace.records[0].inline_before, 1u);
  EXPECT_EQ(trace.records[2].draws_before, 2u);

  // A dropped caster draw is not counted.
  set_flag("velra_shadow_quality", "0");
  ctx.r3 = kScratch;
  ctx.r4 = kScratch + 0x1000;
  sub_8254F378(ctx, base);
  const uint64_t draws_before = trace.draws;
  draw();
  EXPECT_EQ(trace.draws, draws_before);
  trace = {};
}

TEST_F(D3dDeviceHooksTest, SurfaceCreationIsLoggedWithItsArgumentsAndResult) {
  const auto create = [&](uint32_t width) {
    ctx.lr = 0x82123454;
    ctx.r3 = width;
    ctx.r4 = 0x30;
    ctx.r5 = 0x1A200186;
    ctx.r6 = 2;
    ctx.r7 = 0;
    ctx.r8 = 0x88;
    ctx.r9 = 0x99;
    ctx.r10 = 0x1'000000AA;
    sub_826F6CA0(ctx, base);
    return guest::r32(ctx.r3);
  };
  create(64);
  EXPECT_TRUE(core_lines("VELRA surface create").empty());  // flag off

  set_flag("velra_surface_log", "true");
  const uint32_t made = create(64);
  create(0);  // no surface
  EXPECT_EQ(core_lines("VELRA surface create"),
            (std::vector<std::string>{
                fmt::format("VELRA surface create: caller 82123454 r3-r10 00000040 00000030 "
                            "1A200186 00000002 00000000 00000088 00000099 000000AA -> {:08X}",
                            made),
                "VELRA surface create: caller 82123454 r3-r10 00000000 00000030 1A200186 "
                "00000002 00000000 00000088 00000099 000000AA -> 00000000"}));
}

// The deformed-model draw site with a transient object whose draw record
// holds the host weights; the device's constants c49 and c105 the guest's.
class DeformationDrawTest : public D3dDeviceHooksTest {
 protected:
  static constexpr uint32_t kObject = 0x40600000;
  static constexpr uint32_t kWords[8] = {2576, 2580, 2584, 2588, 3472, 3476, 3480, 3484};
  static constexpr float kGuest[8] = {1.0f, 0.2f, 0.1f, 0.25f, 0.2f, 0.2f, 0.1f, 0.5f};

  void SetUp() override {
    D3dDeviceHooksTest::SetUp();
    prepare();
  }
  void prepare() {
    native60::TransientAllocationRegistry& registry = native60::ThisThreadTransientRegistry();
    registry = {};
    registry.entries[0] = {0x40600100, 1, 0, 0, 3};  // another object first
    registry.entries[1] = {kObject, 1, 0, 0, 7};
    registry.count = 2;
    registry.ticket_counter = 7;
    native60::DeformationDrawRecord& record = native60::ThisThreadDeformationDrawRecord();
    record = {};
    record.object = kObject;
    record.ticket = 7;
    record.binding_mask = 31;
    record.valid = 1;
    for (int i = 0; i < 8; ++i) {
      record.weights[i] = kGuest[i];
      put_f32(kDevice + kWords[i], kGuest[i]);
    }
    native60::draw_parent = native60::kDeformationDrawParent;
  }
  void TearDown() override {
    native60::draw_parent = 0;
    native60::ThisThreadTransientRegistry() = {};
    native60::ThisThreadDeformationDrawRecord() = {};
    D3dDeviceHooksTest::TearDown();
  }

  void site_draw(uint32_t return_address = native60::kDeformationDrawReturn) {
    ctx.lr = return_address;
    draw();
  }
  static void host_weight(int i, float value) {
    native60::ThisThreadDeformationDrawRecord().weights[i] = value;
  }
  const native60::DeformationDrawCounters& counters() const {
    return native60::ThreadDeformationDrawCounters();
  }
};

TEST_F(DeformationDrawTest, OnlyACompleteRecordOfTheRegisteredObjectIsChecked) {
  using Change = void (*)();
  const Change incomplete[] = {
      [] { native60::ThisThreadDeformationDrawRecord().binding_mask = 15; },
      [] { native60::ThisThreadDeformationDrawRecord().valid = 0; },
      [] { native60::ThisThreadDeformationDrawRecord().ticket = 3; },  // the other entry's
      [] { native60::ThisThreadDeformationDrawRecord().object = 0x40600200; },
      [] { native60::ThisThreadTransientRegistry().invalid = 1; },
      [] {
        native60::ThisThreadDeformationDrawRecord().ticket = 0;
        native60::ThisThreadTransientRegistry().entries[1].ticket = 0;
      },
  };
  uint64_t expected = 0;
  for (const Change change : incomplete) {
    prepare();
    change();
    site_draw();
    EXPECT_EQ(counters().incomplete, ++expected);
    EXPECT_EQ(counters().checked, 0u);
  }
  EXPECT_EQ(draws(), expected);

  // Another call site, or outside the draw wrapper: no check at all.
  prepare();
  site_draw(0x824B6960);
  native60::draw_parent = 0;
  site_draw();
  EXPECT_EQ(counters().incomplete, expected);
  EXPECT_EQ(counters().checked, 0u);

  site_draw(native60::kDeformationDrawReturn);  // draw_parent is 0 now
  native60::draw_parent = native60::kDeformationDrawParent;
  site_draw();
  EXPECT_EQ(counters().checked, 1u);
  EXPECT_EQ(counters().mismatches, 0u);
}

TEST_F(DeformationDrawTest, WeightsMatchWithinTheirToleranceAndFiniteOnly) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float guest, host;
    bool match;
  };
  // (|guest| + 1) x 1e-6 from 1.0 lies between the floats 0x3F800010 and
  // 0x3F800011.
  for (const Case c :
       {Case{1.0f, std::bit_cast<float>(0x3F800010u), true},
        Case{1.0f, std::bit_cast<float>(0x3F800011u), false}, Case{1000.0f, 1000.0009f, true},
        Case{1000.0f, 1000.0011f, false}, Case{inf, inf, false}, Case{1.0f, inf, false},
        Case{1.0f, std::numeric_limits<float>::quiet_NaN(), false}}) {
    float guest[8], host[8];
    for (int i = 0; i < 8; ++i) guest[i] = host[i] = kGuest[i];
    guest[5] = c.guest;
    host[5] = c.host;
    EXPECT_EQ(native60::DeformationWeightsMatch(guest, host), c.match)
        << c.guest << " vs " << c.host;
  }
  // Through the hook: a mismatch is counted and drawn with the guest's words.
  set_flag("velra_host_deformation_test", "true");
  host_weight(7, 0.6f);
  site_draw();
  EXPECT_EQ(counters().checked, 1u);
  EXPECT_EQ(counters().mismatches, 1u);
  EXPECT_EQ(counters().supplied, 0u);
  EXPECT_EQ(u8(kDevice + 1), 0u);  // nothing marked dirty
}

TEST_F(DeformationDrawTest, MatchingHostWeightsAreSuppliedOnlyOnRequest) {
  // The host's first weight differs in its last bit but within tolerance.
  host_weight(0, std::bit_cast<float>(0x3F800001u));
  host_weight(4, std::bit_cast<float>(std::bit_cast<uint32_t>(0.2f) + 1));
  site_draw();
  EXPECT_EQ(counters().checked, 1u);
  EXPECT_EQ(counters().supplied, 0u);
  EXPECT_EQ(counters().differing_words, 0u);

  set_flag("velra_host_deformation_test", "true");
  put_u8(kDevice + 1, 0x40);
  put_u8(kDevice + 3, 0x01);
  site_draw();
  EXPECT_EQ(counters().checked, 2u);
  EXPECT_EQ(counters().supplied, 1u);
  EXPECT_EQ(counters().differing_words, 2u);
  EXPECT_EQ(draws(), 2u);
  // After the draw the constants hold the guest's values again, marked dirty.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f32(kDevice + kWords[i]), kGuest[i]) << i;
  EXPECT_EQ(u8(kDevice + 1), 0x48u);
  EXPECT_EQ(u8(kDevice + 3), 0x21u);
}

}  // namespace
}  // namespace velra::test
