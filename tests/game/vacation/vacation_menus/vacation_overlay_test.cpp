// The vacation overlay: its frame counter, the sampler-0 states it changes
// and notes, the triangle and fading quad on the lines of the screen ratio,
// the animated element split at its row, and what it leaves undrawn when the
// ratio or the band has no size or the device gives no room.
#include <cmath>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

namespace d3d = velra::platform::d3d;

constexpr uint32_t kDevice = 0x83E00000, kCommands = 0x83E10000;
constexpr uint32_t kContext = 0x83DC4EE8;
constexpr uint32_t kCounter = 0x83986BF4, kPause = 0x833B74B1;
constexpr uint32_t kFrameTable = 0x82AB11C8, kElementConstants = 0x82AB12C0;
constexpr uint32_t kChannelTexture = 0x833BC76C, kChannelTextureValue = 0x83E50000;
constexpr uint32_t kSetHandle = 0x839850C4, kSet = 0x83E40000;
// The two colours differ only in the top byte, so a fade from one to the other changes that byte
// alone and leaves the rest at full white.
constexpr uint32_t kOpaque = 0xFFFFFFFF, kClear = 0x00FFFFFF;
// Image constants c0 .. c4.
constexpr float c0 = 1.0f, c1 = 0.0625f, c2 = 0.5f, c3 = 0.25f, c4 = 0.015625f;

// The element texture that frame element `k` resolves to.
constexpr uint32_t element_texture(uint32_t k) { return kSet + 0x200C + 0x100 * k; }

// One vertex as primitives() reads it back: 24 bytes, with the position at +0, the colour at +12
// and the texture coordinates at +16.
struct V {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// The routine's inputs all lie in guest memory, so a test changes single words after SetUp, calls
// draw(), and reads the outcome from guest memory and the call log.
class VacOverlayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kContext + 72, kDevice);
    auto& d = device();
    // Reset and write start at the same address, which leaves the whole 0x4000 bytes free for
    // vertices.
    d.command_reset = kCommands;
    d.command_write = kCommands;
    d.command_limit = kCommands + 0x4000;
    put_f32(0x82063DE0, c0);
    put_f32(0x823E9434, c1);
    put_f32(0x820BD90C, c2);
    put_f32(0x8228939C, c3);
    put_f32(0x823EC0C8, c4);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(0x83961318, 1);  // P
    put_u32(0x83961320, 4);  // Q
    put_u32(kChannelTexture, kChannelTextureValue);
    // The values 2 to 5 differ from c0 to c4, so a test can tell which constants were written
    // last.
    for (uint32_t k = 0; k < 4; ++k) put_f32(kElementConstants + 4 * k, 2.0f + k);
    // The packed set: element k's data lies at +0x2000 + 0x100 k (+12).
    put_u32(kSetHandle, 0x83E4F000);
    put_u32(0x83E4F000, 0x83E4F010);
    put_u32(0x83E4F010, kSet);
    put_u32(kSet + 20, 0x100);
    // Elements 16 to 31 cover the fifteen frames, which use 16 to 30. The stored word is an offset
    // from the set: element 17 gives 0x3100, and its texture is expected 12 bytes further on.
    for (uint32_t k = 16; k < 32; ++k) put_u32(kSet + 16 * k + 20, 0x2000 + 0x100 * k);
    // Frame f: element 16 + f, rows 8, 24, 40 + f.
    for (uint32_t f = 0; f < 15; ++f) frame_rows(f, 8, 24, 40 + f);
    d3d::CallLog().clear();
  }
  d3d::GpuDevice& device() { return guest::at<d3d::GpuDevice>(base, kDevice); }
  // Rewrites one 16-byte table entry. The element stays 16 + f whatever rows are given, so
  // changing the rows of frame 1 still selects texture 17.
  void frame_rows(uint32_t f, uint32_t e1, uint32_t e2, uint32_t e3) {
    const uint32_t e = kFrameTable + 16 * f;
    put_u32(e, 16 + f);
    put_u32(e + 4, e1);
    put_u32(e + 8, e2);
    put_u32(e + 12, e3);
  }
  void draw() { sub_826B5EF0(ctx, base); }
  // Each begun primitive as (type, its vertices).
  struct Primitive {
    uint32_t type;
    std::vector<V> vertices;
  };
  // The log keeps only the address of the vertices, and they are read from guest memory here, so
  // call this before anything overwrites the command buffer. A begin that answered 0 still yields
  // a primitive, with no vertices.
  std::vector<Primitive> primitives() {
    std::vector<Primitive> out;
    for (const auto& r : d3d::CallLog().records("BeginVertices")) {
      Primitive p{static_cast<uint32_t>(r.args[1]), {}};
      const auto at = static_cast<uint32_t>(r.args[4]);
      for (uint32_t i = 0; at != 0 && i < r.args[2]; ++i) {
        const uint32_t v = at + 24 * i;
        p.vertices.push_back({guest::load_f32(base, v), guest::load_f32(base, v + 4),
                              guest::load_f32(base, v + 8), u32(v + 12),
                              guest::load_f32(base, v + 16), guest::load_f32(base, v + 20)});
      }
      out.push_back(p);
    }
    return out;
  }
  std::vector<uint32_t> textures() {
    std::vector<uint32_t> out;
    for (const auto& r : d3d::CallLog().records("SetTexture")) out.push_back(uint32_t(r.args[2]));
    return out;
  }
  float constant(uint32_t k) { return guest::load_f32(base, kDevice + 6368 + 4 * k); }
};

// The lines of the fixture's screen: W 1280, H 720, r = 1 / 4.
struct Lines {
  // The suffix a marks the line where the colour is opaque, b the line where it is clear. ya and
  // yb are where these meet the right edge, xa and xb where they reach half the screen's height
  // above the centre.
  float x_right, y_top, ya, yb, xa, xb;
};
Lines lines() {
  const float w = 1280.0f, h = 720.0f, r = 0.25f;
  const float hx = c2 * w, hy = c2 * h;
  // In pixels from the centre the opaque line is x + y = s, here 180 + 320 = 500. The vertices are
  // compared exactly, so the fused steps and the order of operations matter: a separate multiply
  // and add could round differently.
  const float s = std::fma(-h, r, hy) + std::fma(-w, r, hx);
  const float ix = c0 / hx, iy = c0 / hy;
  // At x = 640 the line is at y = -140, so ya is -140 / 360; at y = 360 it is at x = 140, so xa is
  // 140 / 640 = 0.21875. The clear line lies c3, a quarter pixel, lower.
  return {
      ix * hx, hx * iy, (s - hx) * iy, ((s - hx) - c3) * iy, (s - hy) * ix, ((s - hy) - c3) * ix};
}

void expect_vertex(const V& got, float x, float y, uint32_t colour, float u, float v) {
  EXPECT_EQ(got.x, x);
  EXPECT_EQ(got.y, y);
  EXPECT_EQ(got.z, c1);
  EXPECT_EQ(got.colour, colour);
  EXPECT_EQ(got.u, u);
  EXPECT_EQ(got.v, v);
}

TEST_F(VacOverlayTest, TheFrameAdvancesModuloFifteenUnlessPaused) {
  // The counter steps before the frame is chosen: 14 wraps to 0 and shows element 16, while a
  // paused 6 stays and shows element 22.
  struct {
    uint32_t counter;
    uint8_t paused;
    uint32_t after;
  } const cases[] = {{0, 0, 1}, {13, 0, 14}, {14, 0, 0}, {6, 1, 6}, {14, 1, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " paused " << int{c.paused});
    d3d::CallLog().clear();
    put_u32(kCounter, c.counter);
    put_u8(kPause, c.paused);
    draw();
    EXPECT_EQ(u32(kCounter), c.after);
    EXPECT_EQ(textures(),
              (std::vector<uint32_t>{kChannelTextureValue, element_texture(16 + c.after)}));
    const auto p = primitives();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[3].vertices[2].v, static_cast<float>(40 + c.after) * c4) << "the frame's e3";
  }
}

TEST_F(VacOverlayTest, SamplerZeroIsSetAndEachChangeNotedWhileTheListHasRoom) {
  struct {
    uint8_t tracking;
    // Five changes are noted per draw. From 80 only four fit and the fifth is dropped. The list
    // holds 84 entries of 8 bytes from +512, which ends exactly at the count at +1184, so one more
    // entry would overwrite the count.
    uint32_t count, after;
  } const cases[] = {{1, 2, 7}, {1, 80, 84}, {1, 84, 84}, {0, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.tracking} << " " << c.count);
    d3d::CallLog().clear();
    auto& d = device();
    d.dirty_mask = 0;
    d.constant_dirty = 0;
    // Starting from all ones makes cleared bits visible and shows that neighbouring bits survive.
    put_u32(kDevice + 1024, 0xFFFFFFFF);
    put_u32(kDevice + 1036, 0xFFFFFFFF);
    put_u8(kContext + 76, c.tracking);
    put_u32(kContext + 1184, c.count);
    // 99 is none of the expected types, so an entry that was counted but not written fails the
    // check below.
    for (uint32_t k = c.count; k < 84; ++k) put_u32(kContext + 512 + 8 * k + 4, 99);
    draw();
    EXPECT_EQ(u32(kContext + 1184), c.after);
    const uint32_t types[] = {1, 2, 5, 6, 7};
    for (uint32_t k = c.count; k < c.after; ++k) {
      EXPECT_EQ(u32(kContext + 512 + 8 * k), 0u);
      EXPECT_EQ(u32(kContext + 512 + 8 * k + 4), types[k - c.count]);
    }
    // The states are changed whether noted or not.
    EXPECT_EQ(u32(kDevice + 1024) & 0x7FC00, 0x70000u) << "address bits cleared, others kept";
    EXPECT_EQ(u32(kDevice + 1036) & 0x01800000, 0x01000000u);
    const auto mag = d3d::CallLog().records("SetMagFilter");
    const auto min = d3d::CallLog().records("SetMinFilter");
    ASSERT_EQ(mag.size(), 1u);
    ASSERT_EQ(min.size(), 1u);
    EXPECT_EQ(mag[0].args, (std::vector<uint64_t>{kDevice, 0, 1}));
    EXPECT_EQ(min[0].args, (std::vector<uint64_t>{kDevice, 0, 1}));
    EXPECT_NE(d.dirty_mask.get() & (uint64_t{1} << 43), 0u);
    EXPECT_NE(d.constant_dirty.get() & (uint64_t{1} << 56), 0u);
    EXPECT_EQ(constant(0), 2.0f) << "the element constants are the last written";
    EXPECT_EQ(constant(3), 5.0f);
  }
}

TEST_F(VacOverlayTest, TheTriangleAndTheFadingQuadLieOnTheRatioLines) {
  draw();
  const Lines l = lines();
  const auto p = primitives();
  ASSERT_EQ(p.size(), 4u);
  // These map -1..1 to 0..1, with v running downwards: x = 0.21875 gives u = 0.609375.
  auto u = [](float x) { return c2 + c2 * x; };
  auto v = [](float y) { return c2 - c2 * y; };
  ASSERT_EQ(p[0].type, 4u);
  ASSERT_EQ(p[0].vertices.size(), 3u);
  expect_vertex(p[0].vertices[0], l.x_right, l.ya, kOpaque, u(l.x_right), v(l.ya));
  expect_vertex(p[0].vertices[1], l.xa, l.y_top, kOpaque, u(l.xa), v(l.y_top));
  // The corner takes its texture coordinates straight from the constants: v is c1, where the
  // mapping above would give 0.
  expect_vertex(p[0].vertices[2], c0, c0, kOpaque, c0, c1);
  ASSERT_EQ(p[1].type, 13u);
  ASSERT_EQ(p[1].vertices.size(), 4u);
  // The quad runs from the clear line to the opaque one, and its last two vertices repeat the
  // triangle's first two in reverse order, so the shapes share an edge without a gap.
  expect_vertex(p[1].vertices[0], l.x_right, l.yb, kClear, u(l.x_right), v(l.yb));
  expect_vertex(p[1].vertices[1], l.xb, l.y_top, kClear, u(l.xb), v(l.y_top));
  expect_vertex(p[1].vertices[2], l.xa, l.y_top, kOpaque, u(l.xa), v(l.y_top));
  expect_vertex(p[1].vertices[3], l.x_right, l.ya, kOpaque, u(l.x_right), v(l.ya));
  // Sanity of the fixture's lines: the opaque line is nearer the corner.
  EXPECT_GT(l.ya, l.yb);
  EXPECT_EQ(device().command_write.get(), device().inline_end.get()) << "each block ended";
}

TEST_F(VacOverlayTest, TheElementSplitsTheBandAtItsRow) {
  const Lines l = lines();
  struct {
    // t is (e2 - e1) / (e3 - e1), so 8, 24, 40 gives 16 / 32. In the last case the subtractions
    // wrap to 16 and 32 and give the same half.
    uint32_t e1, e2, e3;
    float t;
  } const cases[] = {{8, 24, 40, 0.5f},
                     {8, 8, 40, 0.0f},
                     {8, 40, 40, 1.0f},
                     {0xFFFFFFF0, 0, 0x10, 0.5f}};  // rows counted as unsigned differences
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e1 << " " << c.e2 << " " << c.e3);
    d3d::CallLog().clear();
    // The draw steps the counter to 1 first, so frame 1 is the one whose rows are set.
    put_u32(kCounter, 0);
    frame_rows(1, c.e1, c.e2, c.e3);
    draw();
    const auto p = primitives();
    ASSERT_EQ(p.size(), 4u);
    // The split point moves from the clear line at t = 0 to the opaque line at t = 1.
    const float m1y = std::fma(l.ya - l.yb, c.t, l.yb);
    const float m2x = std::fma(l.xa - l.xb, c.t, l.xb);
    auto row = [](uint32_t e) { return static_cast<float>(e) * c4; };
    const auto& q1 = p[2].vertices;
    const auto& q2 = p[3].vertices;
    ASSERT_EQ(q1.size(), 4u);
    ASSERT_EQ(q2.size(), 4u);
    // The first quad fades from clear to opaque over rows e1 to e2; the second is opaque
    // throughout and starts on the first one's last edge. At t = 0 or 1 one of them collapses but
    // is still submitted, hence four primitives in each case.
    expect_vertex(q1[0], l.x_right, l.yb, kClear, c1, row(c.e1));
    expect_vertex(q1[1], l.xb, l.y_top, kClear, c0, row(c.e1));
    expect_vertex(q1[2], m2x, l.y_top, kOpaque, c0, row(c.e2));
    expect_vertex(q1[3], l.x_right, m1y, kOpaque, c1, row(c.e2));
    expect_vertex(q2[0], l.x_right, m1y, kOpaque, c1, row(c.e2));
    expect_vertex(q2[1], m2x, l.y_top, kOpaque, c0, row(c.e2));
    expect_vertex(q2[2], l.xa, l.y_top, kOpaque, c0, row(c.e3));
    expect_vertex(q2[3], l.x_right, l.ya, kOpaque, c1, row(c.e3));
    if (c.t == 0.0f) {
      EXPECT_EQ(q1[3].y, l.yb) << "the first quad has no area";
    }
  }
}

TEST_F(VacOverlayTest, NothingIsDrawnWhereARatioOrARowSpanIsZero) {
  // Q = 0: the states, constants and the channel texture, no geometry.
  put_u32(0x83961320, 0);
  draw();
  EXPECT_TRUE(primitives().empty());
  EXPECT_EQ(textures(), std::vector<uint32_t>{kChannelTextureValue});
  // The first constants are still in place because the draw ends before the element's constants
  // replace them.
  EXPECT_EQ(constant(0), c0);
  EXPECT_EQ(constant(1), c1);

  // e3 = e1: the triangle and the quad, the element's texture, no element.
  d3d::CallLog().clear();
  put_u32(0x83961320, 4);
  put_u32(kCounter, 0);
  frame_rows(1, 30, 30, 30);
  draw();
  const auto p = primitives();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].type, 4u);
  EXPECT_EQ(p[1].type, 13u);
  EXPECT_EQ(textures(), (std::vector<uint32_t>{kChannelTextureValue, element_texture(17)}));
}

TEST_F(VacOverlayTest, AFirstBeginWithoutRoomDrawsNothingAfterTheStates) {
  device().command_reset = 0;  // no command buffer: every begin answers 0
  draw();
  const auto begins = d3d::CallLog().records("BeginVertices");
  // The single record shows that the routine stops at the first refused begin instead of trying
  // the later shapes.
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0].args[4], 0u);
  EXPECT_EQ(textures(), std::vector<uint32_t>{kChannelTextureValue});
  EXPECT_EQ(device().command_write.get(), kCommands) << "no end step";
  EXPECT_EQ(d3d::CallLog().records("SetMagFilter").size(), 1u);
}

}  // namespace
}  // namespace velra::test
