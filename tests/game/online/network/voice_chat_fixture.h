// Fixture of the voice-chat tests: the VoiceChat record with its talker
// tables in place, a fake voice engine in guest memory whose operations are
// test functions (they log their calls, hand out captured voice and consume
// submitted voice as the test says), the online user's privileges and the
// session's peer records, and the game socket open with its datagrams caught.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "../session/game_socket.h"
#include "online/network/network_root.h"
#include "online/network/voice_chat.h"
#include "online/session/net_records.h"
#include "platform/net/net.h"
#include "platform/xam/mute_list.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class VoiceChatTest : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kEngine = 0x83E60000;
  static constexpr uint32_t kEngineTable = kEngine + 0x100;
  static constexpr uint32_t kEntryCode = 0x8241A000;  // entry n at kEntryCode + 4n
  static constexpr uint32_t kIdProvider = 0x8241A100;
  static constexpr uint32_t kCloseHandle = 0x82525778;
  static constexpr uint64_t kLocalId = 0x0009000A000B000Cull;
  static constexpr uint64_t kA = 0x1111000000000001ull;
  static constexpr uint64_t kB = 0x2222000000000002ull;
  static constexpr uint64_t kC = 0x3333000000000003ull;
  static constexpr uint64_t kD = 0x4444000000000004ull;

  // One call of an engine operation: its entry and the arguments it takes
  // after the engine (0 for the others).
  struct EngineCall {
    uint32_t entry;
    uint64_t r4, r5, r6, r7;
    bool operator==(const EngineCall&) const = default;
  };
  // One message sent to a list: the datagrams of equal bytes sent one after
  // another (a send to a list gives one per address).
  struct Sent {
    std::vector<uint8_t> message;  // as many bytes as its length fields say
    std::vector<uint32_t> to;      // the IPv4 addresses, in order
  };
  // One chunk offered to the engine's playback (or a queued packet).
  struct Offer {
    uint64_t id;
    std::vector<uint8_t> bytes;
    bool operator==(const Offer&) const = default;
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    platform::xam::ClearMuteLists();
    using game::online::kVoiceChat;
    // The record's initial image: talker tables, the queue's slot pointer.
    put_u32(game::online::kLocalTalkerTable, 0x8252EDB8);
    put_u32(game::online::kLocalTalkerTable + 4, 0x8252E918);
    put_u32(game::online::kRemoteTalkerTable, 0x8252F880);
    put_u32(game::online::kRemoteTalkerTable + 4, 0x8252E930);
    put_u32(game::online::kLocalTalkers, game::online::kLocalTalkerTable);
    for (uint32_t i = 0; i < 3; ++i)
      put_u32(game::online::kRemoteTalkers + 24 * i, game::online::kRemoteTalkerTable);
    put_u32(kVoiceChat + 672, kVoiceChat + 224);
    put_u32(kVoiceChat + 4, 0xFFFFFFFF);
    put_u32(game::online::kVoiceLocalIdProvider, kIdProvider);
    fake(kIdProvider, std::function<void(PPCContext&, uint8_t*)>(
                          [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    // The online user: user 0 with the voice privilege.
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    user().user_index = 0;
    privilege(0, 252, 1, 1);
    put_engine_table();
    open_game_socket(ctx, base, game::online::kNetworkRoot);
    platform::net::ObserveSends([this](const platform::net::Datagram& d) {
      if (sent.empty() || sent.back().message != d.bytes) sent.push_back(Sent{d.bytes, {}});
      sent.back().to.push_back(d.ip);
    });
    // The handle close as it is meant: -1 in the word.
    answers[kCloseHandle] = [](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r3), 0xFFFFFFFF);
      c.r3 = 0;
    };
  }
  void TearDown() override {
    platform::net::ObserveSends({});
    platform::net::Reset();
    platform::xam::ClearMuteLists();
    AnsweredCallsFixture::TearDown();
  }

  game::online::VoiceChat& chat() { return game::online::voice_chat(base); }
  game::online::LocalPlayerRecord& user() { return game::online::network_root(base).user; }
  void privilege(uint32_t slot, uint32_t id, uint32_t granted, uint32_t succeeded) {
    user().privileges[slot].id = id;
    user().privileges[slot].granted = granted;
    user().privileges[slot].succeeded = succeeded;
  }
  void start_engine() { chat().engine = kEngine; }

  // A registered local talker for the user in slot 0.
  void put_local(uint32_t user_index, uint32_t muted) {
    auto& l = chat().local.items[0];
    l.user_index = user_index;
    l.muted = muted;
    l.registered = 1;
    chat().local.count = 1;
  }
  // Remote talkers for the ids, in slot order, with their muted flags.
  void put_remotes(const std::vector<uint64_t>& ids, const std::vector<uint32_t>& muted = {}) {
    for (uint32_t i = 0; i < ids.size(); ++i) {
      chat().remote.items[i].player_id = ids[i];
      chat().remote.items[i].muted = i < muted.size() ? muted[i] : 0;
    }
    chat().remote.count = static_cast<uint32_t>(ids.size());
  }
  std::vector<uint64_t> remote_ids() {
    std::vector<uint64_t> ids;
    for (uint32_t i = 0; i < chat().remote.count; ++i)
      ids.push_back(chat().remote.items[i].player_id);
    return ids;
  }
  // Peer records in use with the ids; record i has the address word
  // 0x0A000001 + i.
  void put_peers(const std::vector<uint64_t>& ids) {
    auto& table = game::online::peer_table(base);
    for (uint32_t i = 0; i < ids.size(); ++i) {
      table.peers[i].id = ids[i];
      table.peers[i].address = 0x0A000001 + i;
    }
    table.count = static_cast<uint32_t>(ids.size());
  }
  // The outgoing buffer holding `bytes`, started at `tick`.
  void put_outgoing(const std::vector<uint8_t>& held, uint32_t tick) {
    put_bytes(game::online::kOutgoingVoice, held.data(), held.size());
    chat().outgoing.bytes.count = static_cast<uint32_t>(held.size());
    chat().outgoing.tick = tick;
  }
  // Queued packets from the oldest, starting in slot `oldest`.
  void put_queue(uint32_t oldest, const std::vector<Offer>& packets) {
    for (uint32_t i = 0; i < packets.size(); ++i) {
      auto& p = chat().queue.slots[(oldest + i) % 4];
      put_bytes(game::online::kVoiceQueue + 112 * ((oldest + i) % 4), packets[i].bytes.data(),
                packets[i].bytes.size());
      p.bytes.count = static_cast<uint32_t>(packets[i].bytes.size());
      p.sender = packets[i].id;
    }
    chat().queue.oldest = oldest;
    chat().queue.count = static_cast<uint32_t>(packets.size());
  }
  // The queued packets from the oldest.
  std::vector<Offer> queued() {
    std::vector<Offer> out;
    for (uint32_t i = 0; i < chat().queue.count; ++i) {
      const uint32_t slot = (chat().queue.oldest + i) % 4;
      const auto& p = chat().queue.slots[slot];
      out.push_back({p.sender, bytes(game::online::kVoiceQueue + 112 * slot, p.bytes.count)});
    }
    return out;
  }
  // n bytes first, first + 1, ...
  static std::vector<uint8_t> run(uint8_t first, uint32_t n) {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
  }
  std::vector<uint32_t> entries_called() const {
    std::vector<uint32_t> out;
    for (const EngineCall& c : engine_calls) out.push_back(c.entry);
    return out;
  }
  std::vector<EngineCall> calls_of(uint32_t entry) const {
    std::vector<EngineCall> out;
    for (const EngineCall& c : engine_calls)
      if (c.entry == entry) out.push_back(c);
    return out;
  }
  uint32_t call(void (*routine)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4 = 0,
                uint64_t r5 = 0, uint64_t r6 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }

  // What the fake engine answers.
  std::map<uint32_t, uint32_t> engine_result;  // per entry; 0 when absent
  std::set<uint32_t> local_talking;            // users talking
  std::set<uint64_t> remote_talking;           // players talking
  std::deque<std::vector<uint8_t>> captured;   // user 0's reads, one chunk each
  std::function<uint32_t(uint32_t)> consume = [](uint32_t offered) { return offered; };
  std::vector<EngineCall> engine_calls;
  std::vector<Offer> offers;
  std::vector<Sent> sent;

 private:
  void put_engine_table() {
    put_u32(kEngine, kEngineTable);
    for (uint32_t entry = 0; entry < 22; ++entry)
      put_u32(kEngineTable + 4 * entry, kEntryCode + 4 * entry);
    for (uint32_t entry : {1u, 3u, 4u, 5u, 8u, 9u, 10u, 11u, 14u, 15u, 18u, 19u, 20u, 21u}) {
      fake(kEntryCode + 4 * entry,
           std::function<void(PPCContext&, uint8_t*)>(
               [this, entry](PPCContext& c, uint8_t* b) { engine_entry(entry, c, b); }));
    }
  }
  void engine_entry(uint32_t entry, PPCContext& c, uint8_t* b) {
    // Only the arguments the entry takes are kept.
    const uint32_t taken = entry == 1 || entry == 18 ? 0
                           : entry == 8 || entry == 9 || entry == 11 || entry == 14 || entry == 15
                               ? 1
                           : entry == 10 || entry == 19 ? 4
                                                        : 3;
    engine_calls.push_back({entry, taken > 0 ? c.r4 : 0, taken > 1 ? c.r5 : 0, taken > 2 ? c.r6 : 0,
                            taken > 3 ? c.r7 : 0});
    const auto preset = engine_result.find(entry);
    uint32_t result = preset != engine_result.end() ? preset->second : 0;
    switch (entry) {
      case 14: result = local_talking.count(guest::r32(c.r4)) ? 1 : 0; break;
      case 15: result = remote_talking.count(c.r4) ? 1 : 0; break;
      case 18:
        result = captured.empty() ? 0 : 1;  // user 0 only
        break;
      case 19:
        if (result == 0 && !captured.empty()) {
          const std::vector<uint8_t> chunk = captured.front();
          captured.pop_front();
          guest::copy_to_guest(b, guest::r32(c.r5), chunk.data(), chunk.size());
          guest::store_u32(b, guest::r32(c.r6), static_cast<uint32_t>(chunk.size()));
        }
        break;
      case 21:
        if (result == 0 || static_cast<int32_t>(result) > 0) {
          const uint32_t offered = guest::load_u32(b, guest::r32(c.r6));
          const uint32_t taken = consume(offered);
          Offer o{c.r4, {}};
          o.bytes.resize(offered);
          guest::copy_from_guest(b, guest::r32(c.r5), o.bytes.data(), offered);
          offers.push_back(o);
          guest::store_u32(b, guest::r32(c.r6), taken);
        }
        break;
      default: break;
    }
    c.r3 = result;
  }
};

}  // namespace velra::test
