// For the tests of the conversation: the line records (every record and girl
// has a text and a voice that name them, in the player's language 2), the
// table of record picks, the visited and the current girl, the dialogue stack
// read back as (record, girl, speaker) lines, and the shared generator's
// reference copy.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation_fixture.h"

namespace velra::test {

class ConversationTest : public VacationTest {
 protected:
  static constexpr uint32_t kLines = 0x82C0ACD8;
  static constexpr uint32_t kPicks = 0x82194950;
  static constexpr uint32_t kThresholds = 0x8219492C;
  static constexpr uint32_t kVisited = 0x82E54050;
  static constexpr uint32_t kSave = 0x83700000;
  static constexpr uint32_t kLanguage = 2;
  static constexpr uint32_t kBuffer = 0x839716A8;
  static constexpr uint32_t kVoiceless = 0x83DC8FD0;
  static constexpr uint32_t kTextTable = 0x82E55B08;
  static constexpr uint32_t kPickBase = 200;  // P[k] = record 200 + k
  static constexpr uint32_t kNoText = 0x84FFFFFF;

  // A line as the dialogue stack holds it, decoded back to its record.
  struct Line {
    uint32_t record, girl;  // kNoText: the entry's text is not a record's
    int32_t voice;
    uint32_t speaker;
    bool operator==(const Line&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "{" << l.record << "," << l.girl << "," << l.voice << "," << l.speaker << "}";
  }

  void SetUp() override {
    VacationTest::SetUp();
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, kLanguage);
    for (uint32_t n = 0; n < 341; ++n)
      for (uint32_t g = 0; g < 9; ++g) {
        put_u32(kLines + 360 * n + 36 * g + 4 * kLanguage, text(n, g));
        put_u32(kLines + 360 * n + 324 + 4 * g, static_cast<uint32_t>(voice(n, g)));
      }
    for (uint32_t k = 0; k < 42; ++k) put_u32(kPicks + 4 * k, kPickBase + k);
  }

  static uint32_t text(uint32_t record, uint32_t girl) { return 0x84000000 | record << 8 | girl; }
  static int32_t voice(uint32_t record, uint32_t girl) {
    return static_cast<int32_t>(50000 + 10 * record + girl);
  }
  static uint32_t pick(uint32_t k) { return kPickBase + k; }
  static Line said(uint32_t record, uint32_t girl, uint32_t speaker) {
    return {record, girl, voice(record, girl), speaker};
  }
  static Line said(uint32_t record, uint32_t girl) { return said(record, girl, girl); }
  // The formatted line: the text buffer, no voice, spoken by `speaker`.
  static Line formatted(uint32_t speaker) { return {kNoText, kBuffer, -1, speaker}; }

  game::ui_text::DialogueStack& stack() { return game::ui_text::dialogue_stack(base); }
  game::vacation::ConversationState& state() { return game::vacation::conversation(base); }

  std::vector<Line> stacked() {
    std::vector<Line> out;
    for (int i = 0; i < stack().depth; ++i) {
      const auto& e = stack().entries[i];
      const uint32_t t = e.text;
      Line l{kNoText, t, e.voice, e.speaker};
      if ((t & 0xFF000000) == 0x84000000) l = {(t >> 8) & 0xFFFF, t & 0xFF, e.voice, e.speaker};
      out.push_back(l);
    }
    return out;
  }

  void put_wide(uint32_t a, std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), s[i]);
    put_u16(a + 2 * static_cast<uint32_t>(s.size()), 0);
  }
  std::u16string wide(uint32_t a) { return guest::read_wstring(base, a); }
  // Message id `id`'s text in the player's language.
  void put_message(uint32_t id, uint32_t address, std::u16string_view s) {
    put_u32(kTextTable + 4 * (9 * id + kLanguage), address);
    put_wide(address, s);
  }
  // The name words of both language groups: girl g's name is "Gg" (other
  // languages) or "Fg" (language 0).
  void put_names() {
    for (uint32_t g = 0; g < 10; ++g) {
      const std::u16string digit(1, static_cast<char16_t>(u'0' + g));
      put_u32(0x82C0ABA8 + 4 * g, 0x83710000 + 16 * g);
      put_wide(0x83710000 + 16 * g, u"F" + digit);
      put_u32(0x82C0ABD0 + 4 * g, 0x83710100 + 16 * g);
      put_wide(0x83710100 + 16 * g, u"G" + digit);
    }
  }

  void set_visited(uint32_t g) { put_u8(kVisited, static_cast<uint8_t>(g)); }
  void set_thresholds(uint32_t g, uint8_t a, uint8_t b, uint8_t greet, uint8_t reply) {
    put_bytes(kThresholds + 4 * g, {a, b, greet, reply});
  }

  // Seeds the shared generator and its reference copy.
  void reseed(uint32_t s) {
    seed(s);
    reference.seed(s);
  }
  uint32_t bit() { return reference() & 1; }

  std::mt19937 reference;
};

}  // namespace velra::test
