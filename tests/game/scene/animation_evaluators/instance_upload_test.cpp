// Instance data upload: stream kinds by element word, the set-ups of both
// list kinds (page-aligned streams at protection 0x404), the packs (streams
// in turn, transposed records, the float +48, protection 4 while writing and
// 0x402 after, a count held to the capacity) and the count getter.
#include <algorithm>

#include "instance_lists_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

// Drives instance data from set-up to packed vertex streams for the double- and the
// triple-buffered list. A set-up takes page-aligned streams and a matrix area from the arena and
// records them in the list; fill() then writes matrices into that area, and a pack copies them,
// transposed, into the stream whose turn it is. The tests read stream addresses back from the
// list, so a set-up has to run before fill() or any check of packed records. The capacity of 3
// makes each stream 192 bytes, well under a page.
constexpr uint32_t kCapacity = 3;

class InstanceUploadTest : public InstanceListFixture {
 protected:
  // The capacity at +4 must be in place before the call, since the stream and matrix sizes come
  // from it.
  void set_up_double() {
    put_u32(kList + 4, kCapacity);
    ctx.r3 = kList;
    ctx.r4 = kObject;
    ctx.r5 = kArena;
    sub_825AB868(ctx, base);
  }
  void set_up_triple() {
    put_u32(kTriple + 4, kCapacity);
    ctx.r3 = kTriple;
    ctx.r4 = kObject;
    ctx.r5 = kArena;
    sub_825AC358(ctx, base);
    // The pack wraps its stream index +28 at this buffer count: with 3, index 2 is followed by 0.
    put_u32(kTriple + 40, 3);
  }
  // Matrices m[k][i] = 100 k + i and floats 0.25 k.
  void fill(uint32_t list, uint32_t n, bool floats) {
    // The matrix area is the one the set-up stored at +8, so this works only on a list that has
    // been set up.
    const uint32_t matrices = u32(list + 8);
    for (uint32_t k = 0; k < n; ++k) {
      for (uint32_t i = 0; i < 16; ++i) put_f32(matrices + 64 * k + 4 * i, 100.0f * k + i);
    }
    // A null pointer at +12 means the list has no floats. The values at kFloats are written either
    // way, so a pack that ignored the null would not go unnoticed.
    put_u32(list + 12, floats ? kFloats : 0);
    for (uint32_t k = 0; k < n; ++k) put_f32(kFloats + 4 * k, 0.25f * k);
  }
  // The record expected for instance k: the transpose, +48 replaced.
  void expect_record(uint32_t record, uint32_t k, bool floats) {
    // For k = 1 the source row 0 is 100, 101, 102, 103, while record row 0 is 100, 104, 108, 112.
    // The float at +48 would be 103 by the transpose; it becomes 1 - 0.25 = 0.75, or 0 when the
    // list has no floats.
    for (uint32_t r = 0; r < 4; ++r) {
      for (uint32_t c = 0; c < 4; ++c) {
        const float expected =
            r == 3 && c == 0 ? (floats ? 1.0f - 0.25f * k : 0.0f) : 100.0f * k + 4 * c + r;
        EXPECT_EQ(f32(record + 16 * r + 4 * c), expected) << k << " " << r << c;
      }
    }
  }
};

TEST_F(InstanceUploadTest, StreamKindComesFromTheFirstElementsWord) {
  // Five instances of 64 bytes give the size of 320 that the known words report.
  put_u32(kList + 4, 5);
  const struct {
    uint32_t word, kind, size;
  } cases[] = {{1, 2, 320},  {2, 0, 320},     {4, 6, 320},
               {32, 1, 320}, {3, 0xAA, 0xBB}, {0, 0xAA, 0xBB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    element_kind(c.word);
    // These markers show that words 3 and 0 leave both outputs unwritten.
    put_u32(0x83E13000, 0xAA);
    put_u32(0x83E13004, 0xBB);
    ctx.r3 = kList;
    ctx.r4 = kObject;
    ctx.r5 = 0;
    ctx.r6 = 0x83E13000;
    ctx.r7 = 0x83E13004;
    sub_825AB6D8(ctx, base);
    EXPECT_EQ(u32(0x83E13000), c.kind);
    EXPECT_EQ(u32(0x83E13004), c.size);
  }
}

TEST_F(InstanceUploadTest, SetUpsAlignStreamsToPagesAtProtection404) {
  element_kind(1);
  // Byte offsets of the same fields in the two list layouts: stream headers, stream addresses,
  // stream kind, header block and header table.
  const struct {
    bool triple;
    uint32_t streams, headers, targets, kind_at, block, table;
  } kinds[] = {{false, 2, 28, 36, 16, 60, 124},
               {true, 3, 56, 68, 20, kTripleHeaderBlock, kTripleHeaderTable}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.triple);
    // Both arena cursors are put back because the set-up before has moved them; the page numbers
    // expected below count from this start.
    put_u32(kArena + 20, streams_ + 0x10);
    put_u32(kArena + 16, kGeneral);
    platform::d3d::CallLog().clear();
    const uint32_t list = k.triple ? kTriple : kList;
    k.triple ? set_up_triple() : set_up_double();
    EXPECT_EQ(u32(list + k.kind_at), 2u);
    for (uint32_t s = 0; s < k.streams; ++s) {
      SCOPED_TRACE(s);
      const uint32_t header = u32(list + k.headers + 4 * s);
      const uint32_t target = u32(list + k.targets + 4 * s);
      EXPECT_EQ(header, list + k.block + 32 * s);
      EXPECT_EQ(u32(list + k.table + 4 * s), header);
      // Stream s lies on page s + 1: the first boundary after the start,
      // then one page for each 192-byte stream.
      EXPECT_EQ(target, streams_ + kPage * (s + 1));
      // Only the address bits of this word and the size bits of the next are compared; the other
      // bits are masked out.
      EXPECT_EQ(u32(header + 24) & ~3u, target);
      EXPECT_EQ(u32(header + 28) & 0x3FFFFFCu, kCapacity * 64);
      EXPECT_EQ(protection(target), 0x404u);
      EXPECT_EQ((u32(header) >> 8) & 0xF, 0u);  // locked and released again
    }
    EXPECT_EQ(platform::d3d::CallLog().records("SetVertexBufferHeader").size(), k.streams);
    // The matrix area after the next page boundary of the stream memory.
    EXPECT_EQ(u32(list + 8), kGeneral);
    EXPECT_EQ(u32(kArena + 16), kGeneral + kCapacity * 64);
    EXPECT_EQ(u32(kArena + 20), streams_ + kPage * (k.streams + 1));
    EXPECT_EQ(u32(list + 12), 0u);
    if (k.triple) {
      // The triple list keeps a capacity for each stream, the double list a single one at +20.
      for (uint32_t s = 0; s < 3; ++s) EXPECT_EQ(u32(list + 44 + 4 * s), kCapacity);
      EXPECT_EQ(u32(list + 24) | u32(list + 28) | u32(list + 32), 0u);
    } else {
      EXPECT_EQ(u32(list + 20), kCapacity);
      EXPECT_EQ(u32(list + 24), 1u);
      EXPECT_EQ(u32(list + 44) | u32(list + 48) | u32(list + 52), 0u);
    }
  }
}

TEST_F(InstanceUploadTest, NoCapacityNoSetUp) {
  for (const bool triple : {false, true}) {
    const uint32_t list = triple ? kTriple : kList;
    // The set-up helpers would write kCapacity over this zero, so the routines are called
    // directly.
    put_u32(list + 4, 0);
    ctx.r3 = list;
    ctx.r4 = kObject;
    ctx.r5 = kArena;
    triple ? sub_825AC358(ctx, base) : sub_825AB868(ctx, base);
    EXPECT_EQ(u32(kArena + 16), kGeneral);
    EXPECT_EQ(u32(list + 8), 0u);
  }
}

TEST_F(InstanceUploadTest, UnknownKindSetsUpEmptyStreams) {
  element_kind(3);
  for (const bool triple : {false, true}) {
    SCOPED_TRACE(triple);
    // The start lies on a page boundary here, so rounding up alone cannot move the cursor and any
    // change would mean that stream memory was taken.
    put_u32(kArena + 20, streams_);
    // The stale kind shows that the set-up stores 0 itself when the element word gives no kind.
    put_u32(triple ? kTriple + 20 : kList + 16, 0x77);
    triple ? set_up_triple() : set_up_double();
    EXPECT_EQ(u32(triple ? kTriple + 20 : kList + 16), 0u);
    EXPECT_EQ(u32(kArena + 20), streams_);  // nothing of the stream memory taken
  }
}

TEST_F(InstanceUploadTest, PacksTakeTheStreamsInTurnTransposed) {
  element_kind(1);
  set_up_double();
  const uint32_t double_targets[2] = {u32(kList + 36), u32(kList + 40)};
  // The arena is not reset between the two set-ups, so the lists get separate streams and matrix
  // areas.
  set_up_triple();
  const uint32_t triple_targets[3] = {u32(kTriple + 68), u32(kTriple + 72), u32(kTriple + 76)};
  fill(kList, kCapacity, true);
  fill(kTriple, kCapacity, false);
  // Nothing has been appended to either list, so the count getter has to supply the number of
  // instances.
  counts_answer = kCapacity;
  const struct {
    // Each order ends with stream 0 again to show the wrap.
    bool triple;
    std::vector<uint32_t> order;
  } kinds[] = {{false, {0, 1, 0}}, {true, {0, 1, 2, 0}}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.triple);
    const uint32_t list = k.triple ? kTriple : kList;
    for (const uint32_t stream : k.order) {
      const uint32_t target = k.triple ? triple_targets[stream] : double_targets[stream];
      // Stream 0 is packed twice, so old records are wiped to keep them from passing for new ones.
      for (uint32_t i = 0; i < kCapacity * 16; ++i) put_u32(target + 4 * i, 0xFFFFFFFF);
      count_slots.clear();
      protections.clear();
      // The lambda refers to this round's target and is therefore set anew before each pack.
      packing_target = [&](uint32_t) { return target; };
      ctx.r3 = list;
      k.triple ? sub_825AC548(ctx, base) : sub_825ABAE0(ctx, base);
      EXPECT_EQ(count_slots, std::vector<uint32_t>{stream});
      // The getter notes the protection while it runs, so a 4 here proves that the switch comes
      // before the count is asked for.
      EXPECT_EQ(protections, std::vector<uint32_t>{4});
      EXPECT_EQ(protection(target), 0x402u);
      for (uint32_t r = 0; r < kCapacity; ++r) expect_record(target + 64 * r, r, !k.triple);
    }
  }
}

TEST_F(InstanceUploadTest, CountsOfZeroAndAboveTheCapacity) {
  element_kind(1);
  set_up_double();
  fill(kList, kCapacity, true);
  const uint32_t target = u32(kList + 36);
  packing_target = [&](uint32_t) { return target; };
  for (const int64_t answer : {0, 10}) {
    SCOPED_TRACE(answer);
    // The pack advances this index, so it is reset to send both rounds to stream 0.
    put_u32(kList + 48, 0);
    for (uint32_t i = 0; i < 32; ++i) put_u32(target + 4 * i, 0xFFFFFFFF);
    put_u32(target + 64 * kCapacity, 0x5A5A5A5A);  // what follows the stream's records
    protections.clear();
    counts_answer = answer;
    ctx.r3 = kList;
    sub_825ABAE0(ctx, base);
    EXPECT_EQ(protections, std::vector<uint32_t>{4});  // switched for count 0 too
    EXPECT_EQ(protection(target), 0x402u);
    EXPECT_EQ(u32(kList + 48), 1u);
    // The first float of matrix 0 is 0, so a written record starts with a zero word, while count 0
    // leaves the filler.
    EXPECT_EQ(u32(target), answer == 0 ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(u32(target + 64 * kCapacity), 0x5A5A5A5Au);  // never past n records
  }
}

TEST_F(InstanceUploadTest, OtherKindsWriteNoRecordsAndEmptyListsOnlyAdvance) {
  element_kind(1);
  set_up_double();
  fill(kList, kCapacity, true);
  counts_answer = kCapacity;
  const uint32_t target = u32(kList + 36);
  for (const uint32_t kind : {3u, 4u, 5u, 7u}) {
    // The kind is replaced after the set-up, so the streams exist and only the choice of record
    // format changes.
    put_u32(kList + 16, kind);
    put_u32(kList + 48, 0);
    put_u32(target, 0xFFFFFFFF);
    ctx.r3 = kList;
    sub_825ABAE0(ctx, base);
    EXPECT_EQ(u32(target), 0xFFFFFFFFu) << kind;
    // The count is not even asked for, and as the vector is not cleared between rounds this holds
    // for every kind so far.
    EXPECT_TRUE(count_slots.empty());
    // The set-up left the stream at 0x404, so the first round shows that the pack changes the
    // protection even when it writes no record.
    EXPECT_EQ(protection(target), 0x402u);
  }
  // No capacity: the index advances, nothing else; a ring of 0 buffers
  // reports the divide check and counts on.
  put_u32(kTriple + 4, 0);
  put_u32(kTriple + 28, 4);
  // With a count of 0 there is nothing to wrap at, so 4 simply becomes 5; with 3 buffers below, 2
  // + 1 wraps to 0.
  put_u32(kTriple + 40, 0);
  ctx.r3 = kTriple;
  sub_825AC548(ctx, base);
  EXPECT_EQ(u32(kTriple + 28), 5u);
  EXPECT_TRUE(logged("cpu", "trap"));
  put_u32(kTriple + 40, 3);
  put_u32(kTriple + 28, 2);
  ctx.r3 = kTriple;
  sub_825AC548(ctx, base);
  EXPECT_EQ(u32(kTriple + 28), 0u);
}

TEST_F(InstanceUploadTest, CountGetterReadsTheSlotsCount) {
  put_u32(kList + 132, 7);
  put_u32(kList + 136, 9);
  for (const uint32_t slot : {0u, 1u}) {
    ctx.r3 = kList;
    ctx.r4 = slot;
    // This calls the real getter, where the packs above go through the fixture's replacement in
    // the method table.
    sub_825AD898(ctx, base);
    EXPECT_EQ(ctx.r3, slot == 0 ? 7u : 9u);
  }
}

}  // namespace
}  // namespace velra::test
