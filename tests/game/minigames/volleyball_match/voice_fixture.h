// Fixture of the voice reaction and teamwork praise tests: four players of
// distinct girls, call rows that let every girl speak, draws of the voice
// generator chosen by the test, and the replay's talk slots, where every
// played voice is filed as {cue, word}.
#pragma once

#include <utility>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr uint32_t kVoiceRandom = 0x83CAACD0;
constexpr uint32_t kPartnerCallTable = 0x82B1DA88;
constexpr uint32_t kTalkRecord = 0x83A40000;  // the replay's current frame record, for the test
constexpr uint32_t kCurrentFrameRecord = 0x83420600;
constexpr uint8_t kGirls[4] = {1, 4, 6, 2};

class VoiceFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t p = 0; p < 4; ++p) {
      character(base, p).code = static_cast<uint8_t>(p);
      put_u8(kGirlMap + p, kGirls[p]);
      // No entry of a call row ends the speech unless a test says so.
      for (uint32_t n = 0; n < 9; ++n)
        set_choice(pair_entry(kPartnerCallTable, p, n), 0xFFFFFFFF, 0);
    }
    put_u32(kCurrentFrameRecord, kTalkRecord);
    for (uint32_t a = kTalkRecord; a < kTalkRecord + 4 * 48; a += 4) put_u32(a, 0xFFFFFFFF);
    voice_draws({});
  }

  // The tempered words the voice generator gives next (then zeros).
  void voice_draws(const std::vector<uint32_t>& words) {
    for (uint32_t i = 0; i < 600; ++i) {
      put_u32(kVoiceRandom + 4 * i, untempered_word(i < words.size() ? words[i] : 0));
    }
    put_u32(kVoiceRandom + 2496, kVoiceRandom);
    put_u32(kVoiceRandom + 2500, 600);
  }
  uint32_t voice_draws_made() const { return (u32(kVoiceRandom + 2496) - kVoiceRandom) / 4; }

  void set_choice(uint32_t at, uint32_t event, uint16_t value) {
    put_u32(at, event);
    put_u16(at + 4, value);
  }
  // Entry [g(p)][n] of a 9 x 9 table of choices.
  static uint32_t pair_entry(uint32_t table, uint32_t p, uint32_t n) {
    return table + 72 * kGirls[p] + 8 * n;
  }
  // Entry [g(p)][g(q)].
  static uint32_t girls_entry(uint32_t table, uint32_t p, uint32_t q) {
    return pair_entry(table, p, kGirls[q]);
  }

  // The voices filed for player p: {cue, word} per used talk slot.
  std::vector<std::pair<uint32_t, uint32_t>> said(uint32_t p) const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t s = 0; s < 4; ++s) {
      const uint32_t cue = u32(kTalkRecord + 48 * p + 16 + 4 * s);
      if (cue == 0xFFFFFFFF) break;
      out.emplace_back(cue, u32(kTalkRecord + 48 * p + 32 + 4 * s));
    }
    return out;
  }
  std::vector<uint32_t> cues(uint32_t p) const {
    std::vector<uint32_t> out;
    for (const auto& s : said(p)) out.push_back(s.first);
    return out;
  }

  VoiceReactionRecord& voice(uint32_t p) {
    return guest::at<VoiceReactionRecord>(base, kVoiceReactions + 24 * p);
  }
  VolleyMovePlan& plan(uint32_t p) {
    return guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * p);
  }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * t);
  }

  void play(uint32_t p, uint32_t event, uint16_t value) {
    ctx.r3 = p;
    ctx.r4 = guest::sign_extend(static_cast<int32_t>(event));
    ctx.r5 = value;
    sub_8268F768(ctx, base);
  }
};

}  // namespace velra::test
