// The network layer's 16-byte text formatter: the width argument after the
// format, and the bound that keeps a longer text out of the buffer.
#include <string>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTextStack = 0x83E71800;
constexpr uint32_t kTextBuffer = 0x83E71900;
constexpr uint32_t kTextFormat = 0x83E71A00;

class BoundedTextTest : public GameTest {};

TEST_F(BoundedTextTest, WidthAndValueFillUpToSixteenBytes) {
  struct Case {
    uint32_t width, value;
    int32_t result;
    const char* text;
  };
  const Case cases[] = {
      {4, 305, 4, " 305"},
      {15, 7, 15, "              7"},  // fifteen characters and the terminator fit exactly
      {16, 7, -1, ""},                 // one more does not: empty text, -1
  };
  put_string(kTextFormat, "%*d");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (uint32_t i = 0; i < 20; ++i) put_u8(kTextBuffer + i, 'x');
    ctx.r1 = kTextStack;
    ctx.r3 = kTextBuffer;
    ctx.r4 = kTextFormat;
    ctx.r5 = c.width;
    ctx.r6 = c.value;
    sub_82525488(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.result);
    std::string s;
    for (uint32_t a = kTextBuffer; u8(a) != 0 && s.size() < 20; ++a) s.push_back(char(u8(a)));
    EXPECT_EQ(s, c.text);
    EXPECT_EQ(u8(kTextBuffer + 16), 'x');  // nothing past the sixteen bytes
  }
}

}  // namespace
}  // namespace velra::test
