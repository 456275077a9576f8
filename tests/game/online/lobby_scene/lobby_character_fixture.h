// Fixture of the lobby character tests: the image constants the character
// code reads, a character's motion tables with clips of chosen frame counts
// and loop ranges, and a model binding object whose four components log the
// method slots called on them (with r4 and f1) and answer what the test sets.
#pragma once

#include <cmath>
#include <utility>
#include <numbers>
#include <vector>

#include "online/lobby_scene/lobby_anim_player.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class LobbyCharacterFixture : public AnsweredCallsFixture {
 public:
  // Motion tables: clips, parameters and event lists, each a count and the
  // entries' addresses.
  static constexpr uint32_t kClipTable = 0x83E00000;
  static constexpr uint32_t kParamTable = 0x83E00400;
  static constexpr uint32_t kEventTable = 0x83E00800;
  static constexpr uint32_t kParams = 0x83E01000;  // 16 bytes each
  static constexpr uint32_t kClips = 0x83E10000;   // 0x1000 each
  static constexpr uint32_t kFrameBytes = 16;
  // Binding components, their method tables and the code of their slots.
  static constexpr uint32_t kComponents = 0x83E40000;  // 0x100 each, table at +0x40
  static constexpr uint32_t kSlotCode = 0x82A78800;

  struct SlotCall {
    uint32_t component;  // 1 to 4 for the words +4, +8, +12, +16
    uint32_t slot;
    uint64_t r4;
    double f1;
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 1.0f);  // K1
    put_f32(0x820021E4, 1.0f);  // w of a translation matrix
    put_f32(0x821CE4A4, 0.5f);  // binding time step
    put_f64(0x823EB800, 0.0);   // time taken for a negative one
    put_f32(0x823EB9AC, static_cast<float>(2 * std::numbers::pi / 65536));    // units to radians
    put_f32(0x823EBD88, static_cast<float>(65536 / (2 * std::numbers::pi)));  // and back
    for (uint32_t r = 0; r < 4; ++r) put_f32(0x82B77110 + 20 * r, 1.0f);      // identity
  }

  static uint32_t actor(uint32_t i) { return game::online::lobby_actor_address(i); }
  static uint32_t player(uint32_t i) { return actor(i) + 108; }
  static uint32_t clip(uint32_t n) { return kClips + 0x1000 * n; }
  static uint32_t params(uint32_t n) { return kParams + 16 * n; }
  game::online::LobbyActor& rec(uint32_t i) { return game::online::lobby_actor(base, i); }
  game::online::LobbyAnimPlayer& pl(uint32_t i) {
    return game::online::lobby_anim_player(base, actor(i));
  }

  // Motion tables of `count` animations for character i; animation n's clip
  // has frames[n] frames (root x = 10 k + n, z = -3 k of frame k), loop range
  // 0 to 0 (no loop) until set.
  void motion(uint32_t i, const std::vector<int32_t>& frames, bool with_events = false) {
    const uint32_t count = static_cast<uint32_t>(frames.size());
    put_u32(kClipTable, count);
    put_u32(kParamTable, count);
    put_u32(kEventTable, with_events ? count : 0);
    for (uint32_t n = 0; n < count; ++n) {
      put_u32(kClipTable + 4 + 4 * n, clip(n));
      put_u32(kParamTable + 4 + 4 * n, params(n));
      put_u32(clip(n), static_cast<uint32_t>(frames[n]));
      put_u32(clip(n) + 4, kFrameBytes);
      for (int32_t k = 0; k < frames[n] && k < 200; ++k) {
        const uint32_t f = clip(n) + 8 + kFrameBytes * static_cast<uint32_t>(k);
        put_f32(f, static_cast<float>(10 * k + static_cast<int32_t>(n)));
        put_f32(f + 8, static_cast<float>(-3 * k));
      }
    }
    put_u32(actor(i) + 296, kClipTable + 4);
    put_u32(actor(i) + 300, kParamTable + 4);
    put_u32(actor(i) + 304, with_events ? kEventTable + 4 : 0);
    rec(i).index = static_cast<uint8_t>(i);
    pl(i).animation = -1;
    pl(i).queued_animation = -1;
  }
  void loop(uint32_t n, int16_t start, int16_t end) {
    put_u16(params(n), static_cast<uint16_t>(start));
    put_u16(params(n) + 2, static_cast<uint16_t>(end));
  }
  void binding_params(uint32_t n, int16_t set, int16_t start, int16_t end, int16_t ext) {
    put_u16(params(n) + 4, static_cast<uint16_t>(set));
    put_u16(params(n) + 6, static_cast<uint16_t>(start));
    put_u16(params(n) + 8, static_cast<uint16_t>(end));
    put_u16(params(n) + 10, static_cast<uint16_t>(ext));
  }

  // The binding object of character i with four logging components. The
  // list component (+12) answers `list_count` for slot 9 and element
  // 0x100 + k for slot 10; as the channel store it gives element
  // `failing_element` one channel that cannot be faded (so applying that
  // element answers 0) and every other element none.
  uint32_t binding(uint32_t i, uint32_t list_count = 0) {
    const uint32_t b = game::online::kLobbyBindingObjects + 32 * i;
    for (uint32_t c = 1; c <= 4; ++c) {
      const uint32_t object = kComponents + 0x100 * c;
      const uint32_t table = object + 0x40;
      put_u32(b + 4 * c, object);
      put_u32(object, table);
      for (uint32_t slot = 0; slot < 32; ++slot) put_u32(table + 4 * slot, code(c, slot));
    }
    list_size = list_count;
    if (fakes_made) return b;
    fakes_made = true;
    for (const auto& [c, slot] : kLoggedSlots) {
      fake(code(c, slot), [this, c, slot](PPCContext& x, uint8_t*) {
        slot_calls.push_back({c, slot, x.r4, x.f1});
        x.r3 = 0;
        if (c == 3 && slot == 9) x.r3 = list_size;
        if (c == 3 && slot == 10) x.r3 = 0x100 + x.r4;
        if (c == 3 && slot == 11) x.r3 = guest::r32(x.r4) == failing_element ? 2 : 0;
        if (c == 3 && slot == 7) x.f1 = 1.0;
      });
    }
    return b;
  }
  static uint32_t code(uint32_t component, uint32_t slot) {
    return kSlotCode + 0x80 * component + 4 * slot;
  }
  std::vector<SlotCall> calls_of(uint32_t component, uint32_t slot) const {
    std::vector<SlotCall> out;
    for (const SlotCall& c : slot_calls)
      if (c.component == component && c.slot == slot) out.push_back(c);
    return out;
  }

  // Slots logged per component (1 to 4): the data holder's set lookup;
  // the animator's reset, time and update; the list's count and element and,
  // as channel store, its channel count, value and check; the draw part's
  // update.
  static constexpr std::pair<uint32_t, uint32_t> kLoggedSlots[] = {
      {1, 5}, {2, 24}, {2, 11}, {2, 22}, {3, 9}, {3, 10}, {3, 11}, {3, 7}, {3, 15}, {4, 7}};

  std::vector<SlotCall> slot_calls;
  uint64_t list_size = 0;
  uint32_t failing_element = 0;
  bool fakes_made = false;
};

}  // namespace velra::test
