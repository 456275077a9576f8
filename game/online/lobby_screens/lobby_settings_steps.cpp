// The session-hosting screens' own steps: the settings reset to a new
// session's defaults, the settings dialog kept open, the name entry (the
// platform's on-screen keyboard, or the game's own text-entry field when a
// keyboard is connected) followed by the online check of the name, the last
// settings restored from the save data, the session created with the network
// layer and its settings saved, the players item's enable state and the
// leave step. The name entry runs as the step routine at +268, which the
// screen's frame calls once a frame:
//   dialog -> keyboard or editor -> name check -> dialog, or the refused
//   message (its own step) -> dialog.
// The list record's settings at 0x83C24A68 are the ones created and saved;
// the screen's copy at +208 is what the dialog shows.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/lobby_settings.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/text_entry.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// Session-hosting screen fields.
constexpr uint32_t kKeyboardBlock = 164;  // 28-byte overlapped block, 997 while running
constexpr uint32_t kKanaMode = 192;       // cursor while no conversion runs, else -1
constexpr uint32_t kKanaIndicator = 196;  // input-mode indicator, at most 6
constexpr uint32_t kDisplayEnd = 200;
constexpr uint32_t kDisplayText = 204;
constexpr uint32_t kSettings = 208;  // LobbySettings the dialog shows
constexpr uint32_t kSettingsName = kSettings + offsetof(LobbySettings, name);
constexpr uint32_t kSettingsFlagA = kSettings + offsetof(LobbySettings, flag_a);
constexpr uint32_t kNameCheck = 264;  // name-check object, 0 none
constexpr uint32_t kStep = 268;       // current name-entry step routine
constexpr uint32_t kEditorInUse = 272;

// Name-entry steps.
constexpr uint32_t kDialogStep = 0x82560270;
constexpr uint32_t kKeyboardStep = 0x825602C8;
constexpr uint32_t kEditorStep = 0x82560398;
constexpr uint32_t kNameCheckStep = 0x825605D8;
constexpr uint32_t kRefusedStep = 0x82560678;

constexpr uint32_t kStillRunning = 997;
constexpr uint32_t kSlotStatus = 29;

// The settings dialog (first popup) and its words.
constexpr uint32_t kDialog = 0x833BB368;
constexpr uint32_t kDialogDescription = 0x833BB3F0;
constexpr uint32_t kDialogEditorValue = 0x833BB3FC;

// The caption's legends.
constexpr uint32_t kFirstLegend = kCaptionBar + 20;
constexpr uint32_t kCaptionChanges = kCaptionBar + 28;
constexpr uint32_t kSettingsFirstLegend = 0x82E2834C;
constexpr uint32_t kSettingsSecondLegend = 0x82E28394;

// Localized texts of the keyboard: message ids and the table (36-byte rows
// of nine language columns).
constexpr uint32_t kTextTable = 0x82E55B08;
constexpr uint32_t kTextRow = 36, kTextLanguages = 9;
constexpr uint32_t kKeyboardTitle = 1316, kKeyboardDescription = 1392, kNameRefused = 1414;

// The list record's settings and the session kind flag.
constexpr uint32_t kListSettings = kOnlineLobbySettings;
constexpr uint32_t kListName = kListSettings + offsetof(LobbySettings, name);
constexpr uint32_t kSessionKind = 0x83C24AC0;

// Save data: the 16-bit choice/second value and the 34 packed bytes.
constexpr uint32_t kSavedValue = 8078, kSavedPacked = 8081, kSaveLanguage = 4;
constexpr uint32_t kFallbackName = 7108;  // NetworkRoot: the user's name text

// Progress record: the mapped entry of the last choice and its variants.

// Items whose enable state follows flag A.
constexpr uint32_t kPlayersItemA = 0x82E29A18, kPlayersItemB = 0x82E29D3C;

constexpr uint32_t kDecideSound = 448;
// The name check of a restored name is waited for a frame at a time; a
// check that never ends gives up after a minute, as a refusal.
constexpr uint32_t kNameCheckFrames = 3600;

constexpr uint32_t kPackedSize = 36;

uint32_t call_r3(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                 uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

void set_active(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t active) {
  ctx.r4 = active;
  guest::call_virtual(ctx, base, node, kSlotSetActive);
}

// The first legend set, with its change bit and a refresh when it differed.
void first_legend(PPCContext& ctx, uint8_t* base, uint32_t legend) {
  if (guest::load_u32(base, kFirstLegend) == legend) return;
  guest::store_u32(base, kFirstLegend, legend);
  call_r3(ctx, base, sub_82563128, kCaptionChanges, 1);
  call_r3(ctx, base, sub_8255BAC8, kCaptionBar);
}

void restore_legends(PPCContext& ctx, uint8_t* base) {
  first_legend(ctx, base, kSettingsFirstLegend);
  call_r3(ctx, base, sub_8255AF00, kCaptionBar, kSettingsSecondLegend);
}

bool non_blank(PPCContext& ctx, uint8_t* base, uint32_t text) {
  return call_r3(ctx, base, sub_8255A918, text) != 0;
}

void destroy_name_check(PPCContext& ctx, uint8_t* base, uint32_t s) {
  if (guest::load_u32(base, s + kNameCheck) != 0) call_r3(ctx, base, sub_8252BED8, s + kNameCheck);
}

uint32_t new_name_check(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t name) {
  destroy_name_check(ctx, base, s);
  const uint32_t check = call_r3(ctx, base, sub_8252BE78, name);
  guest::store_u32(base, s + kNameCheck, check);
  return check;
}

// A non-blank name goes to the online check; a blank one is refused at once.
void check_entered_name(PPCContext& ctx, uint8_t* base, uint32_t s) {
  if (non_blank(ctx, base, s + kSettingsName)) {
    new_name_check(ctx, base, s, s + kSettingsName);
    guest::store_u32(base, s + kStep, kNameCheckStep);
    return;
  }
  call_r3(ctx, base, sub_825606E8, s);
}

uint32_t save_data(uint8_t* base) { return guest::load_u32(base, kSaveData); }

// Text of message `id` in the save data's language (column 0 without save
// data, or for a language byte beyond the table's nine columns).
uint32_t keyboard_text(uint8_t* base, uint32_t id) {
  const uint32_t save = save_data(base);
  uint32_t language = save == 0 ? 0 : guest::load_u8(base, save + kSaveLanguage);
  if (language >= kTextLanguages) language = 0;
  return guest::load_u32(base, kTextTable + kTextRow * id + 4 * language);
}

void open_dialog(PPCContext& ctx, uint8_t* base, uint32_t s) {
  call_r3(ctx, base, sub_824CC0D0, kDialog, s + kSettings);
}

// The settings of a new session, with the default name when `named`,
// unpacked into `record`.
void new_session_settings(PPCContext& ctx, uint8_t* base, uint32_t record, bool named) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t packed = frame.local(0x50);
  default_packed_settings(ctx, base, packed);
  if (named) call_r3(ctx, base, sub_82410A18, packed + kPackedName);
  unpack_lobby_settings(ctx, base, record, packed);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
namespace flow = velra::game::flow;

// Resets the settings to a new session's (the default name) on the screen
// r3 and in the list record, then asks the screen's status (slot 29).
PPC_FUNC_IMPL(__imp__sub_82560188) {
  const uint32_t s = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t settings = frame.local(0x50);
  guest::fill_guest(base, settings, 0, sizeof(LobbySettings));
  new_session_settings(ctx, base, settings, true);
  guest::copy_guest(base, s + kSettings, settings, sizeof(LobbySettings));
  guest::copy_guest(base, kListSettings, settings, sizeof(LobbySettings));
  guest::call_virtual(ctx, base, s, kSlotStatus);
}

// Item action of the screen r3: the defaults, the settings dialog opened on
// them and the decide sound; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255FF38) {
  const uint32_t s = guest::r32(ctx.r3);
  call_r3(ctx, base, sub_82560188, s);
  open_dialog(ctx, base, s);
  flow::play_menu_sound(ctx, base, kDecideSound);
  ctx.r3 = 1;
}

// Dialog step of the screen r3: its status (slot 29), and the dialog on the
// screen's settings opened again when none is shown.
PPC_FUNC_IMPL(__imp__sub_82560270) {
  const uint32_t s = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, s, kSlotStatus);
  const uint32_t shown = guest::load_u32(base, kDialogDescription);
  guest::store_u32(base, kDialogDescription, s + kSettings);
  if (shown == 0) open_dialog(ctx, base, s);
}

// Starts the name entry of the screen r3; r3 = 1 when one was started. The
// text-entry field is cleared and read once: without a keyboard the
// platform's on-screen keyboard edits the name in place (r3 = 0 when the
// platform refuses it: the step stays), with one the game's own field does,
// under the caption without legends.
PPC_FUNC_IMPL(__imp__sub_82560770) {
  const uint32_t s = guest::r32(ctx.r3);
  call_r3(ctx, base, sub_82556960, kChatField);
  call_r3(ctx, base, sub_82556320, kChatField, 0);
  if (guest::load_u8(base, kChatField + offsetof(TextEntryField, key_read)) == 0) {
    guest::fill_guest(base, s + kKeyboardBlock, 0, 28);
    ctx.r3 = platform_user(base);
    ctx.r4 = 0;
    ctx.r5 = s + kSettingsName;
    ctx.r6 = keyboard_text(base, kKeyboardTitle);
    ctx.r7 = keyboard_text(base, kKeyboardDescription);
    ctx.r8 = s + kSettingsName;
    ctx.r9 = kNameCapacity;
    ctx.r10 = s + kKeyboardBlock;
    sub_82780F38(ctx, base);
    const bool pending = guest::r32(ctx.r3) == kStillRunning;
    if (pending) guest::store_u32(base, s + kStep, kKeyboardStep);
    ctx.r3 = pending ? 1 : 0;
    return;
  }
  call_r3(ctx, base, sub_82556960, kChatField);
  call_r3(ctx, base, sub_82556260, kChatField, s + kSettingsName);
  guest::store_u8(base, s + kEditorInUse, 1);
  guest::store_u32(base, s + kStep, kEditorStep);
  if (guest::load_u32(base, kFirstLegend) != 0) {
    guest::store_u32(base, kFirstLegend, 0);
    call_r3(ctx, base, sub_82563128, kCaptionChanges, 1);
    call_r3(ctx, base, sub_8255BAC8, kCaptionBar);
  }
  call_r3(ctx, base, sub_8255AF00, kCaptionBar, 0);
  set_active(ctx, base, s, 0);
  ctx.r3 = 1;
}

// Keyboard step of the screen r3: once the platform's keyboard has ended, a
// cancelled or failed entry gives the dialog back; an entered name goes to
// the check (a blank one is refused).
PPC_FUNC_IMPL(__imp__sub_825602C8) {
  const uint32_t s = guest::r32(ctx.r3);
  if (guest::load_u32(base, s + kKeyboardBlock) == kStillRunning) return;
  set_active(ctx, base, s, 0);
  if (call_r3(ctx, base, sub_82781450, s + kKeyboardBlock) != 0) {
    set_active(ctx, base, s, 1);
    guest::store_u32(base, s + kStep, kDialogStep);
    return;
  }
  check_entered_name(ctx, base, s);
}

// Editor step of the screen r3: the field's frame; a completed entry copies
// at most 15 characters into the name (always terminated), restores the
// legends and goes to the check; an entry in progress publishes the field's
// caret and input-mode state for the dialog; a closed field gives the dialog
// back.
PPC_FUNC_IMPL(__imp__sub_82560398) {
  const uint32_t s = guest::r32(ctx.r3);
  guest::store_u32(base, kDialogEditorValue, 0);
  const uint32_t finished = call_r3(ctx, base, sub_82556320, kChatField, 0) & 0xFF;
  if (guest::load_u8(base, kChatField + offsetof(TextEntryField, touched)) == 0) {
    guest::store_u32(base, s + kStep, kDialogStep);
    restore_legends(ctx, base);
    set_active(ctx, base, s, 1);
    return;
  }
  if (finished != 0) {
    const uint32_t text = call_r3(ctx, base, sub_82558308, 0);
    if (text != 0) {
      call_r3(ctx, base, sub_82782028, s + kSettingsName, text, kNameCapacity - 1);
    } else {
      guest::store_u16(base, s + kSettingsName, 0);
    }
    guest::store_u16(base, s + kSettingsName + 2 * (kNameCapacity - 1), 0);
    call_r3(ctx, base, sub_82556960, kChatField);
    restore_legends(ctx, base);
    check_entered_name(ctx, base, s);
    return;
  }
  guest::store_u8(base, s + kEditorInUse, 1);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t word = frame.local(0x50);
  call_r3(ctx, base, sub_825584C0, word);
  const uint32_t indicator = guest::load_u32(base, word);
  guest::store_u32(base, s + kKanaIndicator, indicator < 6 ? indicator : 6);
  call_r3(ctx, base, sub_82558450, word);
  const uint32_t converting = guest::load_u32(base, word);
  const uint32_t caret = converting == 0 ? call_r3(ctx, base, sub_825583C0, 0) : 0xFFFFFFFFu;
  guest::store_u32(base, s + kKanaMode, caret);
  const uint32_t display = call_r3(ctx, base, sub_82558308, 1);
  guest::store_u32(base, s + kDisplayText, display);
  guest::store_u32(base, s + kDisplayEnd, display != 0 ? call_r3(ctx, base, sub_825585A8, 0) : 0);
  guest::store_u32(base, kDialogEditorValue, guest::load_u32(base, s + kKanaMode));
}

// Name-check step of the screen r3: an accepted name becomes the list
// record's and the dialog comes back; a refusal shows the refused message;
// a check still running waits.
PPC_FUNC_IMPL(__imp__sub_825605D8) {
  const uint32_t s = guest::r32(ctx.r3);
  const uint32_t r = call_r3(ctx, base, sub_8252B238, guest::load_u32(base, s + kNameCheck));
  if (r == kStillRunning) return;
  if (r == 0) {
    call_r3(ctx, base, sub_82559BB8, kListSettings, s + kSettingsName);
    destroy_name_check(ctx, base, s);
    guest::store_u32(base, s + kStep, kDialogStep);
    set_active(ctx, base, s, 1);
    return;
  }
  destroy_name_check(ctx, base, s);
  call_r3(ctx, base, sub_825606E8, s);
}

// Name refused on the screen r3: the screen's name goes back to the list
// record's, message 1414 is shown and the refused step waits under it.
PPC_FUNC_IMPL(__imp__sub_825606E8) {
  const uint32_t s = guest::r32(ctx.r3);
  set_active(ctx, base, s, 0);
  call_r3(ctx, base, sub_82559BB8, s + kSettings, kListName);
  ctx.r3 = 1;
  ctx.r4 = 20;
  ctx.r5 = kNameRefused;
  ctx.r6 = kTextSource;
  ctx.r7 = 0;
  sub_8255B5E8(ctx, base);
  guest::store_u32(base, s + kStep, kRefusedStep);
}

// Restores the last created session's settings from the save data into the
// list record (screen r3): the language adjusted to the console's, a saved
// name checked online (a frame at a time) and replaced by the user's name
// when it is blank or refused, a choice whose entry is locked moved on to
// the next unlocked one (39 wraps to 0). Without save data the list record
// keeps its settings.
PPC_FUNC_IMPL(__imp__sub_8255FFB8) {
  const uint32_t s = guest::r32(ctx.r3);
  if (const uint32_t save = save_data(base)) {
    guest::Frame frame(ctx, base, 0xC0);
    const uint32_t packed = frame.local(0x50), settings = frame.local(0x80);
    guest::fill_guest(base, settings, 0, sizeof(LobbySettings));
    guest::copy_guest(base, packed, save + kSavedValue, 2);
    guest::copy_guest(base, packed + 2, save + kSavedPacked, kPackedSize - 2);
    unpack_lobby_settings(ctx, base, settings, packed);
    guest::copy_guest(base, kListSettings, settings, sizeof(LobbySettings));
  }
  if (guest::at<LobbySettings>(base, kListSettings).language != 0) {
    const uint32_t language = call_r3(ctx, base, sub_82410800, 0);
    call_r3(ctx, base, sub_82559830, kListSettings, language);
  }
  uint32_t r = 1;
  if (non_blank(ctx, base, kListName)) {
    const uint32_t check = new_name_check(ctx, base, s, kListName);
    r = call_r3(ctx, base, sub_8252B238, check);
    for (uint32_t frames = 0; r == kStillRunning; ++frames) {
      if (frames == kNameCheckFrames) {
        r = 1;
        break;
      }
      flow::wait_one_frame(ctx, base, false);
      r = call_r3(ctx, base, sub_8252B238, guest::load_u32(base, s + kNameCheck));
    }
    destroy_name_check(ctx, base, s);
  }
  if (r != 0) {
    call_r3(ctx, base, sub_82559BB8, kListSettings, network_root_address(base) + kFallbackName);
  }
  call_r3(ctx, base, sub_824C75D0, kListSettings);
  uint32_t choice = guest::r32(ctx.r3);
  // Every value from 0 to 39 is tried at most once: with no entry unlocked
  // the saved choice stays (the setter refuses it).
  for (uint32_t tries = 0; tries <= kHighestKind; ++tries) {
    if (call_r3(ctx, base, sub_825597D0, choice) != 0) break;
    choice = choice >= kHighestKind ? 0 : choice + 1;
  }
  call_r3(ctx, base, sub_82559A88, kListSettings, choice);
}

// Creates the session of the list record's settings: the hosting settings
// (kind flag, flag A, players: the settings' when flag A is set, else 2;
// private players: all of them for a kind-1 session with flag B; language
// values and name), the session layer reset, hosting started, the settings
// saved and the screen r3's previous screen opened.
PPC_FUNC_IMPL(__imp__sub_82560A28) {
  const uint32_t s = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t a = frame.local(0x50), b = frame.local(0x80);
  const LobbySettings& settings = guest::at<LobbySettings>(base, kListSettings);
  auto fill = [&](uint32_t at) {
    auto& d = guest::at<SessionSettings>(base, at);
    guest::fill_guest(base, at, 0, sizeof(SessionSettings));
    d.game_type = guest::load_u8(base, kSessionKind + 3);
    const uint8_t players = static_cast<uint8_t>(settings.player_count.get());
    d.title_context6 = static_cast<uint8_t>(settings.flag_a.get());
    d.total_slots = settings.flag_a != 0 ? players : 2;
    d.private_slots = d.game_type != 0 && settings.flag_b != 0 ? d.total_slots : 0;
    d.title_context0 = static_cast<uint8_t>(settings.language.get());
    d.title_context1 = static_cast<uint8_t>(settings.region.get());
  };
  fill(a);
  call_r3(ctx, base, sub_82519A30, a, kFixedText);
  call_r3(ctx, base, sub_82519A30, a, kListName);
  fill(b);
  call_r3(ctx, base, sub_82519A30, b, a);
  call_r3(ctx, base, sub_8251ABA8, 0x83C118A0);
  call_r3(ctx, base, sub_8251C958, 0x8342D6D8);
  call_r3(ctx, base, sub_8251E490, 0x83C11FC8);
  call_r3(ctx, base, sub_8251F280, 0x83C136C8);
  call_r3(ctx, base, sub_82528428, network_root_address(base) + 32, b);
  sub_82560920(ctx, base);
  call_r3(ctx, base, sub_82563188, s);
}

// Saves the created session's settings: the 16-bit choice/second value and
// the packed settings into the save data, the choice's entry and variant
// into the progress record, and a save queued for the online user when the
// user's slot is active. Without save data nothing is stored there; a user
// of 4 or more (none) queues nothing.
PPC_FUNC_IMPL(__imp__sub_82560920) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t value = frame.local(0x50), packed = frame.local(0x60);
  call_r3(ctx, base, sub_82559700, value, kListSettings);
  call_r3(ctx, base, sub_82559950, packed, kListSettings);
  if (const uint32_t save = save_data(base)) {
    guest::copy_guest(base, save + kSavedValue, value, 2);
    guest::copy_guest(base, save + kSavedPacked, packed, kPackedSize - 2);
  }
  note_session_choice(ctx, base, guest::at<LobbySettings>(base, kListSettings).kind);
  queue_user_save(ctx, base, guest::load_u32(base, kActivePadIndex));
}

// Enable state of the players item of the first hosting screen (r3 =
// screen): active while the screen's flag A is 1.
PPC_FUNC_IMPL(__imp__sub_82560C48) {
  const uint32_t s = guest::r32(ctx.r3);
  set_active(ctx, base, guest::load_u32(base, kPlayersItemA),
             guest::load_u32(base, s + kSettingsFlagA) == 1 ? 1 : 0);
}

// The same for the second hosting screen.
PPC_FUNC_IMPL(__imp__sub_82560D28) {
  const uint32_t s = guest::r32(ctx.r3);
  set_active(ctx, base, guest::load_u32(base, kPlayersItemB),
             guest::load_u32(base, s + kSettingsFlagA) == 1 ? 1 : 0);
}

// Leave step of the screen r3: the common leave work, the settings window
// (slot 30) and the slot-24 window closed, the name check freed and a
// running keyboard cancelled.
PPC_FUNC_IMPL(__imp__sub_8255FE08) {
  const uint32_t s = guest::r32(ctx.r3);
  call_r3(ctx, base, sub_8255C608, s);
  call_r3(ctx, base, sub_824C42E0, 30, 8, 0);
  call_r3(ctx, base, sub_824C7900, 0);
  destroy_name_check(ctx, base, s);
  if (guest::load_u32(base, s + kKeyboardBlock) == kStillRunning)
    call_r3(ctx, base, sub_82782820, s + kKeyboardBlock);
}
