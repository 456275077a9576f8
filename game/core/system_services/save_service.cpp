// The per-frame save service: keeps the four player save slots in step with
// sign-in, takes one request at a time from the save request queue and runs
// it over the player's save context and the background file job.
//
// Globals owned here: the service state 0x832BD5D4, request kind 0x832BD5C8,
// busy hold 0x832BD5CC, the save word 0x832BD5B8 and the copy selector
// 0x83296DB4 (0 file A, 1 file B, 2 data came from B so A is rewritten, +4
// a damaged copy or a failed write). Saves go to the spare file B first,
// then to the main file A, after which the spare is deleted; a load falls
// back from A to B and rewrites A from B when the device has room for it
// (without room both files stay). Each state does one step a frame.
//
// Each file carries a check word in the room its bytes leave after what the
// game keeps there (kind 0: the slot header and the record, 50,184 bytes of
// 51,200; kind 1: the sound settings block, 5,408 bytes of 6,144): an 8-byte
// tag, then the CRC-32 of every byte before it. Every write stamps it; a load
// refuses a file whose tag is there and whose CRC does not match, as it
// refuses a cut file. Files written before the word existed have no tag there
// (zeros: the buffer is fresh memory and only ever takes such files) and load
// as before, except that a main file without a valid word yields to a spare
// whose word holds: the spare loads and rewrites the main file.
//
// One fault never costs a save answered as done:
// - A failed save shows its notice and ends its request; the context stays
//   open and the slot keeps its data, so the next save runs again.
// - A copy that does not open or read is asked for again a few times, some
//   frames apart, before the load moves on.
// - While the spare is the only whole copy (after a load from it whose main
//   file was not written back, or a save whose main file failed after its
//   spare), a save writes the main file first and the spare goes only once
//   the main file reads back.
// - A file that exists but does not load is kept aside (a copy outside the
//   packages, named in the log) before the defaults a load then takes are
//   written over it; one that cannot be kept leaves the slot without data and
//   its packages unwritten. The copy is made on the durable devices'
//   background thread while the service waits in a state of its own, so that
//   no frame waits for the disk. A file that did not read but reads whole for
//   its copy (another program let it go meanwhile) is loaded again instead,
//   once a load.
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "crc32.h"

#include "core/system_services/system_services.h"
#include "orun/filesystem.h"
#include "orun/logging.h"
#include "orun/vfs.h"
#include "platform/files/content.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kServiceState = 0x832BD5D4;
constexpr uint32_t kRequestKind = 0x832BD5C8;
constexpr uint32_t kBusyHold = 0x832BD5CC;
constexpr uint32_t kSaveWord = 0x832BD5B8;
constexpr uint32_t kKind0Buffer = 0x832BD5C0;
constexpr uint32_t kKind1Buffer = 0x832BD5BC;
constexpr uint32_t kPathFormats[2] = {0x822A7620, 0x822A762C};
constexpr uint32_t kThumbnailCharacters = 0x82BE4B58;
constexpr uint32_t kAudioDeviceWord = 0x8398A3F4;
constexpr uint32_t kFileSizes[2] = {51200, 6144};
constexpr uint32_t kFirstSaveRoom[2] = {50184, 65536};
constexpr uint32_t kSlotHeaderBytes = 80;
constexpr uint32_t kCurrentCharacterOffset = 38953;

// Where each kind's check word goes: behind the slot header and the record,
// and behind the sound settings block.
constexpr uint32_t kCheckTagOffsets[2] = {kSlotHeaderBytes + kSaveDataSize, 5408};
constexpr uint64_t kCheckTag = 0x5653415645435243ull;  // "VSAVECRC"
static_assert(kCheckTagOffsets[0] == 50184);
static_assert(kCheckTagOffsets[1] + 12 <= kFileSizes[1]);
// A tag with up to this many of its 64 bits changed still marks a file that
// has the word, so that damage to the tag cannot make a damaged file pass for
// one written before the word existed. The zeros of such a file are 26 bits
// away from the tag, other bytes as far on average.
constexpr int kTagSlack = 8;
static_assert(std::popcount(kCheckTag) > 3 * kTagSlack);

// What a file's check word says of the file in buffer.
enum class CheckWord { kNone, kHolds, kFails };

uint32_t check_crc(const uint8_t* base, uint32_t buffer, uint32_t kind) {
  std::vector<uint8_t> bytes(kCheckTagOffsets[kind] + 8);
  guest::copy_from_guest(base, buffer, bytes.data(), bytes.size());
  return guest::crc32(bytes.data(), bytes.size());
}

CheckWord check_word(const uint8_t* base, uint32_t buffer, uint32_t kind) {
  const uint32_t at = kCheckTagOffsets[kind];
  const uint64_t tag = guest::load_u64(base, buffer + at);
  if (std::popcount(tag ^ kCheckTag) > kTagSlack) return CheckWord::kNone;
  return check_crc(base, buffer, kind) == guest::load_u32(base, buffer + at + 8)
             ? CheckWord::kHolds
             : CheckWord::kFails;
}

void stamp_check_word(uint8_t* base, uint32_t buffer, uint32_t kind) {
  const uint32_t at = kCheckTagOffsets[kind];
  guest::store_u64(base, buffer + at, kCheckTag);
  guest::store_u32(base, buffer + at + 8, check_crc(base, buffer, kind));
}

// A copy that did not open or read is asked for this many times in all,
// kRetryFrames frames apart (a second at 60 frames a second): long enough
// for another program that holds the file a moment to let it go.
constexpr uint32_t kReadAttempts = 5;
constexpr uint32_t kRetryFrames = 15;
constexpr uint32_t kWaitBeforeRetry = 14;  // the service state that waits
// The service state that waits for the copies of the files that did not load
// to be kept aside.
constexpr uint32_t kWaitForKeep = 15;

// The bytes of the last write, kept from the start of its read-back to
// compare the file with.
std::vector<uint8_t> g_written;

// A main file read whole and passing the record check but without a valid
// check word, kept while its spare is read: damage that takes the tag with it
// (an interrupted write) looks like a file from before the word, so such a
// main wins only over a spare that has no valid word either. Empty when no
// main waits; every load starts empty.
std::vector<uint8_t> g_unchecked_main;

// The reads of the copy being loaded so far, and the frames left before the
// next; both start again with each copy.
uint32_t g_read_attempts = 0;
uint32_t g_wait_frames = 0;

// What the service knows of one player's two copies of a kind beyond the
// save context, from the last load and the saves since.
struct Copies {
  // The spare is the only whole copy: the data came from it and the main
  // file has not read back since, or a save's main file failed after its
  // spare was written.
  bool spare_only = false;
  // Copies (0 the main file, 1 the spare) that this load found and could
  // not take.
  bool failed[2] = {};
  // A file that did not load could not be kept aside, or a package held
  // files this load did not see: nothing is written to the kind's packages
  // until the next load.
  bool held = false;
  // Copies (0 the main file, 1 the spare) that saves since the load created.
  bool made[2] = {};
  // Of the failed copies, those that did not open or read (rather than
  // reading damaged): one that reads whole for its copy is loaded again.
  bool unread[2] = {};
  // This load was started again for such a file; it is not started again.
  bool reloaded = false;
};

// Where a load goes once the copies that did not load are kept aside: a
// first start writes its defaults, a load of the options or of the main save
// takes the defaults, a load from the spare rewrites the main file from it.
enum class AfterKeep { kFirstStart, kOptionsDefaults, kMainDefaults, kRewriteMain };

// The copies being kept aside on the background thread, for one request.
struct Keeping {
  uint32_t q = 0, player = 0, kind = 0;
  AfterKeep then = AfterKeep::kFirstStart;
  std::string file;
  std::string packages[2];  // of the copies to keep; empty for the others
  uintmax_t loads_from[2] = {};
  velra::platform::files::KeptFile kept[2];
  std::atomic<bool> done{false};
};
std::shared_ptr<Keeping> g_keeping;
Copies g_copies[16][2];

Copies& copies_of(uint32_t player, uint32_t kind) { return g_copies[player & 0xF][kind & 1]; }

SaveContext& save_context(uint8_t* base, uint32_t address) {
  return guest::at<SaveContext>(base, address);
}

bool signed_in(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  return r32(ctx.r3) != 0;
}

void end_context(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t kind) {
  ctx.r3 = player;
  ctx.r4 = kind;
  sub_824150B0(ctx, base);
}

void reset_slot(PPCContext& ctx, uint8_t* base, uint32_t player) {
  ctx.r3 = user_slot_address(player);
  sub_82415B20(ctx, base);
}

uint32_t buffer_of(uint8_t* base, uint32_t kind) {
  return guest::load_u32(base, kind == 0 ? kKind0Buffer : kKind1Buffer);
}

void create_copy(PPCContext& ctx, uint8_t* base, uint32_t which, uint32_t kind) {
  ctx.r4 = which;
  ctx.r5 = kind;
  sub_824151F8(ctx, base);
}

bool has_room(PPCContext& ctx, uint8_t* base, uint32_t context, uint32_t bytes) {
  ctx.r3 = context;
  ctx.r4 = bytes;
  sub_82414538(ctx, base);
  return r32(ctx.r3) != 0;
}

void enqueue_save(PPCContext& ctx, uint8_t* base, uint32_t code) {
  ctx.r4 = code;
  sub_82415DA8(ctx, base);
}

// Formats the path of the kind's save file of the player into the frame.
uint32_t file_path(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t player,
                   uint32_t kind) {
  const uint32_t path = frame.local(0x80);
  ctx.r3 = path;
  ctx.r4 = kPathFormats[kind];
  ctx.r5 = guest::load_u32(base, root_name_slot(player, kind));
  sub_82417220(ctx, base);
  return path;
}

// Starts the file job on the kind's save file of the request player.
void start_job(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t kind, bool write) {
  guest::Frame frame(ctx, base, 0x190);
  const uint32_t path = file_path(ctx, base, frame, player, kind);
  ctx.r3 = kFileJob;
  ctx.r4 = path;
  ctx.r5 = buffer_of(base, kind);
  ctx.r6 = kFileSizes[kind];
  ctx.r7 = write ? 0x40000000u : 0x80000000u;
  ctx.r8 = write ? 2 : 3;
  sub_8262BF88(ctx, base);
}

int32_t poll_job(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kFileJob;
  sub_8262C028(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Slot housekeeping: owners taken from the save contexts, and slots whose
// main context was closed (sign-out, removed device) reset.
void keep_slots(PPCContext& ctx, uint8_t* base) {
  for (uint32_t p = 0; p < 4; ++p) {
    if (user_slot(base, p).slot_state == 0) continue;
    const uint32_t main_context = save_context_address(p, 0);
    if (signed_in(ctx, base, p) && user_slot(base, p).owner == 0) {
      const uint64_t creator = save_context(base, main_context).context.creator;
      if (creator != 0) user_slot(base, p).owner = creator;
    }
    if (!user_slot(base, p).slot_active) continue;
    if (save_context(base, main_context).context.status == 0) {
      if (guest::load_u32(base, kCurrentPlayer) == p) sub_8265F988(ctx, base);
      reset_slot(ctx, base, p);
      auto& slot = user_slot(base, p);
      slot.data_loaded = 0;
      slot.slot_active = 0;
      slot.byte50191 = 0;
      slot.slot_state = 2;
      end_context(ctx, base, p, 0);
      end_context(ctx, base, p, 1);
    }
    if (save_context(base, save_context_address(p, 1)).context.status == 0)
      end_context(ctx, base, p, 1);
  }
}

void clear_request(uint8_t* base) {
  guest::store_u32(base, kRequestKind, 0);
  guest::store_u32(base, kSavePending, 0);
  guest::store_u32(base, kSaveWord, 0);
  guest::store_u32(base, kLoadPending, 0);
}

std::string package_name(uint8_t* base, uint32_t which, uint32_t kind);

// Whether the kind's package `which` (0 the main file's, 1 the spare's) holds
// files the last load did not see, so that a save re-creating it (which
// removes the folder first) would take them with it unread and not kept. A
// package the load found (its file loaded, was kept aside, or lost to the
// other copy) or a save since made is the service's own; any other must be
// absent or empty. A folder that cannot be read counts as holding files.
bool unseen_files(uint8_t* base, uint32_t player, uint32_t which, uint32_t kind) {
  const Copies& copies = copies_of(player, kind);
  const auto& context = save_context(base, save_context_address(player, kind));
  const uint32_t found = which == 0 ? context.copy_a_address : context.copy_b_address;
  if (copies.made[which] || found != 0) return false;
  const std::filesystem::path folder =
      velra::platform::files::ContentFolder(package_name(base, which, kind));
  std::error_code ec;
  if (folder.empty() || !orun::filesystem::NameExists(folder, ec)) return static_cast<bool>(ec);
  if (!std::filesystem::is_directory(folder, ec)) return static_cast<bool>(ec);
  const std::filesystem::directory_iterator entries(folder, ec);
  return ec || entries != std::filesystem::directory_iterator();
}

// A save that is not made: the request ends with the failed-save notice on
// the kind's context, and the log says why.
void refuse_save(uint8_t* base, uint32_t p, uint32_t kind, const std::string& why) {
  ORUN_LOG_ERROR(orun::GetCategoryLogger("save"),
                 "save service: a save of player {} is refused: {}", p + 1, why);
  guest::store_u32(base, kRequestKind, kind);
  guest::store_u32(base, kRequestPlayer, p);
  auto& context = save_context(base, save_context_address(p, kind));
  if (context.context.status != 0) context.warning = 1;
}

void intake_save(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t p, uint32_t kind) {
  Copies& copies = copies_of(p, kind);
  // Checked before the slot's data: a held main save leaves the slot without
  // data, and its saves are refused with the notice rather than dropped.
  if (copies.held) {
    refuse_save(base, p, kind,
                "its package holds a file that did not load and could not be kept aside");
    return;
  }
  if (!user_slot(base, p).data_loaded) return;
  // With the spare the only whole copy the main file goes first: the spare
  // is re-created (deleted first) only by a later save, once the main file
  // has read back.
  const uint32_t selector = (code & kRequestMainFileOnly) || copies.spare_only ? 0 : 1;
  // Each package the save re-creates (the spare first when it goes first,
  // then the main file) must hold nothing the load did not see.
  for (const uint32_t which : {1u, 0u}) {
    if (which > selector || !unseen_files(base, p, which, kind)) continue;
    copies.held = true;
    refuse_save(base, p, kind,
                fmt::format("package {} holds files the last load did not see; it is not "
                            "written over before a load has taken or kept them",
                            package_name(base, which, kind)));
    return;
  }
  copies.made[0] = true;
  if (selector == 1) copies.made[1] = true;
  guest::store_u32(base, kRequestKind, kind);
  guest::store_u32(base, kRequestPlayer, p);
  guest::store_u32(base, kSavePending, 1);
  guest::store_u32(base, kSaveWord, 1);
  guest::store_u32(base, kCopySelector, selector);
  guest::store_u32(base, kLoadPending, 0);
  if (kind == 0) {
    const uint32_t buffer = guest::load_u32(base, kKind0Buffer);
    copy_guest(base, buffer, user_slot_address(p), kSlotHeaderBytes);
    ctx.r3 = buffer + kSlotHeaderBytes;
    ctx.r4 = user_slot_address(p) + offsetof(UserSaveSlot, data);
    sub_82416DD8(ctx, base);
    const uint8_t character = guest::load_u8(base, user_slot_address(p) + kCurrentCharacterOffset);
    uint32_t thumbnail;
    if (character >= 1 && character <= 31) {
      thumbnail = guest::load_u8(base, kThumbnailCharacters + character);
    } else {
      sub_829ECBE8(ctx, base);
      thumbnail = r32(ctx.r3) % 9;
    }
    save_context(base, save_context_address(p, 0)).thumbnail = thumbnail;
  } else {
    sub_8265F5C8(ctx, base);
  }
  if (const uint32_t copy = guest::load_u32(base, kCopySelector); copy != 4) {
    create_copy(ctx, base, copy, kind);
  }
  guest::store_u32(base, kServiceState, 5);
}

void intake_load(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t kind) {
  if (!user_slot(base, p).data_loaded && kind == 1) return;
  guest::store_u32(base, kRequestKind, kind);
  guest::store_u32(base, kRequestPlayer, p);
  guest::store_u32(base, kLoadPending, 1);
  guest::store_u32(base, kSavePending, 0);
  guest::store_u32(base, kSaveWord, 0);
  guest::store_u32(base, kCopySelector, 0);
  g_unchecked_main.clear();
  g_read_attempts = 0;
  copies_of(p, kind) = Copies{};
  // The pane covers every player still waiting for a load, so the device
  // question is asked once for all of them.
  uint32_t pane = p;
  const uint32_t head = guest::load_u32(base, kSaveQueueHead);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t slot = kSaveQueue + 4 * ((head + i) % 8);
    const uint32_t entry = guest::load_u32(base, slot);
    if (entry == 0) break;
    if ((entry & 0xF0) == kRequestLoad) {
      guest::store_u32(base, slot, entry | kRequestMainFileOnly);
      pane = std::max(pane, entry & 0xF);
    }
  }
  for (int32_t i = 3; i >= 0; --i) {
    if (signed_in(ctx, base, static_cast<uint32_t>(i))) {
      pane = std::max(pane, static_cast<uint32_t>(i));
      break;
    }
  }
  if (kind == 1) pane = p;
  ctx.r3 = p;
  ctx.r4 = pane;
  ctx.r5 = guest::load_u32(base, kCurrentPlayer) == p ? 1 : 0;
  ctx.r6 = kind;
  sub_82414FC8(ctx, base);
  guest::store_u32(base, kServiceState, 1);
}

void intake_device_change(PPCContext& ctx, uint8_t* base, uint32_t p) {
  guest::store_u32(base, kDeviceChangeStep, 2);
  guest::at<SystemListManager>(base, kSystemListManager).content_type = 1;
  ctx.r3 = kStorageOperation;
  ctx.r4 = p;
  ctx.r5 = 0;
  sub_824136D8(ctx, base);
  if (guest::at<StorageOperation>(base, kStorageOperation).context.device_id == 0) {
    guest::store_u32(base, kDeviceChangeStep, 3);
  }
  guest::store_u32(base, kRequestPlayer, p);
}

void take_request(PPCContext& ctx, uint8_t* base) {
  const uint32_t head = guest::load_u32(base, kSaveQueueHead);
  const uint32_t code = guest::load_u32(base, kSaveQueue + 4 * (head % 8));
  if (code != 0) {
    guest::store_u32(base, kSaveQueue + 4 * (head % 8), 0);
    guest::store_u32(base, kSaveQueueHead, (head + 1) % 8);
    if (guest::load_u32(base, kBusyHold) == 0) {
      raise_busy(base);
      guest::store_u32(base, kBusyHold, 1);
    }
  }
  const uint32_t p = code & 0xF;
  const uint32_t kind = (code & kRequestKind1) ? 1 : 0;
  switch (code & 0xF0) {
    case kRequestSave: intake_save(ctx, base, code, p, kind); break;
    case kRequestLoad: intake_load(ctx, base, p, kind); break;
    case kRequestDeviceChange: intake_device_change(ctx, base, p); break;
    default: clear_request(base); break;
  }
}

// Gives back the busy count once no request waits at the head of the queue.
void release_hold(uint8_t* base) {
  const uint32_t head = guest::load_u32(base, kSaveQueueHead);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t entry = guest::load_u32(base, kSaveQueue + 4 * ((head + i) % 8));
    if (entry == 0) {
      release_busy(base);
      guest::store_u32(base, kBusyHold, 0);
      return;
    }
    if (entry != 1) return;
  }
}

void step_device_change(PPCContext& ctx, uint8_t* base) {
  const uint32_t step = guest::load_u32(base, kDeviceChangeStep);
  if (step != 2 && step != 3) return;
  sub_824137C0(ctx, base);
  if (guest::at<StorageOperation>(base, kStorageOperation).state != kStorageIdle) return;
  if (step == 2) {
    sub_82414018(ctx, base);
    guest::store_u32(base, kDeviceChangeStep, 3);
  } else {
    ctx.r3 = kStorageOperation;
    sub_82413738(ctx, base);
    guest::store_u32(base, kDeviceChangeStep, 0);
    const uint32_t record = guest::load_u32(base, kSaveDataPointer);
    if (record != 0) {
      guest::at<SaveDataRecord>(base, record).device_id =
          guest::at<StorageOperation>(base, kStorageOperation).context.device_id;
    }
  }
}

// No room for a first save: the player is asked to choose another device.
void ask_for_device(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind) {
  if (save_context(base, q).state == kSaveContextIdle && signed_in(ctx, base, player)) {
    save_context(base, q).device_asked = 0;
    save_context(base, q).state = 1;
    guest::Frame frame(ctx, base, 0x180);
    const uint32_t text = frame.local(0x80);
    ctx.r3 = text;
    ctx.r4 = kPlayerTextFormat;
    ctx.r5 = save_context(base, q).context.user + 1;
    sub_82781950(ctx, base);
    ctx.r3 = q + offsetof(SaveContext, question);
    ctx.r4 = save_context(base, q).context.user;
    ctx.r5 = 5;
    ctx.r6 = text;
    sub_824157C8(ctx, base);
    auto& context = save_context(base, q);
    context.context.device_id = 0;
    context.context.status = with_field(context.context.status, kDeviceState, 1);
    guest::store_u32(base, kServiceState, 1);
  } else {
    end_context(ctx, base, player, kind);
  }
}

// Takes a loaded main save into the player's slot and, for the current
// player, into the live game state.
void apply_load(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const uint32_t slot_address = user_slot_address(player);
  user_slot(base, player).data_loaded = 1;
  user_slot(base, player).slot_active = 1;
  sub_82782080(ctx, base);
  user_slot(base, player).play_time_stamp = r32(ctx.r3);
  user_slot(base, player).owner =
      save_context(base, save_context_address(player, 0)).context.creator;
  {
    guest::Frame frame(ctx, base, 128);
    const uint32_t narrow = frame.local(80);
    ctx.r3 = player;
    ctx.r4 = narrow;
    ctx.r5 = 16;
    sub_82781BF8(ctx, base);
    ctx.r3 = 0;
    ctx.r4 = 0;
    ctx.r5 = narrow;
    ctx.r6 = 0xFFFFFFFFu;
    ctx.r7 = slot_address + offsetof(UserSaveSlot, name);
    ctx.r8 = 16;
    sub_82782090(ctx, base);
  }
  if (guest::load_u32(base, kCurrentPlayer) == player) {
    sub_824105D0(ctx, base);
    const uint32_t data = slot_address + offsetof(UserSaveSlot, data);
    ctx.r3 = guest::load_u8(base, data + 0);
    sub_82660398(ctx, base);
    ctx.r3 = guest::load_u8(base, data + 1);
    sub_826615F8(ctx, base);
    ctx.r3 = guest::load_u8(base, data + 2);
    sub_826619A8(ctx, base);
    ctx.r3 = guest::load_u32(base, kAudioDeviceWord);
    ctx.r4 = guest::load_u8(base, data + 3);
    sub_8273B338(ctx, base);
    copy_guest(base, kGameStateBlock, data + offsetof(SaveDataRecord, game_state), kGameStateSize);
    sub_826ED760(ctx, base);
    if (guest::load_u32(base, kSaveDataPointer) != 0) {
      copy_guest(base, kSecondBlock, data + offsetof(SaveDataRecord, second_block),
                 kSecondBlockSize);
    }
  }
  guest::store_u32(base, kServiceState, 4);
}

// The name of the kind's file A or B (which 0 or 1) and the path of its
// file below the package, from the path format ("%s:\data": "data").
std::string package_name(uint8_t* base, uint32_t which, uint32_t kind) {
  const uint32_t names = which == 0 ? kFileANames : kFileBNames;
  return guest::read_cstring(base, guest::load_u32(base, names + 4 * kind), 41);
}
std::string file_in_package(uint8_t* base, uint32_t kind) {
  const std::string format = guest::read_cstring(base, kPathFormats[kind], 64);
  const size_t colon = format.find(':');
  const size_t start = format.find_first_not_of("\\/", colon == std::string::npos ? 0 : colon + 1);
  return start == std::string::npos ? std::string() : format.substr(start);
}

// The load ends without taking the kind's data: a file it found could be
// neither loaded nor kept aside. Nothing is written to the kind's packages
// until the next load (which asks for the file again), every save until then
// is refused, and the player is told now, with the failed-save notice, that
// progress is not being kept.
void end_load_held(uint8_t* base, uint32_t q, uint32_t player, uint32_t kind) {
  copies_of(player, kind).held = true;
  guest::store_u32(base, kCopySelector, 0);
  guest::store_u32(base, kServiceState, 0);
  auto& context = save_context(base, q);
  if (context.context.status != 0) context.warning = 1;
}

// Before a load takes the defaults (or a first start writes them), every copy
// it found and could not take is kept aside, so that nothing written to its
// package later takes its place. The copies are made on the background
// thread; the service waits in kWaitForKeep and then goes on as `then` says
// (finish_keeping).
void finish_keeping(PPCContext& ctx, uint8_t* base);

// After a load from the spare: the main file is written again from it, and
// the spare goes once that reads back.
void rewrite_main(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t kind) {
  guest::store_u32(base, kCopySelector, 0);
  copies_of(player, kind).made[0] = true;
  create_copy(ctx, base, 0, kind);
  guest::store_u32(base, kSavePending, 1);
  guest::store_u32(base, kServiceState, 5);
}

void start_keeping(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind,
                   AfterKeep then) {
  const Copies& copies = copies_of(player, kind);
  auto job = std::make_shared<Keeping>();
  job->q = q;
  job->player = player;
  job->kind = kind;
  job->then = then;
  job->file = file_in_package(base, kind);
  for (uint32_t which = 0; which < 2; ++which) {
    if (!copies.failed[which]) continue;
    job->packages[which] = package_name(base, which, kind);
    // A file that did not read and now reads whole is not copied: it loads.
    if (copies.unread[which] && !copies.reloaded) job->loads_from[which] = kFileSizes[kind];
  }
  g_keeping = job;
  if (job->packages[0].empty() && job->packages[1].empty()) {
    // Nothing to keep: the load goes on in this frame.
    job->done = true;
    finish_keeping(ctx, base);
    return;
  }
  orun::vfs::RunInBackground([job] {
    for (uint32_t which = 0; which < 2; ++which) {
      if (job->packages[which].empty()) continue;
      job->kept[which] = velra::platform::files::KeepPackageFile(job->packages[which], job->file,
                                                                 job->loads_from[which]);
      const auto result = job->kept[which].result;
      if (result == velra::platform::files::KeptFile::kFailed ||
          result == velra::platform::files::KeptFile::kLoads) {
        break;
      }
    }
    job->done.store(true, std::memory_order_release);
  });
  guest::store_u32(base, kServiceState, kWaitForKeep);
}

// The load again from its main file, for a file that reads now.
void load_again(uint8_t* base, uint32_t player, uint32_t kind) {
  copies_of(player, kind) = Copies{};
  copies_of(player, kind).reloaded = true;
  g_unchecked_main.clear();
  g_read_attempts = 0;
  guest::store_u32(base, kCopySelector, 0);
  guest::store_u32(base, kServiceState, 1);
}

// State kWaitForKeep: once the copies are kept, the load goes on. One that
// could not be kept leaves the packages as they are: the caller writes
// nothing, and the slot stays as it was.
void finish_keeping(PPCContext& ctx, uint8_t* base) {
  const std::shared_ptr<Keeping> job = g_keeping;
  if (job && !job->done.load(std::memory_order_acquire)) return;
  g_keeping.reset();
  if (!job) {
    guest::store_u32(base, kServiceState, 0);
    return;
  }
  const uint32_t player = job->player, kind = job->kind;
  Copies& copies = copies_of(player, kind);
  const auto log = orun::GetCategoryLogger("save");
  bool kept_all = true, loads = false;
  for (uint32_t which = 0; which < 2 && kept_all && !loads; ++which) {
    if (job->packages[which].empty()) continue;
    const std::string& package = job->packages[which];
    const auto& kept = job->kept[which];
    switch (kept.result) {
      case velra::platform::files::KeptFile::kFailed:
        ORUN_LOG_ERROR(log,
                       "save service: {} of package {} did not load and could not be kept aside "
                       "({}); no save of player {} is written over it",
                       job->file, package, kept.why, player + 1);
        copies.held = true;
        kept_all = false;
        break;
      case velra::platform::files::KeptFile::kLoads:
        ORUN_LOG_WARN(log, "save service: {} of package {} reads now; it is loaded again",
                      job->file, package);
        loads = true;
        break;
      case velra::platform::files::KeptFile::kKept:
        ORUN_LOG_WARN(log, "save service: {} of package {} did not load; kept aside as {}",
                      job->file, package, orun::filesystem::PathToUtf8(kept.path));
        for (const auto& old : kept.gave_way) {
          ORUN_LOG_WARN(log,
                        "save service: the oldest kept copy of {} of package {}, {}, gave way "
                        "to it",
                        job->file, package, orun::filesystem::PathToUtf8(old));
        }
        if (!kept.why.empty()) {
          ORUN_LOG_WARN(log, "save service: {} of package {}: {}", job->file, package, kept.why);
        }
        copies.failed[which] = false;
        break;
      case velra::platform::files::KeptFile::kAbsent: copies.failed[which] = false; break;
    }
  }
  if (loads) {
    load_again(base, player, kind);
    return;
  }
  if (!kept_all) {
    // The main file is there but does not load, and no copy of it could be
    // kept: no fresh data goes over it, the player is told, and the next load
    // tries again.
    end_load_held(base, job->q, player, kind);
    return;
  }
  switch (job->then) {
    case AfterKeep::kFirstStart:
      if (kind == 0) {
        sub_82417080(ctx, base);
      } else {
        enqueue_save(ctx, base, player + 0x300);
        guest::store_u32(base, kSavePending, 1);
      }
      guest::store_u32(base, kServiceState, 0);
      return;
    case AfterKeep::kOptionsDefaults:
      guest::store_u32(base, kCopySelector, 0);
      guest::store_u32(base, kServiceState, 4);
      return;
    case AfterKeep::kMainDefaults:
      reset_slot(ctx, base, player);
      guest::store_u32(base, kCopySelector, 0);
      apply_load(ctx, base, player);
      return;
    case AfterKeep::kRewriteMain: rewrite_main(ctx, base, player, kind); return;
  }
}

// A copy that did not open or read is asked for again: the service waits
// kRetryFrames frames in kWaitBeforeRetry and opens it again from state 1.
// False once it has been asked for kReadAttempts times.
bool ask_again(uint8_t* base, uint32_t kind, uint32_t selector) {
  if (++g_read_attempts >= kReadAttempts) return false;
  ORUN_LOG_WARN(orun::GetCategoryLogger("save"),
                "save service: {} of package {} did not read; asking again ({} of {})",
                file_in_package(base, kind), package_name(base, selector, kind),
                g_read_attempts + 1, kReadAttempts);
  g_wait_frames = kRetryFrames;
  guest::store_u32(base, kServiceState, kWaitBeforeRetry);
  return true;
}

void finish_read(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind) {
  const int32_t result = poll_job(ctx, base);
  if (result > 0) return;
  uint32_t selector = guest::load_u32(base, kCopySelector);
  Copies& copies = copies_of(player, kind);
  // This read was the spare's, with the main file waiting on its outcome.
  const bool main_waits = !g_unchecked_main.empty();
  bool valid = true;
  bool opened = true;
  if (selector <= 3) {
    bool closing = false;
    if (save_context(base, q).state == kSaveContextIdle) {
      ctx.r3 = q;
      sub_82740880(ctx, base);
      closing = r32(ctx.r3) != 0;
      if (closing) save_context(base, q).state = 3;
    }
    opened = closing;
  }
  // A package that did not open or a file that did not open or read is asked
  // for again; a missing file, or one that read whole but was cut short,
  // would fail the same again.
  if (selector <= 1 && (!opened || (result < 0 && file_job_failure_may_pass())) &&
      ask_again(base, kind, selector)) {
    return;
  }
  g_read_attempts = 0;
  if (!opened) {
    if (!main_waits) {
      // A package that was listed and never opens holds a file that can be
      // neither read nor kept.
      ORUN_LOG_ERROR(orun::GetCategoryLogger("save"),
                     "save service: package {} did not open; no save of player {} is written "
                     "over it",
                     package_name(base, selector % 2, kind), player + 1);
      end_load_held(base, q, player, kind);
      return;
    }
    valid = false;  // the spare is not taken; the waiting main loads
  }
  // The copy did not open or read (not read damaged).
  const bool unread = result < 0 && selector <= 1;
  if (result < 0 || selector >= 2) {
    selector %= 2;
    guest::store_u32(base, kCopySelector, selector);
    valid = false;
  }
  const uint32_t buffer = buffer_of(base, kind);
  CheckWord word = CheckWord::kNone;
  if (valid) {
    word = check_word(base, buffer, kind);
    valid = word != CheckWord::kFails;
  }
  if (valid && kind == 0) {
    ctx.r3 = buffer + kSlotHeaderBytes;
    sub_824102F8(ctx, base);
    valid = r32(ctx.r3) != 0;
  }
  if (main_waits) {
    // Only a spare whose check word holds wins; otherwise the main file loads
    // as it always did.
    if (!valid || word != CheckWord::kHolds) {
      guest::copy_to_guest(base, buffer, g_unchecked_main.data(), g_unchecked_main.size());
      selector = 0;
      valid = true;
    }
    g_unchecked_main.clear();
  } else if (valid && selector == 0 && word == CheckWord::kNone &&
             save_context(base, q).copy_b_address != 0) {
    g_unchecked_main.resize(kFileSizes[kind]);
    guest::copy_from_guest(base, buffer, g_unchecked_main.data(), g_unchecked_main.size());
    guest::store_u32(base, kCopySelector, 1);
    guest::store_u32(base, kServiceState, 4);
    return;
  }
  if (valid && selector != 0) copies.spare_only = true;  // until the main file reads back
  if (!valid) copies.failed[selector] = true;
  if (!valid && unread) copies.unread[selector] = true;
  if (valid && word == CheckWord::kNone) {
    ORUN_LOG_INFO(orun::GetCategoryLogger("save"),
                  "save service: {} of package {} has no check word; loaded as a file "
                  "written before the word",
                  file_in_package(base, kind), package_name(base, selector, kind));
  }
  if (kind == 1) {
    if (valid) sub_8265F6A8(ctx, base);
    // A main file that does not read falls back to its spare, as for the main
    // save (an interrupted save leaves the spare, written first, as the only
    // whole copy). When neither loads the options keep their defaults, the
    // files that did not load are kept aside and the spare is deleted; one
    // that cannot be kept ends the request with both files as they are. Data
    // read from the spare rewrites the main file.
    if (!valid && selector == 0 && save_context(base, q).copy_b_address != 0) {
      guest::store_u32(base, kCopySelector, 1);
      guest::store_u32(base, kServiceState, 4);
      return;
    }
    if (!valid) {
      start_keeping(ctx, base, q, player, kind, AfterKeep::kOptionsDefaults);
      return;
    }
    guest::store_u32(base, kCopySelector, selector != 0 ? 2 : 0);
    guest::store_u32(base, kServiceState, 4);
    return;
  }
  if (valid) {
    copy_guest(base, user_slot_address(player), buffer, kSlotHeaderBytes);
    ctx.r3 = user_slot_address(player) + offsetof(UserSaveSlot, data);
    ctx.r4 = buffer + kSlotHeaderBytes;
    sub_82416DD8(ctx, base);
    guest::store_u32(base, kCopySelector, selector != 0 ? 2 : 0);
    apply_load(ctx, base, player);
  } else if (selector == 0) {
    guest::store_u32(base, kCopySelector, 1);
    guest::store_u32(base, kServiceState, 4);
  } else {
    // Neither copy loads: they are kept aside before the defaults load. One
    // that cannot be kept leaves the slot without data, so that no save goes
    // over it, and the next load tries again.
    start_keeping(ctx, base, q, player, kind, AfterKeep::kMainDefaults);
  }
}

// A failed write says which file the save did not reach: the spare while
// the selector names it, else the main file.
void log_failed_write(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t kind,
                      uint32_t selector) {
  const std::string package = package_name(base, selector == 1 ? 1 : 0, kind);
  guest::Frame frame(ctx, base, 0x190);
  const std::string path =
      guest::read_cstring(base, file_path(ctx, base, frame, player, kind), 260);
  ORUN_LOG_ERROR(orun::GetCategoryLogger("save"), "save service: could not write {} of package {}",
                 path, package);
}

void finish_write(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind) {
  uint32_t selector = guest::load_u32(base, kCopySelector);
  bool failed = selector == 4;
  if (!failed) {
    const int32_t result = poll_job(ctx, base);
    if (result > 0) return;
    failed = result < 0;
  }
  const bool spare = save_context(base, q).copy_in_use == 1;
  // The main file's descriptor is kept as well: the file is opened again to
  // read it back before the spare goes.
  ctx.r3 = q;
  ctx.r4 = q + (spare ? offsetof(SaveContext, copy_b) : offsetof(SaveContext, copy_a));
  sub_827407E0(ctx, base);
  const bool closing = r32(ctx.r3) != 0;
  if (spare) save_context(base, q).copy_b_address = q + offsetof(SaveContext, copy_b);
  if (!spare && !failed) save_context(base, q).copy_a_address = q + offsetof(SaveContext, copy_a);
  // A whole spare is the copy to keep until the main file, re-created next,
  // reads back.
  if (spare && !failed) copies_of(player, kind).spare_only = true;
  if (closing) save_context(base, q).state = 4;
  guest::store_u32(base, kServiceState, closing ? 7 : 0);
  if (failed) {
    log_failed_write(ctx, base, player, kind, selector);
    guest::store_u32(base, kCopySelector, 4);
    guest::store_u32(base, kServiceState, 7);
    save_context(base, q).warning = 1;
  }
}

void after_write(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind) {
  uint32_t selector = guest::load_u32(base, kCopySelector);
  bool ended = false, failed = false;
  if (selector == 4) {
    selector = 0;
    ended = failed = true;
  } else if (selector == 2 || selector == 3) {
    selector -= 2;
    ended = true;
  }
  guest::store_u32(base, kCopySelector, selector);
  if (selector != 0) {
    guest::store_u32(base, kCopySelector, 0);
    create_copy(ctx, base, 0, kind);
    guest::store_u32(base, kServiceState, 5);
    return;
  }
  if (kind == 0) user_slot(base, player).owner = save_context(base, q).context.creator;
  if (failed) {
    // A save, or a rewrite of the main file from the spare a load took, that
    // did not reach its file or did not read back: the notice has told of
    // it, the request ends, and the context stays open. Ending it would
    // reset the slot, drop the data in play and refuse every later save; so
    // the next save runs again. Whatever whole copy the device holds stays.
    guest::store_u32(base, kServiceState, 0);
    return;
  }
  if (ended) {
    end_context(ctx, base, player, kind);
    guest::store_u32(base, kServiceState, 0);
  } else {
    // The main file was just written: with a spare on the device it is read
    // back first (states 11 to 13), and the spare goes only when it reads
    // back whole.
    const bool spare = save_context(base, q).copy_b_address != 0;
    guest::store_u32(base, kServiceState, spare ? 11 : 8);
  }
}

// Read-back of the main file after its write, before its spare is deleted.
// State 11 keeps what the kind's buffer holds (exactly what was written) and
// opens the file, 12 starts reading it into the buffer, 13 waits for the read
// and closes the file. Read back whole, byte for byte what was written, and
// for the main save passing the record check: on to the spare's deletion
// (8). Otherwise the save counts as a failed write: notice 4, the request
// ends, the buffer holds the written bytes again, and the spare stays on the
// device for the next load.
void verify_main(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind,
                 uint32_t state) {
  const uint32_t buffer = buffer_of(base, kind);
  if (state == 11) {
    g_written.resize(kFileSizes[kind]);
    guest::copy_from_guest(base, buffer, g_written.data(), g_written.size());
    guest::store_u32(base, kCopySelector, 0);
    ctx.r5 = kind;
    sub_82415120(ctx, base);
    if (r32(ctx.r3) == 0 && save_context(base, q).state == kSaveContextIdle) {
      // The file cannot be opened: it does not read back.
      guest::store_u32(base, kCopySelector, 4);
      save_context(base, q).warning = 1;
      guest::store_u32(base, kServiceState, 7);
      return;
    }
    guest::store_u32(base, kServiceState, 12);
    return;
  }
  if (state == 12) {
    if (save_context(base, q).context.last_result == kResultDamaged) {
      guest::store_u32(base, kCopySelector, 4);
    } else {
      start_job(ctx, base, player, kind, false);
    }
    guest::store_u32(base, kServiceState, 13);
    return;
  }
  bool whole = guest::load_u32(base, kCopySelector) != 4;
  if (whole) {
    const int32_t result = poll_job(ctx, base);
    if (result > 0) return;
    whole = result == 0;
  }
  if (save_context(base, q).state == kSaveContextIdle) {
    ctx.r3 = q;
    sub_82740880(ctx, base);
    if (r32(ctx.r3) != 0) save_context(base, q).state = 3;
  }
  if (whole) {
    std::vector<uint8_t> read(kFileSizes[kind]);
    guest::copy_from_guest(base, buffer, read.data(), read.size());
    whole = read == g_written;
  }
  if (whole && kind == 0) {
    ctx.r3 = buffer + kSlotHeaderBytes;
    sub_824102F8(ctx, base);
    whole = r32(ctx.r3) != 0;
  }
  if (whole) {
    copies_of(player, kind).spare_only = false;
    guest::store_u32(base, kCopySelector, 0);
    guest::store_u32(base, kServiceState, 8);
  } else {
    if (g_written.size() == kFileSizes[kind]) {
      guest::copy_to_guest(base, buffer, g_written.data(), g_written.size());
    }
    guest::store_u32(base, kCopySelector, 4);
    save_context(base, q).warning = 1;
    guest::store_u32(base, kServiceState, 7);
  }
}

void run_state(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t player, uint32_t kind) {
  switch (guest::load_u32(base, kServiceState)) {
    case 1: {
      const auto& context = save_context(base, q);
      if (guest::load_u32(base, kCopySelector) == 0 && context.copy_a_address != 0) {
        ctx.r5 = kind;
        sub_82415120(ctx, base);
        guest::store_u32(base, kServiceState, 2);
        return;
      }
      guest::store_u32(base, kCopySelector, 1);
      if (save_context(base, q).copy_b_address != 0) {
        ctx.r5 = kind;
        sub_82415120(ctx, base);
        guest::store_u32(base, kServiceState, 2);
        return;
      }
      if (has_room(ctx, base, q, kFirstSaveRoom[kind])) {
        start_keeping(ctx, base, q, player, kind, AfterKeep::kFirstStart);
      } else {
        ask_for_device(ctx, base, q, player, kind);
      }
      return;
    }
    case 2:
      if (save_context(base, q).context.last_result == kResultDamaged) {
        guest::store_u32(base, kCopySelector, guest::load_u32(base, kCopySelector) + 4);
      } else {
        start_job(ctx, base, player, kind, false);
      }
      guest::store_u32(base, kServiceState, 3);
      return;
    case 3: finish_read(ctx, base, q, player, kind); return;
    case 4: {
      const uint32_t selector = guest::load_u32(base, kCopySelector);
      if (selector == 1) {
        guest::store_u32(base, kServiceState, 1);
      } else if (selector == 2) {
        // A main package that holds files the load did not see is not
        // re-created either: the load ends as without room, and the next
        // save is refused until a load has seen them.
        const bool unseen = unseen_files(base, player, 0, kind);
        if (unseen) {
          ORUN_LOG_ERROR(orun::GetCategoryLogger("save"),
                         "save service: package {} holds files the load did not see; it is not "
                         "rewritten from the spare",
                         package_name(base, 0, kind));
        }
        if (unseen || !has_room(ctx, base, q, kFileSizes[kind])) {
          // No room to rewrite the main file: the load ends with the spare's
          // data and both files stay as they are. The spare is the only good
          // copy until a rewrite of the main file reads back; the next load
          // takes it again, and the next save writes the main file first and
          // deletes the spare only once the main file reads back.
          guest::store_u32(base, kCopySelector, 0);
          guest::store_u32(base, kServiceState, 0);
          return;
        }
        // A main file that is there but could not be read may hold newer
        // progress than the spare: it is kept aside before the rewrite goes
        // over it (or, reading whole now, loaded after all). A damaged one
        // is only written over: the spare is the good copy of it.
        const Copies& copies = copies_of(player, kind);
        if (copies.failed[0] && copies.unread[0]) {
          start_keeping(ctx, base, q, player, kind, AfterKeep::kRewriteMain);
          return;
        }
        rewrite_main(ctx, base, player, kind);
      } else {
        guest::store_u32(base, kCopySelector, 0);
        guest::store_u32(base, kServiceState, 8);
      }
      return;
    }
    case 5:
      if (guest::load_u32(base, kCopySelector) != 4) {
        stamp_check_word(base, buffer_of(base, kind), kind);
        start_job(ctx, base, player, kind, true);
      }
      guest::store_u32(base, kServiceState, 6);
      return;
    case 6: finish_write(ctx, base, q, player, kind); return;
    case 7: after_write(ctx, base, q, player, kind); return;
    case 8: {
      const uint32_t spare = save_context(base, q).copy_b_address;
      if (spare == 0) {
        guest::store_u32(base, kServiceState, 10);
        return;
      }
      ctx.r3 = q;
      ctx.r4 = spare;
      sub_827408F8(ctx, base);
      if (r32(ctx.r3) != 0) save_context(base, q).state = 5;
      guest::store_u32(base, kServiceState, 9);
      return;
    }
    case 9: guest::store_u32(base, kServiceState, 10); return;
    case kWaitForKeep: finish_keeping(ctx, base); return;
    case kWaitBeforeRetry:
      if (g_wait_frames == 0 || --g_wait_frames == 0) guest::store_u32(base, kServiceState, 1);
      return;
    case 11:
    case 12:
    case 13: verify_main(ctx, base, q, player, kind, guest::load_u32(base, kServiceState)); return;
    // Every way into the spare's deletion (8) has the selector at 0, so the
    // request ends here; a rewrite of the main file never waits behind it.
    case 10: guest::store_u32(base, kServiceState, 0); return;
  }
}

}  // namespace

bool velra::game::services::main_save_held(uint8_t* base, uint32_t player) {
  return copies_of(player, 0).held &&
         save_context(base, save_context_address(player, 0)).context.status != 0;
}

// The service step, once a frame on the game-flow fiber.
PPC_FUNC_IMPL(__imp__sub_82415E88) {
  keep_slots(ctx, base);
  if (guest::load_u32(base, kServiceState) == 0) take_request(ctx, base);
  if (guest::load_u32(base, kServiceState) == 0 && guest::load_u32(base, kBusyHold) != 0) {
    release_hold(base);
  }
  step_device_change(ctx, base);

  const uint32_t player = guest::load_u32(base, kRequestPlayer);
  for (uint32_t kind = 0; kind < 2; ++kind) {
    ctx.r3 = save_context_address(player, kind);
    sub_824141C0(ctx, base);
  }
  const uint32_t kind = guest::load_u32(base, kRequestKind) != 0 ? 1 : 0;
  const uint32_t q = save_context_address(player, kind);
  const auto& context = save_context(base, q);
  if (context.state != kSaveContextIdle || context.warning != 0) return;
  if (context.context.status == 0) {
    if (guest::load_u32(base, kServiceState) != 0) {
      auto& slot = user_slot(base, player);
      slot.data_loaded = 0;
      slot.slot_active = 0;
      slot.slot_state = 2;
      end_context(ctx, base, player, 0);
      end_context(ctx, base, player, 1);
      guest::store_u32(base, kServiceState, 0);
    }
    return;
  }
  run_state(ctx, base, q, player, kind);
}
