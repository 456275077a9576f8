// Name tags: the name and letter offsets built from the session's peers, and
// the tags drawn letter by letter over the characters.
#include <bit>
#include <map>
#include <string>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kPeers = 0x83C118A0;
constexpr uint32_t kMemberList = 0x83C13C12;
constexpr uint32_t kTagState = 0x82E2A63C;

uint32_t actor(uint32_t i) { return game::online::lobby_actor_address(i); }

class LobbyNameTagTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    // The character projection answers one fixed point.
    game::set_unbuilt_observer([](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x8257B108)
        c.r3 = uint64_t{std::bit_cast<uint32_t>(100.0f)} << 32 | std::bit_cast<uint32_t>(200.0f);
    });
    put_f32(0x821E301C, 1.0f);  // text scale
    put_f64(0x823EB800, 0.0);   // D0
    put_f64(0x823EB870, 1.0);   // D1
    put_f32(0x821CE4A4, 1.0f);  // letter lag
    put_f32(0x823EC91C, 1.0f);  // progress speed
    put_f32(0x823EBB80, 1.0f);  // fade-in factor
    put_f32(0x823EB9D8, 1.0f);  // fade-out factor
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void peer(uint32_t k, uint64_t id, const std::string& name) {
    put_u32(kPeers + 976, k + 1);
    for (uint32_t b = 0; b < 18; ++b)
      put_u8(kPeers + 244 * k + b, b < name.size() ? static_cast<uint8_t>(name[b]) : 0);
    put_u64(kPeers + 244 * k + 18, id);
  }
  void name(uint32_t i, const std::u16string& text) {
    for (uint32_t k = 0; k <= text.size(); ++k)
      put_u16(actor(i) + 1596 + 2 * k, k < text.size() ? text[k] : 0);
  }
  void show(uint32_t i) {
    put_u8(actor(i), 1);
    put_u8(0x83472098 + 20 * i + 16, 1);
    put_u8(0x83472098 + 20 * i + 17, 1);
  }
  void tag_clock(float time, float fade_out, uint32_t state) {
    put_f32(kTagState, time);
    put_f32(kTagState + 4, fade_out);
    put_u32(kTagState + 8, state);
  }
  // The alpha of each letter drawn (drop shadows left out), by character.
  std::map<uint32_t, uint32_t> letter_alphas() const {
    std::map<uint32_t, uint32_t> out;
    for (const Drawn2D& d : drawn_2d(base))
      if ((d.kind == 16 || d.kind == 17) && (d.colour & 0xFFFFFF) != 0x303030)
        out[d.frame] = d.colour >> 24;
    return out;
  }
  std::u16string peer_name(uint64_t id, uint32_t& found) {
    const uint32_t out = 0x83100000;
    for (uint32_t k = 0; k < 17; ++k) put_u16(out + 2 * k, 0xAAAA);
    ctx.r3 = out;
    ctx.r4 = id;
    sub_8257B8A0(ctx, base);
    found = guest::r32(ctx.r3);
    std::u16string s;
    for (uint32_t k = 0; k < 17 && guest::load_u16(base, out + 2 * k) != 0; ++k)
      s += static_cast<char16_t>(guest::load_u16(base, out + 2 * k));
    return s;
  }
};

TEST_F(LobbyNameTagTest, PeerNameStopsAtSixteenBytesAndWidensWithSign) {
  peer(0, 0x1111, "ABCDEFGHIJKLMNOPQR");  // 16 bytes and the id's field right after
  peer(1, 0x2222, std::string("a\x80\xFF", 3));
  uint32_t found = 0;
  EXPECT_EQ(peer_name(0x1111, found), u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(guest::load_u16(base, 0x83100000 + 32), 0) << "the 17th character ends the name";
  EXPECT_EQ(peer_name(0x2222, found), (std::u16string{u'a', 0xFF80, 0xFFFF}));
  for (uint64_t id : {uint64_t{0}, uint64_t{0x3333}}) {
    EXPECT_EQ(peer_name(id, found), u"");
    EXPECT_EQ(found, 0u);
  }
}

TEST_F(LobbyNameTagTest, LetterOffsetsAreCumulativeFromTheNameCentre) {
  // Glyphs 8 wide with a spacing of 2 a letter: letters 0..i measure 10(i+1),
  // letter i alone 10, the name 10n; offset i = 10i - 5n.
  put_f32(0x833DE52C, 2.0f);
  peer(0, 0x1111, "ABCDEFGHIJKLMNOPQR");
  put_u64(actor(3) + 1588, 0x1111);
  ctx.r3 = 3;
  sub_8257B788(ctx, base);
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(guest::load_f32(base, actor(3) + 1628 + 4 * i), 10.0f * i - 80.0f) << i;
  EXPECT_EQ(guest::load_u16(base, actor(3) + 1596 + 30), u'P');

  // An absent member: an empty name and the offsets as they were.
  put_u64(actor(4) + 1588, 0x9999);
  put_f32(actor(4) + 1628, 123.0f);
  name(4, u"old");
  ctx.r3 = 4;
  sub_8257B788(ctx, base);
  EXPECT_EQ(guest::load_u16(base, actor(4) + 1596), 0);
  EXPECT_EQ(guest::load_f32(base, actor(4) + 1628), 123.0f);
}

TEST_F(LobbyNameTagTest, TagAlphaFollowsTheLetterProgressAndNeverExceeds255) {
  show(1);
  name(1, u"AB");
  struct Case {
    float time, fade_out;
    uint32_t alpha0, alpha1;  // letters 0 and 1
  } cases[] = {
      {1.5f, 0.0f, 127, 0},     // letter 0 half in (truncated), letter 1 not yet
      {2.25f, 0.0f, 255, 63},   // letter 0 in full, letter 1 a quarter
      {3.0f, -2.0f, 255, 255},  // fade factor 3: 765 lowered to 255
      {9.0f, 0.75f, 63, 63},    // fading out: a quarter left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    set_up_item_quad_probe_list(base);
    tag_clock(c.time, c.fade_out, 1);
    sub_8257EC00(ctx, base);
    const std::map<uint32_t, uint32_t> alpha = letter_alphas();
    ASSERT_EQ(alpha.count(u'A'), 1u);
    EXPECT_EQ(alpha.at(u'A'), c.alpha0);
    // A letter of alpha 0 may be left out by the layer.
    EXPECT_EQ(alpha.count(u'B') ? alpha.at(u'B') : 0u, c.alpha1);
  }
}

TEST_F(LobbyNameTagTest, MembersAreWhiteOthersGreenAndHiddenOrStateThreeShowNothing) {
  for (uint32_t i : {1u, 2u, 3u}) show(i);
  name(1, u"A"), name(2, u"B"), name(3, u"C");
  put_u64(actor(1) + 1588, 0x101);
  put_u64(actor(2) + 1588, 0x102);
  put_u8(actor(3) + 479, 1);  // hidden
  put_u32(kMemberList + 4, 1);
  put_u64(kMemberList + 8, 0x101);
  tag_clock(5.0f, 0.0f, 2);
  sub_8257EC00(ctx, base);
  std::map<uint32_t, uint32_t> colour;
  for (const Drawn2D& d : drawn_2d(base))
    if (d.frame >= u'A' && d.frame <= u'C' && (d.colour & 0xFFFFFF) != 0x303030)
      colour[d.frame] = d.colour;
  EXPECT_EQ(colour[u'A'], 0xFFFFFFFFu);
  EXPECT_EQ(colour[u'B'], 0xFF00FF80u);
  EXPECT_EQ(colour.count(u'C'), 0u);

  set_up_item_quad_probe_list(base);
  tag_clock(5.0f, 0.0f, 3);
  sub_8257EC00(ctx, base);
  EXPECT_TRUE(drawn_texts(base).empty());
}

TEST_F(LobbyNameTagTest, SixteenLetterNameDrawsSixteenLettersOnly) {
  // The terminator of a full name shares its place with the first letter's
  // offset: the drawing stops at 16 letters whatever that offset holds.
  show(1);
  name(1, u"ABCDEFGHIJKLMNOP");
  put_u32(actor(1) + 1628, 0x00410000);  // its upper half reads as an 'A'
  tag_clock(40.0f, 0.0f, 1);
  sub_8257EC00(ctx, base);
  size_t letters = 0;
  for (const Drawn2D& d : drawn_2d(base))
    if ((d.kind == 16 || d.kind == 17) && (d.colour & 0xFFFFFF) == 0x00FF80) ++letters;
  EXPECT_EQ(letters, 16u);
}

}  // namespace
}  // namespace velra::test
