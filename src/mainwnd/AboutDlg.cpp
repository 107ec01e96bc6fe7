/*
 * Lays out the About box: an icon cut from the splash picture, the product line with the version,
 * a notice line and a default OK button.
 */
#include "mainwnd/AboutDlg.h"

#include "framework/StringTable.h"
#include "mainwnd/SplashWnd.h"
#include "resources/MainStringIds.h"

#include <QLabel>
#include <QPixmap>

#include <cstdio>

CAboutDlg::CAboutDlg()
{
    setTemplateSize(217, 55);
    setTemplateTitle(fw::loadString(res::IDS_ABOUT_TITLE));
    // The application icon: the splash picture's sensor, small.
    QLabel* icon = addLabel(1003, "", 11, 17, 21, 20);
    // Crops a 180-pixel square at (300, 60) from the splash picture and scales it to 32 by 32.
    icon->setPixmap(CSplashWnd::SplashPicture().copy(300, 60, 180, 180).scaled(
        32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    char product[80];
    // The loaded text is the format that receives the version; snprintf cuts the result to 79
    // characters.
    std::snprintf(product, sizeof product, fw::loadString(res::IDS_ABOUT_PRODUCT).c_str(),
                  res::kProgramVersion);
    QLabel* name = addLabel(IdProductText, product, 40, 10, 119, 8);
    name->setTextFormat(Qt::PlainText);
    addLabel(IdNoticeText, fw::loadString(res::IDS_ABOUT_NOTICE), 40, 25, 154, 8);
    addButton(fw::IdOk, "OK", 178, 7, 32, 14, true);
}
