// The table-game text formatter's four-byte bound, the two-word reset and
// the identity published as camera matrix 2.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kHolderStack = 0x83E70800;
constexpr uint32_t kHolderBuffer = 0x83E70900;
constexpr uint32_t kHolderFormat = 0x83E70A00;
constexpr uint32_t kHolderRecord = 0x83E70B00;

class SceneHolderTextTest : public GameTest {
 protected:
  std::string text(uint32_t a) const {
    std::string s;
    for (uint8_t c; (c = u8(a)) != 0 && s.size() < 16; ++a) s.push_back(static_cast<char>(c));
    return s;
  }
  // Formats `format` with r5..r10 = values; returns the result.
  int32_t format(const char* format, const std::vector<uint64_t>& values) {
    put_string(kHolderFormat, format);
    put_bytes(kHolderBuffer, {'x', 'x', 'x', 'x', 'x', 'x'});
    ctx.r1 = kHolderStack;
    ctx.r3 = kHolderBuffer;
    ctx.r4 = kHolderFormat;
    uint32_t reg = 5;
    for (uint64_t v : values) ctx.gpr(reg++) = v;
    sub_826019D8(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

TEST_F(SceneHolderTextTest, TextsUpToThreeCharactersFitTheBuffer) {
  struct Case {
    const char* format;
    std::vector<uint64_t> values;
    int32_t result;
    const char* text;
  };
  const Case cases[] = {
      {"%d", {999}, 3, "999"},  // three digits and the terminator fill it exactly
      {"%d", {1000}, -1, ""},   // a fourth digit does not fit: empty text, -1
      {"%d", {7}, 1, "7"},
      {"%d%d%d", {1, 2, 3}, 3, "123"},  // the values come from r5, r6, r7 in order
      {"%d%d%d%d", {1, 2, 3, 4}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(format(c.format, c.values), c.result);
    EXPECT_EQ(text(kHolderBuffer), c.text);
    EXPECT_EQ(u8(kHolderBuffer + 4), 'x');  // nothing past the four bytes
  }
}

TEST_F(SceneHolderTextTest, ValuesFromR10ReachTheFormatter) {
  // The sixth register value is the last one taken; it lands in the caller's
  // parameter area with the others.
  constexpr uint32_t kWord = kHolderFormat + 0x40;
  put_string(kWord, "abc");
  EXPECT_EQ(format("%.0s%.0s%.0s%.0s%.0s%d", {kWord, kWord, kWord, kWord, kWord, 42}), 2);
  EXPECT_EQ(text(kHolderBuffer), "42");
  EXPECT_EQ(u64(kHolderStack + 0x10 + 8 * 7), 42u);
}

TEST_F(SceneHolderTextTest, ResetClearsOnlyTheTwoWords) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(kHolderRecord + 4 * i, 0x11111111u * (i + 1));
  ctx.r3 = kHolderRecord;
  sub_82606320(ctx, base);
  EXPECT_EQ(u32(kHolderRecord), 0x11111111u);
  EXPECT_EQ(u32(kHolderRecord + 4), 0u);
  EXPECT_EQ(u32(kHolderRecord + 8), 0u);
  EXPECT_EQ(u32(kHolderRecord + 12), 0x44444444u);
}

TEST_F(SceneHolderTextTest, CameraMatrixTwoBecomesTheIdentityAfterTheDisplayState) {
  std::vector<std::string> calls;
  fake(0x8254B018, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("display {}", guest::r32(c.r3)));
  });
  fake(0x82740E08, [&](PPCContext& c, uint8_t* b) {
    calls.push_back(fmt::format("publish {:X} {}", guest::r32(c.r3), guest::r32(c.r4)));
    const game::engine::Mat4 m = game::engine::matrix_argument(c, b, 2);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f) << i << j;
    EXPECT_EQ(guest::load_f32(b, guest::r32(c.r1) + 80 + 12), 1.0f) << "row 3 at r1 + 80";
  });
  ctx.r3 = 5;
  sub_82606330(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{"display 0", "publish 83DC7260 2"}));
}

}  // namespace
}  // namespace velra::test
