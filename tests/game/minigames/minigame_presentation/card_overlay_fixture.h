// For the tests of the card table's 2D overlay and its labels: the 2D font
// world of drawn_2d_reader.h (every glyph 8 wide at scale 1, so a text of n
// characters is 8n x scale wide), the overlay's base scale 0.75, label and
// element places that differ per seat and per layout, and message texts in
// language 2 (language 0 holds other words, so a wrong column shows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"

namespace velra::test {

class CardOverlayTest : public GameTest {
 protected:
  static constexpr uint32_t kSave = 0x83E01000;
  static constexpr uint32_t kWords = 0x83E10000;  // wide texts, 128 bytes apart
  static constexpr uint32_t kTextTable = 0x82E55B08;
  static constexpr uint32_t kLanguage = 2;
  static constexpr float kBaseScale = 0.75f;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x82064468, kBaseScale);
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, kLanguage);
    put_f32(0x822A77C4, 3.0f);    // labels and amounts stand 3 left of their place
    put_f32(0x821E2790, 5.0f);    // a status label 5 above
    put_f32(0x821CE7D4, 7.0f);    // an amount 7 below
    put_f32(0x823E9438, 11.0f);   // a hand name 11 below the middle card
    put_f32(0x82194E70, 200.0f);  // label width
    put_f32(0x821CE540, 200.0f);  // hand name width
    put_wide(0x822A7874, u"%d");
    for (uint32_t s = 0; s < 4; ++s) {
      put_f32(0x82289570 + 16 * s, 200.0f + 40 * s);
      put_f32(0x82289574 + 16 * s, 300.0f + 20 * s);
      put_f32(0x82289530 + 16 * s, 600.0f + s);
      put_f32(0x82289534 + 16 * s, 50.0f + s);
      put_f32(0x83A96050 + 80 * s + 32, 400.0f + s);
      put_f32(0x83A96050 + 80 * s + 36, 500.0f + s);
      put_f32(0x83A961E0 + 80 * s + 32, 700.0f + s);
      put_f32(0x83A961E0 + 80 * s + 36, 90.0f + s);
    }
  }

  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // Message `row` reads `text` in language 2 and "zz" in language 0.
  uint32_t set_message(int32_t row, std::u16string_view text) {
    const uint32_t at = kWords + 256 * next_word_++;
    put_wide(at, text);
    put_wide(at + 128, u"zz");
    put_u32(kTextTable + 36 * row + 4 * kLanguage, at);
    put_u32(kTextTable + 36 * row, at + 128);
    return at;
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }

 private:
  uint32_t next_word_ = 0;
};

}  // namespace velra::test
