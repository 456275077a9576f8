// Fixture of the intro, reaction and idle player routines: the random draws,
// girls and their motion lists as small guest data, the pick records, and the
// voices the players say as the replay's talk slots file them.
#pragma once

#include <cstdint>
#include <vector>

#include "minigames/volleyball/random_draws.h"
#include "minigames/volleyball_match/repeat_free_pick.h"
#include "player_frame_fixture.h"

namespace velra::test {

class PlayerRoutinesTest : public PlayerFrameTest {
 protected:
  static constexpr uint32_t kListArea = 0x82F40000;  // the lists the tests lay out
  static constexpr uint32_t kVoiceReaction = 0x8268F768;
  static constexpr uint32_t kPartnerCallRows = 0x82B1DA88;  // 9 x 9 {event, value} by girl
  static constexpr uint32_t kCurrentFrameRecord = 0x83420600;
  static constexpr uint32_t kTalkRecord = 0x83A40000;  // the replay's frame record, for the test
  static constexpr uint32_t kVoiceRandom = 0x83CAACD0;

  void SetUp() override {
    PlayerFrameTest::SetUp();
    next_list_ = kListArea;
  }

  // Player p plays girl `girl` (through character code 10 + p).
  void set_girl(uint32_t p, uint8_t girl) {
    character(base, p).code = static_cast<uint8_t>(10 + p);
    put_u8(kGirlMap + 10 + p, girl);
  }
  // A list of u16 ids ended by 0xFFFF, laid out in the list area; answers its address.
  uint32_t put_list(const std::vector<uint16_t>& ids) {
    const uint32_t at = next_list_;
    for (uint32_t k = 0; k < ids.size(); ++k) put_u16(at + 2 * k, ids[k]);
    put_u16(at + 2 * static_cast<uint32_t>(ids.size()), 0xFFFF);
    next_list_ += 2 * static_cast<uint32_t>(ids.size()) + 16;
    return at;
  }
  // Column `column` of girl `girl`'s motion lists is `ids`; answers its address.
  uint32_t put_column(uint8_t girl, uint32_t column, const std::vector<uint16_t>& ids) {
    const uint32_t at = put_list(ids);
    put_u32(kGirlMotionLists + 36u * girl + 4 * column, at);
    return at;
  }
  // The second id of list id `id`.
  void put_second_id(uint16_t id, uint16_t second) { put_u16(0x82AE2260 + 2u * id, second); }
  void draws(const std::vector<uint32_t>& values) { set_draws(base, values); }
  uint32_t draws_taken() const { return draws_made(base); }

  uint32_t pick(uint32_t p) const { return game::volleyball::pick_record_address(p); }
  std::vector<uint8_t> bytes(uint32_t at, uint32_t n) const {
    std::vector<uint8_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(u8(at + k));
    return out;
  }
  // Every girl may speak (no call row holds an event of 0), the voice
  // generator gives zeros, and the voices are filed in a frame record of the
  // test's own: a said voice shows as {player, cue}, the cue being the event
  // itself for an event outside the random-event table.
  void hear_voices() {
    for (uint32_t at = kPartnerCallRows; at < kPartnerCallRows + 9 * 72; at += 8) {
      put_u32(at, 0xFFFFFFFF);
    }
    for (uint32_t i = 0; i < 600; ++i) put_u32(kVoiceRandom + 4 * i, 0);
    put_u32(kVoiceRandom + 2496, kVoiceRandom);
    put_u32(kVoiceRandom + 2500, 600);
    put_u32(kCurrentFrameRecord, kTalkRecord);
    clear_talk_slots();
    hearing_ = true;
  }
  struct Voice {
    uint32_t player, cue;
    bool operator==(const Voice&) const = default;
  };
  // The voices filed since the last call, by player and slot; the slots are
  // emptied again. Nothing before hear_voices.
  std::vector<Voice> voices_heard() {
    std::vector<Voice> out;
    if (!hearing_) return out;
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      for (uint32_t s = 0; s < 4; ++s) {
        const uint32_t cue = u32(kTalkRecord + 48 * p + 16 + 4 * s);
        if (cue != 0xFFFFFFFF) out.push_back({p, cue});
      }
    }
    clear_talk_slots();
    return out;
  }

  // The r3 values of the calls of routine `address` so far.
  std::vector<std::string> calls(uint32_t address) const { return calls_of({address}); }

 private:
  void clear_talk_slots() {
    for (uint32_t a = kTalkRecord; a < kTalkRecord + 4 * 48; a += 4) put_u32(a, 0xFFFFFFFF);
  }

  uint32_t next_list_ = kListArea;
  bool hearing_ = false;
};

}  // namespace velra::test
