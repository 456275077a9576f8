// The option menus: the settings menu (open, fields, value change, update,
// forward scroll), the record-bound menu (build, bind, refresh, step) and the
// two-row packed-byte menu (build, refresh, draw).
#include "drawn_2d_reader.h"
#include "option_test_support.h"
#include "platform/misc/console.h"
#include "ui/window_manager/option_menu.h"

namespace velra::test {
namespace {

using game::ui::UiOptionItem;
using game::ui::UiOptionMenu;

constexpr uint32_t kSettingsMenu = 0x833BB368;
constexpr uint32_t kBoundMenu = 0x833BB630;
constexpr uint32_t kBoundItems = 0x833BA9D8;
constexpr uint32_t kPackedMenu = 0x833BB2B8;
constexpr uint32_t kPackedItems = 0x833BB128;
constexpr uint32_t kMenuRows = 0x83E04000;
constexpr uint32_t kMenuSettings = 0x83E05000;
constexpr uint32_t kMenuCallback = 0x82500000;

// The language row's descriptor: the one of the game language that the
// console's language setting gives.
const uint32_t kLanguageDesc =
    0x82C0A5A8 + 112 * game::ui_text::game_language_of(platform::console::kLanguage);

class OptionMenuTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CE348, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    fake(kMenuCallback, [this](PPCContext& c, uint8_t* b) {
      const uint32_t block = guest::r32(c.r5);
      messages.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::load_u32(b, block),
                          guest::load_u32(b, block + 0x18)});
      // A value change answers twice its input.
      if (guest::r32(c.r3) == 3) guest::store_u32(b, block + 4, 2 * guest::load_u32(b, block));
    });
  }
  // A callback descriptor whose user word is its own address.
  void callback_desc(uint32_t desc) {
    put_u32(desc, kMenuCallback);
    put_u32(desc + 4, desc);
  }
  void settings_rows(int16_t count) {
    put_u16(kSettingsMenu, static_cast<uint16_t>(count));
    for (int i = 0; i < 8; ++i) put_u32(kSettingsMenu + 0x48 + 4 * i, kMenuRows + 152 * i);
  }
  struct Message {
    uint32_t code, item, input, user;
  };
  std::vector<Message> messages;
};

TEST_F(OptionMenuTest, SettingsOpenAppliesEachRowsDescriptorWithItsValue) {
  const uint32_t lang = kLanguageDesc;
  for (uint32_t d :
       {0x82C0A298u, 0x82C0A308u, 0x82C0A378u, 0x82C0A458u, 0x82C0A4C8u, 0x82C0A538u, lang}) {
    callback_desc(d);
  }
  settings_rows(8);
  const uint32_t words[] = {0x58, 6, 1, 9, 4, 3};
  for (int i = 0; i < 6; ++i) put_u32(kMenuSettings + 4 * i, words[i]);
  struct Case {
    const char* what;
    uint32_t settings;
    uint32_t panel_mode;
    std::vector<Message> want;  // (item row, descriptor, value) as code 1 messages
  } cases[] = {
      {"full layout",
       kMenuSettings,
       0,
       {{1, 1, 0x58, 0x82C0A308},
        {1, 3, 1, 0x82C0A378},
        {1, 4, 9, 0x82C0A4C8},
        {1, 5, 4, 0x82C0A538},
        {1, 6, 6, lang},
        {1, 7, 3, 0x82C0A298}}},
      {"short layout",
       kMenuSettings,
       2,
       {{1, 1, 0x58, 0x82C0A308},
        {1, 3, 1, 0x82C0A378},
        {1, 4, 9, 0x82C0A4C8},
        {1, 5, 6, lang},
        {1, 6, 3, 0x82C0A298}}},
      {"no settings block",
       0,
       0,
       {{1, 1, 0, 0x82C0A308},
        {1, 3, 0, 0x82C0A378},
        {1, 4, 0, 0x82C0A458},
        {1, 5, 0, 0x82C0A538},
        {1, 6, 0, lang},
        {1, 7, 0, 0x82C0A298}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    put_u32(0x833BB258 + 0x44, c.panel_mode);
    put_u32(kSettingsMenu + 0x94, 0x1234);
    put_u8(kSettingsMenu + 0x92, 1);
    ctx.r4 = c.settings;
    sub_824CC0D0(ctx, base);
    drain_items();
    ASSERT_EQ(messages.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(messages[i].code, 1u);
      EXPECT_EQ(messages[i].item, kMenuRows + 152 * c.want[i].item);
      EXPECT_EQ(messages[i].input, c.want[i].input);
      EXPECT_EQ(messages[i].user, c.want[i].user);
    }
    EXPECT_EQ(u32(kSettingsMenu + 0x88), c.settings);
    EXPECT_EQ(u16(kSettingsMenu + 0x8C), c.settings ? 1 : 0);
    EXPECT_EQ(u32(kSettingsMenu + 0x94), 0u);
    EXPECT_EQ(u8(kSettingsMenu + 0x92), 0);
  }
}

TEST_F(OptionMenuTest, SettingsFieldsAndName) {
  const uint32_t words[] = {0x58, 6, 0, 9, 4, 3};
  for (int i = 0; i < 6; ++i) put_u32(kMenuSettings + 4 * i, words[i]);
  put_u32(kSettingsMenu + 0x88, kMenuSettings);
  const uint32_t want[] = {0, 0x0B, 0, 0, 2, 4, 6, 3, 0x58, 0, 0};
  for (uint32_t field = 0; field < 11; ++field) {
    ctx.r3 = 0xDEAD;
    ctx.r4 = field;
    sub_824CC348(ctx, base);
    drain_items();
    EXPECT_EQ(ctx.r3, want[field]) << field;
  }
  put_u32(kMenuSettings + 8, 1);
  ctx.r4 = 4;
  sub_824CC348(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 9u);
  sub_824CC328(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, kMenuSettings + 0x18);
  put_u32(kSettingsMenu + 0x88, 0);
  ctx.r4 = 8;
  sub_824CC348(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 0u);
  sub_824CC328(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(OptionMenuTest, SettingsValueChangeMarksTheMenuChanged) {
  settings_rows(8);
  put_u32(kSettingsMenu + 0x88, kMenuSettings);
  put_u32(kMenuSettings + 8, 1);  // field 3 = 1
  put_u32(kMenuRows + 152 * 3 + 0x94, 3);
  const uint32_t desc = 0x83E06000;
  put_u32(kMenuRows + 152 * 3 + 0x64, desc);
  put_u8(desc + 0x0E + 1, 0);  // value 1 at position 0
  put_u8(desc + 0x36 + 1, 5);  // position 1 holds value 5
  // The row's list moves to position 1 on controller 0's press.
  controllers_take_part();
  controller_presses(0);
  list_moves_to(kMenuRows + 152 * 3 + 0x10, 1);
  put_u8(desc + 0x0E + 5, 3);  // value 5 at position 3: a step away from position 0 is backward
  ctx.r4 = 3;
  sub_824CC3F8(ctx, base);
  drain_items();
  EXPECT_EQ(static_cast<int64_t>(ctx.r3), -1);
  EXPECT_EQ(u16(kSettingsMenu + 0x8C), 5);
  EXPECT_EQ(u8(kSettingsMenu + 0x2E), 1);
  EXPECT_EQ(u32(kMenuSettings + 8), 1u);  // the block is not written

  controller_presses(9);
  put_u8(kSettingsMenu + 0x2E, 0);
  put_u16(kSettingsMenu + 0x8C, 7);
  ctx.r4 = 3;
  sub_824CC3F8(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u16(kSettingsMenu + 0x8C), 7);
  EXPECT_EQ(u8(kSettingsMenu + 0x2E), 1);

  // A callback row answers through its message block.
  callback_desc(desc);
  put_u8(kSettingsMenu + 0x2E, 0);
  ctx.r4 = 3;
  sub_824CC3F8(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 2u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, 3u);
  EXPECT_EQ(messages[0].input, 1u);
  EXPECT_EQ(u8(kSettingsMenu + 0x2E), 1);
}

TEST_F(OptionMenuTest, ScrollForwardAdvancesByPairsOfRows) {
  put_f32(0x823EB984, 0.5f);
  struct Case {
    const char* what;
    int16_t count, scroll_row, requested;
    int16_t want_row, want_first, want_target;
    float want_speed;
  } cases[] = {
      {"not beyond: only the request", 8, 3, 3, 3, 99, 1000, 7.0f},
      {"two ahead: two rows", 8, 3, 5, 5, 0, 960, -20.0f},
      {"five ahead: six rows, clamped", 8, 3, 8, 8, 4, 880, -60.0f},
      {"seven ahead: 2 x (7 / 2 + 1)", 20, 0, 7, 8, 3, 840, -80.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u16(kSettingsMenu, static_cast<uint16_t>(c.count));
    put_u16(kSettingsMenu + 0x2C, 40);
    put_u16(kSettingsMenu + 0x32, static_cast<uint16_t>(c.scroll_row));
    put_u16(kSettingsMenu + 0x30, 99);
    put_u16(kSettingsMenu + 0x3A, 1000);
    put_f32(kSettingsMenu + 0x34, 7.0f);
    ctx.r4 = static_cast<uint64_t>(c.requested);
    sub_824CC600(ctx, base);
    drain_items();
    EXPECT_EQ(static_cast<int16_t>(u16(kSettingsMenu + 0x8E)), c.requested);
    EXPECT_EQ(static_cast<int16_t>(u16(kSettingsMenu + 0x32)), c.want_row);
    EXPECT_EQ(static_cast<int16_t>(u16(kSettingsMenu + 0x30)), c.want_first);
    EXPECT_EQ(static_cast<int16_t>(u16(kSettingsMenu + 0x3A)), c.want_target);
    EXPECT_FLOAT_EQ(f32(kSettingsMenu + 0x34), c.want_speed);
  }
}

TEST_F(OptionMenuTest, SettingsUpdateStepsRowsThenCursor) {
  settings_rows(2);
  put_f32(0x8228A5C0, 0.125f);
  auto& row = guest::at<UiOptionItem>(base, kMenuRows);
  row.delay = 3;
  row.start_scale = 1.0f;
  row.target_scale = 2.0f;
  row.progress = 0.5f;
  row.step = 0.25f;
  put_u16(kSettingsMenu + 0x14, 0xFFFF);
  // The delay of 3 counts 2, 1, 0: the animation runs from the third update.
  const float want_scale[] = {0.0f, 0.0f, 1.5f, 1.75f, 2.0f, 2.0f};
  const float want_progress[] = {0.5f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    calls.clear();
    put_u8(kSettingsMenu + 0x92, 1);
    put_u16(kSettingsMenu + 0x8E, 0x7777);
    put_u16(kSettingsMenu + 0x14, 0xFFFF);  // no selection yet
    ctx.r4 = 4;
    sub_824CC710(ctx, base);
    drain_items();
    EXPECT_FLOAT_EQ(row.scale, want_scale[frame]);
    EXPECT_FLOAT_EQ(row.progress, want_progress[frame]);
    EXPECT_EQ(u8(kSettingsMenu + 0x92), 0);
    // Both rows' lists ran their animation step (it counts highlight frames).
    for (uint32_t r = 0; r < 2; ++r) {
      EXPECT_EQ(u32(kMenuRows + 152 * r + 0x10 + 16), static_cast<uint32_t>(frame + 1)) << r;
    }
    // The cursor step gets the requested row 4 past the current row -1: it
    // scrolls forward to it (recording the request), never back.
    EXPECT_EQ(u16(kSettingsMenu + 0x8E), 4);
    EXPECT_TRUE(calls_to(0x824CC4F8).empty());
    // The highlight step takes the selection key and counts the frame.
    EXPECT_EQ(u16(kSettingsMenu + 0x14), 4);
    EXPECT_EQ(u32(kSettingsMenu + 0x08), static_cast<uint32_t>(frame + 1));
  }
  EXPECT_EQ(row.delay, -3);
  // With the cursor already on the requested row the cursor step does nothing.
  put_u16(kSettingsMenu + 0x14, 4);
  put_u16(kSettingsMenu + 0x8E, 0x7777);
  ctx.r4 = 4;
  sub_824CC710(ctx, base);
  drain_items();
  EXPECT_EQ(u16(kSettingsMenu + 0x8E), 0x7777);
}

// ---- Record-bound menu ----

class BoundOptionMenuTest : public OptionMenuTest {};

TEST_F(BoundOptionMenuTest, BuildLaysOutRowsFromThePanel) {
  put_f32(0x833BB258 + 0x10, 100.0f);
  put_f32(0x833BB258 + 0x18, 600.0f);
  put_f32(0x833BB258 + 0x1C, 90.0f);
  put_f32(0x82200B4C, 40.0f);
  put_f32(0x822006C8, 10.0f);
  put_f32(0x8228B9D8, 5.0f);
  put_f32(0x821CD814, 0.25f);
  put_f32(0x82E71AB4, 0.75f);
  put_u16(0x82C0A294, 7);
  put_u16(0x8398412C, 1);
  put_u8(0x82AA741E, 1);
  put_u32(kBoundMenu + 0x60, 0x1234);
  put_u32(kBoundItems + 152 * 4, 0xAAAA);
  for (const uint32_t display : {0u, 1u}) {
    SCOPED_TRACE(display);
    put_u32(0x834A3250, display);
    sub_824CD000(ctx, base);
    drain_items();
    const auto& menu = guest::at<UiOptionMenu>(base, kBoundMenu);
    EXPECT_EQ(menu.row_count, 6);
    EXPECT_EQ(menu.rows_built, 4);
    EXPECT_EQ(menu.cursor_row, -1);
    EXPECT_EQ(menu.left, 100);
    EXPECT_EQ(menu.panel_width, 300);
    EXPECT_EQ(menu.row_width, 280);
    EXPECT_EQ(menu.row_pitch, 40);
    EXPECT_EQ(menu.row_height, 35);
    EXPECT_EQ(u32(kBoundMenu + 0x60), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(menu.rows[i], kBoundItems + 152u * i);
    const float a = display ? 1.0f : 0.25f;
    const float b = display ? 1.0f : 0.75f;
    EXPECT_FLOAT_EQ(menu.style_a, a);
    EXPECT_FLOAT_EQ(menu.style_b, b);
    const auto& title = guest::at<UiOptionItem>(base, kBoundItems);
    EXPECT_FLOAT_EQ(title.arrow_brightness, a);
    EXPECT_FLOAT_EQ(title.style_factor, b);
    EXPECT_EQ(title.label_id, 0x522u);
    EXPECT_EQ(title.height, 60);
    EXPECT_EQ(title.width, 280);
    EXPECT_EQ(title.flags, 1u);
    const auto& lang_row = guest::at<UiOptionItem>(base, kBoundItems + 152 * 3);
    EXPECT_EQ(lang_row.label_id, 0x527u);
    EXPECT_EQ(lang_row.desc, kLanguageDesc);
    EXPECT_EQ(lang_row.value_text, 0u);
    EXPECT_EQ(lang_row.height, 35);
    EXPECT_EQ(u32(kBoundItems + 152 * 4), 0xAAAAu);
    EXPECT_EQ(u16(0x82C0A294), 0);
    EXPECT_EQ(u16(0x8398412C), 0);
    EXPECT_EQ(u8(0x82AA741E), 0);
  }
}

TEST_F(BoundOptionMenuTest, BindShowsTheRecordAndRefreshReportsAField) {
  const uint32_t lang = kLanguageDesc;
  for (uint32_t d : {0x82C0A308u, 0x82C0A3E8u, lang}) callback_desc(d);
  for (int i = 0; i < 6; ++i) put_u32(kBoundMenu + 0x48 + 4 * i, kBoundItems + 152 * i);
  const uint32_t record = 0x83E07000;
  put_u32(record, 0x12345);
  put_u32(record + 4, 0x10007);
  put_u32(record + 8, 3);
  put_u8(kBoundMenu + 0x64, 1);
  ctx.r4 = record;
  sub_824CD2C8(ctx, base);
  drain_items();
  EXPECT_EQ(u32(kBoundMenu + 0x60), record);
  EXPECT_EQ(u8(kBoundMenu + 0x64), 0);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].item, kBoundItems + 152);
  EXPECT_EQ(messages[0].input, 0x2345u);
  EXPECT_EQ(messages[1].input, 3u);
  EXPECT_EQ(messages[2].user, lang);
  EXPECT_EQ(messages[2].input, 7u);

  // Row 1's refresh reads selector 1: w0 >> 3 masked to 16 bits.
  messages.clear();
  put_u32(kBoundItems + 152 + 0x64, 0x82C0A308);
  ctx.r4 = 1;
  sub_824CD418(ctx, base);
  drain_items();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, 3u);
  EXPECT_EQ(messages[0].input, 0x2468u);
  EXPECT_EQ(ctx.r3, 2u * 0x2468);
  EXPECT_EQ(u8(kBoundMenu + 0x2E), 1);

  // Row 0 (no descriptor) reads selector 0 and takes the value-test path.
  put_u8(kBoundMenu + 0x2E, 0);
  calls.clear();
  ctx.r4 = 0;
  sub_824CD418(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u8(kBoundMenu + 0x2E), 1);
}

TEST_F(BoundOptionMenuTest, StepMovesTheLevelAndStopsAtItsBounds) {
  put_f32(0x821CD7A4, 0.2f);
  put_f32(0x8228A5C0, 0.125f);
  put_u16(kBoundMenu, 0);
  struct Case {
    int16_t level, step, want_level, want_step;
  } cases[] = {{19, 5, 20, 0}, {1, -3, 0, 0}, {5, 1, 6, 1}, {20, 0, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    calls.clear();
    put_u16(0x82C0A294, static_cast<uint16_t>(c.level));
    put_u16(0x8398412C, static_cast<uint16_t>(c.step));
    put_u8(0x82AA741E, 1);
    put_u8(kBoundMenu + 0x64, 1);
    put_u16(kSettingsMenu + 0x8E, 0x7777);
    ctx.r4 = 2;
    sub_824CD500(ctx, base);
    drain_items();
    EXPECT_EQ(static_cast<int16_t>(u16(0x82C0A294)), c.want_level);
    EXPECT_EQ(static_cast<int16_t>(u16(0x8398412C)), c.want_step);
    EXPECT_EQ(u8(0x82AA741E), 0);
    EXPECT_EQ(u8(kBoundMenu + 0x64), 0);
    EXPECT_EQ(u16(kBoundMenu + 0x14), 2);  // the highlight took the selection key
    // No settings-menu cursor step: it would record row 2 as requested there.
    EXPECT_EQ(u16(kSettingsMenu + 0x8E), 0x7777);
    EXPECT_TRUE(calls_to(0x824CC4F8).empty());
  }
  // From 0 with a step of 1 the level reaches 20 in 20 steps.
  put_u16(0x82C0A294, 0);
  put_u16(0x8398412C, 1);
  for (int i = 0; i < 20; ++i) sub_824CD500(ctx, base);
  EXPECT_EQ(u16(0x82C0A294), 20);
  EXPECT_EQ(u16(0x8398412C), 1);
  sub_824CD500(ctx, base);
  drain_items();
  EXPECT_EQ(u16(0x8398412C), 0);
}

// ---- Two-row packed-byte menu ----

TEST_F(OptionMenuTest, PackedMenuShowsTwoThreeBitFields) {
  callback_desc(0x82C0A9D8);
  callback_desc(0x82C0AA48);
  const uint32_t byte_address = 0x83E08000;
  struct Case {
    const char* what;
    uint32_t address;
    uint8_t byte;
    uint32_t want0, want1;
  } cases[] = {
      {"0xE4", byte_address, 0xE4, 7, 1},
      {"0x1C", byte_address, 0x1C, 0, 7},
      {"no byte", 0, 0xFF, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    put_u8(byte_address, c.byte);
    put_u32(kPackedMenu + 0x50, c.address);
    sub_824CF8B8(ctx, base);
    drain_items();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].item, kPackedItems);
    EXPECT_EQ(messages[0].user, 0x82C0A9D8u);
    EXPECT_EQ(messages[0].input, c.want0);
    EXPECT_EQ(messages[1].item, kPackedItems + 152);
    EXPECT_EQ(messages[1].user, 0x82C0AA48u);
    EXPECT_EQ(messages[1].input, c.want1);
  }
}

TEST_F(OptionMenuTest, PackedMenuBuildAndDrawFocusedRowFirst) {
  put_f32(0x821CD6DC, 1.25f);
  sub_824CF7B0(ctx, base);
  drain_items();
  const auto& menu = guest::at<UiOptionMenu>(base, kPackedMenu);
  EXPECT_EQ(menu.row_count, 2);
  EXPECT_EQ(menu.row_width, 533);
  EXPECT_EQ(menu.row_height, 105);
  EXPECT_EQ(menu.cursor_row, -1);
  EXPECT_FLOAT_EQ(menu.anim_b, 1.25f);
  EXPECT_EQ(menu.rows[1], kPackedItems + 152);
  const auto& row1 = guest::at<UiOptionItem>(base, kPackedItems + 152);
  EXPECT_EQ(row1.label_id, 1346u);
  EXPECT_EQ(row1.width, 533);
  EXPECT_EQ(row1.desc, 0x82C0AA48u);
  EXPECT_EQ(row1.value_text, 1u);

  // Draw with row 1 focused, the byte 0xE4, the window's progress 0.5.
  const uint32_t window = 0x83E09000;
  put_f32(window + 16, 0.5f);
  put_u8(0x83E08000, 0xE4);
  put_u32(kPackedMenu + 0x50, 0x83E08000);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_f32(0x821CE5A8, 1.0f);
  // Each row's selector is drawn by the strip renderer (text flag 0x01, a
  // style record of size 1) as one sprite cell: the first entry of the row's
  // option table names the row; the sprite's layer byte is the style, its
  // scale the size (with the emphasis factor 1.25 on the focused row) and its
  // alpha the fade. The value text (flag 0x40) shows each row's value.
  put_f32(0x82289470, 255.0f);
  put_f32(0x82064468, 1.0f);
  // The arrows' fade (the window's times the menu's), their scale and the
  // icons' fade factor: the arrows are seen.
  put_f32(kPackedMenu + 0x0C, 1.0f);
  put_f32(0x821CE350, 1.0f);
  put_f32(0x82200B94, 1.0f);
  // The value texts are drawn in the font world's glyphs, seen at full size.
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  // The current virtual size, which the text draw restores when it ends.
  put_u32(0x82BF6D78, 1280);
  put_u32(0x82BF6D7C, 720);
  put_f32(0x82003290, 1.0f);
  put_f32(0x82E238E0, 1.0f);
  const uint32_t style_record = 0x83E0A000;
  put_f32(style_record + 4, 1.0f);
  for (const uint32_t row : {0u, 1u}) {
    const uint32_t desc = row == 0 ? 0x82C0A9D8 : 0x82C0AA48;
    const uint32_t item = kPackedItems + 152 * row;
    const uint32_t strip = 0x83E0A100 + 0x100 * row;
    const uint32_t texts = 0x83E0A400 + 0x100 * row;
    put_u16(desc + 0x0A, 0x41);
    put_u32(desc + 0x60, style_record);
    put_u32(desc + 0x64, strip);
    put_u32(strip, 0xAAA0 + row);
    put_u32(desc + 0x68, texts);
    // Value v > 0 of row r reads the one letter 'A' + 0x10 r + v (value 0,
    // the row's name, is empty).
    for (uint32_t v = 0; v < 8; ++v) {
      const uint32_t text = 0x83E0B000 + 4 * (0x10 * row + v);
      put_u32(texts + 4 * v, 0x700 + 0x10 * row + v);
      put_message_text(0x700 + 0x10 * row + v, text);
      put_u16(text, v == 0 ? 0 : static_cast<uint16_t>(u'A' + 0x10 * row + v));
      put_u16(text + 2, 0);
    }
    put_f32(item + 0x6C, 1.0f);
    put_u8(item + 0x10 + 20, 1);  // one visible cell of width 10
    put_u8(item + 0x10 + 21, 1);
    put_u16(item + 0x10 + 52, 1);
    put_f32(item + 0x10 + 28, 10.0f);
  }
  struct Sprite {
    uint32_t image;
    float y;
    uint8_t layer;
    float scale;
    uint32_t colour;
  };
  std::vector<Sprite> sprites;
  size_t arrows = 0;  // the fixed arrow sprites: neither pivoted nor anchored
  const auto sprite = [this, &sprites, &arrows](PPCContext& c, uint8_t*) {
    const uint32_t e = guest::r32(c.r3);
    if (u32(e + 4) == 0) {  // the fixed-sprite table is empty: the arrows' frame 0
      ++arrows;
      return;
    }
    // A glyph of a value text or a piece of a row's frame box.
    if (u32(e + 4) < kDrawnBoxFrames + 36) return;
    sprites.push_back({u32(e + 4), f32(e + 16), u8(e + 20), f32(e + 28), u32(e + 36)});
  };
  answers[ItemSubmitProbe::kItemSubmit] = sprite;  // the item quads drawn
  // Frames 0xAAA0 and 0xAAA1 of bank 0 are 1 x 1: the quads show the scales.
  // The glyph frames move along with bank 0.
  const uint32_t glyph_bank = 0x83EA0000 - 12 * 0xAAA0;
  put_u32(0x82C04090, glyph_bank);
  for (uint32_t i = 0; i < 2; ++i) put_u32(0x83EA0000 + 12 * i + 4, 0x00010001);
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed);
    set_up_item_quad_probe_list(base);  // an empty list for each draw
    probe = ItemSubmitProbe{};
    calls.clear();
    sprites.clear();
    arrows = 0;
    put_u32(0x82BF6D78, 0);
    put_u8(kPackedMenu + 0x2E, changed ? 1 : 0);
    put_u8(0x82C0AA48 + 0x08, 3);
    ctx.r4 = 1;
    ctx.r5 = window;
    sub_824CFB80(ctx, base);
    drain_items();
    ASSERT_EQ(sprites.size(), 2u);
    // Row 1 (focused) first, style 2 with emphasis, then row 0 in style 3.
    EXPECT_EQ(sprites[0].image, 0xAAA1u);
    // Centred vertically on its 1.5625-high quad.
    EXPECT_FLOAT_EQ(sprites[0].y, 360 - 105 + 105 + 12 - 0.5f * 1.25f * 1.25f);
    EXPECT_EQ(sprites[0].layer, 2);
    EXPECT_FLOAT_EQ(sprites[0].scale, 1.25f * 1.25f);
    EXPECT_EQ(sprites[0].colour >> 24, 127u);  // the window's fade 0.5
    EXPECT_EQ(sprites[1].image, 0xAAA0u);
    EXPECT_EQ(sprites[1].layer, 3);
    EXPECT_FLOAT_EQ(sprites[1].scale, 1.0f);
    EXPECT_EQ(sprites[1].colour >> 24, 63u);  // 0.25
    // Row 1 shows its value 1, then row 0 its value 7.
    std::vector<std::u16string> values;
    for (const auto& text : drawn_strings(base)) {
      if (text.size() == 1 && text[0] >= u'A' && text[0] < u'A' + 0x20) values.push_back(text);
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"R", u"H"}));
    EXPECT_EQ(u32(kPackedItems + 152 + 0x8C), 0u);
    EXPECT_EQ(u32(kPackedItems + 0x8C), 1u);
    EXPECT_EQ(arrows, changed ? 2u : 0u);
    EXPECT_EQ(u8(kPackedMenu + 0x2E), 0);
    // The size half of the selection: the virtual size 1280 x 720.
    EXPECT_EQ(u32(0x82BF6D78), 1280u);
    EXPECT_EQ(u32(0x82BF6D7C), 720u);
  }
}

}  // namespace
}  // namespace velra::test
