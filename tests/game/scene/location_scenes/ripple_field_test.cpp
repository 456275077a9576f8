// The ripple field: slot textures from the stage pools, the initial fill, the
// simulation step with its toggle, the window re-centring, and the water
// surface's draw state and restore.
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "render/effect_passes/particle_pass_test.h"

namespace velra::test {
namespace {

using guest::r32;
using platform::d3d::CallLog;

// Runs the ripple field's guest routines against recorded device calls and checks what each leaves
// in the call log, the render state list and guest memory. The fixture seeds the words that the
// routines read, and a test then fills a record, loads the argument registers and calls its
// routine. The tests that draw with a slot's textures publish that slot by hand, so they don't
// depend on the set-up routine, which has a test of its own. The record ties the routines
// together: its slot, ready word, toggle, origin, last shift and window size are passed from one
// to the next through memory.
constexpr uint32_t kRecord = 0x83E44000;
constexpr uint32_t kLook = 0x83E44100;
// The first word of each pool points here, and the allocator's address sits at +8, so the routine
// reaches the fake through an indirect call.
constexpr uint32_t kPoolClass = 0x83E44200;
constexpr uint32_t kPools[2] = {0x83E44300, 0x83E44400};
constexpr uint32_t kAllocate = 0x82A79640;
// This lies on a page boundary, so rounding a pool's used count up to a page also puts the
// returned address on one.
constexpr uint32_t kPoolBase = 0x83E50000;
constexpr uint32_t kTrackedSetters = 0x82A79660;  // the device's address U / V setters

// Shader objects placed in the shared words.
constexpr uint32_t kVs1 = 0x40600010, kVs2 = 0x40600020;
// All addresses here are distinct, so a logged call shows exactly which shader or surface was
// bound.
constexpr uint32_t kPs[6] = {0x40610000, 0x40610010, 0x40610020,
                             0x40610030, 0x40610040, 0x40610050};
constexpr uint32_t kHeightSurface = 0x40620000, kMapSurface = 0x40620100;

class RippleFieldTest : public ParticlePassTest {
 protected:
  void SetUp() override {
    ParticlePassTest::SetUp();
    put_u32(0x83986328, kVs1);
    put_u32(0x8398632C, kVs2);
    for (uint32_t i = 0; i < 6; ++i) put_u32(0x83986330 + 4 * i, kPs[i]);
    put_u32(0x834C0A24, 0x40630000);  // the rectangle's declaration
    put_u32(0x82E537E8, kHeightSurface);
    put_u32(0x82E53808, kMapSurface);
    // These three floats and the 1/256 below are the four components expected later in pixel
    // constant 30.
    put_f32(0x83C9B818, 0.25f);
    put_f32(0x83C9B81C, -0.5f);
    put_f32(0x83C9B824, 0.75f);
    put_f32(0x823EB940, 1.0f / 256);
    // The engine's tracked address setters (device +444, +448) write the
    // field the way the direct form does, and are traced.
    for (const uint32_t type : {1u, 2u}) {
      // Type 1 is U and type 2 is V. Type 1 gives 0x82A79664, stored at device +444, and type 2
      // gives 0x82A79668, stored at +448.
      const uint32_t setter = kTrackedSetters + 4 * type;
      put_u32(device + 440 + 4 * type, setter);
      fake(setter, [this, type](PPCContext& c, uint8_t* b) {
        const uint32_t sampler = r32(c.r4), value = r32(c.r5);
        tracked.push_back({sampler, type, value});
        // Each sampler has 24 bytes of state from device +1024, with the U mode in bits 10 to 12
        // and the V mode in bits 13 to 15. Sampler 10 is therefore at +1264, and mode 2 on U sets
        // 0x800 there. The value is not masked, so it has to fit in three bits.
        const uint32_t word = r32(c.r3) + 1024 + 24 * sampler, shift = type == 1 ? 10 : 13;
        guest::store_u32(b, word, (guest::load_u32(b, word) & ~(7u << shift)) | (value << shift));
      });
    }
  }
  // Slot s's published textures: height texture k and the surface map.
  uint32_t height(uint32_t s, uint32_t k) const { return u32(0x834C0C20 + 4 * (2 * s + k)); }
  // One word per slot, unlike the height table, which holds two words per slot.
  uint32_t map(uint32_t s) const { return u32(0x8398634C + 4 * s); }
  // Leaves the tables as the set-up routine would, using the same header addresses that the set-up
  // test expects. Headers are 52 bytes apart: slot 1 gets 0x834C0BEC and 0x834C0B84 for its
  // heights and 0x834C0A5C for its map. The slot number also goes into the record's first word.
  void publish_slot(uint32_t s) {
    put_u32(0x834C0C20 + 8 * s, 0x834C0BB8 + 52 * s);
    put_u32(0x834C0C24 + 8 * s, 0x834C0B50 + 52 * s);
    put_u32(0x8398634C + 4 * s, 0x834C0A28 + 52 * s);
    put_u32(kRecord, s);
  }
  // The fourth argument of each resolve is its destination texture, so this list gives the order
  // in which textures were written.
  std::vector<uint64_t> resolves() const {
    std::vector<uint64_t> out;
    for (const auto& r : CallLog().records("Resolve")) out.push_back(r.args[3]);
    return out;
  }
  // Pass shift 10 for U and 13 for V. This reads the device word itself, so it sees modes set
  // directly as well as through the setters.
  uint32_t address_mode(uint32_t sampler, uint32_t shift) const {
    return (u32(device + 1024 + 24 * sampler) >> shift) & 7;
  }
  // Reads constant n from a bank of four-float registers that starts `shadow` bytes into the
  // device.
  std::array<float, 4> constant(uint32_t shadow, uint32_t n) const {
    const uint32_t at = device + shadow + 16 * n;
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
  // The pixel bank follows 256 vertex constants of 16 bytes each: 1792 + 4096 = 5888.
  std::array<float, 4> pixel_constant(uint32_t n) const { return constant(5888, n); }
  std::array<float, 4> vertex_constant(uint32_t n) const { return constant(1792, n); }

  // One call to a faked address setter. Modes written straight into the device word leave no
  // entry, so the list tells the two routes apart.
  struct Tracked {
    uint32_t sampler, type, value;
    bool operator==(const Tracked&) const = default;
  };
  std::vector<Tracked> tracked;
};

// Covers the choice of pool from slot and code, the page alignment of each texture and the
// published tables.
TEST_F(RippleFieldTest, SlotTexturesComeFromTheSlotsStagePoolEachOnAPage) {
  struct Take {
    uint32_t pool, bytes;
  };
  std::vector<Take> takes;
  for (const uint32_t pool : kPools) put_u32(pool, kPoolClass);
  put_u32(kPoolClass + 8, kAllocate);
  // A bump allocator: it returns the base plus the old used count, then advances the count at pool
  // +20 by the bytes asked for.
  fake(kAllocate, [&](PPCContext& c, uint8_t* b) {
    const uint32_t pool = r32(c.r3), bytes = r32(c.r4);
    takes.push_back({pool, bytes});
    const uint32_t used = guest::load_u32(b, pool + 20);
    guest::store_u32(b, pool + 20, used + bytes);
    c.r3 = kPoolBase + used;
  });
  // The entry is 2 * code + slot: code 43 in slot 1 gives 87 and code 7 in slot 0 gives 14. Code
  // 44 in slot 1 lands on entry 1, the one code 0 would use. The used counts cover padding of
  // 0xDCC, 0, 0xFF0 and a single byte.
  const struct {
    uint32_t slot;
    uint8_t code;
    uint32_t entry;  // of the pool table 0x82B82CF8
    uint32_t used;
  } cases[] = {{0, 0, 0, 0x1234}, {1, 43, 87, 0x3000}, {1, 44, 1, 0x0010}, {0, 7, 14, 0x2FFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("slot {} code {}", c.slot, c.code));
    takes.clear();
    CallLog().clear();
    // Only the expected table entry is pointed at the pool for this case, and the takes below
    // confirm that the pool was reached.
    put_u32(0x82B82CF8 + 4 * c.entry, kPools[c.slot]);
    put_u8(0x833B851C + c.slot, c.code);
    put_u32(kPools[c.slot] + 20, c.used);
    // A value that is no slot, so the check below proves that the routine wrote the record.
    put_u32(kRecord, 0xEE);
    ctx.r3 = kRecord;
    ctx.r4 = c.slot;
    ctx.r5 = 2;
    sub_82629760(ctx, base);

    EXPECT_EQ(u32(kRecord), c.slot);
    const uint32_t offset = 52 * c.slot;
    // In the order the routine sets them up: map, height 0, height 1.
    const uint32_t headers[3] = {0x834C0A28 + offset, 0x834C0BB8 + offset, 0x834C0B50 + offset};
    EXPECT_EQ(map(c.slot), headers[0]);
    EXPECT_EQ(height(c.slot, 0), headers[1]);
    EXPECT_EQ(height(c.slot, 1), headers[2]);

    const auto set_ups = CallLog().records("SetTextureHeader");
    const auto placed = CallLog().records("OffsetResourceAddress");
    ASSERT_EQ(set_ups.size(), 3u);
    ASSERT_EQ(placed.size(), 3u);
    // Two takes per texture, since the padding take is made even when it asks for 0 bytes.
    ASSERT_EQ(takes.size(), 6u);
    // Replays the pool's used count alongside the fake, so each texture's padding depends on the
    // sizes taken before it.
    uint32_t used = c.used;
    for (uint32_t t = 0; t < 3; ++t) {
      const auto& a = set_ups[t].args;
      // The first texture, the map, has its own format, and the two heights share the other.
      const uint64_t format = t == 0 ? 0x18280186 : 0x2DA2ABA4;
      EXPECT_EQ(std::vector<uint64_t>(a.begin(), a.begin() + 10),
                (std::vector<uint64_t>{256, 256, 1, 0, format, 0, 0, 0xFFFFFFFF, 0, headers[t]}));
      // A padding take up to the next page (0 bytes when already on one),
      // then the texture's own bytes, whose address the header takes.
      const uint32_t pad = (0x1000 - used % 0x1000) % 0x1000;
      EXPECT_EQ(takes[2 * t].pool, kPools[c.slot]);
      EXPECT_EQ(takes[2 * t].bytes, pad) << t;
      // The eleventh logged value of the header set-up is the texture's size in bytes.
      EXPECT_EQ(takes[2 * t + 1].bytes, a[10]) << t;
      EXPECT_EQ(placed[t].args, (std::vector<uint64_t>{headers[t], kPoolBase + used + pad}));
      used += pad + static_cast<uint32_t>(a[10]);
    }
  }

  // A slot other than 0 and 1 has no textures: refused, nothing changes.
  takes.clear();
  CallLog().clear();
  // Sixteen bytes cover the height pairs of both slots.
  const auto words = bytes(0x834C0C20, 16);
  put_u32(kRecord, 0xEE);
  ctx.r3 = kRecord;
  ctx.r4 = 2;
  sub_82629760(ctx, base);
  EXPECT_EQ(u32(kRecord), 0xEEu);
  EXPECT_TRUE(takes.empty());
  EXPECT_EQ(CallLog().size(), 0u);
  EXPECT_EQ(bytes(0x834C0C20, 16), words);
}

TEST_F(RippleFieldTest, InitialFillResolvesBothHeightsThenTheMapAndRestoresTheTargets) {
  publish_slot(1);
  // A nonzero count makes the fill send the vertex booleans once and clear the count, which the
  // second call below relies on.
  put_u32(0x83DC5D40 + 2536, 2);  // a palette count left by a model draw
  ctx.r3 = kRecord;
  sub_82629BA0(ctx, base);

  EXPECT_EQ(resolves(), (std::vector<uint64_t>{height(1, 0), height(1, 1), map(1)}));
  // The height surface is bound once although two heights are resolved, so both textures get the
  // same contents. Depth is unbound for both surfaces and comes back with the main colour target.
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{kHeightSurface, kMapSurface, kMainColour}));
  EXPECT_EQ(depths_bound(), (std::vector<uint64_t>{0, 0, kMainDepth}));
  // States 40 and 48 are switched off for the fill and on again at the end, while 96 and 60 stay
  // at 0.
  EXPECT_EQ(states, (States{{40, 0}, {48, 0}, {96, 0}, {60, 0}, {40, 1}, {48, 1}}));
  const auto vs = CallLog().records("SetVertexShader");
  const auto ps = CallLog().records("SetPixelShader");
  ASSERT_EQ(vs.size(), 1u);  // vertex shader 2 stays for the map pass
  EXPECT_EQ(vs[0].args[1], kVs2);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0].args[1], kPs[1]);
  EXPECT_EQ(ps[1].args[1], kPs[4]);
  EXPECT_EQ(u32(device + 11536), 0x40630000u);
  const auto booleans = CallLog().records("SetVertexShaderConstantB");
  ASSERT_EQ(booleans.size(), 1u);
  EXPECT_EQ(booleans[0].args, (std::vector<uint64_t>{device, 16, 3, 1, 1, 1}));
  EXPECT_EQ(u32(0x83DC5D40 + 2536), 0u);
  EXPECT_EQ(pixel_constant(30), (std::array<float, 4>{0.25f, -0.5f, 0.75f, 1.0f / 256}));
  const auto textures = CallLog().records("SetTexture");
  ASSERT_EQ(textures.size(), 1u);
  // The map pass reads height 0 through sampler 10.
  EXPECT_EQ(textures[0].args, (std::vector<uint64_t>{device, 10, height(1, 0), 1ull << 33}));
  EXPECT_EQ(address_mode(10, 10), 1u);
  EXPECT_EQ(address_mode(10, 13), 1u);
  EXPECT_EQ(inline_blocks().size(), 2u);

  // Without a palette count no booleans are sent.
  CallLog().clear();
  sub_82629BA0(ctx, base);
  EXPECT_TRUE(CallLog().records("SetVertexShaderConstantB").empty());
}

// One step is four passes. With the toggle at 0, the first two rewrite each height from itself,
// the third reads both and writes height 1, and the fourth makes the map from height 1.
TEST_F(RippleFieldTest, StepAlternatesTheFieldsAndLeavesTheSamplersAtModeZero) {
  publish_slot(0);
  put_f32(kRecord + 20, 2.0f);  // the last shift
  put_f32(kRecord + 24, -1.0f);
  // The shift is divided by the window size to give pixel constant 29: 2 / 8 = 0.25 and -1 / 4 =
  // -0.25.
  put_f32(kRecord + 36, 8.0f);
  put_f32(kRecord + 40, 4.0f);
  put_f32(0x823E9434, -0.0f);  // K0, told apart from untouched zeros by its sign
  for (uint32_t i = 0; i < 16; ++i) put_f32(0x834C0B10 + 4 * i, 10.0f + i);
  put_u32(kRecord + 8, 0);
  ctx.r3 = kRecord;
  sub_8262B080(ctx, base);

  const uint64_t h0 = height(0, 0), h1 = height(0, 1);
  EXPECT_EQ(resolves(), (std::vector<uint64_t>{h0, h1, h1, map(0)}));
  // The toggle flips after the step, so the field just written becomes the first one read next
  // time.
  EXPECT_EQ(u32(kRecord + 8), 1u);
  const auto textures = CallLog().records("SetTexture");
  std::vector<std::pair<uint64_t, uint64_t>> bound;
  for (const auto& t : textures) bound.push_back({t.args[1], t.args[2]});
  EXPECT_EQ(bound, (std::vector<std::pair<uint64_t, uint64_t>>{
                       {10, h0}, {10, h1}, {10, h0}, {11, h1}, {10, h1}}));
  EXPECT_EQ(pixel_constant(29), (std::array<float, 4>{0.25f, -0.25f, -0.0f, -0.0f}));
  // Negative zero compares equal to zero as a float, so only the bit pattern proves that K0 was
  // copied.
  EXPECT_EQ(u32(device + 5888 + 16 * 29 + 8), 0x80000000u);
  // The sixteen floats go out in fours to descending registers: 10 to 13 in constant 28, down to
  // 22 to 25 in constant 25.
  for (uint32_t i = 0; i < 4; ++i) {
    const float b = 10.0f + 4 * i;
    EXPECT_EQ(pixel_constant(28 - i), (std::array<float, 4>{b, b + 1, b + 2, b + 3})) << i;
  }
  EXPECT_EQ(pixel_constant(30)[3], 1.0f / 256);
  // Pass 3 clamps sampler 10 along U only (V directly to 1), sampler 11 along
  // both; pass 4 clamps sampler 10; the end puts all four modes back to 0.
  EXPECT_EQ(tracked, (std::vector<Tracked>{{10, 1, 2},
                                           {11, 1, 2},
                                           {11, 2, 2},
                                           {10, 1, 2},
                                           {10, 2, 2},
                                           {10, 1, 0},
                                           {10, 2, 0},
                                           {11, 1, 0},
                                           {11, 2, 0}}));
  for (const uint32_t s : {10u, 11u}) {
    EXPECT_EQ(address_mode(s, 10), 0u) << s;
    EXPECT_EQ(address_mode(s, 13), 0u) << s;
  }
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{kHeightSurface, kMapSurface, kMainColour}));
  EXPECT_EQ(states, (States{{40, 0}, {48, 0}, {96, 0}, {60, 0}, {40, 1}, {48, 1}}));
  EXPECT_EQ(inline_blocks().size(), 4u);
  // The object transform (slot 2) is the identity.
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_EQ(f32(0x83DC7260 + 128 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f) << i;

  // The next step reads the fields the other way round.
  CallLog().clear();
  ctx.r3 = kRecord;
  sub_8262B080(ctx, base);
  // With the toggle at 1 the heights swap roles throughout, and the map still comes last.
  EXPECT_EQ(resolves(), (std::vector<uint64_t>{h1, h0, h0, map(0)}));
  EXPECT_EQ(u32(kRecord + 8), 0u);
}

TEST_F(RippleFieldTest, RecentringMovesTheOriginInWholeTexelSteps) {
  put_f32(0x820BD90C, 0.5f);   // Q1
  put_f32(0x821E2F24, 64.0f);  // Q2: texels across the window
  // Replaces the fixture's 1/256, because this word has to be the reciprocal of the texel count
  // above.
  put_f32(0x823EB940, 1.0f / 64);
  put_f32(kRecord + 36, 32.0f);
  put_f32(kRecord + 40, 16.0f);
  // Repeats the routine's arithmetic, including the fused multiply-add, because the checks below
  // are exact. For c = 5.3 and size 32, 5.3 / 32 * 64 = 10.6 truncates to 10, and 10 * 32 / 64 -
  // 16 = -11.
  const auto origin = [](float c, float size) {
    const int32_t i = guest::to_s32(c / size * 64.0f);
    return guest::fma(static_cast<float>(i) * size, 1.0f / 64, -(size * 0.5f));
  };
  // A texel step is 32 / 64 = 0.5 in x and 16 / 64 = 0.25 in z. A centre z of -2.6 gives -10.4
  // steps, cut to -10, so the origin is -2.5 - 8 = -10.5.
  const struct {
    float old_x, old_z, cx, cz;
  } cases[] = {
      {-16.0f, -8.0f, 0.0f, 0.0f},   // on the grid already: no shift
      {-16.0f, -8.0f, 0.3f, 0.1f},   // less than one texel step: the same
      {-16.0f, -8.0f, 5.3f, -2.6f},  // whole steps; negative ones truncate toward 0
      {3.0f, 1.0f, 100.75f, 33.3f},  // from off the grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.cx, c.cz));
    put_f32(kRecord + 12, c.old_x);
    put_f32(kRecord + 16, c.old_z);
    ctx.r3 = kRecord;
    ctx.f1 = c.cx;
    ctx.f2 = c.cz;
    sub_8262AFC8(ctx, base);
    const float x = origin(c.cx, 32.0f), z = origin(c.cz, 16.0f);
    EXPECT_EQ(f32(kRecord + 12), x);
    EXPECT_EQ(f32(kRecord + 16), z);
    // The shift is the new origin minus the old one, and the simulation step reads it from these
    // same two fields.
    EXPECT_EQ(f32(kRecord + 20), x - c.old_x);
    EXPECT_EQ(f32(kRecord + 24), z - c.old_z);
  }
  // A hand-worked check on the last case, independent of the lambda: 100.75 is 201.5 steps, cut to
  // 201, or 100.5. It needs that case to stay last in the table.
  EXPECT_EQ(f32(kRecord + 12), 100.5f - 16.0f);
}

TEST_F(RippleFieldTest, DrawStateBindsTheMapTwiceAndTheRestoreResetsTheAddressModes) {
  publish_slot(1);
  // A nonzero word here marks the set-up as finished; with 0 the routine leaves early.
  put_u32(kRecord + 4, 1);
  for (uint32_t i = 0; i < 32; ++i) put_f32(kLook + 4 * i, 100.0f + i);
  put_f32(0x823E9434, -0.0f);
  put_f32(kRecord + 12, -5.0f);
  put_f32(kRecord + 16, -6.0f);
  put_f32(kRecord + 36, 20.0f);
  put_f32(kRecord + 40, 30.0f);
  const uint32_t tex10 = 0x40640000, tex11 = 0x40640100, extra = 0x40640200;

  // Runs once without and once with a texture for sampler 9. Pixel boolean 30 follows that choice,
  // while the sampler is clamped either way.
  for (const uint32_t sampler9 : {0u, extra}) {
    SCOPED_TRACE(sampler9);
    CallLog().clear();
    states.clear();
    tracked.clear();
    put_u32(kLook + 128, sampler9);
    ctx.r3 = kRecord;
    ctx.r4 = tex10;
    ctx.r5 = tex11;
    ctx.r6 = kLook;
    ctx.r7 = 1;
    sub_8262A0B0(ctx, base);

    EXPECT_EQ(states, (States{{40, 1}, {48, 1}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
    std::vector<std::pair<uint64_t, uint64_t>> bound;
    for (const auto& t : CallLog().records("SetTexture")) bound.push_back({t.args[1], t.args[2]});
    EXPECT_EQ(bound, (std::vector<std::pair<uint64_t, uint64_t>>{
                         {10, tex10}, {11, tex11}, {12, map(1)}, {9, sampler9}, {16, map(1)}}));
    const auto booleans = CallLog().records("SetPixelShaderConstantB");
    ASSERT_EQ(booleans.size(), 1u);
    EXPECT_EQ(booleans[0].args, (std::vector<uint64_t>{device, 30, 1, sampler9 != 0 ? 1u : 0u}));
    // Samplers 10 to 12 directly; 9 and 16 clamped through the engine.
    EXPECT_EQ(tracked, (std::vector<Tracked>{{9, 1, 2}, {9, 2, 2}, {16, 1, 2}, {16, 2, 2}}));
    const std::pair<uint32_t, uint32_t> modes[] = {{10, 0}, {11, 1}, {12, 1}, {9, 2}, {16, 2}};
    for (const auto& [s, mode] : modes) {
      EXPECT_EQ(address_mode(s, 10), mode) << s;
      EXPECT_EQ(address_mode(s, 13), mode) << s;
    }
    EXPECT_EQ((u32(device + 1024 + 24 * 12 + 12) >> 23) & 3, 1u) << "mip filter";
    EXPECT_EQ((u32(device + 1024 + 24 * 16 + 12) >> 23) & 3, 1u);
  }
  // The log was cleared at the start of the second round, so it covers only that call.
  const auto ps = CallLog().records("SetPixelShader");
  EXPECT_TRUE(ps.empty()) << "bound by the first call already";
  // Pairs each pixel constant with the index of its first float in the look; constant 29 takes
  // floats 4 to 7.
  const std::pair<uint32_t, uint32_t> look_constants[] = {{30, 0},  {29, 4},  {26, 8},  {27, 12},
                                                          {28, 16}, {23, 20}, {24, 24}, {25, 28}};
  for (const auto& [n, first] : look_constants) {
    const float b = 100.0f + first;
    const float w = n == 29 ? -0.0f : b + 3;
    EXPECT_EQ(pixel_constant(n), (std::array<float, 4>{b, b + 1, b + 2, w})) << n;
  }
  // The routine writes K0 into the look itself, at float 7, and not just into the constant it
  // sends.
  EXPECT_EQ(u32(kLook + 28), 0x80000000u) << "the look's fourth float of c29";
  EXPECT_EQ(vertex_constant(108), (std::array<float, 4>{-5.0f, -6.0f, 20.0f, 30.0f}));
  // Vertex constant 107 repeats pixel constant 29, K0 included.
  EXPECT_EQ(vertex_constant(107), (std::array<float, 4>{104.0f, 105.0f, 106.0f, -0.0f}));

  states.clear();
  ctx.r3 = kRecord;
  sub_8262AB40(ctx, base);
  EXPECT_EQ(states, (States{{40, 1}, {48, 1}}));
  // Sampler 10 was at 0 already; 11, 12 and 16 are the ones that change here.
  for (const uint32_t s : {10u, 11u, 12u, 16u}) {
    EXPECT_EQ(address_mode(s, 10), 0u) << s;
    EXPECT_EQ(address_mode(s, 13), 0u) << s;
  }
  EXPECT_EQ(address_mode(9, 10), 2u) << "sampler 9 keeps its clamp";
}

TEST_F(RippleFieldTest, DrawStateBeforeTheSetUpFinishedOnlyResetsTheLook) {
  publish_slot(0);
  put_u32(kRecord + 4, 0);
  put_f32(0x823E9434, -0.0f);
  // A value other than K0, so that the reset shows even though nothing is drawn.
  put_f32(kLook + 28, 7.0f);
  ctx.r3 = kRecord;
  ctx.r6 = kLook;
  sub_8262A0B0(ctx, base);
  EXPECT_EQ(u32(kLook + 28), 0x80000000u);
  EXPECT_EQ(CallLog().size(), 0u);
  EXPECT_TRUE(states.empty());
}

}  // namespace
}  // namespace velra::test
