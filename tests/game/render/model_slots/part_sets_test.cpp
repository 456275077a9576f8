// Set-up of parts and chain sets from their descriptions, and the arena.
#include "model_slots_test.h"

namespace velra::test {
namespace {

// Checks how descriptions in guest memory become parts and chain sets, and how the arena hands out
// their arrays. The arena cursor is a guest word that each allocation moves forward; the chain
// set-up takes its address and carves link heads, a distance table and nodes from it in that
// order. Tests that use the arena put the cursor back to its start before each case, because the
// expected addresses are counted from there.
constexpr uint32_t kCursorWord = 0x40000F00;

TEST_F(ModelSlotTest, ArenaRoundsUpToSixteenAndZeroes) {
  const uint32_t cases[][2] = {{0, 0}, {1, 16}, {48, 48}, {49, 64}};
  for (const auto& c : cases) {
    put_u32(kCursorWord, kArena);
    // The marker shows whether memory was zeroed: it must survive a request of 0 bytes and be
    // cleared by any of the larger ones.
    put_u32(kArena, 0xFFFFFFFF);
    ctx.r3 = kCursorWord;
    ctx.r4 = c[0];
    sub_82471908(ctx, base);
    EXPECT_EQ(u32(kCursorWord), kArena + c[1]) << c[0];
    EXPECT_EQ(u32(kArena), c[1] ? 0u : 0xFFFFFFFFu);
  }
}

TEST_F(ModelSlotTest, PartVariantTableAndFlagsNeedTheTag) {
  put_string(kPartTag, "SWING");
  const uint32_t table = kDescriptions + 0x800;
  // Three key and value pairs, where key 0xFFFFFFFF is the default. Six words reach its value 1,
  // so the part starts hidden; two words stop after the pair {3, 0} and leave hidden at 0.
  const uint32_t pairs[] = {3, 0, 0xFFFFFFFF, 1, 5, 0};
  for (int i = 0; i < 6; ++i) put_u32(table + 4 * i, pairs[i]);
  // The tag must match in full, as SWINGS gets neither table nor flags. The table needs only the
  // tag, while the flags also need the version: 31 is refused and 32 accepted.
  struct Case {
    const char* tag;
    uint32_t version;
    uint32_t words;
    uint32_t hidden, flags, table;
  } cases[] = {{"SWING", 32, 6, 1, 0xC0000000, table},
               {"SWING", 31, 6, 1, 0, table},
               {"SWING", 40, 2, 0, 0xC0000000, table},  // no default pair in reach
               {"SWINGS", 40, 6, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag + std::to_string(c.version));
    const uint32_t e = part_description(0, 3);
    put_u8(e + 1, 7);
    put_u8(e + 2, 11);
    put_u8(e + 3, 2);
    put_f32(e + 4, 1.5f);
    put_u32(e + 68, 0x8100000C);
    put_u32(e + 96, 0xAA);
    put_string(e + 100, c.tag);
    put_u32(e + 116, c.version);
    put_u32(e + 120, c.words);
    put_u32(e + 124, table);
    put_u32(e + 128, 0xC0000000);
    put_f32(kUnit, 1.0f);
    // All cases reuse this part without clearing it, so flags of 0 for version 31, right after
    // 0xC0000000, also show that set-up overwrites the old value.
    const uint32_t part = kDescriptions + 0x1000;
    put_u32(part + 112, 7);
    ctx.r3 = part;
    ctx.r4 = e;
    ctx.r5 = 0;
    sub_82476028(ctx, base);
    const auto& p = guest::at<slots::ModelPart>(base, part);
    EXPECT_EQ(p.node_count, 3);
    EXPECT_EQ(p.bone, 7);
    EXPECT_EQ(p.mesh_index, 11);
    EXPECT_EQ(p.chain_kind, 2);
    EXPECT_EQ(float{p.segment_length}, 1.5f);
    EXPECT_EQ(float{p.unit}, 1.0f);
    EXPECT_EQ(uint32_t{p.vertex_anchor}, 0x8100000Cu);
    EXPECT_EQ(uint32_t{p.draw_set[0]}, 0u);
    EXPECT_EQ(uint32_t{p.second_draw_set}, 0xAAu);
    EXPECT_EQ(uint32_t{p.nodes}, 0u) << "no arena, no node array";
    EXPECT_EQ(uint32_t{p.hidden}, c.hidden);
    EXPECT_EQ(uint32_t{p.flags}, c.flags);
    EXPECT_EQ(uint32_t{p.variant_table}, c.table);
  }
}

TEST_F(ModelSlotTest, ChainSetCapsSplitAndArrays) {
  // Chains are capped at 29 and levels at 23. A split of 0xFF asks for the default, which for kind
  // 1 is half the chains after the cap (30 becomes 29, then 14) and for kind 2 is 0; any other
  // split shown here is kept.
  struct Case {
    uint8_t kind, chains, levels, split;
    uint8_t want_chains, want_levels, want_split;
  } cases[] = {{1, 30, 24, 0xFF, 29, 23, 14},
               {1, 12, 5, 0xFF, 12, 5, 6},
               {2, 12, 5, 0xFF, 12, 5, 0},
               {2, 29, 23, 3, 29, 23, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.chains});
    const uint32_t e = kDescriptions;
    put_u8(e, c.kind);
    put_u8(e + 1, 2);
    put_u8(e + 6, c.chains);
    put_u8(e + 7, c.levels);
    put_u8(e + 8, c.split);
    put_f32(e + 16, 0.25f);
    put_u32(e + 64, kDescriptions + 0x400);  // angles: all 0
    put_u32(e + 68, kDescriptions + 0x800);
    put_u32(kCursorWord, kArena);
    const uint32_t set = kDescriptions + 0x1000;
    ctx.r3 = set;
    ctx.r4 = e;
    ctx.r5 = kCursorWord;
    sub_8247C730(ctx, base);
    const auto& r = guest::at<slots::DynamicChain>(base, set);
    EXPECT_EQ(r.point_count, c.want_chains);
    EXPECT_EQ(r.pass_count, c.want_levels);
    EXPECT_EQ(r.anchor_index, c.want_split);
    // A head takes 32 bytes and a level 4, with each array rounded up to 16. For 29 chains and 23
    // levels the table starts at 928 and its 92 bytes round to 96, so the nodes start at 1024.
    const uint32_t heads = kArena, table = heads + ((32u * c.want_chains + 15) & ~15u);
    const uint32_t nodes = table + ((4u * c.want_levels + 15) & ~15u);
    EXPECT_EQ(uint32_t{r.links}, heads);
    EXPECT_EQ(uint32_t{r.pass_distances}, table);
    EXPECT_EQ(uint32_t{r.node_buffer}, nodes);
    EXPECT_EQ(f32(table + 4 * (c.want_levels - 1)), 0.25f) << "levels default to q0";
    const uint32_t last = heads + 32 * (c.want_chains - 1);
    // Each chain owns one node more than its levels, at 64 bytes a node: 5 levels give 384 bytes
    // per chain.
    EXPECT_EQ(u32(last + 20), nodes + 64u * (c.want_levels + 1) * (c.want_chains - 1));
    EXPECT_EQ(f32(last + 24), 0.25f);
    EXPECT_EQ(u32(kCursorWord), nodes + 64u * (c.want_levels + 1) * c.want_chains);
  }
}

TEST_F(ModelSlotTest, RingAnglesAndChainValues) {
  // Cosine is then 1 and sine 0, so the positions show directly which axis takes the radius and
  // which the negated offset, while the integer angles can still be checked.
  put_f32(0x823EB9AC, 0.0f);  // every angle turns to 0 radians
  put_f32(0x821E2D34, -1.0f);
  const uint32_t e = kDescriptions;
  put_u8(e + 6, 3);
  put_u8(e + 7, 1);
  put_f32(e + 16, 0.25f);
  put_f32(e + 32, 2.0f);  // radius
  put_f32(e + 36, 3.0f);  // offset
  const uint32_t values = kDescriptions + 0x300, angles = kDescriptions + 0x400;
  put_f32(values, 7.0f);
  // The -1 marks chain 1 as having no value of its own, so it falls back to the 0.25 at e + 16,
  // while its neighbours keep 7 and 9.
  put_f32(values + 4, -1.0f);
  put_f32(values + 8, 9.0f);
  put_u32(e + 60, values);
  put_u32(angles, 0);
  put_u32(angles + 4, 0x100);
  put_u32(angles + 8, 0xFFFFFFFF);  // from the chain's direction
  put_u32(e + 64, angles);
  put_u32(e + 68, kDescriptions + 0x800);
  struct Case {
    uint8_t mode;
    uint32_t angle0;
    float position0[3];
  } cases[] = {{0, 0, {-3.0f, 0.0f, 2.0f}},
               {1, 0x4000, {2.0f, -3.0f, 0.0f}},
               {2, 0x4000, {2.0f, 0.0f, -3.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.mode});
    put_u8(e + 1, c.mode);
    put_u32(kCursorWord, kArena);
    const uint32_t set = kDescriptions + 0x1000;
    ctx.r3 = set;
    ctx.r4 = e;
    ctx.r5 = kCursorWord;
    sub_8247C730(ctx, base);
    const uint32_t head = kArena;
    EXPECT_EQ(u32(head + 16), c.angle0);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(f32(head + 4 * i), c.position0[i]) << i;
    // Modes 1 and 2 add 0x4000 to a listed angle, so 0x100 becomes 0x4100. The angle taken from a
    // zero direction stays 0 in all three modes.
    EXPECT_EQ(u32(head + 32 + 16), c.mode == 0 ? 0x100u : 0x4100u);
    EXPECT_EQ(u32(head + 64 + 16), 0u) << "a zero direction gives angle 0";
    EXPECT_EQ(f32(head + 24), 7.0f);
    EXPECT_EQ(f32(head + 32 + 24), 0.25f) << "the marked value takes q0";
    EXPECT_EQ(f32(head + 64 + 24), 9.0f);
  }
}

}  // namespace
}  // namespace velra::test
