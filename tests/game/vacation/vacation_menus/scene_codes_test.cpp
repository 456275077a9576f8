// The places' scene codes, descriptors, ambient scenes and shop lists.
#include "ppc/records/game_state_block.h"
#include "scene/scene_timeline/timeline_records.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

// Guest addresses the scene routines read. The fixture fills the tables with distinguishable
// values and each test compares a routine's result with them, so a wrong result shows which table,
// place and part it came from. A row spans 20 bytes: a descriptor word, four code bytes by part of
// the day, then four 16-bit ambient scene numbers.
constexpr uint32_t kRows = 0x82AB106C;
constexpr uint32_t kAppointmentCodes = 0x821946D8;
constexpr uint32_t kNightCodes = 0x82AB1180;
constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kArrays = 0x82BFC920;
constexpr uint32_t kPlayer = 0x839BC0F0, kTrackArea = 0x83800000;

class VacSceneCodeTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    // Every row byte tells its place and part apart; so do the codes.
    for (uint32_t p = 0; p < 14; ++p) {
      // The high half selects the descriptor array, here 3, and the low half the entry in it, so
      // place 4 leads to entry 4 of array 3.
      put_u32(kRows + 20 * p, 0x00030000 + p);
      for (uint32_t q = 0; q < 4; ++q) {
        put_u8(kRows + 20 * p + 4 + q, row_code(p, q));
        put_u16(kRows + 20 * p + 8 + 2 * q, static_cast<uint16_t>(700 + 10 * p + q));
      }
    }
    // The low byte differs per entry because the twin routine returns only that byte: 0x12345672
    // comes back from it as 0x72.
    for (uint32_t a = 0; a < 4; ++a) put_u32(kAppointmentCodes + 4 * a, 0x12345670 + a);
    put_bytes(kNightCodes, {0x61, 0x62, 0x63, 0x64, 0x65});
  }
  // The largest value is 0x80 + 4 * 13 + 3 = 0xB7, so it fits a byte and stays clear of the night
  // codes and of the fixed results 15 and 30 to 32.
  static uint8_t row_code(uint32_t p, uint32_t q) { return static_cast<uint8_t>(0x80 + 4 * p + q); }
  // Current girl 4 in group `group`; 255: no current girl.
  void girl_in_group(uint32_t group) {
    if (group == 255) {
      set_current(255);
      return;
    }
    set_current(4);
    girl(4).status = static_cast<uint8_t>(group);
  }
  // The appointment `appointment` (0: none) due at the current time slot:
  // the second record, not spent; the first is spent.
  void place_appointment() {
    // The spent first record carries value 3, so a routine that failed to skip it would return the
    // code ending in 3. Both records copy the time slot at this moment, so a test must set the
    // slot before calling code() or descriptor().
    auto& state = game::records::game_state(base);
    state.appointments[0] = {1, static_cast<uint8_t>(state.time_slot), {}, 3};
    state.appointments[1] = {0, static_cast<uint8_t>(state.time_slot), {}, appointment};
  }
  // Rewrites the appointment records before every call, which undoes any edit a test made to them.
  // Place and part are sign-extended so that negative values reach the routine as negative
  // registers.
  uint32_t code(PPCFunc* fn, int32_t place, int32_t part) {
    place_appointment();
    ctx.r3 = guest::sign_extend(place);
    ctx.r4 = guest::sign_extend(part);
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t descriptor() {
    place_appointment();
    sub_826B8D28(ctx, base);
    return guest::r32(ctx.r3);
  }
  game::scene_timeline::SceneTrackSlot& track6() {
    return guest::at<game::scene_timeline::SceneTrackSlot>(base, kTrackArea + 4144 * 6);
  }
  uint8_t appointment = 0;
};

TEST_F(VacSceneCodeTest, SceneCodesOfTheAppointmentPlaceTheNightPlaceAndTheRows) {
  struct Case {
    const char* name;
    PPCFunc* fn;
    int32_t place, part;
    uint32_t group;
    uint8_t appointment;
    uint32_t code;
  };
  PPCFunc* const full = sub_826B8978;
  PPCFunc* const twin = sub_826B8B00;
  // The full routine takes the part modulo 4, so 7 becomes 3 (night), while -2 stays negative and
  // counts as morning. The twin does not reduce it: part 7 reads column 0. Only the twin honours
  // an appointment at night. Value 5 lies past the four appointment codes and gives 15 in both.
  // For the twin, group 7 and no girl both read the fifth night byte, 0x65.
  const Case cases[] = {
      {"part 7 is night", full, 3, 7, 0, 0, row_code(3, 3)},
      {"part -2 is morning", full, 3, -2, 0, 0, row_code(3, 0)},
      {"an ordinary row", full, 12, 2, 0, 0, row_code(12, 2)},
      {"no place 20: row 0", full, 20, 1, 0, 0, row_code(0, 1)},
      {"night place, group 0", full, 11, 3, 0, 0, 15},
      {"night place, group 1", full, 11, 3, 1, 0, 31},
      {"night place, group 2", full, 11, 3, 2, 0, 30},
      {"night place, group 3", full, 11, 3, 3, 0, 32},
      {"night place, group 6", full, 11, 3, 6, 0, 31},
      {"night place, no girl", full, 11, 3, 255, 0, 31},
      {"night place by day", full, 11, 1, 2, 0, row_code(11, 1)},
      {"appointment 2", full, 10, 1, 0, 2, 0x12345672},
      {"appointment 5", full, 10, 1, 0, 5, 15},
      {"appointment place at night", full, 10, 3, 0, 2, row_code(10, 3)},
      {"twin: appointment at night", twin, 10, 3, 0, 2, 0x72},
      {"twin: appointment 5", twin, 10, 0, 0, 5, 15},
      {"twin: night code, group 2", twin, 11, 3, 2, 0, 0x63},
      {"twin: night code, no girl", twin, 11, 3, 255, 0, 0x65},
      {"twin: night code, group 7", twin, 11, 3, 7, 0, 0x65},
      {"twin: part 7 is not reduced", twin, 11, 7, 2, 0, row_code(11, 0)},
      {"twin: an ordinary row", twin, 5, 2, 0, 0, row_code(5, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    girl_in_group(c.group);
    appointment = c.appointment;
    EXPECT_EQ(code(c.fn, c.place, c.part), c.code);
  }
}

TEST_F(VacSceneCodeTest, OnlyPlace10FollowsTheAppointmentDueNowWithoutAPartner) {
  girl_in_group(1);
  appointment = 2;
  EXPECT_EQ(code(sub_826B8978, 4, 1), row_code(4, 1));
  EXPECT_EQ(code(sub_826B8B00, 12, 2), row_code(12, 2));
  EXPECT_EQ(code(sub_826B8978, 10, 2), 0x12345672u);
  // Due at another time slot, or the girl has a partner: no appointment,
  // which reads the code of value 0.
  auto& state = game::records::game_state(base);
  // Called directly from here, because code() would place the record at the current slot again and
  // make the appointment due.
  state.appointments[1].slot = static_cast<uint8_t>(state.time_slot + 1);
  ctx.r3 = 10;
  ctx.r4 = 2;
  sub_826B8978(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x12345670u);
  // The next code() call makes appointment 2 due again, so the partner alone accounts for the code
  // of value 0.
  set_partner(6);
  EXPECT_EQ(code(sub_826B8978, 10, 2), 0x12345670u);
}

TEST_F(VacSceneCodeTest, DescriptorOfTheVisitedPlace) {
  constexpr uint32_t kArray3 = 0x83900000, kArray1A = 0x83910000;
  // The arrays are registered by number in a table of pointers, and their entries are 8 bytes
  // apart. The prefixes 0xD3 and 0xDA tell which array a descriptor was read from.
  put_u32(kArrays + 4 * 3, kArray3);
  put_u32(kArrays + 4 * 0x1A, kArray1A);
  for (uint32_t e = 0; e < 16; ++e) {
    put_u32(kArray3 + 8 * e, 0xD300 + e);
    put_u32(kArray1A + 8 * e, 0xDA00 + e);
  }
  struct Case {
    const char* name;
    int8_t place, slot;
    uint32_t group;
    uint8_t appointment;
    uint32_t descriptor;
  };
  // Slot 7 has remainder 3, so place 11 uses array 0x1A; slot -1 has remainder -1, which counts as
  // morning and falls back to row 11, entry 0xB of array 3. Appointment 2 reads entry 10 of array
  // 0x1A.
  const Case cases[] = {
      {"row word", 4, 5, 2, 0, 0xD304},
      {"night place at night", 11, 7, 2, 0, 0xDA02},
      {"night place in slot -1 is morning", 11, -1, 2, 0, 0xD30B},
      {"appointment place, appointment 2", 10, 1, 0, 2, 0xDA0A},
      {"appointment place, no appointment", 10, 1, 0, 0, 0xD30A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    girl_in_group(c.group);
    appointment = c.appointment;
    put_u8(0x82E54009, static_cast<uint8_t>(c.place));
    set_slot(c.slot);
    EXPECT_EQ(descriptor(), c.descriptor);
  }
  put_u8(0x82E54009, 4);
  put_u8(kSceneByte, 255);
  EXPECT_EQ(descriptor(), 0u);
  // Each cause of a zero descriptor is undone before the next is tried, otherwise the earlier one
  // would hide it.
  put_u8(kSceneByte, 0);
  girl_in_group(255);
  EXPECT_EQ(descriptor(), 0u);
  // An array not registered gives no descriptor.
  girl_in_group(0);
  put_u32(kArrays + 4 * 3, 0);
  EXPECT_EQ(descriptor(), 0u);
}

TEST_F(VacSceneCodeTest, AmbientSceneRestartsTrack6ExceptAtTheAppointmentAndNightPlaces) {
  put_u32(kPlayer + 928, kTrackArea);
  struct Case {
    int32_t place, slot;
    bool starts;
    int32_t scene;
  };
  // The scene is 700 + 10 * place + part: place 5 in slot 6 has part 2 and gives 752. Place -2
  // falls back to row 0, hence 701.
  const Case cases[] = {{5, 6, true, 752},
                        {11, 6, true, 812},
                        {11, 7, false, 0},
                        {10, 1, false, 0},
                        {-2, 1, true, 701}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place << " " << c.slot);
    auto& player = guest::at<game::scene_timeline::SceneTimelinePlayer>(base, kPlayer);
    // Track 6 is reset for every case, since a scene started by the previous one would otherwise
    // pass for a start. The 9 is a marker that survives only if the track is left alone.
    track6().active = 1;
    track6().shotKind = 0;
    track6().shotParams.script_number = 0;
    track6().mode_argument = 9;
    player.currentSlot = 6;
    ctx.r3 = guest::sign_extend(c.place);
    ctx.r4 = guest::sign_extend(c.slot);
    sub_826B87D8(ctx, base);
    EXPECT_EQ(track6().shotKind.get(), c.starts ? 3 : 0);
    EXPECT_EQ(track6().shotParams.script_number.get(), c.scene);
    EXPECT_EQ(track6().mode_argument.get(), c.starts ? 0 : 9) << "released first";
    if (c.starts) {
      EXPECT_EQ(track6().shotParams.restart_kind.get(), 1);
      EXPECT_EQ(track6().shotParams.flags.get(), 2u);
      EXPECT_EQ(track6().slotIndex.get(), 6);
    }
    EXPECT_EQ(player.currentSlot.get(), 6);
  }
}

TEST_F(VacSceneCodeTest, ShopListsOfThePlaces) {
  // Of the places tried, 6 and 8 have lists of their own and 9 and 11 share list 3; the others,
  // including the invalid -1, give list 0.
  const std::pair<int32_t, uint32_t> cases[] = {{5, 0},  {6, 1},  {7, 0},  {8, 2}, {9, 3},
                                                {10, 0}, {11, 3}, {12, 0}, {-1, 0}};
  for (auto [place, list] : cases) {
    ctx.r3 = guest::sign_extend(place);
    sub_826B8CC8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), list) << place;
  }
}

}  // namespace
}  // namespace velra::test
