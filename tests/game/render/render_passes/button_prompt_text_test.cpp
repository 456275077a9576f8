// The button prompt callback: the buffer starts empty and the text layer is
// asked for the object's kind in the caller's buffer, with r5 handed on.
#include "ppc/unbuilt_routine.h"
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

class ButtonPromptTextTest : public RenderPassTest {};

TEST_F(ButtonPromptTextTest, TheBufferStartsEmptyAndTheKindIsFormattedIntoIt) {
  constexpr uint32_t kObject = 0x83238000, kBuffer = 0x83238100;
  for (uint32_t kind : {2u, 9u}) {
    put_u16(kBuffer, 'A');
    put_u32(kObject + 4, kind);
    PPCContext seen{};
    game::set_unbuilt_observer([&](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x824D75C8) seen = c;
    });
    ctx.r3 = kObject;
    ctx.r4 = kBuffer;
    ctx.r5 = 0x55;
    sub_82555E90(ctx, base);
    game::set_unbuilt_observer({});
    EXPECT_EQ(u16(kBuffer), 0u);
    EXPECT_EQ(seen.r3, kBuffer);
    EXPECT_EQ(seen.r4, kind);
    EXPECT_EQ(seen.r5, 0x55u);
    EXPECT_EQ(ctx.r3, kBuffer);
  }
}

}  // namespace
}  // namespace velra::test
