// The title menu's box: which entries the open shows and the texts it
// queues, the layer transitions of open and close, the layout window of the
// current screen and the marker.
#include "front_end_pads_fixture.h"
#include "load_queue_world.h"
#include "task_frames.h"
#include "ui/screen_manager/screen_routine.h"
#include "ui/screen_manager/title_menu.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace game::screens;
namespace ui = game::ui;

// Rows are 12 bytes apart: the screen number is the byte at +0 and its layout slot the word at +4,
// with 0xFFFFFFFF for none.
constexpr uint32_t kLayoutTable = 0x82B83DC4;
constexpr uint32_t kLayoutSizes = 0x82C0949C;
constexpr uint32_t kLayoutBase = 0x833B87C8;
constexpr uint32_t kAssetCursor = 0x833BDEA0;
constexpr uint32_t kCurrentLayout = 0x82B83C04;  // the layout slot assigned now
constexpr uint32_t kOpenHook = 0x82540000;
constexpr uint32_t kCloseHook = 0x82540010;
constexpr uint32_t kSave = 0x83E26000;
constexpr uint32_t kElement = 0x83E26800;
constexpr uint32_t kMarker = 0x83DC92CC;

// Builds a five-entry title menu, a text table and two recording hooks around layer 0. The tests
// then call the box's open, close, layout and marker routines through run and check what they
// leave in guest memory.
class TitleMenuBoxTest : public FrontEndPadsFixture {
 protected:
  void SetUp() override {
    FrontEndPadsFixture::SetUp();
    put_u8(kLayoutTable, 5);  // no layout row for screen 0
    put_u32(kLayoutTable + 4, 0xFFFFFFFF);
    put_u8(kLayoutTable + 12, 6);
    put_u32(kLayoutTable + 16, 0xFFFFFFFF);
    // Kind 5 marks the entries that need a saved character, here entries 2 and 4.
    const int32_t kinds[] = {1, 2, 5, 3, 5};
    for (uint32_t i = 0; i < 5; ++i) {
      auto& e = entry(i);
      e.kind = kinds[i];
      // An id of -1 makes the entry use its own text word; the others are looked up by id and
      // language.
      e.text_id = i == 0 ? -1 : static_cast<int32_t>(10 + i);
      e.text = 0xAAAA0000 + i;
      e.state = 0;
    }
    // Each text word encodes its own id and language, so a wrong lookup shows in the value: id 12
    // in language 2 gives 0xBB000000 + 192 + 2 = 0xBB0000C2.
    for (uint32_t id = 10; id < 15; ++id)
      for (uint32_t lang = 0; lang < 9; ++lang)
        put_u32(0x82E55B08 + 36 * id + 4 * lang, 0xBB000000 + 16 * id + lang);
    ui::layer(base, 0).list.element = kElement;
    put_u32(ui::kLayerCallbacks, kOpenHook);
    put_u32(ui::kLayerCallbacks + 8, kCloseHook);
    put_u32(ui::kLayerCallbacks + 12, 0x5151);
    for (uint32_t hook : {kOpenHook, kCloseHook}) {
      // The hook address is captured by value because the fake is called after this loop has
      // ended.
      fake(hook, [this, hook](PPCContext& c, uint8_t*) {
        hooks.push_back({hook, guest::r32(c.r3), guest::r32(c.r4)});
      });
    }
  }
  TitleMenuItem& entry(uint32_t i) {
    return guest::at<TitleMenuItem>(base, kTitleEntries + 28 * i);
  }
  // Passes the screen manager in r3 and the argument in r4, and checks for every routine that it
  // returns 1.
  void run(PPCFunc* routine, uint32_t argument = 0) {
    ctx.r3 = kScreenManager;
    ctx.r4 = argument;
    routine(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  std::vector<std::vector<uint32_t>> hooks;  // hook, transition record, argument
};

TEST_F(TitleMenuBoxTest, OpenShowsSaveEntriesOnlyWithASavedCharacter) {
  // The phase is left at 1 to show that open puts it back to 0, while the selection of 2 must
  // survive as the list's position.
  kTitleMenuBlock(base).selection = 2;
  kTitleMenuBlock(base).phase = 1;
  run(sub_825A0060);
  // Without save data the two kind-5 entries stay hidden.
  const auto& block = kTitleMenuBlock(base);
  EXPECT_EQ(block.main_items.entries.get(), kTitleEntries);
  EXPECT_EQ(block.main_items.count, 5);
  EXPECT_EQ(block.phase, 0);
  EXPECT_EQ(entry(2).state, 0);
  EXPECT_EQ(entry(3).state, kEntryEnabled);
  EXPECT_EQ(u16(kTitleMainList + 52), 3);
  EXPECT_EQ(u8(kTitleMainList + 20), 3);
  const ui::UiLayer& layer = ui::layer(base, 0);
  // An assert, since the item checks below mean nothing unless exactly three texts were queued.
  ASSERT_EQ(layer.queued.get(), 3u);
  EXPECT_EQ(layer.items[0].get(), 0xAAAA0000u);  // literal text of id -1
  EXPECT_EQ(layer.items[1].get(), 0xBB000000u + 16 * 11);
  // The third queued text belongs to entry 3, as hidden entry 2 takes no place in the queue.
  EXPECT_EQ(layer.items[2].get(), 0xBB000000u + 16 * 13);
  EXPECT_EQ(layer.box_style, 1);
  EXPECT_EQ(layer.list.position, 2);
  EXPECT_EQ(layer.list.row, 2);
  EXPECT_EQ(layer.list.first, 0);
  EXPECT_EQ(u8(kElement + 20), 4);
  EXPECT_EQ(layer.transition.state.get(), ui::kWindowOpening);
  EXPECT_EQ(layer.transition.frames, 8);
  EXPECT_EQ(layer.transition.counter, 1);
  EXPECT_EQ(hooks, (std::vector<std::vector<uint32_t>>{{kOpenHook, 0x833B9474, 0x5151}}));

  // Character 0 saved, language 2: all five present, texts in that language.
  put_u32(0x82E95C64, kSave);
  // The save supplies the text language as well as the saved-character flag; without a save the
  // lookups above used language 0.
  put_u8(kSave + 4, 2);
  put_u8(kSave + 31400, 0x10);
  run(sub_825A0060);
  EXPECT_EQ(entry(2).state, kEntryEnabled);
  EXPECT_EQ(u16(kTitleMainList + 52), 5);
  // Five and not eight: a second open starts the queue afresh instead of adding to the three texts
  // already there.
  ASSERT_EQ(ui::layer(base, 0).queued.get(), 5u);
  EXPECT_EQ(ui::layer(base, 0).items[2].get(), 0xBB000000u + 16 * 12 + 2);
}

TEST_F(TitleMenuBoxTest, CloseLeavesAClosingLayerAloneButAlwaysClearsTheStateWord) {
  constexpr uint32_t kStateWord = 0x83E26900;
  // States 0 to 2 start a close; 3 to 6 are left as they are.
  for (uint32_t before : {0u, 1u, 2u, 3u, 4u, 5u, 6u}) {
    ui::UiLayer& layer = ui::layer(base, 0);
    layer.transition.state = before;
    // A start in state 4 ends in 4 either way, so the untouched 99 frames and the silent hook are
    // what show that no new close began.
    layer.transition.frames = 99;
    put_u32(kStateWord, 7);
    hooks.clear();
    run(sub_825A37D8, kStateWord);
    EXPECT_EQ(u32(kStateWord), 0u);
    const bool closes = before < 3;
    EXPECT_EQ(ui::layer(base, 0).transition.state.get(), closes ? 4u : before) << before;
    EXPECT_EQ(ui::layer(base, 0).transition.frames, closes ? 8 : 99) << before;
    EXPECT_EQ(hooks.size(), closes ? 1u : 0u) << before;
  }
}

TEST_F(TitleMenuBoxTest, LayoutLoadsAtTheBaseOnlyWhenItFitsInTheWindow) {
  // Turns the table's second row into one for screen 0, replacing the setup's unused screen 6.
  put_u8(kLayoutTable + 12, 0);  // screen 0 has layout 3
  put_u32(kLayoutTable + 16, 3);
  put_u32(kLayoutBase, 0x40000000);
  // The switch to the layout's 2D slot waits for its load: each frame it
  // waits, the loads queued by then finish.
  set_up_free_load_queue(base);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [this] { complete_queued_loads(ctx, base); });
  constexpr uint32_t kSlot3Buffer = 0x82C09888 + 8 * 3 + 4;  // the slot's bound buffer
  struct Case {
    uint32_t size, cursor, buffer;
  };
  // The cursor ends at the base plus the rounded size: 0x1801 rounds up to 0x2000, giving
  // 0x40002000. The window is 0xF00000 bytes, so the last case misses by a single byte.
  const Case cases[] = {
      {0xF00000 - 100, 0x40F00000, 0x40000000},  // rounds up to exactly the window
      {0x1801, 0x40002000, 0x40000000},
      {0xF00001, 0x40000000, 0},  // does not fit: load address 0, cursor at the base
  };
  for (const Case& c : cases) {
    put_u32(kLayoutSizes + 36, c.size);
    put_u32(0x833BDE98, 5);
    // A junk value, so that the 0 expected for the oversized layout must have been written by the
    // routine.
    put_u32(kSlot3Buffer, 0xDEAD0000);
    // Without this the second and third cases would start with slot 3 already assigned by the case
    // before.
    put_u32(kCurrentLayout, 0xFFFFFFFF);  // no layout slot assigned yet
    run(sub_825A2A40);
    EXPECT_EQ(u32(kAssetCursor), c.cursor) << c.size;
    EXPECT_EQ(u32(0x833BDE98), 0u);
    EXPECT_EQ(u32(kSlot3Buffer), c.buffer) << c.size;
    // The slot is assigned even when the layout does not fit and its load address is 0.
    EXPECT_EQ(u32(kCurrentLayout), 3u);
  }
}

TEST_F(TitleMenuBoxTest, MarkerIsInitialisedOnceWhileTheEntryAsksForIt) {
  auto& block = kTitleMenuBlock(base);
  block.main_items.entries = kTitleEntries;
  block.main_items.count = 5;
  for (uint32_t i = 0; i < 5; ++i) entry(i).state = 3;
  block.selection = 1;
  m().fade_curve = 0.5f;
  put_u8(kMarker + 23, 0x01);
  // With 1 in this field the entry does not ask for the marker: the marker stays untouched, yet
  // the alpha still follows the fade curve.
  entry(1).sound = 1;
  run(sub_825A0708);
  EXPECT_EQ(u16(kMarker), 0);
  EXPECT_EQ(f32(kPresentationAlpha), 0.5f);

  entry(1).sound = 4;
  run(sub_825A0708);
  EXPECT_EQ(u16(kMarker), 40);
  EXPECT_EQ(u16(kMarker + 2), 257);
  EXPECT_EQ(u32(kMarker + 4), 0x000F0000u);
  EXPECT_EQ(u8(kMarker + 20), 0);
  EXPECT_EQ(u8(kMarker + 21), 85);
  // Started at 0x01, so bits 2 and 3 have been gained while bit 0 is still set.
  EXPECT_EQ(u8(kMarker + 23), 0x0D);
  EXPECT_EQ(u32(kMarker + 36), 0xFFFFFFFFu);
  // Any value but 40 will do: a second initialisation would put 40 back.
  put_u16(kMarker, 7);
  run(sub_825A0708);
  EXPECT_EQ(u16(kMarker), 7);  // initialised once
}

}  // namespace
}  // namespace velra::test
