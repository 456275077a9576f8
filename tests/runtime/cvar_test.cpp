// The flag registry: registration, the command line, the environment, the
// configuration file, their priority, and change callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#if defined(_WIN32)
#include <windows.h>
#endif

#include "guest_test.h"
#include "orun/cvar.h"
#include "orun/cvar_flags.h"
#include "orun/filesystem.h"

// The flags live for the whole process, so what one test sets is still there for the next unless
// something resets it. FLAGS_<name>_storage_() reads the current value, while FindFlag returns the
// record with source and lifecycle. Check who else uses a flag before adding a test: cv_toml_kept,
// for example, must still be 4 in two of them.
ORUN_DEFINE_FLAG_INT32(cv_dup, 5, "TEST", "registered first");
ORUN_DEFINE_FLAG_INT32(cv_cmd_int, 1, "TEST", "command line int");
ORUN_DEFINE_FLAG_INT32(cv_cmd_bad, 3, "TEST", "command line rejected value");
ORUN_DEFINE_FLAG_BOOL(cv_cmd_bool, false, "TEST", "command line bare bool");
ORUN_DEFINE_FLAG_STRING(cv_cmd_str, "", "TEST", "command line string");
ORUN_DEFINE_FLAG_INT32(cv_prio_cmd, 0, "TEST", "set by all three sources");
ORUN_DEFINE_FLAG_INT32(cv_prio_env, 0, "TEST", "set by environment and file");
ORUN_DEFINE_FLAG_STRING(cv_env_text, "", "TEST", "environment text");
// The float values compared in these tests with EXPECT_EQ, such as 0.5, 0.25 and 1.5, are exact in
// binary, so no tolerance is needed.
ORUN_DEFINE_FLAG_DOUBLE(cv_env_bad, 0.5, "TEST", "environment rejected value");
ORUN_DEFINE_FLAG_INT32(cv_toml_top, 0, "TEST", "file, top level");
ORUN_DEFINE_FLAG_BOOL(cv_toml_bool, false, "TEST", "file, boolean");
ORUN_DEFINE_FLAG_DOUBLE(cv_toml_double, 0.0, "TEST", "file, float in category table");
ORUN_DEFINE_FLAG_STRING(cv_toml_str, "", "TEST", "file, string in category table");
ORUN_DEFINE_FLAG_INT32(cv_toml_bad, 8, "TEST", "file, rejected value");
ORUN_DEFINE_FLAG_INT32(cv_toml_kept, 4, "TEST", "file, malformed");
ORUN_DEFINE_FLAG_INT32(cv_toml_range, 6, "TEST", "file, integer range");
ORUN_DEFINE_FLAG_DOUBLE(cv_toml_wide, 0.0, "TEST", "file, whole-number float");
ORUN_DEFINE_FLAG_INT32(cv_callback, 0, "TEST", "change callbacks");
ORUN_DEFINE_FLAG_BOOL(cv_callback_throws, false, "TEST", "throwing change callback");

namespace {

using orun::cvar::FindFlag;
using orun::cvar::FlagEntry;
using orun::cvar::FlagRegistrar;
using orun::cvar::FlagSource;
using orun::cvar::Lifecycle;

class CvarTest : public velra::test::GuestTest {
 protected:
  // Returns the path of a file in the test folder, replacing what an earlier call left under the
  // same name. Binary mode keeps "\n" as one byte on Windows too.
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(testing::TempDir()) / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller loads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// Sets the variable for this process, replacing an existing value. The name is widened byte by
// byte on Windows and so must be ASCII; the value may be any UTF-8 text.
void SetEnvironment(const char* name, const char* utf8_value) {
#if defined(_WIN32)
  const std::wstring wide_name(name, name + std::strlen(name));
  // The wide call changes the process environment itself, not the C runtime's copy that getenv
  // reads.
  SetEnvironmentVariableW(wide_name.c_str(),
                          orun::filesystem::PathFromUtf8(utf8_value).wstring().c_str());
#else
  setenv(name, utf8_value, 1);
#endif
}
void ClearEnvironment(const char* name) {
#if defined(_WIN32)
  const std::wstring wide_name(name, name + std::strlen(name));
  // A null value deletes the variable; an empty string would not say the same.
  SetEnvironmentVariableW(wide_name.c_str(), nullptr);
#else
  unsetenv(name);
#endif
}

// The entry is given the caller's storage, so the tests declare that variable outside the scope of
// the registrar and it outlives the registration.
FlagEntry IntEntry(const char* name, int32_t* storage) {
  return orun::cvar::detail::MakeInt32Entry(name, "TEST", "test entry", storage);
}

// A refused registrar must be inert: neither its chained lifecycle() call nor its destructor may
// reach the record of the flag that already has the name.
TEST_F(CvarTest, RefusedRegistrarHoldsNoNameAndUnregistersNothing) {
  int32_t second_storage = 9;
  {
    // The name is taken by the definition at the top of the file. If kRestartRequired were written
    // through the name anyway, the kLive check below would fail.
    FlagRegistrar second =
        FlagRegistrar(IntEntry("cv_dup", &second_storage)).lifecycle(Lifecycle::kRestartRequired);
    EXPECT_TRUE(second.name().empty());
    // An empty name is refused in the same way as a duplicate.
    FlagRegistrar unnamed(IntEntry("", &second_storage));
    EXPECT_TRUE(unnamed.name().empty());
  }
  EXPECT_TRUE(logged("cvar", "cv_dup"));
  // The first registration is untouched: still registered, still its record.
  const auto info = FindFlag("cv_dup");
  // ASSERT rather than EXPECT, because the lines below dereference the result.
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "registered first");
  EXPECT_EQ(info->lifecycle, Lifecycle::kLive);
  // Shows which storage the name leads to: 7 arrives in the first flag's variable, while
  // second_storage keeps its 9.
  EXPECT_TRUE(orun::cvar::SetFlagByName("cv_dup", "7"));
  EXPECT_EQ(FLAGS_cv_dup_storage_(), 7);
  EXPECT_EQ(second_storage, 9);
}

// The name marks ownership of the registration: whichever registrar holds it unregisters the flag
// when destroyed.
TEST_F(CvarTest, RegistrarUnregistersAtDestructionAndMovesItsName) {
  int32_t storage = 0;
  {
    FlagRegistrar first =
        FlagRegistrar(IntEntry("cv_scoped", &storage)).lifecycle(Lifecycle::kExperimental);
    EXPECT_EQ(first.name(), "cv_scoped");
    // Both objects are destroyed at the end of the block, moved before first. The emptied name
    // keeps first from unregistering a flag it no longer owns.
    FlagRegistrar moved = std::move(first);
    EXPECT_TRUE(first.name().empty());
    EXPECT_EQ(moved.name(), "cv_scoped");
    ASSERT_TRUE(FindFlag("cv_scoped"));
    EXPECT_EQ(FindFlag("cv_scoped")->lifecycle, Lifecycle::kExperimental);
  }
  // With the registration gone, setting by name reports failure and has no entry through which to
  // write to storage.
  EXPECT_FALSE(FindFlag("cv_scoped"));
  EXPECT_FALSE(orun::cvar::SetFlagByName("cv_scoped", "1"));
}

// One argument list covers the parser's cases. Arguments without a leading "--", including "-x"
// and the empty string, come back in their order; those with it are consumed even when they are
// refused.
TEST_F(CvarTest, InitParsesOptionsAndReturnsPositionalArguments) {
  const char* argv[] = {"--cv_cmd_int=99",  // the program path, never an option
                        "--cv_cmd_int=12",
                        "first",
                        "--cv_cmd_bool",
                        "--cv_unknown=3",
                        "--cv_cmd_bad=abc",
                        "-x",
                        "",
                        "--keybind_toggle=F1",
                        "--cv_cmd_str=a=b",
                        "--cv_cmd_int",
                        "--keybind_=F2",
                        "second"};
  const auto positional = orun::cvar::Init(static_cast<int>(std::size(argv)), argv);
  EXPECT_EQ(positional, (std::vector<std::string>{"first", "-x", "", "second"}));
  // 12 shows two things: the 99 in the program path was skipped, and the later bare --cv_cmd_int
  // did not reset the value. A bare option is enough only for the bool flag.
  EXPECT_EQ(FLAGS_cv_cmd_int_storage_(), 12);
  EXPECT_TRUE(FLAGS_cv_cmd_bool_storage_());
  // The option is split at its first '=', so the value may contain more of them.
  EXPECT_EQ(FLAGS_cv_cmd_str_storage_(), "a=b");
  EXPECT_EQ(FLAGS_cv_cmd_bad_storage_(), 3);
  EXPECT_EQ(FindFlag("cv_cmd_int")->source, FlagSource::kCommandLine);
  // A rejected value must leave the source alone as well; a flag marked kCommandLine would outrank
  // the environment and the file without having been set.
  EXPECT_EQ(FindFlag("cv_cmd_bad")->source, FlagSource::kDefault);
  // Options that begin with keybind_ are not looked up as flags but collected under the rest of
  // their name. With nothing after the prefix, as in --keybind_=F2, there is no key to store, so
  // the option is only logged.
  EXPECT_EQ(orun::cvar::KeybindOverrides(), (std::map<std::string, std::string>{{"toggle", "F1"}}));

  EXPECT_TRUE(logged("cvar", "Unknown flag 'cv_unknown'"));
  EXPECT_TRUE(logged("cvar", "Invalid value 'abc' for flag 'cv_cmd_bad'"));
  EXPECT_TRUE(logged("cvar", "Flag 'cv_cmd_int' needs a value"));
  EXPECT_TRUE(logged("cvar", "--keybind_=F2"));

  const char* only_program[] = {"velra.exe"};
  EXPECT_TRUE(orun::cvar::Init(1, only_program).empty());
  // With a count of zero the array must not be touched, not even for the program path.
  EXPECT_TRUE(orun::cvar::Init(0, nullptr).empty());
}

// The values name their source: 1 is the command line, 2 the environment, 3 the file. They are
// applied from strongest to weakest, so a registry that simply let the last writer win would end
// with 3 and fail.
TEST_F(CvarTest, CommandLineBeatsEnvironmentWhichBeatsConfigFile) {
  const auto config = WriteFile("cv_prio.toml", "cv_prio_cmd = 3\ncv_prio_env = 3\n");
  SetEnvironment("ORUN_CV_PRIO_CMD", "2");
  SetEnvironment("ORUN_CV_PRIO_ENV", "2");
  const char* argv[] = {"velra", "--cv_prio_cmd=1"};
  orun::cvar::Init(2, argv);
  orun::cvar::ApplyEnvironment();
  // Being outranked is not an error: the load succeeds although neither of its values is taken.
  EXPECT_TRUE(orun::cvar::LoadConfig(config));
  // Cleared at once, since a later ApplyEnvironment in this process would read them again.
  ClearEnvironment("ORUN_CV_PRIO_CMD");
  ClearEnvironment("ORUN_CV_PRIO_ENV");

  EXPECT_EQ(FLAGS_cv_prio_cmd_storage_(), 1);
  EXPECT_EQ(FindFlag("cv_prio_cmd")->source, FlagSource::kCommandLine);
  EXPECT_EQ(FLAGS_cv_prio_env_storage_(), 2);
  EXPECT_EQ(FindFlag("cv_prio_env")->source, FlagSource::kEnvironment);

  // Setting by name always applies.
  EXPECT_TRUE(orun::cvar::SetFlagByName("cv_prio_cmd", "5"));
  EXPECT_EQ(FLAGS_cv_prio_cmd_storage_(), 5);
  EXPECT_EQ(FindFlag("cv_prio_cmd")->source, FlagSource::kSetByName);
}

// A flag's variable is ORUN_ followed by the flag's name in capitals, so cv_env_text is read from
// ORUN_CV_ENV_TEXT.
TEST_F(CvarTest, EnvironmentSetsFlagsAsUtf8AndRejectsBadValues) {
  SetEnvironment("ORUN_CV_ENV_TEXT", "w\xc3\xb6rld");
  SetEnvironment("ORUN_CV_ENV_BAD", "half");
  orun::cvar::ApplyEnvironment();
  ClearEnvironment("ORUN_CV_ENV_TEXT");
  ClearEnvironment("ORUN_CV_ENV_BAD");
  EXPECT_EQ(FLAGS_cv_env_text_storage_(), "w\xc3\xb6rld");
  EXPECT_EQ(FLAGS_cv_env_bad_storage_(), 0.5);
  EXPECT_TRUE(logged("cvar", "Invalid value 'half' for flag 'cv_env_bad'"));
  // The message also names the variable, so that the user can find where the bad value came from.
  EXPECT_TRUE(logged("cvar", "ORUN_CV_ENV_BAD"));
}

// A flag may stand at the top level or in a table named after its category, and [test] matches the
// category TEST despite the case.
TEST_F(CvarTest, ConfigFileSetsTopLevelAndCategoryFlags) {
  const auto config = WriteFile("cv_good.toml",
                                "cv_toml_top = 5\n"
                                "cv_toml_bool = true\n"
                                "[test]\n"
                                "cv_toml_double = 0.25\n"
                                "cv_toml_str = \"hi there\"\n"
                                "[log_levels]\n"
                                "core = \"debug\"\n");
  EXPECT_TRUE(orun::cvar::LoadConfig(config));
  EXPECT_EQ(FLAGS_cv_toml_top_storage_(), 5);
  EXPECT_TRUE(FLAGS_cv_toml_bool_storage_());
  EXPECT_EQ(FLAGS_cv_toml_double_storage_(), 0.25);
  EXPECT_EQ(FLAGS_cv_toml_str_storage_(), "hi there");
  EXPECT_EQ(FindFlag("cv_toml_str")->source, FlagSource::kConfigFile);
  // An empty log also proves that [log_levels] is a known table: its key "core" is no flag, yet
  // brings no complaint.
  EXPECT_TRUE(log_texts("cvar").empty());
}

TEST_F(CvarTest, ConfigFileErrorsNameFlagFileAndLine) {
  const auto config = WriteFile("cv_bad.toml",
                                "cv_toml_bad = \"many\"\n"
                                "cv_nowhere = 1\n"
                                "cv_toml_top = [1, 2]\n"
                                "[NOSUCH]\n"
                                "x = 1\n");
  EXPECT_FALSE(orun::cvar::LoadConfig(config));
  // The rejected text leaves the default of 8 in place.
  EXPECT_EQ(FLAGS_cv_toml_bad_storage_(), 8);
  EXPECT_TRUE(logged("cvar", "Invalid value 'many' for flag 'cv_toml_bad' (" +
                                 orun::filesystem::PathToUtf8(config) + ":1)"));
  EXPECT_TRUE(logged("cvar", "Unknown flag 'cv_nowhere'"));
  EXPECT_TRUE(logged("cvar", "cv_bad.toml:3: flag 'cv_toml_top'"));
  EXPECT_TRUE(logged("cvar", "cv_bad.toml:4: unknown table [NOSUCH]"));
}

// A whole number written as a float reaches an integer flag with its
// magnitude: one beyond the flag's range is refused by name, as the same
// number on the command line is, and the flag keeps its value. In range, and
// for a float flag, the number is taken as before.
TEST_F(CvarTest, ConfigFileNumbersOutsideAnIntegerFlagsRangeAreRefused) {
  // 10^16 is far above the int32 limit of 2147483647. The refusal must not mark the flag as set by
  // the command line, or the file's 4.0 below would be outranked and ignored.
  const char* argv[] = {"velra", "--cv_toml_range=10000000000000000"};
  orun::cvar::Init(2, argv);
  EXPECT_TRUE(logged("cvar",
                     "Invalid value '10000000000000000' for flag 'cv_toml_range' "
                     "(command line); keeping '6'"));
  struct Case {
    const char* value;
    const char* refused;  // the text the refusal names; nullptr: accepted
    int32_t want;
  };
  // The cases share one flag, so their order matters: the first two leave the default 6, 4.0
  // stores 4, and the refused 2.5e9 then leaves that 4. They also differ in size: 1e16 fits in 64
  // bits, -1e20 does not, and 2.5e9 would fit an unsigned 32-bit integer.
  for (const Case& c :
       {Case{"1e16", "10000000000000000", 6}, Case{"-1e20", "-100000000000000000000", 6},
        Case{"4.0", nullptr, 4}, Case{"2.5e9", "2500000000", 4}}) {
    SCOPED_TRACE(c.value);
    const auto config =
        WriteFile("cv_range.toml", std::string("cv_toml_range = ") + c.value + "\n");
    EXPECT_EQ(orun::cvar::LoadConfig(config), c.refused == nullptr);
    EXPECT_EQ(FLAGS_cv_toml_range_storage_(), c.want);
    if (c.refused) {
      EXPECT_TRUE(logged("cvar", std::string("Invalid value '") + c.refused +
                                     "' for flag 'cv_toml_range' (" +
                                     orun::filesystem::PathToUtf8(config) + ":1)"));
    }
  }
  EXPECT_TRUE(orun::cvar::LoadConfig(WriteFile("cv_wide.toml", "cv_toml_wide = -1.25e300\n")));
  EXPECT_EQ(FLAGS_cv_toml_wide_storage_(), -1.25e300);
}

TEST_F(CvarTest, MalformedConfigFileChangesNothing) {
  const auto config =
      WriteFile("cv_malformed.toml", "cv_toml_kept = 9\n[TEST\ncv_toml_kept = 10\n");
  EXPECT_FALSE(orun::cvar::LoadConfig(config));
  EXPECT_EQ(FLAGS_cv_toml_kept_storage_(), 4);
  EXPECT_TRUE(logged("cvar", "cv_malformed.toml' is malformed at line 2"));

  EXPECT_FALSE(orun::cvar::LoadConfig(std::filesystem::path(testing::TempDir()) / "cv_none.toml"));
  EXPECT_TRUE(logged("cvar", "Cannot read configuration file"));
}

// A file that nests deeper than the parser can follow is refused, with its
// file and line, before the parser sees it; no flag changes.
TEST_F(CvarTest, DeeplyNestedConfigFileIsRefusedBeforeParsing) {
  // 100000 levels stand for input that could exhaust the stack of a recursive parser. The brackets
  // are never closed, so the depth has to be noticed while reading forward.
  std::string dotted, arrays, tables;
  for (int i = 0; i < 100000; ++i) dotted += "a.";
  for (int i = 0; i < 100000; ++i) arrays += "[";
  for (int i = 0; i < 100000; ++i) tables += "{a=";
  const struct {
    const char* name;
    std::string text;
    const char* line;
  } cases[] = {
      {"cv_deep_key.toml", "cv_toml_kept = 9\n" + dotted + "a = 1\n", ":2:"},
      {"cv_deep_array.toml", "cv_toml_kept = 9\n# [[[[\nx = " + arrays + "\n", ":3:"},
      {"cv_deep_table.toml", "cv_toml_kept = 9\n[test]\nx = " + tables + "\n", ":3:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto config = WriteFile(c.name, c.text);
    EXPECT_FALSE(orun::cvar::LoadConfig(config));
    EXPECT_EQ(FLAGS_cv_toml_kept_storage_(), 4);
    EXPECT_TRUE(logged(
        "cvar", std::string(c.name) + c.line + " the configuration nests deeper than 64 levels"));
  }
  // Dots inside a quoted key or a value nest nothing; 64 key parts are
  // allowed (the parser's own answer follows: an unknown table).
  std::string parts = "a", dots;
  // The first part is already in the string, so 63 additions make 64 parts, exactly the limit.
  for (int i = 1; i < 64; ++i) parts += ".a";
  for (int i = 0; i < 200; ++i) dots += "a.";
  const auto shallow =
      WriteFile("cv_shallow.toml", "\"" + dots + "\" = 1\n" + "cv_toml_double = 1.5\n" +
                                       "cv_toml_str = \"" + dots + "\"\n" + parts + " = 1\n");
  // The load still fails, because the quoted key and the table [a] are unknown, but the entries
  // between them are applied. That separates this result from a nesting refusal, which changes no
  // flag.
  EXPECT_FALSE(orun::cvar::LoadConfig(shallow));
  EXPECT_EQ(FLAGS_cv_toml_double_storage_(), 1.5);
  EXPECT_EQ(FLAGS_cv_toml_str_storage_(), dots);
  EXPECT_TRUE(logged("cvar", "cv_shallow.toml:4: unknown table [a]"));
  EXPECT_FALSE(logged("cvar", "cv_shallow.toml:1: the configuration nests"));
}

// Each level counts once, whatever form it takes: 64 levels reach the parser
// (which answers with its own complaint about the unknown table or flag), 65
// are refused. An inline table is one level like a dotted key's part, and the
// keys below a table header continue from the header's parts.
TEST_F(CvarTest, NestingLimitCountsEachLevelOnce) {
  // Builds a dotted key of n parts, so parts(3) is "a.a.a".
  const auto parts = [](int n) {
    std::string text = "a";
    for (int i = 1; i < n; ++i) text += ".a";
    return text;
  };
  const auto repeat = [](std::string_view piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  enum Form { kDotted, kArrays, kInlineTables, kHeaderAndKey };
  // Builds a file exactly n levels deep. In the array and inline table forms the key x is the
  // first level, which leaves n - 1 brackets: 63 for 64 levels.
  const auto text = [&](Form form, int n) -> std::string {
    switch (form) {
      case kDotted: return parts(n) + " = 1\n";
      case kArrays: return "x = " + repeat("[", n - 1) + "1" + repeat("]", n - 1) + "\n";
      case kInlineTables: return "x = " + repeat("{a = ", n - 1) + "1" + repeat("}", n - 1) + "\n";
      // 40 header parts and the rest in the key below it: neither alone is deep.
      case kHeaderAndKey: return "[" + parts(40) + "]\n" + parts(n - 40) + " = 1\n";
    }
    // Not reached for the four forms; it gives the function a return value after the switch.
    return {};
  };
  const struct {
    Form form;
    const char* line;           // where the refusal points
    const char* parser_answer;  // what the parser makes of 64 levels
  } forms[] = {
      {kDotted, ":1:", ":1: unknown table [a]"},
      {kArrays, ":1:", ":1: flag 'x' needs a string"},
      {kInlineTables, ":1:", ":1: unknown table [x]"},
      {kHeaderAndKey, ":2:", ":1: unknown table [a]"},
  };
  for (const auto& f : forms) {
    for (const int levels : {64, 65}) {
      // The form and depth in the file name, such as cv_levels_3_65.toml, keep the log checks from
      // matching a message left by an earlier round.
      const std::string name =
          "cv_levels_" + std::to_string(f.form) + "_" + std::to_string(levels) + ".toml";
      SCOPED_TRACE(name);
      // False at both depths, since 64 levels end in the parser's own complaint. Only the log
      // tells the two outcomes apart.
      EXPECT_FALSE(orun::cvar::LoadConfig(WriteFile(name, text(f.form, levels))));
      EXPECT_EQ(logged("cvar", name + f.line + " the configuration nests deeper than 64 levels"),
                levels > 64);
      // A refused file must not reach the parser, so at 65 levels its answer has to be missing.
      EXPECT_EQ(logged("cvar", name + f.parser_answer), levels <= 64);
    }
  }
}

// Only a regular file is read: a folder named like the file, a FIFO (whose
// open would block the start-up) or a link to nothing is reported and changes
// nothing.
TEST_F(CvarTest, ConfigPathThatIsNotAFileIsReported) {
  const auto folder = std::filesystem::path(testing::TempDir()) / "cv_folder.toml";
  // Does not fail if the folder is still there from an earlier run.
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(orun::cvar::LoadConfig(folder));
  EXPECT_TRUE(logged("cvar", "cv_folder.toml' is not a file; no flag was changed"));
#if !defined(_WIN32)
  const auto fifo = std::filesystem::path(testing::TempDir()) / "cv_fifo.toml";
  // mkfifo fails if the name exists, so a FIFO left by an aborted run is removed first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nothing ever writes to this FIFO, so a plain open for reading would hang the test here instead
  // of failing it.
  EXPECT_FALSE(orun::cvar::LoadConfig(fifo));
  EXPECT_TRUE(logged("cvar", "cv_fifo.toml' is not a file"));
  std::filesystem::remove(fifo);
  const auto dangling = std::filesystem::path(testing::TempDir()) / "cv_dangling.toml";
  // remove acts on the link itself, so it works although the target cv_gone.toml does not exist.
  std::filesystem::remove(dangling);
  std::filesystem::create_symlink(std::filesystem::path(testing::TempDir()) / "cv_gone.toml",
                                  dangling);
  EXPECT_FALSE(orun::cvar::LoadConfig(dangling));
  EXPECT_TRUE(logged("cvar",
                     "cv_dangling.toml' is not a file (a link to something that does "
                     "not exist); no flag was changed"));
  std::filesystem::remove(dangling);
#endif
}

// A callback is called with the flag's name and its new value as text, and only when an accepted
// value differs from the current one.
TEST_F(CvarTest, ChangeCallbacksSeeEveryAcceptedChange) {
  std::vector<std::pair<std::string, std::string>> calls;
  ASSERT_TRUE(orun::cvar::RegisterChangeCallback(
      "cv_callback",
      [&](std::string_view name, std::string_view value) { calls.emplace_back(name, value); }));
  EXPECT_TRUE(orun::cvar::SetFlagByName("cv_callback", "3"));
  // The number is read up to the first character that does not fit, so "3x" is accepted as 3,
  // whereas "x" has no number to read.
  EXPECT_TRUE(orun::cvar::SetFlagByName("cv_callback", "3x"));  // same value: no change
  EXPECT_FALSE(orun::cvar::SetFlagByName("cv_callback", "x"));  // rejected
  const char* argv[] = {"velra", "--cv_callback=-4"};
  // The command line goes through the same notification as setting by name.
  orun::cvar::Init(2, argv);
  using Call = std::pair<std::string, std::string>;
  // Comparing the whole list also catches extra calls and a wrong order.
  EXPECT_EQ(calls, (std::vector<Call>{{"cv_callback", "3"}, {"cv_callback", "-4"}}));

  // Registration is refused for an unknown flag and for an empty callback.
  EXPECT_FALSE(orun::cvar::RegisterChangeCallback("cv_no_such_flag", [](auto, auto) {}));
  EXPECT_FALSE(orun::cvar::RegisterChangeCallback("cv_callback", nullptr));

  // A callback that throws is reported; the change itself stands.
  orun::cvar::RegisterChangeCallback("cv_callback_throws",
                                     [](auto, auto) { throw std::runtime_error("boom"); });
  // The exception must not reach the caller: the result is still true and the new value stays
  // stored.
  EXPECT_TRUE(orun::cvar::SetFlagByName("cv_callback_throws", "true"));
  EXPECT_TRUE(FLAGS_cv_callback_throws_storage_());
  EXPECT_TRUE(logged("cvar", "boom"));
}

// Pins the names, category and default texts of the runtime's own flags; changing a default means
// changing this table too.
TEST_F(CvarTest, RuntimeFlagsAreRegisteredWithTheirDefaults) {
  const std::pair<const char*, const char*> defaults[] = {
      {"game_data_root", ""},   {"user_data_root", ""},
      {"update_data_root", ""}, {"cache_root", ""},
      {"metadata_root", ""},    {"log_file", ""},
      {"log_level", "info"},    {"log_verbose", "false"},
      {"fullscreen", "false"},  {"oruncrt_heap_size_mb", "256"},
  };
  for (const auto& [name, text] : defaults) {
    SCOPED_TRACE(name);
    const auto info = FindFlag(name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->category, "ORUN");
    // Compares the recorded default, not the current value, so a flag set earlier in the process
    // does not disturb the check.
    EXPECT_EQ(info->default_value, text);
  }
  const auto list = orun::cvar::ListFlags();
  // std::tie compares the category first and the name only within equal categories, which is the
  // order ListFlags has to keep.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return std::tie(a.category, a.name) < std::tie(b.category, b.name);
  }));
}

}  // namespace
