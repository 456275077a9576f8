// Deformation data blocks: work-memory sizes of entries, extra blocks and
// whole blocks in both forms, the conversion to pointer form (once), and the
// layout of the work memory, which spans exactly the size the sizing reports.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Builds deformation data in guest memory word by word and runs the sizing, layout and lookup
// routines on it through call. put_entry writes one entry in offset or pointer form, and the
// layout fixture joins two such entries and an extra block into a whole block. The tests size the
// block, lay it out over kWork, then read the words that layout stored back into the same records.
// Layout changes those records in place, so whatever a test expects of the offset form has to be
// checked before its first layout call.
constexpr uint32_t kBlockSignature = 0x822A7A7C;
constexpr uint32_t kExtraSignature = 0x822A7A88;
constexpr uint32_t kEntrySignature = 0x822A7A94;
constexpr uint32_t kArea = 0x83E00000;  // fixture records
constexpr uint32_t kWork = 0x83E80000;  // work memory

// Describes one entry by what affects its size; a default shape has no lists and no table, which
// gives the bare 368 bytes.
struct EntryShape {
  uint32_t first = 0, second = 0;
  std::vector<uint32_t> a_kinds;
  std::vector<std::pair<uint32_t, uint32_t>> b_nodes;  // kind, count (+116)
  std::vector<uint32_t> c_kinds;
  bool has_table = false;
  std::vector<int32_t> table_values;
};

class DeformationBlockTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_string(kBlockSignature, "DFBLOCK");
    put_string(kExtraSignature, "DFEXTRA");
    put_string(kEntrySignature, "DFENTRY");
  }

  // A reference word: an offset from origin, or the address in pointer form.
  void put_ref(uint32_t at, uint32_t target, uint32_t origin, bool pointers) {
    // Zero stays zero in both forms and means no reference. A target equal to its origin would
    // also become 0 in offset form, so fixtures must place targets past their origin.
    put_u32(at, target == 0 ? 0 : (pointers ? target : target - origin));
  }

  // Writes entry e (0x800 bytes of records) in either form.
  void put_entry(uint32_t e, const EntryShape& shape, bool pointers) {
    put_string(e, "DFENTRY");
    put_u32(e + 28, pointers ? 1 : 0);
    // Fixed places inside the 0x800 bytes bound each part: table elements of 24 bytes have room
    // for 13 before list A at +0x200, list A for 16 nodes before +0x400, list B for 6 before
    // +0x700, and list C for 8 before the group array at +0x780.
    const uint32_t s = e + 0x40, t = e + 0x80, elements = e + 0xC0;
    put_ref(e + 36, s, e, pointers);
    put_u32(s + 36, shape.first);
    put_u32(s + 44, shape.second);
    put_ref(e + 52, shape.has_table ? t : 0, e, pointers);
    if (shape.has_table) {
      // The element reference counts from the table itself, not from the entry.
      put_ref(t + 32, elements, t, pointers);
      put_u32(t + 36, static_cast<uint32_t>(shape.table_values.size()));
      for (size_t i = 0; i < shape.table_values.size(); ++i) {
        put_u32(elements + 24 * static_cast<uint32_t>(i) + 12,
                static_cast<uint32_t>(shape.table_values[i]));
      }
    }
    // Chains n nodes placed stride bytes apart. The head word counts from the entry, but next
    // words count from the list's first node: in list B, node 0 holds 0x80 and node 1 holds 0x100.
    // The last next word is 0, and an empty list has a 0 head.
    const auto put_list = [&](uint32_t head_word, uint32_t first, uint32_t stride,
                              uint32_t next_word, size_t n, auto fill) {
      put_ref(e + head_word, n == 0 ? 0 : first, e, pointers);
      for (size_t i = 0; i < n; ++i) {
        const uint32_t node = first + stride * static_cast<uint32_t>(i);
        fill(node, i);
        put_ref(node + next_word, i + 1 < n ? node + stride : 0, first, pointers);
      }
    };
    // With a stride of 0x20, word +96 of the first node is also the fourth node's kind. Layout
    // stores a work area at +96 of a kind-1 node, so the longer A lists suit sizing alone.
    put_list(56, e + 0x200, 0x20, 8, shape.a_kinds.size(),
             [&](uint32_t node, size_t i) { put_u32(node, shape.a_kinds[i]); });
    put_list(72, e + 0x400, 0x80, 4, shape.b_nodes.size(), [&](uint32_t node, size_t i) {
      put_u32(node, shape.b_nodes[i].first);
      // The group array of a kind-4 node lies in spare room of the entry.
      put_ref(node + 112, e + 0x780, e + 0x400, pointers);
      put_u32(node + 116, shape.b_nodes[i].second);
    });
    put_list(68, e + 0x700, 0x10, 4, shape.c_kinds.size(),
             [&](uint32_t node, size_t i) { put_u32(node, shape.c_kinds[i]); });
  }

  uint32_t call(PPCFunc* fn, uint32_t r3, uint32_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }

  // The work area an entry is bound to: its settings word.
  uint32_t bound_to(uint32_t entry) const { return u32(entry + 76); }
};

TEST_F(DeformationBlockTest, EntrySizesFollowTheNodeKindsInEitherForm) {
  struct Case {
    const char* name;
    EntryShape shape;
    uint32_t bytes;
  };
  // Sizes are written as the bare 368 plus what each part adds. A kind-1 node in list A adds 320,
  // so with a second count of 1 the total is 368 + 320 + 48 = 736. For list C with table values
  // -5, 3 and 1, the largest is 3, and each of the two kind-2 nodes adds 128 + 96.
  const std::vector<Case> cases = {
      {"bare entry", {}, 368},
      {"first count 2", {.first = 2}, 368 + 256},
      {"list A kinds 1 and 9 only", {.a_kinds = {1, 10, 9, 0}}, 368 + 640},
      {"second count aligned after list A", {.second = 1, .a_kinds = {1}}, 688 + 48},
      {"list B kind 4 count 3 adds 176", {.b_nodes = {{4, 3}}}, 368 + 176},
      {"list B other kinds", {.b_nodes = {{1, 9}, {7, 0}, {9, 0}, {3, 0}, {12, 0}}}, 368 + 448},
      {"list B aligned after the second count", {.second = 1, .b_nodes = {{9, 0}}}, 416 + 64},
      {"list C kind 2 without T", {.c_kinds = {2, 1}}, 368 + 128},
      {"list C sized by the largest T value",
       {.c_kinds = {2, 2}, .has_table = true, .table_values = {-5, 3, 1}},
       368 + 2 * (128 + 96)},
      {"counts below 0 size nothing", {.first = 0xFFFFFFFF, .second = 0x80000000}, 368},
      {"negative T values count as 0",
       {.c_kinds = {2}, .has_table = true, .table_values = {-7, -1}},
       368 + 128},
  };
  const uint32_t entry = kArea + 0x1000;
  for (const Case& c : cases) {
    for (const bool pointers : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pointers ? " (pointer form)" : " (offset form)"));
      // put_entry writes just the words its shape needs, so the previous case's nodes are cleared
      // first.
      guest::fill_guest(base, entry, 0, 0x800);
      put_entry(entry, c.shape, pointers);
      EXPECT_EQ(call(sub_824925C0, entry), c.bytes);
    }
  }
  // A foreign signature or a null entry is sized as 0, although the rest of the last case's entry
  // is still in place.
  put_string(entry, "OTHER");
  EXPECT_EQ(call(sub_824925C0, entry), 0u);
  EXPECT_EQ(call(sub_824925C0, 0), 0u);
}

// A block of two entries and an extra block of two sub-entries, in offset
// form as loaded.
class DeformationBlockLayoutTest : public DeformationBlockTest {
 protected:
  static constexpr uint32_t kBlock = kArea;
  // The entries lie 0x800 apart, the span put_entry uses.
  static constexpr uint32_t kEntry0 = kBlock + 0x1000, kEntry1 = kBlock + 0x1800;
  static constexpr uint32_t kExtra = kBlock + 0x2000;
  static constexpr uint32_t kSub0 = kExtra + 0x80, kSub1 = kExtra + 0x400;
  static constexpr uint32_t kHead0 = kSub0 + 0x60, kHead1 = kSub1 + 0x60;
  // Entry 0 has a kind-4 node with count 3: 368 + 176 = 544. Entry 1 has one kind-1 node in list
  // A: 368 + 320 = 688. The extra block's 640 is two areas of 320, for kinds 1 and 7 of sub-entry
  // 0; kind 12 and the mode 2 sub-entry add nothing.
  static constexpr uint32_t kEntryBytes0 = 544, kEntryBytes1 = 688, kExtraBytes = 640;

  void SetUp() override {
    DeformationBlockTest::SetUp();
    // The zero fill also leaves the form words, +20 of the block and +24 of the extra block, at 0,
    // which marks offset form.
    guest::fill_guest(base, kArea, 0, 0x3000);
    put_string(kBlock, "DFBLOCK");
    put_u32(kBlock + 16, 2);
    put_u32(kBlock + 24, 2);
    put_u32(kBlock + 28, 0x40);
    put_u32(kBlock + 0x40, kEntry0 - kBlock);
    put_u32(kBlock + 0x44, kEntry1 - kBlock);
    put_u32(kBlock + 32, kExtra - kBlock);
    put_entry(kEntry0, {.b_nodes = {{4, 3}}}, false);
    put_entry(kEntry1, {.a_kinds = {1}}, false);

    put_string(kExtra, "DFEXTRA");
    put_u32(kExtra + 28, 2);
    put_u32(kExtra + 32, 0x40);
    put_u32(kExtra + 0x40, kSub0 - kExtra);
    put_u32(kExtra + 0x44, kSub1 - kExtra);
    // Sub-entry 0, list mode 1: kinds 1, 12 and 7; the last refers to +0x10.
    put_u32(kSub0 + 32, 1);
    put_u32(kSub0 + 40, kHead0 - kSub0);
    const uint32_t kinds[] = {1, 12, 7};
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(kHead0 + 0x80 * i, kinds[i]);
      // As in the entries' lists, next words count from the first node, so the chain reads 0x80,
      // 0x100, 0.
      put_u32(kHead0 + 0x80 * i + 8, i < 2 ? 0x80 * (i + 1) : 0);
    }
    put_u32(kHead0 + 0x100 + 24, 0x10);
    // Sub-entry 1, list mode 2: a kind-1 node followed by another.
    put_u32(kSub1 + 32, 2);
    put_u32(kSub1 + 40, kHead1 - kSub1);
    put_u32(kHead1, 1);
    put_u32(kHead1 + 8, 0x80);
    put_u32(kHead1 + 0x80, 1);
  }
};

TEST_F(DeformationBlockLayoutTest, BlockSizeIsItsEntriesPlusItsExtraBlockInEitherForm) {
  EXPECT_EQ(call(sub_82492110, kExtra), kExtraBytes);
  EXPECT_EQ(call(sub_82491C68, kBlock), kEntryBytes0 + kEntryBytes1 + kExtraBytes);
  // Version 1: the word +32 names nothing.
  put_u32(kBlock + 16, 1);
  EXPECT_EQ(call(sub_82491C68, kBlock), kEntryBytes0 + kEntryBytes1);
  put_u32(kBlock + 16, 2);
  // Layout converts the block to pointer form, and both sizes must come out the same afterwards:
  // 544 + 688 + 640 = 1872 for the block.
  call(sub_82491D90, kBlock, kWork);
  EXPECT_EQ(call(sub_82491C68, kBlock), kEntryBytes0 + kEntryBytes1 + kExtraBytes);
  EXPECT_EQ(call(sub_82492110, kExtra), kExtraBytes);
  put_string(kBlock, "OTHER");
  EXPECT_EQ(call(sub_82491C68, kBlock), 0u);
}

TEST_F(DeformationBlockLayoutTest, LayoutSpansExactlyTheSizeAndGivesEachNodeItsArea) {
  const uint32_t total = call(sub_82491C68, kBlock);
  // The 0xAA pattern shows which bytes layout clears, and the 64 bytes past the total serve as a
  // guard against writing too far.
  guest::fill_guest(base, kWork, 0xAA, total + 64);
  EXPECT_EQ(call(sub_82491D90, kBlock, kWork), 1u);

  EXPECT_EQ(u32(kBlock + 20), 1u);
  EXPECT_EQ(u32(kBlock + 28), kBlock + 0x40);
  EXPECT_EQ(u32(kBlock + 32), kExtra);
  EXPECT_EQ(call(sub_82492000, kBlock, 1), kEntry1);
  EXPECT_EQ(call(sub_82492088, kBlock), kExtra);
  EXPECT_EQ(bound_to(kEntry0), kWork);
  EXPECT_EQ(bound_to(kEntry1), kWork + kEntryBytes0);
  // The kind-4 node's second area takes the last 48 bytes of entry 0, so its end must meet the
  // start of entry 1's area.
  EXPECT_EQ(u32(kEntry0 + 0x400 + 140) + 48, kWork + kEntryBytes0) << "entry 0 ends at its size";

  // The extra block's areas follow the entries' and end at the total.
  const uint32_t areas = kWork + kEntryBytes0 + kEntryBytes1;
  // The word that holds a node's area depends on its kind: +96 for kind 1, +112 for kind 7.
  EXPECT_EQ(u32(kHead0 + 96), areas);
  EXPECT_EQ(u32(kHead0 + 0x100 + 112), areas + 320);
  EXPECT_EQ(bytes(areas, 640), std::vector<uint8_t>(640, 0));
  EXPECT_EQ(areas + 640, kWork + total);
  EXPECT_EQ(u8(kWork + total), 0xAA);

  // Sub-entry 0 in pointer form with positions; sub-entry 1 keeps offsets.
  EXPECT_EQ(u32(kExtra + 24), 1u);
  // The table word for sub-entry 1 becomes an address even though the nodes behind it stay
  // unconverted.
  EXPECT_EQ(u32(kExtra + 0x44), kSub1);
  EXPECT_EQ(u32(kSub0 + 40), kHead0);
  EXPECT_EQ(u32(kHead0 + 8), kHead0 + 0x80);
  // Word +28 receives the node's position in the list, counted from 0.
  EXPECT_EQ(u32(kHead0 + 0x80 + 28), 1u);
  EXPECT_EQ(u32(kHead0 + 0x100 + 28), 2u);
  EXPECT_EQ(u32(kHead0 + 0x100 + 24), kHead0 + 0x10);
  EXPECT_EQ(u32(kHead0 + 0x80 + 80), 0u);  // kind 12 has no area
  EXPECT_EQ(u32(kHead1 + 8), 0x80u);
  EXPECT_EQ(u32(kHead1 + 96), 0u);
  EXPECT_EQ(call(sub_824924F0, kExtra, 0), 0u);
}

TEST_F(DeformationBlockLayoutTest, ConversionHappensOnceAndLayoutRepeats) {
  call(sub_82491D90, kBlock, kWork);
  const std::vector<uint8_t> converted = bytes(kArea, 0x3000);
  // Any nonzero form word counts as converted. The odd value 7 shows that layout returns the
  // stored word and does not set it to 1 again; adding the origins a second time would ruin the
  // addresses.
  put_u32(kBlock + 20, 7);
  EXPECT_EQ(call(sub_82491D90, kBlock, kWork + 0x1000), 7u);
  EXPECT_EQ(u32(kHead0 + 96), kWork + 0x1000 + kEntryBytes0 + kEntryBytes1);
  EXPECT_EQ(bound_to(kEntry0), kWork + 0x1000);
  EXPECT_EQ(bound_to(kEntry1), kWork + 0x1000 + kEntryBytes0);
  // Apart from the form word and the work-area words of the entries and
  // their nodes nothing changed.
  for (const uint32_t word :
       {kBlock + 20, kHead0 + 96, kHead0 + 0x100 + 112, kEntry0 + 40, kEntry0 + 64, kEntry0 + 76,
        kEntry0 + 0x400 + 136, kEntry0 + 0x400 + 140, kEntry1 + 40, kEntry1 + 64, kEntry1 + 76,
        kEntry1 + 0x200 + 96}) {
    // Puts back the snapshot's value so that the final comparison covers every other byte. The new
    // bindings have to be checked before this, since it overwrites them.
    put_u32(word, guest::load_u32(converted.data(), word - kArea));
  }
  EXPECT_EQ(bytes(kArea, 0x3000), converted);
}

TEST_F(DeformationBlockLayoutTest, VersionOneAndEmptyBlocksConvertWithoutTheExtraBlock) {
  put_u32(kBlock + 16, 1);
  EXPECT_EQ(call(sub_82491D90, kBlock, kWork), 1u);
  // Under version 1 the reference keeps its offset and the extra block's own form word stays 0, so
  // a later version 2 layout can still convert it.
  EXPECT_EQ(u32(kBlock + 32), kExtra - kBlock);
  EXPECT_EQ(call(sub_82492088, kBlock), 0u);
  EXPECT_EQ(u32(kExtra + 24), 0u);

  // Clearing the form word asks for a second conversion. The entry count of 0 keeps it away from
  // table words that already hold addresses.
  put_u32(kBlock + 20, 0);
  put_u32(kBlock + 24, 0);
  put_u32(kBlock + 16, 2);
  // Removes the binding left by the first call, so a new one would show.
  put_u32(kEntry0 + 76, 0);
  EXPECT_EQ(call(sub_82491D90, kBlock, kWork), 1u);
  EXPECT_EQ(bound_to(kEntry0), 0u) << "no entry is bound";
  EXPECT_EQ(u32(kBlock + 0x40), kEntry0);  // converted by the first call only
  EXPECT_EQ(call(sub_82491C68, kBlock), kExtraBytes);
}

TEST_F(DeformationBlockLayoutTest, EntryLookupNeedsPointerFormAndAnIndexInRange) {
  EXPECT_EQ(call(sub_82492000, kBlock, 0), 0u);  // offset form
  call(sub_82491D90, kBlock, kWork);
  // The block has two entries, so 2 is the first index past the end; -1 must be refused as well,
  // not read as a word before the table.
  for (const int32_t index : {-1, 2, 3}) {
    EXPECT_EQ(call(sub_82492000, kBlock, static_cast<uint32_t>(index)), 0u) << index;
  }
  EXPECT_EQ(call(sub_82492000, kBlock, 0), kEntry0);
  EXPECT_EQ(call(sub_82491D90, 0, kWork), 0u);
}

}  // namespace
}  // namespace velra::test
