// Texture and sampler routines of the Direct3D runtime and the graphics
// library: fetch constants and dirty bits, inline vertices in the command
// buffer, level descriptions, surfaces and locks, untiling and the photo
// encoder.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;

constexpr uint32_t kDevice = 0x83200000;
constexpr uint32_t kScratch = 0x83210000;
constexpr uint32_t kHeader = 0x83220000;
constexpr uint32_t kTexels = 0x40200000;
constexpr uint32_t kCommands = 0x40100000;
constexpr uint32_t kArgb8888 = 0x18280186;  // tiled 32-bit texels

std::vector<uint8_t>::const_iterator find_marker(const std::vector<uint8_t>& file, uint8_t marker) {
  const uint8_t pattern[2] = {0xFF, marker};
  return std::search(file.begin(), file.end(), pattern, pattern + 2);
}

class D3dTextureRoutinesTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
  }
  GpuDevice& device() { return guest::at<GpuDevice>(base, kDevice); }
  uint32_t fetch(uint32_t sampler, uint32_t word) {
    return u32(kDevice + 1024 + 24 * sampler + 4 * word);
  }

  // A texture header set up and placed at kTexels as the game does it.
  void make_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t format) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    put_u64(sp + 0x50, 0), put_u64(sp + 0x58, kHeader), put_u64(sp + 0x60, 0),
        put_u64(sp + 0x68, 0);
    ctx.r3 = width, ctx.r4 = height, ctx.r5 = levels, ctx.r6 = 4, ctx.r7 = format, ctx.r8 = 0,
    ctx.r9 = 0, ctx.r10 = 0xFFFFFFFF;
    sub_8286EDA8(ctx, base);
    ctx.r3 = kHeader, ctx.r4 = kTexels;
    sub_8286EE80(ctx, base);
    CallLog().clear();
  }
  void give_command_buffer(uint32_t size) {
    device().command_reset = kCommands;
    device().command_write = kCommands;
    device().command_limit = kCommands + size;
    device().inline_end = 0;
  }
  uint32_t begin_vertices(uint32_t primitive, uint32_t count, uint32_t size) {
    ctx.r3 = kDevice, ctx.r4 = primitive, ctx.r5 = count, ctx.r6 = size;
    sub_826F9E58(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(D3dTextureRoutinesTest, SetTextureReplacesTheTexturePartAndKeepsSamplerStates) {
  make_texture(64, 32, 1, kArgb8888);
  // Sampler 1 has address modes and filters set and an old texture's words.
  for (uint32_t w = 0; w < 6; ++w) put_u32(kDevice + 1024 + 24 + 4 * w, 0xFFFFFFFF);
  ctx.r3 = kDevice, ctx.r4 = 1, ctx.r5 = kHeader, ctx.r6 = uint64_t{1} << 42;
  sub_826F6F88(ctx, base);
  const auto& header = guest::at<TextureHeader>(base, kHeader);
  for (uint32_t w = 0; w < 6; ++w) {
    const uint32_t keep = kSamplerStateMask[w];
    EXPECT_EQ(fetch(1, w), (0xFFFFFFFFu & keep) | (header.fetch[w] & ~keep)) << "word " << w;
  }
  EXPECT_EQ(device().textures[1], kHeader);
  EXPECT_EQ(device().dirty_mask, uint64_t{1} << 42);
  EXPECT_EQ(fetch(0, 1), 0u) << "other samplers untouched";

  ctx.r3 = kDevice, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = uint64_t{1} << 42;
  sub_826F6F88(ctx, base);
  EXPECT_EQ(device().textures[1], 0u);
  EXPECT_EQ(fetch(1, 1), 0u) << "no texture: the texture words are cleared";
  EXPECT_EQ(fetch(1, 0), kSamplerStateMask[0]);

  ctx.r3 = kDevice, ctx.r4 = 32, ctx.r5 = kHeader, ctx.r6 = 1;
  sub_826F6F88(ctx, base);
  EXPECT_TRUE(logged("d3d", "sampler 32 refused"));

  const auto log = CallLog().records("SetTexture");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 1, kHeader, uint64_t{1} << 42}));
}

TEST_F(D3dTextureRoutinesTest, FiltersChangeTheirFieldsOfFetchWordThree) {
  put_u32(kDevice + 1024 + 12, 0x01800000);  // mip filter 3 (bits 23-24)
  struct Case {
    uint32_t routine_is_min, value, expected;
  } cases[] = {
      {0, 1, 0x01880000},  // magnification linear
      {1, 1, 0x01A80000},  // minification linear
      {1, 4, 0x05880000},  // minification anisotropic, filter bits 0
      {0, 0, 0x05800000},
  };
  for (const Case& c : cases) {
    ctx.r3 = kDevice, ctx.r4 = 0, ctx.r5 = c.value;
    if (c.routine_is_min) {
      sub_827025B8(ctx, base);
    } else {
      sub_82702740(ctx, base);
    }
    EXPECT_EQ(fetch(0, 3), c.expected) << (c.routine_is_min ? "min " : "mag ") << c.value;
  }
  EXPECT_EQ(device().dirty_mask, uint64_t{1} << 43);
  EXPECT_EQ(CallLog().records("SetMinFilter")[0].args, (std::vector<uint64_t>{kDevice, 0, 1}));
  EXPECT_EQ(CallLog().records("SetMagFilter").size(), 2u);
}

TEST_F(D3dTextureRoutinesTest, InlineVerticesAreReservedInTheCommandBufferAndEndedByTheCaller) {
  EXPECT_EQ(begin_vertices(13, 4, 24), 0u) << "no command buffer";
  CallLog().clear();

  give_command_buffer(0x200);
  const uint32_t first = begin_vertices(13, 4, 24);
  EXPECT_EQ(first, kCommands + 8) << "behind the draw packet";
  EXPECT_EQ(device().inline_end, first + 96);
  for (uint32_t i = 0; i < 24; ++i) put_u32(first + 4 * i, 0x1000 + i);
  device().command_write = device().inline_end;  // the caller ends the block

  const uint32_t second = begin_vertices(6, 2, 16);
  EXPECT_EQ(second, first + 96 + 8);
  EXPECT_EQ(u32(first + 92), 0x1017u) << "the first block is left as written";

  // A block that does not fit behind what is written follows a kick.
  device().command_write = kCommands + 0x1F0;
  EXPECT_EQ(begin_vertices(13, 4, 24), kCommands + 8);
  EXPECT_EQ(CallLog().records("KickCommandBuffer").size(), 1u);
  // One that cannot fit even an empty buffer is refused.
  EXPECT_EQ(begin_vertices(13, 100, 24), 0u);
  // Only the two refusals report that there was no room.
  std::vector<std::string> no_room;
  for (const std::string& text : log_texts("d3d")) {
    if (text.find("no room") != std::string::npos) no_room.push_back(text);
  }
  ASSERT_EQ(no_room.size(), 2u);
  EXPECT_NE(no_room[0].find("no room for 4 vertices of 24 bytes"), std::string::npos);
  EXPECT_NE(no_room[1].find("no room for 100 vertices of 24 bytes"), std::string::npos);

  const auto log = CallLog().records("BeginVertices");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 13, 4, 24, first}));
}

// A batch holds its block open (64 vertices of 24 bytes, 0x608 bytes with
// the packet) while a single quad is drawn: the quad's block goes behind it,
// and the batch's packet and vertices stay as written.
TEST_F(D3dTextureRoutinesTest, ABlockBegunWhileAnotherIsOpenGoesBehindIt) {
  give_command_buffer(0x800);
  const uint32_t batch = begin_vertices(13, 64, 24);
  ASSERT_EQ(batch, kCommands + 8);
  const uint32_t batch_end = device().inline_end;
  for (uint32_t i = 0; i < 24; ++i) put_u32(batch + 4 * i, 0x2000 + i);

  const uint32_t single = begin_vertices(13, 4, 24);
  EXPECT_EQ(single, batch_end + 8);
  EXPECT_EQ(device().inline_end, single + 96);
  EXPECT_EQ(u32(kCommands), 0xC0DA0D40u) << "the batch's packet";
  EXPECT_EQ(u32(kCommands + 4), (64u << 16) | 24u);
  EXPECT_EQ(u32(batch + 92), 0x2017u);
  device().command_write = device().inline_end;  // the single quad ends its block
  // The batch fills and ends its block later; the next block follows both.
  device().command_write = device().inline_end;
  EXPECT_EQ(begin_vertices(6, 4, 16), single + 96 + 8);

  // An ended block is not open: with the write pointer back at the start of
  // the buffer and inline_end left above it, the block starts there.
  device().command_write = kCommands;
  EXPECT_EQ(begin_vertices(13, 4, 24), kCommands + 8);

  // No room behind the open block: the kick's empty buffer is used when the
  // block there stays clear of the open one, else nothing is reserved.
  struct Case {
    uint32_t open_at, expected;
  } cases[] = {{0x100, kCommands + 8}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open_at);
    give_command_buffer(c.open_at + 0x640);
    device().command_write = kCommands + c.open_at;
    const uint32_t open = begin_vertices(13, 64, 24);
    ASSERT_EQ(open, kCommands + c.open_at + 8);
    EXPECT_EQ(begin_vertices(13, 4, 24), c.expected);
    EXPECT_EQ(u32(kCommands + c.open_at), 0xC0DA0D40u) << "the open block's packet is kept";
  }
  EXPECT_TRUE(logged("d3d", "no room for 4 vertices of 24 bytes"));
}

TEST_F(D3dTextureRoutinesTest, LevelDescriptionSurfaceAndLockDescribeTheTexturesMemory) {
  make_texture(64, 40, 3, kArgb8888);
  ctx.r3 = kHeader, ctx.r4 = 0, ctx.r5 = kScratch;
  sub_826F5BD0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  const auto& desc = guest::at<TextureLevelDesc>(base, kScratch);
  EXPECT_EQ(desc.format, kArgb8888);
  EXPECT_EQ(desc.width, 64u);
  EXPECT_EQ(desc.height, 40u);
  ctx.r3 = kHeader, ctx.r4 = 2, ctx.r5 = kScratch;
  sub_826F5BD0(ctx, base);
  EXPECT_EQ(desc.width, 16u);
  EXPECT_EQ(desc.height, 10u);
  ctx.r3 = kHeader, ctx.r4 = 3, ctx.r5 = kScratch;
  sub_826F5BD0(ctx, base);
  EXPECT_NE(ctx.r3, 0u) << "the texture has three levels";

  ctx.r3 = kHeader, ctx.r4 = 1;
  sub_826F6850(ctx, base);
  const uint32_t surface = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(surface, 0u);
  EXPECT_EQ(u32(surface + 24), kHeader);
  EXPECT_EQ((u32(surface + 28) >> 22) & 0x3F, 1u);
  EXPECT_EQ(u32(kHeader + 4), 2u) << "the surface holds a reference on the texture";
  ctx.r3 = surface, ctx.r4 = kScratch;
  sub_826F6E08(ctx, base);
  EXPECT_EQ(desc.width, 32u);
  EXPECT_EQ(desc.format, kArgb8888);

  // Level 0: 64 x 40 texels (rows padded to 64) take 64 x 4 x 64 bytes; the
  // mips follow it: level 1 at +0x4000, level 2 after level 1's 32 rows of 128 bytes.
  struct Case {
    uint32_t level, address, pitch;
  } cases[] = {{0, kTexels, 256}, {1, kTexels + 0x4000, 128}, {2, kTexels + 0x5000, 128}};
  for (const Case& c : cases) {
    ctx.r3 = kHeader, ctx.r4 = c.level, ctx.r5 = 0, ctx.r6 = 16, ctx.r7 = kScratch + 64, ctx.r8 = 0;
    sub_826F60D0(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(u32(kScratch + 64), c.pitch) << "level " << c.level;
    EXPECT_EQ(u32(kScratch + 68), c.address) << "level " << c.level;
  }
  ctx.r3 = kHeader, ctx.r4 = kTexels, ctx.r5 = 0;
  sub_826F4C28(ctx, base);
  EXPECT_EQ(CallLog().records("Unlock")[0].args, (std::vector<uint64_t>{kHeader, kTexels, 0}));

  ctx.r3 = kHeader;
  sub_826F4D38(ctx, base);
  EXPECT_EQ(ctx.r3, 3u);
}

TEST_F(D3dTextureRoutinesTest, UntileCopiesTiledTexelsIntoRows) {
  make_texture(40, 3, 1, kArgb8888);
  ctx.r3 = kHeader, ctx.r4 = 0, ctx.r5 = kScratch;
  sub_8286F5C8(ctx, base);
  const auto& desc = guest::at<TextureCopyDesc>(base, kScratch);
  EXPECT_EQ(desc.width, 40u);
  EXPECT_EQ(desc.height, 3u);
  EXPECT_EQ(desc.pitch, 160u);
  EXPECT_EQ(desc.copy_width, 40u);
  EXPECT_EQ(desc.copy_height, 3u);
  EXPECT_EQ(desc.texel_bytes, 4u);
  EXPECT_EQ(desc.format, kArgb8888);

  // Each texel holds its own coordinates; x 32-39 lie in the second tile, 4 KiB on.
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 40; ++x) put_u32(kTexels + tiled_offset(x, y, 40, 4), (x << 8) | y);
  }
  EXPECT_EQ(tiled_offset(32, 0, 40, 4), 4096u);
  const uint32_t linear = 0x40300000, rect = kScratch + 64;
  put_u32(rect, 0), put_u32(rect + 4, 0), put_u32(rect + 8, 40), put_u32(rect + 12, 3);
  ctx.r3 = linear, ctx.r4 = 160, ctx.r5 = 0, ctx.r6 = kTexels, ctx.r7 = 40, ctx.r8 = 3,
  ctx.r9 = rect, ctx.r10 = 4;
  sub_8286E838(ctx, base);
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x : {0u, 31u, 32u, 39u}) {
      EXPECT_EQ(u32(linear + y * 160 + x * 4), (x << 8) | y) << x << "," << y;
    }
  }

  // A sub-rectangle to a destination point; a rectangle reaching past the
  // level is cut at its edge.
  const uint32_t point = kScratch + 96;
  put_u32(point, 1), put_u32(point + 4, 1);
  put_u32(rect, 30), put_u32(rect + 4, 2), put_u32(rect + 8, 99), put_u32(rect + 12, 3);
  ctx.r3 = 0x40310000, ctx.r4 = 64, ctx.r5 = point, ctx.r6 = kTexels, ctx.r7 = 40, ctx.r8 = 3,
  ctx.r9 = rect, ctx.r10 = kArgb8888;
  sub_8286E838(ctx, base);
  EXPECT_EQ(u32(0x40310000 + 64 + 4), (30u << 8) | 2);
  EXPECT_EQ(u32(0x40310000 + 64 + 4 * 10), (39u << 8) | 2);
  EXPECT_EQ(u32(0x40310000 + 64 + 4 * 11), 0u) << "nothing past the level's width";
}

TEST_F(D3dTextureRoutinesTest, EncoderWritesABaselineFileOfTheCropIntoAnAllocatedBuffer) {
  const uint32_t width = 40, height = 20, pitch = 160;
  for (uint32_t i = 0; i < width * height; ++i) put_u32(kTexels + 4 * i, 0xFF2080C0);
  const uint32_t rect = kScratch + 64, words = kScratch;
  put_u32(rect, 3), put_u32(rect + 4, 2), put_u32(rect + 8, 36), put_u32(rect + 12, 19);
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  put_u64(sp + 0x50, 100);
  ctx.r3 = words, ctx.r4 = words + 4, ctx.r5 = pitch, ctx.r6 = kTexels, ctx.r7 = width,
  ctx.r8 = height, ctx.r9 = kArgb8888, ctx.r10 = rect;
  sub_8286FAE0(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const uint32_t buffer = u32(words), bytes = u32(words + 4);
  ASSERT_NE(buffer, 0u);
  ASSERT_GT(bytes, 600u);
  std::vector<uint8_t> file(bytes);
  guest::copy_from_guest(base, buffer, file.data(), bytes);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  EXPECT_EQ(file[bytes - 2], 0xFF);
  EXPECT_EQ(file[bytes - 1], 0xD9);
  const auto sof = find_marker(file, 0xC0);
  ASSERT_NE(sof, file.end());
  const size_t at = static_cast<size_t>(sof - file.begin());
  EXPECT_EQ((file[at + 5] << 8) | file[at + 6], 17) << "crop height";
  EXPECT_EQ((file[at + 7] << 8) | file[at + 8], 33) << "crop width";
  // Quality 100: every quantisation step is 1.
  const auto dqt = find_marker(file, 0xDB);
  ASSERT_NE(dqt, file.end());
  EXPECT_TRUE(std::all_of(dqt + 5, dqt + 69, [](uint8_t q) { return q == 1; }));
  EXPECT_EQ(CallLog().records("EncodeImage")[0].args,
            (std::vector<uint64_t>{width, height, kArgb8888, 33, 17, 100, bytes, buffer}));
  ctx.r3 = buffer;
  sub_8286FEA8(ctx, base);
  EXPECT_FALSE(logged("crt", "not a live block"));
  EXPECT_EQ(velra::crt::heap_block_size(base, buffer), 0u);
  ctx.r3 = buffer;  // a second free, and a block of someone else, are refused
  sub_8286FEA8(ctx, base);
  EXPECT_TRUE(logged("d3d", "is not a block of the graphics library"));

  // 16-bit texels are refused and both words cleared.
  ctx.r3 = words, ctx.r4 = words + 4, ctx.r5 = pitch, ctx.r6 = kTexels, ctx.r7 = width,
  ctx.r8 = height, ctx.r9 = 0x18280184, ctx.r10 = 0;
  sub_8286FAE0(ctx, base);
  EXPECT_EQ(ctx.r3, 0x80004005u);
  EXPECT_EQ(u32(words), 0u);
  EXPECT_EQ(u32(words + 4), 0u);
}

TEST_F(D3dTextureRoutinesTest, DecoderReadsWhatTheEncoderWrote) {
  // A smooth 37 x 21 gradient (not a whole number of 16 x 16 units), linear rows.
  const uint32_t width = 37, height = 21, pitch = 160;
  auto texel = [](uint32_t x, uint32_t y) {
    return std::array<uint8_t, 3>{uint8_t(40 + 5 * x), uint8_t(200 - 6 * y),
                                  uint8_t(100 + 2 * x + 3 * y)};
  };
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto c = texel(x, y);
      put_bytes(kTexels + y * pitch + 4 * x, {0x00, c[0], c[1], c[2]});
    }
  }
  const uint32_t words = kScratch, sp = static_cast<uint32_t>(ctx.r1);
  put_u64(sp + 0x50, 100);
  ctx.r3 = words, ctx.r4 = words + 4, ctx.r5 = pitch, ctx.r6 = kTexels, ctx.r7 = width,
  ctx.r8 = height, ctx.r9 = 0x1A200086, ctx.r10 = 0;
  sub_8286FAE0(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const uint32_t file = u32(words), bytes = u32(words + 4);

  const uint32_t info = kScratch + 16;
  ctx.r3 = file, ctx.r4 = bytes, ctx.r5 = info, ctx.r6 = info + 4, ctx.r7 = info + 8;
  sub_82870278(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(info), width);
  EXPECT_EQ(u32(info + 4), height);
  EXPECT_EQ(u32(info + 8), 6u);

  const uint32_t dest = 0x40400000;
  ctx.r3 = 256, ctx.r4 = dest, ctx.r5 = width, ctx.r6 = height, ctx.r7 = u32(info + 8), ctx.r8 = 0,
  ctx.r9 = file, ctx.r10 = bytes;
  sub_8286FEB0(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  int worst = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto c = texel(x, y);
      EXPECT_EQ(guest::load_u8(base, dest + y * 256 + 4 * x), 0xFF);
      for (uint32_t i = 0; i < 3; ++i) {
        worst = std::max(
            worst, std::abs(int(guest::load_u8(base, dest + y * 256 + 4 * x + 1 + i)) - int(c[i])));
      }
    }
  }
  EXPECT_LE(worst, 8) << "quality 100 keeps a smooth picture within a few steps";

  // A destination smaller than the picture takes its top-left 20 x 10 texels:
  // the texel right of a row and the row below the last stay as they were.
  const uint32_t small = 0x40480000;
  put_u32(small + 4 * 20, 0xA5A5A5A5);
  put_u32(small + 10 * 256, 0xA5A5A5A5);
  ctx.r3 = 256, ctx.r4 = small, ctx.r5 = 20, ctx.r6 = 10, ctx.r7 = 6, ctx.r8 = 0, ctx.r9 = file,
  ctx.r10 = bytes;
  sub_8286FEB0(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u8(small + 9 * 256 + 4 * 19), 0xFF) << "the last texel is written";
  EXPECT_EQ(u32(small + 4 * 20), 0xA5A5A5A5u);
  EXPECT_EQ(u32(small + 10 * 256), 0xA5A5A5A5u);

  // A cut file and a foreign one are refused; the destination stays as it was.
  put_u32(dest, 0x12345678);
  ctx.r3 = 256, ctx.r4 = dest, ctx.r5 = width, ctx.r6 = height, ctx.r7 = 6, ctx.r8 = 0,
  ctx.r9 = file, ctx.r10 = bytes / 2;
  sub_8286FEB0(ctx, base);
  EXPECT_EQ(ctx.r3, 0x80004005u);
  EXPECT_EQ(u32(dest), 0x12345678u);
  put_bytes(kScratch + 64, {'B', 'M', 0, 0, 0, 0});
  ctx.r3 = kScratch + 64, ctx.r4 = 6, ctx.r5 = info, ctx.r6 = info + 4, ctx.r7 = info + 8;
  sub_82870278(ctx, base);
  EXPECT_EQ(ctx.r3, 0x80004005u);
}

// A file whose scan names a quantisation table it never defined (none at
// all, or an id the file leaves out) is refused, not decoded to a flat grey.
TEST_F(D3dTextureRoutinesTest, DecoderRefusesFilesWithoutTheirQuantisationTables) {
  const uint32_t width = 16, height = 8, pitch = 64;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      put_bytes(kTexels + y * pitch + 4 * x, {0x00, uint8_t(16 * x), uint8_t(30 * y), 0x80});
    }
  }
  const uint32_t words = kScratch, sp = static_cast<uint32_t>(ctx.r1);
  put_u64(sp + 0x50, 90);
  ctx.r3 = words, ctx.r4 = words + 4, ctx.r5 = pitch, ctx.r6 = kTexels, ctx.r7 = width,
  ctx.r8 = height, ctx.r9 = 0x1A200086, ctx.r10 = 0;
  sub_8286FAE0(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const std::vector<uint8_t> good = bytes(u32(words), u32(words + 4));

  // Segments of the file: marker at i, length behind it.
  auto without_tables = good;
  for (size_t i = 2; i + 4 < without_tables.size() && without_tables[i + 1] != 0xDA;) {
    const size_t length = size_t(without_tables[i + 2]) << 8 | without_tables[i + 3];
    if (without_tables[i + 1] == 0xDB) {
      without_tables.erase(without_tables.begin() + long(i),
                           without_tables.begin() + long(i + 2 + length));
    } else {
      i += 2 + length;
    }
  }
  ASSERT_LT(without_tables.size(), good.size()) << "the encoder writes its tables";
  auto undefined_table = good;
  for (size_t i = 2; i + 4 < undefined_table.size() && undefined_table[i + 1] != 0xDA;) {
    const size_t length = size_t(undefined_table[i + 2]) << 8 | undefined_table[i + 3];
    if (undefined_table[i + 1] == 0xC0)
      undefined_table[i + 2 + 8 + 2] = 3;  // first component: table 3
    i += 2 + length;
  }
  const uint32_t dest = 0x40400000, file = 0x40500000;
  auto decode = [&](const std::vector<uint8_t>& f) {
    put_bytes(file, f.data(), f.size());
    put_u32(dest, 0x12345678);
    ctx.r3 = pitch, ctx.r4 = dest, ctx.r5 = width, ctx.r6 = height, ctx.r7 = 6, ctx.r8 = 0,
    ctx.r9 = file, ctx.r10 = f.size();
    sub_8286FEB0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  EXPECT_EQ(decode(good), 0u);
  EXPECT_EQ(decode(without_tables), 0x80004005u);
  EXPECT_EQ(u32(dest), 0x12345678u);
  EXPECT_EQ(decode(undefined_table), 0x80004005u);
  EXPECT_EQ(u32(dest), 0x12345678u);
}

}  // namespace
