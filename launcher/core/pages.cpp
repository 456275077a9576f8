/*
 * Paints whichever page the app is on and connects its controls to the application state. A paint
 * starts by dropping the previous hit regions, then draws the page and registers new ones, so what
 * can be clicked follows what was last drawn. The settings, graphics and photo pages build a list
 * of rows whose painters point straight at the settings fields and hand that list to a shared
 * sub-page painter; the main, input and update pages place their controls themselves. Click
 * handlers change the app state or call its services, and the next paint shows the result. An open
 * popup is painted after the page and takes over its hit regions.
 */
#include "core/pages.h"

#include <cmath>

#include "core/controller.h"
#include "core/http.h"
#include "core/text.h"

namespace launcher {

namespace {

constexpr RowStyle kSubPageStyle{86, 34, 0, true};
constexpr RowStyle kGraphicsStyle{70, 30, 0, true};

// The row's painter keeps a reference to the frame, so the row must be drawn during the paint that
// built it. The pointer goes to the setting itself, which has to outlive the toggle's click
// handling. The toggle is 172 wide and sits at the right edge of the area the row is given: with
// r.x 800 and r.w 600 it starts at 1228.
Row ToggleRow(Frame& f, const wchar_t* label, const wchar_t* help, bool* value) {
  return Row{label, help, [&f, value](Canvas&, const RectF& r) {
               DrawToggle(f, RectF{r.x + r.w - 172, r.y, 172, r.h}, value);
             }};
}

// Builds a row that steps one setting through a fixed list. The text is made by the caller from
// the value at paint time, so a step becomes visible when the page is painted again. The list
// holds the values to be stored, in the order they are stepped through, and must not be empty
// because the handler indexes it without a check.
template <typename T>
Row SelectorRow(Frame& f, const wchar_t* label, const wchar_t* help, std::wstring text, T* field,
                std::vector<T> values) {
  return Row{label, help, [&f, text, field, values](Canvas&, const RectF& r) {
               // This handler copies the list and the field pointer and leaves out the frame, so
               // it can still run after the paint and its rows are gone.
               DrawSelector(f, r, text, [field, values](int d) {
                 *field = values[StepIndex(values, *field, d)];
               });
             }};
}

}  // namespace

std::wstring MoneyMultiplierText(int32_t v) {
  return v == 1 ? L"Normal" : std::to_wstring(v) + L"x";
}
std::wstring ResolutionScaleText(int32_t v) {
  return v == 1 ? L"1x (native)" : std::to_wstring(v) + L"x";
}
// The setting runs from -1 to 5 and the table from 0 to 6, hence the shift by one: -1 gives "Game
// default", 0 gives "Off" and 5 gives "16x".
std::wstring AnisotropicText(int32_t v) {
  static const wchar_t* kTexts[] = {L"Game default", L"Off", L"1x", L"2x", L"4x", L"8x", L"16x"};
  // Keeps the table index in range; a value such as 9 from the settings is shown as the plain
  // number "9".
  if (v < -1 || v > 5) return std::to_wstring(v);
  return kTexts[v + 1];
}

// Folds two flags into one selector position: 0 native, 1 emulated, 2 off. msaa_off is tested
// first, so native_2x_msaa has no effect on the position while MSAA is off.
int MsaaModeIndex(const LauncherSettings& s) {
  if (s.msaa_off) return 2;
  return s.native_2x_msaa ? 0 : 1;
}

// The reverse of MsaaModeIndex: for 0, 1 and 2, reading the index back after the call gives the
// same number. Both functions and the mode names in PaintGraphics must keep the same order.
void SetMsaaMode(LauncherSettings& s, int index) {
  if (index == 0) {
    s.msaa_off = false;
    s.native_2x_msaa = true;
  } else if (index == 1) {
    s.msaa_off = false;
    s.native_2x_msaa = false;
  } else {
    // native_2x_msaa keeps its earlier value here, which does no harm to the round trip because
    // msaa_off outranks it. An index other than 0 or 1 also ends up here.
    s.msaa_off = true;
  }
}

void PaintPage(Frame& f) {
  // Has to come before the page is drawn: the page adds its regions as it paints, and regions left
  // from another page would keep reacting at places where nothing of theirs is visible.
  f.app.hitRegions.clear();
  switch (f.app.page) {
    case Page::Main: PaintMain(f); break;
    case Page::Settings: PaintSettings(f); break;
    case Page::Graphics: PaintGraphics(f); break;
    case Page::Input: PaintInput(f); break;
    case Page::Update: PaintUpdate(f); break;
    case Page::Photos: PaintPhotos(f); break;
  }
  // Comes after the page so that the popup lies on top, and so that its own clearing of the hit
  // regions also removes those the page has just added.
  if (f.app.infoPopup) DrawInfoPopupOverlay(f);
}

void PaintMain(Frame& f) {
  App& app = f.app;
  // The handlers below capture this pointer by value. They run on a later click and must not
  // depend on the frame or on locals of this paint.
  App* a = &app;
  DrawLogo(f, 560);
  DrawLabel(f, std::wstring(L"v") + kLauncherVersionW, RectF{1380, 14, 204, 38}, 21, true,
            kColorWhite, Align::Far, Align::Center, true);
  if (!app.statusText.empty()) {
    // Errors get a red pill, other messages a dark blue one. The label is inset by 20 on both
    // sides of the pill, 300 to 1300 inside 280 to 1320.
    const Argb fill = app.statusIsError ? 0xD796143C : 0xBE082454;
    f.canvas.FillRoundRect(RectF{280, 630, 1040, 58}, 29, fill, fill);
    DrawLabel(f, app.statusText, RectF{300, 630, 1000, 58}, 22, true, kColorWhite, Align::Center,
              Align::Center, true);
  }
  DrawLabel(f, L"FRAME RATE", RectF{60, 728, 470, 34}, 24, true, kColorWhite, Align::Center,
            Align::Center, true);
  // Makes the click handler for one rate. It saves at once after storing the mode, so the choice
  // does not wait for another action to be written.
  auto setRate = [a](int32_t mode) {
    return [a, mode] {
      a->settings.frame_rate_mode = mode;
      a->Save();
    };
  };
  DrawButton(f, RectF{60, 772, 226, 88}, L"30 FPS", 33, setRate(30),
             app.settings.frame_rate_mode == 30 ? ButtonStyle::Selected : ButtonStyle::Unselected);
  // The 60 FPS button stores 65, not 60, and is highlighted by comparing with the same 65. The two
  // numbers must change together; a stored mode that is neither 30 nor 65 leaves both buttons
  // unselected.
  DrawButton(f, RectF{304, 772, 226, 88}, L"60 FPS", 33, setRate(65),
             app.settings.frame_rate_mode == 65 ? ButtonStyle::Selected : ButtonStyle::Unselected);
  DrawButton(
      f, RectF{566, 728, 468, 140}, L"PLAY", 66, [a] { LaunchGame(*a); }, ButtonStyle::Primary);
  // Makes a handler that just switches the page; the new page's controls come into being with the
  // next paint.
  auto go = [a](Page p) { return [a, p] { a->page = p; }; };
  DrawButton(f, RectF{1070, 692, 470, 34}, L"SETTINGS", 22, go(Page::Settings),
             ButtonStyle::Normal);
  DrawButton(f, RectF{1070, 732, 470, 34}, L"PHOTO SETTINGS", 22, go(Page::Photos),
             ButtonStyle::Normal);
  DrawButton(f, RectF{1070, 772, 470, 34}, L"GRAPHICS SETTINGS", 22, go(Page::Graphics),
             ButtonStyle::Normal);
  DrawButton(f, RectF{1070, 812, 470, 34}, L"INPUT", 22, go(Page::Input), ButtonStyle::Normal);
  DrawButton(
      f, RectF{1070, 852, 470, 34}, L"UPDATE", 22,
      [a] {
        a->page = Page::Update;
        UpdateProgress p = a->services->Updates().Snapshot();
        // Opening the page starts a check by itself, except while a job is running or when an
        // installed update waits for the restart. Without the test a new check could be started on
        // top of that state.
        if (!p.busy && !p.restartReady) a->services->StartUpdateThread(UpdateJob::Check);
      },
      ButtonStyle::Normal);
}

// Needs app.infoPopup to be set, since it is dereferenced without a test; PaintPage checks it
// before the call. The regions are built up from back to front: the dimmed surroundings, the
// panel, then the CLOSE button.
void DrawInfoPopupOverlay(Frame& f) {
  App& app = f.app;
  App* a = &app;
  // Drops the regions of the page below, so its controls cannot be clicked through the popup
  // although they are still visible.
  app.hitRegions.clear();
  // Reaches from -4000 to 5600 across and from -4000 to 4900 down, which is 4000 beyond a 1600 by
  // 900 area on all four sides. The dimming and the click-to-close thus also cover what lies
  // around the page.
  const RectF dim{-4000, -4000, 9600, 8900};
  AddHitRegion(app, dim, [a] { a->ClosePopup(); });
  f.canvas.FillRoundRect(dim, 0, 0x9604122C, 0x9604122C);
  const RectF panel{260, 170, 1080, 560};
  // An empty handler, laid over the closing region so that a click on the panel's text or
  // background does nothing.
  AddHitRegion(app, panel, [] {});
  f.canvas.FillRoundRect(panel, 36, 0xF2082454, 0xF2082454);
  f.canvas.StrokeRoundRect(panel, 36, 0xDC8CD2FF, 3);
  // Copies: the CLOSE handler below may free the popup during this paint's lifetime.
  const std::wstring title = app.infoPopup->title;
  const std::wstring text = app.infoPopup->text;
  DrawLabel(f, title, RectF{310, 204, 980, 60}, 44, true, kColorWhite, Align::Near, Align::Near,
            true);
  f.canvas.Line(310, 282, 1290, 282, 0x6EA0D2FF, 2);
  DrawLabel(f, text, RectF{310, 306, 980, 300}, 29, false, 0xFFE1EEFF, Align::Near, Align::Near,
            false);
  DrawButton(
      f, RectF{650, 626, 300, 74}, L"CLOSE", 30, [a] { a->ClosePopup(); }, ButtonStyle::Normal);
}

// The rows are built anew on every paint, which is how a selector's text follows its setting. The
// toggles and the multiplier write directly into the app's settings through the pointers passed
// here.
void PaintSettings(Frame& f) {
  LauncherSettings& s = f.app.settings;
  App* a = &f.app;
  std::vector<Row> rows;
  rows.push_back(ToggleRow(f, L"Continuous Music Playback",
                           L"The current song keeps playing to its end instead of restarting "
                           L"whenever you change scenes, start a "
                           L"minigame or an event begins. When it ends, the soundtrack carries on "
                           L"with the next song.\n\nPre-rendered "
                           L"movies and returning to the title screen still stop the music. Off is "
                           L"the game's original behaviour.",
                           &s.keep_song));
  // The stored number is the multiplier itself, not a position in the list, so choices can be
  // added to the list without changing the meaning of saved values. A stored 15 reads "15x" and 1
  // reads "Normal".
  rows.push_back(SelectorRow<int32_t>(f, L"Winnings Multiplier",
                                      L"Multiplies the money you win in the casino (blackjack, "
                                      L"poker, roulette, slots) and the prize money from "
                                      L"minigames.\n\nOnly winnings are multiplied: bets, losses "
                                      L"and shop prices stay the same. Normal is the "
                                      L"game's original amounts.",
                                      MoneyMultiplierText(s.money_multiplier), &s.money_multiplier,
                                      {1, 10, 15, 20, 100}));
  rows.push_back(ToggleRow(
      f, L"Show FPS Overlay",
      L"Shows the current frame rate in the corner of the game window.\n\nUseful for checking "
      L"that the game holds 30 or 60 FPS on your PC.",
      &s.fps_overlay));
  rows.push_back(ToggleRow(f, L"Display Refresh Compatibility",
                           L"Presents frames on a separate GPU queue, so a slow or blocking "
                           L"display (G-SYNC / FreeSync, frame limiters, "
                           L"overlays) cannot hold up the game's rendering.\n\nTurn it on if the "
                           L"frame rate drops a lot while the game "
                           L"window is focused but is fine when it is not. Leave it off otherwise: "
                           L"it can make frame pacing slightly "
                           L"less even.",
                           &s.display_refresh_compatibility));
  rows.push_back(ToggleRow(f, L"Diagnostic Logging",
                           L"Writes detailed logs for bug reports to the out\\game\\logs "
                           L"folder.\n\nIt lowers performance, so leave it "
                           L"off for normal play and turn it on only when you are reporting a "
                           L"problem or are asked for logs.",
                           &s.diagnostics));
  // This row has no setting behind it, so it is written out by hand: its button takes the row's
  // whole control area and calls the services.
  rows.push_back(Row{
      L"Log Files",
      L"Opens the folder with the game's log files.\n\nWhen reporting a problem, attach the newest "
      L"velra_<number>.log (and velra_<number>.1.log if there is one). Never share game files.",
      [&f, a](Canvas&, const RectF& r) {
        DrawButton(
            f, r, L"OPEN LOGS FOLDER", 24, [a] { a->services->OpenLogsFolder(); },
            ButtonStyle::Normal);
      }});
  // The rows are locals and their painters refer to this frame, so the drawing has to be done
  // within this call.
  PaintSubPage(f, L"SETTINGS", rows, kSubPageStyle, Page::Main);
}

// Most rows map one field to one control. Resolution and MSAA Mode have their own painters because
// their choice is spread over two fields, which SelectorRow's single field pointer cannot express.
void PaintGraphics(Frame& f) {
  LauncherSettings& s = f.app.settings;
  App* a = &f.app;
  std::vector<Row> rows;
  rows.push_back(
      Row{L"Resolution",
          L"Sets the size of the game window, or the screen resolution when Fullscreen is "
          L"on.\n\nThe game draws its "
          L"picture at its own internal resolution and scales it to this size. For a sharper "
          L"picture, raise "
          L"Resolution Scale as well.",
          [&f, a](Canvas&, const RectF& r) {
            const auto& s = a->settings;
            DrawSelector(
                f, r, std::to_wstring(s.width) + L" x " + std::to_wstring(s.height), [a](int d) {
                  // With no known resolutions there is nothing to step to; the current size stays,
                  // and the indexing below is not reached.
                  if (a->resolutions.empty()) return;
                  // Width and height are joined into one pair so that the current size can be
                  // looked up among the listed resolutions. The chosen pair is then split into the
                  // two settings again, first as width and second as height.
                  Resolution cur{a->settings.width, a->settings.height};
                  const Resolution& next = a->resolutions[StepIndex(a->resolutions, cur, d)];
                  a->settings.width = next.first;
                  a->settings.height = next.second;
                });
          }});
  rows.push_back(ToggleRow(
      f, L"Fullscreen",
      L"Runs the game fullscreen at the chosen resolution instead of in a window.\n\nTurn it "
      L"off to play in a window you can move next to other programs.",
      &s.fullscreen));
  rows.push_back(SelectorRow<int32_t>(f, L"Resolution Scale",
                                      L"Renders the game at a multiple of the Xbox 360's 1280 x "
                                      L"720 resolution: 2x is 2560 x 1440, 3x is 3840 x "
                                      L"2160.\n\nHigher values give a much sharper image but need "
                                      L"a much faster GPU. 1x is the original look.",
                                      ResolutionScaleText(s.resolution_scale), &s.resolution_scale,
                                      {1, 2, 3, 4}));
  rows.push_back(
      Row{L"MSAA Mode",
          L"On the Xbox 360 the game smooths edges with 2x multisample anti-aliasing "
          L"(MSAA).\n\nNative uses your "
          L"graphics card's own 2x MSAA: correct on most GPUs. Emulated uses a slower "
          L"compatibility path; switch to it "
          L"only if you see rendering problems. Off draws without MSAA: the fastest, for lower-end "
          L"graphics cards; turn "
          L"on Post-Process Anti-Aliasing (FXAA) to smooth the edges instead.",
          [&f, a](Canvas&, const RectF& r) {
            static const wchar_t* kModes[] = {L"Native 2x", L"Emulated 2x", L"Off (use FXAA)"};
            DrawSelector(f, r, kModes[MsaaModeIndex(a->settings)], [a](int d) {
              // The added 3 keeps the sum from going negative before the remainder is taken, so
              // the selector wraps both ways: from native, a step of -1 gives (0 - 1 + 3) % 3 = 2,
              // off, and from off, a step of +1 gives (2 + 1 + 3) % 3 = 0, native.
              SetMsaaMode(a->settings, (MsaaModeIndex(a->settings) + d + 3) % 3);
            });
          }});
  // The position in this table is the stored setting value, so reordering or inserting names would
  // change what existing settings mean.
  static const wchar_t* kRenderers[] = {L"Emulated", L"DX12 (Native)", L"Vulkan (Native)"};
  // The clamp protects the lookup of the name and leaves the setting alone: a stored 7 is shown as
  // "Vulkan (Native)" and a stored -1 as "Emulated", while the field keeps its number until the
  // user steps it.
  rows.push_back(SelectorRow<int32_t>(
      f, L"Renderer",
      L"DX12 (Native) and Vulkan (Native) draw the game's render passes the way the game describes "
      L"them instead of "
      L"emulating the Xbox 360's 10 MB EDRAM: the main scene is drawn once, clears are done by "
      L"your graphics card "
      L"directly and repeated copies only update what changed. Lower CPU and GPU load.\n\nVulkan "
      L"(Native) is new "
      L"(experimental): try it if DX12 runs poorly on your GPU or driver. Emulated is the "
      L"original, slowest path; "
      L"switch to it if you see anything drawn wrongly, and report the problem.",
      kRenderers[std::min(std::max(s.renderer, 0), 2)], &s.renderer, {0, 1, 2}));
  static const wchar_t* kAa[] = {L"Off", L"FXAA", L"FXAA Extreme"};
  // As with the renderer, the stored value doubles as the index of the name, and the clamp affects
  // just the text.
  rows.push_back(SelectorRow<int32_t>(
      f, L"Post-Process Anti-Aliasing",
      L"Adds FXAA, an extra edge-smoothing filter, to the final image. FXAA Extreme smooths "
      L"more.\n\nBoth make the "
      L"picture slightly softer and cost a little performance. Off keeps the original image.",
      kAa[std::min(std::max(s.post_process_aa, 0), 2)], &s.post_process_aa, {0, 1, 2}));
  rows.push_back(ToggleRow(
      f, L"Character Shadows",
      L"The real-time shadows that the characters and moving objects cast.\n\nTurning them off "
      L"saves a little GPU and CPU time on slower PCs. Shadows that are part of the scenery "
      L"(trees, buildings) stay.",
      &s.shadows));
  // The values must stay within the range AnisotropicText has names for, -1 to 5; others would be
  // shown as bare numbers.
  rows.push_back(SelectorRow<int32_t>(f, L"Anisotropic Filtering",
                                      L"Keeps textures sharp when they are seen at a steep angle, "
                                      L"such as the sand, the water and floors.\n\nGame "
                                      L"default keeps the game's own setting; 16x is the sharpest. "
                                      L"The performance cost is very small on modern "
                                      L"graphics cards.",
                                      AnisotropicText(s.anisotropic_override),
                                      &s.anisotropic_override, {-1, 0, 1, 2, 3, 4, 5}));
  rows.push_back(ToggleRow(
      f, L"Guest V-Sync",
      L"Paces the game from the Xbox 360's refresh signal, the way the console does.\n\nIt must "
      L"stay on for 60 FPS: without it the game can run too fast. This is not your monitor's "
      L"V-sync.",
      &s.vsync));
  PaintSubPage(f, L"GRAPHICS SETTINGS", rows, kGraphicsStyle, Page::Main);
}

// The first row is a plain toggle. The other two have their own painters because they also pass an
// example picture and its title. Those painters capture a reference to the settings, which belong
// to the app and not to this function.
void PaintPhotos(Frame& f) {
  LauncherSettings& s = f.app.settings;
  std::vector<Row> rows;
  rows.push_back(ToggleRow(
      f, L"Save Photos to PC",
      L"Every photo you take with the in-game camera is also saved as a PNG at the game's full "
      L"resolution (for "
      L"example 2160 x 1440 at 2x Resolution Scale) in the photos folder next to this launcher, "
      L"named by date and "
      L"time.\n\nThe in-game photo album is not changed and keeps its normal-size photos.",
      &s.hires_photos));
  rows.push_back(Row{L"Photo FXAA",
                     L"Runs an FXAA edge-smoothing pass on each saved photo, so thin details such "
                     L"as eyelashes and "
                     L"hair have smoother edges.\n\nIt can make textures look slightly softer. It "
                     L"only changes the "
                     L"saved PNG, not the game.",
                     [&f, &s](Canvas&, const RectF& r) {
                       DrawToggleWithExample(f, r, &s.photo_fxaa, Picture::ExampleFxaa,
                                             L"Photo FXAA - example");
                     }});
  rows.push_back(Row{L"Supersampled Photos",
                     L"Saves each photo at two thirds of the size the game renders, averaging the "
                     L"extra pixels for "
                     L"much smoother edges: 3x Resolution Scale (2160p) gives 2160 x 1440 photos, "
                     L"2x (1440p) gives "
                     L"1440 x 960.\n\nNeeds Resolution Scale 2x or higher; at 1x photos are saved "
                     L"at full size. With "
                     L"this and Photo FXAA off, photos are saved at full size and sharp.",
                     [&f, &s](Canvas&, const RectF& r) {
                       DrawToggleWithExample(f, r, &s.photo_supersample,
                                             Picture::ExampleSupersample,
                                             L"Supersampled Photos - example");
                     }});
  PaintSubPage(f, L"PHOTO SETTINGS", rows, kSubPageStyle, Page::Main);
}

// Draws one binding slot and registers its clicks: the first handler starts capturing a new input,
// the second clears the slot. The same box serves keyboard and controller, with isPad choosing the
// binding table, the prompt and the label function. action and slot index the tables unchecked, so
// the caller must keep them in range.
void DrawBindBox(Frame& f, const RectF& rect, size_t action, int slot, bool isPad) {
  App& app = f.app;
  App* a = &app;
  // The region is registered before the drawing because its id is needed to tell whether this box
  // is the hovered one.
  const int id = AddHitRegion(
      app, rect, [a, action, slot, isPad] { BeginBindCapture(*a, action, slot, isPad); },
      [a, action, slot, isPad] { ClearBindingSlot(*a, action, slot, isPad); });
  // Action, slot and device must all match, otherwise the prompt would also appear in the action's
  // other slot or on the other tab. A negative captureAction matches no box.
  const bool capturing = app.captureAction == static_cast<int32_t>(action) &&
                         app.captureSlot == slot && app.captureIsPad == isPad;
  const bool hovered = id == app.hoverId;
  const std::string& value =
      (isPad ? app.settings.padBindings : app.settings.keyBindings)[action][slot];
  // The fill shows the state, and capturing takes precedence over the rest: lime to green while
  // waiting for input, blue when bound, and a dull, partly transparent blue when the slot is
  // empty.
  Argb top, bottom;
  if (capturing) {
    top = kColorLime;
    bottom = kColorGreen;
  } else if (!value.empty()) {
    top = kColorBlue;
    bottom = kColorDarkBlue;
  } else {
    top = 0xD7183A70;
    bottom = 0xD7082454;
  }
  // A capturing box is left out so that its colours stay the same whether or not the pointer is
  // over it.
  if (hovered && !capturing) {
    top = Lighten(top, 0.25f);
    bottom = Lighten(bottom, 0.18f);
  }
  f.canvas.FillRoundRect(rect, rect.h / 2, top, bottom);
  f.canvas.StrokeRoundRect(rect, rect.h / 2,
                           WithAlpha(kColorWhite, capturing || hovered ? 0xFF : 0x96),
                           capturing ? 3.0f : 2.0f);
  if (capturing) {
    DrawLabel(f, isPad ? L"Press a button" : L"Press a key", rect, isPad ? 17.0f : 19.0f, true,
              kColorNavy, Align::Center, Align::Center, false);
  } else {
    // Bindings are stored as text and turned into a label here. For a controller the label also
    // depends on the detected style, so one stored button can read differently on different pads.
    std::wstring text = isPad ? PadButtonLabel(value, app.controllerStyle) : KeyDisplayName(value);
    DrawLabel(f, text, rect, 19, true, value.empty() ? 0xFF96AFD2 : kColorWhite, Align::Center,
              Align::Center, true);
  }
}

// Both tabs share this layout. The tab flag is read once at the top, so the texts, the binding
// tables and the reset button of one paint all refer to the same device.
void PaintInput(Frame& f) {
  App& app = f.app;
  App* a = &app;
  const bool pad = app.inputTabIsController;
  DrawLogo(f, 250);
  DrawLabel(f, L"INPUT", RectF{300, 46, 1000, 56}, 42, true, kColorWhite, Align::Center,
            Align::Center, true);
  DrawButton(
      f, RectF{1100, 44, 220, 62}, L"KEYBOARD", 24, [a] { SelectInputTab(*a, false); },
      pad ? ButtonStyle::Unselected : ButtonStyle::Selected);
  DrawButton(
      f, RectF{1340, 44, 220, 62}, L"CONTROLLER", 24, [a] { SelectInputTab(*a, true); },
      pad ? ButtonStyle::Selected : ButtonStyle::Unselected);
  DrawPanel(f, RectF{40, 130, 670, 660});
  f.canvas.FillRoundRect(RectF{60, 150, 630, 311.375f}, 22, 0xF0FFFFFF, 0xF0FFFFFF);
  float pw = 0, ph = 0;
  // The size is asked for merely to find out whether the picture is available; pw and ph are not
  // used for the layout. Without the picture the white card stays blank.
  if (f.canvas.PictureSize(Picture::Controller, pw, ph)) {
    f.canvas.DrawPicture(Picture::Controller, RectF{70, 160, 610, 291.375f});
  }
  DrawLabel(f, pad ? L"Player 1 Controller" : L"Keyboard Controls", RectF{70, 485.375f, 420, 62},
            32, true, kColorWhite, Align::Near, Align::Center, true);
  // This spot beside the heading holds the keyboard's on/off toggle on one tab and the
  // controller's status on the other.
  const RectF beside{510, 485.375f, 172, 62};
  if (!pad) {
    DrawToggle(f, beside, &app.settings.keyboard);
  } else {
    bool anyOpen = false;
    // Polling as part of the paint keeps the status in step with what is drawn. It comes before
    // the style is read, and it is skipped on the keyboard tab, which does not show the status.
    PollGamepads(app, anyOpen);
    const Argb fill = anyOpen ? kColorGreen : 0xD796143C;
    f.canvas.FillRoundRect(beside, 31, fill, fill);
    f.canvas.StrokeRoundRect(beside, 31, WithAlpha(kColorWhite, 0xC8), 2.5f);
    std::wstring text = L"Not found";
    // The style counts only while a controller is open; otherwise the text stays "Not found",
    // whatever style is still set.
    if (anyOpen) {
      switch (app.controllerStyle) {
        case ControllerStyle::Xbox: text = L"Xbox"; break;
        case ControllerStyle::PlayStation: text = L"PlayStation"; break;
        case ControllerStyle::Switch: text = L"Switch"; break;
        default: text = L"Connected"; break;
      }
    }
    DrawLabel(f, text, beside, 21, true, anyOpen ? kColorNavy : kColorWhite, Align::Center,
              Align::Center, !anyOpen);
  }
  const wchar_t* help = pad ? L"Choose which controller button does each action for player "
                              L"1.\n\nClick a box, then press a button, "
                              L"trigger or stick direction (Esc cancels). Right-click a box to "
                              L"clear it. Picking a button that is "
                              L"already used swaps the two."
                            : L"Play with the keyboard. A connected controller keeps working at "
                              L"the same time.\n\nClick a key box, "
                              L"then press the key you want (Esc cancels). Right-click a box to "
                              L"clear it. F3, F4, F7 and ` open the "
                              L"game's overlays and can't be used.";
  DrawLabel(f, help, RectF{70, 561.375f, 610, 200}, 21, false, 0xFFCDE4FA, Align::Near, Align::Near,
            false);
  DrawPanel(f, RectF{730, 130, 830, 660});
  // Two columns of twelve actions, starting at x 750 and 1155. Within a column the name starts at
  // x0 and the two boxes at x0 + 125 and x0 + 260, so a column ends at x0 + 385, for the second
  // one 1540, inside the panel's edge at 1560.
  for (int g = 0; g < 2; ++g) {
    const float x0 = 750.0f + 405.0f * g;
    DrawLabel(f, pad ? L"BUTTON 1" : L"KEY 1", RectF{x0 + 125, 140, 125, 34}, 18, true, 0xFFA0D2FF,
              Align::Center, Align::Center, true);
    DrawLabel(f, pad ? L"BUTTON 2" : L"KEY 2", RectF{x0 + 260, 140, 125, 34}, 18, true, 0xFFA0D2FF,
              Align::Center, Align::Center, true);
    for (int k = 0; k < 12; ++k) {
      // Numbers the actions down the first column and then the second: column 1, row 3 is action
      // 15, drawn at y 328. BindActions and both binding tables need at least 24 entries, in the
      // same order.
      const size_t i = static_cast<size_t>(12 * g + k);
      const float y = 178.0f + 50.0f * k;
      DrawLabel(f, BindActions[i].label, RectF{x0, y, 128, 42}, 19, true, kColorWhite, Align::Near,
                Align::Center, true);
      DrawBindBox(f, RectF{x0 + 125, y + 2, 125, 40}, i, 0, pad);
      DrawBindBox(f, RectF{x0 + 260, y + 2, 125, 40}, i, 1, pad);
    }
  }
  DrawButton(
      f, RectF{40, 812, 290, 76}, L"\u2039  BACK", 33, [a] { a->page = Page::Main; },
      ButtonStyle::Normal);
  // The tab is copied into the handler, so the reset is asked for the device whose bindings were
  // on screen when the button was drawn.
  DrawButton(
      f, RectF{350, 812, 360, 76}, L"RESET TO DEFAULTS", 25,
      [a, pad] { ResetBindingTable(*a, pad); }, ButtonStyle::Normal);
  const bool hasHint = !app.hintText.empty();
  DrawLabel(f, hasHint ? app.hintText : L"Changes are saved automatically.",
            RectF{730, 812, 830, 76}, 21, hasHint, kColorWhite, Align::Far, Align::Center, true);
}

// Works from one copy of the progress, so the message, the steps and the buttons of a paint agree
// with each other even if a job moves on meanwhile. The click handlers go back to the services
// instead of relying on this copy.
void PaintUpdate(Frame& f) {
  App* a = &f.app;
  const UpdateProgress p = f.app.services->Updates().Snapshot();
  DrawLogo(f, 250);
  DrawLabel(f, L"UPDATE", RectF{300, 46, 1000, 56}, 42, true, kColorWhite, Align::Center,
            Align::Center, true);
  DrawPanel(f, RectF{150, 130, 1300, 660});
  DrawLabel(f, std::wstring(L"Installed version:  v") + kLauncherVersionW, RectF{190, 146, 560, 46},
            26, true, kColorWhite, Align::Near, Align::Center, true);
  // An empty tag means no release is known yet: it reads "checking..." while a job runs and a dash
  // otherwise.
  std::wstring latest = p.releaseTag.empty() ? (p.busy ? L"checking..." : L"\u2014") : p.releaseTag;
  DrawLabel(f, L"Latest version:  " + latest, RectF{850, 146, 560, 46}, 26, true, kColorWhite,
            Align::Far, Align::Center, true);
  // Failure is tested first, so an error message stays pink even when an update is still on offer.
  Argb statusColor = p.failed                                ? 0xFFFFA0B4
                     : (p.updateAvailable || p.restartReady) ? Lighten(kColorLime, 0.2f)
                                                             : kColorWhite;
  DrawLabel(f, p.message, RectF{190, 198, 1220, 52}, 25, true, statusColor, Align::Near,
            Align::Center, true);
  static const wchar_t* kStepNames[] = {L"Check for updates", L"Download", L"Verify download",
                                        L"Extract", L"Install"};
  // Steps are 78 apart, from y 268 down to 580 for the fifth. kStepNames has five entries, so
  // kStepCount must not exceed that without a new name.
  for (int k = 0; k < kStepCount; ++k) {
    const float y = 268.0f + 78.0f * k;
    const int state = p.stepState[k];
    const float fraction = p.stepProgress[k];
    if (k >= 1) f.canvas.Line(186, y - 6, 1414, y - 6, 0x46A0D2FF, 1.5f);
    const RectF marker{192, y + 8, 48, 48};
    Argb markerFill = state == kStepRunning  ? kColorLightBlue
                      : state == kStepDone   ? kColorGreen
                      : state == kStepFailed ? 0xFFAA1E46
                                             : 0xD7183A70;
    f.canvas.FillEllipse(marker, markerFill, markerFill);
    f.canvas.StrokeEllipse(marker, WithAlpha(kColorWhite, 0xC8), 2);
    // A finished step shows a tick and a failed one a cross; pending and running steps show their
    // number, counted from 1.
    std::wstring mark = state == kStepDone     ? L"\u2713"
                        : state == kStepFailed ? L"\u2715"
                                               : std::to_wstring(k + 1);
    DrawLabel(f, mark, marker, 24, true, state == kStepDone ? kColorNavy : kColorWhite,
              Align::Center, Align::Center, false);
    DrawLabel(f, kStepNames[k], RectF{258, y, 300, 64}, 25, true,
              state == kStepPending ? 0xFFA0B9D7 : kColorWhite, Align::Near, Align::Center, true);
    const RectF track{570, y + 10, 600, 24};
    f.canvas.FillRoundRect(track, 12, 0xC8041636, 0xC8041636);
    // A failed step fills the whole track in red, regardless of how far it had come.
    if (state == kStepFailed) {
      f.canvas.FillRoundRect(track, 12, 0xFFF05A78, 0xFFAA1E46);
    } else if (state == kStepRunning && fraction < 0) {
      // A negative fraction means the extent of the work is unknown, so a block slides to and fro
      // instead of a bar growing. One round takes 1400 ticks; the remainder is taken in whole
      // numbers first, so a large tick count does not blur the phase.
      const double t = static_cast<double>(f.app.services->TickCount() % 1400) / 1400.0;
      // The cosine makes the block slow down at both ends: t = 0 gives x 570, the left end, and t
      // = 0.5 gives 1020, where the 150 wide block ends at 1170 exactly with the track.
      const float x =
          570.0f + 450.0f * static_cast<float>(0.5 - 0.5 * std::cos(2 * 3.14159265358979 * t));
      f.canvas.FillRoundRect(RectF{x, y + 10, 150, 24}, 12, kColorLime, kColorGreen);
    } else {
      // Pending steps stay empty whatever their fraction says. For the others the clamp keeps the
      // bar inside its track, with a negative fraction drawn as empty and 1.3 as full.
      float fr = state == kStepPending ? 0.0f : std::min(std::max(fraction, 0.0f), 1.0f);
      const float w = 600.0f * fr;
      // A bar narrower than 1 is left out, that is below 1/600 of the work.
      if (w >= 1) f.canvas.FillRoundRect(RectF{570, y + 10, w, 24}, 12, kColorLime, kColorGreen);
    }
    f.canvas.StrokeRoundRect(track, 12, 0x96A0D2FF, 1.5f);
    DrawLabel(f, p.stepText[k], RectF{570, y + 38, 600, 28}, 18, false, 0xFFCDE4FA, Align::Near,
              Align::Center, false);
    // A percentage is shown just for a running step of known extent; adding 0.5 before the cut
    // rounds to the nearest, so 0.456 becomes 46%.
    if (state == kStepRunning && fraction >= 0) {
      DrawLabel(f, std::to_wstring(static_cast<int>(fraction * 100 + 0.5f)) + L"%",
                RectF{1184, y + 4, 226, 36}, 22, true, kColorWhite, Align::Far, Align::Center,
                true);
    }
  }
  DrawLabel(f,
            std::wstring(L"Opening this page contacts ") + kWebHost +
                L" to look for a new version; nothing else is sent. Updating keeps your saves "
                L"(userdata), settings "
                L"(config) and game files.",
            RectF{190, 662, 1220, 110}, 20, false, 0xFFCDE4FA, Align::Near, Align::Center, false);
  if (p.busy) {
    DrawLabel(f, L"Please wait...", RectF{460, 812, 990, 76}, 24, true, kColorWhite, Align::Far,
              Align::Center, true);
    // Leaving here means that no button is registered while a job runs: the page offers neither a
    // way back nor a second job until the job is over.
    return;
  }
  DrawButton(
      f, RectF{150, 812, 290, 76}, L"\u2039  BACK", 33, [a] { a->page = Page::Main; },
      ButtonStyle::Normal);
  // One place for the next sensible action, chosen in order: restart once an update is installed,
  // install when one is available, check again after an earlier check. If no check was started,
  // the place stays empty.
  const RectF second{1010, 812, 440, 76};
  if (p.restartReady) {
    DrawButton(
        f, second, L"RESTART LAUNCHER", 30, [a] { a->services->RestartLauncher(); },
        ButtonStyle::Primary);
  } else if (p.updateAvailable) {
    DrawButton(
        f, second, L"INSTALL UPDATE", 30,
        [a] {
          // Asked at the click and not while painting, because the game may have been started or
          // closed since the button was drawn.
          if (a->services->IsGameRunning()) {
            // The refusal goes through the shared progress, so the next snapshot shows it in the
            // failure colour. updateAvailable is left as it is, which keeps the INSTALL UPDATE
            // button in place for another try.
            a->services->Updates().Post([](UpdateProgress& u) {
              u.message = L"Close VELRA, then press INSTALL UPDATE again.";
              u.failed = true;
            });
          } else {
            a->services->StartUpdateThread(UpdateJob::Install);
          }
        },
        ButtonStyle::Primary);
  } else if (p.checkStarted) {
    DrawButton(
        f, second, L"CHECK AGAIN", 30, [a] { a->services->StartUpdateThread(UpdateJob::Check); },
        ButtonStyle::Normal);
  }
}

}  // namespace launcher
