// The lobby settings record's unpacking, header packing and setters, and the
// search criteria screen's enter and leave.
#include <array>

#include "online/lobby_screens/lobby_settings.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kRecord = 0x83E70000;
constexpr uint32_t kPacked = 0x83E70100;
constexpr uint32_t kFlagRecord = 0x83E71000;  // availability bits at +3080
constexpr uint32_t kSave = 0x83E72000;
constexpr uint32_t kScreen = 0x83E62000;

// The fixture points the game at its own availability record, so a test decides through
// available_items() which items exist.
class LobbySettingsTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    // The code under test reaches the availability bits through this pointer, so it has to be set
    // before any packing or criteria check.
    put_u32(0x8349E0F8, kFlagRecord);
  }
  on::LobbySettings& record() { return guest::at<on::LobbySettings>(base, kRecord); }
  uint32_t language() {
    // The console's language is asked from the game's own routine, so the expected values follow
    // it and are not tied to one number.
    sub_82410800(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Makes item numbers 0..4 available (bits 6, 11, 20, 21, 22 of the flag set).
  void available_items(std::initializer_list<uint32_t> items) {
    // The table maps an item to its bit, for example item 3 to bit 21, or 0x200000. The word is
    // built from zero, so each call replaces the earlier selection.
    static constexpr uint32_t kBits[5] = {6, 11, 20, 21, 22};
    uint32_t word = 0;
    for (uint32_t item : items) word |= 1u << kBits[item];
    put_u32(kFlagRecord + 3080, word);
  }
  // Runs the unpacking with the packed form's 36 bytes in r4..r8.
  void unpack(const std::array<uint8_t, 40>& packed) {
    // Five registers of 8 bytes hold 40 bytes, of which the packed form uses the first 36. Byte 0
    // ends up as the highest byte of r4, matching the big-endian layout in memory.
    uint64_t* regs[5] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
    for (int r = 0; r < 5; ++r) {
      uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = v << 8 | packed[8 * r + i];
      *regs[r] = v;
    }
    ctx.r3 = kRecord;
    sub_825598B8(ctx, base);
  }
  std::u16string name() { return guest::read_wstring(base, kRecord + 24, 16); }
};

TEST_F(LobbySettingsTest, UnpackSplitsEveryFieldAndTakesShortNames) {
  std::array<uint8_t, 40> packed{};
  // 29 << 2 | 3 is 0x77, and shifting it right by 2 gives 29 again. In the next byte, 0x5A, the
  // upper half is the language 5.
  packed[0] = 29 << 2 | 3;  // the low bits belong to no field
  packed[1] = 0x5A;
  const char16_t text[] = u"ABCDEFGHIJKLMNO";  // 15 characters
  // The name takes bytes 2 to 33, two bytes per character with the high one first. Fifteen
  // characters leave the sixteenth zero, which ends the name.
  for (int i = 0; i < 15; ++i) packed[2 + 2 * i + 1] = static_cast<uint8_t>(text[i]);
  // This byte is 0xB6: region 45 in the upper six bits, flag_a in bit 1 and flag_b in bit 0. The
  // player count is the top three bits of the byte after it.
  packed[34] = 45 << 2 | 0x02;
  packed[35] = 3 << 5 | 0x1F;
  unpack(packed);
  EXPECT_EQ(guest::r32(ctx.r3), kRecord);
  EXPECT_EQ(record().kind, 29u);
  EXPECT_EQ(record().language, 5u);
  EXPECT_EQ(record().flag_a, 1u);
  EXPECT_EQ(record().flag_b, 0u);
  EXPECT_EQ(record().region, 45u);
  EXPECT_EQ(record().player_count, 3u);
  EXPECT_EQ(name(), u"ABCDEFGHIJKLMNO");
}

TEST_F(LobbySettingsTest, UnpackKeepsTheNameWhenItFillsAllSixteenCharacters) {
  put_bytes(kRecord + 24, {0, 'Z', 0, 'q', 0, 0});
  std::array<uint8_t, 40> packed{};
  packed[34] = 0x01;
  // Sixteen characters leave no room for a terminator, so the old name is kept, while the flags
  // from the same packed data are still taken over.
  for (int i = 0; i < 16; ++i) packed[2 + 2 * i + 1] = 'n';
  unpack(packed);
  EXPECT_EQ(name(), u"Zq");
  EXPECT_EQ(record().flag_b, 1u);
  EXPECT_EQ(record().flag_a, 0u);
}

TEST_F(LobbySettingsTest, HeaderPackingDefaultsUnavailableItemsAndForeignLanguages) {
  const uint32_t console = language();
  struct Case {
    std::initializer_list<uint32_t> items;
    uint32_t language;
    uint8_t byte0, byte1;
  };
  // Kind 29 = item 3, variant 5. Old bytes 0xFF: the low bits survive.
  const Case cases[] = {
      {{3}, console, 0x77, static_cast<uint8_t>(console << 4 | 0x0F)},
      {{1, 4}, 0, 0x57, 0x0F},
      {{3}, console + 1, 0x77, 0x0F},
  };
  // Kind 29 is 3 * 8 + 5. When item 3 is missing, item 2 replaces it and the variant stays: 2 * 8
  // + 5 = 21, and 21 << 2 | 3 is 0x57. A language other than the console's is packed as 0.
  for (const Case& c : cases) {
    available_items(c.items);
    record().kind = 29;
    record().language = c.language;
    put_bytes(kPacked, {0xFF, 0xFF, 0xEE});
    run(sub_82559700, kPacked, kRecord);
    EXPECT_EQ(u8(kPacked), c.byte0) << c.language;
    EXPECT_EQ(u8(kPacked + 1), c.byte1) << c.language;
    EXPECT_EQ(u8(kPacked + 2), 0xEE) << "only the header is written";
  }
}

TEST_F(LobbySettingsTest, SettersStoreOnlyValidValues) {
  const uint32_t console = language();
  // Only 0 and the console's own language are accepted; another value leaves the stored 7 as it
  // was.
  for (const auto& [value, stored] :
       std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {console, console}, {console + 1, 7}}) {
    record().language = 7;
    run(sub_82559830, kRecord, value);
    EXPECT_EQ(record().language, stored) << value;
  }
  for (const auto& [value, stored] :
       std::vector<std::pair<uint32_t, uint32_t>>{{2, 2}, {0, 0}, {3, 1}, {0x80000000u, 1}}) {
    // The 1 stored beforehand is what must survive a refused value. The setter returns the value
    // held afterwards, so a caller sees the old one after a refusal.
    record().flag_a = 1;
    EXPECT_EQ(run(sub_82559888, kRecord, value), stored) << value;
    EXPECT_EQ(record().flag_a, stored) << value;
  }
  // This is the last kind code: five items with eight codes each cover 0 to 39.
  EXPECT_EQ(run(sub_82559828), 39u);
}

class SearchCriteriaScreenTest : public LobbySettingsTest {
 protected:
  void SetUp() override {
    LobbySettingsTest::SetUp();
    make_object(kScreen);
    put_u32(on::kSaveData, kSave);
  }
  void saved(uint32_t kind, uint32_t language, uint8_t flag) {
    // The kind sits above two low bits and the language above four, as in the packed header. Those
    // low bits are set on purpose, so a read that forgot the shift would give a wrong code.
    put_u8(kSave + on::kSavedCriteriaKind, static_cast<uint8_t>(kind << 2 | 1));
    put_u8(kSave + on::kSavedCriteriaLanguage, static_cast<uint8_t>(language << 4 | 3));
    put_u8(kSave + on::kSavedCriteriaFlag, flag);
  }
  uint32_t criteria(uint32_t i) const { return u32(on::kSearchCriteria + 4 * i); }
  // UI window slots 31 and 24 lead to windows 5 and 3 in the given states.
  void windows(uint32_t state31, uint32_t state24) {
    // A slot byte names a window, and the window's record is found at 20 bytes per id, with its
    // state first. Two steps are therefore needed to get from slot 31 to window 5.
    put_u8(0x833B9358 + 31, 5);
    put_u8(0x833B9358 + 24, 3);
    put_u32(window(5), state31);
    put_u32(window(3), state24);
  }
  static uint32_t window(uint32_t id) { return 0x833B8E08 + 20 * id; }
};

TEST_F(SearchCriteriaScreenTest, EnterCorrectsTheSavedCriteriaAndOpensTheList) {
  const uint32_t console = language();
  // Availability goes by item number (code >> 3): codes 8i..8i+7 share it.
  struct Case {
    uint32_t kind, language;
    std::initializer_list<uint32_t> items;
    uint32_t want_kind, want_language;
  };
  // Code 38 belongs to item 4, which is missing, so the walk passes 39 and finds item 0 at code 0.
  // Code 12 belongs to item 1 and moves on to 16, the first code of item 2.
  const Case cases[] = {
      {38, 0, {0, 2}, 0, 0},                   // past 39 the walk goes on at 0
      {17, console, {2}, 17, console},         // available: kept
      {12, console + 1, {2, 3}, 16, console},  // the next item's first code; the console's language
      {63, 0, {1}, 8, 0},                      // beyond 39: on at 0
  };
  for (const Case& c : cases) {
    available_items(c.items);
    put_u32(on::kSearchCriteria + 4, 99);
    saved(c.kind, c.language, 1);
    // This index selects the list slot that is filled, which is why the last check looks at 4 * 2
    // bytes into the array.
    put_u32(0x82C0A128, 2);
    put_bytes(0x833BB630 + 0x66, {0xFF, 0xFF, 0xFF});
    run(sub_8255EE78, kScreen);
    EXPECT_EQ(criteria(0), c.want_kind) << c.kind;
    EXPECT_EQ(criteria(1), c.want_language) << c.language;
    EXPECT_EQ(criteria(2), 1u);
    // The screen keeps its own copy of the three criteria, and the pointer checked next leads to
    // that copy, not to the shared record.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kScreen + 156 + 4 * i), criteria(i));
    EXPECT_EQ(u32(0x833BB630 + 0x60), kScreen + 156);
    EXPECT_EQ(bytes(0x833BB630 + 0x66, 3), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(u32(0x83984124), 0x82E2985Cu);
    EXPECT_EQ(u32(0x833BB310 + 4 * 2), 0x82E2985Cu);
  }
}

TEST_F(SearchCriteriaScreenTest, NoAvailableKindEndsAfterOnePassWithTheOldCode) {
  // With no item available the search could run forever; it has to stop after one full round and
  // keep the saved code.
  available_items({});
  saved(9, 0, 0);
  run(sub_8255EE78, kScreen);
  EXPECT_EQ(criteria(0), 9u);
  EXPECT_EQ(u32(kScreen + 156), 9u);
}

TEST_F(SearchCriteriaScreenTest, EnterOpensAndLeaveClosesTheTwoWindows) {
  windows(0, 0);
  available_items({0});
  saved(0, 0, 0);
  run(sub_8255EE78, kScreen);
  EXPECT_EQ(u16(window(5) + 14), 8u);
  EXPECT_EQ(u16(window(3) + 14), 30u);

  // Slot 24 is tried both closed (0) and open (2), while slot 31 is open both times. Setting the
  // windows anew in each round matters because leaving changes their state to 4.
  for (uint32_t state24 : {0u, 2u}) {
    windows(2, state24);
    run(sub_8255F060, kScreen);
    EXPECT_EQ(u32(window(5)), 4u);
    EXPECT_EQ(u16(window(5) + 14), 8u);
    EXPECT_EQ(u32(window(3)), state24 == 2 ? 4u : 0u) << "slot 24 closes only while open";
    EXPECT_EQ(object(kScreen).input_lock, 8) << "the common leave step ran";
  }
}

}  // namespace
}  // namespace velra::test
