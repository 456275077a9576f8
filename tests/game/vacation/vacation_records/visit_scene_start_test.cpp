// The start of a visit's scene: the script of the visit, the previous scene
// cleared, the assets of an item brought along with their wait pop-ups, and
// the wait for the asset streaming manager.
#include "core/main_loop/main_loop.h"
#include "sound/sound_manager/sound_records.h"
#include "task_frames.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/script_thread.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_screens/item_screen_fixture.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;
using game::vacation::menu_window;
using game::vacation::scene_state;
using game::vacation::visit_state;

constexpr uint32_t kParams = 0x83E70000;
constexpr uint16_t kScript = 0x0123;
constexpr uint32_t kScheduleTable = 0x82AAE218, kPlaceRows = 0x82AAE5E0;
constexpr uint32_t kItemAsset = 0x83DCBBFC, kSecondAsset = 0x83DCBBFE;
constexpr uint32_t kModelWait = 0x826E44A0;
constexpr uint32_t kOverride = 0x8397406C;
constexpr uint32_t kPlayer = 0x839BC0F0;

class VacVisitSceneTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    set_current(1);
    set_slot(9);
    visit_state(base).visit_girl = 4;
    visit_state(base).place = 3;
    finish_item_screen(base, 0xFFFF, 0);  // nothing chosen
    put_u32(kPlayer + 928, 0x83800000);   // the player's track slots
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    reset();
  }
  // No previous scene, no model or motion asked for, no wait pop-up, the
  // current girl's list empty.
  void reset() {
    scene_state(base).previous_slot = -1;
    sm::AssetStreamManager& a = sm::asset_manager(base);
    for (auto& s : a.object_models) s.requested_id = 0xFFFF;
    for (auto& s : a.character_models) s.requested_id = 0xFFFF, s.character = 0;
    for (auto& s : a.motion) s.requested_asset = 0xFF;
    a.byte4 = 9;  // another asset set than 0
    a.set_state = sm::kSlotIdle;
    m().wait_count = 0;
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(1, k), 0xFFFF);
  }
  game::screens::ScreenManager& m() { return game::screens::manager(base); }
  // Runs the screen entry as a script task; the asset streaming manager
  // turns idle at frame `idle_frame` of its waits.
  int start(int idle_frame = 1) {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this, idle_frame, frame = 0]() mutable {
          if (++frame >= idle_frame) {
            sm::asset_manager(base).set_state = sm::kSlotIdle;
            sm::asset_manager(base).work_pending = 0;
          }
        });
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kParams;
    sub_826D7170(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    return task.frames;
  }
  // A visit with item `item` of type `type` whose entry k of the current
  // girl's list holds picture asset `picture`.
  void bring(uint16_t item, uint16_t type, uint32_t k, uint16_t picture) {
    menu_window(base).visit_kind = 1;
    set_item(item, type, 0xFFFF, 0);
    set_entry(1, k, item, 0);
    put_u16(game::items::entry_address(1, k) + 6, picture);
    finish_item_screen(base, item, k);
  }
  std::vector<uint32_t> wait_arguments() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < m().wait_count.get() && k < 4; ++k) {
      EXPECT_EQ(m().wait_handler[k].get(), kModelWait);
      out.push_back(m().wait_argument[k].get());
    }
    return out;
  }
  uint16_t object_request(uint32_t slot) {
    return sm::asset_manager(base).object_models[slot].requested_id.get();
  }
};

TEST_F(VacVisitSceneTest, StartsTheVisitsScriptFromTheSchedule) {
  ctx.r3 = kScript;
  sub_824BEE88(ctx, base);
  const uint32_t running = guest::r32(ctx.r3);
  struct Case {
    int8_t place, slot;
    uint8_t kind;
    uint32_t end_sound;  // the script's parameter word +4
  };
  // Girl 4's schedule holds the script only at the row of the visit's place
  // and the slot of its time slot: place 3 (row 2) slot 1, place -1 (as 0,
  // row 5) slot 0, place 6 (row 4) slot 2.
  put_bytes(kPlaceRows, {5, 1, 6, 2, 3, 6, 4});
  auto entry = [](uint32_t row, uint32_t slot) {
    return kScheduleTable + 4 * (3 * (7 * 4 + row) + slot);
  };
  for (uint32_t row = 0; row < 7; ++row) {
    for (uint32_t slot = 0; slot < 3; ++slot) put_u16(entry(row, slot), 0x0999);
  }
  put_u16(entry(2, 1), kScript);
  put_u16(entry(5, 0), kScript);
  put_u16(entry(4, 2), kScript);
  for (const Case& c : {Case{3, 9, 0, 1}, Case{-1, -1, 2, 0}, Case{6, 10, 3, 0}}) {
    SCOPED_TRACE(int{c.kind});
    calls.clear();
    visit_state(base).place = c.place;
    set_slot(c.slot);
    menu_window(base).visit_kind = c.kind;
    put_bytes(kParams + 24, {7, 7});
    put_u32(kParams + 16, 5);
    put_u32(kParams + 8, 5);
    game::task(base, 12).flags = 1;
    put_u8(0x83DC9300 + 11, 1);
    put_u8(0x833B851B, 2);  // the current event: the visit's girl takes part
    put_u8(0x833B8520 + 1, 0);
    start();
    EXPECT_EQ(u16(kParams + 12), kScript);
    EXPECT_EQ(u32(kParams + 16), 0u);
    EXPECT_EQ(u32(kParams + 8), running);
    EXPECT_EQ(u8(kParams + 24), 0);
    EXPECT_EQ(u8(kParams + 25), 1);
    EXPECT_EQ(game::task(base, 12).flags.get(), 0u) << "the pulse fiber is deleted";
    EXPECT_EQ(u8(0x83DC9300 + 11), 0);
    EXPECT_EQ(u8(0x83DC9300 + 9), 170);
    const auto& live = game::front_end::script_thread(base, game::front_end::kLiveScriptThread);
    EXPECT_EQ(live.start_script.get(), kScript);
    EXPECT_EQ(live.params.end_sound.get(), c.end_sound);
    EXPECT_EQ(u8(0x833B8520 + 1), 14) << "the visit's girl (code 14) chosen for the current event";
    EXPECT_EQ(game::ui_text::dialogue_stack(base).max_lines, 3)
        << "the dialogue window is laid out for three lines";
    // No item: no item assets and no wait pop-ups.
    EXPECT_EQ(object_request(1), 0xFFFF);
    EXPECT_EQ(m().wait_count.get(), 0u);
  }
}

TEST_F(VacVisitSceneTest, WaitsUntilTheAssetStreamingManagerIsIdle) {
  EXPECT_EQ(start(4), 4);
  EXPECT_EQ(sm::asset_manager(base).byte4, 0) << "asset set 0 requested";
}

TEST_F(VacVisitSceneTest, OnlyASlotOfThe2DTableIsUnloaded) {
  using game::drawing_2d::slot_record;
  // Slot 30 and, right behind the 84 slots of the table, a record that is
  // none: both hold content.
  constexpr uint32_t kPast = game::drawing_2d::kResource2DSlots + 8 * 84;
  struct Case {
    int32_t previous;
    bool unloaded;  // slot 30
  };
  for (const Case& c : {Case{30, true}, Case{-1, false}, Case{84, false}}) {
    SCOPED_TRACE(c.previous);
    scene_state(base).previous_slot = c.previous;
    slot_record(base, 30).content = 0x83E73000;
    put_u32(kPast + 4, 0x83E74000);
    start();
    EXPECT_EQ(slot_record(base, 30).content.get(), c.unloaded ? 0u : 0x83E73000u);
    EXPECT_EQ(u32(kPast + 4), 0x83E74000u);
  }
}

TEST_F(VacVisitSceneTest, TheSceneTrackIsRestartedOnTheMainScreenOnly) {
  for (uint8_t scene : {1, 5}) {
    SCOPED_TRACE(int{scene});
    put_u8(0x833B851B, scene);
    game::screens::scene_track_record(base, 6).active = 0;
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    scene_state(base).scene_active = 1;
    start();
    EXPECT_EQ(scene_state(base).scene_active.get(), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kPlayer + 968)), scene == 1 ? 6 : -1);
  }
}

TEST_F(VacVisitSceneTest, AnItemBringsItsAssetsAndTheirWaitPopUps) {
  struct Case {
    const char* name;
    uint16_t item, type, picture, second;
    bool models;
  };
  const Case cases[] = {
      {"an outfit", 50, 2, 706, 706, true},
      {"another type", 300, 5, 755, 755, false},
      {"a picture below the range", 300, 5, 705, 0xFFFF, false},
      {"a picture above the range", 50, 2, 756, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    bring(c.item, c.type, 7, c.picture);
    put_u32(kOverride, 0);
    start();
    EXPECT_EQ(u16(kItemAsset), c.item);
    EXPECT_EQ(u16(kSecondAsset), c.second);
    EXPECT_EQ(object_request(1), c.item);
    EXPECT_EQ(object_request(2), c.second);
    // No second asset: nothing to wait for (its wait would never end).
    const std::vector<uint32_t> waits = c.second == 0xFFFF
                                            ? std::vector<uint32_t>{kItemAsset}
                                            : std::vector<uint32_t>{kItemAsset, kSecondAsset};
    EXPECT_EQ(wait_arguments(), waits);
    const auto& a = sm::asset_manager(base);
    EXPECT_EQ(a.character_models[1].requested_id.get(), c.models ? c.item : 0xFFFF);
    EXPECT_EQ(a.character_models[1].character, c.models ? 14 : 0);  // girl 4's code
    EXPECT_EQ(a.motion[1].requested_asset, c.models ? 14 : 0xFF);
    EXPECT_EQ(u32(kOverride), 0u);
  }
}

TEST_F(VacVisitSceneTest, TheOverrideFollowsTheLinkedAndSignatureOutfits) {
  constexpr uint32_t kSignature = 0x823BD118;
  struct Case {
    const char* name;
    uint16_t item;
    int worn;  // the current girl's worn outfit, -1 none
    uint32_t signature;
    uint32_t override_word;
  };
  const Case cases[] = {
      {"plain outfit", 50, -1, 60, 0},
      {"a linked outfit", 106, -1, 60, 1},
      {"worn linked outfit", 50, 109, 60, 1},
      {"worn just past the linked ones", 50, 110, 60, 0},
      {"the visited girl's signature", 60, -1, 60, 1},
      {"worn signature", 50, 60, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    bring(c.item, 2, 7, 0);
    put_u32(kSignature + 4 * 4, c.signature);
    put_u32(kSignature + 4 * 1, 50);  // the current girl's: not asked
    if (c.worn >= 0) {
      set_item(static_cast<uint16_t>(c.worn), 2, 0xFFFF, 0);
      set_entry(1, 2, static_cast<uint16_t>(c.worn), game::items::kWornOutfit);
    }
    put_u32(kOverride, 0);
    start();
    EXPECT_EQ(u32(kOverride), c.override_word);
    put_u16(game::items::entry_address(1, 2), 0xFFFF);
  }
}

// A visited girl above 8 has no character code: nothing is read past the
// nine codes, and the outfit's model is asked for without a character.
TEST_F(VacVisitSceneTest, AVisitedGirlAboveEightHasNoCharacterCode) {
  put_u8(game::items::kModelVariants + 254, 0x77);
  visit_state(base).visit_girl = 254;
  bring(50, 2, 7, 0);
  start();
  const auto& a = sm::asset_manager(base);
  EXPECT_EQ(a.character_models[1].requested_id.get(), 50);
  EXPECT_EQ(a.character_models[1].character, 255);
  EXPECT_EQ(a.motion[1].requested_asset, 0xFF);
}

TEST_F(VacVisitSceneTest, AFullPopUpStackTakesNoWaitButTheAssetsAreAskedFor) {
  bring(300, 5, 3, 720);
  m().wait_count = 4;
  for (uint32_t k = 0; k < 4; ++k) m().wait_handler[k] = 0x1000 + k;
  start();
  EXPECT_EQ(m().wait_count.get(), 4u);
  EXPECT_EQ(m().wait_handler[3].get(), 0x1003u);
  EXPECT_EQ(object_request(1), 300);
  EXPECT_EQ(object_request(2), 720);
}

}  // namespace
}  // namespace velra::test
