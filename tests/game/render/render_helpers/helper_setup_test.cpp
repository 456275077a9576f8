// Set-up of the render helper layer: the declarations, shaders and draw-mode
// table it creates, the conversion target, the screen copy texture and the
// first state of the helper record; and the render-target give-back after a
// conversion.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;
using velra::platform::d3d::CallRecord;

// Guest addresses the tests plant and read back. kState is handed to the set-up in r3.
// kRenderContext holds the last surface record at +60 and the device at +72, so the word
// 0x83DC4F30 that SetUp fills is kRenderContext + 72.
constexpr uint32_t kState = 0x83DC7748, kRenderContext = 0x83DC4EE8;
constexpr uint32_t kDevice = 0x40100000;
constexpr uint32_t kAnchor = 0x40110000;       // last SurfaceRecord of the context's list
constexpr uint32_t kRecord = 0x82E54FA0;       // conversion target's SurfaceRecord
constexpr uint32_t kRecordTable = 0x82E60000;  // its class table
constexpr uint32_t kMakeSurface = 0x82410200;  // the table's creation routine
constexpr uint32_t kSurface = 0x40120000;

// SetUp plants guest memory, run() makes one set-up call, and each test then compares the
// resulting words and the logged D3D calls. The log is cleared first so that call counts belong to
// the test alone.
class HelperSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    // Screen size, read by the set-up for both the half sizes and the screen copy texture. With
    // the factor 0.5 planted below, the halves come out as 640 and 360.
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    put_u32(0x83DC8690, 0x5A);
    put_f32(0x820BD90C, 0.5f);
    put_u32(kRenderContext + 60, kAnchor);
    // The record's first word points at its class table, and the table's first word is the
    // creation routine. The fake stands at that address, takes the record in r3 and stores a known
    // surface at +24, where the conversion target test looks for it.
    put_u32(kRecord, kRecordTable), put_u32(kRecordTable, kMakeSurface);
    fake(kMakeSurface, [this](PPCContext& c, uint8_t*) {
      made += 1;
      put_u32(static_cast<uint32_t>(c.r3) + 24, kSurface);
    });
    // Vertex shader words for draw modes 3 and 4. The set-up creates only four vertex shaders and
    // takes these two as it finds them, so recognisable values show that they reach the table.
    put_u32(0x8397D210, 0x5000AAA0), put_u32(0x8397D20C, 0x5000BBB0);
    // Words the set-up must leave alone, and fillers it must clear.
    for (uint32_t offset : {8u, 108u, 240u, 340u, 356u, 360u, 364u})
      put_u32(kState + offset, 0xC0DE0000 + offset);
    const std::vector<uint8_t> junk(128, 0xAA);
    put_bytes(kState + 12, junk.data(), 96);
    put_bytes(kState + 112, junk.data(), 128);
    put_bytes(kState + 244, junk.data(), 96);
    // Starting values that differ from the expected 64, 0 and 0, so the checks pass only if the
    // set-up writes these words.
    put_u32(kState + 344, 9), put_u32(kState + 348, 1), put_u32(kState + 352, 1);
  }
  int made = 0;
  static std::vector<CallRecord> calls(std::string_view name) { return CallLog().records(name); }
  void run() {
    ctx.r3 = kState;
    sub_827463D0(ctx, base);
  }
};

TEST_F(HelperSetupTest, CreatesDeclarationsAndTheirElementLayout) {
  run();
  const auto declarations = calls("CreateVertexDeclaration");
  ASSERT_EQ(declarations.size(), 5u);
  const uint32_t globals[5] = {0x8397D230, 0x8397D22C, 0x8397D228, 0x8397D224, 0x8397D220};
  for (uint32_t d = 0; d < 5; ++d) {
    // Declaration d has a position, a colour and d texture coordinates: two elements for the
    // first, six for the last.
    EXPECT_EQ(declarations[d].args[1], 2u + d) << "elements of declaration " << d;
    const uint32_t object = u32(globals[d]);
    ASSERT_NE(object, 0u);
    EXPECT_EQ(object, declarations[d].args[2]);
    // Elements of the object: position, colour at 12, then texture
    // coordinates from 16 in steps of 8 with rising usage index.
    const uint32_t e = object + 32;
    EXPECT_EQ(u16(e + 2), 0u);
    EXPECT_EQ(u32(e + 4), 0x002A23B9u);
    EXPECT_EQ(u8(e + 9), 0u);
    EXPECT_EQ(u16(e + 14), 12u);
    EXPECT_EQ(u32(e + 16), 0x00182886u);
    EXPECT_EQ(u8(e + 21), 10u);
    for (uint32_t t = 0; t < d; ++t) {
      // Texture coordinates follow the first two elements. For t = 3 the element is at e + 60,
      // with vertex offset 40 and usage index 3.
      const uint32_t el = e + 24 + 12 * t;
      EXPECT_EQ(u16(el), 0u);
      EXPECT_EQ(u16(el + 2), 16u + 8 * t);
      EXPECT_EQ(u32(el + 4), 0x002C23A5u);
      EXPECT_EQ(u8(el + 8), 0u);
      EXPECT_EQ(u8(el + 9), 5u);
      EXPECT_EQ(u8(el + 10), t);
    }
  }
}

TEST_F(HelperSetupTest, CreatesShadersAndFillsDrawModeTable) {
  run();
  const auto vertex = calls("CreateVertexShader");
  const uint32_t vertex_blobs[4] = {0x82064540, 0x82064688, 0x82064828, 0x820649F8};
  // The order matches the blobs, not the addresses: the fourth shader goes to 0x8397D208, below
  // the two planted words at 0x8397D20C and 0x8397D210.
  const uint32_t vertex_globals[4] = {0x8397D21C, 0x8397D218, 0x8397D214, 0x8397D208};
  ASSERT_EQ(vertex.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(vertex[i].args[0], vertex_blobs[i]);
    EXPECT_EQ(u32(vertex_globals[i]), vertex[i].args[1]);
    EXPECT_NE(vertex[i].args[1], 0u);
  }
  const auto pixel = calls("CreatePixelShader");
  const uint32_t pixel_blobs[9] = {0x82064C48, 0x82064CE8, 0x82064DD8, 0x82064ED8, 0x82064FC8,
                                   0x82065180, 0x82065470, 0x82065610, 0x82065838};
  const uint32_t pixel_globals[9] = {0x8397D1D4, 0x8397AE3C, 0x8397D1D0, 0x8397D1CC, 0x8397D1C8,
                                     0x8397D1C4, 0x8397D1C0, 0x8397AE38, 0x8397AE34};
  ASSERT_EQ(pixel.size(), 9u);
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(pixel[i].args[0], pixel_blobs[i]) << i;
    EXPECT_EQ(u32(pixel_globals[i]), pixel[i].args[1]) << i;
  }
  // Rows: (A, vs1), (B, vs2), (C, vs3), (D, word 0x8397D210), (E, word
  // 0x8397D20C), (B, vs4).
  const uint32_t expected[6][2] = {
      {u32(0x8397D230), u32(0x8397D21C)}, {u32(0x8397D22C), u32(0x8397D218)},
      {u32(0x8397D228), u32(0x8397D214)}, {u32(0x8397D224), 0x5000AAA0},
      {u32(0x8397D220), 0x5000BBB0},      {u32(0x8397D22C), u32(0x8397D208)}};
  // A row is 8 bytes, the declaration first and the vertex shader second.
  for (uint32_t m = 0; m < 6; ++m) {
    EXPECT_EQ(u32(0x8397D1D8 + 8 * m), expected[m][0]) << "mode " << m;
    EXPECT_EQ(u32(0x8397D1D8 + 8 * m + 4), expected[m][1]) << "mode " << m;
  }
  // Modes 1 and 5 share a declaration and differ only in their vertex shader.
  EXPECT_EQ(u32(0x8397D1D8 + 8), u32(0x8397D1D8 + 40));
  EXPECT_NE(u32(0x8397D1D8 + 12), u32(0x8397D1D8 + 44));
}

TEST_F(HelperSetupTest, MakesConversionTargetAndScreenCopyTexture) {
  run();
  // The record joins the context's surface list and gets its 512 x 512 surface.
  EXPECT_EQ(u32(kAnchor + 4), kRecord);
  // The record is appended: the old last record links to it at +4, and the context's last pointer
  // moves on to it.
  EXPECT_EQ(u32(kRenderContext + 60), kRecord);
  EXPECT_EQ(u32(kRecord + 8), 512u);
  EXPECT_EQ(u32(kRecord + 12), 512u);
  EXPECT_EQ(u32(kRecord + 16), 0x18280186u);
  EXPECT_EQ(u32(kRecord + 20), 0x5Au);
  EXPECT_EQ(u32(kRecord + 24), kSurface);
  EXPECT_EQ(made, 1);

  const uint32_t block = u32(0x8397D23C);
  ASSERT_NE(block, 0u);
  const auto header = calls("SetTextureHeader");
  ASSERT_EQ(header.size(), 1u);
  // The last argument is left out here and only bounded below, by 0x100000 = 512 * 512 * 4. The
  // 2048 is one row, 512 * 4.
  EXPECT_EQ(std::vector<uint64_t>(header[0].args.begin(), header[0].args.end() - 1),
            (std::vector<uint64_t>{512, 512, 1, 0, 0x18280186, 0, 0, 0, 2048, 0x8397D248}));
  EXPECT_LE(header[0].args.back(), 0x100000u);
  const auto offset = calls("OffsetResourceAddress");
  ASSERT_EQ(offset.size(), 1u);
  // The header at 0x8397D248 is filled in first and then pointed at the allocated block;
  // 0x8397D244 keeps the header's address.
  EXPECT_EQ(offset[0].args, (std::vector<uint64_t>{0x8397D248, block}));
  EXPECT_EQ(u32(0x8397D244), 0x8397D248u);

  const auto texture = calls("CreateTexture");
  ASSERT_EQ(texture.size(), 1u);
  // The width and height are the planted screen size. The last argument is the created texture,
  // compared with its global instead of a fixed value.
  EXPECT_EQ(std::vector<uint64_t>(texture[0].args.begin(), texture[0].args.end() - 1),
            (std::vector<uint64_t>{1280, 720, 1, 1, 0, 0x18280186, 0, 3}));
  EXPECT_EQ(u32(0x8397D238), texture[0].args.back());
  EXPECT_NE(u32(0x8397D238), 0u);
}

TEST_F(HelperSetupTest, LeavesHelperStateWithNoBatchOpen) {
  // r1 is the guest stack pointer, which the set-up has to restore before it returns.
  const uint64_t r1 = ctx.r1;
  run();
  EXPECT_EQ(ctx.r1, r1);
  EXPECT_FLOAT_EQ(f32(kState + 0), 640.0f);
  EXPECT_FLOAT_EQ(f32(kState + 4), 360.0f);
  EXPECT_EQ(u32(kState + 368), 7u);
  EXPECT_EQ(u32(kState + 344), 64u);
  EXPECT_EQ(u32(kState + 348), 0u);
  EXPECT_EQ(u32(kState + 352), 0u);
  EXPECT_EQ(bytes(kState + 12, 96), std::vector<uint8_t>(96, 0));
  EXPECT_EQ(bytes(kState + 112, 128), std::vector<uint8_t>(128, 0));
  EXPECT_EQ(bytes(kState + 244, 96), std::vector<uint8_t>(96, 0));
  for (uint32_t offset : {8u, 108u, 240u, 340u, 356u, 360u, 364u})
    EXPECT_EQ(u32(kState + offset), 0xC0DE0000 + offset) << offset;
}

TEST_F(HelperSetupTest, HalfSizesUseTheUnsignedSize) {
  // Read as signed, 0x80000000 would give a negative half; unsigned, 2147483648 * 0.25 =
  // 536870912. The height 3 gives 0.75, so nothing is rounded to whole pixels, and the factor
  // comes from memory.
  put_u32(0x83DC8680, 0x80000000u), put_u32(0x83DC8684, 3);
  put_f32(0x820BD90C, 0.25f);
  run();
  EXPECT_FLOAT_EQ(f32(kState + 0), 536870912.0f);
  EXPECT_FLOAT_EQ(f32(kState + 4), 0.75f);
}

TEST_F(HelperSetupTest, GiveBackRebindsTargetsAndReleasesSavedDepth) {
  constexpr uint32_t kTarget = 0x40130000, kColour = 0x40140000, kDepth = 0x40150000;
  put_u32(kRenderContext + 72, kDevice);
  put_u32(kRenderContext + 1280, kTarget);
  put_u32(kTarget + 256, kColour), put_u32(kTarget + 280, 0x40160000);
  // With two references, the one release leaves a count of 1 that can still be read.
  put_u32(kDepth + 4, 2);  // two references
  put_u32(0x8397D234, kDepth);
  sub_82748358(ctx, base);
  const auto depth = calls("SetDepthStencilSurface");
  ASSERT_EQ(depth.size(), 2u);
  // Only the last of the two depth calls is compared: the saved depth has to be the one left
  // bound.
  EXPECT_EQ(depth.back().args, (std::vector<uint64_t>{kDevice, kDepth}));
  EXPECT_EQ(u32(kDevice + 12168), kColour);
  EXPECT_EQ(u32(kDevice + 12184), kDepth);
  EXPECT_EQ(u32(kDepth + 4), 1u);
  EXPECT_EQ(u32(0x8397D234), kDepth);

  CallLog().clear();
  // With no saved depth, the device's depth slot must go from kDepth, left by the first call, to
  // 0, and nothing may be released. The log was cleared so that the first call's records don't
  // count.
  put_u32(0x8397D234, 0);
  sub_82748358(ctx, base);
  EXPECT_EQ(u32(kDevice + 12184), 0u);
  EXPECT_TRUE(calls("Release").empty());
}

}  // namespace
}  // namespace velra::test
