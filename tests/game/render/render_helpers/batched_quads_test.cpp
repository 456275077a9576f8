// Batched textured quads and the single quad outside a batch, checked through
// the device call log and the vertices in the command buffer.
#include <tuple>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;
using velra::platform::d3d::CallRecord;

constexpr uint32_t kDevice = 0x40100000, kCommands = 0x40400000;
constexpr uint32_t kState = 0x83DC7748, kRenderContext = 0x83DC4EE8, kCache = 0x83DC5D40;
constexpr uint32_t kQuads = 0x40200000;   // quad n at kQuads + 128 n
constexpr uint32_t kArrays = 0x40210000;  // texture array n at kArrays + 8 n
constexpr uint32_t kTexture1 = 0x40300000, kTexture2 = 0x40300100, kTexture8 = 0x40300200;

using Routine = void (*)(PPCContext&, uint8_t*);

class BatchedQuadsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kDevice + 13184, kCommands), put_u32(kDevice + 40, kCommands);
    put_u32(kDevice + 48, kCommands + 0x40000);
    put_f32(0x82063DE0, 1.0f), put_f32(0x823E9434, 0.0f), put_f32(0x82E72078, 0.01f);
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    for (uint32_t m = 0; m < 6; ++m) {
      put_u32(0x8397D1D8 + 8 * m, 0x50000100 + m);
      put_u32(0x8397D1D8 + 8 * m + 4, 0x50000200 + m);
    }
    put_u32(0x8397D1C4, 0x50000302);  // pixel shader of draw mode 2
    put_u32(0x8397AE3C, 0x50000301);  // default textured pixel shader
    put_u32(0x8397D244, 0x8397D248);
    texture(kTexture1, 64, 64, 0x18280186);
    texture(kTexture2, 32, 32, 0x18280186);
    texture(kTexture8, 64, 32, 0x28000102);
    put_u32(kState + 344, 64);
    put_u32(kState + 368, 7);
    // Filler quads with a recognisable pattern per mode.
    for (uint32_t i = 0; i < 96; ++i) put_u8(kState + 12 + i, uint8_t(0x10 + i));
    for (uint32_t i = 0; i < 128; ++i) put_u8(kState + 112 + i, uint8_t(0x20 + i));
    for (uint32_t i = 0; i < 96; ++i) put_u8(kState + 244 + i, uint8_t(0x30 + i));
    for (uint32_t n = 0; n < 32; ++n) {
      for (uint32_t i = 0; i < 128; i += 4) put_u32(kQuads + 128 * n + i, 0xA0000000 + 256 * n + i);
    }
    CallLog().clear();
  }
  void texture(uint32_t header, uint32_t w, uint32_t h, uint32_t format) {
    guest::Frame frame(ctx, base, 0x80);
    put_u64(frame.local(0x50), 0), put_u64(frame.local(0x58), header);
    put_u64(frame.local(0x60), 0), put_u64(frame.local(0x68), 0);
    ctx.r3 = w, ctx.r4 = h, ctx.r5 = 1, ctx.r6 = 0, ctx.r7 = format, ctx.r8 = 0, ctx.r9 = 0,
    ctx.r10 = 0;
    sub_8286EDA8(ctx, base);
  }
  void open(uint32_t mode) {
    ctx.r3 = kState, ctx.r4 = mode;
    sub_827476A8(ctx, base);
  }
  uint32_t array(uint32_t n, uint32_t texture) {
    put_u32(kArrays + 8 * n, texture);
    return kArrays + 8 * n;
  }
  // Appends quad n through a front-end with the block word and filler of its
  // mode.
  void append(Routine front, uint32_t word, uint32_t filler, uint32_t n, uint32_t textures,
              uint32_t force = 0) {
    ctx.r3 = kState, ctx.r4 = kState + word, ctx.r5 = kState + filler;
    ctx.r6 = kQuads + 128 * n, ctx.r7 = textures, ctx.r8 = force;
    front(ctx, base);
  }
  void append1(uint32_t n, uint32_t textures, uint32_t force = 0) {
    append(sub_82748AE0, 8, 12, n, textures, force);
  }
  static std::vector<CallRecord> calls(std::string_view name) { return CallLog().records(name); }
};

TEST_F(BatchedQuadsTest, SeventeenQuadsOfOneTextureFillOneBlockAndOpenASecond) {
  open(1);
  const uint32_t textures = array(0, kTexture1);
  for (uint32_t n = 0; n < 16; ++n) append1(n, textures);
  auto begins = calls("BeginVertices");
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(begins[0].args.begin(), begins[0].args.begin() + 4),
            (std::vector<uint64_t>{kDevice, 13, 64, 24}));
  const uint32_t block = uint32_t(begins[0].args[4]);
  EXPECT_EQ(u32(kState + 8), block);
  EXPECT_EQ(u32(kState + 340), 64u);
  for (uint32_t n = 0; n < 16; ++n)
    EXPECT_EQ(bytes(block + 96 * n, 96), bytes(kQuads + 128 * n, 96)) << n;
  EXPECT_EQ(u32(kDevice + 40), kCommands);  // still open

  append1(16, textures);
  begins = calls("BeginVertices");
  ASSERT_EQ(begins.size(), 2u);
  const uint32_t second = uint32_t(begins[1].args[4]);
  EXPECT_GE(second, block + 64 * 24);
  EXPECT_EQ(u32(kState + 8), second);
  EXPECT_EQ(u32(kState + 340), 4u);
  EXPECT_EQ(bytes(second, 96), bytes(kQuads + 128 * 16, 96));
  // Closing the first block padded nothing; the texture was set up once.
  EXPECT_EQ(bytes(block + 96 * 15, 96), bytes(kQuads + 128 * 15, 96));
  EXPECT_EQ(calls("SetTexture").size(), 1u);
  EXPECT_EQ(u32(kState + 356), kTexture1);

  // Closing the batch pads the second block with fifteen filler quads and
  // ends it at its full size.
  ctx.r3 = kState, ctx.r4 = 1;
  sub_827477E8(ctx, base);
  EXPECT_EQ(u32(kState + 340), 64u);
  for (uint32_t q = 1; q < 16; ++q)
    EXPECT_EQ(bytes(second + 96 * q, 96), bytes(kState + 12, 96)) << q;
  EXPECT_EQ(u32(kDevice + 40), u32(kDevice + 13076));
  EXPECT_EQ(u32(kState + 368), 7u);
  EXPECT_EQ(calls("BeginVertices").size(), 2u);
}

TEST_F(BatchedQuadsTest, TextureOrPresetChangeClosesTheBlockWithFiller) {
  // {second texture, blend preset for the second quad}
  for (auto [second, preset] : {std::tuple{kTexture2, 0u}, {kTexture1, 3u}}) {
    SCOPED_TRACE(preset);
    CallLog().clear();
    put_u32(kState + 348, 0), put_u32(kState + 368, 7);
    open(1);
    append1(0, array(0, kTexture1));
    put_u32(kState + 360, preset);
    append1(1, array(1, second));
    const auto begins = calls("BeginVertices");
    ASSERT_EQ(begins.size(), 2u);
    const uint32_t block = uint32_t(begins[0].args[4]);
    EXPECT_EQ(bytes(block, 96), bytes(kQuads, 96));
    for (uint32_t q = 1; q < 16; ++q)
      EXPECT_EQ(bytes(block + 96 * q, 96), bytes(kState + 12, 96)) << q;
    EXPECT_EQ(bytes(uint32_t(begins[1].args[4]), 96), bytes(kQuads + 128, 96));
    EXPECT_EQ(calls("SetTexture").size(), 2u);
    EXPECT_EQ(u32(kState + 364), preset);
    EXPECT_EQ(u32(kState + 340), 4u);
  }
}

TEST_F(BatchedQuadsTest, EachFrontEndFillsItsModesBlock) {
  // {draw mode, front-end, block word, filler, vertex size}
  for (auto [mode, front, word, filler, stride] : {std::tuple{1u, &sub_82748AE0, 8u, 12u, 24u},
                                                   {2u, &sub_82748CF0, 108u, 112u, 32u},
                                                   {5u, &sub_82748EF8, 240u, 244u, 24u}}) {
    SCOPED_TRACE(mode);
    CallLog().clear();
    put_u32(kState + 348, 0), put_u32(kState + 368, 7);
    open(mode);
    append(front, word, filler, 0, array(0, kTexture1));
    append(front, word, filler, 1, array(1, kTexture2));
    const auto begins = calls("BeginVertices");
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0].args[3], stride);
    const uint32_t block = uint32_t(begins[0].args[4]);
    EXPECT_EQ(bytes(block, 4 * stride), bytes(kQuads, 4 * stride));
    for (uint32_t q = 1; q < 16; ++q) {
      EXPECT_EQ(bytes(block + 4 * stride * q, 4 * stride), bytes(kState + filler, 4 * stride)) << q;
    }
    EXPECT_EQ(u32(kState + word), uint32_t(begins[1].args[4]));
    EXPECT_EQ(bytes(u32(kState + word), 4 * stride), bytes(kQuads + 128, 4 * stride));
    // The texture set-up ran for the front-end's own mode.
    EXPECT_EQ(u32(kCache + 2540), 0x50000200 + mode);
    if (mode == 2) {
      EXPECT_EQ(u32(kCache + 2544), 0x50000302u);
    }
    // Constant 200 back to (1, 1, 0, 0) at each set-up.
    EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 1.0f);
    EXPECT_EQ(f32(kDevice + 1792 + 16 * 200 + 8), 0.0f);
  }
}

TEST_F(BatchedQuadsTest, FrontEndsOfOtherModesOrWithoutTextureDoNothing) {
  open(5);
  CallLog().clear();
  const uint32_t textures = array(0, kTexture1);
  append(sub_82748AE0, 8, 12, 0, textures);
  append(sub_82748CF0, 108, 112, 0, textures);
  append(sub_82748EF8, 240, 244, 0, 0);
  append(sub_82748EF8, 240, 244, 0, array(1, 0));
  EXPECT_EQ(CallLog().size(), 0u);
  EXPECT_EQ(u32(kState + 356), 0u);
  EXPECT_EQ(u32(kState + 340), 0u);
}

TEST_F(BatchedQuadsTest, EightBitTextureIsConvertedAtSetUpOnly) {
  // {draw mode, front-end, block word, filler, guard word of its conversion step}
  for (auto [mode, front, word, filler, guard] :
       {std::tuple{1u, &sub_82748AE0, 8u, 12u, 0x83DC9D4Cu},
        {2u, &sub_82748CF0, 108u, 112u, 0x83DC9D48u},
        {5u, &sub_82748EF8, 240u, 244u, 0x83DC9D44u}}) {
    SCOPED_TRACE(mode);
    CallLog().clear();
    put_u32(0x83DC9D4C, 0), put_u32(0x83DC9D48, 0), put_u32(0x83DC9D44, 0);
    put_u32(0x8397D240, 0);
    put_u32(kState + 348, 0), put_u32(kState + 368, 7);
    open(mode);
    const uint32_t textures = array(0, kTexture8);
    append(front, word, filler, 0, textures, 1);
    EXPECT_EQ(calls("Resolve").size(), 1u);
    EXPECT_EQ(u32(guard), 1u);
    EXPECT_EQ(u32(0x83DC9D4C) + u32(0x83DC9D48) + u32(0x83DC9D44), 1u);
    EXPECT_EQ(u32(kState + 352), 1u);
    // The quad is drawn from the copy: 64 x 32 of the 512 x 512 target.
    EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 64.0f / 512.0f);
    EXPECT_EQ(u32(kDevice + 12272), 0x8397D248u);
    // A quad that joins the block runs neither the set-up nor the step.
    const size_t logged = CallLog().size();
    put_u32(0x8397D240, 0);
    append(front, word, filler, 1, textures, 1);
    EXPECT_EQ(CallLog().size(), logged);
    EXPECT_EQ(u32(kState + 340), 8u);
  }
}

TEST_F(BatchedQuadsTest, EightBitQuadIsConvertedOnlyNearOneTexelPerPixel) {
  // {quad width, height in pixels, converted}: over the whole 64 x 32 texture.
  for (auto [w, h, converted] : {std::tuple{64.0f, 32.0f, true}, {128.0f, 64.0f, false}}) {
    SCOPED_TRACE(w);
    CallLog().clear();
    put_u32(0x8397D240, 0);
    put_u32(kState + 348, 0), put_u32(kState + 368, 7);
    open(5);
    put_f32(kQuads, 0), put_f32(kQuads + 4, 0), put_f32(kQuads + 16, 0), put_f32(kQuads + 20, 0);
    put_f32(kQuads + 72, w), put_f32(kQuads + 76, h), put_f32(kQuads + 88, 1),
        put_f32(kQuads + 92, 1);
    append(sub_82748EF8, 240, 244, 0, array(0, kTexture8), 0);
    EXPECT_EQ(calls("Resolve").size(), converted ? 1u : 0u);
    // Sampler 0 draws from the copy, or keeps the source.
    EXPECT_EQ(u32(kDevice + 12272), converted ? 0x8397D248u : kTexture8);
    EXPECT_EQ(u32(kState + 352), 0u);
    EXPECT_EQ(bytes(u32(kState + 240), 96), bytes(kQuads, 96));
  }
}

TEST_F(BatchedQuadsTest, NoBlockFromTheDeviceDropsTheQuad) {
  open(1);
  const uint32_t textures = array(0, kTexture1);
  put_u32(kDevice + 13184, 0);  // no command buffer
  append1(0, textures);
  EXPECT_EQ(u32(kState + 8), 0u);
  EXPECT_EQ(u32(kState + 356), 0u);
  EXPECT_EQ(u32(kState + 340), 0u);
  // Closing has nothing to flush; with a buffer again the next quad opens a block.
  put_u32(kDevice + 13184, kCommands);
  append1(1, textures);
  EXPECT_NE(u32(kState + 8), 0u);
  EXPECT_EQ(bytes(u32(kState + 8), 96), bytes(kQuads + 128, 96));
  EXPECT_EQ(u32(kState + 340), 4u);
}

TEST_F(BatchedQuadsTest, SingleQuadDrawsInABlockOfItsOwn) {
  put_u32(kState + 340, 12), put_u32(kState + 356, 0x1234), put_u32(kState + 368, 1);
  put_f32(kDevice + 1792 + 16 * 200, 9.0f);
  ctx.r3 = kState, ctx.r4 = kQuads, ctx.r5 = array(0, kTexture1), ctx.r6 = 0;
  sub_82747430(ctx, base);
  const auto begins = calls("BeginVertices");
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(begins[0].args.begin(), begins[0].args.begin() + 4),
            (std::vector<uint64_t>{kDevice, 13, 4, 24}));
  EXPECT_EQ(bytes(uint32_t(begins[0].args[4]), 96), bytes(kQuads, 96));
  EXPECT_EQ(u32(kDevice + 40), u32(kDevice + 13076));
  EXPECT_EQ(u32(kDevice + 11536), 0x50000101u);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 1.0f);
  EXPECT_EQ(calls("SetTexture").back().args[2], kTexture1);
  EXPECT_EQ(u32(kState + 340), 12u);
  EXPECT_EQ(u32(kState + 356), 0x1234u);

  // An 8-bit texture is converted before every such quad; an empty slot
  // draws nothing.
  CallLog().clear();
  ctx.r3 = kState, ctx.r4 = kQuads, ctx.r5 = array(1, kTexture8), ctx.r6 = 1;
  sub_82747430(ctx, base);
  EXPECT_EQ(calls("Resolve").size(), 1u);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 64.0f / 512.0f);
  EXPECT_EQ(calls("BeginVertices").size(), 2u);  // the conversion quad and this one
  CallLog().clear();
  ctx.r3 = kState, ctx.r4 = kQuads, ctx.r5 = array(2, 0), ctx.r6 = 0;
  sub_82747430(ctx, base);
  EXPECT_TRUE(calls("BeginVertices").empty());

  // No block from the device: nothing is copied or ended, the state set-up
  // stays.
  CallLog().clear();
  put_u32(kDevice + 13184, 0);
  put_u32(kDevice + 40, 0x12345678), put_u32(kDevice + 11536, 0);
  put_f32(kDevice + 1792 + 16 * 200, 9.0f);
  ctx.r3 = kState, ctx.r4 = kQuads, ctx.r5 = array(3, kTexture1), ctx.r6 = 0;
  sub_82747430(ctx, base);
  EXPECT_EQ(calls("BeginVertices").size(), 1u);
  EXPECT_EQ(u32(kDevice + 40), 0x12345678u);
  EXPECT_EQ(u32(kDevice + 11536), 0x50000101u);
  EXPECT_EQ(f32(kDevice + 1792 + 16 * 200), 1.0f);
}

}  // namespace
}  // namespace velra::test
