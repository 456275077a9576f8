// Photo capture: the slot choice and the thumbnail render (through the
// Direct3D call log and the device record), the BMP writer and the full
// photo's success and failure paths.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "core/system_services/photo_files.h"
#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"
#include "platform/misc/console.h"

namespace {

using namespace velra::platform::d3d;

constexpr uint32_t kDevice = 0x83200000;
constexpr uint32_t kCommands = 0x40100000;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kCaptureHeader = 0x83230000;
constexpr uint32_t kCaptureTexels = 0x40200000;
constexpr uint32_t kPhysicalBlock = 0x40400000;
// Four consecutive words, one for each photo slot; zero means the slot is empty.
constexpr uint32_t kSlotFull = 0x83296D88;
// Index of the slot being captured, 0 to 3, or 4 when the choice found none empty.
constexpr uint32_t kCaptureSlot = 0x83296DA4;
constexpr uint32_t kEncoderBuffer = 0x83296DA8;
constexpr uint32_t kThumbnailHeader = 0x83296CE8;
constexpr uint32_t kDeclarationWord = 0x83983C50;

// Quad floats: A, B, C, D, E and the wide U pair.
constexpr float kA = -1.0f, kB = -0.5f, kC = 0.5f, kD = 0.25f, kE = 0.75f, kU0 = 0.125f,
                kU1 = 0.875f;

// SetUp lays out what the capture code reads: image constants, an empty command buffer, a render
// context pointing at the device, and a small capture texture. Tests then call the guest routines
// and check three traces: the Direct3D call log, the device record with its fetch words, and the
// slot arrays in guest memory. The log is shared, so tests clear it before the stretch they count.
class PhotoCaptureTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_f32(0x823E9434, 0.0f);  // zero
    put_f32(0x82063DE0, 1.0f);  // one
    for (uint32_t i = 0; i < 4; ++i) {
      // The four scales differ so that a swapped colour component is noticed: with packed 0 the
      // results are 1.5, 2.5, 3.5 and 4.5.
      put_f32(0x823E7CE0 + 4 * i, float(i + 1));  // clear colour scale
      put_f32(0x823E7CD0 + 4 * i, 0.5f);          // and bias
    }
    put_f32(0x8228B9B0, kA), put_f32(0x823EC850, kB), put_f32(0x8228B9C8, kC);
    put_f32(0x823EC84C, kD), put_f32(0x823EC848, kE);
    put_f32(0x823EC85C, kU0), put_f32(0x823EC854, kU1);
    put_f32(0x823EC860, 0.2f), put_f32(0x823EC858, 0.8f);
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    put_u32(0x833B89A4, kPhysicalBlock);
    // Vertex elements: position, then the end marker.
    put_u16(0x82E1CDF8, 0), put_u16(0x82E1CDFA, 0), put_u32(0x82E1CDFC, 0x2A23B9);
    // The end marker follows 12 bytes after the first element, which is the size of one element:
    // two half words and a type word, padded by the unused bytes between.
    put_u16(0x82E1CE04, 0xFF), put_u32(0x82E1CE08, 0xFFFFFFFF);

    auto& device = guest::at<GpuDevice>(base, kDevice);
    // Reset and write pointers are equal, so the buffer starts empty with 0x1000 bytes before its
    // limit.
    device.command_reset = kCommands;
    device.command_write = kCommands;
    device.command_limit = kCommands + 0x1000;
    put_u32(kRenderContext + 72, kDevice);
    // The origin is not zero and the size is not the thumbnail's, so a viewport that was not
    // restored after drawing can be told from this one.
    const uint32_t viewport[6] = {
        8, 16, 1280, 720, std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(1.0f)};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kRenderContext + 16 + 4 * i, viewport[i]);
    put_f32(kRenderContext + 1252, 0.5f);  // clear depth
    put_u32(kRenderContext + 1256, 7);     // clear stencil
    make_texture(kCaptureHeader, kCaptureTexels, 8, 4);
    put_u32(0x83984F48, kCaptureHeader);
    // Setting up may itself call logged functions; the tests should count only their own.
    CallLog().clear();
  }
  void TearDown() override {
    // The video mode outlives the fixture, so a test that changed it would otherwise alter the
    // quad of later ones.
    velra::platform::console::ResetVideoMode();
    GameTest::TearDown();
  }

  // Builds a texture header for the given size, then hands it the address of its texels. The
  // header must be built first, because the second call works on it.
  void make_texture(uint32_t header, uint32_t texels, uint32_t width, uint32_t height) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // Arguments past the eighth go on the guest stack in 8-byte places from sp + 0x50; the
    // header's address is the tenth.
    put_u64(sp + 0x50, 0), put_u64(sp + 0x58, header), put_u64(sp + 0x60, 0), put_u64(sp + 0x68, 0);
    ctx.r3 = width, ctx.r4 = height, ctx.r5 = 1, ctx.r6 = 4, ctx.r7 = 0x18280186, ctx.r8 = 0,
    ctx.r9 = 0, ctx.r10 = 0xFFFFFFFF;
    sub_8286EDA8(ctx, base);
    ctx.r3 = header, ctx.r4 = texels;
    sub_8286EE80(ctx, base);
  }
  // Writes from slot 0 on and leaves slots beyond the list as they were.
  void set_slots(std::initializer_list<uint32_t> full) {
    uint32_t i = 0;
    for (uint32_t word : full) put_u32(kSlotFull + 4 * i++, word);
  }
  GpuDevice& device() { return guest::at<GpuDevice>(base, kDevice); }
  // True when the graphics library's free took the block back.
  bool freed(uint32_t block) {
    const auto frees = CallLog().records("GraphicsFree");
    const bool asked = std::any_of(frees.begin(), frees.end(),
                                   [&](const CallRecord& r) { return r.args[0] == block; });
    // A call to free is not enough: the library logs a complaint about a block it does not own, so
    // that message must be absent too.
    return asked && !logged("d3d", "is not a block of the graphics library");
  }
  // Reads one of the texture fetch words kept in the device record, 1024 bytes in. Words 0 and 3
  // hold the sampler 0 states tested here.
  uint32_t fetch(uint32_t word) { return u32(kDevice + 1024 + 4 * word); }
};

TEST_F(PhotoCaptureTest, CaptureTakesTheFirstEmptySlot) {
  struct Case {
    std::initializer_list<uint32_t> full;
    // With no slot empty the choice ends at 4, one past the last slot, which the full capture
    // below refuses.
    uint32_t slot;
  } cases[] = {{{1, 1, 0, 1}, 2}, {{0, 1, 1, 1}, 0}, {{1, 1, 1, 1}, 4}};
  for (const Case& c : cases) {
    put_u32(kCaptureSlot, 0);
    set_slots(c.full);
    sub_82411C10(ctx, base);
    EXPECT_EQ(u32(kCaptureSlot), c.slot);
  }
  // The three runs share one render target: the first creates it and the later ones find it
  // already there.
  EXPECT_EQ(CallLog().records("CreateRenderTarget").size(), 1u)
      << "the thumbnail objects are made once";
}

TEST_F(PhotoCaptureTest, ThumbnailDrawsTheCaptureAsAQuadAndResolvesIt) {
  sub_82411C10(ctx, base);

  // The objects: texture header with data in the physical block, the surface
  // in EDRAM behind a 1280 x 720 back buffer (16 x 45 tiles of 5120 bytes).
  EXPECT_EQ(u32(0x83983C4C), kThumbnailHeader);
  // The low 12 bits of this header word are not part of the texel address, so they are masked off
  // before comparing.
  EXPECT_EQ(u32(kThumbnailHeader + 32) & ~0xFFFu, kPhysicalBlock + 0x3A0000);
  const auto target = CallLog().records("CreateRenderTarget");
  ASSERT_EQ(target.size(), 1u);
  // The last argument is compared with itself here because the surface address is not known
  // beforehand; it is tied to the stored pointer just below.
  EXPECT_EQ(target[0].args,
            (std::vector<uint64_t>{64, 64, 0x18280186, 0, 720, 0, target[0].args[6]}));
  const uint32_t surface = u32(0x83296D84);
  EXPECT_EQ(surface, target[0].args[6]);
  EXPECT_NE(u32(kDeclarationWord), 0u);

  // The device calls in order.
  const std::vector<std::string> watched = {
      "SetRenderTarget", "SetDepthStencilSurface", "SetViewport",   "Clear",  "SetTexture",
      "SetMagFilter",    "SetMinFilter",           "BeginVertices", "Resolve"};
  // Other calls are logged in between, so the list is narrowed to the watched names before the
  // order is compared.
  std::vector<CallRecord> calls;
  for (const CallRecord& record : CallLog().records()) {
    if (std::find(watched.begin(), watched.end(), record.name) != watched.end())
      calls.push_back(record);
  }
  // One call more than the watched list is needed, for the closing SetViewport that restores the
  // context's viewport.
  ASSERT_GE(calls.size(), watched.size() + 1);
  for (size_t i = 0; i < watched.size(); ++i) EXPECT_EQ(calls[i].name, watched[i]) << i;
  EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{kDevice, 0, surface}));
  EXPECT_EQ(calls[1].args, (std::vector<uint64_t>{kDevice, 0}));
  // The thumbnail viewport is set through the context's own viewport words, starting at the origin
  // with 64 x 64. That overwrites the caller's values, hence the restore tested below.
  EXPECT_EQ(calls[2].args,
            (std::vector<uint64_t>{kDevice, kRenderContext + 16, 0, 0, 64, 64,
                                   std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(1.0f)}));
  // Clear of colour, depth and stencil with packed 0 as (1 x scale + bias).
  EXPECT_EQ(calls[3].args[1], 0x3Fu);
  EXPECT_EQ(calls[3].args[4], float_bits(1.0));
  const uint32_t colour = static_cast<uint32_t>(calls[3].args[3]);
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(guest::load_f32(base, colour + 4 * i), float(i + 1) + 0.5f);
  EXPECT_EQ(calls[4].args, (std::vector<uint64_t>{kDevice, 0, kCaptureHeader, uint64_t{1} << 43}));
  EXPECT_EQ(calls[7].args[1], 13u);
  EXPECT_EQ(calls[8].args[3], kThumbnailHeader);
  // The resolve also takes the context's clear depth 0.5 and stencil 7, unlike the earlier Clear,
  // which used depth 1.
  EXPECT_EQ(calls[8].args[8], float_bits(0.5));
  EXPECT_EQ(calls[8].args[9], 7u);
  EXPECT_EQ(calls[8].args[10], 0u);
  // The context's viewport comes back and is applied last.
  EXPECT_EQ(calls.back().name, "SetViewport");
  EXPECT_EQ(calls.back().args[2], 8u);
  EXPECT_EQ(calls.back().args[5], 720u);
  // The restore must reach the context as well as the device: offset 24 is the width, the third
  // viewport word.
  EXPECT_EQ(u32(kRenderContext + 24), 1280u);

  // Device state: declaration and its dirty bit, sampler 0's states.
  EXPECT_EQ(device().vertex_declaration, u32(kDeclarationWord));
  // The declaration and the texture are held in the device record, and their dirty bits (51 and
  // 43) must be set along with them.
  EXPECT_EQ(device().dirty_mask & (uint64_t{1} << 51), uint64_t{1} << 51);
  EXPECT_EQ(device().dirty_mask & (uint64_t{1} << 43), uint64_t{1} << 43);
  EXPECT_EQ((fetch(0) >> 10) & 7, 2u);
  EXPECT_EQ((fetch(0) >> 13) & 7, 2u);
  EXPECT_EQ((fetch(3) >> kMagFilterShift) & 3, 1u);
  EXPECT_EQ((fetch(3) >> kMinFilterShift) & 3, 1u);
  EXPECT_EQ((fetch(3) >> 23) & 3, 2u);

  // The quad, read back where the vertices were reserved; the block is ended.
  const uint32_t vertices = static_cast<uint32_t>(calls[7].args[4]);
  ASSERT_NE(vertices, 0u);
  // Four vertices of 24 bytes take 96, so the write pointer has to stand exactly behind the quad.
  EXPECT_EQ(device().command_write, vertices + 96);
  const float expected[4][4] = {
      {kA, kC, kU0, kD}, {kA, kB, kU0, kE}, {1.0f, kB, kU1, kE}, {1.0f, kC, kU1, kD}};
  // A vertex is position x, y, z at 0, 4 and 8, a colour word at 12, and u, v at 16 and 20. The
  // corners run down the left edge and up the right one.
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t v = vertices + 24 * n;
    EXPECT_EQ(guest::load_f32(base, v), expected[n][0]) << n;
    EXPECT_EQ(guest::load_f32(base, v + 4), expected[n][1]) << n;
    EXPECT_EQ(guest::load_f32(base, v + 8), 0.0f) << n;
    EXPECT_EQ(u32(v + 12), 0xFFFFFFFFu) << n;
    EXPECT_EQ(guest::load_f32(base, v + 16), expected[n][2]) << n;
    EXPECT_EQ(guest::load_f32(base, v + 20), expected[n][3]) << n;
  }
}

TEST_F(PhotoCaptureTest, TrackedSamplerChangesStopAtAFullList) {
  put_u8(kRenderContext + 76, 1);      // tracking on
  // Entries are 8 bytes from offset 512, and 84 of them end at 512 + 672 = 1184, where this count
  // lies. An 85th entry would overwrite the count, so changes must stop at 84.
  put_u32(kRenderContext + 1184, 82);  // room for two more changes
  sub_82411C10(ctx, base);
  EXPECT_EQ(u32(kRenderContext + 1184), 84u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 82 + 4), 1u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 83 + 4), 2u);
  EXPECT_TRUE(CallLog().records("SetMagFilter").empty()) << "dropped with the list full";
  EXPECT_TRUE(CallLog().records("SetMinFilter").empty());
  EXPECT_EQ((fetch(3) >> 23) & 3, 0u);
  // The two changes that still fitted were carried out; those after them reached neither the list
  // nor the fetch words.
  EXPECT_EQ((fetch(0) >> 13) & 7, 2u);
}

TEST_F(PhotoCaptureTest, BmpWriterUntilesAndWritesBottomRowFirstInBgr) {
  // A 3 x 2 tiled level whose texels are {A, R, G, B} = {0xA0, x, y, 0x40 + x}.
  constexpr uint32_t kTiled = 0x40500000, kLinear = 0x40600000, kBmp = 0x40700000,
                     kDesc = 0x83240000;
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 3; ++x) {
      // The texels are stored at their tiled positions and carry their own coordinates, so a
      // misplaced one shows where it came from.
      put_bytes(kTiled + tiled_offset(x, y, 3, 4),
                {0xA0, uint8_t(x), uint8_t(y), uint8_t(0x40 + x)});
    }
  }
  auto& desc = guest::at<TextureCopyDesc>(base, kDesc);
  // The pitch is in bytes: 3 texels of 4 bytes make 12.
  desc.width = 3, desc.row_width = 3, desc.height = 2, desc.pitch = 12;
  desc.copy_width = 3, desc.copy_height = 2, desc.texel_bytes = 4;
  ctx.r3 = kBmp, ctx.r4 = kLinear, ctx.r5 = kTiled, ctx.r6 = kDesc;
  sub_82410E48(ctx, base);
  // 54 header bytes plus 2 rows of 3 pixels at 3 bytes each: 54 + 18 = 72, the returned file size.
  EXPECT_EQ(ctx.r3, 72u);

  // Multi-byte fields are little-endian, unlike the guest's own words. They give the size 72,
  // pixel data at 54, an info header of 40 bytes, 3 x 2 pixels, 24 bits and 18 bytes of pixels.
  const uint8_t header[54] = {'B', 'M', 72, 0, 0, 0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0,  0, 0, 3,
                              0,   0,   0,  2, 0, 0, 0, 1, 0, 24, 0,  0, 0, 0, 0,  18, 0, 0, 0};
  std::vector<uint8_t> file(72);
  guest::copy_from_guest(base, kBmp, file.data(), file.size());
  EXPECT_TRUE(std::equal(header, header + 54, file.begin()));
  // Rows of 9 bytes without padding: row y = 1 first; each pixel B, G, R.
  const std::vector<uint8_t> pixels(file.begin() + 54, file.end());
  const std::vector<uint8_t> expected = {0x40, 1, 0, 0x41, 1, 1, 0x42, 1, 2,
                                         0x40, 0, 0, 0x41, 0, 1, 0x42, 0, 2};
  EXPECT_EQ(pixels, expected);
  // Offset 12 + 4 is texel (1, 1): the linear buffer keeps alpha and runs top row first, so only
  // the BMP is flipped.
  EXPECT_EQ(u32(kLinear + 12 + 4), 0xA0010141u) << "the linear buffer holds the untiled rows";
}

TEST_F(PhotoCaptureTest, FailedEncodingReturnsMinusOneAndLeavesTheSlotEmpty) {
  put_u32(kCaptureSlot, 1);
  const uint32_t crop = 0x83250000, bmp = 0x40700000;
  // The crop is left, top, right, bottom. Left and right are both 4, so its width is 0 and the
  // encoder has nothing to work on.
  put_u32(crop, 4), put_u32(crop + 4, 0), put_u32(crop + 8, 4), put_u32(crop + 12, 4);  // empty
  // An encoder buffer left from an earlier capture.
  put_u64(static_cast<uint32_t>(ctx.r1) + 0x50, 100);
  ctx.r3 = kEncoderBuffer, ctx.r4 = 0x83250020, ctx.r5 = 32, ctx.r6 = kCaptureTexels, ctx.r7 = 8,
  ctx.r8 = 4, ctx.r9 = 0x18280186, ctx.r10 = 0;
  // A real encode provides the stale buffer, so that the later check on its release deals with a
  // block the graphics library actually owns.
  sub_8286FAE0(ctx, base);
  const uint32_t stale = u32(kEncoderBuffer);
  ASSERT_NE(stale, 0u);
  CallLog().clear();

  ctx.r3 = kCaptureHeader, ctx.r4 = bmp, ctx.r5 = 0x40600000, ctx.r6 = kCaptureTexels,
  ctx.r7 = crop;
  sub_824110C0(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kSlotFull + 4), 0u);
  EXPECT_EQ(u32(velra::game::photo::kSlotImageBytes + 4), 0u);
  EXPECT_EQ(u32(kEncoderBuffer), 0u);
  EXPECT_TRUE(freed(stale)) << "the earlier encoder buffer is freed";
  // The size field at offset 2 is little-endian, so 150 (0x96) appears in the top byte of a guest
  // word: 54 + 8 * 4 * 3 = 150.
  EXPECT_EQ(u32(bmp + 2), 0x96000000u) << "the BMP (8 x 4: 150 bytes) was written first";
  const auto encode = CallLog().records("EncodeImage");
  ASSERT_EQ(encode.size(), 1u);
  EXPECT_EQ(encode[0].args[6], 0u) << "nothing encoded";
  EXPECT_EQ(u32(0x83983C40), 0u) << "the texture made from the BMP is released";
  EXPECT_EQ(u32(0x83983C44), 0u);
  // The surface, the reference it held on the texture, and the texture.
  EXPECT_EQ(CallLog().records("Release").size(), 3u);

  // A capture slot past the four slots is refused before anything is done.
  CallLog().clear();
  // This is the value the slot choice leaves when all four are full. The empty log shows that not
  // even the texture was made.
  put_u32(kCaptureSlot, 4);
  ctx.r3 = kCaptureHeader, ctx.r4 = bmp, ctx.r5 = 0x40600000, ctx.r6 = kCaptureTexels,
  ctx.r7 = crop;
  sub_824110C0(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
  EXPECT_EQ(CallLog().size(), 0u);
}

TEST_F(PhotoCaptureTest, FullPhotoFillsTheSlotWithTheEncodedCrop) {
  namespace photo = velra::game::photo;
  // A 42 x 24 capture (two tiles wide, rows of 126 BMP bytes without padding)
  // of smooth colours, cropped to 34 x 18.
  constexpr uint32_t kWidth = 42, kHeight = 24, kTexels = 0xA0100000, kBmp = 0xA0200000,
                     kLinear = 0xA0300000;
  // The crop is 37 - 3 = 34 wide and 20 - 2 = 18 high. Its offset from both edges makes a crop
  // taken from the wrong corner visible.
  constexpr uint32_t kLeft = 3, kTop = 2, kRight = 37, kBottom = 20, kCrop = 0x83250000;
  make_texture(kCaptureHeader, kTexels, kWidth, kHeight);
  // The gradients stay within a byte over the whole capture (red ends at 204, green at 168, blue
  // at 51), so no wrap creates a sharp edge that lossy coding would blur.
  auto rgb = [](uint32_t x, uint32_t y) {
    return std::array<uint8_t, 3>{uint8_t(40 + 4 * x), uint8_t(30 + 6 * y),
                                  uint8_t(220 - 3 * x - 2 * y)};
  };
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const auto c = rgb(x, y);
      put_bytes(kTexels + tiled_offset(x, y, kWidth, 4), {0x80, c[0], c[1], c[2]});
    }
  }
  put_u32(kCrop, kLeft), put_u32(kCrop + 4, kTop), put_u32(kCrop + 8, kRight),
      put_u32(kCrop + 12, kBottom);
  set_slots({1, 1, 0, 1});
  put_u32(kCaptureSlot, 2);
  // Slot 3 borders the slot being filled, so a count written one place too far would change this
  // marker.
  put_u32(photo::kSlotImageBytes + 4 * 3, 0x4400);  // a full slot's count, untouched
  // Numbers with k = 1: first = table1[[0x834A3914] + 28], second = table2[33 + [0x834A3900]].
  put_u32(0x834A36B8, 1), put_u32(0x834A3914, 2), put_u32(0x834A3900, 3);
  put_u32(0x82B850E8 + 4 * 30, 0x1111), put_u32(0x82B851C8 + 4 * 36, 0x2222);
  // Zoom: trunc(1 x (100 / tan(1 x 0.5))) = 183.
  put_f32(0x839BC2C0, 0.5f), put_f32(0x820BD90C, 1.0f), put_f32(0x821CE4C8, 100.0f);
  CallLog().clear();

  ctx.r3 = kCaptureHeader, ctx.r4 = kBmp, ctx.r5 = kLinear, ctx.r6 = kTexels, ctx.r7 = kCrop;
  sub_824110C0(ctx, base);
  const uint32_t result = static_cast<uint32_t>(ctx.r3);

  const auto encode = CallLog().records("EncodeImage");
  ASSERT_EQ(encode.size(), 1u);
  EXPECT_EQ(encode[0].args[3], kRight - kLeft);
  EXPECT_EQ(encode[0].args[4], kBottom - kTop);
  EXPECT_EQ(encode[0].args[5], 100u) << "quality";
  const uint32_t bytes = static_cast<uint32_t>(encode[0].args[6]),
                 buffer = static_cast<uint32_t>(encode[0].args[7]);
  ASSERT_GT(bytes, 0u);
  // The result is the encoded size rounded up to 512-byte sectors: 700 bytes would give 1024. Less
  // than one sector may be added.
  EXPECT_EQ(result % 512, 0u);
  EXPECT_GE(result, bytes);
  EXPECT_LT(result - bytes, 512u);
  // The slot records the rounded count, not the encoder's exact one.
  EXPECT_EQ(u32(photo::kSlotImageBytes + 8), result);
  EXPECT_EQ(u32(photo::kSlotImageBytes + 12), 0x4400u);
  EXPECT_EQ(u32(kSlotFull + 8), 1u);
  EXPECT_EQ(u32(photo::kSlotFirstNumber + 8), 0x1111u);
  EXPECT_EQ(u32(photo::kSlotSecondNumber + 8), 0x2222u);
  EXPECT_EQ(u32(photo::kSlotZoom + 8), 183u);

  // The slot holds the encoder's file: the cropped picture within the codec's error.
  std::vector<uint8_t> file(bytes);
  // Only the encoder's exact byte count is read back, because the rounded tail is not part of the
  // picture file.
  guest::copy_from_guest(base, photo::kSlotImages + 2 * photo::kSlotImageStride, file.data(),
                         file.size());
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> texels;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), &width, &height, &texels));
  ASSERT_EQ(width, kRight - kLeft);
  ASSERT_EQ(height, kBottom - kTop);
  int worst = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto want = rgb(kLeft + x, kTop + y);
      for (uint32_t i = 0; i < 3; ++i)
        worst = std::max(worst, std::abs(int(texels[(y * width + x) * 4 + 1 + i]) - int(want[i])));
    }
  }
  EXPECT_LE(worst, 6);

  // The encoder buffer and the temporaries are gone.
  EXPECT_EQ(u32(kEncoderBuffer), 0u);
  EXPECT_TRUE(freed(buffer));
  const auto made = CallLog().records("TextureFromFileInMemory");
  ASSERT_EQ(made.size(), 1u);
  const uint32_t texture = static_cast<uint32_t>(made[0].args[9]);
  const uint32_t surface =
      static_cast<uint32_t>(CallLog().records("GetSurfaceLevel").at(0).args[2]);
  EXPECT_NE(texture, 0u);
  EXPECT_EQ(u32(0x83983C40), 0u);
  EXPECT_EQ(u32(0x83983C44), 0u);
  // The surface gives back the reference it held on the texture, then the
  // capture releases the texture itself, which frees it.
  const auto released = CallLog().records("Release");
  // The order matters: the surface holds a reference on the texture, so the texture survives the
  // second release and is freed by the third.
  ASSERT_EQ(released.size(), 3u);
  EXPECT_EQ(released[0].args[0], surface);
  EXPECT_EQ(released[1].args[0], texture);
  EXPECT_EQ(released[2].args[0], texture);
  // A size of 0 from the heap confirms that the texture's block is gone, not merely that Release
  // was called.
  EXPECT_EQ(velra::crt::heap_block_size(base, texture), 0u);
}

TEST_F(PhotoCaptureTest, ThumbnailUsesTheNarrowURangeOnlyOnA43StandardDisplay) {
  using velra::platform::console::VideoMode;
  // The cases cover both flags set, either one alone and neither. Only the last selects the narrow
  // range, so the 640 x 480 size by itself does not decide it.
  struct Case {
    VideoMode mode;
    float u0, u1;
  } cases[] = {
      {{1280, 720, true, true}, kU0, kU1},
      {{640, 480, true, false}, kU0, kU1},
      {{1280, 720, false, true}, kU0, kU1},
      {{640, 480, false, false}, 0.2f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.width);
    velra::platform::console::SetVideoMode(c.mode);
    // The write pointer is rewound so that the four runs do not use up the command buffer, and the
    // cleared log then holds a single reservation.
    device().command_write = kCommands;
    CallLog().clear();
    sub_82411C10(ctx, base);
    const auto reserved = CallLog().records("BeginVertices");
    ASSERT_EQ(reserved.size(), 1u);
    const uint32_t vertices = static_cast<uint32_t>(reserved[0].args[4]);
    ASSERT_NE(vertices, 0u);
    // In vertex order the first two corners are on the left edge and the last two on the right, so
    // u changes once.
    const float u[4] = {c.u0, c.u0, c.u1, c.u1};
    for (uint32_t n = 0; n < 4; ++n)
      EXPECT_EQ(guest::load_f32(base, vertices + 24 * n + 16), u[n]) << n;
  }
}

TEST(PhotoSectorRounding, ByteCountsBecomeWholeSectors) {
  using velra::game::photo::round_to_sector;
  // 1000001 lies just above 1953 * 512 = 999936, so it goes up to 1954 * 512 = 1000448. Exact
  // multiples, 0 among them, stay as they are.
  EXPECT_EQ(round_to_sector(1000001), 1000448u);
  EXPECT_EQ(round_to_sector(1000448), 1000448u);
  EXPECT_EQ(round_to_sector(512), 512u);
  EXPECT_EQ(round_to_sector(0), 0u);
}

}  // namespace
