// The online entry list (visible rows, selection, blinking scroll arrows)
// and the copy of an entry into the detail record.
#include <vector>

#include "option_test_support.h"
#include "ui/window_manager/ui_menu.h"

namespace velra::test {
namespace {

using namespace game::ui;

constexpr uint32_t kList = 0x833BB400, kTable = 0x83E10000, kDetail = 0x82E238E4;

class OnlineEntryListTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_u32(0x82200B98, 0xFFFFFFFF);  // icon code 0: no icon
    put_u32(0x82200C30, 0xFFFFFFFF);  // status 0: the empty text
    // The two arrow sprites name frames 0 and 1; an opaque fade makes both
    // visible, so that each is linked. Each drawn arrow's frame is kept as
    // its item is submitted.
    put_u32(0x82BFC848, 0);
    put_u32(0x82BFC84C, 1);
    put_f32(0x82289470, 255.0f);
    answers[ItemSubmitProbe::kItemSubmit] = [this](PPCContext& c, uint8_t* b) {
      arrow_frames.push_back(guest::load_u32(b, guest::r32(c.r3) + 4));
    };
    put_u16(kList, 8);
    put_u32(kList + 72, kTable);
    put_f32(kList + 12, 0.5f);
    guest::at<UiMenuFrame>(base, kMenuFrame).content_x = 60.2f;
    // Each row's tween (stepped before the row is drawn) holds its y: the
    // same start and end, so every step lands on it.
    for (uint32_t k = 0; k < 8; ++k) {
      const float y = 100.0f + 54.0f * static_cast<float>(k);
      put_f32(kList + 80 + 44 * k, y);
      put_f32(kList + 80 + 44 * k + 4, y);
      put_f32(kList + 80 + 44 * k + 8, y);
    }
  }
  void draw(int16_t first, int16_t count, uint32_t frames, int16_t selected) {
    calls.clear();
    arrow_frames.clear();
    for (uint32_t k = 0; k < 8; ++k) put_u16(kList + 80 + 44 * k + 26, 0x7777);
    put_u16(kList + 76, static_cast<uint16_t>(first));
    put_u16(kList + 78, static_cast<uint16_t>(count));
    put_u32(kList + 8, frames);
    ctx.r4 = guest::sign_extend(selected);
    ctx.f1 = 1.0;
    sub_824CE410(ctx, base);
    drain_items();
  }
  int rows_drawn() const {
    int n = 0;
    for (uint32_t k = 0; k < 8; ++k) n += u16(kList + 80 + 44 * k + 26) != 0x7777 ? 1 : 0;
    return n;
  }
  std::vector<uint64_t> arrows() const {
    return arrow_frames;  // the fixed sprite of each arrow: 0 up, 1 down
  }
  std::vector<uint64_t> arrow_frames;
};

TEST_F(OnlineEntryListTest, RowsFromTheFirstVisibleEntryAndBlinkingArrows) {
  struct Case {
    int16_t first, count;
    uint32_t frames;
    int rows;
    std::vector<uint64_t> arrows;
  } cases[] = {
      {6, 12, 30, 6, {0}},     // entries 6 to 11, only the up arrow
      {0, 12, 30, 8, {1}},     // eight rows, only the down arrow
      {2, 12, 95, 8, {0, 1}},  // both
      {2, 12, 29, 8, {}},      // hidden in the even half-periods
      {2, 12, 60, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    draw(c.first, c.count, c.frames, 7);
    EXPECT_EQ(rows_drawn(), c.rows);
    EXPECT_EQ(arrows(), c.arrows);
  }
  draw(6, 12, 0, 7);
  EXPECT_EQ(u32(kList + 80 + 44 * 1 + 14), 1u);  // entry 7 in row 1 is selected
  EXPECT_EQ(u32(kList + 80 + 44 * 0 + 14), 0u);
  EXPECT_EQ(u16(kList + 80 + 44 * 1 + 26), 154);  // the row's integer y
  EXPECT_EQ(u16(kList + 80 + 44 * 1 + 36), 60);   // the content x, rounded
}

TEST_F(OnlineEntryListTest, RowsStopAtTheRowRecordsAndNothingWithoutATable) {
  put_u16(kList, 3);
  draw(0, 12, 0, 0);
  EXPECT_EQ(rows_drawn(), 3);
  put_u32(kList + 72, 0);
  draw(0, 12, 30, 0);
  EXPECT_EQ(rows_drawn(), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(OnlineEntryListTest, CopyFillsTheDetailRecord) {
  const uint32_t e = 0x83C22804 + 176 * 2;
  const auto put_text = [&](uint32_t at, std::u16string_view text) {
    for (uint32_t i = 0; i <= text.size(); ++i) {
      put_u16(at + 2 * i, i < text.size() ? text[i] : 0);
    }
  };
  put_bytes(e, {0xA0, 0xA1, 0xA2, 0xA3, 0, 0, 0, 0xA7});
  put_text(e + 8, u"Name");
  for (uint32_t i = 0; i < 4; ++i) put_text(e + 40 + 32 * i, i == 0 ? u"S0" : u"S1");
  put_bytes(e + 168, {0xB8, 2, 0xBA, 0xBB, 0, 0xBD});
  put_text(0x823BCE9C, u"-");
  put_u16(kDetail + 122 + 32 * 3, 'x');
  ctx.r4 = e;
  ctx.r5 = 0x1234;
  sub_824CEAF0(ctx, base);
  drain_items();
  EXPECT_EQ(u8(kDetail + 72), 0x34);
  EXPECT_EQ(guest::read_wstring(base, kDetail + 74), u"Name");
  const std::vector<uint8_t> want = {0xBD, 2, 0xB8, 0xBA, 0, 0xA2, 0xA1, 0xA3, 0xBB, 0xA0, 0xA7, 0};
  EXPECT_EQ(bytes(kDetail + 106, 12), want);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u16(kDetail + 122 + 32 * i), 0);
    // Two strings from the entry (its count a = 2), the rest the empty text.
    const std::u16string want_text = i == 0 ? u"S0" : i == 1 ? u"S1" : u"-";
    EXPECT_EQ(guest::read_wstring(base, kDetail + 250 + 32 * i), want_text);
  }
}

}  // namespace
}  // namespace velra::test
