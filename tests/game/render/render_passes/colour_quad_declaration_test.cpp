// The shared declaration of 24-byte position, colour and texture-coordinate
// vertices: made on the first call, handed back unchanged afterwards.
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

class ColourQuadDeclarationTest : public RenderPassTest {};

TEST_F(ColourQuadDeclarationTest, TheFirstCallCreatesAndLaterCallsReuse) {
  CallLog().clear();
  sub_825550F8(ctx, base);
  const uint32_t declaration = guest::r32(ctx.r3);
  ASSERT_NE(declaration, 0u);
  EXPECT_EQ(u32(0x83984F1C), declaration);
  ASSERT_EQ(CallLog().records("CreateVertexDeclaration").size(), 1u);
  const auto& element = guest::at<VertexElement>(
      base, static_cast<uint32_t>(CallLog().records("CreateVertexDeclaration")[0].args[0]) + 12);
  EXPECT_NE(CallLog().records("CreateVertexDeclaration")[0].args[1], 0u) << "an ended list";
  EXPECT_EQ(element.offset.get(), 12u);
  EXPECT_EQ(element.type.get(), 0x00182886u);
  EXPECT_EQ(element.usage, 10u);

  sub_825550F8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), declaration);
  EXPECT_EQ(CallLog().records("CreateVertexDeclaration").size(), 1u);
}

}  // namespace
}  // namespace velra::test
