// The render hooks of scene classes B and D: each does its own work and
// forwards the same slot with the same render argument along the chain.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/location_scenes/location_scene_records.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kDevice = 0x83E50000;
constexpr uint32_t kStateCode = 0x82A79500;    // + state: the device's state setters
constexpr uint32_t kHooks = 0x83E51000;        // 0x10 per hook
constexpr uint32_t kHookClasses = 0x83E52000;  // 0x40 per class table
constexpr uint32_t kLastHookCode = 0x82A796A0;
constexpr uint64_t kArgument = 0x1234ABCD;
constexpr uint32_t kRippleField = 0x83C466A0;

struct HookRow {
  const char* name;
  uint32_t address;
  PPCFunc* fn;
  uint32_t slot;
  uint32_t end_result;
  const char* marker;  // a trace line the hook's own work makes once per call
};
const HookRow kHookRows[] = {
    // The ripple draw state and its restore each turn depth write on once.
    {"B render", 0x825D1598, sub_825D1598, ls::kHookRender, 1, "state 48 = 1"},
    {"B render states", 0x825D1648, sub_825D1648, ls::kHookRenderStates, 0, "state 48 = 1"},
    {"D shaders", 0x825D6818, sub_825D6818, ls::kHookRender, 1, nullptr},
    {"D states", 0x825D88C0, sub_825D88C0, ls::kHookRender, 1, "state 204"},
    {"D restore", 0x825D8138, sub_825D8138, ls::kHookRenderStates, 0, nullptr},
};

class RenderHooksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kRippleField + 4, 1);  // class B's ripple field is set up
    for (const uint32_t state : {0u, 48u, 204u, 208u}) {
      put_u32(kDevice + 56 + state, kStateCode + state);
      fake(kStateCode + state, [this, state](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("state {} = {:X}", state, static_cast<uint32_t>(c.r4)));
      });
    }
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} r3={:08X} r4={:08X} r5={:08X} r6={:08X} r7={}", address,
                                  static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                  static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6),
                                  static_cast<uint32_t>(c.r7)));
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Hook i with class table i whose `slot` holds `code`; next = the hook after.
  uint32_t put_hook(uint32_t i, uint32_t slot, uint32_t code, uint32_t next) {
    const uint32_t hook = kHooks + 0x10 * i, table = kHookClasses + 0x40 * i;
    put_u32(hook, table);
    put_u32(hook + 4, next);
    put_u32(table + 4 * slot, code);
    return hook;
  }
  uint32_t call(const HookRow& row, uint32_t hook) {
    ctx.r3 = hook;
    ctx.r4 = kArgument;
    row.fn(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  size_t count(const char* marker) const {
    size_t n = 0;
    for (const auto& line : trace) n += line.rfind(marker, 0) == 0 ? 1 : 0;
    return n;
  }

  std::vector<std::string> trace;
};

TEST_F(RenderHooksTest, ALoneHookReturnsOneFromRenderAndZeroFromRenderStates) {
  for (const auto& row : kHookRows) {
    SCOPED_TRACE(row.name);
    const uint32_t hook = put_hook(0, row.slot, row.address, 0);
    EXPECT_EQ(call(row, hook), row.end_result);
  }
}

TEST_F(RenderHooksTest, AChainOfThreeHandsTheArgumentOnAndReturnsTheLastResult) {
  struct Seen {
    uint32_t r3;
    uint64_t r4;
  };
  std::vector<Seen> seen;
  fake(kLastHookCode, [&](PPCContext& c, uint8_t*) {
    seen.push_back({static_cast<uint32_t>(c.r3), c.r4});
    c.r3 = 0x77;
  });
  for (const auto& row : kHookRows) {
    SCOPED_TRACE(row.name);
    seen.clear();
    trace.clear();
    const uint32_t last = put_hook(2, row.slot, kLastHookCode, 0);
    const uint32_t middle = put_hook(1, row.slot, row.address, last);
    const uint32_t first = put_hook(0, row.slot, row.address, middle);
    EXPECT_EQ(call(row, first), 0x77u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].r3, last);
    EXPECT_EQ(seen[0].r4, kArgument);
    if (row.marker != nullptr) {
      EXPECT_EQ(count(row.marker), 2u);
    }
  }
}

TEST_F(RenderHooksTest, ShaderHookMakesTheShadersOnceAndBindsThemOnce) {
  constexpr uint32_t kVertexWord = 0x839850BC, kPixelWord = 0x839850C0;
  constexpr uint32_t kBoundVertex = 0x83DC672C, kBoundPixel = 0x83DC6730;
  const HookRow& row = kHookRows[2];
  const uint32_t hook = put_hook(0, row.slot, row.address, 0);
  EXPECT_EQ(call(row, hook), 1u);
  const uint32_t vs = u32(kVertexWord), ps = u32(kPixelWord);
  ASSERT_NE(vs, 0u);
  ASSERT_NE(ps, 0u);
  EXPECT_EQ(u32(kBoundVertex), vs);
  EXPECT_EQ(u32(kBoundPixel), ps);
  EXPECT_EQ(call(row, hook), 1u);  // only forwards
  auto& log = platform::d3d::CallLog();
  const auto made_vs = log.records("CreateVertexShader");
  const auto made_ps = log.records("CreatePixelShader");
  ASSERT_EQ(made_vs.size(), 1u);
  ASSERT_EQ(made_ps.size(), 1u);
  EXPECT_EQ(made_vs[0].args, (std::vector<uint64_t>{0x821E10E8, vs}));
  EXPECT_EQ(made_ps[0].args, (std::vector<uint64_t>{0x821E1350, ps}));
  const auto bound_vs = log.records("SetVertexShader");
  const auto bound_ps = log.records("SetPixelShader");
  ASSERT_EQ(bound_vs.size(), 1u);
  ASSERT_EQ(bound_ps.size(), 1u);
  EXPECT_EQ(bound_vs[0].args, (std::vector<uint64_t>{kDevice, vs}));
  EXPECT_EQ(bound_ps[0].args, (std::vector<uint64_t>{kDevice, ps}));
}

TEST_F(RenderHooksTest, EachHookDoesItsOwnWork) {
  // B's render hook draws the effect with the current frame texture, the
  // screen texture and the constants, then clears state 48.
  put_u32(0x83985120, 2);
  put_u32(0x834BD6B0 + 8, 0x83E60000);
  put_u32(0x83985124, 0x834BD67C);
  call(kHookRows[0], put_hook(0, ls::kHookRender, 0x825D1598, 0));
  EXPECT_EQ(trace, (std::vector<std::string>{"state 48 = 1", "state 48 = 0"}));
  const auto textures = platform::d3d::CallLog().records("SetTexture");
  ASSERT_GE(textures.size(), 2u);
  EXPECT_EQ(textures[0].args[2], 0x83E60000u);
  EXPECT_EQ(textures[1].args[2], 0x834BD67Cu);
  EXPECT_EQ(f32(0x83C455D0 + 28), f32(0x823E9434)) << "the look record's reset float";

  // D's render-state hook: states 204 and 208 from their words.
  trace.clear();
  put_u32(0x83DC8B90, 0xAB);
  put_u32(0x82E71D40, 0xCD);
  call(kHookRows[3], put_hook(0, ls::kHookRender, 0x825D88C0, 0));
  EXPECT_EQ(trace, (std::vector<std::string>{"state 204 = AB", "state 208 = CD"}));

  // D's restore hook: the render states to their defaults, and the flagged
  // constants of 80 to 83 restored and unflagged.
  trace.clear();
  put_u32(0x83DC8618 + 4, 1);
  put_u32(0x83DC8618 + 12, 1);
  call(kHookRows[4], put_hook(0, ls::kHookRenderStates, 0x825D8138, 0));
  EXPECT_GE(count("state 0"), 1u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(0x83DC8618 + 4 * i), 0u) << i;
}

}  // namespace
}  // namespace velra::test
