// The message text composer: the formatter of each argument shape with its
// values in order, and the empty text of every other shape.
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArgs = 0x83230000;
constexpr uint32_t kList = 0x83230100;
constexpr uint32_t kArg = 0x83230200;      // 16 bytes per argument
constexpr uint32_t kNumbers = 0x83230400;  // 16 bytes per argument's numbers
constexpr uint32_t kText = 0x83230800;

struct Formatted {
  uint32_t address;
  std::vector<uint32_t> registers;  // r3 on, as far as the formatter reads
  bool operator==(const Formatted&) const = default;
};

class MessageTextTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      const uint64_t* r[8] = {&c.r3, &c.r4, &c.r5, &c.r6, &c.r7, &c.r8, &c.r9, &c.r10};
      Formatted f{address, {}};
      for (const uint64_t* reg : r) f.registers.push_back(static_cast<uint32_t>(*reg));
      formatted.push_back(f);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RenderPassTest::TearDown();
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
    formatted.clear();
    ctx.r3 = kArgs;
    ctx.r4 = kText;
    sub_82555EB8(ctx, base);
  }
  static uint32_t label(uint32_t i) { return i == 2 ? 0xFFFFFFFFu : 100 + i; }
  std::vector<Formatted> formatted;
};

TEST_F(MessageTextTest, EachShapeHasItsFormatterAndItsValuesInOrder) {
  const uint32_t t = kText;
  struct Case {
    const char* name;
    uint32_t n;
    std::vector<std::vector<uint16_t>> args;
    std::vector<Formatted> expected;
  } cases[] = {
      {"one number", 1, {{7}}, {{0x824D7828, {t, 7, 100}}}},
      {"two numbers", 1, {{7, 0xFFFF}}, {{0x824D79B0, {t, 7, 0xFFFF, 100}}}},
      {"two arguments", 2, {{7}, {8}}, {{0x824D78C8, {t, 7, 100, 8, 101}}}},
      {"second with two numbers", 2, {{7}, {8, 9}}, {{0x824D7A58, {t, 7, 100, 8, 9, 101}}}},
      {"three arguments",
       3,
       {{7}, {8}, {0x8001}},
       {{0x824D7B48, {t, 7, 100, 8, 101, 0x8001, 0xFFFFFFFF}}}},
      {"first of two with two numbers", 2, {{7, 8}, {9}}, {}},
      {"second of three with two numbers", 3, {{7}, {8, 9}, {1}}, {}},
      {"third of three with two numbers", 3, {{7}, {8}, {1, 2}}, {}},
      {"three numbers", 1, {{1, 2, 3}}, {}},
      {"no numbers", 1, {{}}, {}},
      {"no arguments", 0, {{7}}, {}},
      {"four arguments", 4, {{7}, {8}, {9}, {10}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compose(c.n, c.args);
    EXPECT_EQ(u16(kText), 0u) << "the text starts empty";
    ASSERT_EQ(formatted.size(), c.expected.size());
    if (formatted.empty()) continue;
    const size_t used = c.expected[0].registers.size();
    formatted[0].registers.resize(used);
    EXPECT_EQ(formatted[0], c.expected[0]);
  }
}

}  // namespace
}  // namespace velra::test
