// Speech bubbles: the two-line split of a bubble text.
#include <optional>
#include <string>

#include "game_test.h"
#include "online/lobby_scene/lobby_speech_bubbles.h"

namespace velra::test {
namespace {

constexpr uint32_t kText = 0x83100000;

class LobbySpeechBubblesTest : public GameTest {
 protected:
  uint32_t put_text(const std::u16string& text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(kText + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
    return static_cast<uint32_t>(text.size());
  }
};

TEST_F(LobbySpeechBubblesTest, SeventeenCharactersAreOneLineEighteenSplit) {
  struct Case {
    std::u16string text;
    std::optional<uint32_t> split;
  } cases[] = {
      {u"abcdefghijklmnopq", std::nullopt},    // 17
      {u"abcdefghijklmnopqr", 9},              // 18 without spaces: 9 + 9
      {u"abcdefghijkl mnopq", 12},             // 12 letters, a space, 5: 12 + 6
      {u"ab cdefghijklmnopqrs", 10},           // a space before the middle is not taken
      {u"abcdefghijklmnopqrs", 10},            // 19: (19 + 1) / 2
      {u"abcdefghi jklmnopqr", 9},             // the space at len / 2 itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const uint32_t length = put_text(c.text);
    EXPECT_EQ(game::online::bubble_split(base, kText, length), c.split);
  }
}

}  // namespace
}  // namespace velra::test
