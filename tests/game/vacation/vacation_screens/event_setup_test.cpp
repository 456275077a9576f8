// A vacation event's set-up: the event and its cast by the event mode, the
// roles of a partner event, the date's costume, override and activity, the
// nine-record history with its cast entries, the partner-event record and the
// release of the newest asset slots.
#include <vector>

#include "event_fixture.h"
#include "ppc/records/game_state_block.h"
#include "sound/sound_manager/sound_records.h"
#include "task_frames.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

using game::records::EventHistoryRecord;
using game::records::HistoryCastEntry;

constexpr uint32_t kSchedule = 0x82AAE218, kPlaceRows = 0x82AAE5E0;
constexpr uint32_t kPartnerEvents = 0x82AAE530, kEventValues = 0x82AAE5F0;
constexpr uint32_t kClosing = 0x82194554, kDates = 0x82AB0DB0, kCostume = 0x83974DE4;
constexpr uint32_t kClassOne = 0x82194530, kPlainActivity = 0x8397579C;
constexpr uint32_t kSceneCodes = 0x82AB106C;  // 20 bytes per place, part bytes at +4
constexpr uint32_t kAssetBytes = 0x82B2ADA8;  // 16 per girl
constexpr uint32_t kOverride = 0x8397406C, kPlaceVisits = 0x83989EC0, kLastPlace = 0x83989EC5;
constexpr uint32_t kCurrentEvent = 0x833B851B;  // the participants' event byte
constexpr uint32_t kCharacterToCode = 0x82BE4B74, kParticipantCodes = 0x833B8DD0;
constexpr int8_t kCounter = 9;  // day 3, slot 1
constexpr uint32_t kRow = 3;    // place 3's schedule row

uint16_t scheduled_id(uint32_t girl) { return static_cast<uint16_t>(0x0300 + 0x10 * girl); }
uint8_t scheduled_flags(uint32_t girl) { return static_cast<uint8_t>(0x40 + girl); }
// The value the fixture gives event `id` for girl g.
int32_t value_of(uint16_t id, uint32_t girl) { return (id & 0xFFF) * 16 + static_cast<int>(girl); }

class VacEventSetupTest : public VacEventTest {
 protected:
  void SetUp() override {
    VacEventTest::SetUp();
    put_bytes(kPlaceRows, {0, 1, 2, kRow, 4, 5, 6});
    for (uint32_t g = 0; g < 9; ++g) {
      const uint32_t entry = kSchedule + 4 * (3 * (7 * g + kRow) + 1);
      put_u16(entry, scheduled_id(g));
      put_bytes(entry + 2, {0, scheduled_flags(g)});
      put_u16(kClosing + 2 * g, static_cast<uint16_t>(0x0500 + g));
      put_u32(kDates + 8 * g, 0xABCD0600 + g);
      for (uint32_t k = 0; k < 16; ++k) put_u8(kAssetBytes + 16 * g + k, 0x30 + g);
    }
    set_values({});
    set_slot(kCounter);
    set_current(1);
    set_partner(3);
  }
  // Lists the values of the given events for every girl.
  void set_values(std::initializer_list<uint16_t> ids) {
    uint32_t r = kEventValues;
    for (uint16_t id : ids) {
      put_u16(r, id);
      for (uint32_t g = 0; g < 9; ++g)
        put_u32(r + 4 + 4 * g, static_cast<uint32_t>(value_of(id, g)));
      r += 40;
    }
    put_u16(r, 292);
  }
  // The scene record of `id` casting codes a and b in roles 0 and 1.
  void set_roles(uint16_t id, uint8_t a, uint8_t b) {
    const uint32_t at = 0x83E60000 + 0x40 * (id & 0xFF);
    put_u32(game::front_end::kSceneRecordTable + 4 * id, at);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t e = at + 14 * s;
      put_u16(e, 0);
      const uint16_t words[6] = {static_cast<uint16_t>(s), s == 0 ? a : b, 0, 0xFFFF, 0, 0};
      for (uint32_t k = 0; k < 6; ++k) put_u16(e + 2 + 2 * k, words[k]);
    }
    put_u16(at + 28, 0xFFFF);
  }
  void set_partner_event(uint32_t i, uint8_t fixed, uint8_t partner, uint16_t id) {
    const uint32_t r = kPartnerEvents + 8 * i;
    put_bytes(r, {fixed, partner, 0, 3});
    put_u16(r + 4, 1);
    put_u16(r + 6, id);
  }
  // Runs the set-up as a script task; the asset streaming manager has done
  // its work by the first frame the set-up waits for it.
  void set_up() {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] {
          game::sound_manager::asset_manager(base).set_state = game::sound_manager::kSlotIdle;
          game::sound_manager::asset_manager(base).work_pending = 0;
        });
    ctx.r3 = 0x12345678;
    ctx.r4 = kRecord;
    sub_826E2068(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  uint8_t cast_code(uint32_t i) { return record().script.characters[i].code_override; }
  EventHistoryRecord& history(uint32_t k) {
    return game::records::game_state(base).event_history[k];
  }
  void record_history(uint32_t mode) {
    ctx.r3 = mode;
    ctx.r4 = kRecord;
    sub_826E2AC0(ctx, base);
  }
};

TEST_F(VacEventSetupTest, ChoosesTheEventItsCastAndValueByTheMode) {
  struct Case {
    uint8_t mode, partner;
    uint16_t id;
    uint32_t flags;
    uint8_t code0;
    int32_t value;
  };
  const uint16_t p3 = scheduled_id(3), p8 = scheduled_id(8), fixed = scheduled_id(kFixedPartner);
  set_values({p3, p8, fixed, 0x0501});
  // The participants are those of the current event: event 2 casts the
  // place's fixed partner in slot 0.
  put_u8(kCurrentEvent, 2);
  put_u8(kCharacterToCode + kFixedPartner, 0x5C);
  const Case cases[] = {
      {1, 3, p3, scheduled_flags(3), code(3), value_of(p3, 3)},  // partner's event and value
      {3, 3, p3, scheduled_flags(3), code(1), value_of(p3, 1)},
      // Without a partner the schedule is girl 8's; mode 1 then values nobody.
      {1, 254, p8, scheduled_flags(8), 254, -1},
      {3, 254, p8, scheduled_flags(8), code(1), value_of(p8, 1)},
      {0, 3, fixed, scheduled_flags(kFixedPartner), code(1), value_of(fixed, 1)},
      {7, 3, fixed, scheduled_flags(kFixedPartner), code(1), value_of(fixed, 1)},
      {5, 3, 0x0501, 1, code(1), value_of(0x0501, 1)},  // girl 1's closing event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.mode});
    set_partner(c.partner);
    set_mode(c.mode);
    guest::fill_guest(base, kRecord, 0x77, sizeof(game::vacation::EventRecord));
    put_u32(kMusic + 8484, 1);
    put_u8(kParticipantCodes, 0x77);
    set_up();
    EXPECT_EQ(u8(kParticipantCodes), 0x5C) << "the current event's participants";
    EXPECT_EQ(record().state.get(), 0u);
    EXPECT_EQ(record().ids[0].get(), c.id);
    EXPECT_EQ(record().flags.get(), c.flags);
    EXPECT_EQ(cast_code(0), c.code0);
    EXPECT_EQ(cast_code(1), 0xFF);
    EXPECT_EQ(record().part, 0);
    EXPECT_EQ(record().parts, 1);
    EXPECT_EQ(record().value.get(), c.value);
    EXPECT_EQ(record().script.options.get(), 1u) << "the script parameters are reset";
    EXPECT_EQ(u32(kMusic + 8484), c.mode == 5 ? 0u : 1u) << "a closing event fades the music";
    ctx.r3 = c.id;
    sub_824BEE88(ctx, base);
    EXPECT_EQ(record().running_time.get(), guest::r32(ctx.r3));
  }
}

TEST_F(VacEventSetupTest, DateEventsDressTheGirlAndTakeTheActivityOfThePlace) {
  set_mode(4);
  set_item(109, 2, 0xFFFF, 0);
  set_item(110, 2, 0xFFFF, 0);
  put_u32(0x823BD118 + 4 * 1, 0x0222);  // girl 1's signature outfit
  struct Case {
    uint8_t girl;
    uint16_t costume, outfit;  // 0xFFFF: no outfit worn
    int8_t place, counter;
    uint16_t id;
    uint32_t override;
    uint8_t activity;
  };
  put_u8(kPlainActivity, 18);
  put_u8(kSceneCodes + 20 * 2 + 4 + 1, 33);  // place 2 in slot 1
  put_u8(kSceneCodes + 20 * 5 + 4 + 2, 18);  // place 5 in slot 2
  const Case cases[] = {
      {1, 105, 0xFFFF, 7, kCounter, 0x0601, 1, 18},  // 18 stays in slot 1
      {1, 104, 109, 7, 10, 0x0601, 1, 15},           // and becomes 15 in slot 2
      {1, 0x0222, 110, 2, kCounter, 0x0601, 1, 33},  // the signature outfit; place 2's code
      {1, 104, 110, 5, 10, 0x0601, 0, 15},
      // Without a girl: event 75, the special costume 0xFFFF, no outfit.
      {255, 0xFFFF, 0xFFFF, 7, kCounter, 75, 1, 18},
      {255, 0x0222, 0xFFFF, 7, kCounter, 75, 0, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.costume << " at " << int{c.place});
    set_current(c.girl);
    set_slot(c.counter);
    game::vacation::visit_state(base).place = c.place;
    put_u32(kCostume, 0x00770000u | c.costume);
    put_u16(game::items::entry_address(1, 0), 0xFFFF);
    if (c.outfit != 0xFFFF) set_entry(1, 0, c.outfit, game::items::kWornOutfit);
    put_u32(kOverride, 7);
    set_up();
    EXPECT_EQ(record().ids[0].get(), c.id);
    EXPECT_EQ(record().flags.get(), 0u);
    const uint8_t current = c.girl < 9 ? code(c.girl) : 0xFF;
    EXPECT_EQ(cast_code(0), current);
    EXPECT_EQ(cast_code(1), current);
    EXPECT_EQ(record().script.characters[0].kind.get(), c.costume);
    EXPECT_EQ(record().script.characters[1].kind.get(), c.outfit);
    EXPECT_EQ(u32(kOverride), c.override);
    EXPECT_EQ(record().script.location_override, c.activity);
    EXPECT_EQ(record().script.variant, c.counter % 4);
  }
}

TEST_F(VacEventSetupTest, PartnerEventRolesFollowTheDescriptor) {
  set_mode(2);
  constexpr uint16_t kPaired = 0x0456, kFree = 0x0457;
  const uint8_t c0 = code(1), p0 = code(3);
  struct Case {
    bool free_record;  // the record names no partners (254, 254)
    uint8_t a, b;      // the descriptor's codes of roles 0 and 1
    uint8_t code0, code1;
  };
  const Case cases[] = {
      {true, c0, p0, c0, p0},       // both to the two of them, whatever the descriptor says
      {false, c0, p0, 0xFF, 0xFF},  // the descriptor already casts them
      {false, p0, c0, 0xFF, 0xFF},  // in either order
      {false, c0, 20, 0xFF, p0},   {false, 20, c0, p0, 0xFF}, {false, p0, 20, 0xFF, c0},
      {false, 20, 21, c0, p0},     {false, 20, p0, c0, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.free_record << " " << int{c.a} << " " << int{c.b});
    for (uint32_t i = 0; i < 22; ++i) set_partner_event(i, 0, 0, 0xFFFF);
    if (c.free_record) {
      set_partner_event(20, 254, 254, kFree);
    } else {
      set_partner_event(0, kFixedPartner, 3, kPaired);
    }
    const uint16_t id = c.free_record ? kFree : kPaired;
    set_roles(id, c.a, c.b);
    set_up();
    EXPECT_EQ(record().ids[0].get(), id);
    EXPECT_EQ(record().flags.get(), 1u);
    EXPECT_EQ(cast_code(0), c.code0);
    EXPECT_EQ(cast_code(1), c.code1);
  }
}

TEST_F(VacEventSetupTest, SetUpMarksThePlaceTheGirlAndTheSceneTrack) {
  set_mode(1);
  const uint16_t id = scheduled_id(3);
  put_u16(kClassOne, id);  // a class-1 event: cast girl 3 keeps her night outfit
  put_u8(0x833B851B, 0);
  set_track_active(6, true);
  put_u32(track(6) + kTrackCamera, 5);
  // The place code of the visited place at the time slot (day 2, slot 1):
  // place 3 gives 4 in the second slot, place 1 always 2, place 5 none.
  // Places 1 and 5 share place 3's schedule row.
  put_u8(kPlaceRows + 1, kRow);
  put_u8(kPlaceRows + 5, kRow);
  struct Case {
    uint8_t place;
    uint32_t answer;
    uint8_t flags[5];
  };
  for (const Case& c :
       {Case{3, 4, {0, 0, 0, 0, 1}}, Case{1, 2, {0, 0, 1, 0, 0}}, Case{5, 255, {0, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.answer);
    game::vacation::visit_state(base).place = c.place;
    put_bytes(kPlaceVisits, {0, 0, 0, 0, 0});
    girl(3).alt_outfit = 0;
    set_up();
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(u8(kPlaceVisits + k), c.flags[k]) << k;
    EXPECT_EQ(u8(kLastPlace), c.answer);
    EXPECT_EQ(girl(3).alt_outfit, 1);
    EXPECT_EQ(u32(kPlayer + 968), 6u) << "the running track 6 is shown";
    EXPECT_EQ(track_camera(6), 0);
    EXPECT_EQ(history(0).event_id.get(), id);
    EXPECT_EQ(history(0).cast[0].code, code(3));
    EXPECT_EQ(u8(0x83DC9300 + 9), 170);
  }
}

TEST_F(VacEventSetupTest, HistoryKeepsTheNineLatestEventsButNoDates) {
  auto& h = game::records::game_state(base).event_history;
  for (uint32_t k = 0; k < 9; ++k) h[k].event_id = static_cast<uint16_t>(0x0100 + k);
  record().ids[0] = 0x0999;
  record().script.characters[0].code_override = code(2);
  record_history(4);
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(h[k].event_id.get(), 0x0100 + k) << k;

  record_history(1);
  EXPECT_EQ(h[0].event_id.get(), 0x0999);
  for (uint32_t k = 1; k < 9; ++k) EXPECT_EQ(h[k].event_id.get(), 0x0100 + k - 1) << k;
  EXPECT_EQ(h[0].partner_code, code(kFixedPartner));
  EXPECT_EQ(h[0].cast[0].code, code(2));
  EXPECT_EQ(h[0].cast[0].asset_slot, 0x32);
  // Role 1 is recorded for partner events only: it keeps the empty values.
  EXPECT_EQ(h[0].cast[1].code, 0xFF);
  EXPECT_EQ(h[0].cast[1].outfit.get(), 0xFFFF);
  EXPECT_EQ(h[0].cast[1].model_items[4].get(), 0xFFFF);
}

TEST_F(VacEventSetupTest, PartnerEventsRecordBothRolesAndTheDescriptorFillsOpenOnes) {
  constexpr uint16_t kId = 0x0458;
  set_roles(kId, code(6), code(7));
  record().ids[0] = kId;
  record().script.characters[0].code_override = 0xFF;
  record().script.characters[1].code_override = code(4);
  record_history(2);
  const auto& h = game::records::game_state(base).event_history[0];
  EXPECT_EQ(h.event_id.get(), kId);
  EXPECT_EQ(h.cast[0].code, code(6));
  EXPECT_EQ(h.cast[0].asset_slot, 0x36);
  EXPECT_EQ(h.cast[1].code, code(4));
  EXPECT_EQ(h.cast[1].asset_slot, 0x34);
}

TEST_F(VacEventSetupTest, CastEntryHoldsAtMostFiveModelItems) {
  constexpr uint32_t kEntry = 0x83E68000;
  for (uint32_t k = 0; k < 7; ++k) {
    const uint16_t id = static_cast<uint16_t>(400 + k);
    set_item(id, 5, 0xFFFF, 0);
    set_entry(2, 3 + k, id, game::items::kWornAccessory);
  }
  set_item(110, 2, 0xFFFF, 0);
  set_entry(2, 20, 110, game::items::kWornOutfit);
  const uint16_t points[6] = {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606};
  for (uint32_t k = 0; k < 6; ++k)
    put_u16(game::records::profile_address(2) + 256 + 2 * k, points[k]);
  guest::fill_guest(base, kEntry, 0xAA, 2 * 26);
  call(sub_826E29B8, 1, code(2), kEntry);
  const auto& e = guest::at<HistoryCastEntry>(base, kEntry);
  EXPECT_EQ(e.code, code(2));
  EXPECT_EQ(e.asset_slot, 0x32);
  EXPECT_EQ(e.outfit.get(), 110);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(e.model_items[k].get(), 400 + k) << k;
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(e.item_points[k].get(), points[k]) << k;
  EXPECT_EQ(u8(kEntry + 26), 0xAA) << "nothing spills into the next entry";
}

TEST_F(VacEventSetupTest, CastEntryOfACodeWithoutAGirlIsEmpty) {
  constexpr uint32_t kEntry = 0x83E68000;
  // The empty entry; 0xAA marks the bytes it leaves alone.
  const std::vector<uint8_t> empty = {0xFF, 0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0xAA,
                                      0xFF, 0xFF, 0,    0xAA, 0xFF, 0xFF, 0,    0xAA};
  for (uint32_t c : {0xFFu, 254u, 255u, 25u}) {
    SCOPED_TRACE(c);
    guest::fill_guest(base, kEntry, 0xAA, 27);
    call(sub_826E29B8, 0, c, kEntry);
    std::vector<uint8_t> got(26);
    guest::copy_from_guest(base, kEntry, got.data(), got.size());
    EXPECT_EQ(got, empty);
    EXPECT_EQ(u8(kEntry + 26), 0xAA);
  }
}

TEST_F(VacEventSetupTest, PartnerEventRecordIsTheFirstWithTheId) {
  constexpr uint32_t kOut = 0x83E68000;
  for (uint32_t i = 0; i < 22; ++i) set_partner_event(i, 0, 0, static_cast<uint16_t>(0x0700 + i));
  set_partner_event(4, 1, 2, 0x0777);
  set_partner_event(21, 3, 4, 0x0777);
  guest::fill_guest(base, kOut, 0xAA, 8);
  EXPECT_EQ(call(sub_826E2808, 0x10777, kOut), 1);
  std::vector<uint8_t> got(8), want(8);
  guest::copy_from_guest(base, kOut, got.data(), 8);
  guest::copy_from_guest(base, kPartnerEvents + 8 * 4, want.data(), 8);
  EXPECT_EQ(got, want);
  EXPECT_EQ(call(sub_826E2808, 0x0714, kOut), 1) << "a fallback record";
  EXPECT_EQ(u16(kOut + 6), 0x0714);
  guest::fill_guest(base, kOut, 0xAA, 8);
  EXPECT_EQ(call(sub_826E2808, 0x0716, kOut), 0);
  EXPECT_EQ(call(sub_826E2808, 0x0777, 0), 1) << "r4 = 0 only tests";
  EXPECT_EQ(u32(kOut), 0xAAAAAAAAu);
}

TEST_F(VacEventSetupTest, StopsTheFiveNewestAssetSlots) {
  auto& models = game::sound_manager::asset_manager(base).object_models;
  struct Case {
    uint32_t top, first, last;  // slots first..last-1 are stopped
  };
  for (const Case& c : {Case{9, 4, 9}, Case{3, 0, 3}}) {
    SCOPED_TRACE(c.top);
    for (auto& m : models) m.requested_id = 0x0123;
    put_u32(0x833B8D98, c.top);
    sub_826E3E78(ctx, base);
    for (uint32_t k = 0; k < 12; ++k) {
      EXPECT_EQ(models[k].requested_id.get(), k >= c.first && k < c.last ? 0xFFFF : 0x0123) << k;
    }
  }
}

}  // namespace
}  // namespace velra::test
