// The per-frame save service end to end: requests are driven frame by frame
// through the save contexts, the content contexts, the file job's worker
// thread and the platform's content and file services into packages under a
// temporary user data root, and read back from there.
#include <algorithm>
#include <functional>
#include <random>

#include "save_roundtrip_fixture.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

using namespace velra::game::services;
namespace fs = std::filesystem;

TEST_F(SaveRoundTripTest, MissingSaveStartsFromDefaultsAndKeepsEverythingElse) {
  // Content already on the device: a photo package.
  fs::create_directories(package("PHOTO_1"));
  fs::create_directories(info("PHOTO_1").parent_path());
  write_file(info("PHOTO_1"), {0, 0, 0, 1});
  write_file(package("PHOTO_1") / "image", {1, 2, 3});
  // Another player's slot is left alone.
  for (uint32_t i = 0; i < 64; ++i) put_u8(user_slot_address(1) + 80 + 8116 + i, uint8_t(i));
  const auto other_slot = bytes(user_slot_address(1), sizeof(UserSaveSlot));

  start_player();
  const auto& slot = user_slot(base, 0);
  EXPECT_EQ(slot.data_loaded, 1);
  EXPECT_EQ(slot.slot_active, 1);
  EXPECT_EQ(record0().size.get(), kSaveDataSize);
  EXPECT_EQ(record0().options[0], 80) << "default volume";
  EXPECT_EQ(record0().brightness, 10);
  EXPECT_EQ(record0().device_id.get(), 0u);

  // The fresh data went to the main file at once; no spare is left.
  ASSERT_TRUE(fs::exists(main_file()));
  const auto file = read_file(main_file());
  ASSERT_EQ(file.size(), kFileSize);
  // The slot takes its owner from the package's creator once the write is
  // done; the file keeps the slot as it was written.
  const auto slot_now = slot_bytes();
  EXPECT_TRUE(std::equal(file.begin() + 8, file.begin() + kSlotBytes, slot_now.begin() + 8));
  EXPECT_TRUE(std::all_of(file.begin(), file.begin() + 8, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(user_slot(base, 0).owner.get(), 0xE000000000000001ull);
  EXPECT_FALSE(fs::exists(package("SAVE_B")));
  EXPECT_EQ(fs::file_size(options_file()), kKind1Size);

  EXPECT_EQ(read_file(package("PHOTO_1") / "image"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(read_file(info("PHOTO_1")), (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(bytes(user_slot_address(1), sizeof(UserSaveSlot)), other_slot);
  EXPECT_EQ(u32(kBusyCounter), 0u);
}

TEST_F(SaveRoundTripTest, SaveIsWrittenToTheMainFileAndReadBackByteForByte) {
  start_player();
  play(0x5A);
  EXPECT_TRUE(save()) << "the spare is written first";
  const auto saved = slot_bytes();

  // Then the main file, and the spare is deleted.
  const auto file = read_file(main_file());
  ASSERT_EQ(file.size(), kFileSize);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), file.begin()));
  EXPECT_FALSE(fs::exists(package("SAVE_B")));
  EXPECT_EQ(user_slot(base, 0).owner.get(), 0xE000000000000001ull);

  forget_player();
  std::vector<uint8_t> zero(kFileSize, 0);
  put_bytes(kKind0Buffer, zero.data(), zero.size());
  start_player();
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
  EXPECT_EQ(slot_bytes(), saved);
  EXPECT_EQ(bytes(kGameStateBlock, kGameStateSize),
            std::vector<uint8_t>(record0().game_state, record0().game_state + kGameStateSize));
  EXPECT_EQ(read_file(main_file()), file) << "a clean load writes nothing";
}

TEST_F(SaveRoundTripTest, DamagedMainFileFallsBackToTheSpareAndIsRewritten) {
  struct Damage {
    const char* what;
    // The main file, and the file of the save before it.
    std::function<void(std::vector<uint8_t>&, const std::vector<uint8_t>&)> apply;
  };
  auto flip = [](uint32_t at, uint8_t bits) {
    return [at, bits](File& f, const File&) { f[at] ^= bits; };
  };
  const Damage damages[] = {
      {"cut short", [](File& f, const File&) { f.resize(1000); }},
      {"overwritten",
       [](File& f, const File&) { std::fill(f.begin() + 80, f.begin() + 200, 0xFF); }},
      // Values the game cannot hold: the check passes them on size and
      // flags alone, and they would be taken into the game.
      {"volume past 100", [](File& f, const File&) { f[80 + 1] = 101; }},
      {"list count past 250", [](File& f, const File&) { f[80 + 8045] = 251; }},
      {"name without its terminator",
       [](File& f, const File&) {
         for (uint32_t i = 0; i < 32; i += 2) f[80 + 8081 + i] = 0, f[80 + 8081 + i + 1] = 'A';
       }},
      // Bytes that may hold any value: only the check word sees them change.
      {"owner identity", flip(5, 0x40)},
      {"play time", flip(80 + 34, 0x02)},
      {"device id", flip(80 + 39, 0x01)},
      {"progress byte", flip(80 + 8116 + 1234, 0x80)},
      {"game state byte", flip(80 + 26312 + 4321, 0x08)},
      {"second block byte", flip(80 + 40128 + 9000, 0x20)},
      {"a bit of the tag", flip(kTagAt + 3, 0x04)},
      {"tag bits and a progress byte",
       [](File& f, const File&) {
         f[kTagAt] ^= 0x81, f[kTagAt + 6] ^= 0x10, f[80 + 9000] ^= 0x01;
       }},
      {"a bit of the check word", flip(kCrcAt + 2, 0x10)},
      // A power cut during the write: the new bytes up to the cut, the old
      // ones behind it.
      {"torn write",
       [](File& f, const File& older) {
         std::copy(older.begin() + 30000, older.end(), f.begin() + 30000);
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    const auto [older, saved, good] = save_twice();
    const auto options = read_file(options_file());

    // The spare holds the good copy; the main file is damaged.
    fs::copy(package("SAVE_A"), package("SAVE_B"));
    fs::copy_file(info("SAVE_A"), info("SAVE_B"));
    auto bad = good;
    damage.apply(bad, older);
    ASSERT_NE(bad, good);
    write_file(main_file(), bad);

    forget_player();
    // The shared buffer still holds another save, valid but not this one.
    play(0x77);
    record0().size = kSaveDataSize;
    copy_guest(base, kKind0Buffer + 80, slot0() + 80, kSaveDataSize);
    forget_player();

    start_player();
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(slot_bytes(), saved) << "the spare's data, whole";
    EXPECT_EQ(read_file(main_file()), good) << "the main file rewritten from the spare";
    EXPECT_FALSE(fs::exists(package("SAVE_B"))) << "the spare is deleted after the rewrite";
    EXPECT_EQ(read_file(options_file()), options);
  }
}

// A main file written before the check word existed holds zeros where the
// word goes: it loads as it always did, and the next save gives it the word.
TEST_F(SaveRoundTripTest, AFileWithoutTheCheckWordLoadsAndTheNextSaveAddsIt) {
  start_player();
  play(0x52);
  save();
  const auto saved = slot_bytes();
  auto old_file = read_file(main_file());
  ASSERT_EQ(old_file.size(), kFileSize);
  std::fill(old_file.begin() + kTagAt, old_file.end(), 0);
  write_file(main_file(), old_file);

  forget_player();
  start_player();
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
  EXPECT_EQ(slot_bytes(), saved);
  EXPECT_EQ(read_file(main_file()), old_file) << "a clean load writes nothing";

  save();
  const auto file = read_file(main_file());
  ASSERT_EQ(file.size(), kFileSize);
  const auto slot = slot_bytes();
  EXPECT_TRUE(std::equal(slot.begin(), slot.end(), file.begin()));
  EXPECT_EQ(std::string(file.begin() + kTagAt, file.begin() + kCrcAt), "VSAVECRC");
  // The check word is the CRC-32 of the bytes before it, most significant
  // byte first.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < kCrcAt; ++i) {
    crc ^= file[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc = ~crc;
  EXPECT_EQ((uint32_t(file[kCrcAt]) << 24) | (file[kCrcAt + 1] << 16) | (file[kCrcAt + 2] << 8) |
                file[kCrcAt + 3],
            crc);
}

// A main file without a valid check word never wins over a spare whose word
// holds: damage that takes the tag with it (what an interrupted write leaves)
// looks like a file from before the word. The spare loads and rewrites the
// main file. A main file from before the word beside no spare, or beside a
// spare from before the word as well, loads as it always did.
TEST_F(SaveRoundTripTest, AMainWithoutAValidCheckWordYieldsToASpareThatHasOne) {
  enum class Spare { kIntact, kNone, kOldFormat };
  struct Case {
    const char* what;
    std::function<void(File&)> damage;  // what happens to the main file
    Spare spare;
  };
  auto old_format = [](File& f) { std::fill(f.begin() + kTagAt, f.end(), 0); };
  constexpr uint32_t kProgressByte = 80 + 8116 + 1234;
  const Case cases[] = {
      {"last block zeroed", [](File& f) { std::fill(f.begin() + 49152, f.end(), 0); },
       Spare::kIntact},
      {"last block garbled",
       [](File& f) {
         std::minstd_rand garble(7);
         for (uint32_t i = 49152; i < kFileSize; ++i) f[i] = uint8_t(garble());
       },
       Spare::kIntact},
      {"zeroed from 40,960 on", [](File& f) { std::fill(f.begin() + 40960, f.end(), 0); },
       Spare::kIntact},
      {"tag zeroed and a progress byte flipped",
       [](File& f) {
         std::fill(f.begin() + kTagAt, f.begin() + kCrcAt, 0);
         f[kProgressByte] ^= 0x80;
       },
       Spare::kIntact},
      {"tag 9 bits off and a progress byte flipped",
       [](File& f) {
         f[kTagAt + 1] ^= 0xF0, f[kTagAt + 4] ^= 0x0F, f[kTagAt + 6] ^= 0x01;  // 4 + 4 + 1 bits
         f[kProgressByte] ^= 0x80;
       },
       Spare::kIntact},
      {"old format alone", old_format, Spare::kNone},
      {"old format pair", old_format, Spare::kOldFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [older, saved, good] = save_twice();

    if (c.spare != Spare::kNone) {
      fs::copy(package("SAVE_A"), package("SAVE_B"));
      fs::copy_file(info("SAVE_A"), info("SAVE_B"));
      // The old-format spare holds the save before, so that it shows which
      // copy loaded.
      File spare = c.spare == Spare::kIntact ? good : older;
      if (c.spare == Spare::kOldFormat) old_format(spare);
      write_file(spare_file(), spare);
    }
    File main = good;
    c.damage(main);
    ASSERT_NE(main, good);
    write_file(main_file(), main);

    forget_player();
    start_player();
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    if (c.spare == Spare::kIntact) {
      EXPECT_EQ(slot_bytes(), saved) << "the spare's data";
      EXPECT_EQ(read_file(main_file()), good) << "the main file rewritten from the spare";
    } else {
      // The record is whole in every main file here: it loads unchanged.
      EXPECT_EQ(slot_bytes(), saved) << "the main file's data";
      EXPECT_EQ(read_file(main_file()), main) << "a clean load writes nothing";
    }
    EXPECT_FALSE(fs::exists(package("SAVE_B")));
  }
}

// The spare goes only once the main file has been written and read back
// whole: a main file that does not read back (here cut right after its
// write, as a device that lost the write leaves it) keeps the spare, and the
// next load takes the data from there.
TEST_F(SaveRoundTripTest, AMainFileThatDoesNotReadBackKeepsTheSpare) {
  start_player();
  play(0x42);
  // What the play put into the save data: its options and game blocks.
  auto played_parts = [&](uint32_t data) {
    std::vector<uint8_t> parts = bytes(data + offsetof(SaveDataRecord, block8116), 18192);
    const auto game =
        bytes(data + offsetof(SaveDataRecord, game_state), kGameStateSize + kSecondBlockSize);
    parts.insert(parts.end(), game.begin(), game.end());
    parts.push_back(u8(data));
    return parts;
  };
  const auto played = played_parts(slot0() + 80);
  const auto options = read_file(options_file());
  ctx.r3 = 0;
  sub_82417150(ctx, base);
  bool cut = false;
  EXPECT_GT(settle([&] {
              // State 12: the main file is written and open again for its read-back.
              if (!cut && u32(kServiceState) == 12) {
                auto file = read_file(main_file());
                file.resize(1000);
                write_file(main_file(), file);
                cut = true;
              }
            }),
            0);
  ASSERT_TRUE(cut) << "the main file is read back before the spare is deleted";
  ASSERT_TRUE(fs::exists(spare_file())) << "the spare stays";
  const auto spare = read_file(spare_file());
  ASSERT_EQ(spare.size(), kFileSize);
  put_bytes(kKind1Buffer + 0x8000, spare.data() + 80, kSaveDataSize);
  EXPECT_EQ(played_parts(kKind1Buffer + 0x8000), played) << "the spare holds the save";

  forget_player();
  std::vector<uint8_t> zero(kFileSize, 0);
  put_bytes(kKind0Buffer, zero.data(), zero.size());
  start_player();
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
  EXPECT_EQ(played_parts(slot0() + 80), played) << "the spare's data";
  EXPECT_EQ(read_file(main_file()).size(), kFileSize) << "the main file rewritten from the spare";
  EXPECT_FALSE(fs::exists(package("SAVE_B"))) << "and then the spare deleted";
  EXPECT_EQ(read_file(options_file()), options);
}

// A load that takes the spare's data rewrites the main file from it only with
// room on the device for the rewrite. Without room the spare is not deleted
// to make some: it is the only good copy. The data loads from the spare, both
// files stay as they are, and the next save writes the spare and then the
// main file. Here the device's data cannot be had for the frame of the room
// check, which the check counts as no room.
TEST_F(SaveRoundTripTest, ALoadFromTheSpareWithoutRoomForTheMainKeepsBothFiles) {
  struct Case {
    const char* what;
    bool main_kept;  // a torn main file, else none at all
  };
  for (const Case& c : {Case{"torn main file", true}, Case{"spare alone", false}}) {
    SCOPED_TRACE(c.what);
    start_on_an_empty_device();
    play(0x2B);
    save();
    const auto saved = slot_bytes();
    fs::copy(package("SAVE_A"), package("SAVE_B"));
    fs::copy_file(info("SAVE_A"), info("SAVE_B"));
    const auto spare = read_file(spare_file());
    auto main = read_file(main_file());
    if (c.main_kept) {
      // The last block zeroed, as an interrupted write leaves it: the check
      // word goes with it.
      std::fill(main.begin() + 49152, main.end(), 0);
      write_file(main_file(), main);
    } else {
      fs::remove_all(package("SAVE_A"));
      fs::remove(info("SAVE_A"));
    }

    forget_player();
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    auto& device = guest::at<SaveContext>(base, save_context_address(0, 0)).context.device_id;
    uint32_t held = 0;
    bool checked = false;
    EXPECT_GT(settle([&] {
                if (held != 0) {
                  device = held;  // for one frame only
                  held = 0;
                } else if (!checked && u32(kServiceState) == 4 && u32(kCopySelector) == 2) {
                  held = device;
                  device = held + 1;  // a device the platform does not know
                  checked = true;
                }
              }),
              0);
    ASSERT_TRUE(checked) << "the data came from the spare";
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(slot_bytes(), saved) << "the spare's data";
    EXPECT_EQ(read_file(spare_file()), spare) << "the spare stays";
    if (c.main_kept) {
      EXPECT_EQ(read_file(main_file()), main) << "the main file stays as it was";
    } else {
      EXPECT_FALSE(fs::exists(package("SAVE_A")));
    }

    play(0x3C);
    save();
    const auto now = slot_bytes();
    const auto file = read_file(main_file());
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_TRUE(std::equal(now.begin(), now.end(), file.begin())) << "the next save";
    EXPECT_FALSE(fs::exists(package("SAVE_B")));
  }
}

// The read-back compares the main file with what was written: a main file
// that reads back whole and passes the record check but holds other bytes
// (garbled, partly zeroed, or an older save put in its place between the
// write and the read-back) keeps the spare, and the save counts as failed.
TEST_F(SaveRoundTripTest, AMainFileChangedBeforeItsReadBackKeepsTheSpare) {
  struct Change {
    const char* what;
    std::function<void(File&, const File&)> apply;  // the file, the save before
  };
  const Change changes[] = {
      {"garbled", [](File& f, const File&) { f[80 + 8116 + 77] ^= 0x55; }},
      {"zeroed", [](File& f, const File&) { std::fill(f.begin() + 12000, f.end(), 0); }},
      {"an older save", [](File& f, const File& older) { f = older; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    start_on_an_empty_device();
    play(0x19);
    save();
    const auto older = read_file(main_file());
    play(0x63);
    ctx.r3 = 0;
    sub_82417150(ctx, base);
    const auto saved = slot_bytes();
    bool changed = false, warned = false;
    EXPECT_GT(settle([&] {
                if (!changed && u32(kServiceState) == 12) {
                  auto file = read_file(main_file());
                  change.apply(file, older);
                  write_file(main_file(), file);
                  changed = true;
                }
                warned |= guest::at<SaveContext>(base, save_context_address(0, 0)).warning != 0;
              }),
              0);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(warned) << "the save-failed notice";
    const auto spare = read_file(spare_file());
    EXPECT_EQ(spare.size(), kFileSize) << "the spare stays";
    if (spare.size() != kFileSize) continue;
    EXPECT_TRUE(std::equal(saved.begin() + 80, saved.end(), spare.begin() + 80))
        << "the spare holds the save";
  }
}

// A main-file-only save (the first save of new data) has no spare to keep:
// the main file is not read back, and nothing tells of a failed save even
// when the file would not read back.
TEST_F(SaveRoundTripTest, AMainFileOnlySaveWithoutASpareIsNotReadBack) {
  ctx.r3 = 0;
  sub_82415C48(ctx, base);
  bool cut = false, read_back = false, warned = false;
  EXPECT_GT(settle([&] {
              // State 7 of the main save: the main file is written and closed.
              if (!cut && u32(kServiceState) == 7 && u32(kRequestKind) == 0) {
                auto file = read_file(main_file());
                file.resize(1000);
                write_file(main_file(), file);
                cut = true;
              }
              const uint32_t state = u32(kServiceState);
              read_back |= state >= 11 && state <= 13;
              warned |= guest::at<SaveContext>(base, save_context_address(0, 0)).warning != 0;
            }),
            0);
  ASSERT_TRUE(cut);
  EXPECT_FALSE(read_back);
  EXPECT_FALSE(warned);
  EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
  EXPECT_FALSE(fs::exists(package("SAVE_B")));
}

// A package whose info file is damaged is still found: its data loads when it
// passes the check, and the damage is logged. So is one whose info file names
// another content type (a damaged type word, or a link to another package's
// info file): this console holds the title's own packages only.
TEST_F(SaveRoundTripTest, ADamagedInfoFileStillLoadsTheDataAndIsLogged) {
  using Info = std::vector<uint8_t>;
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  auto info_bytes = [&](Info bytes) {
    return [this, bytes] { write_file(info("SAVE_A"), bytes); };
  };
  const Case cases[] = {
      {"empty", info_bytes({})},
      {"shorter than the type word", info_bytes({0, 0})},
      {"odd trailing byte", info_bytes({0, 0, 0, 1, 0})},
      {"another type", info_bytes({0, 0, 0, 2, 0, 'S'})},
      {"damaged type word", info_bytes({0x10, 0, 0, 1, 0, 'S'})},
      {"a link to another package's info",
       [&] {
         write_file(info("OTHER"), {0, 0, 0, 3, 0, 'O'});
         fs::remove(info("SAVE_A"));
         // Where the system makes no links (the Windows build), a copy of
         // the other info file stands in for one.
         std::error_code ec;
         fs::create_symlink(info("OTHER"), info("SAVE_A"), ec);
         if (ec) fs::copy_file(info("OTHER"), info("SAVE_A"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_on_an_empty_device();
    play(0x35);
    save();
    const auto saved = slot_bytes();
    const auto good = read_file(main_file());
    forget_player();
    c.damage();
    const auto texts_before = log_texts("kernel").size();
    start_player();
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(bytes(slot0() + 80, kSaveDataSize),
              std::vector<uint8_t>(saved.begin() + 80, saved.end()));
    EXPECT_EQ(read_file(main_file()), good);
    const auto texts = log_texts("kernel");
    EXPECT_TRUE(std::any_of(texts.begin() + texts_before, texts.end(), [](const std::string& t) {
      return t.find("info of package SAVE_A") != std::string::npos;
    }));
  }
}

// A package or the package folder replaced by a file: the file is logged and
// kept as it is, and nothing else on the device changes. With the main
// package replaced, the spare's data loads and the spare stays: the main
// file cannot be written back where the file stands.
TEST_F(SaveRoundTripTest, APackageReplacedByAFileIsLoggedAndKept) {
  start_player();
  play(0x36);
  save();
  const auto saved = slot_bytes();
  fs::copy(package("SAVE_A"), package("SAVE_B"));
  fs::copy_file(info("SAVE_A"), info("SAVE_B"));
  const auto spare = read_file(spare_file());
  const std::vector<uint8_t> user_bytes{1, 2, 3, 4};
  struct Case {
    const char* what;
    fs::path file;
    const char* logged;
  };
  for (const Case& c : {Case{"package", package("SAVE_A"), "package SAVE_A is not a folder"},
                        Case{"package folder", root_ / "user" / "content" / "data",
                             "is not a folder; no package can be listed"}}) {
    SCOPED_TRACE(c.what);
    forget_player();
    const fs::path kept = root_ / "kept";
    if (c.file == package("SAVE_A")) {
      fs::remove_all(c.file);
    } else {
      fs::rename(c.file, kept);
    }
    write_file(c.file, user_bytes);
    start_player();
    EXPECT_TRUE(logged("kernel", c.logged));
    EXPECT_EQ(read_file(c.file), user_bytes) << "the file stays as it was";
    if (c.file == package("SAVE_A")) {
      EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
      EXPECT_EQ(bytes(slot0() + 80, kSaveDataSize),
                std::vector<uint8_t>(saved.begin() + 80, saved.end()))
          << "the spare's data";
      EXPECT_EQ(read_file(spare_file()), spare) << "the spare stays";
    }
    forget_player();
    fs::remove(c.file);
    if (fs::exists(kept)) fs::rename(kept, c.file);
  }
}

// After a load from the spare whose main package is a file, the spare is the
// only whole copy: a save writes the main file first, and the spare goes only
// once the main file reads back. The main file cannot be written, so the save
// fails (the save-failed notice and a log line naming the file) and the spare
// keeps the data it had, whole: nothing deletes it before another whole copy
// is on the device. The next start loads the spare's data. With the spare's
// package a file as well the save reaches no file either.
TEST_F(SaveRoundTripTest, ASaveThatCannotWriteTheMainFileFailsAndKeepsTheSpare) {
  const std::vector<uint8_t> user_bytes{1, 2, 3, 4};
  for (const bool spare_a_file : {false, true}) {
    SCOPED_TRACE(spare_a_file ? "both packages files" : "main package a file");
    start_on_an_empty_device();
    play(0x36);
    save();
    const auto kept = bytes(slot0() + 80, kSaveDataSize);
    fs::copy(package("SAVE_A"), package("SAVE_B"));
    fs::copy_file(info("SAVE_A"), info("SAVE_B"));
    const auto spare = read_file(spare_file());
    forget_player();
    fs::remove_all(package("SAVE_A"));
    write_file(package("SAVE_A"), user_bytes);
    start_player();
    ASSERT_EQ(user_slot(base, 0).data_loaded, 1);
    if (spare_a_file) {
      fs::remove_all(package("SAVE_B"));
      write_file(package("SAVE_B"), user_bytes);
    }

    play(0x45);
    const auto texts_before = log_texts("save").size();
    bool notice_up = false, spare_gone = false;
    ctx.r3 = 0;
    sub_82417150(ctx, base);
    // The request's answer: queued. How the save went reaches the front end
    // only through the notice.
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), 0);
    const auto played = bytes(slot0() + 80, kSaveDataSize);
    EXPECT_GT(settle([&] {
                // The box is up while the warning is set: the failed-save
                // notice, shown before the request ends.
                const auto& context = guest::at<SaveContext>(base, save_context_address(0, 0));
                notice_up |= context.warning != 0 && context.notice.busy != 0;
                spare_gone |= !spare_a_file && read_file(spare_file()) != spare;
              }),
              0);
    EXPECT_TRUE(notice_up) << "the save-failed notice";
    const auto texts = log_texts("save");
    EXPECT_TRUE(std::any_of(texts.begin() + texts_before, texts.end(), [&](const std::string& t) {
      return t.find("of package SAVE_A") != std::string::npos;
    })) << "the save names the file it could not write";
    EXPECT_EQ(read_file(package("SAVE_A")), user_bytes);
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1) << "the data in play stays";
    EXPECT_EQ(bytes(slot0() + 80, kSaveDataSize), played);
    if (spare_a_file) {
      EXPECT_EQ(read_file(package("SAVE_B")), user_bytes);
      continue;
    }
    EXPECT_FALSE(spare_gone) << "the spare is never deleted or rewritten";

    forget_player();
    start_player();
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_EQ(bytes(slot0() + 80, kSaveDataSize), kept) << "the spare's data loads";
    EXPECT_EQ(read_file(package("SAVE_A")), user_bytes);
  }
}

// An options file that does not read (cut, or gone from its package) falls
// back to its spare, as an interrupted options save leaves it: the spare's
// options load, the main file is rewritten from it, and the spare goes only
// once the main file reads back equal. With no spare, or a spare that does
// not read either, the options stay at their defaults and the damaged main
// file stays as it is; a spare that does not read is deleted.
TEST_F(SaveRoundTripTest, AnOptionsFileThatDoesNotReadFallsBackToItsSpare) {
  enum class Spare { kIntact, kNone, kCut };
  struct Case {
    const char* what;
    std::function<void()> damage;  // what happens to the main options file
    Spare spare;
  };
  auto cut_to = [this](size_t size) {
    return [this, size] {
      auto file = read_file(options_file());
      file.resize(size);
      write_file(options_file(), file);
    };
  };
  const Case cases[] = {
      {"cut by one byte", cut_to(kKind1Size - 1), Spare::kIntact},
      {"empty", cut_to(0), Spare::kIntact},
      {"gone from its package", [this] { fs::remove(options_file()); }, Spare::kIntact},
      {"cut, no spare", cut_to(kKind1Size - 1), Spare::kNone},
      {"cut, spare cut as well", cut_to(kKind1Size - 1), Spare::kCut},
  };
  // The title option word of the options file: 1 in the main file, 2 in the
  // spare; the defaults clear it.
  constexpr uint32_t kTitleAt = 5404;
  auto with_title = [](File file, uint8_t title) {
    file[kTitleAt + 3] = title;
    restamp(file, kOptionsTagAt);
    return file;
  };
  const fs::path spare_options = package("OPTS_B") / "opts";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_on_an_empty_device();
    const File written = read_file(options_file());
    ASSERT_EQ(written.size(), kKind1Size);
    const File main = with_title(written, 1), spare = with_title(written, 2);
    write_file(options_file(), main);
    if (c.spare != Spare::kNone) {
      fs::copy(package("OPTS_A"), package("OPTS_B"));
      fs::copy_file(info("OPTS_A"), info("OPTS_B"));
      File on_device = spare;
      if (c.spare == Spare::kCut) on_device.resize(kKind1Size / 2);
      write_file(spare_options, on_device);
    }
    c.damage();
    const File damaged = read_file(options_file());

    forget_player();
    put_u32(kKind1Buffer + kTitleAt, 7);  // stale bytes of another load
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    bool read_back = false, spare_gone = false;
    File main_when_spare_went;
    ASSERT_GT(settle([&] {
                read_back |= u32(kRequestKind) != 0 && u32(kServiceState) == 13;
                if (!spare_gone && c.spare != Spare::kNone && !fs::exists(package("OPTS_B"))) {
                  spare_gone = true;
                  main_when_spare_went = read_file(options_file());
                }
              }),
              0);
    EXPECT_EQ(user_slot(base, 0).data_loaded, 1);
    EXPECT_FALSE(fs::exists(package("OPTS_B")));
    if (c.spare == Spare::kIntact) {
      EXPECT_EQ(u32(game::sound_manager::kTrackTitleOption), 2u) << "the spare's options";
      EXPECT_EQ(read_file(options_file()), spare) << "the main file rewritten from the spare";
      EXPECT_TRUE(read_back) << "the rewritten main file is read back";
      EXPECT_EQ(main_when_spare_went, spare) << "the spare goes after the rewrite";
    } else {
      EXPECT_EQ(u32(game::sound_manager::kTrackTitleOption), 0u) << "the defaults";
      EXPECT_EQ(read_file(options_file()), damaged) << "the main file stays as it was";
    }
  }
}

}  // namespace
}  // namespace velra::test
