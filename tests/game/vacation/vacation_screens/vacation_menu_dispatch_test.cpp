// The vacation menu screen's table routines: the dispatcher (screen change,
// return state of a finished message, the handler by the state bits, frame
// count and draw step), the twin leave routines, the transition routine, the
// leave routine by the next screen and the re-opening of layer 0.
#include "drawn_2d_reader.h"
#include "load_queue_world.h"
#include "loaded_2d_slots.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/menu_screens/caption_slots.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation_menu_fixture.h"

namespace velra::test {
namespace {

using game::captions::CaptionSlot;

constexpr uint32_t kTrackSlots = 0x50700000, kTrackSize = 4144;
constexpr uint32_t kSpecialScreen = 0x82AA60DF;
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kSelectionCallback = 0x8259C0E0, kSceneCallback = 0x8259C010;
constexpr uint32_t kPortraitWait = 0x8259BFE0;
constexpr uint32_t kSelection = 0x834BC960;    // +6 requested entry, +8 requested code
constexpr uint32_t kPreviewDraw = 0x826B8970;  // the draw step's preview callback

class VacationMenuDispatchTest : public VacationMenuTest {
 protected:
  void SetUp() override {
    VacationMenuTest::SetUp();
    record().state = 0x101;
    record().return_state = game::vacation::kMenuNoState;
    put_u32(0x839BC0F0 + 928, kTrackSlots);
    put_u8(kSelection + 6, 255);
    put_u8(kSelection + 8, 255);
  }
  void call(PPCFunc* f) {
    ctx.r3 = kManager;
    ctx.r4 = kRecord;
    f(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  CaptionSlot& caption() { return guest::at<CaptionSlot>(base, game::captions::slot_address(0)); }
  // Track slot k running with constraint word 2.
  void run_track(uint32_t k) {
    put_u32(kTrackSlots + kTrackSize * k + 3620, 1);
    put_u32(kTrackSlots + kTrackSize * k + 4132, 2);
  }
  int32_t constraint(uint32_t k) {
    return static_cast<int32_t>(u32(kTrackSlots + kTrackSize * k + 4132));
  }
  // Message sequence 0 waits for 5 frames (a message is running).
  void running_message() {
    sequence().state = 0;
    sequence().minimum_frames = 5;
  }
  // The item preview's 2D slot 25 loaded, so that the draw step queues the
  // preview in a received-items state; an empty draw list.
  void load_preview_slot() {
    set_up_drawn_2d_world(base);
    set_up_free_load_queue(base);
    put_u32(game::drawing_2d::kResource2DRefTables + 4 * 25, 0x83E32000);
    put_u32(0x83E32000, 0x1111);
    put_loaded_2d_slot(base, 25, 0x83E33000, 0x419, 0x83E36000, 0x1000);
  }
  // The preview callbacks queued since the draw list was last emptied.
  size_t preview_draws() {
    size_t n = 0;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 3 && u32(d.at + 4) == kPreviewDraw) ++n;
    return n;
  }
  // The main menu handler finds the text channels idle.
  void idle_text_channels() {
    for (uint32_t k = 0; k < 4; ++k) put_u32(0x833BC7B0 + 28 * k, 4);
  }
};

TEST_F(VacationMenuDispatchTest, AScreenChangeStopsTheWholeFrame) {
  for (int32_t phase : {2, 3}) {
    SCOPED_TRACE(phase);
    manager().state = phase;
    running_message();
    call(sub_826DBB60);
    EXPECT_EQ(sequence().frames.get(), 0u) << "message sequence 0 not stepped";
    EXPECT_EQ(record().state_frames.get(), 0u);
    EXPECT_TRUE(calls.empty());
  }
}

// The frame in which the message finishes enters the return state as after
// a message (0x207 standing for the main menu, where the latched screen-4
// button leaves for screen 4) without stepping a handler; the frame then
// counts from the entry's zero and draws the entered state.
TEST_F(VacationMenuDispatchTest, AFinishedMessageEntersTheReturnState) {
  load_preview_slot();
  idle_text_channels();
  struct Case {
    uint32_t return_state, buttons, entered;
    uint8_t screen;  // the screen change asked for, 0 none
    size_t previews;
  };
  const Case cases[] = {
      {0x207, kScreen4Button | kConfirm, 0x101, 4, 0},
      {0x10D, kConfirm, 0x10D, 0, 0},
      {0x202, 0, 0x202, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.return_state);
    set_up_item_quad_probe_list(base);
    manager().state = game::screens::kStateIdle;
    manager().next = 0;
    record().state = 0x101;
    record().previous_state = 0x555;
    record().return_state = c.return_state;
    record().button_latch = 7;
    record().state_frames = 12;
    record().counter = 0;
    record().name_cursor = 0xFF;
    sequence().state = 3;  // the last step: the sequence finishes now
    press(c.buttons);
    call(sub_826DBB60);
    EXPECT_EQ(record().state.get(), c.entered);
    EXPECT_EQ(record().previous_state.get(), 0x101u);
    EXPECT_EQ(record().return_state.get(), game::vacation::kMenuNoState);
    EXPECT_EQ(record().button_latch, 0) << "latched, then taken by the screen-4 exit";
    EXPECT_EQ(manager().next, c.screen);
    EXPECT_EQ(record().counter.get(), 0u) << "the main menu handler did not run";
    EXPECT_EQ(record().state_frames.get(), 1u);
    EXPECT_EQ(preview_draws(), c.previews);
  }
}

// With no message running the handler of the state's bits runs: the main
// menu counts an idle frame, the received-items run with nothing left starts
// its closing message. While a message runs neither does, but the frame
// still counts and draws.
TEST_F(VacationMenuDispatchTest, AnIdleSequenceStepsTheHandlerOfTheStateBits) {
  load_preview_slot();
  idle_text_channels();
  put_language_text(0x82E5E178, u"See you tomorrow");
  struct Case {
    uint32_t state;
    bool running;
    uint32_t idle_frames;  // the main menu's count afterwards
    bool closing;
    size_t previews;
  };
  const Case cases[] = {
      {0x101, false, 1, false, 0}, {0x201, false, 0, true, 1}, {0x007, false, 0, false, 0},
      {0x101, true, 0, false, 0},  {0x201, true, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state + (c.running ? 0x10000 : 0));
    set_up_item_quad_probe_list(base);
    idle_messages();
    sequence().line_frames = 0;
    if (c.running) {
      running_message();
      sequence().frames = 0;
    }
    record().state = c.state;
    record().previous_state = 0x555;
    record().return_state = game::vacation::kMenuNoState;
    record().handed_over = 1;  // the received-items run ends with its closing message
    record().state_frames = 0;
    record().counter = 0;
    record().name_cursor = 0xFF;
    call(sub_826DBB60);
    EXPECT_EQ(record().counter.get(), c.idle_frames);
    EXPECT_EQ(record().return_state.get(), c.closing ? 0x101u : game::vacation::kMenuNoState);
    EXPECT_EQ(sequence().line_frames.get(), c.closing ? 30 : 0);
    EXPECT_EQ(record().state.get(), c.state);
    EXPECT_EQ(record().previous_state.get(), 0x555u) << "no state was entered";
    EXPECT_EQ(record().state_frames.get(), 1u);
    EXPECT_EQ(preview_draws(), c.previews);
  }
}

// Leaving within a day releases the running track's constraint (the menu's own
// leave also clears the special screen byte); the CharacterState bytes are
// kept for screen 4, and for screen 1 within a day. The menu's own leave stops
// caption 0; its twin does neither.
TEST_F(VacationMenuDispatchTest, LeaveRoutinesTidyByTheSlotAndTheNextScreen) {
  struct Case {
    bool own;
    int8_t slot;
    uint8_t next;
    int32_t track;
    int32_t constraint;  // of the track afterwards
    uint8_t special;
    bool cleared;
  };
  const Case cases[] = {
      {true, 1, 4, 2, -1, 0xFE, false}, {true, 1, 1, 2, -1, 0xFE, false},
      {true, 3, 1, 2, 2, 0x11, true},   {true, 7, 4, 2, 2, 0x11, false},
      {false, 1, 7, 2, -1, 0x11, true}, {false, 5, 1, 2, -1, 0x11, false},
      {false, 3, 1, 2, 2, 0x11, true},  {true, 1, 7, 8, 2, 0xFE, true},
      {true, 1, 7, -1, 2, 0xFE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << " slot " << int{c.slot} << " next " << int{c.next}
                                    << " track " << c.track);
    set_slot(c.slot);
    manager().next = c.next;
    const uint32_t track = c.track < 0 ? 0 : static_cast<uint32_t>(c.track);
    run_track(track);
    put_u32(0x839BC4B8, static_cast<uint32_t>(c.track));
    put_u8(kSpecialScreen, 0x11);
    for (uint32_t k = 0; k < 5; ++k) put_u8(kCharacterStates + 152 * k + 10, 0x55);
    caption().state = game::captions::kCaptionRunning;
    caption().request.id = 0;
    call(c.own ? sub_826DBFA0 : sub_826DC458);
    EXPECT_EQ(constraint(track), c.constraint);
    EXPECT_EQ(u8(kSpecialScreen), c.special);
    for (uint32_t k = 0; k < 4; ++k)
      EXPECT_EQ(u8(kCharacterStates + 152 * k + 10), c.cleared ? 0 : 0x55) << k;
    EXPECT_EQ(u8(kCharacterStates + 152 * 4 + 10), 0x55) << "only four records";
    EXPECT_EQ(caption().state,
              c.own ? game::captions::kCaptionStopping : game::captions::kCaptionRunning);
  }
}

// A long transition (style 4) only lengthens the change; any other ends the
// activity's event text (states 0x109 and 0x10A) with the caption and the
// place's activity stored for entry 1 - x, and re-selects the scene. The
// layers, the dialogue window and the place sound end in every case.
TEST_F(VacationMenuDispatchTest, TransitionEndsTheEventTextUnlessTheTransitionIsLong) {
  struct Case {
    int32_t style;
    uint32_t state;
    bool full_stack;
    bool caption;
    std::vector<uint32_t> handlers;
    uint8_t entry;  // of the posted selection, 255 none
  };
  const Case cases[] = {
      {4, 0x109, false, false, {}, 255},
      {0, 0x109, false, true, {kSelectionCallback, kSceneCallback}, 1},
      {0, 0x10A, true, true, {1, 2, 3, 4}, 1},
      {0, 0x101, false, false, {kSceneCallback}, 255},
  };
  // The place sound: location 3's event, playing; the place-sound call
  // drives its voice to level 15.
  constexpr uint32_t kPlaceEvent = 0x1F3;
  sound.ready({kPlaceEvent});
  put_u8(0x833B745F, 0);
  put_u8(0x833B851C, 3);
  put_u32(0x82B82E58 + 4 * 3, kPlaceEvent);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.state << " " << c.full_stack);
    calls.clear();
    sound.forget();
    sound.play(kPlaceEvent);
    game::vacation::scene_state(base).asset_slot = 0;
    manager().history_mode = c.style;
    manager().duration = 30;
    manager().wait_count = 0;
    if (c.full_stack) {
      for (uint32_t k = 0; k < 4; ++k) manager().wait_handler[k] = k + 1;
      manager().wait_count = 4;
    }
    record().state = c.state;
    caption().request.placement = 0;
    put_u8(kSelection + 6, 255);
    put_u8(0x83971634, 1);
    put_u32(kLayer0, 2);
    put_u32(kLayer1, 1);
    put_u32(kDialogueWindow, 2);
    call(sub_826DBC60);
    EXPECT_EQ(manager().duration.get(), c.style == 4 ? 90 : 30);
    EXPECT_EQ(caption().request.placement, c.caption ? 170 : 0);
    EXPECT_EQ(wait_handlers(), c.handlers);
    EXPECT_EQ(u8(kSelection + 6), c.entry);
    EXPECT_EQ(u32(kLayer0), 4u);
    EXPECT_EQ(u32(kLayer1), 4u);
    EXPECT_EQ(u32(kDialogueWindow), 4u);
    EXPECT_EQ(u8(0x83971634), 0);
    const std::vector<PlayedVoice> voices = sound.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].cue, kPlaceEvent);
    EXPECT_EQ(u32(voices[0].address + 100), 15u);
  }
}

// The leave routine by the next screen: the portrait with its wait for 7, 16
// and 22 (and for 8 and 3 after closing layer 0 again), the dialogue window
// kept only for 6, the scene re-selected for 1 and 10, and the selection 28
// stored for entry x on the way to screen 3.
TEST_F(VacationMenuDispatchTest, LeaveActsByTheNextScreen) {
  struct Case {
    uint8_t next;
    std::vector<uint32_t> handlers;
    bool dialogue_closed;
    uint32_t layer_word;  // the layer closed last
    uint8_t code, entry;  // of the posted selection, 255 none
  };
  const Case cases[] = {
      {1, {kSceneCallback}, true, 1, 255, 255},
      {3, {kPortraitWait, kSelectionCallback}, true, 0, 28, 1},
      {6, {}, false, 1, 255, 255},
      {7, {kPortraitWait}, true, 1, 255, 255},
      {8, {kPortraitWait}, true, 0, 255, 255},
      {10, {kSceneCallback}, true, 1, 255, 255},
      {16, {kPortraitWait}, true, 1, 255, 255},
      {22, {kPortraitWait}, true, 1, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.next});
    game::vacation::scene_state(base).asset_slot = 1;
    manager().next = c.next;
    manager().wait_count = 0;
    put_u8(kSelection + 6, 255);
    put_u8(kSelection + 8, 255);
    put_u32(kLayer0, 2);
    put_u32(kLayer1, 2);
    put_u32(kDialogueWindow, 2);
    call(sub_826DC158);
    EXPECT_EQ(wait_handlers(), c.handlers);
    EXPECT_EQ(u32(kDialogueWindow), c.dialogue_closed ? 4u : 2u);
    EXPECT_EQ(u32(kLayer0), 4u);
    EXPECT_EQ(u32(kLayer1), 4u);
    EXPECT_EQ(u32(game::ui::kCurrentLayer), c.layer_word);
    EXPECT_EQ(u8(kSelection + 8), c.code);
    EXPECT_EQ(u8(kSelection + 6), c.entry);
  }
}

TEST_F(VacationMenuDispatchTest, LayerZeroOpensAgainOverEightFrames) {
  uint32_t opened = 0, argument = 0;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) {
    opened = guest::r32(c.r3);
    argument = guest::r32(c.r4);
  });
  put_u32(game::ui::kLayerCallbacks, 0x82500000);
  put_u32(game::ui::kLayerCallbacks + 12, 0x1234);
  put_u32(game::ui::kCurrentLayer, 1);
  put_u32(kLayer0, 5);
  put_u16(kLayer0 + 12, 3);
  put_f32(0x823E9434, 0.25f);
  put_u32(0x833BC7B0, 1);
  put_u32(0x833BC728, 9);
  ctx.r3 = 0;
  sub_826DC0B8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(opened, kLayer0);
  EXPECT_EQ(argument, 0x1234u);
  EXPECT_EQ(u32(game::ui::kCurrentLayer), 0u);
  EXPECT_EQ(u32(kLayer0), 1u);
  EXPECT_EQ(u16(kLayer0 + 12), 0);
  EXPECT_EQ(u16(kLayer0 + 14), 8);
  EXPECT_EQ(f32(kLayer0 + 16), 0.25f);
  EXPECT_EQ(u32(kLayer0 + 8), 1u);
  EXPECT_EQ(u32(0x833BC7B0), 4u);
  EXPECT_EQ(u32(0x833BC728), 0u);
}

}  // namespace
}  // namespace velra::test
