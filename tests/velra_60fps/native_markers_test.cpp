// The in-band markers the Direct3D hooks write into the device's command
// buffer: the packet of each kind, its fields and where it goes.
#include <vector>

#include "native60_test.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x40100000;
constexpr uint32_t kBuffer = 0x40200000;  // the device's last written word
constexpr uint32_t kLimit = 0x40208000;
constexpr uint32_t kReset = 0x40240000;  // what the command-buffer kick returns
constexpr uint32_t kSurface = 0x40300000;
constexpr uint32_t kDepth = 0x40300100;
constexpr uint32_t kArray = 0x40310000;
constexpr uint32_t kTag = 0x44584E52;

class NativeMarkersTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native_markers", "true");
    put_u32(kDevice + 40, kBuffer);
    put_u32(kDevice + 48, kLimit);
    put_u32(kDevice + 13184, kReset);
    // Surface words +24 to +44: only +24, +28, +36 and +44 belong in a marker.
    for (uint32_t i = 0; i < 6; ++i) put_u32(kSurface + 24 + 4 * i, 0x5A000018 + 4 * i);
    for (uint32_t i = 0; i < 6; ++i) put_u32(kDepth + 24 + 4 * i, 0xD0000018 + 4 * i);
  }

  // The words written from `at` + 4 up to the device's write pointer.
  std::vector<uint32_t> written(uint32_t at = kBuffer) const {
    std::vector<uint32_t> words;
    for (uint32_t a = at + 4; a <= u32(kDevice + 40); a += 4) words.push_back(u32(a));
    return words;
  }

  void call(PPCFunc* fn, uint32_t r4, uint32_t r5 = 0, uint32_t r6 = 0) {
    ctx.r3 = kDevice;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    fn(ctx, base);
  }

  void clear(uint32_t flags, uint32_t rectangle, uint32_t colour) {
    ctx.r3 = kDevice;
    ctx.r4 = flags;
    ctx.r5 = rectangle;
    ctx.r6 = colour;
    ctx.f1 = 0.25;
    ctx.r8 = 0x1'0000'0081;  // only the low half is the stencil
    sub_826F86D0(ctx, base);
  }
};

TEST_F(NativeMarkersTest, TilingClipsItsRectanglesToFourButKeepsTheCount) {
  for (uint32_t i = 0; i < 24; ++i) put_u32(kArray + 4 * i, 0x7000 + i);
  struct Case {
    uint32_t count, array, header;
    uint32_t rectangles;
  };
  for (const Case c : {Case{6, kArray, 0xC0121000, 4}, Case{0, kArray, 0xC0021000, 0},
                       Case{2, kArray, 0xC00A1000, 2}}) {
    put_u32(kDevice + 40, kBuffer);
    call(&sub_827088B8, 0, c.count, c.array);
    std::vector<uint32_t> expected{c.header, kTag, 3, c.count};
    for (uint32_t i = 0; i < 4 * c.rectangles; ++i) expected.push_back(0x7000 + i);
    EXPECT_EQ(written(), expected) << "count " << c.count;
  }
  // An array that is no valid pointer gives zero rectangles.
  put_u32(kDevice + 40, kBuffer);
  call(&sub_827088B8, 0, 1, 0x20000000);
  EXPECT_EQ(written(), (std::vector<uint32_t>{0xC0061000, kTag, 3, 1, 0, 0, 0, 0}));
}

TEST_F(NativeMarkersTest, BindingsCarryTheSurfaceWordsAfterTheBody) {
  call(&sub_82703438, 2, kSurface);
  EXPECT_EQ(u32(kDevice + 12168 + 8), kSurface);  // the body ran
  EXPECT_EQ(written(), (std::vector<uint32_t>{0xC0071000, kTag, 1, 2, kSurface, 0x5A000018,
                                              0x5A00001C, 0x5A000024, 0x5A00002C}));
  EXPECT_EQ(bytes(kBuffer + 8, 4), (std::vector<uint8_t>{'D', 'X', 'N', 'R'}));

  const uint32_t after = u32(kDevice + 40);
  call(&sub_82703438, 1, 0);  // unbinding
  EXPECT_EQ(written(after), (std::vector<uint32_t>{0xC0071000, kTag, 1, 1, 0, 0, 0, 0, 0}));

  const uint32_t third = u32(kDevice + 40);
  call(&sub_82703768, kDepth);
  EXPECT_EQ(written(third), (std::vector<uint32_t>{0xC0061000, kTag, 2, kDepth, 0xD0000018,
                                                   0xD000001C, 0xD0000024, 0xD000002C}));
}

TEST_F(NativeMarkersTest, ClearBeginAndEndAroundTheBody) {
  put_u32(kDevice + 12168, kSurface);
  put_u32(kDevice + 12184, kDepth);
  put_u32(kDevice + 10240, 0xABCD0123);
  clear(0x31, 0, 0);
  const std::vector<uint32_t> expected{0xC0131000, kTag,       5,          0x31, 0,
                                       0,          0xFFFFFFFF, 0xFFFFFFFF,     // whole target
                                       0,          0,          0,          0,  // no colour
                                       0x3E800000, 0x81,                    // depth 0.25, stencil
                                       0x5A000018, 0x5A00001C, 0x5A000024,  // render target 0
                                       0xD0000018, 0xD000001C, 0xD0000024,  // depth surface
                                       0xABCD0123, 0xC0011000, kTag,       6};
  EXPECT_EQ(written(), expected);
  EXPECT_EQ(platform::d3d::CallLog().records("Clear").size(), 1u);
}

TEST_F(NativeMarkersTest, ClearFlagsAreZeroWhereTheDeviceCannotClearThem) {
  constexpr uint32_t kRect = 0x40320000, kColour = 0x40320010;
  for (uint32_t i = 0; i < 4; ++i) put_u32(kRect + 4 * i, 0x100 + i);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kColour + 4 * i, 0x200 + i);
  struct Case {
    uint32_t flags;
    uint32_t target1;
    uint8_t state;
    uint32_t logged;
  };
  for (const Case c : {Case{0x0F, kSurface, 0, 0}, Case{0x02, kSurface, 0, 0},
                       Case{0x31, kSurface, 0, 0x31}, Case{0x0F, 0, 0, 0x0F},
                       Case{0x01, 0, 0x10, 0}, Case{0x01, 0, 0x20, 0}, Case{0x01, 0, 0x40, 1}}) {
    put_u32(kDevice + 40, kBuffer);
    put_u32(kDevice + 12172, c.target1);
    put_u8(kDevice + 10808, c.state);
    clear(c.flags, kRect, kColour);
    const std::vector<uint32_t> words = written();
    ASSERT_EQ(words.size(), 24u);
    EXPECT_EQ(words[3], c.logged) << std::hex << c.flags << " state " << int(c.state);
    EXPECT_EQ(std::vector<uint32_t>(words.begin() + 4, words.begin() + 12),
              (std::vector<uint32_t>{0x100, 0x101, 0x102, 0x103, 0x200, 0x201, 0x202, 0x203}));
    EXPECT_EQ(words[23], 6u);  // the end still follows
  }
}

TEST_F(NativeMarkersTest, PastTheLimitThePacketGoesWhereTheKickLeavesRoom) {
  put_u32(kDevice + 40, kLimit + 4);
  call(&sub_82703768, 0);
  EXPECT_EQ(u32(kReset + 4), 0xC0061000u);
  EXPECT_EQ(u32(kReset + 12), 2u);
  EXPECT_EQ(u32(kDevice + 40), kReset + 4 * 8);
  EXPECT_EQ(u32(kLimit + 8), 0u);
  EXPECT_EQ(platform::d3d::CallLog().records("KickCommandBuffer").size(), 1u);

  // At the limit itself there is no kick: only the current pointer is compared.
  put_u32(kDevice + 40, kLimit);
  call(&sub_82703768, 0);
  EXPECT_EQ(u32(kLimit + 4), 0xC0061000u);
  EXPECT_EQ(platform::d3d::CallLog().records("KickCommandBuffer").size(), 1u);
}

TEST_F(NativeMarkersTest, TiledResolveIsMarkedWithoutTheTrace) {
  ctx.r3 = kDevice;
  sub_82708CC0(ctx, base);
  EXPECT_EQ(written(), (std::vector<uint32_t>{0xC0011000, kTag, 4}));
  EXPECT_EQ(platform::d3d::CallLog().records("EndTiling").size(), 1u);
}

TEST_F(NativeMarkersTest, NothingIsWrittenWithTheFlagOffOrWithoutADevice) {
  set_flag("velra_native_markers", "false");
  call(&sub_82703438, 0, kSurface);
  call(&sub_827088B8, 0, 2, kArray);
  clear(1, 0, 0);
  ctx.r3 = kDevice;
  sub_82708CC0(ctx, base);
  EXPECT_EQ(u32(kDevice + 40), kBuffer);

  set_flag("velra_native_markers", "true");
  put_u32(0x30000000 + 40, kBuffer);
  ctx.r3 = 0x30000000;  // no valid device: neither begin nor end
  ctx.r4 = 1;
  ctx.r5 = ctx.r6 = 0;
  sub_826F86D0(ctx, base);
  ctx.r3 = 0x30000000;
  ctx.r5 = kSurface;
  sub_82703438(ctx, base);
  EXPECT_EQ(u32(0x30000000 + 40), kBuffer);
  EXPECT_EQ(u32(kBuffer + 4), 0u);
}

}  // namespace
}  // namespace velra::test
