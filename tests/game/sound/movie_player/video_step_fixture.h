// VideoStepTest: GameTest with one decoder instance whose video component
// has a picture store, an input channel and an output channel, and a decoder
// core in use behind the store. The input's chunk buffer is a fake buffer
// object over a model of the input's readable data (two regions of a ring,
// consumed from the head); the core's header layer reads the same data through
// it. Memory ports and header builders serve the tests that hand the core a
// block in memory. Every least-form call is recorded; a least form answers
// what the test puts in `answers`, after its `actions` ran.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "game_test.h"
#include "sound/video_decoder/header_layer_fixture.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/time_records.h"
#include "sound/movie_player/video_component_records.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/video_decoder/stream_slots.h"

namespace velra::test {

class VideoStepTest : public GameTest {
 protected:
  using VDI = game::movie_player::MoviePlayer;
  using Q = game::movie_player::PictureStore;

  static constexpr uint32_t kInstance = 0x40100000;
  static constexpr uint32_t kStore = 0x40110000;
  static constexpr uint32_t kCore = 0x40120000;
  static constexpr uint32_t kRing = 0x40200000;    // the input's ring memory
  static constexpr uint32_t kBuffer = 0x40300000;  // the fake chunk buffer
  static constexpr uint32_t kBufferTable = 0x40300100;
  static constexpr uint32_t kTake = 0x82A70100, kGiveBack = 0x82A70104, kPass = 0x82A70108;
  static constexpr uint32_t kHeld = 0x82A7010C, kIdentity = 0x82A70110;
  static constexpr uint32_t kBufferIdentity = 0x5EED0B1D;
  static constexpr uint32_t kInput = 1, kOutput = 3;
  using StreamSlot = game::movie_player::StreamSlot;
  static constexpr uint32_t kInputSlot = game::movie_player::channel_address(kInstance, kInput);

  // A word of guest memory the tests read and set like a variable.
  class Word {
   public:
    Word(VideoStepTest* test, uint32_t address) : test_(test), address_(address) {}
    operator uint32_t() const { return test_->u32(address_); }
    Word& operator=(uint32_t v) {
      test_->put_u32(address_, v);
      return *this;
    }
    Word& operator+=(uint32_t v) { return *this = static_cast<uint32_t>(*this) + v; }

   private:
    VideoStepTest* test_;
    uint32_t address_;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kInstance + VDI::kState, 4);
    put_u32(kInstance + VDI::kPictureStore, kStore);
    put_u32(kInstance + VDI::kInputChannel, kInput);
    put_u32(kInstance + VDI::kOutputChannel, kOutput);
    put_u32(kStore + Q::kCore, kCore);
    // The core is a decoder instance in use: it passes the instance check.
    put_u32(kCore + game::movie_player::VideoDecoderInstance::kState, 2);
    put_u32(kStore + Q::kAcceptedClasses, game::movie_player::StartCodeClass::kAcceptSequence);
    put_u32(kBuffer, kBufferTable);
    put_u32(kBuffer + 4, 1);  // in use
    put_u32(kBufferTable + 24, kTake);
    put_u32(kBufferTable + 28, kGiveBack);
    put_u32(kBufferTable + 32, kPass);
    put_u32(kBufferTable + 16, kIdentity);
    put_u32(kBufferTable + 36, kHeld);
    put_u32(game::video_decoder::kRingReaderIdentity, kBufferIdentity);
    // Take hands out the data after what is already taken: the rest of
    // region 0, then region 1; give back and pass settle what was taken.
    fake(kTake, [this](PPCContext& c, uint8_t*) {
      const uint32_t out = guest::r32(c.r6);
      const int32_t most = static_cast<int32_t>(guest::r32(c.r5));
      const int32_t in0 = std::max(0, length0 - taken);
      uint32_t at = address0 + static_cast<uint32_t>(taken);
      int32_t n = std::min(most, in0);
      if (in0 == 0) {
        const int32_t past = taken - std::max(length0, 0);
        at = address1 + static_cast<uint32_t>(past);
        n = std::min(most, std::max(0, length1 - past));
      }
      put_u32(out, n > 0 ? at : 0);
      put_u32(out + 4, static_cast<uint32_t>(std::max(n, 0)));
      taken += std::max(n, 0);
    });
    fake(kGiveBack, [this](PPCContext& c, uint8_t*) {
      taken -= std::min(taken, static_cast<int32_t>(u32(guest::r32(c.r5) + 4)));
    });
    fake(kPass, [this](PPCContext& c, uint8_t*) {
      const uint32_t n = u32(guest::r32(c.r5) + 4);
      taken -= std::min(taken, static_cast<int32_t>(n));
      if (guest::r32(c.r4) == 0) consume(n);
    });
    fake(kHeld, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::r32(c.r4) == 1 ? static_cast<uint32_t>(length0 + length1) : 0;
    });
    fake(
        kIdentity, +[](PPCContext& c, uint8_t*) { c.r3 = kBufferIdentity; });
    // The input channel reads through the chunk buffer; channels 0 and 1
    // hold 64 KiB.
    for (const uint32_t n : {0u, kInput}) {
      const uint32_t slot = game::movie_player::channel_address(kInstance, n);
      put_u32(slot + StreamSlot::kType, 5);
      put_u32(slot + StreamSlot::kHasStorage, 1);
      put_u32(slot + StreamSlot::kBuffer, kBuffer);
      put_u32(slot + StreamSlot::kStart, kRing);
      put_u32(slot + StreamSlot::kCapacity, 0x10000);
    }
    // The library's texts (the file-system lock that the chunk buffer's
    // counter query takes is not made here) go to the empty message hook.
    ctx.r3 = 0;
    ctx.r4 = 0;
    sub_829A8950(ctx, base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
      play(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // The input holds `data`, of which the first `first` bytes lie at the end
  // of the ring (region 0) and the rest at its start (region 1).
  void input(const std::vector<uint8_t>& data, uint32_t first = 0xFFFFFFFF) {
    const uint32_t n0 = std::min<uint32_t>(first, static_cast<uint32_t>(data.size()));
    address1 = kRing;
    address0 = kRing + 0x1000 - n0;
    if (n0 != 0) put_bytes(address0, data.data(), n0);
    if (data.size() > n0) put_bytes(address1, data.data() + n0, data.size() - n0);
    length0 = static_cast<int32_t>(n0);
    length1 = static_cast<int32_t>(data.size() - n0);
    if (length1 == 0) address1 = 0;
    taken = 0;
  }
  // A preset sequence header block of 140 bytes at kPreset that the header
  // driver reads through a memory port: a sequence header of 352 x 240, then
  // filler, then a slice start code in its last four bytes (so that the
  // driver stops cleanly only when it was handed all 140 bytes). A run shows
  // in the core's stream kind (MPEG-1) and picture width.
  static constexpr uint32_t kPreset = 0x40600000;
  // Memory ports, through which the header driver reads a block in memory.
  void memory_ports() {
    sub_829B5250(ctx, base);  // the file-system lock of the memory ports
    const std::pair<uint32_t, uint32_t> source[] = {{12, 0x829B3AA0}, {16, 0x829B3B28},
                                                    {24, 0x829B3D50}, {28, 0x829B3F00},
                                                    {32, 0x829B3E48}, {36, 0x829B3C98}};
    for (const auto& [entry, routine] : source) {
      put_u32(game::stream_layer::kMemorySourceTable + entry, routine);
    }
  }
  void put_preset_header() {
    memory_ports();
    const uint8_t header[] = {0, 0, 1, 0xB3, 0x16, 0x00, 0xF0, 0x14, 0xFF, 0xFF, 0xE0, 0x00};
    put_bytes(kPreset, header, sizeof(header));
    guest::fill_guest(base, kPreset + 12, 0x11, 124);
    put_bytes(kPreset + 136, {0, 0, 1, 1});
    put_u32(kInstance + VDI::kPresetHeader, kPreset);
    put_u32(kInstance + VDI::kPresetHeaderLength, 140);
  }
  // Whether the header driver read the preset block into the core (and
  // forgets it for the next run).
  bool preset_read() {
    using Core = game::movie_player::VideoDecoderInstance;
    const bool read = u32(kCore + Core::kStreamKind) == 1 &&
                      u32(kCore + Core::kPictureInfo +
                          game::movie_player::VideoPictureInfo::kHorizontalSize) == 352;
    put_u32(kCore + Core::kStreamKind, 0);
    put_u32(kCore + Core::kPictureInfo, 0);
    return read;
  }
  // Stream bytes: headers written with the header-layer test's builders.
  using StreamBits = header_layer::StreamBits;
  // The bytes of s, then a first slice start code and a byte of its data: the
  // header driver's walk ends on that slice.
  static std::vector<uint8_t> then_slice(StreamBits s) {
    s.code(0x01).raw({0x22});
    return s.bytes();
  }
  void option(uint32_t k, int32_t v) {
    put_u32(kInstance + VDI::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

  uint32_t run(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    uint32_t n = 0;
    for (uint64_t a : args) {
      if (n == 0) {
        ctx.r3 = a;
      } else {
        (&ctx.r4)[n - 1] = a;
      }
      ++n;
    }
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  size_t count(uint32_t address) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const Call& c) { return c.address == address; }));
  }

  struct Call {
    uint32_t address, r3, r4, r5;
  };
  std::vector<Call> calls;
  std::map<uint32_t, uint64_t> answers;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> actions;
  std::vector<std::pair<uint32_t, uint32_t>> errors;  // (instance, code)

  // The input model: readable regions, read total, bytes that entered it.
  uint32_t address0 = 0, address1 = 0;
  int32_t length0 = 0, length1 = 0;
  // The input channel's read total and ring size, the chunk buffer's count
  // of bytes received.
  Word read_total{this, kInputSlot + StreamSlot::kAmount};
  Word capacity{this, kInputSlot + StreamSlot::kCapacity};
  Word received{this, kBuffer + 52};
  int32_t taken = 0;  // bytes of the input taken and not yet settled
  // The end (signal) and input-complete (finished) flags of a channel.
  class SlotFlags {
   public:
    SlotFlags(VideoStepTest* test, uint32_t offset) : test_(test), offset_(offset) {}
    Word operator[](uint32_t n) const {
      return Word(test_, game::movie_player::channel_address(kInstance, n) + offset_);
    }

   private:
    VideoStepTest* test_;
    uint32_t offset_;
  };
  SlotFlags signal{this, StreamSlot::kSignal}, finished{this, StreamSlot::kFinished};
  // The bytes delivered into channel n (its written total).
  void set_amount(uint32_t n, uint32_t held) {
    put_u32(game::movie_player::channel_address(kInstance, n) + StreamSlot::kWritten, held);
  }

  // Consumes n bytes at the head of the input, as the chunk buffer's pass
  // to side 0 does; the buffer's consumed counter (+44) counts them.
  void consume(uint32_t n) {
    put_u32(kBuffer + 44, u32(kBuffer + 44) + n);
    const uint32_t from0 = std::min<uint32_t>(n, static_cast<uint32_t>(std::max(length0, 0)));
    address0 += from0;
    length0 -= static_cast<int32_t>(from0);
    n -= from0;
    if (length0 == 0 && length1 > 0) {
      address0 = address1 + n;
      length0 = length1 - static_cast<int32_t>(n);
      address1 = 0;
      length1 = 0;
    }
  }

 private:
  void play(uint32_t address, PPCContext& c, uint8_t* b) {
    if (auto it = actions.find(address); it != actions.end()) it->second(c, b);
    if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
  }
};

}  // namespace velra::test
