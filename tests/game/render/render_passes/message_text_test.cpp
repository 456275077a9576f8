// The message text composer: the formatter of each argument shape with its
// values in order, and the empty text of every other shape.
#include <string>
#include <vector>

#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArgs = 0x83230000;
constexpr uint32_t kList = 0x83230100;
constexpr uint32_t kArg = 0x83230200;      // 16 bytes per argument
constexpr uint32_t kNumbers = 0x83230400;  // 16 bytes per argument's numbers
constexpr uint32_t kText = 0x83230800;

// Each formatter's format text names it and prints its values in order:
// characters as numbers, texts as they stand.
class MessageTextTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_text(0x822009A4, u"1:%d,%s");
    put_text(0x822009B4, u"2:%d,%d,%s");
    put_text(0x8220097C, u"3:%d,%s,%d,%s");
    put_text(0x822009FC, u"4:%d,%s,%d,%d,%s");
    put_text(0x82200A28, u"5:%d,%s,%d,%s,%d,%s");
    put_text(0x822A761C, u"none");
    put_text(kLabels, u"L100");
    put_text(kLabels + 16, u"L101");
    put_u32(0x82E55B08 + 36 * 100, kLabels);
    put_u32(0x82E55B08 + 36 * 101, kLabels + 16);
  }
  void put_text(uint32_t address, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      put_u16(address + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(address + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // Argument i holds `numbers` (0-ended) and label id 100 + i (-1 for the
  // third); n arguments are listed.
  void compose(uint32_t n, const std::vector<std::vector<uint16_t>>& args) {
    for (uint32_t i = 0; i < args.size(); ++i) {
      const uint32_t numbers = kNumbers + 16 * i;
      for (uint32_t k = 0; k < args[i].size(); ++k) put_u16(numbers + 2 * k, args[i][k]);
      put_u16(numbers + 2 * args[i].size(), 0);
      put_u32(kArg + 16 * i, numbers);
      put_u32(kArg + 16 * i + 4, label(i));
      put_u32(kList + 4 * i, kArg + 16 * i);
    }
    put_u32(kArgs + 4, kList);
    put_u32(kArgs + 8, n);
    put_u16(kText, 'x');
    ctx.r3 = kArgs;
    ctx.r4 = kText;
    sub_82555EB8(ctx, base);
  }
  static uint32_t label(uint32_t i) { return i == 2 ? 0xFFFFFFFFu : 100 + i; }
  static constexpr uint32_t kLabels = 0x83230A00;
};

TEST_F(MessageTextTest, EachShapeHasItsFormatterAndItsValuesInOrder) {
  struct Case {
    const char* name;
    uint32_t n;
    std::vector<std::vector<uint16_t>> args;
    std::u16string expected;  // empty: no formatter runs
  } cases[] = {
      {"one number", 1, {{7}}, u"1:7,L100"},
      {"two numbers", 1, {{7, 0xFFFF}}, u"2:7,65535,L100"},
      {"two arguments", 2, {{7}, {8}}, u"3:7,L100,8,L101"},
      {"second with two numbers", 2, {{7}, {8, 9}}, u"4:7,L100,8,9,L101"},
      {"three arguments", 3, {{7}, {8}, {0x8001}}, u"5:7,L100,8,L101,32769,none"},
      {"first of two with two numbers", 2, {{7, 8}, {9}}, u""},
      {"second of three with two numbers", 3, {{7}, {8, 9}, {1}}, u""},
      {"third of three with two numbers", 3, {{7}, {8}, {1, 2}}, u""},
      {"three numbers", 1, {{1, 2, 3}}, u""},
      {"no numbers", 1, {{}}, u""},
      {"no arguments", 0, {{7}}, u""},
      {"four arguments", 4, {{7}, {8}, {9}, {10}}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compose(c.n, c.args);
    EXPECT_EQ(guest::read_wstring(base, kText), c.expected);
  }
}

}  // namespace
}  // namespace velra::test
