// The album screen's messages: each frame the album keeps the message box in
// step with its state: the dialog window's frame while it shows, notices with
// the button prompts, the delete questions, the prompt lines of an open box
// that follow the cursor, and the re-show the album's state machine asks for.
// The album's own state decides when a notice is wanted (+10532) and when the
// box is to be shown again (+10536); this routine keeps nothing itself.
#include <cstddef>

#include "ui/flow_screens/picture_album.h"
#include "ui/menu_screens/album_draw.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::album_draw;
namespace box = velra::game::message_box;
using guest::r32;
using velra::game::album::PictureAlbum;
using velra::game::album::the_album;

// Button letters of the prompts.
constexpr uint32_t kA = 0x41, kB = 0x42, kL = 0x4C, kR = 0x52, kX = 0x58, kY = 0x59;

constexpr uint32_t kPresentationFade = 0x8340F334;
constexpr uint32_t kDialogLayout = 10;
constexpr uint32_t kDeleteQuestionTexts = 0x82E5D6A4;  // per language
constexpr uint32_t kSaveData = 0x82E95C64;
constexpr uint32_t kWindows = 0x833B8E08, kSlotMap = 0x833B9358, kWindowSize = 20;

// Frame: the parameter area, then one 128-character buffer per prompt text.
constexpr uint32_t kFrameSize = 0x700;
constexpr uint32_t kBuffers = 0x80;
constexpr uint32_t kBufferBytes = 0x100;
enum Buffer : uint32_t { kBack, kSelectBack, kPageSelector, kMarkPrompt, kQuestion, kShoulder };

PictureAlbum& album(uint8_t* base) { return the_album(base); }

struct Prompts {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t area;

  uint32_t buffer(Buffer b) const { return area + kBufferBytes * b; }
  uint32_t one(Buffer b, uint32_t code, uint32_t message) {
    ctx.r3 = buffer(b);
    ctx.r4 = code;
    ctx.r5 = message;
    sub_824D7828(ctx, base);
    return buffer(b);
  }
  uint32_t two(Buffer b, uint32_t code1, uint32_t message1, uint32_t code2, uint32_t message2) {
    ctx.r3 = buffer(b);
    ctx.r4 = code1;
    ctx.r5 = message1;
    ctx.r6 = code2;
    ctx.r7 = message2;
    sub_824D78C8(ctx, base);
    return buffer(b);
  }
  uint32_t back() { return one(kBack, kB, 0x2F0); }
  uint32_t select_back() { return two(kSelectBack, kA, 0x2EF, kB, 0x2F0); }
  uint32_t page_selector() { return one(kPageSelector, kY, 0x362); }
  uint32_t mark_prompt() {
    const bool marked = picture_marked(base, album(base).selected_item);
    return two(kMarkPrompt, kX, 0x2F5, kY, marked ? 0x364 : 0x363);
  }
  uint32_t confirm_question() { return two(kQuestion, kA, 0x370, kB, 0x371); }
  uint32_t confirm_question2() { return two(kQuestion, kA, 0x2F1, kB, 0x2F2); }
  uint32_t shoulder() { return two(kShoulder, kL, 0x366, kR, 0x365); }
};

void copy_line(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t text) {
  ctx.r3 = line;
  ctx.r4 = box::kLowerCapacity;
  ctx.r5 = text;
  sub_829EBD18(ctx, base);
}

// The state word of the message window, or -1 when slot 9 maps to none.
int32_t message_window_state(const uint8_t* base) {
  const uint8_t id = guest::load_u8(base, kSlotMap + box::kWindowSlot);
  if (id == 0xFF) return -1;
  return static_cast<int32_t>(guest::load_u32(base, kWindows + kWindowSize * id));
}

// A notice: a kind-0 box of priority 1 with `text` (0: none) as its second
// line. A question up (kind 1 or 3) blocks it; the message window opens
// unless the box already shows in a window that is not closing.
void notice(PPCContext& ctx, uint8_t* base, uint32_t text) {
  const uint32_t kind = guest::load_u32(base, box::kKind);
  if (kind == 1 || kind == 3) return;
  guest::store_u16(base, box::kPriority, 1);
  const int32_t window = message_window_state(base);
  const bool shown = guest::load_u32(base, box::kActive) != 0 && !(window >= 3 && window <= 5) &&
                     cf(base, box::kOpenAmount) != cf(base, kZero);
  if (!shown) {
    ctx.r3 = box::kWindowSlot;
    ctx.r4 = 10;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
  guest::store_u32(base, box::kKind, 0);
  guest::store_u32(base, box::kActive, 1);
  for (uint32_t line : {box::kMainText, box::kLowerText1, box::kLowerText2, box::kSpareText})
    guest::store_u16(base, line, 0);
  guest::store_u16(base, box::kParameter, 0xFFFF);
  if (text != 0) copy_line(ctx, base, box::kLowerText2, text);
}

void show_box(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t priority, uint32_t main,
              uint32_t second, uint32_t third) {
  ctx.r3 = kind;
  ctx.r4 = priority;
  ctx.r5 = main;
  ctx.r6 = second;
  ctx.r7 = third;
  sub_824D72C8(ctx, base);
}

void reshow(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
}

uint32_t language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveData);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

}  // namespace

// ---- Album messages: r3 and r4 (the draw record and x offset) are not
// read. Draws the dialog window (UI layout 10) while its fade is above zero,
// then by the album's state: the Back notice on entry; while browsing the
// prompt lines of an open box follow the cursor (select and page selector on
// the title bar, select and mark on the grid, else Back); the two delete
// questions; the notices of the picture view and the deletion; and the
// re-show of the box where the state allows it.
PPC_FUNC_IMPL(__imp__sub_824E7C38) {
  const float dialog = cf(base, kDialogFade);
  if (dialog > cf(base, kZero)) {
    sub_82460E68(ctx, base);
    guest::store_f32(base, kPresentationFade, dialog);
    ctx.r3 = kDialogLayout;
    ctx.r4 = 0;
    sub_824E40C0(ctx, base);
  }

  const auto s = static_cast<uint32_t>(static_cast<int32_t>(album(base).state));
  if (s > 6) return;
  guest::Frame frame(ctx, base, kFrameSize);
  Prompts prompts{ctx, base, frame.local(kBuffers)};
  const bool wanted = album(base).pulse_a != 0;
  const auto u = static_cast<uint32_t>(static_cast<int32_t>(album(base).sub_state));

  switch (s) {
    case 0:
      if (wanted) notice(ctx, base, prompts.back());
      return;
    case 1: {
      const int32_t p = album(base).cursor;
      uint32_t b = 0, a = 0;
      if (p == kCursorOnTitle) {
        b = prompts.select_back();
        a = prompts.page_selector();
      } else if (album(base).item_count != 0) {
        b = prompts.select_back();
        a = prompts.mark_prompt();
      } else {
        b = prompts.back();
      }
      if (guest::load_u32(base, box::kActive) != 0) {
        if (a != 0) copy_line(ctx, base, box::kLowerText1, a);
        copy_line(ctx, base, box::kLowerText2, b);
      }
      if (wanted && u - 3 <= 2) notice(ctx, base, prompts.back());
      break;
    }
    case 2:
      if (u == 0) {
        if (wanted) show_box(ctx, base, 3, 5, prompts.confirm_question(), 0, 0);
      } else if (u == 1) {
        if (wanted) {
          const uint32_t second = prompts.confirm_question2();
          const uint32_t main = guest::load_u32(base, kDeleteQuestionTexts + 4 * language(base));
          show_box(ctx, base, 3, 5, main, second, 0);
        }
      } else if (u == 2) {
        if (album(base).pulse_b != 0) reshow(ctx, base);
        if (wanted) notice(ctx, base, 0);
        return;
      } else if (u > 4) {
        return;
      }
      break;
    case 3:
      if (wanted) notice(ctx, base, prompts.back());
      break;
    case 4:
      if (wanted && u == 0) {
        const uint32_t back = prompts.back();
        const uint32_t shoulder = prompts.shoulder();
        show_box(ctx, base, 0, 1, 0, back, album(base).slideshow != 0 ? shoulder : 0);
      } else if (wanted && u == 4) {
        notice(ctx, base, prompts.back());
      }
      break;
    case 5: return;
    default:  // 6
      break;
  }
  if (album(base).pulse_b != 0) reshow(ctx, base);
}
