// The queued-mesh blur overlay: nothing without queued meshes, one command
// pair per queued entry in queue order, the resolve chain into the
// persistent texture, the track slot's reset of it, and a refused vertex
// block that ends the pass before the persistent texture is written.
#include <vector>

#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Runs the queued-mesh overlay, sub_8253D7E0, over guest memory laid out by hand and checks the
// commands and device calls that result. SetUp plants a scratch ring, the textures and a draw
// vtable whose two faked entries copy what they are given into ran and runs. A test fills the
// queue, calls the routine, then compares those two vectors and the device call log. The order of
// the Resolve destinations shows how far the chain got: T0, T1, T2, then the persistent texture.
class MeshBlurOverlayTest : public FilterPassTest {
 protected:
  static constexpr uint32_t kQueue = 0x83C206F0;
  static constexpr uint32_t kCount = 0x83456248;
  static constexpr uint32_t kRing = 0x83DC880C;
  static constexpr uint32_t kRingStorage = 0x83180000;
  static constexpr uint32_t kDrawVtable = 0x822A7930;
  static constexpr uint32_t kReady = 0x82600100, kRun = 0x82600104;
  static constexpr uint32_t kSlots = 0x83170000;

  // Copy of one command, taken while it is being handled because the ring memory is reused and
  // reset before the test can look. end_vtable and end_next come from the second command of the
  // pair, found through the word at +4; matrix0 and matrix15 are the first and last floats of the
  // matrix at +32.
  struct Ran {
    uint32_t command, vtable, next, mesh, word12, owner, end_vtable, end_next;
    float matrix0, matrix15;
  };

  void SetUp() override {
    FilterPassTest::SetUp();
    put_u32(kRing + 0, kRingStorage);
    put_u32(kRing + 4, 4096);
    put_u32(kRing + 8, kRingStorage);
    put_u32(kRing + 16, 0);
    put_u32(kRing + 20, kRingStorage);
    persistent = texture(0, 320, 180);
    t0 = texture(1, 640, 360);
    t1 = texture(2, 320, 360);
    t2 = texture(3, 320, 180);
    put_u32(0x83984A40, persistent);  // the set-up has run
    put_u32(0x83456208, t0);
    put_u32(0x83456200, t1);
    put_u32(0x8345620C, t2);
    put_u32(0x83456280, 0x83270000);
    put_u32(0x83456204, 0x83270100);
    put_u32(0x83456210, 0x83270200);
    put_u32(0x83984A48, 0x83290000);
    put_u32(0x83984A50, 0x83290100);
    put_u32(0x839849A4, texture(4, 64, 64));
    put_f32(0x82194838, 0.25f);  // c30.x
    put_f32(0x821CD7A4, 0.5f);   // c30.y
    put_f32(0x821CE6A4, 2.5f);   // blur width
    put_u32(0x839BC4B8, 0xFFFFFFFF);
    put_u32(0x839BC490, kSlots);
    // Entries are four bytes each, so offsets 8 and 32 are vtable slots 2 and 8.
    put_u32(kDrawVtable + 8, kReady);
    put_u32(kDrawVtable + 32, kRun);
    fake(kReady, [this](PPCContext& c, uint8_t* b) {
      const uint32_t cmd = static_cast<uint32_t>(c.r3);
      const uint32_t end = guest::load_u32(b, cmd + 4);
      ran.push_back({cmd, guest::load_u32(b, cmd), end, guest::load_u32(b, cmd + 8),
                     guest::load_u32(b, cmd + 12), guest::load_u32(b, cmd + 16),
                     guest::load_u32(b, end), guest::load_u32(b, end + 4),
                     guest::load_f32(b, cmd + 32), guest::load_f32(b, cmd + 32 + 60)});
      c.r3 = 1;
    });
    // The command arrives in r4 here but in r3 in the fake above.
    fake(kRun, [this](PPCContext& c, uint8_t*) {
      runs.push_back(static_cast<uint32_t>(c.r4));
      c.r3 = 1;
    });
  }
  // Writes n entries of 80 bytes: sixteen matrix floats, then the mesh at +64 and the owner at
  // +68. The values encode entry and position, so element 15 of entry 3 is 315 and a mixed-up
  // entry shows at once.
  void queue(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t entry = kQueue + 80 * i;
      for (uint32_t k = 0; k < 16; ++k) put_f32(entry + 4 * k, float(i * 100 + k));
      put_u32(entry + 64, 0x1000 + i);
      put_u32(entry + 68, 0x2000 + i);
    }
    put_u32(kCount, n);
  }
  std::vector<uint32_t> resolved() {
    std::vector<uint32_t> out;
    for (const auto& r : calls("Resolve")) out.push_back(u32_arg(r, 3));
    return out;
  }
  std::vector<Ran> ran;
  std::vector<uint32_t> runs;
  uint32_t persistent = 0, t0 = 0, t1 = 0, t2 = 0;
};

TEST_F(MeshBlurOverlayTest, AnEmptyQueueLeavesFrameAndPersistentTextureAlone) {
  put_u32(kCount, 0);
  // A pass that went on to its set-up would fill this word, so zero afterwards shows the early
  // return.
  put_u32(0x83984A40, 0);  // not even the set-up runs
  d3d::CallLog().clear();
  sub_8253D7E0(ctx, base);
  EXPECT_EQ(d3d::CallLog().size(), 0u);
  EXPECT_EQ(u32(0x83984A40), 0u);
}

TEST_F(MeshBlurOverlayTest, EveryQueuedEntryRunsAsOneCommandPairInQueueOrder) {
  // Sixty-four commands of at least 96 bytes (32 before the matrix, 64 for it) need 6144 bytes,
  // more than the 4096 given to the ring, so the pass has to reuse the memory between entries.
  queue(64);
  sub_8253D7E0(ctx, base);
  ASSERT_EQ(ran.size(), 64u);
  ASSERT_EQ(runs.size(), 64u);
  for (uint32_t i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ran[i].vtable, kDrawVtable);
    EXPECT_EQ(ran[i].mesh, 0x1000 + i);
    EXPECT_EQ(ran[i].word12, 0u);
    EXPECT_EQ(ran[i].owner, 0x2000 + i);
    EXPECT_EQ(ran[i].matrix0, float(i * 100));
    EXPECT_EQ(ran[i].matrix15, float(i * 100 + 15));
    EXPECT_EQ(ran[i].end_vtable, 0x823BD41Cu);
    EXPECT_EQ(ran[i].end_next, 0u);
    EXPECT_EQ(runs[i], ran[i].command);
  }
  EXPECT_EQ(u32(kRing + 16), 0u) << "the scratch ring was reset";
}

TEST_F(MeshBlurOverlayTest, DrawsBlursAccumulatesAndOverlaysThePersistentTexture) {
  queue(1);
  // The pass does clears of its own, so the marked record must read the same afterwards.
  const auto before = mark_clear_record();
  sub_8253D7E0(ctx, base);
  // T0 is 640x360, T1 halves the width and T2 the height, the shape of a horizontal and then a
  // vertical blur. The persistent texture comes last because T2 is mixed into it.
  EXPECT_EQ(resolved(), (std::vector<uint32_t>{t0, t1, t2, persistent}));
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(u32(fp::kBlurFilterSettings), 1u);
  EXPECT_EQ(guest::load_f32(base, fp::kBlurFilterSettings + 4), 2.5f);
  EXPECT_EQ(guest::load_f32(base, fp::kBlurFilterSettings + 8), 1.0f);
  EXPECT_EQ(pixel_constant(30, 0), 0.25f);
  EXPECT_EQ(pixel_constant(30, 1), 0.5f);
  EXPECT_EQ(pixel_constant(30, 2), 0.0f);
  // The two clears: W/2 x H/2 of the mesh surface, then W/4 x H/4 by count.
  ASSERT_GE(count("Clear"), 1u);
  EXPECT_EQ(u32(u32_arg(calls("Clear")[0], 2) + 8), 640u);
  EXPECT_EQ(u32(u32_arg(calls("Clear")[0], 2) + 12), 360u);
  ASSERT_EQ(count("ClearPacked"), 1u);
  const auto packed = calls("ClearPacked")[0];
  EXPECT_EQ(packed.args[1], 1u);
  EXPECT_EQ(packed.args[3], 0xFu);
  EXPECT_EQ(packed.args[4], 0x80402010u) << "the context's packed colour";
  EXPECT_EQ(u32(u32_arg(packed, 2) + 12), 180u);
  // The mix draw: T2 on sampler 0 and P on sampler 1; no declaration.
  EXPECT_EQ(u32(kDevice + 11536), 0u);
  EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83290100u);
  // The overlay: P over the whole display through a 24-byte screen quad.
  const auto sets = calls("SetTexture");
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.back().args[1], 0u);
  EXPECT_EQ(u32_arg(sets.back(), 2), persistent);
  const auto begins = calls("BeginVertices");
  ASSERT_FALSE(begins.empty());
  // A stride of 24 tells the overlay quad from the blur quads, which use 20 bytes a vertex.
  EXPECT_EQ(begins.back().args[3], 24u);
  // Sampler 5: mip filter field 2, clamped, and linear again after the meshes.
  const uint32_t fetch5 = d3d::fetch_constant_word0(kDevice, 5);
  EXPECT_EQ((u32(fetch5 + 12) >> 23) & 3, 2u);
  EXPECT_EQ((u32(fetch5) >> 10) & 7, 2u);
}

TEST_F(MeshBlurOverlayTest, OnlyAnActiveTrackSlotWithItsFlagResetsThePersistentTexture) {
  struct Case {
    uint32_t index, active, flag;
    bool resets;
  } cases[] = {{2, 1, 1, true},
               {2, 1, 0, false},
               {2, 0, 1, false},
               {8, 1, 1, false},
               {0xFFFFFFFF, 1, 1, false}};
  queue(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    d3d::CallLog().clear();
    // Indexes past 7 write to slot 8, just behind the eight slots, with active and flag set. Index
    // 8 must therefore be refused by its range, as the slot's contents would pass. Slot 2 starts
    // at 2 x 4144 = 8288.
    const uint32_t slot = kSlots + (c.index < 8 ? c.index : 8) * 4144;
    put_u32(slot + 3620, c.active);
    put_u32(slot + 3664, c.flag);
    put_u32(0x839BC4B8, c.index);
    sub_8253D7E0(ctx, base);
    const auto out = resolved();
    // The mix resolves into the persistent texture once in each case; a reset adds the second.
    EXPECT_EQ(std::count(out.begin(), out.end(), persistent), c.resets ? 2 : 1);
    if (c.resets) {
      EXPECT_EQ(out.front(), persistent) << "reset before the meshes";
    }
  }
}

TEST_F(MeshBlurOverlayTest, ARefusedVertexBlockEndsThePassBeforeThePersistentTexture) {
  queue(2);
  refuse_vertices();
  sub_8253D7E0(ctx, base);
  // The mesh and blur stages still resolve when vertices are refused; it is the mix that stops the
  // pass.
  EXPECT_EQ(resolved(), (std::vector<uint32_t>{t0, t1, t2}));
  // The mix uses the persistent texture on sampler 1, so the texture alone proves nothing;
  // together with sampler 0 it would mean the overlay was reached.
  for (const auto& r : calls("SetTexture"))
    EXPECT_FALSE(r.args[1] == 0 && u32_arg(r, 2) == persistent) << "no overlay";
}

}  // namespace
}  // namespace velra::test
