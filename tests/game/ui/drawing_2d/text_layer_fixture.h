// Text2DLayerTest: GameTest with a small font world for the 2D text layer:
// unit constants, a fixed advance of 10, the advance factor 1, one glyph
// sheet whose glyph of code c is handle c and 8 texels wide ('W' 16), a
// glyph function for fonts 0 and 2, and space widths 6 (normal) and 4
// (digits). Calls of routines not translated yet are recorded; the
// control-sequence reader is answered: "@n" (n a digit) sets the spacing n.
#pragma once

#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/text_layout.h"

namespace velra::test {

struct Unbuilt2DCall {
  uint32_t address;
  PPCContext regs;
};

class Text2DLayerTest : public GameTest {
 protected:
  static constexpr uint32_t kGlyphFunction = 0x82500100;
  static constexpr uint32_t kSheet = 0x83E10000;
  static constexpr uint32_t kText = 0x83E20000;
  static constexpr uint32_t kRun = 0x83E21000;

  void SetUp() override {
    GameTest::SetUp();
    namespace d2 = game::drawing_2d;
    put_f32(d2::kUnitValue, 1.0f);
    put_f32(d2::kCentringFactor, 0.5f);
    put_f32(d2::kZeroValue, 0.0f);
    put_f32(d2::kFixedAdvance, 10.0f);
    d2::virtual_screen(base).factor_x = 1.0f;
    put_u32(d2::kGlyphSheetTable, kSheet);
    for (uint32_t c = 0; c < 0x180; ++c) {
      put_u16(kSheet + 12 * c, 2);
      put_u16(kSheet + 12 * c + 2, 1);
      put_u16(kSheet + 12 * c + 4, static_cast<uint16_t>(c == 'W' ? 18 : 10));
      put_u16(kSheet + 12 * c + 6, 21);
    }
    fake(kGlyphFunction, [this](PPCContext& c, uint8_t*) {
      glyph_calls.push_back(static_cast<uint32_t>(c.r3 & 0xFFFF));
      c.r3 = c.r3 & 0xFFFF;
    });
    put_u32(d2::kGlyphMapPrimary, kGlyphFunction);
    put_u32(d2::kGlyphMapPrimary + 8, kGlyphFunction);
    for (uint32_t font = 0; font < 3; ++font) {
      put_u16(d2::kFontMetricsTable + 12 * font + 4, 6);
      put_u16(d2::kFontMetricsTable + 12 * font + 6, 4);
    }
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, c});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void put_text(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // A run {font, kText, 0, digit set, kerning, raw} over `text`.
  void put_run(uint32_t font, std::u16string_view text, uint8_t digit_set = 0, uint8_t kerning = 0,
               uint8_t raw = 1) {
    put_text(kText, text);
    put_u32(kRun, font);
    put_u32(kRun + 4, kText);
    put_bytes(kRun + 8, {0, digit_set, kerning, raw});
  }
  size_t count(uint32_t address) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.address == address;
    return n;
  }

  std::vector<Unbuilt2DCall> calls;
  std::vector<uint32_t> glyph_calls;
};

}  // namespace velra::test
