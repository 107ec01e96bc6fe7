#pragma once
// The frame of the image dialogs: a caption with its system menu and close box, no minimise or
// maximise buttons.
#include <QWidget>

namespace dlgframe {

inline void captionWithCloseBox(QWidget& window)
{
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

}  // namespace dlgframe
