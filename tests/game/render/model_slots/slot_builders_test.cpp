// The slot builders: records, variant links and description tables from an
// element stream, capacities, and the append of a second model.
#include "model_slots_test.h"

namespace velra::test {
namespace {

// A link's values are indexed by variant. The element's own word is value 0 and each marker after
// it takes the next index: 254 stores its word, while 249 stores 0xFFFFFFFF for no change,
// whatever its word holds. So d1 lands at 1, nothing at 2 and d3 at 3. The type 0 element is not a
// marker, so it ends the run, and with no marker behind it opens no link of its own.
TEST_F(ModelSlotTest, MarkersBuildAVariantLinkClosedByTheNextElement) {
  const uint32_t part = part_description(0, 2);
  const uint32_t d1 = kDescriptions + 0x1000, d3 = kDescriptions + 0x2000;
  stream({{1, part}, {254, d1}, {249, 0}, {254, d3}, {0, kDescriptions + 0x3000}});
  const uint32_t used = build(2);
  const auto& s = slot(2);
  EXPECT_EQ(s.part_count, 1);
  EXPECT_EQ(s.rigid_part_count, 1);
  EXPECT_EQ(s.link_count, 1);
  // Type and index together name the record the link changes, here the first entry of the part
  // array.
  const auto& link = s.links[0];
  EXPECT_EQ(link.type, 1);
  EXPECT_EQ(link.index, 0);
  EXPECT_EQ(uint32_t{link.model_index}, 0u);
  const uint32_t values[8] = {part,       d1,         0xFFFFFFFF, d3,
                              0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  for (int v = 0; v < 8; ++v) EXPECT_EQ(uint32_t{link.values[v]}, values[v]) << v;
  EXPECT_EQ(uint16_t{s.dirty}, 0xFFFF);
  EXPECT_EQ(s.variant, 0);
  EXPECT_EQ(uint32_t{s.parts[0].owner}, slot_address(2));
  EXPECT_EQ(uint32_t{s.parts[0].nodes}, kArena);
  // The build returns the arena bytes it took, which must match how far the cursor moved from the
  // arena start.
  EXPECT_EQ(used, 128u) << "two 64-byte nodes";
  EXPECT_EQ(uint32_t{s.arena_cursor}, kArena + 128);
  EXPECT_EQ(uint32_t{s.rigid_parts[0].owner}, slot_address(2));
}

// When the first marker is 249, value 0 becomes 0xFFFFFFFF as well and does not take the element's
// word. The 254 words 1 to 6 then fill values 2 to 7, and words 7 and 8 are dropped because a link
// holds only eight values.
TEST_F(ModelSlotTest, MarkerStartingWithNoChangeAndMarkersPastTheLastVariant) {
  const uint32_t part = part_description(0, 0);
  stream({{1, part},
          {249, 0},
          {254, 1},
          {254, 2},
          {254, 3},
          {254, 4},
          {254, 5},
          {254, 6},
          {254, 7},
          {254, 8}});
  build(0);
  const auto& s = slot(0);
  EXPECT_EQ(s.link_count, 1);
  EXPECT_EQ(uint32_t{s.links[0].values[0]}, 0xFFFFFFFFu);
  EXPECT_EQ(uint32_t{s.links[0].values[1]}, 0xFFFFFFFFu);
  for (uint32_t v = 2; v < 8; ++v) EXPECT_EQ(uint32_t{s.links[0].values[v]}, v - 1);
  // A link is 40 bytes, 8 of header and 8 * 4 of values, so a ninth value would land on the first
  // word of the next link.
  EXPECT_EQ(u8(slot_address(0) + 48640 + 40), 0) << "the next link is untouched";
  EXPECT_EQ(uint32_t{s.links[1].values[0]}, 0xFFFFFFFFu);
}

// Descriptions of types 250 and 251 go to tables of fixed size, and each stream here carries one
// more than its table holds. Types 252 and 253 have a single word each in the slot.
TEST_F(ModelSlotTest, DescriptionTablesTakeSixteenAndFourPairs) {
  // The stream is laid out by hand: 8 bytes per element, with the type byte at 0 and the word at
  // 4.
  uint32_t at = kStream;
  for (uint32_t i = 0; i < 17; ++i, at += 8) {
    put_u8(at, 250);
    put_u32(at + 4, 0x1000 + i);
  }
  for (uint32_t i = 0; i < 5; ++i, at += 8) {
    put_u8(at, 251);
    put_u32(at + 4, 0x2000 + i);
  }
  put_u8(at, 252);
  put_u32(at + 4, 0x3252);
  put_u8(at + 8, 253);
  put_u32(at + 12, 0x3253);
  // Type 0xFF ends the stream.
  put_u8(at + 16, 0xFF);
  build(9);
  const auto& s = slot(9);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(uint32_t{s.pairs250[i].description}, 0x1000 + i);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(uint32_t{s.pairs251[i].description}, 0x2000 + i);
  // The pairs start at 48512 and take 8 bytes each, so a 17th would start at 48512 + 16 * 8 =
  // 48640, where the links begin.
  EXPECT_EQ(uint32_t{s.links[0].type}, 0u) << "the 17th pair does not spill into the links";
  EXPECT_EQ(u32(slot_address(9) + 48512), 0x1000u);
  EXPECT_EQ(uint32_t{s.description252}, 0x3252u);
  EXPECT_EQ(uint32_t{s.description253}, 0x3253u);
  EXPECT_TRUE(logged("render", "past the 16 of its table"));
}

// Type 0 elements fill the four rigid part records. The fifth is dropped with a log line and the
// build goes on.
TEST_F(ModelSlotTest, ElementsPastTheirArrayAreLeftOutAndReported) {
  stream({{0, 0x100}, {0, 0x200}, {0, 0x300}, {0, 0x400}, {0, 0x500}, {254, 0x600}});
  build(4);
  const auto& s = slot(4);
  EXPECT_EQ(s.rigid_part_count, 4);
  EXPECT_EQ(s.part_entry_count, 0) << "the fifth mesh does not reach the effect records";
  // The word at 72 of an effect record is its owner slot, so zero shows that no record was set up
  // here.
  EXPECT_EQ(u32(slot_address(4) + 43536 + 72), 0u);
  // The marker belongs to the element just before it. As that one has no record, a link would name
  // a record the marker was not meant for.
  EXPECT_EQ(s.link_count, 0) << "a marker after a left-out element opens no link";
  EXPECT_TRUE(logged("render", "past the 4 records of its array"));
}

// Points are 16 bytes apart and are counted until the first float is no longer above the
// threshold. With 1.0, 0.75, 0.5, 2.0 the count stops at 2, and the later 2.0 is not reached.
TEST_F(ModelSlotTest, PointRecordCountsLeadingElementsAboveTheThreshold) {
  put_f32(0x823EBBBC, 0.5f);
  const uint32_t array = kDescriptions + 0x800;
  const float firsts[] = {1.0f, 0.75f, 0.5f, 2.0f};
  for (int i = 0; i < 4; ++i) put_f32(array + 16 * i, firsts[i]);
  put_u32(kDescriptions + 28, array);
  // The second description starts at the third point, whose 0.5 equals the threshold.
  put_u32(kDescriptions + 0x100 + 28, array + 32);
  stream({{5, kDescriptions}, {5, kDescriptions + 0x100}});
  // The filler makes the zero read after the build prove that the build clears the point memory it
  // hands out.
  put_u32(kArena, 0xFFFFFFFF);
  EXPECT_EQ(build(6), 128u);
  const auto& s = slot(6);
  EXPECT_EQ(s.anchored_set_count, 2);
  EXPECT_EQ(uint16_t{s.anchored_sets[0].point_count}, 2);
  EXPECT_EQ(uint32_t{s.anchored_sets[0].points}, kArena);
  EXPECT_EQ(u32(kArena), 0u);
  EXPECT_EQ(uint16_t{s.anchored_sets[1].point_count}, 0)
      << "a first float at the threshold counts none";
  // Two points took 128 bytes. The empty set takes none but still gets the cursor as its address.
  EXPECT_EQ(uint32_t{s.anchored_sets[1].points}, kArena + 128);
  EXPECT_EQ(uint32_t{s.anchored_sets[1].owner}, slot_address(6));
}

TEST_F(ModelSlotTest, EmptyStreamStillEndsTheBuild) {
  stream({});
  EXPECT_EQ(build(1), 0u);
  EXPECT_EQ(uint16_t{slot(1).dirty}, 0xFFFF);
  EXPECT_EQ(uint32_t{slot(1).arena_start}, kArena);
}

// An append continues the slot's counts, tables and arena where the build stopped, and tags its
// records with model index 1. Its return value covers only its own share: three nodes, 3 * 64 =
// 192 bytes.
TEST_F(ModelSlotTest, SecondModelAppendsWithModelIndexOne) {
  stream({{1, part_description(0, 1)}, {250, 0x77}, {254, 0x5000}});
  build(8);
  const uint32_t second = kStream + 0x800;
  // The slot's last record came from the first stream, and a marker must not attach across the
  // two.
  put_u8(second, 254);  // no record before it in this stream: no link
  put_u32(second + 4, 0x6000);
  put_u8(second + 8, 1);
  put_u32(second + 12, part_description(1, 3));
  put_u8(second + 16, 250);
  put_u32(second + 20, 0x88);
  put_u8(second + 24, 254);
  put_u32(second + 28, 0x7000);
  put_u8(second + 32, 0xFF);
  EXPECT_EQ(append(8, second), 192u);
  const auto& s = slot(8);
  EXPECT_EQ(s.part_count, 2);
  EXPECT_EQ(uint32_t{s.parts[0].model_index}, 0u);
  EXPECT_EQ(uint32_t{s.parts[1].model_index}, 1u);
  EXPECT_EQ(uint32_t{s.parts[1].nodes}, kArena + 64);
  EXPECT_EQ(uint32_t{s.pairs250[1].description}, 0x88u);
  EXPECT_EQ(uint32_t{s.pairs250[1].model_index}, 1u);
  EXPECT_EQ(s.link_count, 2);
  EXPECT_EQ(s.links[1].type, 250);
  EXPECT_EQ(uint32_t{s.links[1].model_index}, 1u);
  EXPECT_EQ(uint32_t{s.links[1].values[1]}, 0x7000u);
  // A null stream appends nothing and takes no arena bytes.
  EXPECT_EQ(append(8, 0), 0u);
}

}  // namespace
}  // namespace velra::test
