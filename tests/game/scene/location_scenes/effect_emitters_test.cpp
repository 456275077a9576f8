// The particle emitter's initialise and reset, and its draw: nothing but the
// buffer flip without quads, the two quad passes with their blend factors,
// and the end of the draw when the device has no room.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/render_context.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kEmitter = 0x83E40000;
constexpr uint32_t kDevice = 0x83E48000;
constexpr uint32_t kCommands = 0x83E60000;  // the device's command buffer
constexpr uint32_t kOwner = 0x83E41000;
constexpr uint32_t kContext = 0x83DC4EE8;

class EmitterPoolSetupTest : public GameTest {};

TEST_F(EmitterPoolSetupTest, InitialiseInstallsDefaultsForZeroCallbacksAndTheDeclarationOnce) {
  int creations = 0;
  // The fake stores a non-zero word where r5 points, so the second initialise finds a declaration
  // already made and the count stays at 1.
  fake(0x82410D68, [&](PPCContext& x, uint8_t*) {
    ++creations;
    EXPECT_EQ(r32(x.r3), kContext);
    EXPECT_EQ(r32(x.r4), 0x82B77150u);
    put_u32(r32(x.r5), 0x83E42000);
  });
  // The callbacks in r5, r6 and r7 land at +84, +88 and +92. The two calls use opposite patterns
  // of zeros, so each slot is seen once with its default and once with the address it was given.
  ctx.r3 = kEmitter;
  ctx.r4 = 6;
  ctx.r5 = 0;
  ctx.r6 = 0x82501000;
  ctx.r7 = 0;
  sub_82628408(ctx, base);
  EXPECT_EQ(u32(kEmitter + 52), 6u);
  EXPECT_EQ(u32(kEmitter + 84), 0x82576058u);
  EXPECT_EQ(u32(kEmitter + 88), 0x82501000u);
  EXPECT_EQ(u32(kEmitter + 92), 0x8296E490u);
  ctx.r3 = kEmitter + 0x100;
  ctx.r4 = 1;
  ctx.r5 = 0x82502000;
  ctx.r6 = 0;
  ctx.r7 = 0x82503000;
  sub_82628408(ctx, base);
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(u32(kEmitter + 0x100 + 84), 0x82502000u);
  EXPECT_EQ(u32(kEmitter + 0x100 + 88), 0x826281F0u);
  EXPECT_EQ(u32(kEmitter + 0x100 + 92), 0x82503000u);
}

TEST_F(EmitterPoolSetupTest, ResetChainsEveryParticleIntoTheFreeList) {
  put_f32(0x823E9434, 0.25f);  // Z
  put_f32(0x82063DE0, 1.0f);   // F
  constexpr uint32_t kParticles = 0x83E50000;
  for (uint32_t count : {3u, 1u}) {
    SCOPED_TRACE(count);
    // The pattern covers four records of 128 bytes, one more than the largest count, so it shows
    // both a field that reset leaves alone and a write past the array.
    for (uint32_t i = 0; i < 128 * 4; i += 4) put_u32(kParticles + i, 0xEEEEEEEE);
    put_u32(kEmitter + 4, 0x83E5F000);
    ctx.r3 = kEmitter;
    ctx.r4 = kParticles;
    ctx.r5 = count;
    ctx.r6 = 0x83E51000;
    ctx.r7 = 0x83E52000;
    ctx.r8 = 0x83E53000;
    ctx.r9 = 0x83E54000;
    sub_826282F0(ctx, base);
    const uint32_t words[] = {0,          kParticles, kParticles, 0x83E51000,
                              0x83E52000, 0x83E53000, 0x83E54000};
    // The word at +4 was made non-zero beforehand, so its 0 here shows that reset clears it; +8
    // and +12 both name the first particle.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u32(kEmitter + 4 + 4 * i), words[i]) << i;
    EXPECT_EQ(u32(kEmitter + 48), count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t p = kParticles + 128 * i;
      // +108 links to the next particle and +112 to the previous one, with 0 at the ends: of
      // three, the middle one links to both neighbours, and a single particle has 0 in both.
      EXPECT_EQ(u32(p + 108), i + 1 < count ? p + 128 : 0u) << i;
      EXPECT_EQ(u32(p + 112), i > 0 ? p - 128 : 0u) << i;
      EXPECT_EQ(u32(p), 0u);
      EXPECT_EQ(u32(p + 16), 0xEEEEEEEEu);  // the previous position is kept
      EXPECT_EQ(f32(p + 80), 0.25f);
      EXPECT_EQ(f32(p + 84), 1.0f);
      EXPECT_EQ(u32(p + 104), 1u);
      EXPECT_EQ(u32(p + 116), 0u);
    }
    EXPECT_EQ(u32(kParticles + 128 * count), 0xEEEEEEEEu);  // nothing past the array
  }
}

class EmitterPoolDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kContext + 72, kDevice);
    put_u32(kDevice + 13184, kCommands);  // an empty command buffer
    put_u32(kDevice + 40, kCommands);
    put_u32(kDevice + 48, kCommands + 0x10000);
    // All four fakes append to one list, so the order between them is checked too. Calls to
    // 0x8273C920 are noted by r4 and r5, the state and its value, the others by their address and
    // r3.
    for (uint32_t target : {0x82554C58u, 0x8273E018u, 0x8273C920u, 0x8273C830u}) {
      fake(target, [this, target](PPCContext& x, uint8_t*) {
        calls.push_back(target == 0x8273C920 ? fmt::format("state {} {}", r32(x.r4), r32(x.r5))
                                             : fmt::format("{:08X} {:08X}", target, r32(x.r3)));
      });
    }
    // Buffer 1: two quads, streaks at A1, quads at B1.
    put_u32(kEmitter + 44, 1);
    // The word at +44 picks the buffer: with 1, the draw takes its quad count from +36 and its
    // arrays from +20 and +28.
    put_u32(kEmitter + 36, 2);
    put_u32(kEmitter + 20, 0x83E44000);
    put_u32(kEmitter + 28, 0x83E45000);
    // Two quads of four 24-byte vertices make 192 bytes. One array counts up and the other down,
    // so the copied blocks can be told apart.
    for (uint32_t i = 0; i < 192; ++i) {
      put_u8(0x83E44000 + i, static_cast<uint8_t>(i));
      put_u8(0x83E45000 + i, static_cast<uint8_t>(255 - i));
    }
  }
  void draw() {
    ctx.r3 = kEmitter;
    ctx.r4 = kOwner;
    sub_826291D8(ctx, base);
  }
  std::vector<uint32_t> vertex_blocks() const {
    std::vector<uint32_t> out;
    // Argument 4 of the record is the address the vertices are written to, or 0 when the device
    // has no room.
    for (const auto& r : platform::d3d::CallLog().records("BeginVertices"))
      out.push_back(static_cast<uint32_t>(r.args[4]));
    return out;
  }
  std::vector<std::string> calls;
};

TEST_F(EmitterPoolDrawTest, WithoutQuadsOnlyTheBufferFlips) {
  put_u32(kEmitter + 36, 0);
  draw();
  EXPECT_EQ(u32(kEmitter + 44), 0u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  EXPECT_EQ(u32(kContext + 76) >> 24, 0u);  // tracking not started
  draw();                                   // buffer 0 is empty too
  EXPECT_EQ(u32(kEmitter + 44), 1u);
}

TEST_F(EmitterPoolDrawTest, StreaksBlendThenQuadsBlendOrAdd) {
  for (uint32_t additive : {0u, 1u}) {
    SCOPED_TRACE(additive);
    calls.clear();
    platform::d3d::CallLog().clear();
    put_u32(kDevice + 40, kCommands);
    // Each draw flips the buffer, so buffer 1 is selected again; otherwise the second round would
    // turn to buffer 0, which was given no quads.
    put_u32(kEmitter + 44, 1);
    put_u32(kEmitter + 56, additive);
    draw();
    std::vector<std::string> expected = {"82554C58 00000000", "8273E018 83DC5D40", "state 96 0",
                                         "state 40 1",        "state 48 0",        "state 108 0",
                                         "state 60 1",        "state 56 0",        "state 80 0",
                                         "state 72 6",        "state 76 7"};
    // The additive case differs only in setting state 76 to 1 for the second pass; the streaks use
    // 7 in both rounds.
    if (additive) expected.push_back("state 76 1");
    expected.push_back("8273C830 83DC4EE8");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(guest::load_u8(base, kContext + 76), 1);  // tracking started for the draw
    const auto blocks = vertex_blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(bytes(blocks[0], 192), bytes(0x83E45000, 192));  // array A first
    EXPECT_EQ(bytes(blocks[1], 192), bytes(0x83E44000, 192));
    const auto begin = platform::d3d::CallLog().records("BeginVertices");
    EXPECT_EQ(begin[0].args[1], 13u);  // a quad list of 8 vertices of 24 bytes
    EXPECT_EQ(begin[0].args[2], 8u);
    EXPECT_EQ(begin[0].args[3], 24u);
    // No resource block: sampler 0 takes no texture.
    const auto textures = platform::d3d::CallLog().records("SetTexture");
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].args[1], 0u);
    EXPECT_EQ(textures[0].args[2], 0u);
    EXPECT_EQ(u32(kEmitter + 44), 0u);
    // Cleared so that the next round's draw has to start tracking itself; the check above would
    // otherwise pass on the old flag.
    guest::store_u8(base, kContext + 76, 0);
  }
}

TEST_F(EmitterPoolDrawTest, NoRoomForTheStreaksEndsTheDrawButTheBufferStillFlips) {
  put_u32(kDevice + 13184, 0);  // no command buffer
  // Additive is set on purpose: its extra "state 76 1" belongs to the second pass, so its absence
  // below shows that the draw stopped after the streaks.
  put_u32(kEmitter + 56, 1);
  draw();
  EXPECT_EQ(calls.back(), "8273C830 83DC4EE8");
  EXPECT_EQ(calls[calls.size() - 2], "state 76 7");  // no additive pass
  // A single request, answered with 0: the second pass never asks for vertices.
  EXPECT_EQ(vertex_blocks(), (std::vector<uint32_t>{0}));
  EXPECT_EQ(u32(kEmitter + 44), 0u);
}

}  // namespace
}  // namespace velra::test
