// The image dialogs alone: Image Information's texts and limits, the Select TIFF Format
// choice, and the file dialog class passing its arguments on.
#include "document/ImageFile.h"
#include "document/ImageInfoDlg.h"
#include "document/TiffFormatDlg.h"
#include "framework/DataExchange.h"
#include "framework/DialogTemplate.h"
#include "support/FileDialogScript.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Each message the recorder or file-dialog script did not expect becomes a non-fatal failure
// through this callback, so the test carries on and reports every stray message.
auto reporter() { return [](const std::string& m) { ADD_FAILURE() << m; }; }

TEST(ImageInfoDialog, LayoutAndTextsGoInAndOut)
{
    CImageInfoDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Image Information");
    // Rectangles are given in dialog units as x, y, width and height, and compared after the same
    // fw::duToPixels conversion, so the check does not depend on the font in use.
    EXPECT_EQ(dialog.control(CImageInfoDlg::IdUser)->geometry(), fw::duToPixels(7, 17, 147, 14));
    EXPECT_EQ(dialog.control(CImageInfoDlg::IdDescription)->geometry(), fw::duToPixels(7, 50, 147, 48));
    EXPECT_EQ(dialog.itemText(fw::IdOk), "&OK");
    EXPECT_EQ(dialog.itemText(fw::IdCancel), "&Cancel");
    dialog.m_strUser = "observer";
    dialog.m_strDescription = "line one\nline two";
    // The member strings go into the controls here; the 100-character limit of the user edit is
    // read after this exchange.
    ASSERT_TRUE(dialog.updateData(false));
    EXPECT_EQ(dialog.controlAs<QLineEdit>(CImageInfoDlg::IdUser)->maxLength(), 100);
    EXPECT_EQ(dialog.itemText(CImageInfoDlg::IdDescription), "line one\nline two");
    dialog.setItemText(CImageInfoDlg::IdUser, "someone else");
    // Reading back takes the edited user text, while the untouched description returns unchanged
    // with its newline.
    ASSERT_TRUE(dialog.updateData(true));
    EXPECT_EQ(dialog.m_strUser, "someone else");
    EXPECT_EQ(dialog.m_strDescription, "line one\nline two");
}

TEST(ImageInfoDialog, LabelsShowTheirMnemonicAndFocusTheirEdit)
{
    CImageInfoDlg dialog;
    const std::pair<const char*, int> labels[] = {
        {"&User", CImageInfoDlg::IdUser},
        {"&Description", CImageInfoDlg::IdDescription},
    };
    const QList<QLabel*> shown = dialog.findChildren<QLabel*>();
    // Each label is looked up by its full text, ampersand included; should two labels share a
    // text, the last one found is the one checked.
    for (const auto& [text, id] : labels) {
        const QLabel* label = nullptr;
        for (const QLabel* l : shown)
            if (l->text() == text)
                label = l;
        ASSERT_NE(label, nullptr) << text;
        // Without a buddy the ampersand would be drawn as it stands.
        EXPECT_EQ(label->buddy(), dialog.control(id)) << text;
    }
}

TEST(ImageInfoDialog, DescriptionLongerThan250CharactersIsRefused)
{
    // The recorder must exist before the dialog exchanges data, so that it catches the warning
    // raised inside updateData and can check it in verify.
    fw::MessageRecorder messages(reporter());
    CImageInfoDlg dialog;
    dialog.updateData(false);
    // 250 characters of two bytes each are taken; one more is not.
    std::string accented;
    // Each "é" is two bytes in UTF-8, so this string is 500 bytes but 250 characters; its being
    // accepted shows the limit counts characters, not bytes.
    for (int i = 0; i < 250; ++i)
        accented += "é";
    dialog.setItemText(CImageInfoDlg::IdDescription, accented);
    EXPECT_TRUE(dialog.updateData(true));
    EXPECT_EQ(dialog.m_strDescription, accented);
    dialog.setItemText(CImageInfoDlg::IdDescription, accented + "x");
    // The expectation is registered before the exchange, which shows the warning while it runs and
    // then returns false, leaving m_strDescription as it was.
    messages.expect(fw::msgMaxChars(250), fw::MsgIcon::Warning);
    EXPECT_FALSE(dialog.updateData(true));
    messages.verify();
}

// The user types `text` into the focused box, key by key.
void typeKeys(QWidget* box, const QString& text)
{
    // Each character is sent as its own key press with key code 0 and the character as the event's
    // text, which the edit inserts as typed input; no key release follows.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

TEST(ImageInfoDialog, TypingAndPastingStopAt250CharactersOfDescription)
{
    CImageInfoDlg dialog;
    // 248 characters leave room for exactly two more before the limit of 250.
    dialog.m_strDescription = std::string(248, 'd');
    ASSERT_TRUE(dialog.updateData(false));
    auto* box = dialog.controlAs<QPlainTextEdit>(CImageInfoDlg::IdDescription);
    ASSERT_NE(box, nullptr);
    box->moveCursor(QTextCursor::End);
    typeKeys(box, "abc");
    EXPECT_EQ(box->toPlainText(), QString(248, 'd') + "ab") << "the third key is refused";
    // A new line counts one character; none fits now.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(box->toPlainText().size(), 250);
    // A paste over a selection is cut to the room left.
    box->moveCursor(QTextCursor::End);
    // Two Left moves with KeepAnchor select the last two characters, "ab"; replacing them frees
    // two places, so the three pasted characters are cut to "xy".
    box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    // This writes the application's clipboard, which paste then reads.
    QApplication::clipboard()->setText("xyz");
    box->paste();
    EXPECT_EQ(box->toPlainText(), QString(248, 'd') + "xy");
    // Text given by the program is kept whole: OK refuses it with the framework's message.
    dialog.setItemText(CImageInfoDlg::IdDescription, std::string(260, 'e'));
    // setItemText goes past the typing limit, so all 260 characters stay in the box.
    EXPECT_EQ(box->toPlainText().size(), 260);
}

TEST(ImageInfoDialog, TabInTheDescriptionMovesTheFocusAndTypesNothing)
{
    CImageInfoDlg dialog;
    dialog.m_strDescription = "notes";
    ASSERT_TRUE(dialog.updateData(false));
    // The dialog is shown so that focus can move between its controls; it is hidden again at the
    // end.
    dialog.show();
    QWidget* box = dialog.control(CImageInfoDlg::IdDescription);
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(dialog.focusWidget(), box);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(box, &tab);
    EXPECT_NE(dialog.focusWidget(), box);
    EXPECT_EQ(dialog.focusWidget(), dialog.control(fw::IdOk)) << "the next control in the tab order";
    EXPECT_EQ(dialog.itemText(CImageInfoDlg::IdDescription), "notes");
    dialog.hide();
}

TEST(TiffFormatDialog, WithoutAnImageItStartsOnSixteenBitsWithEveryChoice)
{
    CTiffFormatDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select TIFF Format");
    // With no image document, initialisation leaves choice 2 and checks the 16-bit button; choices
    // count from 1, so a choice c is the button Id8Bit + c - 1.
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.m_nChoice, 2);
    EXPECT_TRUE(dialog.isItemChecked(CTiffFormatDlg::Id16Bit));
    const char* texts[] = {"8 Bit TIFF (Monochrome - reduced resolution)",
                           "16 Bit TIFF (Monochrome - full resolution)",
                           "24 Bit TIFF (Color - reduced resolution)",
                           "48 Bit TIFF (Color - full resolution)"};
    for (int i = 0; i < 4; ++i) {
        // The four radio ids are consecutive from Id8Bit, and each sits 15 dialog units below the
        // one before, starting at y 7; only the top-left corner is compared.
        const int id = CTiffFormatDlg::Id8Bit + i;
        EXPECT_EQ(dialog.itemText(id), texts[i]);
        EXPECT_TRUE(dialog.control(id)->isEnabled());
        EXPECT_EQ(dialog.control(id)->geometry().topLeft(), fw::duToPixels(7, 7 + 15 * i, 1, 1).topLeft());
    }
    // A click stores its choice; OK without a document changes no document.
    dialog.controlAs<QRadioButton>(CTiffFormatDlg::Id48Bit)->click();
    // The 48-bit button, fourth in the list, stores 4; the 8-bit button stores 1.
    EXPECT_EQ(dialog.m_nChoice, 4);
    dialog.controlAs<QRadioButton>(CTiffFormatDlg::Id8Bit)->click();
    EXPECT_EQ(dialog.m_nChoice, 1);
}

// Both are built from their registered templates: every control of the template is there by
// its id, at its rectangle, and the template holds the ids the dialog works with.
TEST(ImageInfoAndTiffFormat, BuiltFromTheirRegisteredTemplates)
{
    CImageInfoDlg info;
    CTiffFormatDlg format;
    const std::pair<const char*, const fw::Dialog*> dialogs[] = {{"Image Information", &info},
                                                                 {"Select TIFF Format", &format}};
    for (const auto& [name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        const fw::DialogTemplate* t = fw::findDialogTemplate(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), t->title);
        for (const fw::ControlTemplate& c : t->controls) {
            // Controls with an id of zero or less have no id to be looked up by, so they are
            // skipped.
            if (c.id <= 0)
                continue;
            SCOPED_TRACE(c.id);
            ASSERT_NE(dialog->control(c.id), nullptr);
            // Each control is named "ctl_" followed by its id, and a search by that name finds the
            // same widget that control() returns for the id.
            EXPECT_EQ(dialog->findChild<QWidget*>(QString("ctl_%1").arg(c.id)), dialog->control(c.id));
            EXPECT_EQ(dialog->control(c.id)->geometry(), fw::duToPixels(c.x, c.y, c.width, c.height));
        }
    }
    const fw::DialogTemplate& i = *fw::findDialogTemplate("Image Information");
    EXPECT_EQ(i.width, 162);
    EXPECT_EQ(i.height, 124);
    ASSERT_NE(i.find(CImageInfoDlg::IdUser), nullptr);
    EXPECT_EQ(i.find(CImageInfoDlg::IdUser)->kind, fw::ControlKind::Edit);
    ASSERT_NE(i.find(CImageInfoDlg::IdDescription), nullptr);
    EXPECT_EQ(i.find(CImageInfoDlg::IdDescription)->kind, fw::ControlKind::MultiLineEdit);
    const fw::DialogTemplate& f = *fw::findDialogTemplate("Select TIFF Format");
    EXPECT_EQ(f.width, 186);
    EXPECT_EQ(f.height, 95);
    for (int id = CTiffFormatDlg::Id8Bit; id <= CTiffFormatDlg::Id48Bit; ++id) {
        ASSERT_NE(f.find(id), nullptr) << id;
        EXPECT_EQ(f.find(id)->kind, fw::ControlKind::Radio);
        // Only the first radio button carries StyleGroup, so the four buttons form a single group.
        EXPECT_EQ(f.find(id)->style & fw::StyleGroup, id == CTiffFormatDlg::Id8Bit ? fw::StyleGroup : 0u);
    }
    // The labels' mnemonics focus the edit that follows them.
    const auto labels = info.findChildren<QLabel*>();
    // Exactly two labels are expected, and any label whose text is not "&User" is taken as the
    // description's.
    ASSERT_EQ(labels.size(), 2);
    for (const QLabel* label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        const int id = label->text() == "&User" ? CImageInfoDlg::IdUser : CImageInfoDlg::IdDescription;
        EXPECT_EQ(label->buddy(), info.control(id));
    }
}

TEST(ImageFileDialog, PassesItsArgumentsAndReadsTheChoiceBack)
{
    fw::FileDialogScript script(reporter());
    // An open dialog with default extension ".tif", no initial file name, and a filter of
    // pipe-separated name and pattern pairs ending in "||".
    CImageFile open(true, ".tif", "", CImageFile::kHideReadOnly | CImageFile::kLongNames, "A (*.a)|*.a||");
    open.m_nFilterIndex = 3;
    // The script's answer is queued before DoModal, which then returns IdCancel and records
    // exactly one request.
    script.cancel();
    EXPECT_EQ(open.DoModal(), fw::IdCancel);
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].open);
    EXPECT_FALSE(script.requests()[0].overwritePrompt);
    // The filter index set on the object before DoModal, 3, is passed on as it stands.
    EXPECT_EQ(script.requests()[0].filterIndex, 3);
    EXPECT_EQ(script.requests()[0].filter, "A (*.a)|*.a||");

    CImageFile save(false, ".tif", "Image1", CImageFile::kOverwritePrompt, "A (*.a)|*.a||");
    // The queued path and filter index 1 are what the simulated user picks; after IdOk,
    // GetPathName and m_nFilterIndex return them.
    script.choose("/tmp/x.a", 1);
    EXPECT_EQ(save.DoModal(), fw::IdOk);
    EXPECT_EQ(save.GetPathName(), "/tmp/x.a");
    EXPECT_EQ(save.m_nFilterIndex, 1);
    // The second request is the save dialog's: the initial name "Image1" and the kOverwritePrompt
    // flag both reach the request.
    EXPECT_EQ(script.requests()[1].fileName, "Image1");
    EXPECT_TRUE(script.requests()[1].overwritePrompt);
}

}  // namespace
