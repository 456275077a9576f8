// The launcher's pages, drawn on every paint from the current state.
#pragma once

#include "core/widgets.h"

namespace launcher {

// Empties the hit regions, paints the current page and the help popup over it.
// The caller has set up the background and the canvas transform.
void PaintPage(Frame& f);

void PaintMain(Frame& f);
void PaintSettings(Frame& f);
void PaintGraphics(Frame& f);
void PaintPhotos(Frame& f);
void PaintInput(Frame& f);
void PaintUpdate(Frame& f);
void DrawInfoPopupOverlay(Frame& f);
void DrawBindBox(Frame& f, const RectF& rect, size_t action, int slot, bool isPad);

// Display texts of the selector rows.
std::wstring MoneyMultiplierText(int32_t v);
std::wstring ResolutionScaleText(int32_t v);
std::wstring AnisotropicText(int32_t v);
int MsaaModeIndex(const LauncherSettings& s);
void SetMsaaMode(LauncherSettings& s, int index);

}  // namespace launcher
