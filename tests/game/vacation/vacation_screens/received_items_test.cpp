// The vacation menu's received-items states: taking the next pending item
// with its variant, model request and waits, the first item of a run, the
// end of a run, the announcement with a full list, the make-room question,
// the inventory screen, and the giver-and-item line of the present loop.
#include <random>

#include "vacation/vacation_menus/preview_requests.h"
#include "vacation/vacation_screens/item_screen_fixture.h"
#include "vacation_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGirl = 3;
constexpr uint32_t kVariants = 0x82E71BE4;
constexpr uint32_t kPreviewAsset = 0x839715EC, kPreviewWord = 0x839715B8;
constexpr uint32_t kPreviewFrames = 0x83971630;
constexpr uint32_t kPreviewA = 0x83971374, kPreviewB = 0x83971375;
constexpr uint32_t kPlace11Codes = 0x82AB106C + 20 * 11 + 4;  // one byte per slot of the day
constexpr uint32_t kModelWait = 0x826E44A0, kIdleWait = 0x826E4450;
constexpr uint16_t kSharedItem = 40, kOwnItem = 41;
constexpr uint32_t kGroupBase = 706;  // display group of ids up to 311
// Sounds of activity code 31 after the first item and at the close.
constexpr uint32_t kFirstSound = VacationMenuTest::sound_at(0xE8);
constexpr uint32_t kClosingSound = VacationMenuTest::sound_at(0xEC);

class ReceivedItemsTest : public VacationMenuTest {
 protected:
  void SetUp() override {
    VacationMenuTest::SetUp();
    set_current(kGirl);
    set_day(5, 1);
    for (uint32_t g = 0; g < 9; ++g) put_u32(kVariants + 4 * g, 20 + g);
    set_item(kSharedItem, 3, 0xFFFF, 0);
    set_item(kOwnItem, 3, 0x0008, 0);
    put_u8(kPlace11Codes + 1, 31);
    put_language_text(kClosingTexts, u"See you tomorrow");
    closing_text_ = u32(kClosingTexts + 4 * kLanguage);
    record().state = 0x201;
    record().item_asset = 0x1111;
  }
  void step() {
    ctx.r3 = kRecord;
    ctx.r4 = kUser;
    sub_826DF1F0(ctx, base);
  }
  // One pending item in girl g's list (the current girl's is her own).
  void pend(uint32_t g, uint16_t item) {
    girl(g).pending[0].item = item;
    girl(g).pending_count = 1;
  }
  void clear_pending() {
    for (uint32_t g = 0; g < 9; ++g) girl(g).pending_count = 0;
  }
  void fill_list(uint32_t used) {
    for (uint32_t k = 0; k < 48; ++k) put_u16(game::items::entry_address(kGirl, k), 0xFFFF);
    for (uint32_t k = 0; k < used; ++k) set_entry(kGirl, k, 1, 0);
  }
  void mark_preview() {
    for (uint32_t a : {kPreviewWord, kPreviewFrames}) put_u32(a, 0x77);
    put_u16(kPreviewAsset, 0x77);
    put_u8(kPreviewA, 0x77);
    put_u8(kPreviewB, 0x77);
  }
  // A fresh frame: no return state pending, message sequence 0 idle.
  void fresh_frame() {
    record().return_state = game::vacation::kMenuNoState;
    idle_messages();
    sequence().line_frames = 0;
  }
  // The closing message runs on message sequence 0: the language's closing
  // text, shown for at least 30 frames, then back to the main menu.
  bool closing_shown() {
    return record().return_state.get() == 0x101 && sequence().state.get() == 1 &&
           sequence().line_frames.get() == 30 && dialogue().entries[0].text.get() == closing_text_;
  }
  // The entry of the current girl's list that holds `item`, -1 when none.
  int entry_of(uint16_t item) {
    for (uint32_t k = 0; k < 51; ++k)
      if (game::items::entry(base, kGirl, k).id.get() == item) return static_cast<int>(k);
    return -1;
  }
  // The preview reset for the current item: its asset, 30 frames, 0xFF / 0.
  bool preview_reset() {
    return u16(kPreviewAsset) == record().item_asset.get() && u32(kPreviewWord) == 0 &&
           u32(kPreviewFrames) == 30 && u8(kPreviewA) == 0xFF && u8(kPreviewB) == 0;
  }

  static constexpr uint32_t kClosingTexts = 0x82E5E178;  // one text per language
  uint32_t closing_text_ = 0;
};

// The variant: the giver's table word for girls 0-8; from the own list a
// random table word for an item every girl may use, else 1. The model asset
// is the item's display group plus the variant.
TEST_F(ReceivedItemsTest, NextItemTakesItsVariantByTheGiver) {
  std::mt19937 reference(kSeed);
  const float scaled = 0x1p-32f * (static_cast<float>(reference()) * 9.0f);
  const uint32_t drawn = static_cast<uint32_t>(scaled);
  struct Case {
    uint32_t owner;
    uint16_t item;
    uint8_t giver;
    uint32_t asset;
  };
  const Case cases[] = {
      {kGirl, kSharedItem, 9, kGroupBase + 20 + drawn},
      {kGirl, kOwnItem, 9, kGroupBase + 1},
      {5, kOwnItem, 5, kGroupBase + 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner << " " << c.item);
    seed(kSeed);
    clear_pending();
    pend(c.owner, c.item);
    record().state = 0x201;
    record().item_asset = 0x1111;
    record().handed_over = 2;
    record().text_loop_to_201 = 1;
    step();
    EXPECT_EQ(record().giver, c.giver);
    EXPECT_EQ(record().item_id.get(), c.item);
    EXPECT_EQ(record().previous_asset.get(), 0x1111);
    EXPECT_EQ(record().item_asset.get(), c.asset);
    EXPECT_EQ(record().text_loop_to_201, 0);
    EXPECT_EQ(record().return_state.get(), 0x202u);
    EXPECT_EQ(record().handed_over, 3);
    EXPECT_EQ(sequence().state.get(), 0);
    EXPECT_EQ(sequence().keep_window, 1);
  }
}

// A gift taken for the hand-over leaves its pending list: the next round of
// the run finds nothing and closes, instead of handing the same gift over
// until the girl's list is full.
TEST_F(ReceivedItemsTest, AGiftHandedOverIsNotTakenAgain) {
  clear_pending();
  pend(5, kOwnItem);
  record().handed_over = 0;
  step();
  EXPECT_EQ(record().item_id.get(), kOwnItem);
  EXPECT_EQ(record().handed_over, 1);
  EXPECT_EQ(girl(5).pending_count, 0);
  fresh_frame();
  record().state = 0x201;
  record().previous_state = 0x202;
  step();
  EXPECT_EQ(record().handed_over, 1) << "nothing more to hand over";
  EXPECT_TRUE(closing_shown());
}

// In the last slot of a day the model is requested into the alternating
// asset slot and waited for; in every slot the text channels are waited for.
TEST_F(ReceivedItemsTest, ModelWaitInTheLastSlotAndAlternatingAssetSlots) {
  record().handed_over = 1;
  record().asset_slot = 0;
  for (int32_t slot : {3, 1}) {
    SCOPED_TRACE(slot);
    set_day(5, slot);
    pend(5, kOwnItem);
    record().state = 0x201;
    step();
    const auto& s = sequence();
    if (slot == 3) {
      EXPECT_EQ(record().asset_slot, 1);
      ASSERT_EQ(s.conditions, 2);
      EXPECT_EQ(s.condition[0].get(), kModelWait);
      EXPECT_EQ(s.argument[0].get(), kRecord + 124);
      EXPECT_EQ(s.condition[1].get(), kIdleWait);
      EXPECT_EQ(s.argument[1].get(), 0u);
    } else {
      EXPECT_EQ(record().asset_slot, 0);
      ASSERT_EQ(s.conditions, 1);
      EXPECT_EQ(s.condition[0].get(), kIdleWait);
    }
  }
}

TEST_F(ReceivedItemsTest, TheFirstItemOfARunPlaysItsSoundAndWaitsNinetyFrames) {
  pend(5, kOwnItem);
  put_u32(kDialogueWindow, 5);
  step();
  EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{kFirstSound}));
  EXPECT_EQ(sequence().minimum_frames.get(), 90);
  EXPECT_EQ(sequence().frames.get(), 0);
  EXPECT_EQ(u32(kDialogueWindow), game::ui::kWindowOpening) << "the dialogue window opens";
  EXPECT_EQ(record().handed_over, 1);

  put_u32(kDialogueWindow, 2);
  pend(5, kOwnItem);  // a second gift: the first has left the list
  record().state = 0x201;
  step();
  EXPECT_TRUE(sound.take_cues().empty());
  EXPECT_EQ(sequence().minimum_frames.get(), 0);
  EXPECT_EQ(u32(kDialogueWindow), 2u);
  EXPECT_EQ(record().handed_over, 2);
}

// No item left: a run that handed nothing over enters the main menu at once,
// as after a message (a latched screen-4 button leaves for screen 4);
// otherwise the closing message with its sound, the preview reset unless the
// run came from the inventory screen.
TEST_F(ReceivedItemsTest, ARunEndsInTheMainMenuOrWithTheClosingMessage) {
  struct Case {
    uint8_t handed_over, latch;
    uint32_t previous;
    bool main_menu;  // else the closing message
    uint8_t screen;  // the screen change asked for, 0 none
    std::vector<uint32_t> sounds;
    bool reset;
  };
  const Case cases[] = {
      {0, 0, 0x202, true, 0, {}, false},
      {2, 0, 0x202, false, 0, {kClosingSound}, true},
      {2, 0, 0x204, false, 0, {kClosingSound}, false},
      {0, 1, 0x202, true, 4, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.handed_over} << " " << c.previous << " latch " << int{c.latch});
    fresh_frame();
    mark_preview();
    sound.forget();
    manager().next = 0;
    put_u32(kLayer0, 2);
    record().state = 0x201;
    record().handed_over = c.handed_over;
    record().button_latch = c.latch;
    record().previous_state = c.previous;
    step();
    if (c.main_menu) {
      EXPECT_EQ(record().state.get(), 0x101u);
      EXPECT_EQ(record().previous_state.get(), 0x201u);
      EXPECT_EQ(record().return_state.get(), game::vacation::kMenuNoState);
      EXPECT_EQ(record().button_latch, 0);
      EXPECT_EQ(u32(kLayer0), c.screen == 0 ? game::ui::kWindowOpening : 2u)
          << "the menu window opens unless the screen changes";
    } else {
      EXPECT_EQ(record().state.get(), 0x201u);
      EXPECT_TRUE(closing_shown());
    }
    EXPECT_EQ(manager().next, c.screen);
    EXPECT_EQ(sound.take_cues(), c.sounds);
    EXPECT_EQ(preview_reset(), c.reset);
    if (!c.reset) {
      EXPECT_EQ(u8(kPreviewA), 0x77);
    }
  }
}

// The giver's line, then with room the item joins the list (use value = the
// model asset, use kind 10 + the giver) and the next item follows; with a
// full list the full-list line follows and the make-room question is next.
TEST_F(ReceivedItemsTest, AnnouncementAddsTheItemOrReportsAFullList) {
  put_message(953, u"From %s");
  put_message(954, u"Your list is full.");
  const uint32_t full_text = u32(0x82E55B08 + 36 * 954 + 4 * kLanguage);
  put_f32(0x823EBD40, 10.0f);
  put_f32(0x823EBD3C, 20.0f);
  put_f32(0x8206434C, 30.0f);
  dialogue().speaker = 4;
  struct Case {
    uint32_t used;
    uint32_t next;
    uint8_t wait_mode;
    int depth;
    int added;  // the entry that takes the item, -1 none
  };
  for (const Case& c : {Case{47, 0x201, 0, 1, 47}, Case{48, 0x203, 1, 2, -1}}) {
    SCOPED_TRACE(c.used);
    fill_list(c.used);
    record().state = 0x202;
    record().giver = 5;
    record().item_id = kOwnItem;
    record().item_asset = 900;
    record().previous_asset = 0xFFFF;
    put_u8(0x833BC3A9, 6);
    step();
    EXPECT_EQ(wide(kBuffer), u"From Name5");
    EXPECT_EQ(dialogue().entries[0].text.get(), kBuffer);
    EXPECT_EQ(dialogue().entries[0].voice.get(), -1);
    EXPECT_EQ(dialogue().entries[0].speaker, 4);
    if (c.depth == 2) {
      EXPECT_EQ(dialogue().entries[1].text.get(), full_text);
    }
    ASSERT_EQ(entry_of(kOwnItem), c.added);
    if (c.added >= 0) {
      const auto& e = game::items::entry(base, kGirl, static_cast<uint32_t>(c.added));
      EXPECT_EQ(e.use_value.get(), 900);
      EXPECT_EQ(e.state, 10 + 5);
    }
    EXPECT_EQ(record().return_state.get(), c.next);
    EXPECT_EQ(sequence().wait_mode, c.wait_mode);
    EXPECT_EQ(sequence().keep_window, 1);
    EXPECT_EQ(f32(0x82E54024), 10.0f);
    EXPECT_EQ(f32(0x82E54028), 20.0f);
    EXPECT_EQ(f32(0x82E5402C), 30.0f);
    EXPECT_EQ(f32(0x82E54030), 30.0f);
    // The first item of a run shows its preview with the bytes swapped.
    EXPECT_EQ(u16(kPreviewAsset), 900);
    EXPECT_EQ(u32(kPreviewFrames), 30u);
    EXPECT_EQ(u8(kPreviewA), 0);
    EXPECT_EQ(u8(kPreviewB), 0xFF);
  }
}

TEST_F(ReceivedItemsTest, ALaterItemCrossFadesFromThePreviousModel) {
  fill_list(0);
  record().state = 0x202;
  record().giver = 5;
  record().item_id = kOwnItem;
  record().item_asset = 900;
  record().previous_asset = 0x0123;
  step();
  EXPECT_EQ(game::vacation::preview_request(base, 0).asset.get(), 900);
}

// Yes enters 0x204, whose entry shows the item's preview for 8 frames while
// the inventory screen opens; no closes the run; no answer yet does nothing.
TEST_F(ReceivedItemsTest, MakeRoomQuestionOpensTheInventoryOrCloses) {
  struct Case {
    uint32_t buttons;
    uint8_t answer;
    bool inventory, closing;
  };
  const Case cases[] = {
      {0, 1, false, false},
      {kConfirm, 1, true, false},
      {kConfirm, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buttons << " " << int{c.answer});
    fresh_frame();
    sound.forget();
    mark_preview();
    record().state = 0x203;
    record().previous_state = 0x202;
    record().item_asset = 900;
    put_u8(kPopupAnswer, c.answer);
    press(c.buttons);
    step();
    EXPECT_EQ(record().state.get(), c.inventory ? 0x204u : 0x203u);
    EXPECT_EQ(record().previous_state.get(), c.inventory ? 0x203u : 0x202u);
    if (c.inventory) {
      EXPECT_EQ(u16(kPreviewAsset), 900);
      EXPECT_EQ(u32(kPreviewFrames), 8u);
      EXPECT_EQ(u8(kPreviewA), 0xFF);
    }
    EXPECT_EQ(closing_shown(), c.closing);
    EXPECT_EQ(preview_reset(), c.closing);
    if (!c.inventory && !c.closing) {
      EXPECT_EQ(u8(kPreviewA), 0x77);
      EXPECT_EQ(record().return_state.get(), game::vacation::kMenuNoState);
    }
    EXPECT_EQ(sound.take_cues(),
              c.closing ? std::vector<uint32_t>{kClosingSound} : std::vector<uint32_t>{});
  }
}

// Once the inventory screen's message step (asked with r3 = 1) has finished
// the dialogue window is laid out for three lines in the screen's style: with
// room made the item is added and the next item follows, else the run closes.
TEST_F(ReceivedItemsTest, InventoryScreenAddsTheItemOnceRoomWasMade) {
  manager().current = 1;  // the framed style of the vacation menu screens
  struct Case {
    bool finished;
    uint32_t used;
    int added;  // the entry that takes the item, -1 none
    bool next, closing;
  };
  const Case cases[] = {
      {false, 47, -1, false, false},
      {true, 47, 47, true, false},
      {true, 48, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finished << " " << c.used);
    calls.clear();
    fresh_frame();
    if (c.finished)
      finish_item_screen(base, 0xFFFF, 0);
    else
      keep_item_screen_open(base);
    fill_list(c.used);
    dialogue().max_lines = 7;
    dialogue().style = 0;
    record().state = 0x204;
    record().previous_state = 0x203;
    record().giver = 2;
    record().item_id = kOwnItem;
    record().item_asset = 901;
    step();
    ASSERT_EQ(entry_of(kOwnItem), c.added);
    if (c.added >= 0) {
      const auto& e = game::items::entry(base, kGirl, static_cast<uint32_t>(c.added));
      EXPECT_EQ(e.use_value.get(), 901);
      EXPECT_EQ(e.state, 10 + 2);
    }
    EXPECT_EQ(record().state.get(), c.next ? 0x201u : 0x204u);
    EXPECT_EQ(record().previous_state.get(), c.next ? 0x204u : 0x203u);
    EXPECT_EQ(closing_shown(), c.closing);
    EXPECT_EQ(dialogue().max_lines, c.finished ? 3 : 7);
    EXPECT_EQ(dialogue().style, c.finished ? 1 : 0);
  }
}

TEST_F(ReceivedItemsTest, StatesOutsideTheHandOverDoNothing) {
  calls.clear();
  for (uint32_t state : {0x200u, 0x205u, 0x101u}) {
    record().state = state;
    pend(5, kOwnItem);
    step();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(record().handed_over, 0);
  }
}

// The present line names the giver (index 10 or more reads name 0) and the
// item (none for an id past the table), with voice 51 and no speaker, and
// plays the choice sound.
TEST_F(ReceivedItemsTest, PresentLineNamesTheGiverAndTheItem) {
  put_wide(0x823E7874, u"%s gave %s");
  put_u32(kItemRecords + 32 * kOwnItem + 28, 3041);
  put_message(3041, u"Sun hat");
  struct Case {
    uint16_t item;
    uint8_t giver;
    std::u16string text;
  };
  const Case cases[] = {
      {kOwnItem, 5, u"Name5 gave Sun hat"},
      {794, 12, u"Name0 gave "},
      {0xFFFF, 9, u"Name9 gave "},
  };
  const uint32_t line = 0x50800000, present = 0x50800100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    put_u16(present, c.item);
    put_u8(present + 4, c.giver);
    ctx.r3 = line;
    ctx.r4 = present;
    sub_826DFDA0(ctx, base);
    EXPECT_EQ(wide(kBuffer), c.text);
    EXPECT_EQ(u32(line), kBuffer);
    EXPECT_EQ(u32(line + 4), 51u);
    EXPECT_EQ(u8(line + 8), 0xFE);
    EXPECT_EQ(sound.take_cues(), (std::vector<uint32_t>{sound_at(0xC8)}));
  }
}

}  // namespace
}  // namespace velra::test
