/*
 * Tests how the launcher settings travel between the LauncherSettings struct and
 * config/launcher.ini, and how the list of resolutions is built. The small parsing cases go from a
 * text straight to the struct; the others write real files below a temporary folder, load them,
 * and check the values, the reported problems, the kept copy and the message. Two tests hand a
 * CutFiles object to load or save, which stops the work at a chosen change or drops unflushed
 * data, to show what a crash leaves on the disk. The tests share no state: each makes its own
 * folders.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>

#include "core/cut_files.h"
#include "core/test_util.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace launcher {
namespace {

namespace fs = std::filesystem;
using test::kEol;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Joins the lines with the platform's line end after each one, the last included, because files
// are compared as raw bytes and the launcher writes CR LF on Windows.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + kEol;
  return s;
}

TEST(LauncherIni, DefaultsAreWrittenByteForByte) {
  TempDir dir;
  ASSERT_TRUE(SaveSettingsFile(LauncherSettings{}, dir.path()));
  // The whole file is pinned: the heading, the order of the keys, the spelling of bools as true
  // and false, and the comma that stays after a binding whose second slot is empty. A new setting
  // or a changed default must be entered here as well.
  std::string expected = Lines({"# VELRA Reruve launcher settings",
                                "width=1280",
                                "height=720",
                                "resolution_scale=1",
                                "anisotropic_override=3",
                                "native_2x_msaa=true",
                                "renderer=1",
                                "msaa_off=false",
                                "display_refresh_compatibility=false",
                                "vsync=true",
                                "fullscreen=false",
                                "frame_rate_mode=65",
                                "post_process_aa=0",
                                "shadows=true",
                                "fps_overlay=false",
                                "diagnostics=false",
                                "keep_song=false",
                                "hires_photos=true",
                                "photo_fxaa=false",
                                "photo_supersample=false",
                                "money_multiplier=1",
                                "keyboard=true",
                                "key_a=Space,",
                                "key_b=Backspace,",
                                "key_x=F,",
                                "key_y=R,",
                                "key_left_shoulder=Q,",
                                "key_right_shoulder=E,",
                                "key_left_trigger=Z,",
                                "key_right_trigger=C,",
                                "key_back=Tab,",
                                "key_start=Return,",
                                "key_lstick_press=V,",
                                "key_rstick_press=H,",
                                "key_lstick_up=W,",
                                "key_lstick_down=S,",
                                "key_lstick_left=A,",
                                "key_lstick_right=D,",
                                "key_rstick_up=I,",
                                "key_rstick_down=K,",
                                "key_rstick_left=J,",
                                "key_rstick_right=L,",
                                "key_dpad_up=Up,",
                                "key_dpad_down=Down,",
                                "key_dpad_left=Left,",
                                "key_dpad_right=Right,",
                                "pad_a=a,",
                                "pad_b=b,",
                                "pad_x=x,",
                                "pad_y=y,",
                                "pad_left_shoulder=left_shoulder,",
                                "pad_right_shoulder=right_shoulder,",
                                "pad_left_trigger=left_trigger,",
                                "pad_right_trigger=right_trigger,",
                                "pad_back=back,",
                                "pad_start=start,",
                                "pad_lstick_press=lstick_press,",
                                "pad_rstick_press=rstick_press,",
                                "pad_lstick_up=lstick_up,",
                                "pad_lstick_down=lstick_down,",
                                "pad_lstick_left=lstick_left,",
                                "pad_lstick_right=lstick_right,",
                                "pad_rstick_up=rstick_up,",
                                "pad_rstick_down=rstick_down,",
                                "pad_rstick_left=rstick_left,",
                                "pad_rstick_right=rstick_right,",
                                "pad_dpad_up=dpad_up,",
                                "pad_dpad_down=dpad_down,",
                                "pad_dpad_left=dpad_left,",
                                "pad_dpad_right=dpad_right,"});
  EXPECT_EQ(ReadFile(SettingsFilePath(dir.path())), expected);
}

TEST(LauncherIni, MissingOrEmptyFileGivesDefaults) {
  TempDir dir;
  // At this point not even the config folder exists; WriteFile creates it for the second half,
  // where the file is there but holds no bytes.
  EXPECT_EQ(LoadSettingsFile(dir.path()), LauncherSettings{});
  WriteFile(SettingsFilePath(dir.path()), "");
  EXPECT_EQ(LoadSettingsFile(dir.path()), LauncherSettings{});
}

TEST(LauncherIni, AStray0x1AByteIsOnlyABadLine) {
  // Saved line ends (CRLF on Windows), a line holding 0x1A, settings after it.
  TempDir dir;
  // Windows text mode takes 0x1A for the end of a file. A reader that did so would stop after the
  // width and leave height at 720 and vsync on, so the values after that byte show that the file
  // is read through.
  WriteFile(SettingsFilePath(dir.path()),
            Lines({"width=1000", "\x1A", "height=700", "vsync=false"}) + "fullscreen=true");
  const LauncherSettings s = LoadSettingsFile(dir.path());
  EXPECT_EQ(s.width, 1000);
  EXPECT_EQ(s.height, 700);
  EXPECT_FALSE(s.vsync);
  EXPECT_TRUE(s.fullscreen) << "the last line needs no line end";
}

// One row of the table below: an ini text, the field to look at and its expected value. The field
// is returned as int64_t so that bools and 32-bit numbers fit the same table.
struct LoadCase {
  const char* text;
  std::function<int64_t(const LauncherSettings&)> field;
  int64_t expected;
};

TEST(LauncherIni, LoadClampsAndSkipsMalformedLines) {
  auto width = [](const LauncherSettings& s) { return s.width; };
  auto bools = [](bool LauncherSettings::*m) {
    return [m](const LauncherSettings& s) { return int64_t(s.*m); };
  };
  auto ints = [](int32_t LauncherSettings::*m) {
    return [m](const LauncherSettings& s) { return int64_t(s.*m); };
  };
  // Three outcomes are told apart. A readable number outside its range moves to the nearest limit
  // (width 100 gives 640, 5000 gives 4095). A value that cannot be read, one too large for the
  // type included, keeps the default 1280. A frame rate mode of 60 or a money multiplier of 5
  // falls back to the default, though 30 and 15 are accepted. Of two lines with the same key the
  // later one counts, and renderer=2 beats a native_renderer line before it.
  const LoadCase cases[] = {
      {"width=100", width, 640},
      {"width=5000", width, 4095},
      {"width=abc", width, 1280},
      // A number is read whole or not at all: the default is kept.
      {"width=0x780", width, 1280},
      {"width=1e3", width, 1280},
      {"width=1920px", width, 1280},
      {"width= 800", width, 800},
      {"width =800", width, 1280},  // the key "width " is unknown
      {"width=99999999999", width, 1280},
      {"width=1000\nwidth=1100", width, 1100},
      {"width=1000\r\nheight=700\r\n", width, 1000},
      {"#width=800", width, 1280},
      {"width", width, 1280},
      {"height=100", ints(&LauncherSettings::height), 480},
      {"anisotropic_override=-7", ints(&LauncherSettings::anisotropic_override), -1},
      {"resolution_scale=0", ints(&LauncherSettings::resolution_scale), 1},
      {"renderer=9", ints(&LauncherSettings::renderer), 2},
      {"post_process_aa=-3", ints(&LauncherSettings::post_process_aa), 0},
      {"frame_rate_mode=60", ints(&LauncherSettings::frame_rate_mode), 65},
      {"frame_rate_mode=30", ints(&LauncherSettings::frame_rate_mode), 30},
      {"money_multiplier=5", ints(&LauncherSettings::money_multiplier), 1},
      {"money_multiplier=100", ints(&LauncherSettings::money_multiplier), 100},
      {"money_multiplier=15", ints(&LauncherSettings::money_multiplier), 15},
      // An unreadable bool keeps its default (vsync is on by default).
      {"vsync=TRUE", bools(&LauncherSettings::vsync), 1},
      {"vsync=yes", bools(&LauncherSettings::vsync), 1},
      {"vsync=", bools(&LauncherSettings::vsync), 1},
      {"vsync=0", bools(&LauncherSettings::vsync), 0},
      {"vsync=false", bools(&LauncherSettings::vsync), 0},
      {"shadows=no", bools(&LauncherSettings::shadows), 1},
      {"vsync=1", bools(&LauncherSettings::vsync), 1},
      {"fullscreen=true", bools(&LauncherSettings::fullscreen), 1},
      {"native_renderer=false", ints(&LauncherSettings::renderer), 0},
      {"native_renderer=true", ints(&LauncherSettings::renderer), 1},
      {"native_renderer=false\nrenderer=2", ints(&LauncherSettings::renderer), 2},
  };
  for (const auto& c : cases) {
    // No file is involved here, so these rows test the parser and the limits alone; problems and
    // kept copies are covered by the tests that call LoadSettings.
    LauncherSettings s = SettingsFromIni(ParseIniText(c.text));
    EXPECT_EQ(c.field(s), c.expected) << c.text;
  }
}

// Blanks and tabs around a value are no part of it, at both ends and before a
// CR LF too: such a file reads whole. Text inside or after a number still
// makes its line unreadable.
TEST(LauncherIni, BlanksAroundAValueAreNoPartOfIt) {
  // In the last three rows one value stays unreadable after trimming: "19 20" is not joined to
  // 1920, and a value of blanks only counts as no number. Such a line keeps its default (width
  // 1280, vsync true) while a good line beside it is still used, as vsync=false is in the fourth
  // row.
  const struct {
    const char* text;
    int32_t width;
    bool vsync;
    bool readsWhole;
  } cases[] = {
      {"width=1920 \nvsync=false \n", 1920, false, true},
      {"width=1920\t\nvsync=false\t\n", 1920, false, true},
      {"width= \t1920\t \r\nvsync=\tfalse \r\n", 1920, false, true},
      {"width=1920px \nvsync=false\n", 1280, false, false},
      {"width=19 20\nvsync=fal se\n", 1280, true, false},
      {"width= \t\nvsync=false\n", 1280, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh folder for each row, since a copy kept by an earlier row would otherwise remain and
    // blur the check that none was made.
    TempDir dir;
    WriteFile(SettingsFilePath(dir.path()), c.text);
    const SettingsLoad load = LoadSettings(dir.path());
    EXPECT_EQ(load.settings.width, c.width);
    EXPECT_EQ(load.settings.vsync, c.vsync);
    // Reported problems and a kept copy go together: a file that reads whole has neither, a
    // damaged one has both.
    EXPECT_EQ(load.problems.empty(), c.readsWhole);
    EXPECT_EQ(load.kept.empty(), c.readsWhole) << "a file that reads whole is not copied aside";
  }
}

// Everything after the first comma belongs to the second slot, further commas included, so "A,B,C"
// gives "A" and "B,C". An empty value is a valid binding that clears both slots; it does not bring
// back the default.
TEST(LauncherIni, BindingValuesSplitAtTheFirstComma) {
  struct Case {
    const char* value;
    const char* slot1;
    const char* slot2;
  } cases[] = {{"Space", "Space", ""},
               {"", "", ""},
               {",Q", "", "Q"},
               {"A,B,C", "A", "B,C"},
               {"Up,W", "Up", "W"}};
  for (const auto& c : cases) {
    // The same value goes to a key and to a pad button at different indexes (0 and 1), so a mix-up
    // of the two tables or of their order would show.
    LauncherSettings s =
        SettingsFromIni(ParseIniText(std::string("key_a=") + c.value + "\npad_b=" + c.value));
    EXPECT_EQ(s.keyBindings[0][0], c.slot1) << c.value;
    EXPECT_EQ(s.keyBindings[0][1], c.slot2) << c.value;
    EXPECT_EQ(s.padBindings[1][0], c.slot1) << c.value;
    EXPECT_EQ(s.padBindings[1][1], c.slot2) << c.value;
    EXPECT_EQ(s.keyBindings[1][0], "Backspace");  // untouched actions keep their defaults
  }
}

TEST(LauncherIni, SaveAndLoadReproduceEveryField) {
  TempDir dir;
  // Each plain field gets a value that differs from its default. A field forgotten by the save or
  // by the load would come back as the default, and the comparison of the whole struct would fail.
  // A new setting needs a line here to be covered.
  LauncherSettings s;
  s.width = 1000;
  s.height = 700;
  s.resolution_scale = 3;
  s.anisotropic_override = -1;
  s.native_2x_msaa = false;
  s.msaa_off = true;
  s.renderer = 0;
  s.display_refresh_compatibility = true;
  s.vsync = false;
  s.fullscreen = true;
  s.frame_rate_mode = 30;
  s.post_process_aa = 2;
  s.shadows = false;
  s.fps_overlay = true;
  s.diagnostics = true;
  s.keep_song = true;
  s.hires_photos = false;
  s.photo_fxaa = true;
  s.photo_supersample = true;
  s.money_multiplier = 20;
  s.keyboard = false;
  // Bindings with an empty first slot, and with both slots empty, must come back as they are and
  // not be shifted or filled with defaults.
  s.keyBindings[3] = {"", "Numpad7"};
  s.keyBindings[4] = {"", ""};
  s.padBindings[0] = {"b", "x"};
  ASSERT_TRUE(SaveSettingsFile(s, dir.path()));
  EXPECT_EQ(LoadSettingsFile(dir.path()), s);
  // An unknown key disappears at the next save.
  WriteFile(SettingsFilePath(dir.path()), "mystery=1\nwidth=900\n");
  // The struct has no place for the unknown key, so a load followed by a save writes only the
  // known ones.
  LauncherSettings loaded = LoadSettingsFile(dir.path());
  ASSERT_TRUE(SaveSettingsFile(loaded, dir.path()));
  EXPECT_EQ(ReadFile(SettingsFilePath(dir.path())).find("mystery"), std::string::npos);
}

TEST(LauncherIni, SaveIntoAnUnwritablePlaceReportsFailure) {
  TempDir dir;
  // With a file named config, the folder for the settings cannot be created. The failure has to
  // come back as false; an exception would fail the test.
  WriteFile(dir.path() / "config", "a file where the folder should be");
  EXPECT_FALSE(SaveSettingsFile(LauncherSettings{}, dir.path()));
}

TEST(LauncherIni, ByteOrderMarkAndCrOrCrLfLineEndsAreRead) {
  // The text mixes a lone CR, a CR LF and a lone LF. If the byte order mark were not skipped, it
  // would become part of the first key and width would stay at 1280; if a lone CR did not end a
  // line, the height would be lost in the value before it.
  TempDir dir;
  WriteFile(SettingsFilePath(dir.path()),
            "\xEF\xBB\xBFwidth=1000\rheight=700\r\nvsync=false\rfullscreen=true\n");
  const SettingsLoad load = LoadSettings(dir.path());
  EXPECT_EQ(load.settings.width, 1000);
  EXPECT_EQ(load.settings.height, 700);
  EXPECT_FALSE(load.settings.vsync);
  EXPECT_TRUE(load.settings.fullscreen);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_TRUE(load.writable);
  EXPECT_TRUE(load.kept.empty());
  EXPECT_FALSE(fs::exists(dir.path() / "config" / "launcher-unreadable.ini"));
}

// A file that cannot be read whole is kept under a new name before a save
// writes over it, and the launcher says so; what could be read is used.
TEST(LauncherIni, UnreadableFileIsKeptBeforeASaveAndReported) {
  // The text is a std::string with an explicit length because two rows hold NUL bytes, at which a
  // plain literal would end: 11 bytes for the first line and 12 for the second make 23. The UTF-16
  // literal is split before the 1, since \0 followed by a digit would be read as one octal escape.
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"width=1000\nvsync=yes\n", "line 2: vsync=yes is not true or false"},
      {"width=1000\nvsync=TRUE\n", "line 2: vsync=TRUE is not true or false"},
      {"width=1000\nheight=abc\n", "line 2: height=abc is not a number"},
      {std::string("width=1000\nkey_a=Sp\0ce\n", 23), "line 2: holds a NUL byte"},
      {std::string("\xFF\xFEw\0=\0"
                   "1\0",
                   8),
       "is UTF-16 text"},
      {"width=1000\nmy own note\n", "line 2: \"my own note\" is not key=value"},
      {"width=1000\nheight=0x2D0\n", "line 2: height=0x2D0 is not a number"},
      {"width=1000\nheight=1e3\n", "line 2: height=1e3 is not a number"},
      {"width=1000\nheight=1080px\n", "line 2: height=1080px is not a number"},
      {"width=1000\nvsync =false\n", "line 2: \"vsync =false\" has a blank in its key"},
      {"width=1000\n\x1Avsync=false\n", "line 2: ?vsync=false holds a 0x1A byte in its key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    TempDir dir;
    const fs::path file = SettingsFilePath(dir.path());
    WriteFile(file, c.text);
    const SettingsLoad load = LoadSettings(dir.path());
    ASSERT_FALSE(load.problems.empty());
    // Only a part of the first problem is compared, so the wording around it may change without
    // touching the table.
    EXPECT_NE(load.problems.front().find(c.problem), std::string::npos) << load.problems.front();
    EXPECT_EQ(load.kept, dir.path() / "config" / "launcher-unreadable.ini");
    EXPECT_TRUE(load.writable);
    // The copy must match the user's file byte for byte, NUL bytes and the byte order mark
    // included.
    EXPECT_EQ(ReadFile(load.kept), c.text);
    EXPECT_NE(SettingsLoadMessage(load).find(L"kept as config\\launcher-unreadable.ini"),
              std::wstring::npos);
    // The UTF-16 row is left out, as nothing in it starts with a readable width line.
    if (c.text.starts_with("width=1000")) {
      EXPECT_EQ(load.settings.width, 1000) << "what can be read is used";
    }
    ASSERT_TRUE(SaveSettingsFile(load.settings, dir.path()));
    EXPECT_EQ(ReadFile(load.kept), c.text) << "the save leaves the kept file alone";
    // The save wrote only readable lines, so the next start reports nothing and the user sees the
    // message once.
    EXPECT_TRUE(LoadSettings(dir.path()).problems.empty()) << "the saved file reads whole";
  }
  // A second damaged file does not replace the first copy.
  TempDir dir;
  WriteFile(SettingsFilePath(dir.path()), "vsync=yes\n");
  // The first copy name is taken by other bytes, so the next free number, 2, is used and the
  // earlier copy stays as it was.
  WriteFile(dir.path() / "config" / "launcher-unreadable.ini", "an earlier copy");
  const SettingsLoad load = LoadSettings(dir.path());
  EXPECT_EQ(load.kept, dir.path() / "config" / "launcher-unreadable-2.ini");
  EXPECT_EQ(ReadFile(dir.path() / "config" / "launcher-unreadable.ini"), "an earlier copy");
  // The full text is pinned here, once for a plain copy; the path is shown with backslashes on
  // each platform, as it is a message and not a path to open.
  EXPECT_EQ(SettingsLoadMessage(load),
            L"config\\launcher.ini cannot be read whole (line 1: vsync=yes is not true or false); "
            L"your file is kept as config\\launcher-unreadable-2.ini and the settings that could "
            L"be read are used.");
}

// The line numbers of the message count a CR LF (what the launcher writes on
// Windows) as one line end.
TEST(LauncherIni, CrLfLinesAreNumberedOnce) {
  EXPECT_EQ(FindUnreadableIni("width=1000\r\nheight=abc\r\n\r\nvsync=yes\r\n"),
            (std::vector<std::string>{"line 2: height=abc is not a number",
                                      "line 4: vsync=yes is not true or false"}));
}

// A damaged file that is found again (no save came between the starts) is not
// copied again: a kept copy with the same bytes is the one named, wherever it is.
TEST(LauncherIni, AnIdenticalKeptCopyIsNotMadeTwice) {
  TempDir dir;
  const fs::path config = dir.path() / "config";
  WriteFile(SettingsFilePath(dir.path()), "vsync=yes\n");
  EXPECT_EQ(LoadSettings(dir.path()).kept, config / "launcher-unreadable.ini");
  // The second load finds the bytes of the first copy again and names that copy.
  EXPECT_EQ(LoadSettings(dir.path()).kept, config / "launcher-unreadable.ini");
  EXPECT_FALSE(fs::exists(config / "launcher-unreadable-2.ini"));

  // Now the first name holds other bytes, number 2 is free and number 3 holds the same bytes as
  // the damaged file. All names have to be compared before a free one is taken, or a needless
  // number 2 would appear.
  WriteFile(config / "launcher-unreadable.ini", "an earlier copy");
  WriteFile(config / "launcher-unreadable-3.ini", "vsync=yes\n");
  const SettingsLoad load = LoadSettings(dir.path());
  EXPECT_EQ(load.kept, config / "launcher-unreadable-3.ini");
  EXPECT_TRUE(load.writable);
  EXPECT_FALSE(fs::exists(config / "launcher-unreadable-2.ini"));
  EXPECT_EQ(ReadFile(config / "launcher-unreadable.ini"), "an earlier copy");
}

// With every copy name taken, the oldest copy makes room: the user's current
// lines are kept and the settings are saved again.
TEST(LauncherIni, WhenEveryCopyNameIsTakenTheOldestCopyIsReplaced) {
  TempDir dir;
  const fs::path config = dir.path() / "config";
  // The time is read once, so the ages set below differ by whole hours however long the loop
  // takes.
  const auto now = fs::file_time_type::clock::now();
  for (int n = 1; n <= kUnreadableCopies; ++n) {
    const fs::path copy = config / (n == 1 ? std::string("launcher-unreadable.ini")
                                           : "launcher-unreadable-" + std::to_string(n) + ".ini");
    WriteFile(copy, "copy " + std::to_string(n));
    // Number 37 is made 30 hours old and the others between 14 and 20 (number 36 gives 20 - 1 =
    // 19). The choice must therefore follow the write time and not the number. The time is set
    // after the write, which would reset it.
    fs::last_write_time(copy, now - std::chrono::hours(n == 37 ? 30 : 20 - n % 7));
  }
  WriteFile(SettingsFilePath(dir.path()), "width=1000\nvsync=yes\n");
  const SettingsLoad load = LoadSettings(dir.path());
  EXPECT_EQ(load.kept, config / "launcher-unreadable-37.ini");
  EXPECT_TRUE(load.writable);
  EXPECT_EQ(ReadFile(load.kept), "width=1000\nvsync=yes\n");
  // A lower neighbour and the first copy still hold their own text, so just one copy gave way.
  EXPECT_EQ(ReadFile(config / "launcher-unreadable-36.ini"), "copy 36");
  EXPECT_EQ(ReadFile(config / "launcher-unreadable.ini"), "copy 1");
  // The message says that an older copy was replaced, which the user could not tell from the file
  // name.
  EXPECT_EQ(SettingsLoadMessage(load),
            L"config\\launcher.ini cannot be read whole (line 2: vsync=yes is not true or false); "
            L"your file is kept as config\\launcher-unreadable-37.ini in place of the oldest kept "
            L"copy and the settings that could be read are used.");
  ASSERT_TRUE(SaveSettingsFile(load.settings, dir.path()));
  EXPECT_TRUE(LoadSettings(dir.path()).problems.empty());
}

// Only a regular file inside the installation is read or written: a folder
// or a FIFO named launcher.ini gives the defaults and a message, and no save
// goes through a link.
TEST(LauncherIni, OnlyARegularFileIsReadOrWritten) {
  {
    TempDir dir;
    // This makes launcher.ini itself a folder, not just the folder around it.
    fs::create_directories(SettingsFilePath(dir.path()));
    const SettingsLoad load = LoadSettings(dir.path());
    EXPECT_EQ(load.settings, LauncherSettings{});
    EXPECT_FALSE(load.writable);
    EXPECT_EQ(SettingsLoadMessage(load),
              L"config\\launcher.ini is not a file; setting changes are not saved.");
    EXPECT_FALSE(SaveSettingsFile(LauncherSettings{}, dir.path()));
    // A failed save must not clear the way by removing what stands at the path.
    EXPECT_TRUE(fs::is_directory(SettingsFilePath(dir.path())));
  }
#if !defined(_WIN32)
  {
    TempDir dir;
    fs::create_directories(dir.path() / "config");
    // Opening a FIFO to read waits for a writer, so a load that opened it would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(SettingsFilePath(dir.path()).c_str(), 0600), 0);
    const SettingsLoad load = LoadSettings(dir.path());  // returns: the FIFO is never opened
    EXPECT_EQ(load.settings, LauncherSettings{});
    EXPECT_FALSE(load.writable);
    EXPECT_FALSE(SaveSettingsFile(LauncherSettings{}, dir.path()));
  }
  {
    // A dangling link, and a config folder that is a link, lead outside.
    TempDir dir, outside;
    fs::create_directories(dir.path() / "config");
    // The target does not exist. A check that follows links would take the settings for missing
    // and the place for writable, and a save could then create the file outside.
    fs::create_symlink(outside.path() / "launcher.ini", SettingsFilePath(dir.path()));
    EXPECT_FALSE(LoadSettings(dir.path()).writable);
    EXPECT_FALSE(SaveSettingsFile(LauncherSettings{}, dir.path()));
    // A link where the new file is first written is replaced, not followed.
    fs::remove(SettingsFilePath(dir.path()));
    // Saves first write launcher.ini.new and then put it in place of launcher.ini. Here that first
    // name is a link leading outside, with no launcher.ini present.
    fs::create_symlink(outside.path() / "launcher.ini", dir.path() / "config" / "launcher.ini.new");
    EXPECT_TRUE(SaveSettingsFile(LauncherSettings{}, dir.path()));
    EXPECT_FALSE(fs::is_symlink(SettingsFilePath(dir.path())));
    TempDir linked;
    fs::create_directory_symlink(outside.path(), linked.path() / "config");
    EXPECT_FALSE(SaveSettingsFile(LauncherSettings{}, linked.path()));
    // The folder is shared by the three cases above, so this one check covers the linked file, the
    // linked new file and the linked config folder.
    EXPECT_TRUE(fs::is_empty(outside.path())) << "nothing is written outside the installation";
  }
  {
    // A damaged file behind a config link is not copied through the link.
    TempDir dir, outside;
    WriteFile(outside.path() / "launcher.ini", "vsync=yes\n");
    fs::create_directory_symlink(outside.path(), dir.path() / "config");
    const SettingsLoad load = LoadSettings(dir.path());
    EXPECT_FALSE(load.writable);
    EXPECT_TRUE(load.kept.empty());
    EXPECT_EQ(SettingsLoadMessage(load),
              L"config\\launcher.ini is reached through a link; setting changes are not saved.");
    // One entry is the damaged file itself; a copy made through the link would be a second.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator{}), 1);
  }
#endif
}

// launcher.ini is never truncated in place: stopped before any change of a
// save, and with what was not flushed lost, it holds the old bytes or the new.
TEST(LauncherIni, ACutWhileSavingLeavesTheOldFileOrTheNewOne) {
  // The changed settings differ from the old file in width, height and vsync, so old and new bytes
  // cannot be confused.
  LauncherSettings changed;
  changed.width = 1920;
  changed.vsync = false;
  const std::string oldBytes = Lines({"width=800", "height=600"});
  std::string newBytes;
  int total = 0;
  {
    TempDir dir;
    WriteFile(SettingsFilePath(dir.path()), oldBytes);
    // A first save without a stop supplies the bytes to expect and the number of changes one save
    // makes, so the loop below adapts when the steps of a save change.
    test::CutFiles counter;
    ASSERT_TRUE(SaveSettingsFile(changed, dir.path(), counter));
    newBytes = ReadFile(SettingsFilePath(dir.path()));
    total = counter.changes;
  }
  for (bool lost : {false, true}) {
    // With a total of 4, the values 0 to 3 stop before one of the changes and 4 lets the save
    // finish, each once with and once without the loss of unflushed data.
    for (int n = 0; n <= total; ++n) {  // the last: the save done, then the cut
      TempDir dir;
      WriteFile(SettingsFilePath(dir.path()), oldBytes);
      test::CutFiles files;
      files.stopBefore = n;
      if (n < total) {
        EXPECT_THROW(SaveSettingsFile(changed, dir.path(), files), test::Cut);
      } else {
        EXPECT_TRUE(SaveSettingsFile(changed, dir.path(), files));
      }
      // This must come before the read: it turns the folder into what the disk would hold after a
      // power cut.
      if (lost) files.LoseUnflushed();
      const std::string bytes = ReadFile(SettingsFilePath(dir.path()));
      // Either content is accepted at each stop, since which one is left depends on whether the
      // replacement was done. An empty or partly written file matches neither.
      EXPECT_TRUE(bytes == oldBytes || bytes == newBytes)
          << "stopped before " << files.StopLine() << (lost ? ", unflushed lost: " : ": ") << bytes;
      // What the cut left does not stand in the way of the next save.
      ASSERT_TRUE(SaveSettingsFile(changed, dir.path()));
      EXPECT_EQ(ReadFile(SettingsFilePath(dir.path())), newBytes);
    }
  }
}

// The copy of a file that cannot be read whole is on the disk before the save
// that replaces the file.
TEST(LauncherIni, TheKeptCopyIsOnTheDiskBeforeASaveReplacesTheFile) {
  for (bool oldestReplaced : {false, true}) {
    TempDir dir;
    const fs::path config = dir.path() / "config";
    WriteFile(SettingsFilePath(dir.path()), "vsync=yes\n");
    // The second round takes all copy names, so that the load has to overwrite a copy instead of
    // creating one. No write times are set, so the test uses the name the load returns.
    if (oldestReplaced) {
      for (int n = 1; n <= kUnreadableCopies; ++n) {
        WriteFile(config / (n == 1 ? std::string("launcher-unreadable.ini")
                                   : "launcher-unreadable-" + std::to_string(n) + ".ini"),
                  "copy " + std::to_string(n));
      }
    }
    // The same object serves the load and the save, so the loss below covers the writes of both.
    test::CutFiles files;
    const SettingsLoad load = LoadSettings(dir.path(), files);
    ASSERT_FALSE(load.kept.empty());
    EXPECT_EQ(load.replacedOldestCopy, oldestReplaced);
    ASSERT_TRUE(SaveSettingsFile(load.settings, dir.path(), files));
    // If the copy had not been flushed, its bytes would be gone here while launcher.ini already
    // holds the new settings, and the user's own lines would exist nowhere.
    files.LoseUnflushed();
    EXPECT_EQ(ReadFile(load.kept), "vsync=yes\n");
  }
}

// The current size, 1000x700, is added though no mode has it, and three equal modes become one.
// 640x400 and 5120x2880 drop out; they lie beyond the limits that the load test shows for height
// (480) and width (4095). 1440x900 comes before 1280x1024 because 1,296,000 pixels are fewer than
// 1,310,720. In the second call both sizes have 960,000 pixels, and the current size, already
// among the modes, is listed once.
TEST(Resolutions, ModesAreFilteredDeduplicatedAndOrderedByPixels) {
  std::vector<Resolution> modes = {{1920, 1080}, {1920, 1080}, {1920, 1080}, {800, 600},
                                   {640, 400},   {1280, 720},  {5120, 2880}, {1600, 900},
                                   {1440, 900},  {1280, 1024}};
  auto list = BuildResolutions(modes, 1000, 700);
  std::vector<Resolution> expected = {{800, 600},   {1000, 700}, {1280, 720}, {1440, 900},
                                      {1280, 1024}, {1600, 900}, {1920, 1080}};
  EXPECT_EQ(list, expected);
  // Equal pixel counts are ordered by width.
  EXPECT_EQ(BuildResolutions({{1200, 800}, {800, 1200}}, 1200, 800),
            (std::vector<Resolution>{{800, 1200}, {1200, 800}}));
}

}  // namespace
}  // namespace launcher
