/*
 * Builds the text that starts the game and decides whether a start is allowed. The path functions
 * derive fixed places from the base folder; BuildGameCommandLine quotes three of them and appends
 * options made from the settings, while CheckLaunch tests the settings and two facts its caller
 * has looked up. Nothing here changes the disk or keeps state.
 */
#include "core/game_launch.h"

#include "core/bindings.h"
#include "core/text.h"

namespace launcher {

std::wstring QuoteArgument(const std::wstring& text) { return L"\"" + text + L"\""; }

std::filesystem::path GameExecutablePath(const std::filesystem::path& baseDir) {
  return baseDir / "out" / "game" / "velra.exe";
}
std::filesystem::path GameDataPath(const std::filesystem::path& baseDir) {
  // The spaces in this name make the quotes on the command line necessary. CheckLaunch's message
  // repeats the name and has to change with it.
  return baseDir / "extracted game files here";
}
std::filesystem::path DiscExecutablePath(const std::filesystem::path& baseDir) {
  return GameDataPath(baseDir) / "default.xex";
}
std::filesystem::path UserDataPath(const std::filesystem::path& baseDir) {
  // BackupSaves spells this folder name itself; the two have to stay equal, or the backup would no
  // longer cover the folder passed to the game.
  return baseDir / "userdata";
}

std::wstring BuildGameCommandLine(const LauncherSettings& s, const std::filesystem::path& baseDir) {
  auto b = [](bool v) -> std::wstring { return v ? L"true" : L"false"; };
  auto n = [](int32_t v) { return std::to_wstring(v); };
  // Mode 65 is the one CheckLaunch's message calls 60 FPS. It turns on velra_engine_60fps, gives a
  // refresh rate of 120 instead of 60 and adds the native60 scales at the end.
  const bool fps60 = s.frame_rate_mode == 65;
  // renderer 0 gives d3d12 with the native options off, 2 gives vulkan with them on, and other
  // values give d3d12 with them on.
  const std::wstring native = b(s.renderer != 0);
  std::wstring c = QuoteArgument(GameExecutablePath(baseDir).wstring());
  c += L" --game_data_root=" + QuoteArgument(GameDataPath(baseDir).wstring());
  c += L" --user_data_root=" + QuoteArgument(UserDataPath(baseDir).wstring());
  c += L" --gpu_plugin=xenos --render_target_path_d3d12=rtv";
  // The first literal is made a wstring because + cannot join two string literals.
  c += std::wstring(L" --gpu_backend=") + (s.renderer == 2 ? L"vulkan" : L"d3d12");
  c += L" --vulkan_allow_present_mode_immediate=false";
  c += L" --native_stencil_value_output_d3d12_intel=true";
  c += L" --window_width=" + n(s.width) + L" --window_height=" + n(s.height);
  c += L" --video_mode_width=" + n(s.width) + L" --video_mode_height=" + n(s.height);
  c += L" --resolution_scale=" + n(s.resolution_scale);
  c += L" --anisotropic_override=" + n(s.anisotropic_override);
  c += L" --native_2x_msaa=" + b(s.native_2x_msaa);
  // msaa_off turns the markers on even when renderer is 0, unlike the options that use native.
  c += L" --velra_native_markers=" + b(s.renderer != 0 || s.msaa_off);
  c += L" --gpu_force_1x_msaa=" + b(s.msaa_off);
  c += L" --gpu_native_tiling=" + native + L" --gpu_native_clears=" + native +
       L" --gpu_native_transfer_elision=" + native + L" --d3d12_velra_incremental_resolve=" +
       native;
  c += L" --d3d12_separate_present_queue=" + b(s.display_refresh_compatibility);
  c += L" --vsync=" + b(s.vsync);
  c += L" --d3d12_vsync=false --d3d12_allow_variable_refresh_rate_and_tearing=false";
  c += L" --d3d12_vsync_interval=1";
  c += std::wstring(L" --video_mode_refresh_rate=") + (fps60 ? L"120" : L"60");
  c += L" --vblank_counter_rate_multiplier=1";
  c += L" --velra_engine_60fps=" + b(fps60);
  c += std::wstring(L" --velra_shadow_quality=") + (s.shadows ? L"3" : L"0");
  c += L" --velra_music_volume_bridge=true";
  c += L" --gpu_allow_invalid_fetch_constants=true";
  c += L" --fullscreen=" + b(s.fullscreen);
  c += L" --velra_fps_overlay=" + b(s.fps_overlay);
  c += std::wstring(L" --swap_post_effect=") + (s.post_process_aa == 1   ? L"fxaa"
                                                : s.post_process_aa == 2 ? L"fxaa_extreme"
                                                                         : L"none");
  c += L" --execute_unclipped_draw_vs_on_cpu=true "
       L"--execute_unclipped_draw_vs_on_cpu_with_scissor=true";
  c += L" --d3d12_velra_submit_draw_interval=150 --d3d12_async_submission=true";
  c += L" --d3d12_velra_batch_uploads=true";
  c += L" --d3d12_velra_async_occlusion_query=true";
  c += L" --gpu_display_locked_vblank=true";
  c += L" --gpu_precise_vblank_timer=true";
  c += L" --present_ui_with_guest_frames=true";
  c += L" --velra_native60_counter_scan=" + b(s.diagnostics);
  c += L" --xmp_keep_song_across_playlists=" + b(s.keep_song);
  c += L" --readback_resolve=fast --readback_resolve_frame_only=true";
  c += L" --hires_resolve_capture=" + b(s.hires_photos);
  c += L" --hires_resolve_capture_aspect=1.5";
  c += L" --hires_resolve_capture_fxaa=" + b(s.photo_fxaa);
  c += L" --hires_resolve_capture_supersample=" + b(s.photo_supersample);
  c += L" --velra_hires_photos=" + b(s.hires_photos);
  c += L" --velra_money_multiplier=" + n(s.money_multiplier);
  c += L" --mnk_mode=" + b(s.keyboard);
  c += L" --mnk_mouse=false";
  // BindActions and keyBindings are matched by index, so a new action needs the same position in
  // both.
  for (size_t i = 0; i < kActionCount; ++i) {
    c += L" --keybind_" + Widen(BindActions[i].name) + L"=" + KeybindValue(s.keyBindings[i]);
  }
  std::wstring remap = PadRemapValue(s.padBindings);
  // An empty remap leaves the option out instead of passing it without a value.
  if (!remap.empty()) c += L" --pad_remap=" + remap;
  if (fps60) {
    c += L" --velra_native60_tick_scale=0.5";
    c += L" --velra_native60_menu_transition_scale=2 --velra_native60_menu_window_scale=4";
    c += L" --velra_native60_menu_repeat_scale=2";
    // The sampler needs both diagnostics and the 60 FPS mode, while velra_native60_counter_scan
    // above is written in either mode.
    if (s.diagnostics) c += L" --d3d12_velra_cp_sampler=true";
  }
  return c;
}

std::optional<std::wstring> CheckLaunch(const LauncherSettings& s, bool gameExePresent,
                                        bool gameFilesPresent) {
  // With mode 65, V-Sync off and the executable missing, the player is told about V-Sync first.
  if (s.frame_rate_mode == 65 && !s.vsync) {
    return L"60 FPS needs Guest V-Sync: turn it on in Graphics Settings.";
  }
  if (!gameExePresent)
    return L"out\\game\\velra.exe is missing: extract the whole release zip again.";
  if (!gameFilesPresent) {
    return L"Game files not found: extract your disc into \"extracted game files here\".";
  }
  return std::nullopt;
}

std::wstring StartErrorMessage(uint32_t systemError) {
  return L"Unable to start VELRA (Windows error " + std::to_wstring(systemError) + L").";
}

}  // namespace launcher
