// Screen-space draw set-up at graphics initialisation: the screen draw
// information with its scaled display size, and the colour shader set with
// its two declarations, two shaders and the vertex constant c251.
#include <cstring>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;
using velra::platform::d3d::CallRecord;

constexpr uint32_t kInfo = 0x83DC870C, kSet = 0x82E5501C;
constexpr uint32_t kDevice = 0x83200000;
constexpr uint32_t kConstant251 = kDevice + 1792 + 16 * 251;

class ScreenDrawSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    put_u32(0x83DC4F04, 720);  // RenderContext height
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82063DE0, 1.0f), put_f32(0x823E9434, 0.0f);
  }
  static std::vector<CallRecord> calls(std::string_view name) { return CallLog().records(name); }
  void run_info() {
    ctx.r3 = kInfo;
    sub_82755280(ctx, base);
  }
  void run_set() {
    ctx.r3 = kSet;
    sub_82755368(ctx, base);
  }
  // The elements of a created declaration (behind its 32-byte header).
  void expect_element(uint32_t declaration, uint32_t index, uint16_t offset, uint32_t type,
                      uint8_t usage) {
    const uint32_t e = declaration + 32 + 12 * index;
    EXPECT_EQ(u16(e), 0u) << index;
    EXPECT_EQ(u16(e + 2), offset) << index;
    EXPECT_EQ(u32(e + 4), type) << index;
    EXPECT_EQ(u8(e + 8), 0u) << index;
    EXPECT_EQ(u8(e + 9), usage) << index;
    EXPECT_EQ(u8(e + 10), 0u) << index;
  }
  void expect_colour_elements(uint32_t declaration) {
    expect_element(declaration, 0, 0, 0x002A23B9, 0);
    expect_element(declaration, 1, 12, 0x00182886, 10);
  }
};

TEST_F(ScreenDrawSetupTest, InfoHoldsThePositionColourDeclaration) {
  const uint64_t sp = ctx.r1;
  run_info();
  const auto declarations = calls("CreateVertexDeclaration");
  ASSERT_EQ(declarations.size(), 1u);
  EXPECT_EQ(declarations[0].args[1], 2u);
  const uint32_t object = u32(kInfo);
  ASSERT_NE(object, 0u);
  EXPECT_EQ(object, declarations[0].args[2]);
  expect_colour_elements(object);
  // The list was built in the routine's own frame, which is closed again.
  EXPECT_EQ(ctx.r1, sp);
}

TEST_F(ScreenDrawSetupTest, InfoScalesTheDisplaySize) {
  struct Case {
    uint32_t width, height;
    float scale, x, y;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, 640.0f, 360.0f},
      {0, 720, 0.5f, 0.0f, 360.0f},
      {1280, 0, 2.0f, 2560.0f, 0.0f},
      // Sizes read as unsigned: the top bit set is a large size, not a negative one.
      {0x80000000u, 3, 1.0f, 2147483648.0f, 3.0f},
      {16777217, 1, 1.0f, 16777216.0f, 1.0f},
  };
  for (const Case& c : cases) {
    put_u32(0x83DC8680, c.width), put_u32(0x83DC8684, c.height);
    put_f32(0x820BD90C, c.scale);
    run_info();
    EXPECT_EQ(f32(kInfo + 4), c.x) << c.width;
    EXPECT_EQ(f32(kInfo + 8), c.y) << c.height;
  }
}

TEST_F(ScreenDrawSetupTest, FailedDeclarationLeavesZeroAndTheSizesStillSet) {
  // A heap that cannot give the declaration: the routine stores 0 and goes on.
  auto& page = velra::crt::data_page(base);
  page.heap_limit = page.heap_end;
  page.free_list = 0;
  run_info();
  EXPECT_EQ(u32(kInfo), 0u);
  EXPECT_EQ(f32(kInfo + 4), 640.0f);
  EXPECT_EQ(f32(kInfo + 8), 360.0f);
}

TEST_F(ScreenDrawSetupTest, SetCreatesItsObjectsInOrder) {
  run_set();
  const auto& records = CallLog().records();
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"CreateVertexDeclaration", "CreateVertexDeclaration",
                                             "CreateVertexShader", "CreatePixelShader"}));
  const auto declarations = calls("CreateVertexDeclaration");
  ASSERT_EQ(declarations.size(), 2u);
  EXPECT_EQ(declarations[0].args[1], 2u);
  EXPECT_EQ(declarations[1].args[1], 3u);
  EXPECT_EQ(u32(kSet + 0), declarations[0].args[2]);
  EXPECT_EQ(u32(kSet + 4), declarations[1].args[2]);
  expect_colour_elements(u32(kSet + 0));
  expect_colour_elements(u32(kSet + 4));
  expect_element(u32(kSet + 4), 2, 16, 0x002C83A4, 4);

  const auto vertex = calls("CreateVertexShader");
  const auto pixel = calls("CreatePixelShader");
  ASSERT_EQ(vertex.size(), 1u);
  ASSERT_EQ(pixel.size(), 1u);
  EXPECT_EQ(vertex[0].args[0], 0x82063F48u);
  EXPECT_EQ(pixel[0].args[0], 0x820641D8u);
  EXPECT_EQ(u32(kSet + 8), vertex[0].args[1]);
  EXPECT_EQ(u32(kSet + 12), pixel[0].args[1]);
  EXPECT_NE(u32(kSet + 8), 0u);
  EXPECT_NE(u32(kSet + 12), 0u);
}

TEST_F(ScreenDrawSetupTest, SetWritesConstant251StraightIntoTheShadow) {
  put_f32(0x82063DE0, 2.5f), put_f32(0x823E9434, -0.25f);
  put_u32(0x83DC4F04, 0x80000001u);  // read as unsigned
  put_u64(kDevice, 0x8000000000000001ull);
  put_u64(kDevice + 8, 0x1234ull);
  run_set();
  EXPECT_EQ(f32(kConstant251 + 0), 2.5f);
  EXPECT_EQ(f32(kConstant251 + 4), -0.25f);
  EXPECT_EQ(f32(kConstant251 + 8), -0.25f);
  EXPECT_EQ(f32(kConstant251 + 12), 2147483648.0f);
  // Group 62 (constants 248..251) is bit 2; the other dirty bits stay, and the
  // constant-setting call of the platform is not used.
  EXPECT_EQ(u64(kDevice), 0x8000000000000003ull);
  EXPECT_EQ(u64(kDevice + 8), 0x1234ull);
  EXPECT_TRUE(calls("SetVertexShaderConstantF").empty());
  // Neighbouring constants are left alone.
  EXPECT_EQ(u32(kConstant251 - 4), 0u);
  EXPECT_EQ(u32(kConstant251 + 16), 0u);
}

}  // namespace
}  // namespace velra::test
