// The program's own message boxes keep their whole caption in view, however short the text.
#include "framework/CaptionWidth.h"
#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(MessageBoxCaption, AShortTextLeavesRoomForTheWholeCaption)
{
    // Empty captions fall back to this application name.
    QApplication::setApplicationName("QV Image");
    struct Case {
        const char* text;
        const char* caption;
    };
    for (const Case c : {Case{"OK?", ""}, Case{"**Error invalid file", ""},
                         Case{"x", "Select Active Camera"}}) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<QMessageBox> box =
            fw::makeMessageBox({c.text, c.caption, fw::MsgIcon::None, fw::MsgButtons::Ok});
        // Non-modal, so show() returns and the laid-out size can be read after one event pass.
        box->setWindowModality(Qt::NonModal);
        box->show();
        QApplication::processEvents();
        const QString title = box->windowTitle();
        EXPECT_EQ(title, *c.caption ? QString(c.caption) : QString("QV Image"));
        // The box is at least as wide as its caption needs, even for a text of one or two letters.
        EXPECT_GE(box->width(), fw::captionWidth(*box, title));
        // The room holds the title in the caption font and a few caption buttons besides.
        QFont bold = box->font();
        bold.setBold(true);
        // captionWidth must exceed the bold title plus 60 pixels, so it counts room for the
        // caption buttons as well as the text.
        EXPECT_GT(fw::captionWidth(*box, title), QFontMetrics(bold).horizontalAdvance(title) + 60);
        box->hide();
    }
}

TEST(MessageBoxCaption, ALongTextKeepsTheBoxAsWideAsTheText)
{
    const std::string text(60, 'W');
    std::unique_ptr<QMessageBox> box =
        fw::makeMessageBox({text, "", fw::MsgIcon::Warning, fw::MsgButtons::YesNoCancel});
    box->setWindowModality(Qt::NonModal);
    box->show();
    QApplication::processEvents();
    // Sixty W characters make the text the widest part, and the box still grows past it.
    EXPECT_GT(box->width(), QFontMetrics(box->font()).horizontalAdvance(QString::fromStdString(text)));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box->hide();
}
