// The lobby's chat line entry: the frame step takes the chat mode from the
// editor and shows the chat input box only while the editor is active and
// the lobby does not pause it.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "online/lobby_screens/text_entry.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kEditor = 0x82E283F0;
constexpr uint32_t kText = 0x83E71000;

class LobbyChatEntryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    // Framed box parts of resource 0x16, all 1 x 1.
    constexpr uint32_t kBank = 0x83E80000;
    put_u32(0x82C04090 + 4 * 0x16, kBank);
    for (uint32_t f = 0; f <= 0x23; ++f) put_u32(kBank + 12 * f + 4, 0x00010001);
    for (uint32_t a : {0x8219441Cu, 0x821E3090u}) put_f32(a, 400.0f);
    for (uint32_t a : {0x83C43540u, 0x82E2ADB0u, 0x83C435ACu, 0x82E2ADC0u}) put_f32(a, 64.0f);
    put_f32(0x82E72078, 1.0f / 64.0f);
    put_f32(0x823EB960, 0.5f);
    put_f32(0x82063E7C, 16.0f);
    // Long layout text at (100, 200), caret step 8; short at (100, 300), 4.
    put_f32(0x83C435A0, 100.0f);
    put_f32(0x82E2ADB4, 200.0f);
    put_f32(0x82E2ADA8, 1.0f);
    put_f32(0x821CE4C8, 8.0f);
    put_f32(0x83C435C4, 100.0f);
    put_f32(0x82E2ADC4, 300.0f);
    put_f32(0x82E2ADB8, 1.0f);
    put_f32(0x821E30B4, 4.0f);
    put_f32(0x82E2ADA0, 1.0f);
    put_f32(0x823EB9AC, 0.0f);  // no pulse: the caret shows the end colour
  }
  // The editor opened on `text`, the caret at its end.
  void open_editor(std::u16string_view text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(kText + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
    ctx.r3 = kEditor;
    ctx.r4 = kText;
    sub_82556260(ctx, base);
  }
  size_t box_parts() {
    size_t n = 0;
    probe.drain(base, [&](uint32_t, const PPCContext& view) {
      if ((u32(guest::r32(view.r3) + 4) >> 16) == 0x16) ++n;
    });
    return n;
  }
  void clear_list() { set_up_drawn_2d_world(base); }
  ItemSubmitProbe probe;
};

TEST_F(LobbyChatEntryTest, BoxOnlyWhileTheEditorIsActiveAndNotPaused) {
  put_u16(0x8349E0FC, 7);
  put_u16(0x8349E0FE, 0);
  open_editor(u"hi");
  guest::at<on::TextEntryField>(base, kEditor).option = 0x21;
  ctx.r3 = 1;
  sub_8257B250(ctx, base);
  EXPECT_EQ(box_parts(), 0u) << "paused";
  EXPECT_EQ(u16(0x8349E0FE), 0u);
  ctx.r3 = 0;
  sub_8257B250(ctx, base);
  EXPECT_EQ(box_parts(), 27u);
  EXPECT_EQ(u16(0x8349E0FE), 1u) << "the low four bits of the editor's chat setting";
  EXPECT_EQ(u16(0x8349E0FC), 0u);
  guest::at<on::TextEntryField>(base, kEditor).touched = 0;
  ctx.r3 = 0;
  sub_8257B250(ctx, base);
  EXPECT_EQ(box_parts(), 0u) << "editor not active";
}

}  // namespace
}  // namespace velra::test
