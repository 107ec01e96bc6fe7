#pragma once
// The program's own icons, drawn here as vector paths: the program icon (a sensor chip) for
// its windows, and one icon per toolbar button.
#include <QIcon>

namespace res {

QIcon programIcon();
// The icon of the toolbar button of `commandId`; a null icon for a command without one.
QIcon toolbarIcon(int commandId);

}  // namespace res
