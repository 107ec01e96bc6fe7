#pragma once
// Room for a window's title in the caption bar that the window manager draws beside its icon and
// buttons.
class QString;
class QWidget;

namespace fw {

// The width a window needs for `title` in its caption bar beside the window manager's icon and
// buttons, by the caption font (the application's font, bold) and the style's caption height.
int captionWidth(const QWidget& window, const QString& title);

// The width of a window whose client area is `clientWidth` wide: wider where its title would
// not fit its caption. A child widget or an untitled window keeps `clientWidth`.
int widthForCaption(const QWidget& window, int clientWidth);

}  // namespace fw
