// The vacation mode's main screen: the script that builds it each time the
// mode is entered (the opening scene on the first entry of a vacation, the
// main screen later), the load of its 2D resource set, the asset slot of its
// scene, the exit from the vacation screens and the small routines of the
// screen: the leave callback of a screen item, the cast-flag test and the
// layout of the three image buffers. Runs in a script fiber on the main
// thread.
#include "core/items/items.h"
#include "core/main_loop/main_loop.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_records.h"
#include "vacation/vacation_records/screen_2d_set.h"
#include "velra_pch.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/routine_calls.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/title_caption.h"
#include "vacation/vacation_records/vacation_title.h"

using namespace velra::game;
using velra::game::vacation::fill_title_caption;
using velra::game::vacation::kTitleCaption;

namespace {

using guest::r32;
using guest::sign_extend;

constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint8_t kOpeningScene = 22, kMainScene = 1;
constexpr uint32_t kTiming = 0x82E2DD10;
constexpr uint32_t kSceneIndex = 0x839757A0;  // VacationSceneState +28
constexpr uint32_t kSceneAsset = 0x8397579C;  // VacationSceneState +24
constexpr uint32_t kSceneEntry = 0x8397579D;  // VacationSceneState +25
constexpr uint32_t kRequestPending = 0x839472D8;
constexpr uint32_t kSelection = 0x834BC8C0;
constexpr uint32_t kDesignatedGirl = 0x82AA60DF;
constexpr uint32_t kDialogue = 0x833BBB78;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kMusicRecord = 0x8398A3F4;  // word +124: the music controller
constexpr uint32_t kAccessoryFilter = 0x8397406C;
constexpr uint32_t kSceneTable = 0x82AB0230;  // 8 bytes per scene index
constexpr uint32_t kGameMode = 0x833B84C8;

// 2D resource slot 25, the vacation screen's set.
constexpr uint32_t kResourceSlot = 25;
constexpr uint32_t kSlotEntry = 0x82C09888 + 8 * kResourceSlot;  // u16 count, +4 buffer
constexpr uint32_t kSlotReferences = 0x82BFC984;                 // word: the entry table
constexpr uint32_t kSlotBuffer = 0x82BFC8B8;                     // word: the screen buffer
constexpr uint32_t kSlotVariant = 0x82C095C4, kSlotVariants = 0x82C095CC;

// Image-buffer layout.
constexpr uint32_t kBufferLayouts = 0x82E54054;  // 3 x {width, height, offset, size}
constexpr uint32_t kBufferBase = 0x833B89A4;
constexpr uint32_t kLastBufferBase = 0x83986CD4;
constexpr uint32_t kPage = 4096;

void wait_frames(PPCContext& ctx, uint8_t* base, uint32_t frames) {
  ctx.r3 = frames;
  sub_826CC548(ctx, base);
}

uint32_t slot_resource(const uint8_t* base) {
  return guest::load_u32(
             base, guest::load_u32(base, kSlotVariants) + 4 * guest::load_u16(base, kSlotVariant)) &
         0xFFFF;
}
bool loaded(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  return r32(ctx.r3) != 0;
}
void register_slot(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kResourceSlot;
  sub_824DC1C8(ctx, base);
}

}  // namespace

namespace velra::game::vacation {

void draw_vacation_title(PPCContext& ctx, uint8_t* base, bool raised) {
  const uint8_t lift = raised ? 1 : 0;
  fill_title_caption(base, lift, lift);
  ctx.r3 = kTitleCaption;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824EFF48(ctx, base);
}

}  // namespace velra::game::vacation

// Builds the main screen (script entry).
PPC_FUNC_IMPL(__imp__sub_826CE3D0) {
  guest::store_u32(base, kAccessoryFilter, 0);
  ctx.r3 = guest::load_u32(base, 0x83426228);
  ctx.r4 = 0;
  sub_8252BF48(ctx, base);
  guest::store_u32(base, 0x82BE4A90, guest::load_u8(base, 0x833B8515) == 1 ? 1 : 0);
  const uint8_t character = guest::load_u8(base, 0x833B745F) ^ 1;
  guest::store_u8(base, kSceneEntry, character);
  guest::store_u32(base, kTiming + 196, character);
  sub_824B7CE8(ctx, base);

  const int8_t slot = items::kTimeSlot(base);
  uint8_t scene;
  if (slot == -1) {
    ctx.r3 = 0;
    sub_826E48F8(ctx, base);
    scene = kOpeningScene;
    guest::store_u32(base, 0x8398411C, 1);
  } else {
    ctx.r3 = items::current_girl(base);
    ctx.r4 = 0;
    sub_826CB020(ctx, base);
    scene = kMainScene;
  }
  vacation::draw_vacation_title(ctx, base, true);
  guest::store_u8(base, kSceneByte, scene);
  screens::manager(base).current = static_cast<int8_t>(scene);

  sub_8273FA10(ctx, base);
  guest::store_u32(base, kSceneIndex, r32(ctx.r3) & 3);
  static constexpr uint32_t kChoices[4] = {2, 2, 2, 1};
  for (uint32_t k = 0; k < 4; ++k) {
    sub_8273FA10(ctx, base);
    guest::store_u32(base, kTiming + 116 + 4 * k, r32(ctx.r3) % kChoices[k]);
  }
  const int32_t part = slot % 4;
  guest::store_u32(base, kTiming + 200, part < 0 ? 0 : static_cast<uint32_t>(part));

  for (uint32_t entry : {0u, 1u}) {
    ctx.r3 = entry;
    ctx.r4 = 0;
    sub_82671110(ctx, base);
  }
  guest::store_u8(base, 0x833B851C, 0);
  guest::store_u8(base, 0x833B851D, 0);

  ctx.r3 = 8;
  sub_82507FC8(ctx, base);
  sub_824D88E0(ctx, base);
  guest::store_u32(base, 0x83DA3C90, 0);
  sub_8259EBD0(ctx, base);
  sub_82511C28(ctx, base);
  guest::copy_guest(base, items::kPermissionGroups, items::kModelVariants, records::kGirlCount);

  const uint16_t width = guest::load_u16(base, 0x833BC38C);
  guest::store_u16(base, kDialogue + 2064, 99);
  guest::store_u16(base, kDialogue + 2066, 600);
  guest::store_u16(base, kDialogue + 2082, 600);
  guest::store_u16(base, kDialogue + 2084, width);
  guest::store_u16(base, kDialogue + 2078, static_cast<uint16_t>(width + 99));

  sub_826CEBC0(ctx, base);
  sub_826CF280(ctx, base);
  if (scene == kOpeningScene) {
    while (guest::load_u8(base, kRequestPending) == 1) wait_frames(ctx, base, 1);
  }

  guest::store_u32(base, 0x82E2D888, 0);
  guest::store_u32(base, 0x82E2D88C, 0);
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u8(base, kSelection + 8 * k, static_cast<uint8_t>(k));
    guest::store_u8(base, kSelection + 8 * k + 7, static_cast<uint8_t>(5 * k));
  }
  sub_8259AF00(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) guest::store_u8(base, kSelection + 8 * k + 7, 2);

  sub_826B6628(ctx, base);
  sub_825A1A18(ctx, base);

  screens::ScreenManager& m = screens::manager(base);
  m.current = static_cast<int8_t>(scene);
  m.table = 0x82AACFD0;
  m.overlay = 0x8219450C;
  m.redirect = 0x826CEA18;
  m.screen_count = 25;
  for (uint8_t& h : m.history) h = screens::kNoScreen;
  m.depth = 0;
  m.resumed = 0;
  ctx.r3 = screens::kScreenManager;
  ctx.r4 = kSceneByte;
  ctx.r5 = 0x826CE9A8;
  sub_825A0D88(ctx, base);

  m.enter_hooks = 0x82AAE000;
  m.leave_hooks = 0x82AAE008;
  m.enter_hook_count = 1;
  m.leave_hook_count = 2;
  m.fibers = 0x82AAE060;
  m.fiber_count = 2;
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  guest::store_u8(base, kDesignatedGirl, 254);
  sub_82412DB0(ctx, base);
}

namespace velra::game::vacation {

// Reloads the 2-D set of slot 25: the old buffer is given up (its queued
// requests cancelled, or, once loaded, forgotten and its memory protected),
// the positions cleared, the screen buffer assigned, the set loaded (counted
// as a pending 2-D load, waited for a frame at a time by hand) and
// registered. A load the queue refuses is asked for again, a frame at a
// time, until the queue takes it; id 0xFFFF asks for nothing, is counted
// finished at once and nothing waits for it.
void reload_screen_2d_set(PPCContext& ctx, uint8_t* base) {
  const uint32_t old = guest::load_u32(base, kSlotEntry + 4);
  if (old != 0) {
    ctx.r3 = old;
    sub_8266A258(ctx, base);
    if ((r32(ctx.r3) & 0xFFFF) != 0xFFFF) {
      ctx.r3 = old;
      sub_8266A208(ctx, base);
      ctx.r3 = old;
      if ((r32(ctx.r3) & 0xFFFF) == 0xFFFF) {
        sub_8266A128(ctx, base);
      } else {
        sub_8266A3B8(ctx, base);
        ctx.r3 = old;
        ctx.r4 = guest::load_u32(base, old + 8) + guest::load_u32(base, old + 4) + 12;
        ctx.r5 = 4;
        sub_82782550(ctx, base);
      }
    }
  }
  const uint32_t positions = guest::load_u32(base, kSlotReferences);
  const uint32_t count = guest::load_u16(base, kSlotEntry);
  for (uint32_t k = 0; k < count; ++k) guest::store_u32(base, positions + 8 * k, 0);

  const uint32_t buffer = guest::load_u32(base, kSlotBuffer);
  guest::store_u32(base, kSlotEntry + 4, buffer);
  ctx.r3 = buffer;
  ctx.r4 = kResourceSlot;
  sub_824DC0C0(ctx, base);

  drawing_2d::count_2d_load(base);
  const uint32_t id = slot_resource(base);
  const auto ask = [&] {
    front_end::call_routine(ctx, base, sub_82669FF8, {id, buffer, sign_extend(-30), 0});
  };
  ask();
  if (id == sound_manager::kNoResource) {
    // Id 0xFFFF is never queued: the set never arrives, so it is neither
    // waited for nor registered.
    drawing_2d::uncount_2d_load(base);
    return;
  }
  while (!loaded(ctx, base, id, buffer)) {
    // A load the queue refused never arrives: it is asked for again, once
    // nothing is on its way into the slot, until the queue takes it.
    if (!drawing_2d::slot_load_known(ctx, base, kResourceSlot)) ask();
    TaskRecord& t = task(base, static_cast<uint32_t>(kCurrentTask(base).get()));
    t.wait = 1;
    t.flags = t.flags.get() & ~kTaskFresh;
    ctx.r3 = kSchedulerFiber(base);
    sub_82783210(ctx, base);
  }
  drawing_2d::uncount_2d_load(base);

  register_slot(ctx, base);
  while (!loaded(ctx, base, slot_resource(base), guest::load_u32(base, kSlotEntry + 4)))
    wait_frames(ctx, base, 1);
  if (guest::load_u32(base, guest::load_u32(base, kSlotReferences)) == 0) {
    register_slot(ctx, base);
    drawing_2d::uncount_2d_load(base);
  }
}

}  // namespace velra::game::vacation

// Loads the screen's 2D resource set into slot 25 and waits until it is
// loaded and registered.
PPC_FUNC_IMPL(__imp__sub_826CEBC0) { velra::game::vacation::reload_screen_2d_set(ctx, base); }

// Selects the asset-group entry of the screen's scene (assigning one when
// none holds its asset) and starts the screen's sound handler.
PPC_FUNC_IMPL(__imp__sub_826CF280) {
  const uint32_t index = guest::load_u32(base, kSceneIndex) & 3;
  const uint32_t asset = guest::load_u32(base, kSceneTable + 8 * index);
  ctx.r3 = asset;
  sub_82671518(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) == -1) {
    ctx.r3 =
        guest::load_u32(base, kGameMode) == 4 ? guest::load_u8(base, kSceneEntry) : sign_extend(-1);
    ctx.r4 = asset;
    ctx.r5 = 0;
    sub_82671488(ctx, base);
    ctx.r3 = asset;
    sub_82671518(ctx, base);
  }
  const uint32_t entry = r32(ctx.r3);
  guest::store_u8(base, kSceneEntry, static_cast<uint8_t>(entry));
  guest::store_u32(base, kTiming + 196, entry);
  guest::store_u8(base, kSceneAsset, static_cast<uint8_t>(asset));
  guest::store_u32(base, kTiming + 192, asset);
  ctx.r3 = 0x8259C010;
  ctx.r4 = 0;
  sub_825A17F0(ctx, base);
}

// Leaves the vacation mode's screens: music fade-out, pop-up and dialogue
// window closed, the screen scripts deleted, the scene decided anew.
PPC_FUNC_IMPL(__imp__sub_826CE878) {
  guest::store_u32(base, kAccessoryFilter, 0);
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, kMusicRecord) + 124);
  sub_82745140(ctx, base);
  ctx.r3 = 8;
  sub_824C54F0(ctx, base);
  const uint32_t state = guest::load_u32(base, kDialogueWindow);
  if (state < 3 || state > 6) {
    guest::store_u32(base, kDialogueWindow, 4);
    guest::store_u16(base, kDialogueWindow + 12, 0);
    const uint32_t close = guest::load_u32(base, kDialogueWindow + 28);
    if (close != 0) {
      ctx.r3 = kDialogueWindow;
      ctx.r4 = guest::load_u32(base, kDialogueWindow + 32);
      guest::call_indirect(ctx, base, close);
    }
    guest::store_u16(base, kDialogueWindow + 14, 8);
    guest::store_u32(base, kDialogueWindow + 8, 1);
  }
  for (uint32_t slot : {6u, 8u, 5u, 12u, 7u, 13u}) {
    ctx.r3 = slot;
    sub_8258CE60(ctx, base);
  }
  sub_826E3980(ctx, base);
  guest::store_u8(base, kSceneByte, 255);
  screens::manager(base).current = -1;
  ctx.r3 = sign_extend(-1);
  sub_826CDEF0(ctx, base);
  guest::store_u8(base, 0x833B8514, 0);
  guest::store_u32(base, 0x82E2DDD8, 1);
  guest::store_u8(base, kDesignatedGirl, 254);
}

// Exit callback of the vacation screens' ScreenManager set-up.
PPC_FUNC_IMPL(__imp__sub_826CEA18) { sub_826CE878(ctx, base); }

// Leave callback of a screen item r3: notes the play time of its event, and
// goes back to screen 1 where the item asks for it. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826CF6A0) {
  const uint32_t item = r32(ctx.r3);
  if (guest::load_u32(base, item + 48) == 1) {
    ctx.r3 = guest::load_u8(base, item);
    ctx.r4 = items::current_girl(base);
    sub_826E4650(ctx, base);
  }
  const uint32_t mode = guest::load_u32(base, item + 40);
  if (mode <= 1 && guest::load_u8(base, 0x833B74B3) != 0) {
    guest::store_u32(base, 0x834BD000, 1);
    ctx.r3 = 1;
    sub_825A15D8(ctx, base);
  }
  ctx.r3 = 1;
}

// r3 = 1 when the cast record of the slot in byte 0x82E2D948 has any of the
// bits 0x00010110 set, else 0.
PPC_FUNC_IMPL(__imp__sub_826CEA20) {
  ctx.r3 = guest::load_u8(base, 0x82E2D948);
  sub_824FFF20(ctx, base);
  ctx.r3 = (guest::load_u32(base, r32(ctx.r3) + 8) & 0x00010110) != 0 ? 1 : 0;
}

// Lays the three image buffers out one after another from the buffer base,
// each on a 4,096-byte boundary, when the base has moved.
PPC_FUNC_IMPL(__imp__sub_826CEA70) {
  const uint32_t start = guest::load_u32(base, kBufferBase);
  if (start == guest::load_u32(base, kLastBufferBase)) return;
  guest::store_u32(base, kLastBufferBase, start);
  uint32_t at = start;
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t d = kBufferLayouts + 16 * k;
    const uint32_t offset = (at + kPage - 1) & ~(kPage - 1);
    const uint32_t size = guest::load_u32(base, d) * guest::load_u32(base, d + 4) * 4;
    guest::store_u32(base, d + 8, offset);
    guest::store_u32(base, d + 12, size);
    at = offset + size;
  }
}
