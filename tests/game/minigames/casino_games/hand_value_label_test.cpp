// The value label of a blackjack hand: which text it prints, where and how
// large, and the alpha of the table's fade. The label's text buffer and its
// display item are read back from the routine's frame below the stack
// pointer; one test also reads the glyphs the 2D layer drew.
#include <string>

#include "drawn_2d_reader.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSave = 0x83E01000;
constexpr uint32_t kWords = 0x83E02000;  // wide words, 32 bytes apart
constexpr uint32_t kBustWords = 0x82E5FE28, kBlackjackWords = 0x82E5FE04;

class HandValueLabelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);  // fade base 0x82063DE0 = 1, width limit 0
    put_wide(0x822A362C, u"%d");
    put_wide(0x822A774C, u"%s");
    // Language 0: bust "Over", blackjack "BJ!" (three characters);
    // language 1: "Bust", "Jack" (four); language 8: "Ov8", "Blackjack".
    set_words(0, u"Over", u"BJ!");
    set_words(1, u"Bust", u"Jack");
    set_words(8, u"Ov8", u"Blackjack");
    put_u32(0x82E95C64, kSave);
    put_f32(0x821CE554, 0.625f);  // size of the bust word
    put_f32(0x821CD7A4, 0.25f);   // fade floor
    put_f32(0x82064494, 0.125f);  // fade step
    put_f32(0x823EC8D0, 40.9f);   // alpha below the floor
    put_f32(0x82289470, 200.7f);  // alpha scale
    put_f32(0x823EB98C, 6.0f);    // rise of the player's rows
    put_f32(0x82063E7C, 10.0f);   // dealer drop, seat rise
    put_f32(0x821E2840, 20.0f);   // seat shift left
    put_f32(0x822A77C4, 3.0f);    // shift right
    put_f32(0x82200B40, 0.5f);    // shrink
    put_f32(0x82064468, 0.75f);   // seat shrink
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  void set_words(uint32_t language, std::u16string_view bust, std::u16string_view blackjack) {
    const uint32_t w = kWords + 64 * language;
    put_wide(w, bust);
    put_wide(w + 32, blackjack);
    put_u32(kBustWords + 4 * language, w);
    put_u32(kBlackjackWords + 4 * language, w + 32);
  }
  void set_language(uint8_t language) { put_u8(kSave + 4, language); }

  // Draws the label and returns the display item's address in the routine's
  // frame (the routine leaves its stack pointer as it found it).
  uint32_t label(int32_t value, uint64_t flag, uint32_t variant, float x, float y, float size) {
    ctx.r3 = guest::sign_extend(value);
    ctx.r6 = flag;
    ctx.r8 = variant;
    ctx.f1 = x, ctx.f2 = y, ctx.f3 = size;
    const uint32_t sp = guest::r32(ctx.r1);
    sub_8243FA18(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r1), sp);
    return sp - 224 + 128;
  }
  std::u16string text_of(uint32_t item) { return guest::read_wstring(base, u32(item + 4), 32); }
};

TEST_F(HandValueLabelTest, PrintsTheNumberUpTo21AndTheBustWordAbove) {
  const struct {
    int32_t value;
    uint64_t flag;
    uint8_t language;
    const char16_t* text;
    float size;
  } cases[] = {
      {21, 0, 0, u"21", 1.5f},                               // the largest number
      {22, 0, 0, u"Over", 0.625f},                           // the bust word at its own size
      {22, 0, 1, u"Bust", 0.625f}, {-3, 0, 0, u"-3", 1.5f},  // signed: a number
      {5, 0x100, 0, u"5", 1.5f},                             // only the flag's low byte counts
      {22, 0, 9, u"Over", 0.625f},  // a language past the tables reads column 0
  };
  for (const auto& c : cases) {
    set_language(c.language);
    const uint32_t item = label(c.value, c.flag, 2, 100.0f, 200.0f, 1.5f);
    EXPECT_EQ(text_of(item), c.text) << c.value;
    EXPECT_EQ(f32(item + 8), 100.0f) << c.value;
    EXPECT_EQ(f32(item + 12), 200.0f) << c.value;
    EXPECT_EQ(f32(item + 28), c.size) << c.value;
    EXPECT_EQ(f32(item + 32), c.size) << c.value;
  }
}

TEST_F(HandValueLabelTest, DrawsThe21AsDigitsAndThe22AsTheBustWord) {
  for (const auto& [value, text] :
       {std::pair{21, std::u16string(u"21")}, std::pair{22, std::u16string(u"Over")}}) {
    set_up_drawn_2d_world(base);
    label(value, 0, 2, 100.0f, 200.0f, 1.0f);
    const auto texts = drawn_texts(base);
    ASSERT_EQ(texts.size(), 1u) << value;
    EXPECT_EQ(texts[0].text, text);
    EXPECT_EQ(texts[0].colour >> 24, 200u);  // fade count 0: 200.7 x 1, truncated
  }
}

TEST_F(HandValueLabelTest, ValueZeroDrawsNothing) {
  const uint32_t item = guest::r32(ctx.r1) - 224 + 128;
  put_u32(item + 4, 0xA5A5A5A5);
  label(0, 1, 2, 100.0f, 200.0f, 1.5f);
  EXPECT_EQ(u32(item + 4), 0xA5A5A5A5u);
  EXPECT_TRUE(drawn_texts(base).empty());
}

TEST_F(HandValueLabelTest, LongBlackjackWordIsRefittedByVariant) {
  const struct {
    uint8_t language;
    uint32_t variant;
    float x, y, size;
  } cases[] = {
      {0, 2, 100, 200, 2},  // "BJ!": three characters keep the caller's place
      {0, 7, 100, 200, 2},   {1, 2, 103, 194, 1},  // "Jack": the player's rows rise
      {1, 5, 103, 210, 1},                         // the dealer's drops
      {1, 0, 80, 190, 1.5f},                       // a computer seat's goes left
      {1, 3, 80, 190, 1.5f}, {8, 5, 103, 210, 1},  // "Blackjack"
  };
  for (const auto& c : cases) {
    set_language(c.language);
    const uint32_t item = label(21, 1, c.variant, 100.0f, 200.0f, 2.0f);
    const std::u16string word = c.language == 0 ? u"BJ!" : c.language == 1 ? u"Jack" : u"Blackjack";
    EXPECT_EQ(text_of(item), word) << c.variant;
    EXPECT_EQ(f32(item + 8), c.x) << int{c.language} << " " << c.variant;
    EXPECT_EQ(f32(item + 12), c.y) << int{c.language} << " " << c.variant;
    EXPECT_EQ(f32(item + 28), c.size) << int{c.language} << " " << c.variant;
    EXPECT_EQ(f32(item + 32), c.size) << int{c.language} << " " << c.variant;
  }
}

TEST_F(HandValueLabelTest, WithoutSaveDataTheFirstLanguageSpeaks) {
  put_u32(0x82E95C64, 0);
  set_language(1);
  EXPECT_EQ(text_of(label(30, 0, 2, 0, 0, 1)), u"Over");
  EXPECT_EQ(text_of(label(21, 1, 2, 0, 0, 1)), u"BJ!");
}

TEST_F(HandValueLabelTest, ItemFieldsAndFadeAlpha) {
  const struct {
    int32_t count;
    uint32_t alpha;
  } cases[] = {
      {0, 200},          // 200.7 x 1, truncated
      {2, 150},          // 200.7 x 0.75 = 150.5
      {6, 50},           // exactly at the floor: still scaled (50.2)
      {7, 40},           // below the floor: the fixed 40.9
      {-8, 401 & 0xFF},  // 200.7 x 2 = 401.4: the low byte
  };
  put_f32(0x823E9434, 512.0f);  // copied into the item as it stands
  for (const auto& c : cases) {
    put_u32(0x839F1E14, static_cast<uint32_t>(c.count));
    const uint32_t item = label(12, 0, 2, -4.5f, 7.25f, 1.5f);
    EXPECT_EQ(u32(item + 16), c.alpha << 24 | 0xFFFFFFu) << c.count;
    EXPECT_EQ(u16(item + 0), 0x2400u);
    EXPECT_EQ(u16(item + 2), 0x0901u);
    EXPECT_EQ(u32(item + 4), guest::r32(ctx.r1) - 224 + 96);
    EXPECT_EQ(f32(item + 8), -4.5f);
    EXPECT_EQ(f32(item + 12), 7.25f);
    EXPECT_EQ(u32(item + 20), 0x500321B0u);
    EXPECT_EQ(f32(item + 24), 512.0f);
  }
}

}  // namespace
}  // namespace velra::test
