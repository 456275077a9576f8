// The conversion of 8-bit textures into the 32-bit conversion texture and the
// offscreen target it is drawn into, checked through the device call log and
// guest memory.
#include <limits>
#include <tuple>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;
using velra::platform::d3d::CallRecord;
using velra::platform::d3d::float_bits;

constexpr uint32_t kDevice = 0x40100000, kCommands = 0x40400000;
constexpr uint32_t kRenderContext = 0x83DC4EE8, kCache = 0x83DC5D40;
constexpr uint32_t kDesc = 0x40200000, kQuad = 0x40200100, kTextures = 0x40200200;
constexpr uint32_t kSource = 0x40900000;
constexpr uint32_t kRecord = 0x82E54FA0, kSurface = 0x40600000;
constexpr uint32_t kHeader = 0x8397D248;
constexpr uint32_t kCreate = 0x82410200, kStateSixty = 0x82410210, kSamplerSetter = 0x82410220;
constexpr uint32_t kTexturedShader = 0x50000300;
constexpr uint32_t kMode1Block = 0x82E72018, kMode1Guard = 0x83DC9D4C;

class TextureConversionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kDevice + 13184, kCommands), put_u32(kDevice + 40, kCommands);
    put_u32(kDevice + 48, kCommands + 0x10000);
    put_f32(0x82063DE0, 1.0f), put_f32(0x823E9434, 0.0f), put_f32(0x82E72078, 0.01f);
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x823E7CE0 + 4 * i, 2.0f + i);  // scale
      put_f32(0x823E7CD0 + 4 * i, 0.5f);      // offset
    }
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    put_u32(0x83DC8690, 0x77);
    // The surface record's creation routine makes kSurface.
    put_u32(kRecord, 0x40200300), put_u32(0x40200300, kCreate);
    fake(kCreate, [this](PPCContext& c, uint8_t*) { put_u32(uint32_t(c.r3) + 24, kSurface); });
    // Render state 60 is tracked (table entry 5) and recorded by its setter.
    put_u32(0x82E54B28 + 12 * 5, 60), put_u32(0x82E54B28 + 12 * 5 + 4, 1);
    put_u32(0x82E54B28 + 12 * 5 + 8, 1);
    put_u32(kDevice + 56 + 60, kStateSixty);
    fake(kStateSixty, [this](PPCContext& c, uint8_t*) { sixty.push_back(uint32_t(c.r4)); });
    // Filter setters that the end of tracking restores through.
    fake(kSamplerSetter, [this](PPCContext&, uint8_t*) { ++restored; });
    put_u32(kDevice + 440 + 4 * 5, kSamplerSetter), put_u32(kDevice + 440 + 4 * 6, kSamplerSetter);
    // The render context's current targets, bound again after the resolve.
    put_u32(kRenderContext + 1280, 0x40800000);
    put_u32(0x40800000 + 256, 0x40810000), put_u32(0x40800000 + 280, 0x40820000);
    put_u32(0x8397D23C, 0x40700000), put_u32(0x8397D244, kHeader);
    put_u32(0x8397AE3C, kTexturedShader);
    put_u32(kTextures, kSource);
  }

  // A level description of format 0x28000102 and a quad whose first vertex is
  // at the origin and whose fourth spans (dx, dy) with texture span (du, dv);
  // `fourth` is where the layout puts the fourth vertex.
  void source(uint32_t w, uint32_t h, float dx, float dy, float du, float dv,
              uint32_t fourth = 72) {
    put_u32(kDesc, 0x28000102), put_u32(kDesc + 24, w), put_u32(kDesc + 28, h);
    put_f32(kQuad + fourth, dx), put_f32(kQuad + fourth + 4, dy);
    put_f32(kQuad + fourth + 16, du), put_f32(kQuad + fourth + 20, dv);
  }
  void convert(uint32_t force, void (*step)(PPCContext&, uint8_t*) = sub_827484E8) {
    put_u32(kRecord + 24, 0);  // no surface to drop
    ctx.r3 = 0x83DC7748, ctx.r4 = kDesc, ctx.r5 = kQuad, ctx.r6 = kTextures, ctx.r7 = force;
    step(ctx, base);
  }
  static std::vector<CallRecord> calls(std::string_view name) { return CallLog().records(name); }
  std::vector<uint32_t> filters() const {
    std::vector<uint32_t> out;
    for (const CallRecord& r : CallLog().records()) {
      if (r.name == "SetMagFilter" || r.name == "SetMinFilter") out.push_back(uint32_t(r.args[2]));
    }
    return out;
  }
  std::vector<uint32_t> sixty;
  int restored = 0;
};

TEST_F(TextureConversionTest, ConvertsIntoATargetOfBoundedSize) {
  // {w, h, target w, target h, rectangle right, rectangle bottom}
  for (auto [w, h, tw, th, right, bottom] : {std::tuple{300u, 200u, 512u, 512u, 304u, 208u},
                                             {100u, 40u, 512u, 512u, 104u, 48u},
                                             {1024u, 256u, 1024u, 256u, 1024u, 256u},
                                             {1024u, 128u, 1024u, 256u, 1024u, 136u},
                                             {300u, 800u, 327u, 800u, 304u, 800u},
                                             {1000u, 100u, 1000u, 262u, 1000u, 104u}}) {
    SCOPED_TRACE(w);
    CallLog().clear();
    sixty.clear();
    restored = 0;
    put_u32(0x8397D240, 0);
    put_u32(kDevice + 40, kCommands);
    source(w, h, 0, 0, 0, 0);
    convert(1);

    const auto clears = calls("Clear");
    ASSERT_EQ(clears.size(), 1u);
    const uint32_t rect = uint32_t(clears[0].args[2]);
    EXPECT_EQ(u32(rect), 0u);
    EXPECT_EQ(u32(rect + 4), 0u);
    EXPECT_EQ(u32(rect + 8), right);
    EXPECT_EQ(u32(rect + 12), bottom);
    EXPECT_EQ(u32(kRecord + 8), tw);
    EXPECT_EQ(u32(kRecord + 12), th);
    EXPECT_EQ(calls("SetRenderTarget").front().args, (std::vector<uint64_t>{kDevice, 0, kSurface}));

    // The static quad reaches to (U, V) = back buffer x source / target.
    const float u = float(1280 * w) / float(tw), v = float(720 * h) / float(th);
    EXPECT_EQ(f32(kMode1Block + 24), u);
    EXPECT_EQ(f32(kMode1Block + 72), u);
    EXPECT_EQ(f32(kMode1Block + 52), v);
    EXPECT_EQ(f32(kMode1Block + 76), v);
    const auto begins = calls("BeginVertices");
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].args[1], 6u);
    EXPECT_EQ(bytes(uint32_t(begins[0].args[4]), 96), bytes(kMode1Block, 96));
    EXPECT_EQ(u32(kDevice + 40), u32(kDevice + 13076));

    // Resolve of the rectangle into the conversion texture, described at the
    // target's size; then the render context's targets again.
    const auto headers = calls("SetTextureHeader");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(std::vector<uint64_t>(headers[0].args.begin(), headers[0].args.begin() + 10),
              (std::vector<uint64_t>{tw, th, 1, 0, 0x18280186, 0, 0, 0, 4 * tw, kHeader}));
    const auto resolves = calls("Resolve");
    ASSERT_EQ(resolves.size(), 1u);
    EXPECT_EQ(resolves[0].args, (std::vector<uint64_t>{kDevice, 0, rect, kHeader, 0, 0, 0, 0,
                                                       float_bits(0.0), 0, 0}));
    const auto targets = calls("SetRenderTarget");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].args[2], 0x40810000u);
    EXPECT_EQ(u32(0x8397D240), kSource);

    // Point filters and state 60 = 0 while drawing, undone by the end of
    // tracking; then the copy is bound with linear filters.
    EXPECT_EQ(filters(), (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(sixty.front(), 0u);
    EXPECT_EQ(sixty[1], 1u);
    EXPECT_EQ(u8(kRenderContext + 76), 0u);
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), float(w) / float(tw));
    EXPECT_EQ(f32(kDevice + 1792 + 16 * 200 + 4), float(h) / float(th));
    EXPECT_EQ(u64(kDevice) & (1ull << 13), 1ull << 13);
    EXPECT_EQ(calls("SetTexture").back().args,
              (std::vector<uint64_t>{kDevice, 0, kHeader, 1ull << 43}));
    EXPECT_EQ(u32(kCache + 2544), kTexturedShader);
  }
}

TEST_F(TextureConversionTest, SameSourceAgainOnlyBindsTheCopy) {
  source(300, 200, 0, 0, 0, 0);
  convert(1);
  CallLog().clear();
  put_u32(kCache + 2544, 0);
  put_u32(kDevice + 1792 + 16 * 200, 0);
  convert(1);
  EXPECT_TRUE(calls("Resolve").empty());
  EXPECT_TRUE(calls("BeginVertices").empty());
  EXPECT_EQ(filters(), (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(calls("SetTexture").size(), 1u);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 300.0f / 512.0f);
  EXPECT_EQ(u32(kCache + 2544), kTexturedShader);
  // Tracking on with a full change list: the filter changes are dropped.
  CallLog().clear();
  put_u8(kRenderContext + 76, 1), put_u32(kRenderContext + 1184, 84);
  convert(1);
  EXPECT_TRUE(filters().empty());
  EXPECT_EQ(calls("SetTexture").size(), 1u);
  EXPECT_EQ(u32(kRenderContext + 1184), 84u);
}

TEST_F(TextureConversionTest, TooLargeOrEmptySourceIsNotConverted) {
  // 1024 x 512 exceeds the block: tracking ends, nothing is bound.
  put_u32(0x8397D240, 0x12345678);
  put_f32(kDevice + 1792 + 16 * 200, 5.0f);
  source(1024, 512, 0, 0, 0, 0);
  convert(1);
  EXPECT_EQ(filters(), (std::vector<uint32_t>{0, 0}));
  EXPECT_TRUE(calls("Resolve").empty());
  EXPECT_TRUE(calls("SetTexture").empty());
  EXPECT_EQ(u32(0x8397D240), 0x12345678u);
  EXPECT_EQ(u8(kRenderContext + 76), 0u);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 5.0f);
  // No area at all: only tracking is ended.
  CallLog().clear();
  put_u8(kRenderContext + 76, 1);
  source(0, 200, 0, 0, 0, 0);
  convert(1);
  EXPECT_EQ(CallLog().size(), 0u);
  EXPECT_EQ(u8(kRenderContext + 76), 0u);
}

TEST_F(TextureConversionTest, OnlyQuadsNearOneTexelPerPixelOnOneAxisAreConverted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // {dx, dy, du, dv, tolerance, force, converted}: a 64 x 32 source. The
  // vertical axis is tried first, then the horizontal one; the texel span
  // counts without its sign, the screen span with it.
  for (auto [dx, dy, du, dv, tolerance, force, converted] :
       {std::tuple{64.0f, 32.0f, 1.0f, 1.0f, 0.01f, 0u, true},
        {64.005f, 32.0f, 1.0f, -1.0f, 0.01f, 0u, true},
        {128.0f, 32.0f, 1.0f, 1.0f, 0.01f, 0u, true},
        {64.0f, 64.0f, 1.0f, 1.0f, 0.01f, 0u, true},
        {64.0f, -32.0f, 1.0f, 1.0f, 0.01f, 0u, true},
        {128.0f, 64.0f, 1.0f, 1.0f, 0.01f, 0u, false},
        {-64.0f, 64.0f, -1.0f, 1.0f, 0.01f, 0u, false},
        {128.0f, 64.0f, 1.0f, 1.0f, 0.01f, 1u, true},
        // A mismatch equal to the tolerance is not below it.
        {64.5f, 32.5f, 1.0f, 1.0f, 0.5f, 0u, false},
        {64.25f, 32.5f, 1.0f, 1.0f, 0.5f, 0u, true},
        // A NaN vertical mismatch falls through to the horizontal test; a NaN
        // horizontal one does not convert.
        {64.0f, nan, 1.0f, 1.0f, 0.01f, 0u, true},
        {nan, 64.0f, 1.0f, 1.0f, 0.01f, 0u, false}}) {
    SCOPED_TRACE(testing::Message() << dx << " x " << dy << " force " << force);
    CallLog().clear();
    put_u32(0x8397D240, 0);
    put_f32(0x82E72078, tolerance);
    source(64, 32, dx, dy, du, dv);
    convert(force);
    EXPECT_EQ(!calls("Resolve").empty(), converted);
    EXPECT_EQ(CallLog().size() == 0, !converted);
  }
}

TEST_F(TextureConversionTest, EachCopyReadsItsLayoutAndKeepsItsOwnQuad) {
  // {step, fourth vertex, quad block, guard word}
  for (auto [step, fourth, block, guard] :
       {std::tuple{&sub_827484E8, 72u, 0x82E72018u, 0x83DC9D4Cu},
        {&sub_82749180, 96u, 0x82E72080u, 0x83DC9D48u},
        {&sub_827497F8, 72u, 0x82E720E0u, 0x83DC9D44u}}) {
    SCOPED_TRACE(fourth);
    put_bytes(kQuad, std::vector<uint8_t>(128, 0).data(), 128);
    // Drawn at twice the texel size on both axes: not converted (a fourth
    // vertex read at another offset would be all zero and match).
    source(64, 32, 128, 64, 1, 1, fourth);
    CallLog().clear();
    convert(0, step);
    EXPECT_EQ(CallLog().size(), 0u);

    // Vertex 0 stays as the image holds it; the constant parts are written
    // once under the guard bit, the corners at every conversion.
    put_u32(0x8397D240, 0);
    put_f32(block, 7.0f);
    convert(1, step);
    EXPECT_EQ(u32(guard) & 1, 1u);
    EXPECT_EQ(f32(block), 7.0f);
    EXPECT_EQ(u32(block + 24 + 12), 0xFFFFFFFFu);
    EXPECT_EQ(f32(block + 48 + 20), 1.0f);
    EXPECT_EQ(f32(block + 72 + 16), 1.0f);
    put_u32(block + 24 + 12, 0x11111111);
    put_u32(0x8397D240, 0);
    source(300, 800, 0, 0, 0, 0, fourth);
    convert(1, step);
    EXPECT_EQ(u32(block + 24 + 12), 0x11111111u);
    EXPECT_EQ(f32(block + 24), float(1280 * 300) / float(327));
  }
}

TEST_F(TextureConversionTest, TargetSetUpSavesDepthAndClearsOnce) {
  // {rectangle, bound depth-stencil surface}
  for (auto [rect, depth] : {std::tuple{0u, 0x40A00000u}, {0x40200400u, 0u}}) {
    SCOPED_TRACE(rect);
    CallLog().clear();
    put_u32(kDevice + 12184, depth);
    if (depth) put_u32(depth + 4, 1);
    ctx.r3 = rect, ctx.r4 = 256, ctx.r5 = 128;
    sub_827481F8(ctx, base);
    EXPECT_EQ(u32(0x8397D234), depth);
    EXPECT_EQ(calls("AddRef").size(), depth ? 1u : 0u);
    if (depth) {
      EXPECT_EQ(u32(depth + 4), 2u);
    }
    EXPECT_EQ(u32(kRecord + 8), 256u);
    EXPECT_EQ(u32(kRecord + 12), 128u);
    EXPECT_EQ(u32(kRecord + 16), 0x18280186u);
    EXPECT_EQ(u32(kRecord + 20), 0x77u);
    EXPECT_EQ(u32(kDevice + 12168), kSurface);
    EXPECT_EQ(u32(kDevice + 12184), 0u);
    const auto clears = calls("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(std::vector<uint64_t>(clears[0].args.begin(), clears[0].args.begin() + 3),
              (std::vector<uint64_t>{kDevice, 15, rect}));
    EXPECT_EQ(clears[0].args[4], float_bits(1.0));
    EXPECT_EQ(clears[0].args[5], 0u);
    const uint32_t colour = uint32_t(clears[0].args[3]);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(colour + 4 * i), 2.5f + i);
  }
}

}  // namespace
}  // namespace velra::test
