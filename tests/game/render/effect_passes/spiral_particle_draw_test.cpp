// The spiral particle draw passes: the quads of pool A in the bound target,
// the alpha byte of the vertex colour, pool B's clear, composite and resolve
// into the pool texture with the clear record kept, and the limits of the
// reserved block.
#include "render/effect_passes/particle_pass_test.h"
#include "render/effect_passes/spiral_particles.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::effect_passes::kSpiralPoolA;
using game::effect_passes::kSpiralPoolB;
using game::effect_passes::spiral_record;
using game::effect_passes::SpiralParticle;
using platform::d3d::CallLog;

constexpr uint32_t kPoolTexture = 0x834319DC, kSurface = 0x8398499C;
constexpr uint32_t kDepthTexture = 0x40620000, kTexture = 0x40630000;
constexpr uint32_t kClearRecord = 0x83DC4EE8 + 1236;

class SpiralParticleDrawTest : public ParticlePassTest {
 protected:
  // Where the screen composite bound the pool texture on sampler 0, by
  // position in the call log.
  std::vector<size_t> pool_texture_composites() const {
    // Matching on the pool texture keeps the particle draw out of the list: that draw also uses
    // sampler 0, but binds a texture of the effect resource there.
    std::vector<size_t> out;
    const auto records = CallLog().records();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].name == "SetTexture" && records[i].args[1] == 0 &&
          records[i].args[2] == kTexture)
        out.push_back(i);
    return out;
  }
  // Returns the log's length when the name is missing, so a position compared as "before" it
  // passes even then. The caller therefore also checks that a Resolve was logged.
  size_t position_of(std::string_view name) const {
    const auto records = CallLog().records();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].name == name) return i;
    return records.size();
  }

  void SetUp() override {
    ParticlePassTest::SetUp();
    place_scalar_sine_cosine(base);
    // The resource header and its data block share the scratch space, 0x1000 bytes apart, so the
    // pointer chain written below does not overlap the texture table.
    resource = scratch, resource_base = scratch + 0x1000;
    put_f32(0x82289470, 1.0f);        // K255: the alpha is the byte itself
    // KN and KP are the offsets from a pool B particle's centre to its corners. Unequal sizes, -2
    // and 3, make a swapped pair or a wrong sign show up in the vertices.
    put_f32(0x823EBF70, -2.0f);       // KN
    put_f32(0x821CB0C0, 3.0f);        // KP
    put_u32(0x8398498C, 0x40640000);  // vertex and pixel shader A
    put_u32(0x83984994, 0x40650000);
    put_u32(0x83984990, 0x40640100), put_u32(0x83984998, 0x40650100);
    put_u32(0x839849A4, kDepthTexture);
    put_u32(kPoolTexture, kTexture);
    put_u32(kSurface, 0x40660000);
    put_u32(0x8343199C, 320), put_u32(0x834319A0, 180);
    // The effect resource: its directory's first element 4, textures at
    // B + 12 + 0x100 (entry 4) and B + 12 + 0x200 (entry 5).
    put_u32(0x839850C4, resource);
    // The texture is reached in steps: the global points to the resource, its first word to a
    // second word, and that one to the data block B. The word at B + 20 gives the directory's
    // offset 0x40, whose element number 4 picks a 16-byte entry in the table at B + 660.
    put_u32(resource, resource + 16);
    put_u32(resource + 16, resource_base);
    put_u32(resource_base + 20, 0x40);
    put_u32(resource_base + 0x40 + 24, 4);
    put_u32(resource_base + 660 + 16 * 4, 0x100);
    put_u32(resource_base + 660 + 16 * 5, 0x200);
    // A clear record the pool B pass must leave as it was.
    const uint32_t record[6] = {2, 0x40670000, 3, 0x80402010, 0x3F000000, 7};
    // The values are planted so that they can be recognised later: the pool B clear takes its
    // colour, depth and stencil from this record, and the record must read the same after the
    // pass.
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearRecord + 4 * i, record[i]);
  }
  uint32_t resource = 0, resource_base = 0;
  // Returns a reference into guest memory, so what a test writes through it is what the pass
  // reads.
  SpiralParticle& a(uint32_t i) {
    return guest::at<SpiralParticle>(base, spiral_record(kSpiralPoolA, i));
  }
  SpiralParticle& b(uint32_t i) {
    return guest::at<SpiralParticle>(base, spiral_record(kSpiralPoolB, i));
  }
  // Fills in what a draw needs from a record. The pool's visible count is not touched, so a test
  // has to set it to match, or differ from it on purpose.
  void show(SpiralParticle& p, float x, float y, float z, float alpha, uint32_t flag = 1) {
    p.visible = flag;
    p.position[0] = x, p.position[1] = y, p.position[2] = z;
    p.colour = 0xFFFFFFFFu;
    p.alpha = alpha;
  }
  // Vertex v of the block at out: {x, y, z, colour, u, v}.
  std::vector<float> vertex(uint32_t out, uint32_t v) {
    const uint32_t at = out + 24 * v;
    // Leaves out the word at +12, which is a packed colour and would mean nothing as a float;
    // tests read it with u32 instead.
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 16), f32(at + 20)};
  }
  std::vector<uint32_t> clear_record() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 6; ++i) out.push_back(u32(kClearRecord + 4 * i));
    return out;
  }
};

TEST_F(SpiralParticleDrawTest, PoolAQuadsFaceTheCameraInTheBoundTarget) {
  a(5).half_size = 0.5f;
  show(a(5), 1.0f, 2.0f, 3.0f, 255.0f);
  // The count decides how much vertex space is reserved, four vertices a particle, and the flags
  // decide which records are written into it.
  put_u32(kSpiralPoolA.visible_count, 1);
  sub_82534468(ctx, base);

  EXPECT_EQ(states,
            (States{{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}}));
  const auto textures = CallLog().records("SetTexture");
  ASSERT_EQ(textures.size(), 2u);
  // The last argument is a mask with one bit for the sampler, bit 43 for sampler 0 and one bit
  // lower for the next, hence bit 42 below.
  EXPECT_EQ(textures[0].args,
            (std::vector<uint64_t>{device, 0, resource_base + 12 + 0x200, uint64_t{1} << 43}))
      << "the entry after pool B's";
  EXPECT_EQ(textures[1].args, (std::vector<uint64_t>{device, 1, kDepthTexture, uint64_t{1} << 42}));
  // Sampler 1 point-filtered while drawing, linear again afterwards.
  const auto mags = CallLog().records("SetMagFilter");
  ASSERT_EQ(mags.size(), 3u);
  EXPECT_EQ(mags[1].args, (std::vector<uint64_t>{device, 1, 0}));
  EXPECT_EQ(mags[2].args, (std::vector<uint64_t>{device, 1, 1}));
  // Sampler 1's fetch words start 24 bytes after sampler 0's at device + 1024. Its mip filter
  // field must hold 1 here, and so must both address fields.
  const uint32_t word3 = u32(device + 1024 + 24 + 12), word0 = u32(device + 1024 + 24);
  EXPECT_EQ((word3 >> 23) & 3, 1u);
  EXPECT_EQ((word0 >> 10) & 7, 1u);
  EXPECT_EQ((word0 >> 13) & 7, 1u);
  EXPECT_EQ(targets_bound(), std::vector<uint64_t>{}) << "no target of its own";

  const auto blocks = inline_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  // Primitive type 13 is the platform's quad list, so one particle needs four vertices and no
  // indices.
  EXPECT_EQ(blocks[0][0], 13u);
  EXPECT_EQ(blocks[0][1], 4u);
  EXPECT_EQ(blocks[0][2], 24u);
  const uint32_t out = static_cast<uint32_t>(blocks[0][3]);
  // The centre (1, 2, 3) with half size 0.5 gives x from 0.5 to 1.5 and y from 1.5 to 2.5, all at
  // z = 3. The corners start at the top left and run clockwise.
  EXPECT_EQ(vertex(out, 0), (std::vector<float>{0.5f, 2.5f, 3.0f, 0.0f, 0.0f}));
  EXPECT_EQ(vertex(out, 1), (std::vector<float>{1.5f, 2.5f, 3.0f, 1.0f, 0.0f}));
  EXPECT_EQ(vertex(out, 2), (std::vector<float>{1.5f, 1.5f, 3.0f, 1.0f, 1.0f}));
  EXPECT_EQ(vertex(out, 3), (std::vector<float>{0.5f, 1.5f, 3.0f, 0.0f, 1.0f}));
  for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(u32(out + 24 * v + 12), 0xFFFFFFFFu);
  EXPECT_EQ(u32(device + 40), u32(device + 13076)) << "block closed";
}

TEST_F(SpiralParticleDrawTest, TheAlphaByteIsTheTruncatedProductsLowByte) {
  // The product is cut towards zero and its low byte becomes the top byte of the colour. 127.5
  // gives 127 = 0x7F; 300.7 gives 300 = 0x12C, so 0x2C; -1.5 gives -1, so 0xFF. Values above 255
  // thus wrap and are not clamped.
  const std::pair<float, uint32_t> cases[] = {
      {127.5f, 0x7FFFFFFF}, {300.7f, 0x2CFFFFFF}, {-1.5f, 0xFFFFFFFF}, {0.0f, 0x00FFFFFF}};
  // The flags alternate between 1 and 2, since a record counts as visible with either. Quads are
  // 96 bytes apart, so quad i has its first colour at 96 x i + 12.
  for (uint32_t i = 0; i < 4; ++i) show(a(i), 0, 0, 0, cases[i].first, 1 + i % 2);  // flag 2 too
  put_u32(kSpiralPoolA.visible_count, 4);
  sub_82534468(ctx, base);
  const uint32_t out = static_cast<uint32_t>(inline_blocks().at(0)[3]);
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(u32(out + 96 * i + 12), cases[i].second) << cases[i].first;
}

TEST_F(SpiralParticleDrawTest, PoolBAccumulatesIntoThePoolTexture) {
  // The last of the 500 records is used, so a loop that stops early would draw nothing.
  show(b(499), 0.0f, 0.0f, 0.0f, 10.0f);
  put_u32(kSpiralPoolB.visible_count, 1);
  // These four floats scale the channels of the clear colour. The record's 0x80402010 is alpha,
  // red, green, blue; a byte goes into the low mantissa bits of 1.0, so red 0x40 becomes
  // 0x3F800040 before the doubling.
  put_f32(0x823E7CE0, 2.0f), put_f32(0x823E7CE4, 2.0f);
  put_f32(0x823E7CE8, 2.0f), put_f32(0x823E7CEC, 2.0f);
  const std::vector<uint32_t> before = clear_record();
  sub_82533470(ctx, base);

  // The pool's own surface is bound without a depth buffer, and afterwards the main colour and
  // depth targets must be back for the passes that follow.
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{0x40660000, kMainColour}));
  EXPECT_EQ(depths_bound(), (std::vector<uint64_t>{0, kMainDepth}));
  const auto clears = CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 15u);
  const uint32_t rect = static_cast<uint32_t>(clears[0].args[2]);
  EXPECT_EQ(u32(rect + 8), 320u);
  EXPECT_EQ(u32(rect + 12), 180u);
  const uint32_t colour = static_cast<uint32_t>(clears[0].args[3]);
  // Red 0x40: (1 + 0x40 x 2^-23) x 2.
  EXPECT_EQ(f32(colour), 2.0f * std::bit_cast<float>(0x3F800040u));
  EXPECT_EQ(f32(colour + 12), 2.0f * std::bit_cast<float>(0x3F800080u)) << "alpha";
  // Depth and stencil come from the planted record: 0x3F000000 is 0.5 as a float, and the stencil
  // is 7.
  EXPECT_EQ(clears[0].args[4], platform::d3d::float_bits(0.5));
  EXPECT_EQ(clears[0].args[5], 7u);

  const uint32_t out = static_cast<uint32_t>(inline_blocks().at(0)[3]);
  // The particle sits at the origin, so its corners are the offsets themselves: vertex 0 is (KN,
  // KP) = (-2, 3) and the opposite vertex 2 is (KP, KN) = (3, -2).
  EXPECT_EQ(vertex(out, 0)[0], -2.0f);
  EXPECT_EQ(vertex(out, 0)[1], 3.0f);
  EXPECT_EQ(vertex(out, 2)[0], 3.0f);
  EXPECT_EQ(vertex(out, 2)[1], -2.0f);
  EXPECT_EQ(CallLog().records("SetTexture")[0].args[2], resource_base + 12 + 0x100);

  // The composite draws the pool texture over the cleared surface, resolves
  // nothing itself, and the surface is resolved into the pool texture after.
  const auto composites = pool_texture_composites();
  ASSERT_EQ(composites.size(), 1u);
  // The order matters: the composite reads the old contents of the pool texture, and the resolve
  // then overwrites them. This is how the picture accumulates from frame to frame.
  EXPECT_LT(composites[0], position_of("Resolve"));
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u) << "the composite resolves nothing";
  EXPECT_EQ(resolves[0].args[1], 0u);
  EXPECT_EQ(resolves[0].args[2], 0u);
  EXPECT_EQ(resolves[0].args[3], kTexture);
  EXPECT_EQ(resolves[0].args[4], 0u);
  EXPECT_EQ(resolves[0].args[9], 7u);
  EXPECT_EQ(clear_record(), before);
}

TEST_F(SpiralParticleDrawTest, PoolBWithNothingVisibleTouchesNothing) {
  // A stale flag must not start the pass: the count of 0 alone ends it before a target is bound or
  // a state set.
  show(b(0), 0, 0, 0, 1.0f);  // flagged, but the count says none
  sub_82533470(ctx, base);
  EXPECT_EQ(CallLog().size(), 0u);
  EXPECT_TRUE(pool_texture_composites().empty());
  EXPECT_TRUE(states.empty());
}

TEST_F(SpiralParticleDrawTest, NoMoreQuadsThanTheBlockHolds) {
  // Three records are flagged but the count of 2 reserves 8 vertices, or 192 bytes. The writer
  // must stop there, as the third quad would land in memory behind the block; its colour would be
  // non-zero, so a 0 at that place proves it was not written.
  for (uint32_t i = 0; i < 3; ++i) show(a(10 + i), 1.0f, 1.0f, 1.0f, 1.0f);
  put_u32(kSpiralPoolA.visible_count, 2);
  sub_82534468(ctx, base);
  const auto blocks = inline_blocks();
  ASSERT_EQ(blocks.at(0)[1], 8u);
  const uint32_t out = static_cast<uint32_t>(blocks[0][3]);
  EXPECT_EQ(u32(out + 2 * 96 + 12), 0u) << "nothing behind the block";
}

TEST_F(SpiralParticleDrawTest, PoolBWithoutVertexSpaceStillRestoresTheClearRecord) {
  show(b(1), 0, 0, 0, 1.0f);
  put_u32(kSpiralPoolB.visible_count, 1);
  starve_command_buffer();
  const std::vector<uint32_t> before = clear_record();
  sub_82533470(ctx, base);
  // The clear comes before the vertex space is asked for, so it is still logged. Composite and
  // resolve are skipped, yet the record and the main targets must be restored on this path too.
  EXPECT_EQ(CallLog().records("Clear").size(), 1u);
  EXPECT_TRUE(pool_texture_composites().empty());
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(targets_bound().back(), kMainColour);
  // A complete draw logs three calls, the third setting sampler 1 back to linear. That reset
  // follows the draw, so two remain here.
  EXPECT_EQ(CallLog().records("SetMagFilter").size(), 2u) << "sampler 1 not reset";
}

}  // namespace
}  // namespace velra::test
