// The executable's 38 host flags: registration with type, category, default,
// lifecycle and help text; the per-type parse and format callables; the
// engine frame statistics.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "app_test_support.h"
#include "orun/cvar.h"
#include "orun_app.h"
#include "title_flags.h"
#include "velra_app.h"

namespace {

using orun::cvar::FlagType;
using orun::cvar::Lifecycle;
using velra::test::FlagScope;

// One row of the expected registry. The default is kept as text in the form the flag's formatter
// gives, so a double needs its six decimals: "0.850000", not "0.85".
struct ExpectedFlag {
  const char* name;
  FlagType type;
  const char* category;
  const char* default_text;
  Lifecycle lifecycle;
  const char* help;
};

// Short names for this table only, so that a row's type and lifecycle fit beside its name.
constexpr FlagType B = FlagType::kBool, I = FlagType::kInt32, D = FlagType::kDouble,
                   S = FlagType::kString;
constexpr Lifecycle X = Lifecycle::kExperimental, L = Lifecycle::kLive,
                    R = Lifecycle::kRestartRequired;

// Written out by hand and not taken from the flag definitions, so a change to a default, a
// lifecycle or a help text has to be made here as well. The help texts are compared character by
// character; adjacent literals are joined without a blank, so a split line must carry its own.
const ExpectedFlag kFlags[] = {
    {"velra_engine_60fps", B, "VELRA", "false", X, "Enable legacy VELRA frame timing diagnostics"},
    {"velra_native60_phase_half", B, "VELRA", "false", X,
     "Experimental: halve verified procedural phase advances for a 60 Hz guest loop"},
    {"velra_native60_keyframe_half", B, "VELRA", "false", X,
     "Experimental: advance the verified integer keyframe step every other 60 Hz evaluation"},
    {"velra_native60_scene_timeline_half", B, "VELRA", "false", X,
     "Experimental: halve the verified per-call scene-object timeline increment at 60 Hz"},
    {"velra_native60_scene_counters_half", B, "VELRA", "false", X,
     "Experimental: advance verified scene-fiber counters every other 60 Hz call"},
    {"velra_native60_mode3_gate_half", B, "VELRA", "false", X,
     "Experimental: halve the verified mode-3 scene countdown decrement"},
    {"velra_native60_preview_motion_half", B, "VELRA", "false", X,
     "Experimental: halve verified title-preview motion-track phase and remaining-time steps"},
    {"velra_native60_flags_cpu_strength", D, "VELRA", "0.850000", X,
     "Dune Dash (60 Hz mode): scale of the CPU runner's per-update gauge gain (1 = original)"},
    {"velra_native60_intro_autocapture", B, "VELRA", "false", X,
     "Diagnostics: press F10 (zerov60 frame burst) automatically at fixed Ostra Pier intro times "
     "(race-state frames 330 and 520) so 60 and 30 runs capture the same moments"},
    {"velra_native60_intro_bisect", I, "VELRA", "0", X,
     "Diagnostics: Ostra Pier intro bisect - run one group of race-loop functions only on "
     "alternate updates during the intro (1 jet update, 2 rider, 3 girl placement, 4 race "
     "management, 5 girls' character update)"},
    {"velra_native60_anim_sweep", B, "VELRA", "false", X,
     "Diagnostics: animation memory sweep (3 snapshots of all guest RW memory: automatic in the "
     "Ostra Pier intro, or F9 three times anywhere) written to logs/anim_sweep_<rate>_<n>.txt"},
    {"velra_native60_write_watch", S, "VELRA", "", X,
     "Diagnostics: guest address (hex) for a hardware write breakpoint installed when the jet "
     "race starts; logs writer functions"},
    {"velra_native60_tick_scale", D, "VELRA", "1.000000", X,
     "Experimental: multiply the title base game speed 83426298 (0.5 for a 60 Hz guest loop)"},
    {"velra_native60_script_fibers_30hz", B, "VELRA", "false", X,
     "With the base speed halved, resume scripted-sequence fibers every other update (system "
     "fibers 0/10/14/15 stay per frame)"},
    {"velra_native60_menu_transition_scale", D, "VELRA", "2.000000", L,
     "60 FPS: menu/UI transition durations are multiplied by this (2 = original timing)"},
    {"velra_native60_menu_window_scale", D, "VELRA", "3.000000", L,
     "60 FPS: menu window pop in/out durations are multiplied by this (2 = original timing)"},
    {"velra_native60_menu_repeat_scale", D, "VELRA", "2.000000", L,
     "60 FPS: held-direction menu auto-repeat delay/interval are multiplied by this (2 = "
     "original speed)"},
    {"velra_shadow_quality", I, "VELRA", "3", L,
     "Shadow map quality: 0 off (no caster draws), 1 low, 2 medium, 3 high"},
    {"velra_surface_log", B, "VELRA", "false", L,
     "Diagnostics: log D3D surface creation (sizes, callers)"},
    {"velra_money_multiplier", I, "VELRA", "1", L,
     "Multiplies casino and minigame winnings (1 = original; 10, 15, 20 or 100)"},
    {"velra_native60_dev_keys", B, "VELRA", "false", L,
     "Experimental build: F7 smoothing modes without diagnostic logging"},
    {"velra_native60_counter_scan", B, "VELRA", "false", X,
     "Diagnostic: report static-data words that change by exactly +-1 per guest update"},
    {"velra_native60_eval_probe", B, "VELRA", "false", X,
     "Observe one recurring procedural instance output per guest frame"},
    {"velra_render_queue_probe", B, "VELRA", "false", X,
     "Observe CPU render queue callback identities without replay"},
    {"velra_host_instance_test", B, "VELRA", "false", X,
     "Use validated host matrices at one verified render stack call site (30 Hz)"},
    {"velra_host_deformation_test", B, "VELRA", "false", X,
     "Supply validated host deformation weights to one normal draw (30 Hz)"},
    {"velra_time_source_probe", B, "VELRA", "false", X,
     "Read-only census of title timing-source consumers"},
    {"velra_music_volume_bridge", B, "VELRA", "false", X,
     "Apply VELRA's Music Volume setting to host title music"},
    {"velra_spike_scan", B, "VELRA", "false", X,
     "Diagnostic (slow): during relax scenes (screen 7), log guest floats that jump for exactly "
     "one game update and return (one-frame model flips)"},
    {"velra_spike_trace", S, "VELRA", "", X,
     "Diagnostic: during relax scenes, log these guest floats every update "
     "(\"ADDR:WORDS,ADDR:WORDS\", hex address)"},
    {"velra_fix_gimbal_flip", B, "VELRA", "true", L,
     "Fix one-frame model flips (floatie standing upright in relax scenes): snap animation "
     "rotations that sit exactly on the 90-degree edge to the game's special case"},
    {"velra_hires_photos", B, "VELRA", "false", X,
     "Also save each in-game photo as a full-resolution PNG in photos\\<girl>\\"},
    {"velra_girl_probe", I, "VELRA", "-2", X,
     "Diagnostic: -1 log the game state fields 82E225E4/82E225E8 (+7500/+7504 of 82E20798) once "
     "per second; >= 0 also write that value to +7504"},
    {"velra_crash_stack", B, "VELRA", "false", X,
     "Diagnostic: log the call chain of access violations (needs velra.pdb)"},
    {"velra_d3d_trace", B, "VELRA", "false", L,
     "Diagnostics: write the D3D render-pass structure of one frame every 5 s to "
     "logs/d3d_trace_<run>.txt"},
    {"velra_native_markers", B, "VELRA", "false", L,
     "Native renderer: write in-band markers (render target / depth surface, tiling) into the "
     "D3D command buffer for the GPU command processor"},
    {"gpu_plugin", S, "GPU", "", R,
     "GPU emulation plugin to load at startup (e.g. 'xenos'); empty disables GPU emulation"},
    {"gpu_backend", S, "GPU", "any", R,
     "Graphics API of the GPU plugin: 'any' (D3D12 where available, else Vulkan), 'd3d12' or "
     "'vulkan'"},
};

// Looks up each row by name and compares the whole record.
TEST(TitleFlagsTest, AllFlagsAreRegisteredWithTheirRecords) {
  // Guards the table itself: a row lost here would otherwise just mean one check fewer. A new flag
  // needs a new row and a higher number.
  ASSERT_EQ(std::size(kFlags), 38u);
  for (const ExpectedFlag& f : kFlags) {
    SCOPED_TRACE(f.name);
    const auto info = orun::cvar::FindFlag(f.name);
    // ASSERT and not EXPECT, because info is dereferenced right below.
    ASSERT_TRUE(info.has_value()) << "not registered";
    EXPECT_EQ(info->type, f.type);
    EXPECT_EQ(info->category, f.category);
    EXPECT_EQ(info->description, f.help);
    EXPECT_EQ(info->lifecycle, f.lifecycle);
    EXPECT_EQ(info->default_value, f.default_text);
    // This holds only while no flag is changed, so tests that set flags have to restore them,
    // which FlagScope does.
    EXPECT_EQ(info->value, f.default_text);  // nothing set: format() gives the default
  }
}

TEST(TitleFlagsTest, StorageHoldsTheDefaults) {
  EXPECT_EQ(FLAGS_velra_native60_menu_window_scale_storage_(), 3.0);
  EXPECT_EQ(FLAGS_velra_girl_probe_storage_(), -2);
  EXPECT_TRUE(FLAGS_velra_fix_gimbal_flip_storage_());
  EXPECT_EQ(FLAGS_gpu_backend_storage_(), "any");
  EXPECT_EQ(FLAGS_gpu_plugin_storage_(), "");
}

// One assignment by name and its outcome. For refused text, value_after is the value from before
// the call, which shows that a failed parse writes nothing.
struct ParseCase {
  const char* text;
  bool accepted;
  const char* value_after;  // format() after the call
};

// Runs each case against the same flag from the same starting value, so the order of the cases
// does not matter. The flag must be registered, as the lookup's result is dereferenced at once.
void RunCases(const char* flag, std::initializer_list<ParseCase> cases) {
  FlagScope scope;
  // Read before the first Set; it is the default as long as nobody else has the flag changed at
  // this point.
  const std::string initial = orun::cvar::FindFlag(flag)->value;
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(flag) + " <- '" + c.text + "'");
    scope.Set(flag, initial);  // every case starts from the default
    // This call goes around the scope, but the Set above has already noted the name, so the last
    // case's value is undone too.
    EXPECT_EQ(orun::cvar::SetFlagByName(flag, c.text), c.accepted);
    EXPECT_EQ(orun::cvar::FindFlag(flag)->value, c.value_after);
  }
}

// The match is exact and case-sensitive, and no text is refused: whatever is not one of the three
// words counts as false, so "TRUE" and "on" are accepted and give false.
TEST(TitleFlagsTest, BooleansAreTrueOnlyForOneYesTrue) {
  // This flag starts out false, so its false cases cannot show that the value was written. The
  // flag with the true default further down does: "Yes" turns it from true to false.
  RunCases("velra_engine_60fps", {{"1", true, "true"},
                                  {"yes", true, "true"},
                                  {"true", true, "true"},
                                  {"TRUE", true, "false"},
                                  {"on", true, "false"},
                                  {"no", true, "false"},
                                  {"0", true, "false"},
                                  {"", true, "false"}});
  // A true default is turned off the same way.
  RunCases("velra_fix_gimbal_flip", {{"Yes", true, "false"}, {"yes", true, "true"}});
}

// Reading stops at the first character that is no digit and the rest is ignored: "3.7" gives 3,
// and "0x10" gives 0 because it stops at the x. A minus may lead, but a plus or a blank may not,
// and without any digit the text is refused.
TEST(TitleFlagsTest, IntegersReadLeadingDigitsInTheInt32Range) {
  // The default 3 marks the refused cases. 2147483648 is one above the largest int32 and is turned
  // down, neither wrapped to a negative number nor clamped; the same goes for one below the
  // smallest.
  RunCases("velra_shadow_quality", {{"0", true, "0"},
                                    {"2147483647", true, "2147483647"},
                                    {"-2147483648", true, "-2147483648"},
                                    {"2147483648", false, "3"},
                                    {"-2147483649", false, "3"},
                                    {"99999999999999999999", false, "3"},
                                    {"7 ", true, "7"},
                                    {"7x", true, "7"},
                                    {"3.7", true, "3"},
                                    {"0x10", true, "0"},
                                    {"+7", false, "3"},
                                    {" 7", false, "3"},
                                    {"-", false, "3"},
                                    {"", false, "3"},
                                    {"abc", false, "3"}});
  // A multiplier typed as "10x" therefore works as 10.
  RunCases("velra_money_multiplier", {{"10x", true, "10"}});
}

// Unlike the integers, a double must use up its text to the end: a leading blank is skipped, but a
// trailing one makes the whole text fail.
TEST(TitleFlagsTest, DoublesConvertTheWholeText) {
  // Exponents and hexadecimal floats are read too: -2.5e1 is -25, and 0x1p-1 is 1 * 2^-1 = 0.5.
  // The formatter keeps six decimals, so 0.0000001 is accepted but reads back as "0.000000".
  RunCases("velra_native60_tick_scale", {{"0.5", true, "0.500000"},
                                         {" 0.5", true, "0.500000"},
                                         {"-2.5e1", true, "-25.000000"},
                                         {"0x1p-1", true, "0.500000"},
                                         {"0.0000001", true, "0.000000"},
                                         {"0.5 ", false, "1.000000"},
                                         {"0,5", false, "1.000000"},
                                         {"", false, "1.000000"},
                                         {"abc", false, "1.000000"}});
  FlagScope scope;
  // Too large for a double, yet accepted: Set itself expects success, and the stored value is
  // infinity. The check uses the variable, so it does not depend on how infinity is printed.
  scope.Set("velra_native60_tick_scale", "1e999");
  EXPECT_TRUE(std::isinf(FLAGS_velra_native60_tick_scale_storage_()));
}

// In a locale with a decimal comma, the C library's own conversions would read "0,25" and print a
// comma. Both directions have to keep the point.
TEST(TitleFlagsTest, DoublesIgnoreTheProcessLocale) {
  // With a null name setlocale only reports the current locale. The result is copied because later
  // calls may overwrite the string it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* comma_locale = nullptr;
  // Locale names differ between systems, so several spellings are tried and the first one
  // installed is used; setlocale returns null for the others and changes nothing.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252"}) {
    if (std::setlocale(LC_ALL, name)) {
      comma_locale = name;
      break;
    }
  }
  // Skipping here leaves nothing to restore, since no attempt succeeded.
  if (!comma_locale) GTEST_SKIP() << "no locale with a decimal comma installed";
  // "0.25" must parse and come back with a point, while "0,25" is refused and leaves 0.850000.
  RunCases("velra_native60_flags_cpu_strength",
           {{"0.25", true, "0.250000"}, {"0,25", false, "0.850000"}});
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(TitleFlagsTest, StringsTakeAnyText) {
  // The text is stored as given: no trimming, as the blanks around "spaced" show, and no check of
  // the address list's form.
  RunCases("velra_spike_trace", {{"82000000:4,83000010:2", true, "82000000:4,83000010:2"},
                                 {"", true, ""},
                                 {" spaced ", true, " spaced "}});
  FlagScope scope;
  scope.Set("gpu_plugin", "xenos");
  // The second assignment has to replace the first and not be taken for "no value given".
  scope.Set("gpu_plugin", "");
  EXPECT_EQ(FLAGS_gpu_plugin_copy_(), "");
}

// Needs a process in which no engine frame has been recorded yet, since the counts are read
// through free functions that nothing here resets.
TEST(TitleFlagsTest, EngineFrameStatistics) {
  // Nothing measured yet: the overlay shows zeros and the count.
  EXPECT_EQ(velra::GetEngineFrameRate(), 0.0);
  EXPECT_EQ(velra::GetEngineFrameCount(), 0u);
  orun::ui::FrameStats stats = velra::ReadFrameStats();
  EXPECT_EQ(stats.fps, 0.0);
  EXPECT_EQ(stats.frame_time_ms, 0.0);

  // 31 frames in half a second: the window opens at the first frame and
  // counts it, so the rate is 31 / 0.5.
  using namespace std::chrono;
  // The times are made up, so the test needs no sleeping and gives the same result on a slow
  // machine. The hour keeps the start away from a zero time_point.
  const auto start = steady_clock::time_point{} + hours(1);
  // Thirty frames; the last lies at 29 * 16667 = 483343 microseconds, just short of the half
  // second.
  for (int i = 0; i <= 29; ++i) velra::RecordEngineFrame(start + microseconds(16667 * i));
  EXPECT_EQ(velra::GetEngineFrameRate(), 0.0) << "measured before half a second passed";
  // The 31st frame lands exactly on 500 ms, which already closes the window. Counting the 30
  // intervals instead of the frames would give 60, not 62.
  velra::RecordEngineFrame(start + milliseconds(500));
  EXPECT_NEAR(velra::GetEngineFrameRate(), 62.0, 1e-9);
  EXPECT_EQ(velra::GetEngineFrameCount(), 31u);

  stats = velra::ReadFrameStats();
  // The frame time is the inverse of the measured rate, about 16.13 ms, and not the last gap
  // between frames, which is 500 - 483.343 = 16.657 ms.
  EXPECT_NEAR(stats.frame_time_ms, 1000.0 / 62.0, 1e-9);
  EXPECT_NEAR(stats.fps, 62.0, 1e-9);
  EXPECT_EQ(stats.frame_count, 31u);
}

}  // namespace
