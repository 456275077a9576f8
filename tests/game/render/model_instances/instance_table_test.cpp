// The model instance table: start-up state, creation from a block (pool
// handles, refusals, release of the old instance, callbacks by entry name),
// linking and unlinking, and the per-entry setters.
#include "render/model_instances/model_instance_test.h"

namespace velra::test {
namespace {

// Adds to the instance fixture a second block with named points and the names by which entries of
// the first block ask for them. Linking matches the two and chains the nodes of the points found
// to the entry.
class InstanceTableTest : public ModelInstanceTest {
 protected:
  static constexpr uint32_t kReleaseRoutine = 0x82A79300;
  static constexpr uint32_t kBlockB = 0x83E00800;
  static constexpr uint32_t kPoints = 0x83E1E000;  // 0x80 bytes each
  static constexpr uint32_t kNodes = 0x83E1F000;   // 0x40 bytes each

  // Block B's link table: named attachable points "p<i>" with node i.
  void make_link_points(uint32_t n) {
    // The table holds its count at +28 and at +32 the address of a pointer list, which lies right
    // behind it at +0x40.
    const uint32_t table = kBlockB + 0x400;
    put_u32(kBlockB + 32, table);
    put_string(table, "LINKPTS");
    put_u32(table + 24, 1);
    put_u32(table + 28, n);
    put_u32(table + 32, table + 0x40);
    for (uint32_t i = 0; i < n; ++i) {
      // Points are 0x80 bytes apart and the nodes begin 0x1000 after them, so n must not exceed
      // 32.
      const uint32_t p = kPoints + 0x80 * i;
      put_u32(table + 0x40 + 4 * i, p);
      put_u32(p + 28, 1);
      put_u32(p + 32, 1);
      put_u32(p + 40, kNodes + 0x40 * i);
      put_string(p + 64, "p" + std::to_string(i));
    }
  }
  // Entry i's link names "p<k>" for the given k.
  void link_names(uint32_t i, std::vector<uint32_t> ks) {
    // Each entry has 0x100 bytes: pointers from +0x40 and names of 8 bytes from +0x80. That holds
    // 16 names of at most 7 characters each.
    const uint32_t list = kNames + 0x1000 + 0x100 * i;
    put_u32(entry(i) + 80, list);
    put_u32(list + 24, static_cast<uint32_t>(ks.size()));
    put_u32(list + 28, list + 0x40);
    for (size_t k = 0; k < ks.size(); ++k) {
      const uint32_t name = list + 0x80 + 8 * static_cast<uint32_t>(k);
      put_string(name, "p" + std::to_string(ks[k]));
      put_u32(list + 0x40 + 4 * static_cast<uint32_t>(k), name);
    }
  }
};

TEST_F(InstanceTableTest, StartUpLeavesEveryRecordFree) {
  // The first, a middle and the last handle stand for the table; a free record has the identity
  // matrix, no block, link -1 and posing pending.
  for (int32_t h : {0, 17, 32}) {
    const auto& r = record(h);
    EXPECT_EQ(r.matrix[0].get(), 1.0f);
    EXPECT_EQ(r.matrix[5].get(), 1.0f);
    EXPECT_EQ(r.matrix[1].get(), 0.0f);
    EXPECT_EQ(r.matrix[15].get(), 1.0f);
    EXPECT_EQ(r.block.get(), 0u);
    EXPECT_EQ(r.link.get(), -1);
    EXPECT_EQ(r.solver.get(), 0xFFFFFFFFu);
    EXPECT_EQ(r.pose_pending.get(), 1u);
    EXPECT_EQ(r.frame_stamp.get(), 0u);
  }
}

// Handle -1 asks for any free record. With 29 and 30 taken by name, the search gives 31 and 32 and
// then fails, although record 0 is still free.
TEST_F(InstanceTableTest, AnyFreeRecordComesFromHandles29To32Only) {
  make_block(1);
  EXPECT_EQ(create(kBlock, 29), 29);
  EXPECT_EQ(create(kBlock, 30), 30);
  EXPECT_EQ(create(kBlock, -1), 31);
  EXPECT_EQ(create(kBlock, -1), 32);
  EXPECT_EQ(create(kBlock, -1), -1) << "lower handles stay the callers' own";
  EXPECT_EQ(record(0).block.get(), 0u);
  const auto& r = record(31);
  EXPECT_EQ(r.block.get(), kBlock);
  EXPECT_EQ(r.memory.get(), kMemory);
  EXPECT_EQ(r.memory_size.get(), block_bytes(kBlock));
  EXPECT_EQ(r.pose_pending.get(), 1u);
  EXPECT_EQ(r.link.get(), -1);
  EXPECT_EQ(r.solver.get(), 0xFFFFFFFFu);
}

TEST_F(InstanceTableTest, RefusedBlocksAndHandlesChangeNothing) {
  make_block(1);
  ASSERT_EQ(create(kBlock, 5), 5);
  // The routine shows whether a refused creation has already let go of the living instance, which
  // must survive it.
  record(5).release = kReleaseRoutine;
  int released = 0;
  fake(kReleaseRoutine, [&](PPCContext&, uint8_t*) { ++released; });
  EXPECT_EQ(create(kBlock + 8, 5), -1) << "an unaligned block";
  EXPECT_EQ(create(0, 5), -1);
  EXPECT_EQ(released, 0) << "refused before anything is released";
  EXPECT_EQ(record(5).block.get(), kBlock);
  // Handle 33 would be the job queue's lock.
  put_u32(mi::kJobQueue + 28, 7);
  EXPECT_EQ(create(kBlock, 33), -1);
  // Handles end at 32. A record written at index 33 would lie over the job queue, so release and
  // the flag setter must check the range too.
  release(33);
  ctx.r3 = 33;
  ctx.r4 = 0xFF;
  sub_824AF4C0(ctx, base);
  EXPECT_EQ(u32(mi::kJobQueue + 28), 7u) << "the queue's count is not a matrix element";
  // A block that cannot be prepared (no signature) leaves the record free.
  put_string(kBlock, "OTHER");
  // Without its signature the block fails after the handle was accepted, and the record must not
  // keep the block's address.
  EXPECT_EQ(create(kBlock, 6), -1);
  EXPECT_EQ(record(6).block.get(), 0u);
}

TEST_F(InstanceTableTest, ALiveHandleIsReleasedFirst) {
  make_block(1);
  ASSERT_EQ(create(kBlock, 3), 3);
  record(3).release = kReleaseRoutine;
  // A leftover value like this one must not pass from the old instance to the new one.
  record(3).bones = 0x1234;
  std::vector<std::pair<uint32_t, uint32_t>> released;
  fake(kReleaseRoutine, [&](PPCContext& c, uint8_t*) {
    released.emplace_back(static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
  });
  put_u32(kMemory, 0xAAAAAAAA);
  ASSERT_EQ(create(kBlock, 3, kMemory + 0x100), 3);
  // The routine gets the old memory address in r3 and its size in r4. The new instance uses
  // kMemory + 0x100, so a call made after the record was overwritten would show the wrong address.
  EXPECT_EQ(released, (std::vector<std::pair<uint32_t, uint32_t>>{{kMemory, block_bytes(kBlock)}}));
  EXPECT_EQ(record(3).bones.get(), 0u);
  EXPECT_EQ(record(3).memory.get(), kMemory + 0x100);
  EXPECT_EQ(record(3).release.get(), 0u) << "the new instance has no release routine yet";
  record(3).release = kReleaseRoutine;
  release(3);
  EXPECT_EQ(released.size(), 2u);
  // The first release cleared the routine along with the block, so a second one cannot free the
  // same memory twice.
  release(3);
  EXPECT_EQ(released.size(), 2u) << "a free record is reset without calls";
}

// The part "b8" in an entry's name selects the first routine and "b14" the second. The routine is
// stored at +204 of the control and the instance's address at +200, later passed back in r5.
TEST_F(InstanceTableTest, NameFragmentsInstallTheTwoCallbacks) {
  make_block(3, {"arm_b8_l", "leg_b14", "hair"});
  ASSERT_EQ(create(kBlock, 4), 4);
  EXPECT_EQ(u32(control(0) + 204), 0x824ADFA0u);
  EXPECT_EQ(u32(control(0) + 200), mi::instance_address(4));
  EXPECT_EQ(u32(control(1) + 204), 0x824AE568u);
  EXPECT_EQ(u32(control(1) + 200), mi::instance_address(4));
  EXPECT_EQ(u32(control(2) + 204), 0u) << "other entries get no routine";
  // This routine is set by hand while +200 stays empty, so event 4 reaches it with 0 in r5.
  put_u32(control(2) + 204, 0x82A79200);

  std::vector<std::vector<uint32_t>> events;
  auto event = [&](PPCContext& c, uint8_t*) {
    events.push_back(
        {static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)});
  };
  // The recorders go in after the creation, so the list holds nothing but the events of the
  // release.
  fake(0x824ADFA0, event);
  fake(0x824AE568, event);
  fake(0x82A79200, event);
  release(4);
  const uint32_t r = mi::instance_address(4);
  EXPECT_EQ(events, (std::vector<std::vector<uint32_t>>{
                        {4, entry(0), r}, {4, entry(1), r}, {4, entry(2), 0}}))
      << "release sends every entry's routine event 4";
}

TEST_F(InstanceTableTest, ReleasingEitherLinkedSideUnlinksBoth) {
  // The link can be undone from either side, so each pass builds it anew and releases the other
  // partner.
  for (bool release_a : {true, false}) {
    sub_824AEC10(ctx, base);
    make_block(2);
    make_block(1, {}, kBlockB, 4);
    make_link_points(3);
    // Entry 0 asks for p1 and p2, and their nodes are chained in the order of the names.
    link_names(0, {1, 2});
    link_names(1, {0, 7});  // p7 is not a point of B
    // The word at +56 heads an entry's node chain. It is cleared so that the second pass does not
    // begin with nodes of the first.
    for (uint32_t e : {entry(0), entry(1)}) put_u32(e + 56, 0);
    ASSERT_EQ(create(kBlock, 1), 1);
    ASSERT_EQ(create(kBlockB, 2), 2);
    ctx.r3 = 1;
    ctx.r4 = 2;
    sub_824AF1C8(ctx, base);
    EXPECT_EQ(record(1).link.get(), 2);
    EXPECT_EQ(record(2).link.get(), 1);
    // Entry 0 chains nodes 1 and 2, entry 1 node 0.
    EXPECT_EQ(u32(entry(0) + 56), kNodes + 0x40);
    // A node holds the address of the next one at +8, so node 1 leads to node 2.
    EXPECT_EQ(u32(kNodes + 0x40 + 8), kNodes + 0x80);
    EXPECT_EQ(u32(entry(1) + 56), kNodes);

    release(release_a ? 1 : 2);
    EXPECT_EQ(record(1).link.get(), -1);
    EXPECT_EQ(record(2).link.get(), -1);
    // These words lie in block A, so releasing B has to reach into its partner; otherwise the
    // entries would keep nodes of an instance that is gone.
    EXPECT_EQ(u32(entry(0) + 56), 0u) << "first chained node detached";
    EXPECT_EQ(u32(entry(1) + 56), 0u);
  }
}

// The caller's side records the link at once, but the partner only learns of it when an entry has
// link names, so links are not always mutual.
TEST_F(InstanceTableTest, ALinkWithoutLinkNamesLeavesThePartnerUnaware) {
  make_block(1);
  make_block(1, {}, kBlockB, 4);
  ASSERT_EQ(create(kBlock, 1), 1);
  ASSERT_EQ(create(kBlockB, 2), 2);
  ctx.r3 = 1;
  ctx.r4 = 2;
  sub_824AF1C8(ctx, base);
  EXPECT_EQ(record(1).link.get(), 2);
  EXPECT_EQ(record(2).link.get(), -1);
}

TEST_F(InstanceTableTest, WeightsAreClampedAndSettersReachEveryEntry) {
  make_block(2);
  ASSERT_EQ(create(kBlock, 7), 7);
  ctx.r3 = 7;
  ctx.r4 = 1;
  const float in[4] = {-0.5f, 0.25f, 1.5f, 1.0f};
  // The four weights travel in v1 and are limited to 0 to 1: -0.5 becomes 0, 1.5 becomes 1, and
  // 0.25 passes unchanged.
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, in[i]);
  sub_824AF3B8(ctx, base);
  const float out[4] = {0.0f, 0.25f, 1.0f, 1.0f};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(control(1) + 176 + 4 * i), out[i]) << i;
  EXPECT_EQ(f32(control(0) + 180), 0.0f) << "only the indexed entry";
  // Arguments are loaded again before each call because r3 also carries results and need not
  // survive the call.
  ctx.r3 = 7;
  ctx.r4 = 2;
  sub_824AF3B8(ctx, base);  // beyond the count: nothing
  ctx.r3 = 7;
  ctx.r4 = 3;
  ctx.r5 = 99;
  sub_824AF448(ctx, base);
  // The setter adds bits to the word: 0x100 with 0x11 gives 0x111, while the other entry, which
  // had none, ends with 0x11.
  put_u32(control(1) + 196, 0x100);
  ctx.r3 = 7;
  ctx.r4 = 0x11;
  sub_824AF4C0(ctx, base);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(u32(control(i) + 220), 99u);
  EXPECT_EQ(u32(control(0) + 196), 0x11u);
  EXPECT_EQ(u32(control(1) + 196), 0x111u);
  ctx.r3 = 7;
  sub_824AF2D0(ctx, base);
  // The first query returns the number of entries, the second the sum of their costs, 5 + 7 = 12.
  EXPECT_EQ(ctx.r3, 2u);
  set_cost(entry(0), 5);
  set_cost(entry(1), 7);
  ctx.r3 = 7;
  sub_824AF308(ctx, base);
  EXPECT_EQ(ctx.r3, 12u);
}

TEST_F(InstanceTableTest, TheMatrixPassedByValueReachesTheRecord) {
  // The frame provides the caller's stack area, where the eighth doubleword is passed and where
  // the callee stores its argument registers.
  guest::Frame frame(ctx, base, 0x100);
  // Registers r4 to r10 carry seven doublewords, each filled with its own number, so one that is
  // swapped or skipped shows in the comparison.
  for (int n = 1; n < 8; ++n) ctx.gpr(3 + n) = 0x0101010101010101ull * n;
  // The eighth doubleword at the caller's +88; the plain slot 8 (+80) is
  // not part of the matrix.
  guest::store_u64(base, frame.sp() + 80, 0xDEADDEADDEADDEADull);
  guest::store_u64(base, frame.sp() + 88, 0x0808080808080808ull);
  ctx.r3 = 9;
  sub_824AEF10(ctx, base);
  for (uint32_t n = 0; n < 8; ++n)
    EXPECT_EQ(guest::load_u64(base, mi::instance_address(9) + 8 * n),
              0x0101010101010101ull * (n + 1));
  // The registers were homed at +32 .. +87.
  EXPECT_EQ(guest::load_u64(base, frame.sp() + 32), 0x0101010101010101ull);
  // The home of r10 is the slot at +80, so its value replaces the marker put there, and none of
  // the marker reaches the record.
  EXPECT_EQ(guest::load_u64(base, frame.sp() + 80), 0x0707070707070707ull);
}

}  // namespace
}  // namespace velra::test
