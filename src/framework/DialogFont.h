#pragma once
// The font of every dialog and tool window. Its average character width and its height are the
// fixed base units that the dialog-unit conversion uses (6 and 13 pixels), so that a text that
// fits its control in the template fits it on the screen.
#include <QFont>

namespace fw {

// The family and pixel size chosen for the dialog font.
inline constexpr const char* kDialogFontFamily = "DejaVu Sans Condensed";
inline constexpr int kDialogFontPixels = 11;
inline constexpr int kDialogFontSpacingPercent = 98;

QFont dialogFont();

// The base units a font gives: the average width of the 52 letters, rounded as dialog layouts
// round it, and the line height.
int fontBaseUnitX(const QFont& font);
int fontBaseUnitY(const QFont& font);

}  // namespace fw

class QStyle;

namespace fw {

// The style of the dialogs' check boxes and radio buttons: the text follows the indicator
// closely, as the layouts expect.
QStyle* dialogButtonStyle();

}  // namespace fw
