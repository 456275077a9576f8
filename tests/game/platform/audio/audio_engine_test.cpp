// The platform's voice and cue engines: engine lifetimes, voices and their
// methods, effect registration, and cue engine objects moving along the
// engine's clock with their stop notifications.
#include <string>

#include "game_test.h"
#include "platform/audio/audio.h"

namespace {

using namespace velra::platform::audio;

constexpr uint32_t kScratch = 0x83300000;
// This is the same word as kScratch + 0xF00, where the tests have the addresses of other new
// objects put. An engine address has to be read before the next creation writes there.
constexpr uint32_t kEngineWord = 0x83300F00;
constexpr uint32_t kCallback = 0x82A79600;

// Arguments go into the registers of ctx, structures are written field by field into scratch
// memory, and results come back in r3 or in an out word. Methods are reached by their slot number,
// so the slot numbers and field offsets used here are part of what is tested.
class AudioEngineTest : public velra::test::GameTest {
 protected:
  // Calls slot n of the object with r4.. as given; returns r3.
  uint32_t method(uint32_t object, uint32_t slot, std::initializer_list<uint64_t> args = {}) {
    uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
    size_t i = 0;
    for (uint64_t a : args) *regs[i++] = a;
    guest::call_virtual(ctx, base, object, slot);
    return static_cast<uint32_t>(ctx.r3);
  }

  // A 28-byte creation block with one output of a six-entry identity map at
  // the given level, an optional effect chain of the given ids.
  uint32_t creation_block(uint8_t channels, uint8_t stage, uint32_t destination, float level,
                          std::vector<uint8_t> effects = {}) {
    // The parts lie at fixed places in scratch memory, so a second call overwrites the first
    // block. A voice made from it must have taken what it needs by then.
    const uint32_t block = kScratch, list = kScratch + 0x40, entry = kScratch + 0x48,
                   map = kScratch + 0x50, entries = kScratch + 0x60, chain = kScratch + 0x100,
                   pointers = kScratch + 0x108, records = kScratch + 0x140;
    // Zeroing comes first: the word +12 then stays null when there are no effects, even if an
    // earlier call had set a chain.
    for (uint32_t o = 0; o < 28; ++o) put_u8(block + o, 0);
    put_u8(block + 1, channels);
    put_u8(block + 9, 6);
    put_u8(block + 10, stage);
    put_u32(block + 16, list);
    // The output list, the map and the effect chain share one shape: a count byte, then at +4 the
    // address of the elements. An output is a destination voice and a map; a map entry is two
    // channel bytes and a level at +4.
    put_u8(list, 1);
    put_u32(list + 4, entry);
    put_u32(entry, destination);
    put_u32(entry + 4, map);
    put_u8(map, 6);
    put_u32(map + 4, entries);
    for (uint32_t k = 0; k < 6; ++k) {
      put_u8(entries + 8 * k, static_cast<uint8_t>(k));
      put_u8(entries + 8 * k + 1, static_cast<uint8_t>(k));
      put_f32(entries + 8 * k + 4, level);
    }
    // The chain goes through one more step than the others: its elements are addresses of 8-byte
    // records, whose first byte is the effect's id.
    if (!effects.empty()) {
      put_u32(block + 12, chain);
      put_u8(chain, static_cast<uint8_t>(effects.size()));
      put_u32(chain + 4, pointers);
      for (uint32_t i = 0; i < effects.size(); ++i) {
        put_u32(pointers + 4 * i, records + 8 * i);
        put_u8(records + 8 * i, effects[i]);
      }
    }
    return block;
  }

  uint32_t make_cue_engine() {
    ctx.r3 = 0, ctx.r4 = kEngineWord;
    sub_827665C0(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    const uint32_t engine = u32(kEngineWord);
    const uint32_t block = kScratch + 0x800;
    for (uint32_t o = 0; o < 32; o += 4) put_u32(block + o, 0);
    put_u32(block + 28, kCallback);
    EXPECT_EQ(method(engine, 2, {block}), 0u);
    return engine;
  }
  uint32_t out_word() { return u32(kScratch + 0xF00); }

  struct Notice {
    uint8_t type;
    uint32_t object, context;
  };
  std::vector<Notice> notices;
  void watch_notifications() {
    // The notification is packed: the type byte at 0 is followed directly by the object at +1 and
    // the context at +5, both unaligned. They are copied out during the call so that the test can
    // look at them later.
    fake(kCallback, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           const auto r = static_cast<uint32_t>(c.r3);
           notices.push_back(
               {guest::load_u8(b, r), guest::load_u32(b, r + 1), guest::load_u32(b, r + 5)});
         }));
  }
};

TEST_F(AudioEngineTest, VoiceEngineIsSharedByReferenceAndRegistersEffects) {
  const uint32_t block = kScratch + 0x200;
  ctx.r3 = block, ctx.r4 = 0;
  sub_827140E0(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const uint32_t engine = kVoiceEngineObject(base);
  ASSERT_NE(engine, 0u);
  ctx.r3 = block, ctx.r4 = 0;
  sub_827140E0(ctx, base);
  EXPECT_EQ(kVoiceEngineObject(base), engine) << "a second creation references the same engine";

  // The registry is the object at word +60 minus 8; its slot 7 registers.
  const uint32_t registry = u32(engine + 60) - 8;
  const uint32_t reg = kScratch + 0x300, entries = kScratch + 0x310;
  put_u8(reg, 2);
  put_u32(reg + 4, entries);
  put_u8(entries, 0xEE);
  put_u32(entries + 4, 0x82A70000);
  put_u8(entries + 12, 0xEE);
  EXPECT_EQ(method(registry, 7, {reg}), 0u);
  EXPECT_NE(u8(entries), 0xEE);
  EXPECT_NE(u8(entries), u8(entries + 12)) << "every effect gets an id of its own";
  EXPECT_EQ(CallLog().records("RegisterEffects")[0].args[3], 0x82A70000u);

  // Two creations took two references, so the first release keeps the engine and the second clears
  // its word.
  sub_827141F0(ctx, base);
  EXPECT_EQ(kVoiceEngineObject(base), engine) << "one reference remains";
  sub_827141F0(ctx, base);
  EXPECT_EQ(kVoiceEngineObject(base), 0u);
  sub_827141F0(ctx, base);  // nothing left: no effect

  ctx.r3 = 0, ctx.r4 = 0;
  sub_827140E0(ctx, base);
  EXPECT_EQ(ctx.r3, kResultInvalidArgument);
}

TEST_F(AudioEngineTest, VoicesKeepTheirRoutingAndAnswerTheirMethods) {
  const uint32_t out = kScratch + 0xF00;
  ctx.r3 = creation_block(6, 4, 0, 0.5f, {7, 9}), ctx.r4 = 0, ctx.r5 = out;
  sub_8271A090(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const uint32_t voice = u32(out);
  auto info = Voices().find(voice);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->input_channels, 6);
  EXPECT_EQ(info->stage, 4);
  EXPECT_EQ(info->effects, (std::vector<uint8_t>{7, 9}));
  ASSERT_EQ(info->sends.size(), 1u);
  EXPECT_EQ(info->sends[0].map[5].level, 0.5f);

  // A voice outputs only to a voice of a later stage.
  ctx.r3 = creation_block(6, 4, voice, 1.0f), ctx.r4 = 0, ctx.r5 = out + 4;
  sub_8271A090(ctx, base);
  EXPECT_EQ(ctx.r3, kResultInvalidArgument);
  // The destination has stage 4: the same stage was refused, stage 3 is accepted. This entry point
  // takes the out address in r4, where sub_8271A090 takes it in r5.
  ctx.r3 = creation_block(6, 3, voice, 1.0f), ctx.r4 = out + 4;
  sub_82714350(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(Voices().find(u32(out + 4))->sends[0].destination, voice);

  // Slot 10: output 0, entries 1 and 4 get new levels; output 3 does not exist.
  const uint32_t lv = kScratch + 0x400, tops = lv + 8, inner = lv + 0x20, entries = lv + 0x30,
                 other = lv + 0x60;
  put_u8(lv, 2);
  put_u32(lv + 4, tops);
  put_u8(tops, 0);
  put_u32(tops + 4, inner);
  // Output 3 carries a well-formed list, so only its number makes it drop out; the call still
  // returns 0 and the change to output 0 is made.
  put_u8(tops + 8, 3);
  put_u32(tops + 12, other);
  put_u8(other, 1);
  put_u32(other + 4, entries);
  put_u8(inner, 2);
  put_u32(inner + 4, entries);
  put_u8(entries, 1);
  put_f32(entries + 4, 0.25f);
  put_u8(entries + 8, 4);
  put_f32(entries + 12, 0.75f);
  EXPECT_EQ(method(voice, 10, {lv}), 0u);
  info = Voices().find(voice);
  EXPECT_EQ(info->sends[0].map[1].level, 0.25f);
  EXPECT_EQ(info->sends[0].map[4].level, 0.75f);
  // Still 0.5 though the same scratch bytes have since been filled with level 1.0, so the voice
  // keeps its own copy of the map.
  EXPECT_EQ(info->sends[0].map[0].level, 0.5f);

  // Slot 8: effect 1 of the chain takes a copy of the block; effect 2 is not there.
  const uint32_t desc = kScratch + 0x500, data = kScratch + 0x510;
  // The descriptor holds the data's address and its length of 8. The refused call for effect 2
  // leaves no record, so one parameter block is expected.
  put_u32(desc, data);
  put_u32(desc + 4, 8);
  put_u32(data, 0x11223344);
  EXPECT_EQ(method(voice, 8, {1, 1, 3, desc}), 0u);
  EXPECT_EQ(method(voice, 8, {2, 1, 3, desc}), kResultInvalidArgument);
  info = Voices().find(voice);
  ASSERT_EQ(info->effect_parameters.size(), 1u);
  EXPECT_EQ(info->effect_parameters[0].bytes[0], 0x11);
  EXPECT_EQ(info->effect_parameters[0].bytes.size(), 8u);

  // Volume wrapper: the word +140 and the volume method (slot 23).
  ctx.r3 = voice, ctx.f1 = 0.375;
  sub_82713FF0(ctx, base);
  // The level is kept twice, in the guest object and in the host's record, and the two must agree.
  // 0.375 is exact in both double and float, so it can be compared for equality.
  EXPECT_EQ(f32(voice + 140), 0.375f);
  EXPECT_EQ(Voices().find(voice)->volume, 0.375f);
  ctx.r3 = voice, ctx.r4 = 0;
  sub_82718BB0(ctx, base);
  EXPECT_TRUE(Voices().find(voice)->started);

  ctx.r3 = voice;
  sub_82713BF8(ctx, base);
  // The record can still be found after the release; is_voice is what tells a live voice, and a
  // start on the old address is refused.
  EXPECT_TRUE(Voices().find(voice)->released);
  EXPECT_FALSE(is_voice(base, voice));
  ctx.r3 = voice, ctx.r4 = 0;
  sub_82718BB0(ctx, base);
  EXPECT_EQ(ctx.r3, kResultInvalidArgument) << "a released voice is refused";
}

TEST_F(AudioEngineTest, SourceVoiceReadsItsParameterBlock) {
  const uint32_t block = kScratch, list = kScratch + 0x80, items = kScratch + 0x90,
                 set = kScratch + 0xA0, routes = kScratch + 0xB0, out = kScratch + 0xF00;
  put_u8(block + 4, 2);
  put_u32(block + 8, 48000);
  put_u32(block + 72, list);
  put_u8(list, 1);
  put_u32(list + 4, items);
  put_u32(items, 0);
  put_u32(items + 4, set);
  put_u8(set, 1);
  put_u32(set + 4, routes);
  put_u8(routes, 1);
  // The second byte of a map entry is the destination channel, checked below as 4. The index in
  // map[0] is the entry's position in the list, not a channel.
  put_u8(routes + 1, 4);
  put_f32(routes + 4, 0.5f);
  ctx.r3 = block, ctx.r4 = 0, ctx.r5 = out;
  sub_82718688(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const auto info = Voices().find(u32(out));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->input_channels, 2);
  EXPECT_EQ(info->sample_rate, 48000u);
  ASSERT_EQ(info->sends.size(), 1u);
  EXPECT_EQ(info->sends[0].map[0].destination, 4);

  ctx.r3 = 0, ctx.r4 = 0, ctx.r5 = out;
  sub_82718688(ctx, base);
  EXPECT_EQ(ctx.r3, kResultInvalidArgument);
  ctx.r3 = 0, ctx.f1 = 1.0;
  sub_82713FF0(ctx, base);
  EXPECT_EQ(ctx.r3, kResultInvalidArgument) << "no voice, no volume";
}

// A source voice made under the engine lock takes buffers in order, up to
// kMostQueuedBuffers, and finishes the first of them on each engine call
// while started, calling its buffer-end routine with its context word; stop
// halts that clock and flush drops the queue without calls.
TEST_F(AudioEngineTest, SourceVoiceBuffersFinishOnTheEngineClock) {
  // The records come last in scratch because a submit can fill 128 of them at 88 bytes, 11264
  // bytes in all.
  const uint32_t block = kScratch, out = kScratch + 0xF00, records = kScratch + 0x1000,
                 state = kScratch + 0xF10;
  put_u8(block + 4, 2);
  put_u32(block + 8, 48000);
  put_u32(block + 80, kCallback);
  put_u32(block + 88, 0x1234);
  std::vector<uint32_t> ends;
  // The routine gets an address in r3, and the first word there is the voice's context from +88 of
  // the block, here 0x1234.
  fake(kCallback, [&](PPCContext& c, uint8_t* b) {
    ends.push_back(guest::load_u32(b, static_cast<uint32_t>(c.r3)));
  });
  ctx.r3 = block, ctx.r4 = out;
  sub_827142F0(ctx, base);
  ASSERT_EQ(ctx.r3, kResultOk);
  const uint32_t voice = u32(out);
  ASSERT_TRUE(is_voice(base, voice));

  const auto submit = [&](uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      put_u32(records + 88 * i, 0x40000000 + i);
      put_u32(records + 88 * i + 4, 4 * i);
      put_u32(records + 88 * i + 84, i);
    }
    ctx.r3 = voice, ctx.r4 = records, ctx.r5 = count;
    sub_82713DD8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  const auto query = [&] {
    ctx.r3 = voice, ctx.r4 = state;
    sub_82713F98(ctx, base);
    return std::vector<uint32_t>{u32(state + 4), u32(state + 8)};
  };
  EXPECT_EQ(submit(3), kResultOk);
  // Three are queued and 128 more would make 131, one over the limit of 130. The batch is refused
  // whole: the query still counts 3.
  EXPECT_EQ(submit(kMostQueuedBuffers - 2), kResultFail) << "131 would be queued";
  EXPECT_EQ(query(), (std::vector<uint32_t>{3, 0}));

  sub_827143B0(ctx, base);  // not started: nothing finishes
  EXPECT_TRUE(ends.empty());
  ctx.r3 = voice, ctx.r4 = 0;
  sub_82718BB0(ctx, base);
  sub_827143B0(ctx, base);
  sub_827143B0(ctx, base);
  EXPECT_EQ(ends, (std::vector<uint32_t>{0x1234, 0x1234}));
  EXPECT_EQ(query(), (std::vector<uint32_t>{1, 2}));

  ctx.r3 = voice, ctx.r4 = 1;
  StopVoice(ctx, base);
  sub_827143B0(ctx, base);
  EXPECT_EQ(ends.size(), 2u);
  ctx.r3 = voice;
  FlushVoice(ctx, base);
  // Flush sets both counts the guest can query to 0, while the host's record keeps its totals: 3
  // submitted and 2 finished, as the dropped buffer does not count as finished.
  EXPECT_EQ(query(), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(ends.size(), 2u);
  const auto info = Voices().find(voice);
  EXPECT_EQ(info->buffers_submitted, 3u);
  EXPECT_EQ(info->buffers_finished, 2u);

  // A refused creation leaves the word alone.
  put_u32(out, 0xABCD);
  ctx.r3 = 0, ctx.r4 = out;
  sub_827142F0(ctx, base);
  EXPECT_EQ(ctx.r3, kResultInvalidArgument);
  EXPECT_EQ(u32(out), 0xABCDu);
}

TEST_F(AudioEngineTest, CueLivesOnTheEngineClockAndNotifiesItsStop) {
  watch_notifications();
  const uint32_t engine = make_cue_engine();
  const uint32_t out = kScratch + 0xF00;

  const uint32_t params = kScratch + 0x600;
  put_u32(params, 0x1234);
  ASSERT_EQ(method(engine, 7, {params, out}), 0u);
  const uint32_t wave_bank = out_word();
  ASSERT_EQ(method(engine, 5, {kScratch + 0x700, 0x100, 0, 0, out}), 0u);
  const uint32_t sound_bank = out_word();
  const uint32_t state = kScratch + 0xF10;
  // The wave bank and the cue start out preparing. The single tick below moves both to prepared,
  // and until then the cue refuses to play.
  EXPECT_EQ(method(wave_bank, 1, {state}), 0u);
  EXPECT_EQ(u32(state), kBankPreparing);

  ASSERT_EQ(method(sound_bank, 1, {0x10005, 0, 0, out}), 0u);
  const uint32_t cue = out_word();
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayablePreparing);
  EXPECT_EQ(method(cue, 0), kResultFail) << "not prepared yet";

  EXPECT_EQ(method(engine, 4), 0u);  // one tick
  method(wave_bank, 1, {state});
  EXPECT_EQ(u32(state), kBankPrepared);
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayablePrepared);

  const uint32_t note = kScratch + 0x900, event = 0x83301000;
  for (uint32_t o = 0; o < 20; ++o) put_u8(note + o, 0);
  // The description is packed into 20 bytes: type 3 at 0, the cue at +10, a 16-bit 0xFFFF at +14
  // and a context word at +16 that comes back in the notification.
  put_u8(note, 3);
  put_u32(note + 10, cue);
  put_u16(note + 14, 0xFFFF);
  put_u32(note + 16, event);
  EXPECT_EQ(method(engine, 8, {note}), 0u);
  EXPECT_EQ(method(cue, 0), 0u);
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayablePlaying);
  method(engine, 4);
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayablePlaying) << "plays on";

  EXPECT_EQ(method(cue, 1, {1}), 0u);
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayableStopping);
  // The stop does not take effect inside the call: the cue is stopping until the next tick, which
  // makes it stopped and sends the notification.
  EXPECT_TRUE(notices.empty());
  method(engine, 4);
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayableStopped);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].type, 3);
  EXPECT_EQ(notices[0].object, cue);
  EXPECT_EQ(notices[0].context, event);
  method(engine, 4);
  EXPECT_EQ(notices.size(), 1u) << "a stop notifies once";
  EXPECT_EQ(method(cue, 1, {1}), 0u);
  method(cue, 2, {state});
  EXPECT_EQ(u32(state), kPlayableStopped) << "stopping a stopped cue changes nothing";

  EXPECT_EQ(method(cue, 9, {kScratch}) & 0xFFFF, 0xFFFFu) << "no variables are known";
  EXPECT_EQ(method(cue, 3), 0u);
  EXPECT_EQ(method(cue, 2, {state}), kResultInvalidArgument) << "destroyed";
  // Destruction has a different slot for each kind of object: 3 for the cue, 0 for the wave bank
  // and 4 for the sound bank. Each must take its object off the engine's list, whose word is 0
  // once the last is gone.
  EXPECT_EQ(method(wave_bank, 0), 0u);
  EXPECT_EQ(method(sound_bank, 4), 0u);
  EXPECT_EQ(u32(engine + offsetof(CueEngineRecord, objects)), 0u)
      << "the engine's list is empty again";
}

TEST_F(AudioEngineTest, PlayTimeEndsACueUnlessItsNotificationWasUndone) {
  watch_notifications();
  // With 2 play ticks a cue started after the first tick still plays through one more and stops on
  // the second, with no stop call.
  set_play_ticks(2);
  const uint32_t engine = make_cue_engine();
  const uint32_t out = kScratch + 0xF00, state = kScratch + 0xF10;
  method(engine, 5, {kScratch + 0x700, 0x100, 0, 0, out});
  const uint32_t bank = out_word();
  uint32_t cues[2];
  const uint32_t notes[2] = {kScratch + 0x900, kScratch + 0x940};
  for (int i = 0; i < 2; ++i) {
    method(bank, 1, {static_cast<uint64_t>(i), 0, 0, out});
    cues[i] = out_word();
    put_u8(notes[i], 3);
    put_u32(notes[i] + 10, cues[i]);
    put_u32(notes[i] + 16, 0x83301000 + 16 * i);
    ASSERT_EQ(method(engine, 8, {notes[i]}), 0u);
  }
  method(engine, 4);
  method(cues[0], 0);
  method(cues[1], 0);
  // Slot 9 undoes the registration of slot 8 with the same description, even after the cue has
  // begun to play. Both cues stop, yet only the first notifies.
  EXPECT_EQ(method(engine, 9, {notes[1]}), 0u);
  method(engine, 4);
  EXPECT_TRUE(notices.empty());
  method(engine, 4);
  for (uint32_t cue : cues) {
    method(cue, 2, {state});
    EXPECT_EQ(u32(state), kPlayableStopped);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].object, cues[0]);

  // Registration of something that is no cue of this engine is refused.
  put_u32(notes[1] + 10, bank);
  EXPECT_EQ(method(engine, 8, {notes[1]}), kResultInvalidArgument);
}

TEST_F(AudioEngineTest, CategoriesPauseByIndexAndAReleasedEngineRefusesCalls) {
  const uint32_t engine = make_cue_engine();
  put_string(kScratch, "Music");
  put_string(kScratch + 0x10, "Effects");
  EXPECT_EQ(method(engine, 10, {kScratch}), 0u);
  EXPECT_EQ(method(engine, 10, {kScratch + 0x10}), 1u);
  EXPECT_EQ(method(engine, 10, {kScratch}), 0u) << "the same name gives the same index";
  // Slot 13 takes a category index and on or off. paused is a bit mask by index, so category 1
  // gives 1 << 1 = 2. Index 5 is refused, as only 0 and 1 were given out.
  EXPECT_EQ(method(engine, 13, {1, 1}), 0u);
  EXPECT_EQ(u32(engine + offsetof(CueEngineRecord, paused)), 2u);
  EXPECT_EQ(method(engine, 13, {1, 0}), 0u);
  EXPECT_EQ(u32(engine + offsetof(CueEngineRecord, paused)), 0u);
  EXPECT_EQ(method(engine, 13, {5, 1}), kResultInvalidArgument);

  const uint32_t block = kScratch + 0x800;
  EXPECT_EQ(method(engine, 2, {block}), kResultFail) << "initialised once";
  // Slot 3 releases the engine. Its old address is used on purpose afterwards: a tick, a bank
  // creation and a second release must answer kResultFail.
  EXPECT_EQ(method(engine, 3), 0u);
  EXPECT_EQ(method(engine, 4), kResultFail);
  EXPECT_EQ(method(engine, 5, {kScratch + 0x700, 0x100, 0, 0, kScratch + 0xF00}), kResultFail);
  EXPECT_EQ(method(engine, 3), kResultFail);
  EXPECT_TRUE(logged("audio", "not a live cue engine"));
}

}  // namespace
