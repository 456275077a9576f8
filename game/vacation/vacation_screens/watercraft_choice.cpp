// The choice of watercraft before the race: the current girl steps through
// the type-2 items she owns (items 628 to 690, one bit each in her profile's
// mask) in the item view of the photo and view mode, confirms one through a
// question pop-up, and the race is set up with the chosen craft, which also
// becomes her default. The choice step runs once a frame from the event
// scene of the race until it answers 1.
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using velra::game::front_end::call_routine;
using velra::game::front_end::signed_arg;

namespace {

constexpr uint32_t kChoiceState = 0x83973CD4;
constexpr uint32_t kShownIndex = 0x83986D80;
constexpr uint32_t kGirlCode = 0x83989EA9;
constexpr uint32_t kCodeGirls = 0x82BE4B58;  // girl byte per code 0 to 24
constexpr uint32_t kCodes = 25;
constexpr uint32_t kDefaultCraft = 0x83989EFB;  // + girl
constexpr uint32_t kOwnedCraft = 0x83988180;    // u64 + 312 girl, bit k = item 628 + k
constexpr uint32_t kProfileSize = 312;
constexpr uint32_t kCraftItems = 63;
constexpr uint32_t kFirstCraft = 628;
constexpr uint32_t kItemView = 0x83420380;
constexpr uint32_t kViewClearedBytes[] = {0x83420331, 0x83420330};
constexpr uint32_t kPictureSlots = 0x83947740;  // 20 bytes each, u16 item +4
constexpr uint32_t kBoxActive = 0x83984154;
constexpr uint32_t kBoxFade = 0x8398414C;
constexpr uint32_t kBoxLines[] = {0x83984160, 0x83984360, 0x83984460, 0x83984560};
constexpr uint32_t kPromptLine = 0x83984460;
constexpr uint32_t kBoxShown = 0x82C09CD0;  // halfword
constexpr uint32_t kBoxVoice = 0x82C09CD4;  // halfword
constexpr uint32_t kBoxKind = 0x82C09CD8;
constexpr uint32_t kTextBuffer = 0x833DE328;
constexpr uint32_t kSlot9Window = 0x833B9361;  // window index of slot 9, 255 = none
constexpr uint32_t kWindows = 0x833B8E08;      // 20-byte window records
constexpr uint32_t kPromptTexts = 0x82E5C4A4;
constexpr uint32_t kChoiceTexts = 0x82E5C4C8;
constexpr uint32_t kOneTextFormat = 0x822009A4;
constexpr uint32_t kTwoTextFormat = 0x8220097C;
constexpr uint32_t kPadBlock = 0x82E2D948;
constexpr uint32_t kFadeStep = 0x82064494;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kRacer0Craft = 0x834CD974;
constexpr uint32_t kPopupWidth = 0x82C0AABC, kPopupHeight = 0x82C0AB48, kPopupWord = 0x82C0AB4C;

uint32_t girl_of_code(const uint8_t* base) {
  const uint32_t code = guest::load_u8(base, kGirlCode);
  if (code >= 254) return code;
  return guest::load_u8(base, kCodeGirls + (code < kCodes ? code : 0));
}

constexpr uint32_t kGirls = 9;
bool is_girl(uint32_t girl) { return girl < kGirls; }

uint64_t owned(const uint8_t* base, uint32_t girl) {
  return is_girl(girl) ? guest::load_u64(base, kOwnedCraft + kProfileSize * girl) : 0;
}

uint32_t step_craft(const uint8_t* base, uint32_t girl, uint32_t index, int32_t step) {
  const uint64_t mask = owned(base, girl) & ((uint64_t{1} << kCraftItems) - 1);
  if (__builtin_popcountll(mask) < 2) return index;
  uint32_t k = index % kCraftItems;
  const int64_t turns = step < 0 ? -int64_t{step} : int64_t{step};
  for (int64_t t = 0; t < turns; ++t) {
    do {
      k = step > 0 ? (k + 1) % kCraftItems : (k + kCraftItems - 1) % kCraftItems;
    } while (((mask >> k) & 1) == 0);
  }
  return k;
}

uint32_t language_word(const uint8_t* base, uint32_t row) { return language_text(base, row); }

void format_prompt(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kTextBuffer;
  ctx.r4 = kOneTextFormat;
  ctx.r5 = 65;
  ctx.r6 = language_word(base, kPromptTexts);
  sub_82781950(ctx, base);
}

void copy_into_box(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_82782028, {kPromptLine, kTextBuffer, 128});
}

bool window_closing(const uint8_t* base) {
  const uint32_t window = guest::load_u8(base, kSlot9Window);
  if (window == 255) return false;
  const uint32_t state = guest::load_u32(base, kWindows + 20 * window);
  return state == 3 || state == 4 || state == 5;
}

void open_prompt(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_824FA3B8, {kItemView});
  format_prompt(ctx, base);
  const uint32_t kind = guest::load_u32(base, kBoxKind);
  if (kind == 1 || kind == 3) return;
  guest::store_u16(base, kBoxShown, 1);
  if (guest::load_u32(base, kBoxActive) == 0 || window_closing(base) ||
      guest::load_f32(base, kBoxFade) == guest::load_f32(base, kZero)) {
    call_routine(ctx, base, sub_824C4258, {9, 10, 0});
  }
  guest::store_u32(base, kBoxKind, 0);
  guest::store_u32(base, kBoxActive, 1);
  for (uint32_t line : kBoxLines) guest::store_u16(base, line, 0);
  guest::store_u16(base, kBoxVoice, 0xFFFF);
  copy_into_box(ctx, base);
}

bool select_pressed(PPCContext& ctx, uint8_t* base) {
  return call_routine(ctx, base, sub_826CEA20) != 0;
}

void choosing(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  int32_t step = 0;
  if (call_routine(ctx, base, sub_8258EEF0, {kPadBlock, 5, 20}) != 0) {
    step = -1;
  } else if (call_routine(ctx, base, sub_8258EFA0, {kPadBlock, 5, 20}) != 0) {
    step = 1;
  }
  if (step != 0) {
    const uint32_t k = guest::load_u32(base, kShownIndex);
    const uint32_t next = step_craft(base, girl, k, step);
    guest::store_u32(base, kShownIndex, next);
    if (next != k) {
      call_routine(ctx, base, sub_824FA678, {kItemView, next});
      menu_sound(ctx, base, 96);
    }
  }
  if (!select_pressed(ctx, base)) return;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t request = frame.local(0x50);
  guest::store_u16(base, request + 0, 780);
  guest::store_u16(base, request + 2, 500);
  const uint8_t bytes[] = {1, 0, 1, 0, 255};
  guest::copy_to_guest(base, request + 4, bytes, sizeof(bytes));
  guest::store_u32(base, request + 12, 0);
  guest::store_u32(base, request + 16, 0);
  guest::store_u16(base, kPopupWidth, 288);
  guest::store_u16(base, kPopupHeight, 90);
  guest::store_u16(base, kPopupWord, 256);
  call_routine(ctx, base, sub_824C5140, {request});
  ctx.r3 = kTextBuffer;
  ctx.r4 = kTwoTextFormat;
  ctx.r5 = 65;
  ctx.r6 = language_word(base, kPromptTexts);
  ctx.r7 = 66;
  ctx.r8 = language_word(base, kChoiceTexts);
  sub_82781950(ctx, base);
  if (guest::load_u32(base, kBoxActive) != 0) copy_into_box(ctx, base);
  menu_sound(ctx, base, 100);
  guest::store_u32(base, kChoiceState, 3);
}

void question(PPCContext& ctx, uint8_t* base) {
  const auto answer =
      static_cast<int32_t>(call_routine(ctx, base, sub_8259CA88, {kPadBlock, 0, 1}));
  if (answer == -1) return;
  if (answer == 0) {
    if (select_pressed(ctx, base)) {
      menu_sound(ctx, base, 100);
    } else {
      const uint32_t cast =
          call_routine(ctx, base, sub_824FFF20, {guest::load_u8(base, kPadBlock)});
      if ((guest::load_u32(base, cast + 8) & 0x220) != 0) menu_sound(ctx, base, 8);
    }
    format_prompt(ctx, base);
    if (guest::load_u32(base, kBoxActive) != 0) copy_into_box(ctx, base);
    guest::store_u32(base, kChoiceState, 2);
  } else {
    menu_sound(ctx, base, 104);
    call_routine(ctx, base, sub_824FA718, {kItemView});
    call_routine(ctx, base, sub_824D7528, {0});
    guest::store_u32(base, kChoiceState, 4);
  }
  call_routine(ctx, base, sub_824C54F0, {8});
}

}  // namespace

// Next owned craft of girl r3 from index r4, |r5| owned items on (r5 > 0) or
// back (r5 < 0), wrapping round the 63 items; the index unchanged while she
// owns fewer than two.
PPC_FUNC_IMPL(__imp__sub_826E5178) {
  ctx.r3 = step_craft(base, guest::r32(ctx.r3) & 0xFF, guest::r32(ctx.r4),
                      static_cast<int32_t>(guest::r32(ctx.r5)));
}

// Prepares the choice for the current girl: state 0, her default craft
// shown in the item view; with a single craft the view's stepping marks are
// cleared. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826E49E8) {
  const uint32_t girl = girl_of_code(base);
  guest::store_u32(base, kChoiceState, 0);
  const uint32_t k = is_girl(girl) ? guest::load_u8(base, kDefaultCraft + girl) : 0;
  guest::store_u32(base, kShownIndex, k);
  call_routine(ctx, base, sub_824FA0B0, {kItemView, k});
  if (step_craft(base, girl, k, 1) == k) {
    for (uint32_t byte : kViewClearedBytes) guest::store_u8(base, byte, 0);
  }
  ctx.r3 = 0;
}

// One frame of the choice: r3 = 1 once the chosen craft is set up for the
// race (and every call after), else 0.
PPC_FUNC_IMPL(__imp__sub_826E4AF8) {
  const uint32_t girl = girl_of_code(base);
  switch (guest::load_u32(base, kChoiceState)) {
    case 0: {
      const uint16_t item =
          static_cast<uint16_t>(kFirstCraft + guest::load_u32(base, kItemView + 152));
      for (uint32_t slot = 0; slot < 3; ++slot) {
        if (guest::load_u16(base, kPictureSlots + 20 * slot + 4) == item) {
          guest::store_u32(base, kChoiceState, 1);
          break;
        }
      }
      break;
    }
    case 1:
      open_prompt(ctx, base);
      guest::store_u32(base, kChoiceState, 2);
      choosing(ctx, base, girl);
      break;
    case 2: choosing(ctx, base, girl); break;
    case 3: question(ctx, base); break;
    case 4: {
      const float fade = guest::load_f32(base, kItemView + 172) - guest::load_f32(base, kFadeStep);
      const float floor = guest::load_f32(base, kZero);
      guest::store_f32(base, kItemView + 172, fade < floor ? floor : fade);
      // A counter that was already 0 ends the fade too, rather than running
      // down from the top of the word.
      const int32_t left = static_cast<int32_t>(guest::load_u32(base, kItemView + 176)) - 1;
      guest::store_u32(base, kItemView + 176, static_cast<uint32_t>(left));
      if (left <= 0) guest::store_u32(base, kChoiceState, 5);
      break;
    }
    case 5: {
      const uint32_t k = guest::load_u32(base, kShownIndex);
      guest::Frame frame(ctx, base, 0x70);
      const uint32_t parts = frame.local(0x50);
      call_routine(ctx, base, sub_826CC898, {k, parts, parts + 4, parts + 8});
      const uint32_t a = guest::load_u32(base, parts), b = guest::load_u32(base, parts + 4);
      const uint32_t c = guest::load_u32(base, parts + 8);
      call_routine(ctx, base, sub_82632020, {a, b, 0, 0});
      guest::store_u32(base, kRacer0Craft, c);
      if (is_girl(girl)) guest::store_u8(base, kDefaultCraft + girl, static_cast<uint8_t>(k));
      ctx.r3 = 1;
      return;
    }
    default: ctx.r3 = 0; return;
  }
  const uint32_t state = guest::load_u32(base, kChoiceState);
  if (state >= 2 && state <= 4) {
    call_routine(ctx, base, sub_824E40C0, {10, 0});
    call_routine(ctx, base, sub_824FA520, {kItemView});
  }
  ctx.r3 = 0;
}
