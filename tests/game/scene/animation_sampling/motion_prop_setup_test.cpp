// Set-up of motion props from an asset or an owner, the rebinding of the
// global prop and the four draw modes.
#include <bit>
#include <string>

#include "motion_prop_fixture.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

constexpr uint32_t kOwner = 0x83E13000, kOwnerTable = 0x83E13100;
constexpr uint32_t kOwnerModel = kCodeBase + 0x3300;
constexpr uint32_t kModel = 0x83E13200;
constexpr uint32_t kGlobalProp = 0x82E49BA0;
constexpr uint32_t kDrawFlags = 0x8398509C;
constexpr uint32_t kPresetA = 0x82B8FF40, kPresetB = 0x82B8CE60, kFixedPreset = 0x82B9B9F0;
constexpr uint32_t kPrepare = kCodeBase + 0x3310;
constexpr uint32_t kRing = 0x83E20000;
constexpr uint32_t kMatrixCommandMethods = 0x822A7930;

// The owner's class-table slot +4: its model.
void owner_model(PPCContext& c, uint8_t*) { c.r3 = kModel; }

class MotionPropSetupTest : public MotionPropFixture {
 protected:
  // What the model draw's prepare method (class-table slot +24) sees.
  struct Prepared {
    uint32_t object, flags;
    uint16_t draw_state;
  };

  void SetUp() override {
    MotionPropFixture::SetUp();
    put_u32(kOwner, kOwnerTable);
    put_u32(kOwnerTable + 4, kOwnerModel);
    put_u32(kOwner + 20, 17);
    fake(kOwnerModel, owner_model);
    auto& ring = game::kScratchRing(base);
    ring.begin = kRing;
    ring.capacity = 64;
    ring.next = kRing;
    // The prepare method records the draw and hides the prop from every view
    // mode, so that the model draw ends there.
    put_u32(kClassTable + 24, kPrepare);
    fake(kPrepare, [this](PPCContext& c, uint8_t* b) {
      const uint32_t object = guest::r32(c.r3);
      prepared.push_back({object, guest::load_u32(b, kDrawFlags), guest::load_u16(b, object + 8)});
      guest::store_u32(b, object + 36, 0);
    });
  }

  // Matrix m[i] = i + 1 in argument doublewords 4 to 11 (r6 to r10, then the
  // caller's +88, +96, +104), words 12 to 14 at the caller's +116, +124,
  // +132. The plain slot 8 (+80) holds a decoy, and the plain place of word
  // 12 (+108) holds m[15].
  void pass_set_up_arguments(uint32_t word12, uint32_t word13, uint32_t word14) {
    uint32_t bits[16];
    for (uint32_t i = 0; i < 16; ++i) bits[i] = std::bit_cast<uint32_t>(static_cast<float>(i + 1));
    const uint32_t sp = guest::r32(ctx.r1);
    for (uint32_t k = 0; k < 8; ++k) {
      const uint64_t d = (uint64_t{bits[2 * k]} << 32) | bits[2 * k + 1];
      if (k < 5) {
        (&ctx.r4)[2 + k] = d;
      } else {
        guest::store_u64(base, sp + 88 + 8 * (k - 5), d);
      }
    }
    guest::store_u64(base, sp + 80, 0x7FC0DEAD7FC0DEADull);
    guest::store_u32(base, sp + 116, word12);
    guest::store_u32(base, sp + 124, word13);
    guest::store_u32(base, sp + 132, word14);
  }
  void expect_base_matrix() {
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kProp + 160 + 4 * i), i + 1.0f) << i;
  }
  void draw(uint32_t mode) {
    prepared.clear();
    ctx.r3 = kProp;
    ctx.r4 = mode;
    sub_825A6F18(ctx, base);
  }

  std::vector<Prepared> prepared;
};

TEST_F(MotionPropSetupTest, SetUpByAssetBindsOnlyAReadyModel) {
  put_f32(0x823E9434, -0.5f);
  for (const uint32_t is_ready : {0u, 1u}) {
    SCOPED_TRACE(is_ready);
    ready = is_ready;
    calls.clear();
    bound.clear();
    put_u32(kProp + 16, 0xDEAD);
    put_u32(kProp + 24, 0);
    put_u32(kProp + 296, 1);
    put_u32(kProp + 312, 3);
    put_u32(kProp + 324, 0x1234);
    put_u32(kProp + 328, 5);
    ctx.r3 = kProp;
    ctx.r4 = 0x10042;
    pass_set_up_arguments(2, 4, 9);
    sub_825A5678(ctx, base);
    expect_base_matrix();
    EXPECT_EQ(u32(kProp + 288), 2u);
    EXPECT_EQ(u32(kProp + 292), 4u);
    EXPECT_EQ(u32(kProp + 304), 0x10042u);
    EXPECT_EQ(u32(kProp + 308), 9u);
    EXPECT_EQ(u32(kProp + 296), 0u);
    EXPECT_EQ(u32(kProp + 312), 0u);
    EXPECT_EQ(f32(kProp + 320), -0.5f);
    EXPECT_EQ(u32(kProp + 324), 0u);
    EXPECT_EQ(u32(kProp + 328), 0u);
    EXPECT_EQ(bound, std::vector<uint32_t>{0});  // no asset slot: buffer 0
    if (is_ready) {
      ASSERT_EQ(calls.size(), 4u);
      EXPECT_EQ(std::string(calls[2]), "after");
      EXPECT_EQ(std::string(calls[3]), "ready");  // the part's elements are looked up
      EXPECT_EQ(u32(kProp + 16), kPresetB);       // kind 0
      EXPECT_EQ(u32(kProp + 20), 9u);
      EXPECT_EQ(u32(kProp + 24), 255u);
      EXPECT_EQ(u16(kProp + 8), 1u);
    } else {
      EXPECT_EQ(calls.size(), 2u);
      EXPECT_EQ(u32(kProp + 16), 0xDEADu);
      EXPECT_EQ(u32(kProp + 24), 0u);
    }
  }
}

TEST_F(MotionPropSetupTest, SetUpFromOwnerTakesTheOwnersModel) {
  struct Case {
    uint32_t kind, preset;
  };
  for (const Case c :
       {Case{0, kPresetB}, Case{1, kPresetA}, Case{2, kFixedPreset}, Case{7, kPresetB}}) {
    SCOPED_TRACE(c.kind);
    bound.clear();
    put_u32(kProp + 288, 3);
    put_u32(kProp + 304, 0x44);
    ctx.r3 = kProp;
    ctx.r4 = kOwner;
    ctx.r5 = 1;
    pass_set_up_arguments(99, 6, c.kind);
    sub_825A5530(ctx, base);
    expect_base_matrix();
    EXPECT_EQ(u32(kProp + 288), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kProp + 304)), -1);
    EXPECT_EQ(u32(kProp + 292), 6u);
    EXPECT_EQ(u32(kProp + 296), 1u);
    EXPECT_EQ(u32(kProp + 308), 0u);
    EXPECT_EQ(u32(kProp + 312), c.kind);
    EXPECT_EQ(bound, std::vector<uint32_t>{kModel});
    EXPECT_EQ(u32(kProp + 20), 17u);
    EXPECT_EQ(u32(kProp + 16), c.preset);
  }
}

TEST_F(MotionPropSetupTest, RebindOfTheGlobalPropNeedsAnOwner) {
  put_u32(kGlobalProp, kClassTable);
  put_u32(kGlobalProp + 304, 0x55);
  put_u32(kGlobalProp + 312, 2);  // any kind but 0 takes the location preset
  ctx.r4 = 0;
  sub_825A70C8(ctx, base);
  EXPECT_EQ(u32(kGlobalProp + 304), 0x55u);
  EXPECT_TRUE(bound.empty());

  ctx.r4 = kOwner;
  sub_825A70C8(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(u32(kGlobalProp + 304)), -1);
  EXPECT_EQ(bound, std::vector<uint32_t>{kModel});
  EXPECT_EQ(u32(kGlobalProp + 20), 17u);
  EXPECT_EQ(u32(kGlobalProp + 16), kPresetA);
  EXPECT_EQ(u16(kGlobalProp + 8), 1u);

  put_u32(kGlobalProp + 312, 0);
  ctx.r4 = kOwner;
  sub_825A70C8(ctx, base);
  EXPECT_EQ(u32(kGlobalProp + 16), kPresetB);
}

TEST_F(MotionPropSetupTest, DrawModesSetDrawStateAndRestoreTheFlagBits) {
  auto& ring = game::kScratchRing(base);
  struct Case {
    uint32_t mode;
    uint16_t during, after;
    uint32_t flags_during;
    bool chain;
  };
  const Case cases[] = {{0, 1, 1, 0x31, false},
                        {1, 2, 0, 0x3B, false},
                        {2, 2, 0, 0x31, false},
                        {3, 2, 0, 0x31, true},
                        {7, 5, 5, 0x31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    put_u32(kDrawFlags, 0x31);
    put_u16(kProp + 8, 5);
    put_u32(kProp + 12, 0x77);
    put_u32(kProp + 16, 0);
    put_u32(kProp + 36, 0xFFFFFFFF);
    ring.next = ring.begin;
    ring.last = 0;
    draw(c.mode);
    // The matrix command follows the chain's node (mode 3) or starts the
    // chain, with a copy of the world matrix; then the model draw.
    const uint32_t node = ring.begin + 16;
    const uint32_t command = c.chain ? node + 48 : node;
    EXPECT_EQ(u32(command), kMatrixCommandMethods);
    EXPECT_EQ(u32(command + 4), 0u);
    EXPECT_EQ(bytes(command + 32, 64), bytes(kProp + 224, 64));
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].object, kProp);
    EXPECT_EQ(prepared[0].draw_state, c.during);
    EXPECT_EQ(prepared[0].flags, c.flags_during);
    if (c.chain) {
      EXPECT_EQ(u32(node), 0x823BECC8u);
      EXPECT_EQ(u32(node + 4), command);
    }
    EXPECT_EQ(u32(kDrawFlags), 0x31u);
    EXPECT_EQ(u16(kProp + 8), c.after);
    EXPECT_EQ(u32(kProp + 12), c.mode <= 3 ? 0u : 0x77u);
    EXPECT_EQ(u32(kProp + 16), kPresetB);
  }
  // Mode 1 clears the two bits even when they were set before.
  put_u32(kDrawFlags, 0xFF);
  draw(1);
  EXPECT_EQ(u32(kDrawFlags), 0xF5u);
}

void no_scratch(PPCContext& c, uint8_t*) { c.r3 = 0; }

TEST_F(MotionPropSetupTest, ModeThreeWithoutScratchBlockDrawsWithEmptyChain) {
  game::motion_props::draw_prop(ctx, base, kProp, 3, no_scratch);
  ASSERT_EQ(prepared.size(), 1u);
  // Only the matrix command came from the ring, and it starts the chain.
  EXPECT_EQ(game::kScratchRing(base).next, kRing + 400);
  EXPECT_EQ(u32(kRing + 16), kMatrixCommandMethods);
  EXPECT_EQ(u32(kRing + 20), 0u);
  EXPECT_EQ(u16(kProp + 8), 0u);
}

TEST_F(MotionPropSetupTest, PropWithoutUsableModelIsNotDrawn) {
  ready = 0;
  put_u32(kProp + 16, 0xBEEF);
  put_u16(kProp + 8, 1);
  draw(1);
  EXPECT_TRUE(prepared.empty());
  EXPECT_EQ(game::kScratchRing(base).next, kRing);
  EXPECT_EQ(u32(kProp + 16), 0xBEEFu);
  EXPECT_EQ(u32(kDrawFlags), 0u);
  EXPECT_EQ(u16(kProp + 8), 1u);
}

}  // namespace
}  // namespace velra::test
