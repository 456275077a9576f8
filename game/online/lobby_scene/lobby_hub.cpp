// The lobby scene's hub, run once a frame by the online screens: loading
// (asset 38, the local character, the 2D bundle of slot 22), the opening
// transition, the running lobby, the closing transition and the release of
// the characters. The state lives in the LobbyScene's first word.
#include "core/game_flow/game_flow.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u32;
using guest::r32;

namespace {

namespace d2 = velra::game::drawing_2d;
namespace sm = velra::game::sound_manager;

constexpr uint32_t kModelLoader = kLobbySceneBlock;  // LobbyModelLoader
constexpr uint32_t kLoaderHold = kModelLoader + 108;
constexpr uint32_t kLoaderHold2 = kModelLoader + 112;
constexpr uint32_t kLoaderMenu = kModelLoader + 124;
constexpr uint32_t kProfilePointer = 0x8349E0F8;  // LobbyProfile
constexpr uint32_t kLocalIdRoutine = 0x821E3260;  // word: routine giving the local id
constexpr uint32_t kAssetSlotByte = 0x833B745F;   // slot of asset 38 in its group
constexpr uint32_t kLobbyOpenByte = 0x833B8514;   // 1 while the lobby scene is open
constexpr uint32_t kLobbyAsset = 38;
constexpr uint32_t kBundleSlot = 22;
constexpr uint32_t kBundleArea = 0x82BFC8C0;  // memory of the lobby's 2D bundle
constexpr int32_t kBundlePriority = -30;
constexpr uint32_t kTransitionLayer = 0x833BC720;
constexpr uint32_t kTransitionItem = 0x833BC7AC;
constexpr uint8_t kOpeningKind = 17, kClosingKind = 18;
constexpr uint32_t kTransitionFrames = 30;

constexpr uint32_t kTextEditor = 0x82E283F0;  // TextEntryEditor
constexpr uint32_t kNameTagState = 0x82E2A63C;
constexpr uint32_t kChatWindowState = 0x82E2AE78;
constexpr uint32_t kMenuTreeRoot = 0x82E2A4E0;
constexpr uint32_t kEffectPool = 0x83C25380;
constexpr uint32_t kMenuFlagBlock = 0x8349E1D4;

constexpr uint32_t kChatSendPending = 0x8346B404;  // u16; low 4 bits travel with the line
constexpr uint32_t kChatLengthMode = 0x8346B406;   // u16; 1 = short lines
constexpr uint32_t kChatSentCopy = 0x8346B998;     // 64 UTF-16 characters
constexpr uint32_t kChatTypedLine = 0x8346BA18;    // UTF-16, 0-terminated
constexpr uint32_t kChatCopyUnits = 64;
constexpr uint32_t kKeyboardPending = 997;

constexpr uint32_t kJoinedTexts = 0x82E61A48;   // per-language: a member joined
constexpr uint32_t kLeftTexts = 0x82E61A6C;     // per-language: a member left
constexpr uint32_t kClosingTexts = 0x82E62150;  // per-language: the closing notice
constexpr uint32_t kGuideText = 0x8200084C;
constexpr uint32_t kNoticeUnits = 256;
constexpr uint32_t kNoticeNameUnits = 16;  // a player's name field
constexpr int32_t kNoticeClaim = 0;
constexpr int32_t kClosingClaim = 0x7FFF;

constexpr uint32_t kK1 = 0x82063DE0;       // float
constexpr uint32_t kTagStep = 0x821CE4A4;  // float: frame step of the tag clock
constexpr uint32_t kTagMax = 0x82E2AD94;   // float
constexpr uint32_t kFadeMax = 0x821E2790;  // float
constexpr uint32_t kFadeEnd = 0x823EBB88;  // double

void call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint64_t r3 = 0, uint64_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  fn(ctx, base);
}

// Text i of a per-language table of nine text pointers.
uint32_t language_text(const uint8_t* base, uint32_t table) {
  uint32_t language = velra::game::ui_text::player_language(base);
  if (language >= 9) language = 0;
  return load_u32(base, table + 4 * language);
}

// The one transition item of the opening (kind 17) and the closing (18).
void start_transition(PPCContext& ctx, uint8_t* base, uint8_t kind) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  guest::fill_guest(base, item, 0, 32);
  guest::store_u8(base, item + 1, 1);
  guest::store_u8(base, item + 3, 1);
  guest::store_u32(base, item + 4, 1);
  guest::store_u16(base, item + 8, kTransitionFrames);
  guest::store_u8(base, item + 16, kind);
  ctx.r3 = kTransitionLayer;
  ctx.r4 = kTransitionItem;
  ctx.r5 = item;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void hold_loader(uint8_t* base, uint32_t menu) {
  guest::store_u32(base, kLoaderHold, 0);
  guest::store_u32(base, kLoaderHold2, 0);
  guest::store_u32(base, kLoaderMenu, menu);
}

// Shows the caption as the guide line's caption when it holds a text, then
// empties it for the next frame.
void show_caption(PPCContext& ctx, uint8_t* base) {
  if (lobby_caption(base).text[0] != 0) {
    ctx.r4 = kLobbyCaption;
    ctx.r5 = kGuideText;
    ctx.r6 = kGuideText;
    ctx.f1 = guest::load_f32(base, kK1);
    sub_8257F730(ctx, base);
  }
  clear_lobby_caption(base);
}

void closing_notice(PPCContext& ctx, uint8_t* base, LobbyScene& scene) {
  if (scene.countdown_word != 0 || scene.start_request != 0)
    offer_lobby_caption(base, language_text(base, kClosingTexts), kClosingClaim);
  show_caption(ctx, base);
}

// The local character in slot 0 (left alone once assigned): the local id and
// the current outfit of the profile.
void assign_local_character(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, load_u32(base, kLocalIdRoutine));
  const uint64_t id = ctx.r3;
  LobbyActor& local = lobby_actor(base, 0);
  if (local.slot_in_use != 0) return;
  local.slot_in_use = 1;
  local.body_requested = 0;
  local.model_loaded = 0;
  local.body_built = 0;
  guest::store_u64(base, lobby_actor_address(0) + 1588, id);
  const uint32_t profile = load_u32(base, kProfilePointer);
  const uint32_t outfit = profile + 12 * guest::load_u16(base, profile);
  guest::copy_guest(base, lobby_actor_address(0) + 468, outfit + 4, 11);
  local.colour_index = 0;
  local.option_b = 0;
  local.requested_action = 1;
  for (uint8_t& covered : local.kinds_done) covered = 0;
}

// Loads the lobby's 2D bundle into slot 22, one frame wait of the script
// task after another until the load is in; a load the full queue refused is
// asked for again until the queue takes it. Id 0xFFFF is never queued and
// never arrives: it is not waited for, counted or registered, and the lobby
// opens without the bundle.
void load_bundle(PPCContext& ctx, uint8_t* base) {
  sm::AssetStreamManager& stream = sm::asset_manager(base);
  if (stream.resource_object.requested_index != 0) {
    if (stream.resource_object.state != 0xFF) sub_8266B3D8(ctx, base);
    stream.resource_object.state = 0;
    stream.resource_object.priority = 0;
    stream.resource_object.requested_index = 0;
    stream.resource_object.buffer = 0;
    stream.resource_object.byte_size = 0;
    stream.work_pending = 1;
  }
  const uint32_t buffer = load_u32(base, kBundleArea);
  d2::unload_slot(ctx, base, kBundleSlot);
  d2::slot_record(base, kBundleSlot).content = buffer;
  call(ctx, base, sub_824DC0C0, buffer, kBundleSlot);
  const uint32_t id = d2::slot_resource_id(base, kBundleSlot);
  d2::count_2d_load(base);
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = guest::sign_extend(kBundlePriority);
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  const bool wanted = id != sm::kNoResource;
  while (wanted) {
    call(ctx, base, sub_8266A0B0, id, buffer);
    if (r32(ctx.r3) != 0) break;
    d2::ask_again_if_lost(ctx, base, id, buffer, kBundlePriority);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
  d2::uncount_2d_load(base);
  if (wanted) call(ctx, base, sub_824DC1C8, kBundleSlot);
}

bool bundle_loaded(PPCContext& ctx, uint8_t* base) {
  call(ctx, base, sub_8266A0B0, d2::slot_resource_id(base, kBundleSlot),
       d2::slot_record(base, kBundleSlot).content);
  return r32(ctx.r3) != 0;
}

// The bundle is in, or it is not on its way into its buffer (id 0xFFFF, or a
// load lost after the loading state): the lobby does not wait for it any
// longer. Another resource held or awaited in the buffer is not the bundle.
bool bundle_settled(PPCContext& ctx, uint8_t* base) {
  return bundle_loaded(ctx, base) || !d2::slot_load_known(ctx, base, kBundleSlot);
}

bool ready_to_open(PPCContext& ctx, uint8_t* base) {
  const sm::AssetStreamManager& stream = sm::asset_manager(base);
  if (stream.resource_object.state != 0xFF || stream.resource_object.current_index != 0)
    return false;
  if (lobby_actor(base, 0).model_loaded == 0) return false;
  return bundle_settled(ctx, base);
}

// The typed chat line, once the keyboard call is over: at most 15 or 63
// characters of it are kept as the last sent line and queued with the
// length mode and the pending code.
void send_typed_line(PPCContext& ctx, uint8_t* base, LobbyScene& scene) {
  if (scene.typed_pending == 0 || scene.keyboard_status == kKeyboardPending) return;
  scene.typed_pending = 0;
  if (guest::load_u16(base, kChatTypedLine) == 0) return;
  const uint32_t mode = guest::load_u16(base, kChatLengthMode);
  const uint32_t most = mode == 1 ? 15 : 63;
  ctx.r3 = kChatSentCopy;
  ctx.r4 = kChatCopyUnits;
  ctx.r5 = kChatTypedLine;
  ctx.r6 = most;
  sub_829EE210(ctx, base);
  guest::store_u16(base, kChatTypedLine + 2 * most, 0);
  const uint32_t pending = guest::load_u16(base, kChatSendPending);
  call(ctx, base, sub_82522D48, kChatTypedLine, ((mode & 15) << 4) | (pending & 15));
  guest::store_u16(base, kChatSendPending, 0);
}

// The name tag clock: the tag time runs up to its maximum (state 1 ends
// there), the fade time of state 2 up to its end value (then state 3).
void step_name_tag_clock(uint8_t* base) {
  const float step = guest::load_f32(base, kTagStep);
  uint32_t state = load_u32(base, kNameTagState + 8);
  if (state != 3) {
    const float max = guest::load_f32(base, kTagMax);
    float t = guest::load_f32(base, kNameTagState) + step;
    if (t - max >= 0) t = max;
    guest::store_f32(base, kNameTagState, t);
    if (state == 1 && !(t < max)) state = 0;
  }
  if (state == 2) {
    const double max = guest::load_f32(base, kFadeMax);
    double u = static_cast<double>(guest::load_f32(base, kNameTagState + 4) + step);
    if (u - max >= 0) u = guest::load_f64(base, kFadeEnd);
    guest::store_f32(base, kNameTagState + 4, static_cast<float>(u));
    if (!(max > static_cast<double>(static_cast<float>(u)))) state = 3;
  }
  guest::store_u32(base, kNameTagState + 8, state);
}

// A member joined (kind 1) or left (kind 2): the notice with the member's
// name, at most 16 characters of it, bounded to the caption's 256.
void session_notice(PPCContext& ctx, uint8_t* base) {
  sub_82523330(ctx, base);
  const uint32_t event = r32(ctx.r3);
  if (event == 0) return;
  const uint32_t kind = load_u32(base, event + 4);
  if (kind != 1 && kind != 2) return;
  guest::Frame frame(ctx, base, 0x2C0);
  const uint32_t text = frame.local(0x50);
  const uint32_t name = frame.local(0x50 + 2 * kNoticeUnits);
  for (uint32_t i = 0; i <= kNoticeNameUnits; ++i) {
    const uint16_t unit = i < kNoticeNameUnits ? guest::load_u16(base, event + 8 + 2 * i) : 0;
    guest::store_u16(base, name + 2 * i, unit);
    if (unit == 0) break;
  }
  ctx.r3 = text;
  ctx.r4 = kNoticeUnits;
  ctx.r5 = language_text(base, kind == 1 ? kJoinedTexts : kLeftTexts);
  ctx.r6 = name;
  sub_829EE9B8(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) return;
  offer_lobby_caption(base, text, kNoticeClaim);
}

void run_lobby(PPCContext& ctx, uint8_t* base, uint32_t at, LobbyScene& scene) {
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    LobbyActor& actor = lobby_actor(base, k);
    if (actor.slot_in_use != 0) continue;
    if (actor.model_loaded != 0) {
      actor.model_loaded = 0;
      call(ctx, base, sub_82569A18, kModelLoader, lobby_actor_address(k));
      call(ctx, base, sub_8266AEC8, k);
    } else if (actor.body_built != 0) {
      call(ctx, base, sub_82569A18, kModelLoader, lobby_actor_address(k));
      actor.body_built = 0;
    }
  }
  call(ctx, base, sub_82577C10, at);
  call(ctx, base, sub_825782A8, at);
  if (scene.suspended == 0) call(ctx, base, sub_82578390, at, scene.menu_result.get());
  call(ctx, base, sub_82579E60, at);
  send_typed_line(ctx, base, scene);
  call(ctx, base, sub_8257BDC0, kChatWindowState);
  call(ctx, base, sub_8257BF68, kChatWindowState);
  sub_8257EE30(ctx, base);
  step_name_tag_clock(base);
  sub_8257EC00(ctx, base);
  sub_8257DDD8(ctx, base);
  scene.chat_taken = 0;
  call(ctx, base, sub_825784E8, at);
  scene.menu_result = r32(ctx.r3);
  if (scene.chat_taken == 0) {
    if (scene.menu_result == 0)
      sub_8257B250(ctx, base);
    else
      call(ctx, base, sub_82556320, kTextEditor, 1);
  }
  hold_loader(base, scene.menu_result);
  if (scene.suspended == 0) {
    call(ctx, base, sub_8258B720, kMenuFlagBlock);
    call(ctx, base, sub_82568148, kEffectPool, 2);
  }
  ctx.r3 = kMenuTreeRoot;
  ctx.f1 = guest::load_f32(base, kK1);
  sub_82576878(ctx, base);
  call(ctx, base, sub_82576930, kMenuTreeRoot);
  session_notice(ctx, base);
  call(ctx, base, sub_8257A280, at);
  show_caption(ctx, base);
  if (scene.leave_request != 0) {
    scene.leave_request = 0;
    scene.state = kHubLeave;
  }
}

// Runs the hub's state; false when the call returns without the common tail.
bool run_state(PPCContext& ctx, uint8_t* base, uint32_t at, LobbyScene& scene) {
  switch (scene.state) {
    case kHubBegin:
      call(ctx, base, sub_82507FC8, 12);
      ctx.r3 = 0;
      ctx.r4 = kLobbyAsset;
      ctx.r5 = 0;
      sub_82670E10(ctx, base);
      ctx.r3 = 5;
      ctx.r4 = 0;
      ctx.r5 = kLobbyAsset;
      ctx.r6 = 0;
      ctx.r7 = 1;
      ctx.r8 = 0;
      sub_8266FEE0(ctx, base);
      scene.state = kHubWaitStream;
      return true;
    case kHubWaitStream:
      if (sm::asset_manager(base).work_pending == 1) return true;
      call(ctx, base, sub_826712A0, kLobbyAsset);
      guest::store_u8(base, kAssetSlotByte, static_cast<uint8_t>(ctx.r3));
      scene.state = kHubStreamReady;
      return true;
    case kHubStreamReady: scene.state = kHubLoadBundle; return true;
    case kHubLoadBundle:
      assign_local_character(ctx, base);
      load_bundle(ctx, base);
      scene.state = kHubWaitOpen;
      return true;
    case kHubWaitOpen:
      if (ready_to_open(ctx, base)) {
        if (load_u32(base, d2::slot_refs(base, kBundleSlot)) == 0 && bundle_loaded(ctx, base)) {
          call(ctx, base, sub_824DC1C8, kBundleSlot);
          d2::uncount_2d_load(base);
        }
        scene.state = kHubOpen;
      }
      return true;
    case kHubOpen:
      scene.shown = 1;
      guest::store_u8(base, kLobbyOpenByte, 1);
      call(ctx, base, sub_82569EC0, kModelLoader, 0);
      call(ctx, base, sub_8257B788, 0);
      call(ctx, base, sub_82576750, kLoaderHold, 1);
      start_transition(ctx, base, kOpeningKind);
      scene.frames = 0;
      scene.menu_mode = 0;
      scene.menu_step = 0;
      scene.opening = 1;
      scene.state = kHubFadeIn;
      return true;
    case kHubFadeIn:
      hold_loader(base, 1);
      if (scene.frames < kTransitionFrames) {
        scene.frames = scene.frames + 1;
      } else {
        scene.opening = 0;
        scene.state = kHubRunning;
      }
      return true;
    case kHubRunning: run_lobby(ctx, base, at, scene); return true;
    case kHubLeave:
      start_transition(ctx, base, kClosingKind);
      hold_loader(base, 1);
      scene.frames = 0;
      closing_notice(ctx, base, scene);
      scene.state = kHubFadeOut;
      return true;
    case kHubFadeOut:
      hold_loader(base, 1);
      closing_notice(ctx, base, scene);
      if (scene.frames < kTransitionFrames) {
        scene.frames = scene.frames + 1;
        return true;
      }
      for (uint32_t k = 0; k < kLobbyActorRecords; ++k) call(ctx, base, sub_825781E8, k);
      scene.shown = 0;
      scene.state = kHubRelease;
      guest::store_u8(base, kLobbyOpenByte, 0);
      return false;
    case kHubRelease:
      for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
        lobby_actor(base, k).model_loaded = 0;
        call(ctx, base, sub_82569A18, kModelLoader, lobby_actor_address(k));
        call(ctx, base, sub_8266AEC8, k);
      }
      sub_8266B440(ctx, base);
      call(ctx, base, sub_82556960, kTextEditor);
      scene.state = kHubDone;
      return false;
    case kHubDone: return false;
    default: return true;  // an unknown state runs only the common tail
  }
}

}  // namespace

// Lobby hub: r3 = the LobbyScene (always 0x83C29A58). One frame of the
// lobby: loading with frame waits of the script task, a 30-frame opening,
// the running lobby until a leave request (+116), a 30-frame closing and the
// release of the 17 characters. Every call that does not return early ends
// with the model loader's step and, when nothing published the local
// character's state this call, its publication. r3 = 1 once the state is 11
// (the lobby has been left), else 0.
PPC_FUNC_IMPL(__imp__sub_82576C20) {
  const uint32_t at = r32(ctx.r3);
  LobbyScene& scene = lobby_scene(base, at);
  if (scene.suspended == 0) {
    sub_82782080(ctx, base);
    scene.tick = r32(ctx.r3);
  }
  scene.published = 0;
  if (run_state(ctx, base, at, scene)) {
    call(ctx, base, sub_825686B8, kModelLoader);
    if (scene.published == 0) {
      call(ctx, base, sub_82577938, at);
      scene.published = 1;
    }
  }
  ctx.r3 = scene.state == kHubDone ? 1 : 0;
}
