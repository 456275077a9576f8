// The button prompt callback: the buffer starts empty and the text layer
// formats the object's kind into the caller's buffer (kinds past the five
// prompts leave it empty).
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

class ButtonPromptTextTest : public RenderPassTest {};

TEST_F(ButtonPromptTextTest, TheBufferStartsEmptyAndTheKindIsFormattedIntoIt) {
  constexpr uint32_t kObject = 0x83238000, kBuffer = 0x83238100, kLabels = 0x83238200;
  // Format "%d%s%d%s" and the labels 751 and 752 of language 0.
  const char16_t format[] = u"%d%s%d%s";
  for (uint32_t i = 0; i < 9; ++i) put_u16(0x8220097C + 2 * i, format[i]);
  put_u16(kLabels, 'a');
  put_u16(kLabels + 4, 'b');
  put_u32(0x82E55B08 + 36 * 751, kLabels);
  put_u32(0x82E55B08 + 36 * 752, kLabels + 4);
  for (auto [kind, text] : {std::pair{2u, u"65a66b"}, {9u, u""}}) {
    put_u16(kBuffer, 'A');
    put_u32(kObject + 4, kind);
    ctx.r3 = kObject;
    ctx.r4 = kBuffer;
    ctx.r5 = 0x55;
    sub_82555E90(ctx, base);
    EXPECT_EQ(guest::read_wstring(base, kBuffer), text);
    EXPECT_EQ(ctx.r3, kBuffer);
  }
}

}  // namespace
}  // namespace velra::test
