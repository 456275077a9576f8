// Session exchange of the players' item records: the host collects one
// 112-byte record (which of the 63 special items each character owns and
// which one is chosen) from every machine, builds the item entry blocks of
// the four item widgets from them and sends the table of four records to the
// others, which rebuild the same blocks. The message handlers run from the
// network update between the waiting fiber's frames; the two exchange flags
// are their only hand-off.
#include <array>

#include "ppc/records/game_state_block.h"
#include "ui/screen_manager/online_waits.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

constexpr uint32_t kCharacters = 9;
constexpr uint32_t kItems = 63;
constexpr uint32_t kFirstItem = 628;
constexpr uint32_t kEntrySize = 32;
constexpr uint32_t kEntryEnabled = 28;
constexpr uint32_t kEntryOwned = 3;

// Player item record: masks, choices, the builder's session slot.
constexpr uint32_t kRecordSize = 112;
constexpr uint32_t kRecordChoices = 72;
constexpr uint32_t kRecordSlot = 108;
constexpr uint32_t kLocalRecord = 0x834BC830;
constexpr uint32_t kRecordTable = 0x834BC670;  // four records
constexpr uint32_t kTableSize = 4 * kRecordSize;
constexpr uint32_t kSessionSlots = 4;

// Sources of the local record in the game state block.
using records::kGameStateBlock;
constexpr uint32_t kOwnedMask =  // + 312 x character, 64 bits
    offsetof(records::GameStateBlock, profiles) + offsetof(records::GirlProfile, type17_bits);
constexpr uint32_t kProfileSize = records::kGirlProfileSize;
constexpr uint32_t kChosenEntry = offsetof(records::GameStateBlock, chosen_entry);  // + character

// Entry templates and the item entry blocks built from them.
constexpr uint32_t kEntryTemplates = 0x82B844A0;
constexpr uint32_t kEntryBlocks = 0x834AA418;  // (widget m, character g): + 2016 (9 m + g)
constexpr uint32_t kBlockSize = kItems * kEntrySize;
constexpr uint32_t kListPositions = 0x834BC5E0;  // + 36 m + 4 g
constexpr uint32_t kItemDefinitions = 0x82BEB0F0;
constexpr uint32_t kDefaultName = 0x822A761C;
constexpr uint32_t kNameTexts = 0x82E55B08;  // + 4 (9 t + column)
constexpr Global<be<uint32_t>> kSaveData{0x82E95C64};

// Exchange flags and the request block of the session record.
constexpr Global<uint8_t> kTableArrived{0x8342D1F3};
constexpr Global<uint8_t> kAwaitingRequest{0x8342D1F6};
constexpr uint32_t kRequestBlock = 0x83C13468;
constexpr uint32_t kRequestMessage = 0x83C13478;
constexpr uint32_t kMembers = 0x83C13698;  // 16-byte entries, 64-bit id +0
constexpr uint32_t kPeers = 0x83C118A0;
constexpr uint32_t kPeerAddress = 228;
constexpr Global<be<uint32_t>> kNetwork{0x82E27BD8};
constexpr uint32_t kPort = 1000;

// One entry template: the fields the formula gives; the name and the
// enabled word are filled when the templates are built.
struct EntryTemplate {
  uint32_t index, group, row, column, item, order;
};
constexpr std::array<EntryTemplate, kItems> kTemplates = [] {
  std::array<EntryTemplate, kItems> rows{};
  for (uint32_t i = 0; i < kItems; ++i) {
    rows[i] = {i, (i / 21) % 3, (i / 7) % 3, i % 7, kFirstItem + i, i};
  }
  return rows;
}();

// Session message of the exchange (header written by the session layer).
constexpr uint32_t kMessageType = 12;
constexpr uint32_t kMessageSender = 13;
constexpr uint32_t kMessagePayload = 31;
constexpr uint32_t kPayloadCapacity = 512;
constexpr uint32_t kReplySize = kMessagePayload + kRecordSize;
constexpr uint32_t kAckSize = kMessagePayload;

uint32_t name_text(uint8_t* base, uint32_t item) {
  const uint32_t definition = guest::load_u32(base, kItemDefinitions + 4 * item);
  const int32_t text = static_cast<int32_t>(guest::load_u32(base, definition + 28));
  if (text == -1) return kDefaultName;
  const uint32_t save = kSaveData(base);
  const uint32_t column = save != 0 ? guest::load_u8(base, save + 4) : 0;
  return guest::load_u32(base, kNameTexts + 4 * (9 * static_cast<uint32_t>(text) + column));
}

// Header of a reply or acknowledgement to `request`, payload length `length`.
void build_reply(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t request, uint32_t size,
                 uint8_t kind, uint8_t length) {
  ctx.r3 = buffer;
  ctx.r4 = kMessageType;
  ctx.r5 = size;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_82519A98(ctx, base);
  guest::store_u8(base, buffer + 21, 0);
  guest::store_u16(base, buffer + 22, 0);
  guest::store_u8(base, buffer + 24, kind);
  guest::copy_guest(base, buffer + 25, request + 25, 4);
  guest::store_u8(base, buffer + 29, 0);
  guest::store_u8(base, buffer + 30, length);
}

// Queues `message` to the sender of `request` (no address for an unknown peer).
void send_to_sender(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t request) {
  ctx.r3 = kPeers;
  ctx.r4 = guest::load_u64(base, request + kMessageSender);
  sub_82519BF0(ctx, base);
  const uint32_t peer = guest::r32(ctx.r3);
  ctx.r3 = message;
  ctx.r4 = peer != 0 ? peer + kPeerAddress : 0;
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

// Sends the prepared request to every member but the last one in the list.
void send_requests(PPCContext& ctx, uint8_t* base) {
  const int32_t count = static_cast<int32_t>(call_answer(ctx, base, sub_82522FD0));
  for (int32_t i = 0; i < count - 1; ++i) {
    ctx.r3 = kPeers;
    ctx.r4 = guest::load_u64(base, kMembers + 16 * static_cast<uint32_t>(i));
    sub_82519BF0(ctx, base);
    const uint32_t peer = guest::r32(ctx.r3);
    if (peer == 0) continue;
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t address = frame.local(0x50);
    guest::store_u16(base, address, 2);
    guest::store_u16(base, address + 2, kPort);
    guest::store_u32(base, address + 4, guest::load_u32(base, peer + kPeerAddress));
    ctx.r3 = kNetwork(base);
    ctx.r4 = kRequestMessage;
    ctx.r5 = address;
    sub_82525BC8(ctx, base);
  }
}

// True while the session is still in phase 2, the phase the exchange runs
// in: once it leaves 2 the session has moved on and the exchange is over.
bool in_exchange_phase(uint8_t* base) {
  return guest::load_u32(base, kSessionRecord + kSessionPhase) == 2;
}

// The host's wait for a transfer poll of the request block: a frame at a
// time until `poll` answers nonzero, the phase leaves 2 or the session is
// interrupted. A member that never answers holds the host no longer than the
// members' own side of the exchange waits.
void wait_for_members(PPCContext& ctx, uint8_t* base, PPCFunc* poll) {
  while (call_answer(ctx, base, poll, kRequestBlock) == 0 && in_exchange_phase(base)) {
    if (!online_wait(ctx, base)) return;
  }
}

// After an interrupted exchange: until the phase leaves 2, a machine that the
// member walk makes host runs the host step and waits for it to close, and
// the others follow the target phase. A pass that moves nothing waits a
// frame, so that the network update can change the phase.
void resynchronise(PPCContext& ctx, uint8_t* base) {
  const uint32_t phase_word = kSessionRecord + kSessionPhase;
  const uint32_t target_word = kSessionRecord + kSessionTargetPhase;
  while (in_exchange_phase(base)) {
    const uint32_t phase = guest::load_u32(base, phase_word);
    const uint32_t target = guest::load_u32(base, target_word);
    if (call_answer(ctx, base, sub_82521008, kSessionRecord) != 0) {
      const bool left = guest::load_u32(base, kNetwork(base) + 280) == 0;
      call_answer(ctx, base, sub_8251F978, kSessionRecord, left ? 4 : 3);
      const uint32_t next = left ? 5 : 1;
      guest::store_u32(base, phase_word, next);
      guest::store_u32(base, target_word, next);
      while (call_answer(ctx, base, sub_8251FD88, kSessionRecord) == 0) wait_frame(ctx, base);
    } else if (phase != target) {
      call_answer(ctx, base, sub_8251FBB8, kSessionRecord, target);
    }
    if (guest::load_u32(base, phase_word) == phase &&
        guest::load_u32(base, target_word) == target) {
      wait_frame(ctx, base);
    }
  }
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Builds the local item record: the local session slot, and for each
// character the owned mask from the game state and the chosen entry; a
// choice that is not owned (64 and above never are) becomes the lowest owned
// entry, and a character who owns nothing gets entry 0 marked as owned.
PPC_FUNC_IMPL(__imp__sub_82598C58) {
  sub_82523298(ctx, base);
  guest::store_u8(base, kLocalRecord + kRecordSlot, static_cast<uint8_t>(ctx.r3));
  for (uint32_t c = 0; c < kCharacters; ++c) {
    uint64_t mask = guest::load_u64(base, kGameStateBlock + kOwnedMask + kProfileSize * c);
    const uint32_t stored = guest::load_u8(base, kGameStateBlock + kChosenEntry + c);
    uint32_t choice = stored;
    if (stored >= 64 || ((mask >> stored) & 1) == 0) {
      choice = kItems;
      for (uint32_t i = 0; i < kItems; ++i) {
        if ((mask >> i) & 1) {
          choice = i;
          break;
        }
      }
      if (choice == kItems) {
        choice = 0;
        mask |= 1;
      }
    }
    guest::store_u64(base, kLocalRecord + 8 * c, mask);
    guest::store_u32(base, kLocalRecord + kRecordChoices + 4 * c, choice);
  }
}

// Builds the 63 item entry templates: index, group, row, column, item id,
// order, the item's name text and a cleared enabled word.
PPC_FUNC_IMPL(__imp__sub_82597728) {
  for (const EntryTemplate& row : kTemplates) {
    const uint32_t entry = kEntryTemplates + kEntrySize * row.index;
    guest::store_u32(base, entry, row.index);
    guest::store_u32(base, entry + 4, row.group);
    guest::store_u32(base, entry + 8, row.row);
    guest::store_u32(base, entry + 12, row.column);
    guest::store_u32(base, entry + 16, row.item);
    guest::store_u32(base, entry + 20, row.order);
    guest::store_u32(base, entry + 24, name_text(base, row.item));
    guest::store_u32(base, entry + kEntryEnabled, 0);
  }
}

// Builds the item entry blocks of the four widgets from the four records at
// r3: each (widget, character) block is the templates with the owned entries
// enabled; the records' choices become the widgets' remembered positions.
PPC_FUNC_IMPL(__imp__sub_82598D38) {
  const uint32_t records = guest::r32(ctx.r3);
  sub_82597728(ctx, base);
  for (uint32_t m = 0; m < 4; ++m) {
    const uint32_t record = records + kRecordSize * m;
    for (uint32_t g = 0; g < kCharacters; ++g) {
      const uint32_t block = kEntryBlocks + kBlockSize * (kCharacters * m + g);
      guest::copy_guest(base, block, kEntryTemplates, kBlockSize);
      const uint64_t mask = guest::load_u64(base, record + 8 * g);
      for (uint32_t i = 0; i < kItems; ++i) {
        if ((mask >> i) & 1)
          guest::store_u32(base, block + kEntrySize * i + kEntryEnabled, kEntryOwned);
      }
    }
    guest::copy_guest(base, kListPositions + 36 * m, record + kRecordChoices, 36);
  }
}

// The exchange, on the caller's script fiber. A client raises the flag that
// lets the request handler answer and waits for the table; the host puts its
// own record into the table, asks the members for theirs, waits for the
// replies, builds the blocks and sends the table. Every wait ends once the
// session phase leaves 2 or the session is interrupted; after an interrupted
// session the phase handshake is brought on until the phase leaves 2. The
// host's own record is placed only for slots 0 to 3.
PPC_FUNC_IMPL(__imp__sub_82598758) {
  const int32_t role = static_cast<int32_t>(call_answer(ctx, base, sub_82522070));
  if (role == 0) {
    kTableArrived(base) = 0;
    kAwaitingRequest(base) = 1;
    while (in_exchange_phase(base) && kTableArrived(base) == 0) {
      if (!online_wait(ctx, base)) break;
    }
  } else if (role == 1) {
    sub_82598C58(ctx, base);
    const uint8_t slot = guest::load_u8(base, kLocalRecord + kRecordSlot);
    if (slot < kSessionSlots) {
      guest::copy_guest(base, kRecordTable + kRecordSize * slot, kLocalRecord, kRecordSize);
    }
    if (static_cast<int32_t>(call_answer(ctx, base, sub_82522070)) == 1) {
      guest::store_u32(base, kRequestBlock, 1);
      ctx.r5 = 0;
      call_answer(ctx, base, sub_825213C0, kRequestBlock, 1);
      send_requests(ctx, base);
    }
    wait_for_members(ctx, base, sub_825215E0);
    ctx.r3 = kRecordTable;
    sub_82598D38(ctx, base);
    ctx.r3 = kRequestBlock;
    ctx.r4 = 3;
    ctx.r5 = kRecordTable;
    ctx.r6 = kTableSize;
    sub_82521508(ctx, base);
    wait_for_members(ctx, base, sub_825216C8);
  }
  kTableArrived(base) = 0;
  kAwaitingRequest(base) = 0;
  if (session_interrupted(base)) resynchronise(ctx, base);
}

// Record request, r3 = message: while this machine waits to be asked, its
// local record goes back to the sender in a record reply. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82598A78) {
  const uint32_t request = guest::r32(ctx.r3);
  if (kAwaitingRequest(base) != 0) {
    sub_82598C58(ctx, base);
    guest::Frame frame(ctx, base, 0x280);
    const uint32_t reply = frame.local(0x50);
    build_reply(ctx, base, reply, request, kReplySize, 2, kRecordSize);
    ctx.r3 = reply + kMessagePayload;
    ctx.r4 = kPayloadCapacity;
    ctx.r5 = kLocalRecord;
    ctx.r6 = kRecordSize;
    sub_829EE7B8(ctx, base);
    send_to_sender(ctx, base, reply, request);
  }
  ctx.r3 = 0;
}

// Record reply at the host, r3 = message: the payload goes into the record
// table at the slot its record names; slots above 3 are ignored. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82598B58) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t payload = message + kMessagePayload;
  const uint8_t slot = guest::load_u8(base, payload + kRecordSlot);
  if (slot < kSessionSlots) {
    guest::copy_guest(base, kRecordTable + kRecordSize * slot, payload, kRecordSize);
  }
  ctx.r3 = 0;
}

// Record table at a client, r3 = message: builds the entry blocks from its
// four records, marks the table arrived and acknowledges it to the sender.
PPC_FUNC_IMPL(__imp__sub_82598B98) {
  const uint32_t message = guest::r32(ctx.r3);
  ctx.r3 = message + kMessagePayload;
  sub_82598D38(ctx, base);
  kTableArrived(base) = 1;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t ack = frame.local(0x50);
  build_reply(ctx, base, ack, message, kAckSize, 0, 0);
  send_to_sender(ctx, base, ack, message);
}

// Session event relay, r3 = listener {callback table, pending byte +4, event
// +8, detail +12}: events 0, 1, 3-8 notify slot 1 of the callback table
// (event 0 as 1, or 5 with a detail; 1 as 2; 3 as 4; 4 as 10; 5-8 as 6-9)
// after clearing the pending flag; event 10 only clears the flag. r3 = 1
// for events 0, 1 and 5, else 0.
PPC_FUNC_IMPL(__imp__sub_82598E70) {
  const uint32_t listener = guest::r32(ctx.r3);
  const int32_t event = static_cast<int32_t>(guest::load_u32(base, listener + 8));
  constexpr int32_t kNotification[] = {1, 2, 0, 4, 10, 6, 7, 8, 9, 0, 0};
  int32_t notification = 0;
  if (event >= 0 && event <= 10) notification = kNotification[event];
  if (event == 0 && guest::load_u32(base, listener + 12) != 0) notification = 5;
  if (event == 10 || notification != 0) {
    if (guest::load_u8(base, listener + 4) != 0) guest::store_u8(base, listener + 4, 0);
  }
  if (notification != 0) {
    const uint32_t table = guest::load_u32(base, listener);
    ctx.r3 = listener;
    ctx.r4 = static_cast<uint32_t>(notification);
    guest::call_indirect(ctx, base, guest::load_u32(base, table + 4));
  }
  ctx.r3 = (event == 0 || event == 1 || event == 5) ? 1 : 0;
}
