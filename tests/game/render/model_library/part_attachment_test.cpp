// Attaching parts to a channel store, pairing and unpairing records, clearing
// animators, and the store's queries and value access.
#include "model_library_test.h"

namespace velra::test {
namespace {

// Starts each test from a bound three-part model in which parts 1 and 2 own the blocks b1 and b2,
// then attaches, pairs, releases or queries through the guest routines. Links run both ways: the
// store's +4 and +8 name the draw part and the animator set, whose +4 names the store, and a
// block's +0 and +4 name its binding and its animator, whose +0 names the block. An operation that
// cuts one end has to cut the other. The helpers binding() and animator() read the parts' tables
// anew on each call, so a test must save record addresses before it detaches anything.
class PartAttachmentTest : public ModelLibraryTest {
 protected:
  void SetUp() override {
    ModelLibraryTest::SetUp();
    build_model({{1}, {3}, {2}});
    ASSERT_EQ(bind(), 1u);
    b1 = entry(u32(store() + 20), 0);
    b2 = entry(u32(store() + 20), 1);
  }
  // Slot 2 is the attach entry of both the draw part and the animator set; a store of 0 detaches
  // the part.
  uint32_t attach(uint32_t part, uint32_t to) {
    ctx.r4 = to;
    return call_slot(part, 2);
  }
  uint32_t call_slot(uint32_t object, uint32_t slot) {
    guest::call_virtual(ctx, base, object, slot);
    return guest::r32(ctx.r3);
  }
  uint32_t binding(uint32_t k) const { return entry(u32(draw_part() + 8), k); }
  uint32_t animator(uint32_t k) const { return entry(u32(animator_set() + 8), k); }
  uint32_t b1 = 0, b2 = 0;
};

TEST_F(PartAttachmentTest, AttachingAgainKeepsTheRecordsAndResetsTheirFlags) {
  const uint32_t r0 = binding(0), a0 = animator(0), table = u32(r0 + 4);
  // Spoils the bound and the flag, so that the values seen after attaching again must have been
  // written by the attach.
  put_u32(r0 + 8, 5);
  guest::store_u8(base, a0 + 4, 0);
  EXPECT_EQ(attach(draw_part(), store()), 1u);
  EXPECT_EQ(attach(animator_set(), store()), 1u);
  EXPECT_EQ(binding(0), r0);
  EXPECT_EQ(u32(r0 + 4), table);
  EXPECT_EQ(u32(r0 + 8), 0u);
  EXPECT_EQ(guest::load_u8(base, a0 + 4), 1u);
  EXPECT_EQ(entry(u32(draw_part() + 16), 1), r0);
}

TEST_F(PartAttachmentTest, AttachingToNoStoreDetachesOnBothSides) {
  const uint32_t r0 = binding(0), a0 = animator(0);
  // Detaching answers 0 even though it does its work, so the result cannot be read as a failure
  // here.
  for (uint32_t part : {draw_part(), animator_set()}) EXPECT_EQ(attach(part, 0), 0u);
  EXPECT_EQ(u32(draw_part() + 4), 0u);
  EXPECT_EQ(u32(animator_set() + 4), 0u);
  EXPECT_EQ(u32(store() + 4), 0u);
  EXPECT_EQ(u32(store() + 8), 0u);
  // The store keeps its blocks; they lose just their links to the records, which are freed below.
  for (uint32_t block : {b1, b2}) {
    EXPECT_EQ(u32(block), 0u);
    EXPECT_EQ(u32(block + 4), 0u);
  }
  EXPECT_FALSE(in_use(r0));
  EXPECT_FALSE(in_use(a0));
  EXPECT_EQ(u32(draw_part() + 8), 0u);
  EXPECT_EQ(u32(draw_part() + 16), 0u);
}

TEST_F(PartAttachmentTest, ReleasingTheStoreClearsEveryLinkOfBothParts) {
  const uint32_t s = store();
  // The object gets the default store first, so that it does not go on naming a store that is
  // about to be freed.
  put_u32(kObject + 12, game::kDefaultChannelStore);
  ctx.r3 = s;
  sub_827621B0(ctx, base);
  EXPECT_FALSE(in_use(s));
  EXPECT_FALSE(in_use(b1));
  for (uint32_t part : {draw_part(), animator_set()}) {
    EXPECT_EQ(u32(part + 4), 0u);
    EXPECT_EQ(u32(part + 8), 0u);
    EXPECT_EQ(u32(part + 12), 0u);
  }
  // The parts alone hold blocks now.
  EXPECT_EQ(used_blocks(game::kObjectHeap).size(), 3u) << "holder, animator set, draw part";
}

TEST_F(PartAttachmentTest, PairingWithAPairedBlockUnpairsTheOtherRecordFirst) {
  // Before the call r0 is paired with b1 and r1 with b2. Moving r1 to b1 breaks both pairs,
  // leaving r0 and b2 with no partner.
  const uint32_t r0 = binding(0), r1 = binding(1);
  ctx.r3 = r1;
  ctx.r4 = b1;
  sub_8275F5D8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(r0), 0u);
  EXPECT_EQ(u32(r0 + 4), 0u);
  EXPECT_EQ(u32(r1), b1);
  EXPECT_EQ(u32(b1), r1);
  EXPECT_EQ(u32(b2), 0u) << "r1's old block lost its side too";
  // The table now has b1's three channels, where r1 had two with b2, so pairing must size it for
  // the new block.
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(u32(u32(r1 + 4) + 4 * j), 0xFFFFFFFFu);

  const uint32_t a0 = animator(0), a1 = animator(1);
  ctx.r3 = a1;
  ctx.r4 = b1;
  sub_82761730(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(a0), 0u);
  EXPECT_EQ(u32(a1), b1);
  EXPECT_EQ(u32(b1 + 4), a1);
  EXPECT_EQ(u32(b2 + 4), 0u);
}

TEST_F(PartAttachmentTest, SettingTheAnimatorABlockHasDoesNothing) {
  const uint32_t a0 = animator(0), table = u32(a0 + 12);
  ctx.r3 = b1;
  ctx.r4 = a0;
  sub_827627C0(ctx, base);
  EXPECT_EQ(u32(a0 + 12), table);
  EXPECT_EQ(u32(b1 + 4), a0);
}

TEST_F(PartAttachmentTest, ClearingAnAnimatorDestroysItsRecordsAndZeroesItsTable) {
  const uint32_t a0 = animator(0);
  std::vector<uint32_t> records;
  // Channels 0 and 2 get a record and channel 1 stays empty, so clearing has to step over a gap.
  for (uint32_t j : {0u, 2u}) {
    // The record has to be a real curve heap block, because in_use reads the header in front of
    // it.
    const uint32_t record = game::library_allocate(ctx, base, game::kCurveHeap, 24);
    ctx.r3 = record;
    ctx.r4 = j;
    sub_8275FF60(ctx, base);
    ctx.r3 = a0;
    ctx.r4 = record;
    ctx.r5 = j;
    sub_82760F00(ctx, base);
    records.push_back(record);
  }
  ctx.r4 = 0x1234;  // not read
  call_slot(animator_set(), 24);
  for (uint32_t record : records) EXPECT_FALSE(in_use(record));
  EXPECT_EQ(u32(a0 + 8), 0u);
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(u32(u32(a0 + 12) + 4 * j), 0u);
  EXPECT_EQ(u32(a0), b1) << "the animator stays paired";
}

TEST_F(PartAttachmentTest, RebuildingTheDenseTableDropsBlockLinksButKeepsThePartLinks) {
  const uint32_t s = store();
  ctx.r3 = s;
  // The new dense count, down from the 2 of the bound model.
  ctx.r4 = 1;
  sub_82762928(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(s + 12), 1u);
  EXPECT_EQ(u32(s + 4), draw_part());
  EXPECT_EQ(u32(s + 8), animator_set());
  EXPECT_EQ(u32(binding(0)), 0u) << "the old bindings were unpaired";
  EXPECT_EQ(u32(animator(1)), 0u);
}

TEST_F(PartAttachmentTest, StoreQueriesAnswerMissingBlocksAsOneUnitChannel) {
  const uint32_t s = store();
  put_f32(u32(b1 + 20) + 4, 0.75f);
  auto value = [&](uint32_t i, uint32_t j) {
    ctx.r4 = i;
    ctx.r5 = j;
    guest::call_virtual(ctx, base, s, game::kStoreValue);
    return static_cast<float>(ctx.f1);
  };
  EXPECT_EQ(value(1, 1), 0.75f);
  EXPECT_EQ(value(1, 3), kZero) << "j = n";
  EXPECT_EQ(value(0, 0), kUnit) << "no block for part 0";
  EXPECT_EQ(value(0, 1), kZero);
  // Index 9 lies past the three indexed entries and is answered like a part without a block.
  EXPECT_EQ(value(9, 0), kUnit);
  for (const auto& [i, count] :
       std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 3}, {2, 2}, {5, 1}}) {
    ctx.r4 = i;
    EXPECT_EQ(call_slot(s, game::kStoreChannelCount), count) << "part " << i;
  }
  // Slot 10 turns a dense position into a part index: position 0 is part 1, position 1 is part 2,
  // and position 2 is past the end.
  for (const auto& [k, index] :
       std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 2}, {2, 0xFFFFFFFF}}) {
    ctx.r4 = k;
    EXPECT_EQ(call_slot(s, 10), index) << "dense " << k;
  }
  // Empties dense entry 1 but leaves the count at 2, so the lookup passes the range check and
  // meets the empty entry itself.
  put_u32(u32(s + 20) + 4, 0);
  ctx.r4 = 1;
  EXPECT_EQ(call_slot(s, 10), 0xFFFFFFFFu) << "an empty dense entry";
}

TEST_F(PartAttachmentTest, WritesMarkTheBlockChangedOnlyWhenTheChannelExists) {
  const uint32_t s = store();
  // A bind leaves the changed flags at 1. They are cleared first, so that a flag seen later comes
  // from a write in this test.
  ctx.r3 = s;
  sub_82762480(ctx, base);
  ctx.r3 = s;
  sub_82762500(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  ctx.r3 = s;
  ctx.r4 = 1;
  ctx.r5 = 3;
  ctx.f1 = 2.0;
  sub_82762268(ctx, base);
  EXPECT_EQ(guest::load_u8(base, b1 + 8), 0u) << "j = n changes nothing";
  ctx.r3 = s;
  ctx.r4 = 2;
  ctx.r5 = 1;
  // Channel 1 of b2 already holds 0.0, so this write changes no value and still has to set the
  // flag.
  ctx.f1 = 0.0;
  sub_82762220(ctx, base);
  EXPECT_EQ(guest::load_u8(base, b2 + 8), 1u) << "set even when the value is the same";
  ctx.r3 = s;
  ctx.r4 = 1;
  ctx.r5 = 2;
  ctx.f1 = 2.0;
  sub_82762268(ctx, base);
  EXPECT_EQ(f32(u32(b1 + 20) + 8), 2.0f);
  ctx.r3 = s;
  ctx.r4 = 1;
  sub_827624E8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  ctx.r3 = s;
  sub_82762500(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
}

// Count slots whose routine the image does not name (the store's 5, 8 and 9,
// the draw part's 3 and 4) answer 0 through the unresolved call, not the
// object the call was made on: every loop over the counts runs zero times and
// the parts attach with empty tables.
TEST_F(PartAttachmentTest, CountSlotsWithoutABodyCountZero) {
  const uint32_t s = store(), d = draw_part(), a = animator_set();
  constexpr uint32_t kNoBody = kStandIns + 0xFFC;  // code address with no routine
  slots(game::kChannelStoreClassTable, {{5, kNoBody}, {8, kNoBody}, {9, kNoBody}});
  slots(game::kDrawPartClassTable, {{3, kNoBody}, {4, kNoBody}});
  // Sets both flags by hand; a clearing loop that ran even one step would reset one of them.
  guest::store_u8(base, b1 + 8, 1);
  guest::store_u8(base, b2 + 8, 1);

  auto ask = [&](PPCFunc* routine, uint32_t object, uint32_t r4 = 0) {
    // The 2.5 in f1 is a marker: the 0.0 checked after sub_827626B8 must have been written by that
    // routine.
    ctx.r3 = object, ctx.r4 = r4, ctx.f1 = 2.5;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  };
  ask(sub_82762480, s);
  EXPECT_EQ(guest::load_u8(base, b1 + 8), 1u) << "the clearing loop ran no step";
  EXPECT_EQ(guest::load_u8(base, b2 + 8), 1u);
  EXPECT_EQ(ask(sub_82762500, s), 0u) << "no dense block is looked at";
  EXPECT_EQ(ask(sub_82762368, s, 0), 0xFFFFFFFFu) << "dense block 0 lies past a count of 0";
  EXPECT_EQ(ask(sub_82762590, s, 1), 0u) << "indexed block 1 lies past a count of 0";
  EXPECT_EQ(ask(sub_827626B8, s), 0u);
  EXPECT_EQ(ctx.f1, 0.0);
  EXPECT_EQ(ask(sub_827600C0, a), 0u);
  EXPECT_EQ(ask(sub_827600D8, a), 0u);

  // Attaching anew sizes the tables by those counts: nothing is allocated.
  for (uint32_t p : {d, a}) EXPECT_EQ(attach(p, 0), 0u);
  // Taken after the detach, so that the comparisons below cover the new attaches alone.
  const std::vector<uint32_t> used = used_blocks(game::kObjectHeap);
  for (const auto& [p, routine] :
       std::vector<std::pair<uint32_t, PPCFunc*>>{{d, sub_8275FAC8}, {a, sub_82761DA8}}) {
    SCOPED_TRACE(p == d ? "draw part" : "animator set");
    EXPECT_EQ(ask(routine, p, s), 1u);
    EXPECT_EQ(u32(p + 4), s);
    EXPECT_EQ(u32(p + 8), 0u);
    EXPECT_EQ(u32(p + 12), 0u);
    EXPECT_EQ(u32(p + 16), 0u);
  }
  EXPECT_EQ(used_blocks(game::kObjectHeap), used);
  for (uint32_t p : {d, a}) EXPECT_EQ(attach(p, s), 1u) << "attach pairs nothing";
  EXPECT_EQ(used_blocks(game::kObjectHeap), used);
  EXPECT_TRUE(logged("cpu", "82A79FFC"));
}

TEST_F(PartAttachmentTest, DrawPartQueriesAnswerMissingBindingsWithDefaults) {
  const uint32_t d = draw_part();
  auto ask = [&](PPCFunc* routine, uint32_t i, uint32_t j = 0) {
    ctx.r3 = d;
    ctx.r4 = i;
    ctx.r5 = j;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(ask(sub_8275E9F0, 0), 1u);
  EXPECT_EQ(ask(sub_8275E9F0, 1), 3u);
  EXPECT_EQ(ask(sub_8275EB48, 0), 0u);
  EXPECT_EQ(ask(sub_8275EAC8, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(ask(sub_8275EAC8, 1, 0), 0xFFFFFFFFu) << "the bound is 0 after pairing";
  // With the bound raised to 2 and entry 1 set to 7, channel 1 answers 7, while channel 2 answers
  // no entry although the table has room for three.
  put_u32(binding(0) + 8, 2);
  put_u32(u32(binding(0) + 4) + 4, 7);
  EXPECT_EQ(ask(sub_8275EB48, 1), 2u);
  EXPECT_EQ(ask(sub_8275EAC8, 1, 1), 7u);
  EXPECT_EQ(ask(sub_8275EAC8, 1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(ask(sub_8275E968, 3), 0u);

  // The interface's own answers: no entry, and a missing block's values
  // (the unit value on channel 0 only).
  put_f32(game::kLibraryUnit, 1.5f);
  // Values other than 1 and 0 show that the answers are read from the library's constants and not
  // built into the routine.
  put_f32(game::kLibraryZero, -0.25f);
  EXPECT_EQ(ask(sub_8275F1F8, 0), 0xFFFFFFFFu);
  for (const auto& [j, value] :
       std::vector<std::pair<uint32_t, float>>{{0, 1.5f}, {1, -0.25f}, {2, -0.25f}}) {
    ctx.r3 = game::kDefaultDrawPart;
    ctx.r5 = j;
    sub_8275F200(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), value) << "channel " << j;
  }
}

TEST_F(ModelLibraryTest, DataHolderServesItsTwoTables) {
  const uint32_t top = 0x83104000, motions = 0x83104100, streams = 0x83104200;
  // Lays out a table block: the entry count at +20, the address of the entries at +32 and the
  // entries themselves from +48.
  auto tagged = [&](uint32_t block, std::vector<uint32_t> entries) {
    put_u32(block + 20, static_cast<uint32_t>(entries.size()));
    put_u32(block + 32, block + 48);
    for (uint32_t i = 0; i < entries.size(); ++i) put_u32(block + 48 + 4 * i, entries[i]);
  };
  tagged(motions, {0x11, 0x22});
  tagged(streams, {0x33});
  const uint32_t holder = 0x83104400;
  put_u32(holder, game::kDataHolderClassTable);
  auto ask = [&](PPCFunc* routine, uint32_t i) {
    ctx.r3 = holder;
    ctx.r4 = i;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(ask(sub_8275E4C8, 0), 0x82063DFCu) << "no block: the empty list";
  EXPECT_EQ(ask(sub_8275E520, 0), 0u);
  put_u32(holder + 4, top);
  // The top block's entry 0 leads to the motions and entry 1 to the key streams. With one entry,
  // the stream lookup must stop at the top block's count.
  tagged(top, {motions});
  EXPECT_EQ(ask(sub_8275E4C8, 1), 0x22u);
  EXPECT_EQ(ask(sub_8275E4C8, 2), 0u);
  EXPECT_EQ(ask(sub_8275E520, 0), 0u) << "one entry: no key streams";
  tagged(top, {motions, streams});
  EXPECT_EQ(ask(sub_8275E520, 0), 0x33u);
  EXPECT_EQ(ask(sub_8275E520, 1), 0u);
  ctx.r3 = holder;
  // Drops the holder's block by clearing its word at +4; the holder does not own the block, so its
  // contents must survive.
  sub_8275E4B8(ctx, base);
  EXPECT_EQ(u32(holder + 4), 0u);
  EXPECT_EQ(u32(top + 20), 2u) << "the old block is left alone";
}

}  // namespace
}  // namespace velra::test
