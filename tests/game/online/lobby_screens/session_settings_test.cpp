// The lobby settings that the session menus edit: the console's language
// value, the setters and the full packer; and the session's players: the
// local player table with the cast slots, and the link check before a game.
#include <initializer_list>
#include <string>

#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/lobby_settings.h"
#include "online/session/net_records.h"
#include "online_screen_fixture.h"
#include "platform/misc/console.h"

namespace velra::test {
namespace {

namespace on = game::online;
namespace flow = game::flow;

constexpr uint32_t kSettings = 0x83E70000;
constexpr uint32_t kPacked = 0x83E70100;
constexpr uint32_t kText = 0x83E70200;
constexpr uint32_t kFlagRecord = 0x83E71000;  // unlock bits at +3080

class SettingsSettersTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    put_u32(0x8349E0F8, kFlagRecord);
  }
  void TearDown() override {
    platform::console::ResetLocale();
    OnlineScreenFixture::TearDown();
  }
  on::LobbySettings& settings() { return guest::at<on::LobbySettings>(base, kSettings); }
  void put_text(uint32_t at, const std::u16string& text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(at + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  }
  std::u16string name_at(uint32_t at) {
    std::u16string out;
    for (uint32_t i = 0; i < 16 && u16(at + 2 * i) != 0; ++i)
      out.push_back(static_cast<char16_t>(u16(at + 2 * i)));
    return out;
  }
  // Unlocks item numbers 0..4 (bits 6, 11, 20, 21, 22 of the unlock word).
  void unlock(std::initializer_list<uint32_t> items) {
    static constexpr uint32_t kBits[5] = {6, 11, 20, 21, 22};
    uint32_t word = 0;
    for (uint32_t item : items) word |= 1u << kBits[item];
    put_u32(kFlagRecord + 3080, word);
  }
};

TEST_F(SettingsSettersTest, LanguageValueIsTheLocaleSettingMinusOneAnd36OutsideOneTo36) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 36},  {1, 0},   {17, 16},
                                                 {36, 35}, {37, 36}, {0xFFFFFFFFu, 36}};
  for (const auto& [setting, value] : cases) {
    platform::console::SetLocale(setting);
    EXPECT_EQ(run(sub_8255A3C0), value) << setting;
  }
}

TEST_F(SettingsSettersTest, NameOfSixteenCharactersIsRefused) {
  put_text(kSettings + 24, u"ABCDEFGHIJKLMNO");  // 15 characters
  put_text(kText, u"0123456789ABCDEF");          // 16
  run(sub_82559BB8, kSettings, kText);
  EXPECT_EQ(name_at(kSettings + 24), u"ABCDEFGHIJKLMNO");

  put_text(kText, u"XY");
  run(sub_82559BB8, kSettings, kText);
  EXPECT_EQ(name_at(kSettings + 24), u"XY");
  for (uint32_t i = 2; i < 16; ++i) EXPECT_EQ(u16(kSettings + 24 + 2 * i), 0) << i;
}

TEST_F(SettingsSettersTest, RangeSettersKeepTheOldValueOutsideTheirRange) {
  using Setter = void (*)(PPCContext&, uint8_t*);
  struct Case {
    Setter setter;
    uint32_t offset;
    std::initializer_list<uint32_t> valid, invalid;
  };
  const Case cases[] = {
      {sub_82559AD8, 8, {0, 1}, {2, 0x80000001u}},
      {sub_82559B08, 12, {2, 4}, {1, 5, 0}},
      {sub_82559B60, 16, {0, 1}, {2}},
      {sub_82559B88, 20, {0, 36}, {37, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    for (uint32_t v : c.valid) {
      put_u32(kSettings + c.offset, 77);
      run(c.setter, kSettings, v);
      EXPECT_EQ(u32(kSettings + c.offset), v) << c.offset;
    }
    for (uint32_t v : c.invalid) {
      put_u32(kSettings + c.offset, 3);
      run(c.setter, kSettings, v);
      EXPECT_EQ(u32(kSettings + c.offset), 3u) << c.offset << " " << v;
    }
  }
  // The players a session offers: the count only while flag A is set.
  settings().player_count = 4;
  settings().flag_a = 0;
  EXPECT_EQ(run(sub_82559B40, kSettings), 2u);
  settings().flag_a = 1;
  EXPECT_EQ(run(sub_82559B40, kSettings), 4u);
}

TEST_F(SettingsSettersTest, KindCodeIsAcceptedByTheUnlockOfItsItemNumber) {
  unlock({2, 4});
  const std::pair<uint32_t, uint32_t> cases[] = {{16, 1}, {23, 1}, {24, 0},         {15, 0},
                                                 {39, 1}, {40, 0}, {0x80000010u, 0}};
  for (const auto& [code, accepted] : cases) {
    EXPECT_EQ(run(sub_825597D0, code), accepted) << code;
    settings().kind = 5;
    run(sub_82559A88, kSettings, code);
    EXPECT_EQ(settings().kind.get(), accepted ? code : 5u) << code;
  }
}

TEST_F(SettingsSettersTest, PackerTakesTheFieldsInRangeOverItsDefaults) {
  platform::console::SetLocale(6);  // language value 5
  // Every field in range.
  put_text(kSettings + 24, u"AB");
  settings().region = 20;
  settings().flag_a = 1;
  settings().flag_b = 0;
  settings().player_count = 4;
  put_u8(kPacked + 33, 0xFF);
  run(sub_82559950, kPacked, kSettings);
  EXPECT_EQ(name_at(kPacked), u"AB");
  EXPECT_EQ(u8(kPacked + 32), 20 << 2 | 2);
  EXPECT_EQ(u8(kPacked + 33), 0x9F) << "4 players, the low five bits kept";

  // Every field out of range: an empty name, the console's language value, no
  // flags and 3 players.
  put_text(kSettings + 24, u"0123456789ABCDEF");
  settings().region = 37;
  settings().flag_a = 2;
  settings().flag_b = 9;
  settings().player_count = 5;
  put_u8(kPacked + 32, 0xFF);
  run(sub_82559950, kPacked, kSettings);
  EXPECT_EQ(u16(kPacked), 0);
  EXPECT_EQ(u8(kPacked + 32), 5 << 2);
  EXPECT_EQ(u8(kPacked + 33), 0x7F);
}

// ---- the session's players ----

constexpr uint64_t kLocal = 0x0009000000000011ull;
constexpr uint64_t kRemoteA = 0x00090000000000A1ull;
constexpr uint64_t kRemoteB = 0x00090000000000B2ull;
constexpr uint32_t kProbes = 0x83E72000;  // probe results, 64 bytes each
constexpr uint32_t kLinkValid = 0x834317F8, kLinkValue = 0x83431800;

class SessionPlayersTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    root().user.player_id = kLocal;
  }
  void list(std::initializer_list<uint64_t> ids, uint32_t count) {
    auto& members = on::session_record(base).members.list;
    members.count = count;
    uint32_t i = 0;
    for (uint64_t id : ids) members.entries[i++].id = id;
  }
  // Peer p holds `id`; a median round trip >= 0 gives it an answered probe.
  void peer(uint32_t p, uint64_t id, int median_ms) {
    auto& table = on::peer_table(base);
    table.peers[p].id = id;
    table.count = p + 1;
    if (median_ms < 0) return;
    const uint32_t probe = kProbes + 64 * p;
    put_u32(probe, 1);     // one result entry
    put_u8(probe + 8, 1);  // its flags: complete (connected)
    put_u16(probe + 8 + 14, static_cast<uint16_t>(median_ms));
    table.peers[p].handle = probe;
  }
};

TEST_F(SessionPlayersTest, PlayerTableBindsTheListedPlayersAndTheLocalPad) {
  root().user.user_index = 2;
  list({kRemoteA, kLocal, kRemoteB}, 3);
  for (uint32_t k = 0; k < 4; ++k) put_u8(flow::kCharacterStates + 152 * k, 7);
  run(sub_8255A248);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(flow::kSlotRecord + 4 * i), i + 5) << i;
    EXPECT_EQ(u32(flow::kSlotInput + 4 * i), i == 1 ? 2u : 255u) << i;
    EXPECT_EQ(u8(flow::kCharacterStates + 152 * i), 0) << i;
  }
  EXPECT_EQ(u32(flow::kSlotActive + 12), 0u);
  EXPECT_EQ(u8(flow::kCharacterStates + 152 * 3), 1) << "left as the cast reset marks it";
  EXPECT_EQ(u8(flow::kPairRecords), 1);
  EXPECT_EQ(u8(flow::kPairRecords + 16), 1);
  const auto& table = on::input_sync(base);
  EXPECT_EQ(table.member_count.get(), 3u);
  EXPECT_EQ(table.member_ids[0].get(), kRemoteA);
  EXPECT_EQ(table.member_ids[1].get(), kLocal);
  EXPECT_EQ(table.member_ids[2].get(), kRemoteB);

  // An empty list: no player, no cast slot.
  list({}, 0);
  run(sub_8255A248);
  EXPECT_EQ(on::input_sync(base).member_count.get(), 0u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(flow::kSlotActive + 4 * i), 0u) << i;

  // A count above 4 binds four players; a local player without a pad gets none.
  root().user.user_index = 4;
  list({kLocal, kRemoteA, kRemoteB, kRemoteA}, 9);
  run(sub_8255A248);
  EXPECT_EQ(on::input_sync(base).member_count.get(), 4u);
  EXPECT_EQ(u32(flow::kSlotActive + 12), 1u);
  EXPECT_EQ(u32(flow::kSlotInput), 255u);
}

TEST_F(SessionPlayersTest, LinkCheckWaitsForAPeerNotConnectedAndRatesTheWorstLink) {
  // A remote peer whose probe has not answered: 0 at once, nothing stored.
  list({kLocal, kRemoteA}, 2);
  peer(0, kRemoteA, -1);
  EXPECT_EQ(run(sub_8255A768), 0u);
  EXPECT_EQ(u32(kLinkValid), 0u);

  // The default rate grades a median of 10 ms as 2 and 50 ms as 3; a listed
  // player without a peer (or listed as 0) rates 5. The local player is
  // skipped.
  struct Case {
    std::initializer_list<uint64_t> ids;
    int median_a, median_b;
    uint32_t worst;
  };
  const Case cases[] = {
      {{kLocal, kRemoteA}, 10, -1, 2},
      {{kRemoteA, kLocal, kRemoteB}, 50, 10, 3},
      {{kRemoteA, kRemoteB, kLocal}, 10, 10, 2},
      {{kLocal, kRemoteA, 0}, 10, -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    put_u32(kLinkValid, 0);
    list(c.ids, static_cast<uint32_t>(c.ids.size()));
    on::peer_table(base) = {};
    peer(0, kRemoteA, c.median_a);
    if (c.median_b >= 0) peer(1, kRemoteB, c.median_b);
    EXPECT_EQ(run(sub_8255A768), 1u);
    EXPECT_EQ(u32(kLinkValid), 1u);
    EXPECT_EQ(u32(kLinkValue), c.worst);
  }
  // A listed remote player that stands in no peer record: 5.
  list({kLocal, kRemoteB}, 2);
  on::peer_table(base) = {};
  peer(0, kRemoteA, 10);
  EXPECT_EQ(run(sub_8255A768), 1u);
  EXPECT_EQ(u32(kLinkValue), 5u);
}

}  // namespace
}  // namespace velra::test
