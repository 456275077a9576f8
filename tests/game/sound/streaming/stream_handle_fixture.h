// HandleTest: LibraryTest with the global lock up, one stream handle in the
// table with an audio stream, its format record and an output slot, and the
// neighbours a handle reaches that are not translated yet answered from
// those records the way their own layers define them (the voice operations
// on the voice records). Every such call is logged with its first three
// arguments.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "library_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/streaming/output_slots.h"
#include "sound/streaming/stream_handles.h"
#include "voice_operations_fake.h"

namespace velra::test {

struct NeighbourCall {
  uint32_t address;
  uint32_t r3;
  int32_t r4;
  int32_t r5;
  bool operator==(const NeighbourCall&) const = default;
};

class HandleTest : public LibraryTest {
 protected:
  static constexpr uint32_t kHandle = game::streaming::stream_handle(3);
  static constexpr uint32_t kStream = 0x83100000;  // AudioStream
  static constexpr uint32_t kFormat = 0x83100200;  // its StreamFormatRecord
  static constexpr uint32_t kSlot = 0x83100400;    // StreamOutputSlot
  static constexpr uint32_t kVoice = 0x83200000;   // its StreamVoice, once given

  void SetUp() override {
    LibraryTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    using H = game::streaming::StreamHandle;
    put_u8(kHandle + H::kInUse, 1);
    put_u8(kHandle + H::kChannels, 2);
    put_u32(kHandle + H::kStream, kStream);
    put_u32(kHandle + H::kOutputSlot, kSlot);
    put_u32(kStream + 4, kFormat);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), static_cast<int32_t>(c.r4), static_cast<int32_t>(c.r5)});
      if (auto answer = answers.find(address); answer != answers.end()) {
        answer->second(c, b);
      } else if (!answer_voice_operation(address, c, b)) {
        answer_from_records(address, c);
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    LibraryTest::TearDown();
  }

  // The stream's own answers, read from its records.
  void answer_from_records(uint32_t address, PPCContext& c) {
    const uint32_t stream = guest::r32(c.r3);
    const uint32_t format = u32(stream + 4);
    const bool decoding =
        static_cast<int32_t>(u32(format + 192)) > 0 && (u8(stream + 1) == 2 || u8(stream + 1) == 3);
    auto answer = [&](int32_t value) { c.r3 = guest::sign_extend(value); };
    switch (address) {
      case 0x829B1DF8: return answer(static_cast<int32_t>(u32(stream + 48)));
      case 0x829B1E10: put_u32(stream + 156, guest::r32(c.r4)); return answer(guest::r32(c.r4));
      case 0x829B1E48: return answer(static_cast<int32_t>(u32(format + 20)));
      case 0x829B1E50: return answer(static_cast<int8_t>(u8(format + 14)));
      case 0x829B89B8: {  // r3 = the record
        const uint16_t a = u16(stream + 152), d = u16(stream + 156);
        return answer(a == 2 && d == 2 ? 4 : a == 2 && d == 1 ? 8 : a == 1 && d == 2 ? 4 : 16);
      }
      case 0x829B1E68: return answer(static_cast<int32_t>(u32(format + 24)));
      case 0x829B1E80: return answer(stream == 0 ? 0 : static_cast<int32_t>(u32(format + 44)));
      case 0x829B1EA0: return answer(static_cast<int32_t>(u32(format + 52)));
      case 0x829B1EA8: return answer(decoding ? static_cast<int16_t>(u16(format + 212)) : 0);
      // The format record's own accessors (r3 = the record).
      case 0x829B8A40: return answer(static_cast<int32_t>(u32(stream + 192)));
      case 0x829B8A48: return answer(static_cast<int16_t>(u16(stream + 212)));
      case 0x829B8A50:
        return answer(static_cast<int16_t>(u16(stream + 214 + 2 * guest::r32(c.r4))));
      case 0x829B1F08:
        return answer(decoding ? static_cast<int16_t>(u16(format + 214 + 2 * guest::r32(c.r4)))
                               : -128);
      default: return;
    }
  }

  // Gives the handle's slot a live voice of one frame per slot, with the
  // sound output (its lock) up.
  void give_slot_a_voice() {
    using V = game::streaming::StreamVoice;
    sub_829AD178(ctx, base);
    put_u32(kSlot + game::streaming::StreamOutputSlot::kVoice, kVoice);
    put_u32(kVoice + V::kLive, 1);
    put_u32(kVoice + V::kFramesPerSlot, 1);
  }

  // The calls logged to one address.
  std::vector<NeighbourCall> calls_to(uint32_t address) const {
    std::vector<NeighbourCall> found;
    for (const auto& call : calls) {
      if (call.address == address) found.push_back(call);
    }
    return found;
  }
  std::string last_error() const { return string_at(game::streaming::kLastError); }

  std::vector<NeighbourCall> calls;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> answers;
};

}  // namespace velra::test
