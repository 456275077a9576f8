// The per-frame handler of the vacation menu states 0x101-0x118: the main
// menu (cursor, two-name list, cancel, the screen-4 button and the actions of
// the seventeen command codes), the fade of an idle menu and its return. The
// states are one table indexed from 0x101; the commands are one table of
// actions. The activity, received-item, event-text, pairing and next-slot
// states are stepped by the activity stepper. Main thread only, inside the
// vacation screen's script fiber.
#include <array>

#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_screens/vacation_menu_screen.h"
#include "vacation/vacation_screens/vacation_menu_states.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::menu;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kIdleFrames = 150;
constexpr uint32_t kConfirmLock = 30;  // frames after 0x201 in which confirm is ignored
constexpr uint32_t kReturnFrames = 4;
constexpr uint32_t kRampFrames = 60;
constexpr uint32_t kFadeRamp = 0x82BF6DE8, kReturnRamp = 0x82BF6DE0;
constexpr uint32_t kScreen4Button = 0x40;
constexpr uint32_t kSceneVariant = 0x8397578C;  // word +8 of the scene record
constexpr uint32_t kLeaveQuestion = 0x82E5DFC8, kCounterQuestion = 0x82E5E1C0;

uint32_t cast_record(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = load_u8(base, kInput);
  sub_824FFF20(ctx, base);
  return r32(ctx.r3);
}

bool pad_test(PPCContext& ctx, uint8_t* base, void (*test)(PPCContext&, uint8_t*)) {
  ctx.r3 = kInput;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

bool step_list(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  ctx.r4 = kInput;
  ctx.r5 = 1;
  sub_8259CF40(ctx, base);
  return r32(ctx.r3) != 0;
}

uint32_t list_position(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_824C4B80(ctx, base);
  return r32(ctx.r3);
}

void enter(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  ctx.r3 = record;
  ctx.r4 = state;
  ctx.r5 = 0;
  sub_826DC568(ctx, base);
}

// ---- Command actions ----

enum class Act : uint8_t { kBack, kEnter, kScreen, kMessage, kCloseAndEnter };
enum class Mark : uint8_t { kNone, kPlaceFromList, kPlace3, kPulseBeforeSound, kPulseAfterSound };
constexpr int32_t kNoVariant = -1;

// One command code's action: what it does with `value` (state, screen or
// message table), the scene variant set before a change to screen 16, the
// map-state byte it writes, and whether the choice sound plays.
struct Command {
  Act act;
  uint32_t value;
  int32_t variant;
  Mark mark;
  bool sound;
};

constexpr std::array<Command, kMenuCommandSlots> kCommands{{
    {Act::kBack, 0, kNoVariant, Mark::kNone, true},                    // 0 back
    {Act::kEnter, 0x106, kNoVariant, Mark::kNone, true},               // 1 inventory, mode 1
    {Act::kScreen, 7, kNoVariant, Mark::kPlaceFromList, true},         // 2 go out
    {Act::kEnter, 0x104, kNoVariant, Mark::kNone, true},               // 3 inventory, mode 4
    {Act::kScreen, 6, kNoVariant, Mark::kNone, true},                  // 4
    {Act::kScreen, 16, 0, Mark::kNone, true},                          // 5
    {Act::kScreen, 8, kNoVariant, Mark::kPulseBeforeSound, true},      // 6
    {Act::kMessage, kLeaveQuestion, kNoVariant, Mark::kNone, true},    // 7
    {Act::kEnter, 0x108, kNoVariant, Mark::kNone, true},               // 8
    {Act::kMessage, kCounterQuestion, kNoVariant, Mark::kNone, true},  // 9
    {Act::kScreen, 4, kNoVariant, Mark::kNone, true},                  // 10
    {Act::kScreen, 16, 1, Mark::kNone, true},                          // 11
    {Act::kScreen, 16, 2, Mark::kNone, true},                          // 12
    {Act::kEnter, 0x108, kNoVariant, Mark::kNone, true},               // 13 as 8
    {Act::kScreen, 3, kNoVariant, Mark::kPulseAfterSound, true},       // 14
    {Act::kCloseAndEnter, 0x117, kNoVariant, Mark::kNone, true},       // 15
    {Act::kScreen, 7, kNoVariant, Mark::kPlace3, false},               // 16 partner's event
}};

void run_command(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t code) {
  if (code >= kCommands.size()) return;
  const Command& c = kCommands[code];
  VacationMenuWindow& map = menu_window(base);
  switch (c.act) {
    case Act::kBack: go_back(ctx, base); break;
    case Act::kEnter: enter(ctx, base, record, c.value); break;
    case Act::kScreen:
      if (c.variant != kNoVariant)
        guest::store_u32(base, kSceneVariant, static_cast<uint32_t>(c.variant));
      change_screen(ctx, base, c.value);
      break;
    case Act::kMessage:
      ctx.r3 = record;
      ctx.r4 = 0x107;
      ctx.r5 = language_text(base, c.value);
      sub_826DD388(ctx, base);
      break;
    case Act::kCloseAndEnter:
      play(ctx, base, kSoundChoice);
      close_layer(ctx, base, kMenuLayer);
      enter(ctx, base, record, c.value);
      return;
  }
  switch (c.mark) {
    case Mark::kPlaceFromList:
      map.screen7_mode = record_at(base, record).name_cursor == 1 ? 1 : 0;
      break;
    case Mark::kPlace3: map.screen7_mode = 3; break;
    case Mark::kPulseBeforeSound: map.pulse_value = 0; break;
    default: break;
  }
  if (c.sound) play(ctx, base, kSoundChoice);
  if (c.mark == Mark::kPulseAfterSound) menu_window(base).pulse_value = 0;
}

// ---- States ----

void main_menu(PPCContext& ctx, uint8_t* base, uint32_t record) {
  if (!text_channels_idle(base)) return;
  const uint32_t cast = cast_record(ctx, base);
  if (load_u32(base, cast) != 0) record_at(base, record).counter = 0;
  const bool last_slot = day_slot(base) == 3;
  if (!last_slot) {
    VacationScreenRecord& r = record_at(base, record);
    r.counter = r.counter + 1;
    if (r.counter >= kIdleFrames) {
      r.counter = 0;
      r.state = kMenuIdleFade;
      return;
    }
  }
  if (record_at(base, record).name_cursor != kNoNameList && !last_slot) {
    step_list(ctx, base, kNamesList);
    const uint32_t position = list_position(ctx, base, kNamesList);
    VacationScreenRecord& r = record_at(base, record);
    if (position != r.name_cursor) {
      preset_line(base, r.name_cursor, false);
      play(ctx, base, kSoundNameCursor);
      record_at(base, record).name_cursor = static_cast<uint8_t>(position);
      preset_line(base, position, true);
      return;
    }
  }
  if (pad_test(ctx, base, sub_824C7648) && !last_slot) {
    go_back(ctx, base);
    play(ctx, base, kSoundBack);
    return;
  }
  if ((load_u32(base, cast + 8) & kScreen4Button) != 0) {
    change_screen(ctx, base, 4);
    play(ctx, base, kSoundScreen4);
    return;
  }
  if (pad_test(ctx, base, sub_824C75F8)) {
    const VacationScreenRecord& r = record_at(base, record);
    if (!(r.previous_state == kMenuReceivedFirst && r.state_frames < kConfirmLock)) {
      // A cursor past the command slots selects nothing.
      const uint32_t index = r.command_index;
      if (index < kMenuCommandSlots) run_command(ctx, base, record, r.commands[index]);
      return;
    }
  }
  ctx.r3 = kMenuList;
  sub_8259CD50(ctx, base);
  if (step_list(ctx, base, kMenuList)) {
    const uint32_t position = list_position(ctx, base, kMenuList);
    VacationScreenRecord& r = record_at(base, record);
    r.command_index = static_cast<uint8_t>(position);
    if (position < kMenuCommandSlots) r.selected_code = r.commands[position];
    play(ctx, base, kSoundMenuCursor);
  }
}

// The menu window's fade value from a ramp table at the state's frame count.
void ramp_fade(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t ramp) {
  VacationScreenRecord& r = record_at(base, record);
  r.counter = r.counter + 1;
  ctx.r3 = r.counter;
  ctx.r4 = kRampFrames;
  ctx.r5 = ramp;
  ctx.r6 = 0;
  sub_8244EB40(ctx, base);
  const auto f = static_cast<float>(ctx.f1);
  record_at(base, record).fade = f;
  ui::layer(base, kMenuLayer).presentation_fade = f;
}

void idle_fade(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ramp_fade(ctx, base, record, kFadeRamp);
  if (load_u32(base, cast_record(ctx, base) + 8) != 0) {
    VacationScreenRecord& r = record_at(base, record);
    r.state = kMenuIdleReturn;
    r.counter = 0;
    end_layer(ctx, base, kMenuLayer, false);
  }
}

void idle_return(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ramp_fade(ctx, base, record, kReturnRamp);
  if (record_at(base, record).counter >= kReturnFrames) enter(ctx, base, record, kMenuMainMenu);
}

using StateStep = void (*)(PPCContext&, uint8_t*, uint32_t);

void activity(PPCContext& ctx, uint8_t* base, uint32_t record) {
  menu_activity_states(ctx, base, record, record_at(base, record).state);
}

constexpr uint32_t kHandledStates = 24;  // 0x101-0x118
constexpr std::array<StateStep, kHandledStates> kStates = [] {
  std::array<StateStep, kHandledStates> t{};
  t.fill(activity);
  t[0] = main_menu;
  t[1] = idle_fade;
  t[2] = idle_return;
  return t;
}();

static_assert(offsetof(ui::UiLayer, presentation_fade) == 200);

}  // namespace

// Per-frame handler of the vacation menu states 0x101-0x118: r3 =
// VacationScreenRecord, r4 = MenuInputUser (not read). Any other state does
// nothing. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DD590) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t index = record_at(base, record).state - kMenuMainMenu;
  if (index < kHandledStates) kStates[index](ctx, base, record);
  ctx.r3 = 1;
}
