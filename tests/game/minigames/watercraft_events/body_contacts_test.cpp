// Body links, the contact pass and the sphere-set contact handler, on bodies
// with identity or half-turn orientations so that every expected value is
// exact.
#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using engine::Vec4;

constexpr uint32_t kRegistry = 0x83E40000;  // 20 entries of 12 bytes
constexpr uint32_t kBodies = 0x83E50000;    // 0x400 bytes per body
constexpr uint32_t kLinks = 0x83E60000;     // 32 bytes per link record
constexpr uint32_t kAcc = 0x83E61000;       // 0x200 bytes per accumulator
constexpr uint32_t kParams = 0x83E62000;    // 32 bytes per parameter block
constexpr uint32_t kMaterials = 0x834F0DA8;
constexpr uint32_t kHandlers = 0x821CD594;
constexpr uint32_t kSphereHandler = 0x826527A0;
constexpr uint32_t kFakeHandler = 0x82500080;

uint32_t body(uint32_t k) { return kBodies + 0x400 * k; }
uint32_t acc(uint32_t k) { return kAcc + 0x200 * k; }
uint32_t params(uint32_t k) { return kParams + 32 * k; }

class BodyContactsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB93C, 0.001f);
    put_f32(0x820BD90C, 0.5f);
    put_f64(0x823EB800, 0.0);
    put_f32(0x82289490, 1000.0f);
    put_u32(0x82B4857C, kRegistry);
    put_u32(0x82B48580, 20);
    put_u32(0x82B48584, 20);
    // Material m: stiffness 2 + m, damping 0.5, torque factor 3.
    for (uint32_t m = 0; m < 5; ++m) {
      put_f32(kMaterials + 40 * m, 2.0f + static_cast<float>(m));
      put_f32(kMaterials + 40 * m + 4, 0.5f);
      put_f32(kMaterials + 40 * m + 8, 3.0f);
    }
    for (uint32_t k = 0; k < 4; ++k) put_f32(params(k) + 4, 1.0f);
  }
  // Body k of class `cls` at `pos`, registered at index k, unrotated, force
  // factor 1, no spheres yet.
  void make_body(uint32_t k, uint32_t cls, Vec4 pos) {
    const uint32_t b = body(k);
    put_u32(b, cls);
    put_u32(b + 4, b + 0x200);
    put_u32(b + 0x200, b + 0x210);
    put_u32(b + 0x204, 0);
    put_f32(b + 16, 1.0f);
    engine::store_vec4(base, b + 32, pos);
    engine::store_vec4(base, b + 64, {0, 0, 0, 1});
    put_u32(b + 244, k);
    put_u32(kRegistry + 12 * k, b);
  }
  void add_sphere(uint32_t k, Vec4 centre, float radius, int32_t material = 0, uint32_t flags = 0) {
    const uint32_t b = body(k);
    const uint32_t n = u32(b + 0x204);
    const uint32_t s = b + 0x210 + 32 * n;
    for (int l = 0; l < 3; ++l) put_f32(s + 4 * l, centre[l]);
    put_f32(s + 12, radius);
    put_u32(s + 16, static_cast<uint32_t>(material));
    put_u32(s + 20, flags);
    put_u32(b + 0x204, n + 1);
  }
  void link(uint32_t a, uint32_t b) {
    ctx.r3 = body(a);
    ctx.r4 = body(b);
    ctx.r5 = kLinks + 32 * (4 * a + b);
    sub_826526B0(ctx, base);
  }
  void pass(uint32_t k) {
    ctx.r3 = body(k);
    ctx.r4 = acc(k);
    ctx.r5 = params(k);
    sub_82651CA8(ctx, base);
  }
  void handle(uint32_t a, uint32_t b) {
    ctx.r3 = body(a);
    ctx.r4 = body(b);
    ctx.r5 = acc(a);
    ctx.r6 = params(a);
    sub_826527A0(ctx, base);
  }
  Vec4 vec(uint32_t a) const { return engine::load_vec4(base, a); }
  static void expect_vec(const Vec4& v, const Vec4& e) {
    for (int l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(v[l], e[l]) << "lane " << l;
  }
  // Every handler slot of the table holds the sphere-set handler.
  void sphere_handlers() {
    for (uint32_t w = 0; w < 15; ++w)
      put_u32(kHandlers + 24 * (w / 5) + 4 * (w % 5), kSphereHandler);
  }
};

TEST_F(BodyContactsTest, LinksRefuseIndicesPastTheRegistryOrTheTableAndSelfLinks) {
  struct Case {
    int32_t i, j, count;
    bool linked;
  } cases[] = {{0, 1, 2, true},    {1, 2, 2, false},   {-1, 0, 2, false}, {3, 3, 20, false},
               {16, 0, 20, false}, {0, 16, 20, false}, {15, 2, 20, true}};
  for (const Case& c : cases) {
    put_u32(0x82B48584, static_cast<uint32_t>(c.count));
    for (uint32_t e = 0; e < 20; ++e) put_u32(kRegistry + 12 * e + 4, 0);
    put_u32(body(0) + 244, static_cast<uint32_t>(c.i));
    put_u32(body(1) + 244, static_cast<uint32_t>(c.j));
    for (uint32_t w = 0; w < 5; ++w) put_u32(kLinks + 4 * w, 0xAAAAAAAA);
    ctx.r3 = body(0);
    ctx.r4 = body(1);
    ctx.r5 = kLinks;
    sub_826526B0(ctx, base);
    EXPECT_EQ(u32(kLinks + 16), c.linked ? 0u : 0xAAAAAAAAu) << c.i << " " << c.j;
    if (!c.linked) continue;
    EXPECT_EQ(u32(kLinks), 0u);
    EXPECT_EQ(u32(0x834F0990 + 4 * (16 * c.i + c.j)), kLinks);
    EXPECT_EQ(u32(0x834F0990 + 4 * (16 * c.j + c.i)), 0u);  // only (i, j)
    EXPECT_EQ(u32(kRegistry + 12 * c.i + 4), 1u << c.j);
    EXPECT_EQ(u32(kRegistry + 12 * c.j + 4), 1u << c.i);
  }
}

TEST_F(BodyContactsTest, TwoLinkedRacersEachCollectTheirOwnForceStepAfterStep) {
  // Unit spheres 1.5 apart: e = 4 - 2.25; material 0 stiffness 2.
  sphere_handlers();
  make_body(0, 2, {0, 0, 0, 1});
  make_body(1, 2, {1.5f, 0, 0, 1});
  add_sphere(0, {0, 0, 0, 0}, 1.0f);
  add_sphere(1, {0, 0, 0, 0}, 1.0f);
  put_f32(body(0) + 16, 2.0f);
  put_f32(body(1) + 16, 3.0f);
  link(0, 1);
  for (int step = 0; step < 2; ++step) {
    pass(0);
    pass(1);
    expect_vec(vec(acc(0)), {-7.0f, 0, 0, 0});  // 2 x 1.75 x 2, towards A
    expect_vec(vec(acc(1)), {10.5f, 0, 0, 0});  // 2 x 1.75 x 3, towards B
    EXPECT_EQ(u32(params(1) + 16), 0u);         // no link record at (1, 0)
    EXPECT_EQ(u32(params(0) + 16), kLinks + 32 * 1);
  }
  // Each pass set only each body's own done bit.
  EXPECT_EQ(u32(kRegistry + 8), 1u);
  EXPECT_EQ(u32(kRegistry + 12 + 8), 2u);
}

TEST_F(BodyContactsTest, OneContactKeepsItsPointTwoAreAveraged) {
  sphere_handlers();
  make_body(0, 0, {0, 0, 0, 1});
  make_body(1, 1, {1.5f, 0, 0, 1});
  add_sphere(0, {0, 0, 0, 0}, 1.0f);
  add_sphere(1, {0, 0, 0, 0}, 1.0f);
  link(0, 1);
  pass(0);
  // Halfway between the centres; w halfway between the radii.
  expect_vec(vec(acc(0) + 112), {0.75f, 0, 0, 1.0f});
  EXPECT_EQ(u32(acc(0) + 264), 1u);
  add_sphere(0, {0, 1, 0, 0}, 1.0f);  // e = 4 - 3.25
  pass(0);
  expect_vec(vec(acc(0) + 112), {0.75f, 0.25f, 0, 1.0f});
  EXPECT_EQ(u32(acc(0) + 264), 2u);
  // Forces 2 x 1.75 and 2 x 0.75 along (-1, 0, 0); only the second point
  // lies off the line: torque 3 x ((0.75, 0.5, 0) x (-1, 0, 0)).
  expect_vec(vec(acc(0)), {-5.0f, 0, 0, 0});
  expect_vec(vec(acc(0) + 16), {0, 0, 1.5f, 0});
}

TEST_F(BodyContactsTest, TouchingIsNoContactAndAPairThatPartsClearsItsBit) {
  make_body(0, 0, {0, 0, 0, 1});
  make_body(3, 1, {1.5f, 0, 0, 1});
  add_sphere(0, {0, 0, 0, 0}, 1.0f);
  add_sphere(3, {0, 0, 0, 0}, 1.0f, 2, 0x40);
  put_u32(acc(0) + 252, 0x20);
  handle(0, 3);
  EXPECT_EQ(u32(acc(0) + 252), 0x28u);
  EXPECT_EQ(u32(acc(0) + 248), 1u);
  EXPECT_EQ(u32(acc(0) + 208 + 8), 1u);
  EXPECT_EQ(u32(acc(0) + 256), 4u);
  EXPECT_EQ(u32(acc(0) + 260), 0x40u);
  // Now exactly touching: e = 4 - 4 = 0.
  put_f32(body(3) + 32, 2.0f);
  const Vec4 force = vec(acc(0) + 32);
  handle(0, 3);
  EXPECT_EQ(u32(acc(0) + 252), 0x20u);
  EXPECT_EQ(u32(acc(0) + 264), 1u);  // the first call's contact only
  expect_vec(vec(acc(0) + 32), force);
}

TEST_F(BodyContactsTest, SphereForceUsesTheSecondBodysMaterialVelocityAndOrientation) {
  // B at (3, 0, 0) turned half round about y: its sphere at body (1.5, 0, 0)
  // lies at world (1.5, 0, 0).
  make_body(0, 0, {0, 0, 0, 1});
  make_body(1, 1, {3.0f, 0, 0, 1});
  engine::store_vec4(base, body(1) + 64, {0, 1, 0, 0});
  add_sphere(0, {0, 0, 0, 0}, 1.0f);
  add_sphere(1, {1.5f, 0, 0, 0}, 1.0f, 3, 0x5);  // stiffness 5
  // A moves away from B at 2: v_n = 2 along n = (-1, 0, 0); force factor 4.
  engine::store_vec4(base, body(0) + 48, {-1.0f, 0, 0, 0});
  engine::store_vec4(base, body(1) + 48, {1.0f, 7.0f, 0, 0});
  put_f32(body(0) + 16, 4.0f);
  handle(0, 1);
  // f = (5 x 1.75 - 0.5 x 2) x 4 = 31.
  expect_vec(vec(acc(0) + 32), {-31.0f, 0, 0, 0});
  EXPECT_EQ(u32(acc(0) + 208 + 12), 1u);
  EXPECT_EQ(u32(acc(0) + 256), 8u);
  EXPECT_EQ(u32(acc(0) + 260), 5u);
  // A sum longer than the image's limit is rescaled to ONE's length.
  put_f32(0x82289490, 10.0f);
  handle(0, 1);
  expect_vec(vec(acc(0) + 32), {-1.0f, 0, 0, 0});
}

TEST_F(BodyContactsTest, SphereHandlerRefusals) {
  struct Case {
    const char* name;
    uint32_t a_class;
    float step;
    int32_t material;
  } cases[] = {{"first body class 4", 4, 1.0f, 0},
               {"step not above zero", 0, 0.0f, 0},
               {"material past the five", 0, 1.0f, 5},
               {"negative material", 0, 1.0f, -1}};
  for (const Case& c : cases) {
    make_body(0, c.a_class, {0, 0, 0, 1});
    make_body(1, 1, {1.5f, 0, 0, 1});
    add_sphere(0, {0, 0, 0, 0}, 1.0f);
    add_sphere(1, {0, 0, 0, 0}, 1.0f, c.material);
    put_f32(params(0) + 4, c.step);
    guest::fill_guest(base, acc(0), 0, 272);
    handle(0, 1);
    EXPECT_EQ(bytes(acc(0), 272), std::vector<uint8_t>(272, 0)) << c.name;
  }
}

TEST_F(BodyContactsTest, PassPicksTheHandlerOfTheClassPairAndSkipsWhatItCannotUse) {
  std::vector<uint32_t> calls;
  fake(kFakeHandler, [&](PPCContext& c, uint8_t*) {
    calls.push_back(guest::r32(c.r4));
    EXPECT_EQ(guest::r32(c.r5), acc(0));
    EXPECT_EQ(guest::r32(c.r6), params(0));
  });
  // A of class 5 (row 2), B of class 7 (column 2).
  put_u32(kHandlers + 24 * 2 + 4 * 2, kFakeHandler);
  struct Case {
    const char* name;
    int32_t a_index;
    uint32_t a_class;
    int32_t b_class;
    uint32_t capacity;
    bool called;
  } cases[] = {
      {"linked", 0, 5, 7, 20, true},
      {"a class read unsigned", 0, 0xFFFFFFFE, 7, 20, true},  // 4294967294 mod 3 = 2
      {"other row", 0, 4, 7, 20, false},
      {"negative second class", 0, 5, -3, 20, false},  // -3 mod 5 would be -3
      {"first index past the table", 16, 5, 7, 20, false},
      {"not registered", -1, 5, 7, 20, false},
      {"registry holds fewer entries", 0, 5, 7, 1, false},
  };
  for (const Case& c : cases) {
    calls.clear();
    make_body(0, c.a_class, {0, 0, 0, 1});
    make_body(1, static_cast<uint32_t>(c.b_class), {0, 0, 0, 1});
    put_u32(kRegistry + 4, 0b10);
    put_u32(kRegistry + 12 + 4, 0b01);
    put_u32(body(0) + 244, static_cast<uint32_t>(c.a_index));
    if (c.a_index >= 0) put_u32(kRegistry + 12 * c.a_index + 4, 0b10);
    put_u32(0x82B48580, c.capacity);
    guest::fill_guest(base, acc(0), 0xAA, 272);
    pass(0);
    EXPECT_EQ(calls, c.called ? std::vector<uint32_t>{body(1)} : std::vector<uint32_t>{}) << c.name;
    // The accumulator is rebuilt in any case.
    EXPECT_EQ(bytes(acc(0), 128), std::vector<uint8_t>(128, 0)) << c.name;
  }
  // A missing body, A itself and an empty slot are skipped too.
  make_body(0, 5, {0, 0, 0, 1});
  make_body(1, 7, {0, 0, 0, 1});
  put_u32(kRegistry + 4, 0b110);
  put_u32(kRegistry + 24, body(0));
  put_u32(0x82B48580, 20);
  calls.clear();
  put_u32(kRegistry + 12, 0);
  pass(0);
  EXPECT_TRUE(calls.empty());
  put_u32(kRegistry + 12, body(1));
  put_u32(kHandlers + 24 * 2 + 4 * 2, 0);
  pass(0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BodyContactsTest, PassCondensesWhatTheHandlersAdded) {
  fake(kFakeHandler, [&](PPCContext& c, uint8_t* b) {
    const uint32_t a = guest::r32(c.r5);
    engine::store_vec4(b, a + 32, {1, 2, 3, 4});
    engine::store_vec4(b, a + 64, {10, 20, 30, 40});
    engine::store_vec4(b, a + 48, {5, 0, 0, 1});
    engine::store_vec4(b, a + 80, {0, 6, 0, 2});
    engine::store_vec4(b, a + 112, {3, 6, 9, 12});
    engine::store_vec4(b, a + 128, {0, 3, 4, 7});
    engine::store_vec4(b, a + 144, {0, 0, 0, 7});
    engine::store_vec4(b, a + 160, {0.01f, 0.02f, 0, 7});  // squared 0.0005: kept
    guest::store_u32(b, a + 264, 3);
  });
  put_u32(kHandlers, kFakeHandler);
  make_body(0, 0, {0, 0, 0, 1});
  make_body(1, 0, {0, 0, 0, 1});
  link(0, 1);
  pass(0);
  expect_vec(vec(acc(0)), {11, 22, 33, 44});
  expect_vec(vec(acc(0) + 16), {5, 6, 0, 3});
  expect_vec(vec(acc(0) + 112), {1, 2, 3, 4});
  expect_vec(vec(acc(0) + 128), {0, 0.6f, 0.8f, 0});
  expect_vec(vec(acc(0) + 144), {0, 0, 0, 0});
  expect_vec(vec(acc(0) + 160), {0.01f, 0.02f, 0, 0});
}

}  // namespace
}  // namespace velra::test
