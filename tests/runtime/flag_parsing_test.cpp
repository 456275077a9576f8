// Text conversions of the four flag types, as flags declared with the macros
// see them through the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "orun/cvar.h"
#include "orun/cvar_flags.h"

// Registers eight flags through the macros and checks how text becomes a typed value and how that
// value becomes text again. Most tests set a flag with SetFlagByName, then compare the typed
// variable behind its _storage_() accessor with the text FindFlag reports. The first four flags
// are overwritten freely, so the boolean and number tables put a known value into storage before
// each row. The other four are only read. Two tests go round the macros: one registers a
// hand-built record, the other calls the double reader directly.
ORUN_DEFINE_FLAG_BOOL(fp_bool, false, "TEST", "bool under test");
ORUN_DEFINE_FLAG_INT32(fp_int, 42, "TEST", "int under test");
ORUN_DEFINE_FLAG_DOUBLE(fp_double, 0.85, "TEST", "double under test");
ORUN_DEFINE_FLAG_STRING(fp_string, "any", "TEST", "string under test");

// Only read by the defaults test, so their values are still the initial ones.
ORUN_DEFINE_FLAG_BOOL(fp_default_bool, true, "TEST", "default bool");
ORUN_DEFINE_FLAG_INT32(fp_default_int, -2, "TEST", "default int");
// The _LIFECYCLE forms take the lifecycle as a last argument; flags declared with the plain forms
// come out as kLive, which the defaults test checks.
ORUN_DEFINE_FLAG_DOUBLE_LIFECYCLE(fp_default_double, 3.0, "TEST", "default double",
                                  orun::cvar::Lifecycle::kExperimental);
ORUN_DEFINE_FLAG_STRING_LIFECYCLE(fp_default_string, "", "TEST", "default string",
                                  orun::cvar::Lifecycle::kRestartRequired);

namespace {

using orun::cvar::FindFlag;
using orun::cvar::FlagType;
using orun::cvar::Lifecycle;
using orun::cvar::SetFlagByName;

TEST(FlagDeclaration, RecordHoldsTypeLifecycleAndDefaultText) {
  struct Case {
    const char* name;
    FlagType type;
    const char* default_text;
    Lifecycle lifecycle;
  };
  // The default text is the formatted value, not the source spelling: 3.0 is recorded as
  // "3.000000".
  const Case cases[] = {
      {"fp_default_bool", FlagType::kBool, "true", Lifecycle::kLive},
      {"fp_default_int", FlagType::kInt32, "-2", Lifecycle::kLive},
      {"fp_default_double", FlagType::kDouble, "3.000000", Lifecycle::kExperimental},
      {"fp_default_string", FlagType::kString, "", Lifecycle::kRestartRequired},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = FindFlag(c.name);
    // Fatal on purpose: the lines below dereference info.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, c.type);
    EXPECT_EQ(info->category, "TEST");
    EXPECT_EQ(info->lifecycle, c.lifecycle);
    EXPECT_EQ(info->default_value, c.default_text);
    EXPECT_EQ(info->value, info->default_value);  // format() before any set
    EXPECT_EQ(info->source, orun::cvar::FlagSource::kDefault);
  }
  // Reads the typed variables themselves, so a wrong initial value cannot hide behind a correct
  // default text.
  EXPECT_TRUE(FLAGS_fp_default_bool_storage_());
  EXPECT_EQ(FLAGS_fp_default_int_storage_(), -2);
  EXPECT_EQ(FLAGS_fp_default_double_storage_(), 3.0);
  EXPECT_EQ(FLAGS_fp_default_string_storage_(), "");
}

// Records built field by field, in declaration order, as a declaring unit
// without the macros would build them.
TEST(FlagDeclaration, RecordBuiltFieldByFieldRegisters) {
  // Static, so the lambdas below can use it without a capture and it outlives this function.
  static int32_t storage = 11;
  orun::cvar::FlagRegistrar registrar(
      orun::cvar::FlagEntry{"fp_aggregate",
                            FlagType::kInt32,
                            "TEST",
                            "built by hand",
                            [](std::string_view text) {
                              const auto value = orun::cvar::detail::ParseInt32Text(text);
                              // Storage is written only after a successful parse, so refused text
                              // leaves the old value in place.
                              if (value) storage = *value;
                              return value.has_value();
                            },
                            [] { return std::to_string(storage); },
                            [](std::string_view) {},
                            Lifecycle::kLive,
                            std::nullopt,
                            std::nullopt,
                            {},
                            {},
                            "11",
                            0,
                            0});
  ASSERT_EQ(registrar.name(), "fp_aggregate");
  EXPECT_TRUE(SetFlagByName("fp_aggregate", "12"));
  EXPECT_EQ(storage, 12);
  // The default stays the "11" given in the record, although the current value is now 12.
  EXPECT_EQ(FindFlag("fp_aggregate")->default_value, "11");
}

TEST(FlagParsing, BooleanIsTrueOnlyForOneYesTrue) {
  // The match is exact in case and spacing: "TRUE", "Yes" and "true " all store false, and so does
  // any other text here outside the three accepted words.
  const std::pair<const char*, bool> cases[] = {
      {"1", true},   {"yes", true},  {"true", true},   {"TRUE", false},
      {"on", false}, {"", false},    {"0", false},     {"false", false},
      {"no", false}, {"Yes", false}, {"true ", false}, {" 1", false},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // Starts from the opposite value, so a set that returned true but stored nothing would fail
    // the next check.
    FLAGS_fp_bool_storage_() = !expected;
    EXPECT_TRUE(SetFlagByName("fp_bool", text));  // booleans accept every text
    EXPECT_EQ(FLAGS_fp_bool_storage_(), expected);
    EXPECT_EQ(FindFlag("fp_bool")->value, expected ? "true" : "false");
  }
}

TEST(FlagParsing, IntegerReadsSignAndLeadingDigits) {
  struct Case {
    const char* text;
    bool accepted;
    int32_t value;  // the value afterwards (42 = unchanged)
  };
  // An optional minus and then digits are read up to the first other character, so "3.7" gives 3
  // and "0x10" gives 0. A plus sign, a leading space or a text without digits is refused. Values
  // out of range are refused too, not clamped: 2147483647 fits, 2147483648 leaves 42. The minimum
  // is written as -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
  const Case cases[] = {
      {"2147483647", true, 2147483647},
      {"2147483648", false, 42},
      {"-2147483648", true, -2147483647 - 1},
      {"-2147483649", false, 42},
      {"99999999999999999999", false, 42},
      {"7 ", true, 7},
      {"7x", true, 7},
      {"12abc", true, 12},
      {"3.7", true, 3},
      {"0x10", true, 0},
      {"007", true, 7},
      {"-0", true, 0},
      {"+7", false, 42},
      {" 7", false, 42},
      {"", false, 42},
      {"-", false, 42},
      {"abc", false, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Restored for every row, so a refused text must show 42 and not the previous row's result.
    FLAGS_fp_int_storage_() = 42;
    EXPECT_EQ(SetFlagByName("fp_int", c.text), c.accepted);
    EXPECT_EQ(FLAGS_fp_int_storage_(), c.value);
  }
  // Written straight to storage, which shows that FindFlag formats the current value and does not
  // repeat the last text set.
  FLAGS_fp_int_storage_() = -305;
  EXPECT_EQ(FindFlag("fp_int")->value, "-305");
}

TEST(FlagParsing, DoubleNeedsTheWholeTextConverted) {
  struct Case {
    const char* text;
    bool accepted;
    double value;  // the value afterwards (0.85 = unchanged)
  };
  const double inf = HUGE_VAL;
  // Leading white space is skipped, but anything left after the number refuses the text: "0.5 "
  // leaves a space, "1e" leaves the e and "0x" leaves the x. Overflow and underflow are accepted,
  // as infinity and 0. In the hexadecimal rows the exponent is a power of two: 0x1p3 is 1 * 8, and
  // -0X1.8P1 is -(1.5 * 2) = -3.
  const Case cases[] = {
      {"0.5", true, 0.5},      {"0.5 ", false, 0.85},    {"0,5", false, 0.85},
      {" 0.5", true, 0.5},     {"\t+2.5", true, 2.5},    {"-.5", true, -0.5},
      {"1e999", true, inf},    {"-1e999", true, -inf},   {"1e-400", true, 0.0},
      {"0x1p3", true, 8.0},    {"-0X1.8P1", true, -3.0}, {"INF", true, inf},
      {"infinity", true, inf}, {"1e3", true, 1000.0},    {"", false, 0.85},
      {"abc", false, 0.85},    {"1e", false, 0.85},      {"--1", false, 0.85},
      {"+-1", false, 0.85},    {".", false, 0.85},       {"0x", false, 0.85},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FLAGS_fp_double_storage_() = 0.85;
    EXPECT_EQ(SetFlagByName("fp_double", c.text), c.accepted);
    EXPECT_EQ(FLAGS_fp_double_storage_(), c.value);
  }
  FLAGS_fp_double_storage_() = 0.85;
  EXPECT_TRUE(SetFlagByName("fp_double", "nan"));
  // NaN is unequal even to itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(FLAGS_fp_double_storage_()));
}

TEST(FlagParsing, DoubleFormatsFixedWithSixDecimals) {
  // Six decimals lose small values: 0.0000001 prints as "0.000000", so the text does not always
  // read back as the same number.
  const std::pair<double, const char*> cases[] = {
      {0.0000001, "0.000000"}, {0.85, "0.850000"}, {-2.5, "-2.500000"},
      {1e6, "1000000.000000"}, {HUGE_VAL, "inf"},  {-HUGE_VAL, "-inf"},
  };
  for (const auto& [value, text] : cases) {
    FLAGS_fp_double_storage_() = value;
    EXPECT_EQ(FindFlag("fp_double")->value, text);
  }
}

// A program that switches the C locale to one with a decimal comma must not
// change how flags read or print numbers.
TEST(FlagParsing, DoubleIgnoresTheProcessLocale) {
  // Locale names differ between systems; setlocale returns null for one that is not installed and
  // changes nothing, so the loop tries the next.
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252"};
  const char* chosen = nullptr;
  for (const char* name : candidates) {
    if (std::setlocale(LC_ALL, name)) {
      chosen = name;
      break;
    }
  }
  if (!chosen) GTEST_SKIP() << "no locale with a decimal comma is installed";
  FLAGS_fp_double_storage_() = 0.85;
  // Under a decimal comma, a reader that followed the locale would take "0,25" whole and stop at
  // the point in "0.75". The results are only collected here and checked once the C locale is
  // back, so neither the checks nor later tests run under the comma.
  const bool comma_rejected = !SetFlagByName("fp_double", "0,25");
  const bool point_accepted = SetFlagByName("fp_double", "0.75");
  const double value = FLAGS_fp_double_storage_();
  const std::string text = FindFlag("fp_double")->value;
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(comma_rejected) << chosen;
  EXPECT_TRUE(point_accepted) << chosen;
  EXPECT_EQ(value, 0.75);
  EXPECT_EQ(text, "0.750000");
}

#if !defined(_WIN32)
// The flag's own reader must agree with the C library's strtod (the process
// runs in the C locale) on how much of the text it converts and on the value.
TEST(FlagParsing, DoubleReaderMatchesStrtod) {
  // Includes texts that convert only in part, such as "1.5e+3x", or not at all, such as "+",
  // because the end position is compared as well as the value.
  const char* texts[] = {
      "0.5",
      " \n0.5",
      "1e999",
      "-1e999",
      "1e-400",
      "4.9e-324",
      "2.2e-310",
      "1e308",
      "0x1p3",
      "0x.8",
      "0x1p-1080",
      "0x1p99999",
      "inf",
      "-nan",
      "nan(1)",
      "1.5e+3x",
      "12abc",
      "0x",
      "0xg",
      ".e1",
      "1.",
      "00012.50",
      "-0",
      "+",
      "1e+",
      "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
      "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
      "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
      "559699508093042880177904174497791.9"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    char* expected_end = nullptr;
    const double expected = std::strtod(text, &expected_end);
    char* end = nullptr;
    const double value = orun::cvar::detail::StrtodCLocale(text, &end);
    // Compared as offsets from the start of the text; when nothing converts, strtod sets its end
    // to the start, so the offset is 0.
    EXPECT_EQ(end - text, expected_end - text);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(value));
    } else {
      EXPECT_EQ(value, expected);
      // Needed for "-0": 0.0 and -0.0 compare equal, so the check above cannot see a lost sign.
      EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
  }
}
#endif

TEST(FlagParsing, StringTakesAnyTextAndCopiesSafely) {
  EXPECT_TRUE(SetFlagByName("fp_string", ""));
  EXPECT_EQ(FLAGS_fp_string_storage_(), "");
  EXPECT_EQ(FindFlag("fp_string")->value, "");
  // The two escaped bytes are one UTF-8 character; they and the outer spaces must come back
  // unchanged.
  EXPECT_TRUE(SetFlagByName("fp_string", " spaced = text\xc3\xa9 "));
  EXPECT_EQ(FLAGS_fp_string_copy_(), " spaced = text\xc3\xa9 ");
  EXPECT_EQ(FindFlag("fp_string")->value, " spaced = text\xc3\xa9 ");

  // A reader copying while another thread replaces the value always gets one
  // of the whole values.
  const std::string a(100, 'a');
  // The two values differ in both length and letter, so a mixture of them matches neither.
  const std::string b(300, 'b');
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) SetFlagByName("fp_string", i % 2 ? a : b);
    stop = true;
  });
  bool torn = false;
  while (!stop) {
    // The third value allowed below is the one set above, which can still be seen before the
    // writer's first set.
    const std::string copy = FLAGS_fp_string_copy_();
    if (copy != a && copy != b && copy != " spaced = text\xc3\xa9 ") torn = true;
  }
  // Must come before the locals the writer refers to go out of scope; destroying a thread that is
  // still joinable ends the program.
  writer.join();
  EXPECT_FALSE(torn);
}

}  // namespace
