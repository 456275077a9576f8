// The Direct3D device hooks' own behaviour: shadow-caster draws dropped when
// shadows are off, the host deformation weights checked and supplied at one
// draw site, and the surface log.
#include "d3d_device_hooks.h"

#include <fmt/format.h>

#include "native60_test.h"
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

}  // namespace
}  // namespace velra::test
