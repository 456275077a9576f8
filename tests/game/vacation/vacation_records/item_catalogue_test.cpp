// The item catalogue of a girl, grouped and sorted, and the use kind and
// value a newly added item gets.
#include "platform/xam/user_contexts.h"
#include "records_fixture.h"

namespace velra::test {
namespace {

// Three headers of four bytes, each a 16-bit start index and a 16-bit count, take up the 12 bytes
// from kCatalogue; the ids follow directly at +12.
constexpr uint32_t kCatalogue = 0x83974F60, kIds = 0x83974F6C;
constexpr uint32_t kCount = 0x834A3AC6;
constexpr uint32_t kSlotWords = 0x83974EF8;
constexpr uint32_t kPlaces = 0x83974F50;  // 2 = open
constexpr uint16_t kMarker = 0xBEEF;

class VacItemCatalogueTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    // Contexts left by another test would break the check below that none has been set.
    platform::xam::ClearUserContexts();
  }
  std::vector<uint16_t> header(uint32_t group) const {
    return {u16(kCatalogue + 4 * group), u16(kCatalogue + 4 * group + 2)};
  }
  std::vector<uint16_t> ids(uint32_t n) const {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(u16(kIds + 2 * i));
    return out;
  }
  game::items::ItemEntry& entry(uint32_t g, uint32_t k) { return game::items::entry(base, g, k); }
};

// Types 2, 3 and 4 go to group 0, type 5 to group 1 and type 7 to group 2. Each start is the sum
// of the counts before it: 3 ids from 0, 2 from 3, 4 from 5. That makes nine ids, so the tenth
// slot must still hold the marker.
TEST_F(VacItemCatalogueTest, GroupsFollowEachOtherInIdOrderAndSkipTheUngroupedIds) {
  const uint16_t girl2 = 1u << 2;
  set_item(627, 3, girl2, 0);  // 627 and 691-695 can be catalogued
  set_item(5, 2, girl2, 0);
  set_item(300, 4, girl2 | 1u << 6, 0);
  set_item(691, 5, girl2, 0);
  set_item(10, 5, girl2 | 1, 0);
  for (uint32_t id : {1u, 57u, 61u, 695u}) set_item(id, 7, girl2, 0);
  set_item(400, 2, 1u << 3, 0);  // meant for girl 3 only
  // Type 2 and a full mask would put these in group 0 for girl 2, so the id alone keeps them out.
  // Several sit right beside ids that are catalogued: 57, 61, 627, 691 and 695.
  for (uint32_t id : {0u, 58u, 59u, 60u, 608u, 626u, 628u, 690u, 696u, 793u})
    set_item(id, 2, 0xFFFF, 0);  // never catalogued
  for (uint32_t i = 0; i < 12; ++i) put_u16(kIds + 2 * i, kMarker);
  set_current(2);

  ctx.r3 = 2;
  ctx.r4 = 0;
  sub_826CB020(ctx, base);
  EXPECT_EQ(header(0), (std::vector<uint16_t>{0, 3}));
  EXPECT_EQ(header(1), (std::vector<uint16_t>{3, 2}));
  EXPECT_EQ(header(2), (std::vector<uint16_t>{5, 4}));
  EXPECT_EQ(ids(10), (std::vector<uint16_t>{5, 300, 627, 10, 691, 1, 57, 61, 695, kMarker}));

  // A girl with no item meant for her gets three empty groups.
  ctx.r3 = 4;
  sub_826CB020(ctx, base);
  for (uint32_t g = 0; g < 3; ++g) EXPECT_EQ(header(g), (std::vector<uint16_t>{0, 0})) << g;
}

// Character 9 has no catalogue, so the header and id filled in beforehand must survive. The
// recount still works on current girl 2, whose two entries give 2, and the places follow the slot
// in r4.
TEST_F(VacItemCatalogueTest, ACharacterPast8KeepsTheCatalogueButTheRefreshesStillRun) {
  set_item(5, 2, 0xFFFF, 0);
  set_current(2);
  set_entry(2, 0, 5, 0);
  set_entry(2, 7, 5, 0);
  put_u32(kCatalogue, 0x00070002);
  put_u16(kIds, kMarker);
  put_u8(kCount, 0xEE);
  put_u32(kSlotWords, 9);
  put_u32(kSlotWords + 4, 9);
  // Place 0 starts open, so its change to 0 shows that the refresh also closes places.
  put_u8(kPlaces, 2);

  ctx.r3 = 9;
  ctx.r4 = 3;  // the night slot of day 1: only place 11 opens
  sub_826CB020(ctx, base);
  EXPECT_EQ(u32(kCatalogue), 0x00070002u);
  EXPECT_EQ(u16(kIds), kMarker);
  EXPECT_EQ(u8(kCount), 2);
  EXPECT_EQ(u32(kSlotWords), 0u);
  EXPECT_EQ(u32(kSlotWords + 4), 0u);
  EXPECT_EQ(u8(kPlaces), 0) << "the places of the slot in r4";
  EXPECT_EQ(u8(kPlaces + 11), 2);
  // The offline console's user is signed in locally, not online: no presence.
  EXPECT_FALSE(platform::xam::UserContext(0, 3).has_value());
  EXPECT_FALSE(platform::xam::UserContext(0, 0x8001).has_value());
}

TEST_F(VacItemCatalogueTest, AFreshPlainEntryGetsUseKindAndValue) {
  set_item(401, 0, 0xFFFF, 0);
  set_item(402, 11, 0xFFFF, 0);  // stackable
  set_current(4);
  struct Case {
    const char* what;
    uint64_t item, value, n;
    uint8_t old_state;  // of the held stackable entry 5
    int32_t index;
    uint8_t state;
    uint16_t use_value;
  };
  // The stored state is n + 10 for n up to 9, so 3 gives 13 and 9 gives 19. Of 0x103 just the low
  // byte 3 counts; item 0x10191 is read as 401 and the value as 0x1234. A held stackable takes the
  // new kind only while its state is 0.
  const Case cases[] = {
      {"plain item, low halves of the registers", 0x10191, 0xABCD1234, 0x103, 0, 0, 13, 0x1234},
      {"n = 9 is the last kind", 401, 77, 9, 0, 0, 19, 77},
      {"n = 10 leaves kind and value", 401, 77, 10, 0, 0, 0, 0x5555},
      {"stackable held: its entry gets the kind", 402, 600, 2, 0, 5, 12, 600},
      {"stackable with a kind keeps it", 402, 600, 2, 14, 5, 14, 0x5555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Id 0xFFFF marks an entry as empty. The state is not reset here: the second case leaves 19 in
    // entry 0, so the 0 expected for n = 10 must come from the add itself, which leaves use_value
    // at 0x5555.
    for (uint32_t k = 0; k < 51; ++k) {
      put_u16(game::items::entry_address(4, k), 0xFFFF);
      entry(4, k).use_value = 0x5555;
    }
    set_entry(4, 5, 402, c.old_state);
    put_u8(kCount, 0xEE);
    ctx.r3 = c.item;
    ctx.r4 = c.value;
    ctx.r5 = c.n;
    sub_826CB8B0(ctx, base);
    ASSERT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.index);
    EXPECT_EQ(entry(4, c.index).state, c.state);
    EXPECT_EQ(entry(4, c.index).use_value.get(), c.use_value);
    EXPECT_EQ(u8(kCount), c.index == 5 ? 1 : 2);
  }
}

TEST_F(VacItemCatalogueTest, AFullListOrNoCurrentGirlAddsNothing) {
  set_item(401, 0, 0xFFFF, 0);
  set_current(4);
  // Filled with 403 rather than 401, so that an add overwriting the last entry would show.
  for (uint32_t k = 0; k < 48; ++k) set_entry(4, k, 403, 0);
  put_u8(kCount, 0xEE);
  EXPECT_EQ(call(sub_826CB8B0, 401, 5, 1), -1);
  EXPECT_EQ(entry(4, 47).id.get(), 403);
  EXPECT_EQ(entry(4, 47).state, 0);
  EXPECT_EQ(u8(kCount), 0xEE) << "no recount after a refusal";

  // Rows 254 and 255 lie past the nine lists; they look empty here, so an
  // unguarded add would fill them.
  for (uint8_t code : {254, 255}) {
    SCOPED_TRACE(code);
    set_current(code);
    put_u16(game::items::entry_address(code, 0), 0xFFFF);
    EXPECT_EQ(call(sub_826CB8B0, 401, 5, 1), -1);
    EXPECT_EQ(u16(game::items::entry_address(code, 0)), 0xFFFF);
  }
}

}  // namespace
}  // namespace velra::test
