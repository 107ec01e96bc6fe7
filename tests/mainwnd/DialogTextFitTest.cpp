// Every label and button of every dialog window the program can build shows its whole text in
// the dialog font, and the dialog font gives the base units that the layouts are made for.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "framework/CaptionWidth.h"
#include "framework/Dialog.h"
#include "framework/DialogFont.h"
#include "framework/DialogTemplate.h"
#include "framework/ToolWindow.h"
#include "mainwnd/AboutDlg.h"
#include "document/AutoExposureDlg.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "document/ProgressDlg.h"
#include "document/SequenceDlg.h"
#include "mainwnd/SplashWnd.h"
#include "document/VantorDoc.h"
#include "resources/CommandIds.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The text as shown: "&&" is one "&", a single "&" only marks the mnemonic.
QString shownText(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The texts of `dialog` that do not fit their control, each as "name: 'text' needs n of m".
std::vector<std::string> clippedTexts(const fw::Dialog& dialog, const std::string& name)
{
    std::vector<std::string> clipped;
    auto report = [&](const QWidget* w, const QString& text, int need, int have) {
        if (need > have)
            clipped.push_back(name + " " + w->objectName().toStdString() + ": '" +
                              text.toStdString() + "' needs " + std::to_string(need) + " of " +
                              std::to_string(have));
    };
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isHidden())   // a control the template hides shows no text
            continue;
        const QFontMetrics fm(w->font());
        QStyle* style = w->style();
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
                continue;
            const QString text = shownText(l->text());
            const QRect room = l->contentsRect();
            if (l->wordWrap()) {
                const QRect used = fm.boundingRect(QRect(0, 0, room.width(), 10000),
                                                   Qt::TextWordWrap, text);
                report(l, text, used.height(), room.height());
            } else {
                for (const QString& line : text.split('\n'))
                    report(l, line, fm.horizontalAdvance(line), room.width());
                // A sunken panel's border may overlap the line's leading, not its letters.
                report(l, text, fm.height() * int(text.count('\n') + 1), l->height());
            }
        } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
            const QString text = shownText(b->text());
            if (!text.isEmpty())
                report(b, text, fm.horizontalAdvance(text) + 4, b->width());
        } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
            const QString text = shownText(c->text());
            const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) +
                            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
            if (!text.isEmpty())
                report(c, text, box + fm.horizontalAdvance(text), c->width());
        } else if (auto* r = qobject_cast<const QRadioButton*>(w)) {
            const QString text = shownText(r->text());
            const int box = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
                            style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
            if (!text.isEmpty())
                report(r, text, box + fm.horizontalAdvance(text), r->width());
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            const QString text = shownText(g->title());
            if (!text.isEmpty())
                report(g, text, fm.horizontalAdvance(text) + 12, g->width());
        }
    }
    return clipped;
}


// The read-only boxes of `dialog` whose text does not fit inside the box's frame and margins,
// or that look like boxes that take typing (the base colour instead of the window's).
std::vector<std::string> readOnlyBoxFaults(const fw::Dialog& dialog, const std::string& name)
{
    std::vector<std::string> faults;
    for (const QLineEdit* e : dialog.findChildren<QLineEdit*>()) {
        if (!e->isReadOnly() || e->isHidden())
            continue;
        const std::string box = name + " box " + e->objectName().toStdString();
        if (e->palette().color(QPalette::Base) != e->palette().color(QPalette::Window))
            faults.push_back(box + " looks editable");
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        room = room.marginsRemoved(e->textMargins());
        const int have = room.width() - 2 * 2;   // the edit's own margin on each side
        const int need = QFontMetrics(e->font()).horizontalAdvance(e->text());
        if (need > have)
            faults.push_back(box + ": '" + e->text().toStdString() + "' needs " +
                             std::to_string(need) + " of " + std::to_string(have));
    }
    return faults;
}

class DialogTextFitTest : public qvtest::ProgramFixture {};

TEST_F(DialogTextFitTest, TheDialogFontGivesTheLayoutsBaseUnits)
{
    const QFont font = fw::dialogFont();
    EXPECT_EQ(QFontInfo(font).family().toStdString(), fw::kDialogFontFamily)
        << "install the font (scripts/install-deps.sh)";
    EXPECT_EQ(fw::fontBaseUnitX(font), 6);
    EXPECT_EQ(fw::fontBaseUnitY(font), 13);
    // Not only rounded to it: the letters' average is within a tenth of a pixel of 6.
    const int letters = QFontMetrics(font).horizontalAdvance(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_NEAR(letters / 52.0, 6.0, 0.1);
    // Four dialog units across are one average character, eight down one line.
    EXPECT_EQ(fw::duToPixelsX(4), fw::fontBaseUnitX(font));
    EXPECT_EQ(fw::duToPixelsY(8), fw::fontBaseUnitY(font));
    // Every dialog uses it.
    fw::Dialog d;
    auto* label = d.addLabel(1, "Seconds", 0, 0, 30, 8);
    EXPECT_EQ(QFontInfo(label->font()).family(), QFontInfo(font).family());
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), fw::kDialogFontPixels);
}

TEST_F(DialogTextFitTest, EveryRegisteredTemplateShowsItsWholeTexts)
{
    const auto templates = fw::dialogTemplates();
    ASSERT_FALSE(templates.empty());
    std::set<std::string> names;
    for (const fw::DialogTemplate* tpl : templates)
        names.insert(tpl->name);
    // The modal image dialogs are among them.
    for (const char* name : {"Image Information", "Select TIFF Format", "Color Matrix", "RGB Merge"})
        EXPECT_EQ(names.count(name), 1u) << name;
    std::vector<std::string> clipped;
    for (const fw::DialogTemplate* tpl : templates) {
        fw::Dialog dialog;
        dialog.createFromTemplate(*tpl);
        for (auto& c : clippedTexts(dialog, tpl->name))
            clipped.push_back(c);
    }
    EXPECT_TRUE(clipped.empty()) << [&] {
        std::string all;
        for (auto& c : clipped)
            all += c + "\n";
        return all;
    }();
}

// The windows laid out in code: the program's tool windows and the About box, and whatever
// other dialog window is open once they are.
TEST_F(DialogTextFitTest, EveryToolWindowShowsItsWholeTexts)
{
    if (!mainFrame()->m_pOpModeDlg->hasWindow()) {
        ASSERT_TRUE(runCommand(cmd::OperatingMode));
    }
    runtest::useQuickRawImages(app()->m_activeExperiment);
    app()->m_activeExperiment.sequenceFrames[0] = 3;   // a sequence has its Sequence Control
    ASSERT_TRUE(runCommand(cmd::Acquire));
    if (!activeDocument()->m_pSequenceDlg->hasWindow()) {
        ASSERT_TRUE(runCommand(cmd::SequenceControl));
    }
    CAutoExposureDlg autoExposure;
    ASSERT_TRUE(autoExposure.Create());
    CProgressDlg progress(0);
    ASSERT_TRUE(progress.Create());
    CAboutDlg about;

    std::vector<std::string> clipped;
    std::set<const fw::Dialog*> seen;
    auto check = [&](const fw::Dialog* d) {
        if (!d || !seen.insert(d).second)
            return;
        const std::string name = d->windowTitle().isEmpty() ? d->metaObject()->className()
                                                            : d->windowTitle().toStdString();
        for (auto& c : clippedTexts(*d, name))
            clipped.push_back(c);
    };
    check(&about);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<fw::Dialog*>(w))
            check(d);
    std::vector<std::string> names;
    for (const fw::Dialog* d : seen)
        names.push_back(d->windowTitle().toStdString());
    EXPECT_GE(seen.size(), 5u) << ::testing::PrintToString(names);   // About, Auto Exposure, progress, operating mode, sequence
    EXPECT_TRUE(clipped.empty()) << [&] {
        std::string all;
        for (auto& c : clipped)
            all += c + "\n";
        return all;
    }();
    progress.DestroyWindow();
}

// Every window the program opens, modal or not, is wide enough for its title in the caption the
// window manager draws beside its buttons; a window whose template is wide enough keeps it.
TEST_F(DialogTextFitTest, EveryWindowShowsItsWholeCaption)
{
    std::vector<std::string> cut;
    std::map<std::string, int> widths;   // title: width
    auto check = [&](const QWidget& w) {
        if (!w.isWindow() || w.windowTitle().isEmpty())
            return;
        const std::string title = w.windowTitle().toStdString();
        widths[title] = w.width();
        const int need = fw::captionWidth(w, w.windowTitle());
        if (w.width() < need)
            cut.push_back("'" + title + "' is " + std::to_string(w.width()) + " wide, needs " +
                          std::to_string(need));
    };
    // The modal ones as they run.
    onModalDialog([&](fw::Dialog& d) {
        check(d);
        return int(fw::IdCancel);
    });
    for (int id : {cmd::SelectCamera, cmd::CcdInfo, cmd::AdcOffset, cmd::ColorMatrix, cmd::About})
        EXPECT_TRUE(runCommand(id)) << id;
    runtest::useQuickRawImages(app()->m_activeExperiment);
    app()->m_activeExperiment.sequenceFrames[0] = 3;   // a sequence has its Sequence Control
    ASSERT_TRUE(runCommand(cmd::Acquire));
    for (int id : {cmd::ImageInfo, cmd::MergeRgb})
        EXPECT_TRUE(runCommand(id)) << id;
    // The modeless ones, opened by their commands.
    if (!activeDocument()->m_pSequenceDlg->hasWindow()) {
        ASSERT_TRUE(runCommand(cmd::SequenceControl));
    }
    for (int id : {cmd::Scaling, cmd::ExperimentSetup, cmd::Exposure, cmd::ColorBalance})
        EXPECT_TRUE(runCommand(id)) << id;
    CAutoExposureDlg autoExposure;
    ASSERT_TRUE(autoExposure.Create());
    CProgressDlg progress(0);
    ASSERT_TRUE(progress.Create());
    pump();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            check(*w);

    const std::string camera = mainFrame()->m_pCamPropFrm->windowTitle().toStdString();
    EXPECT_NE(camera.find("Camera Acquire Properties ("), std::string::npos) << camera;
    for (const std::string& title : {std::string("Select Active Camera"), std::string("Auto Exposure"),
                                     std::string("Sequence Control"), std::string("Display Scaling"),
                                     camera})
        EXPECT_EQ(widths.count(title), 1u) << title << " not seen";
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    progress.DestroyWindow();
}

// The property pages' read-only boxes (bits, valid gains, temperature, range, ADC offset and
// the region boxes of a preset) with what each simulated camera puts in them.
TEST_F(DialogTextFitTest, ThePropertyPagesReadOnlyBoxesShowTheirWholeTextsAndLookReadOnly)
{
    const int cameras = app()->m_camera.cameraCount;
    ASSERT_GE(cameras, 2);
    std::vector<std::string> faults;
    std::set<std::string> ranges;
    for (int c = 0; c < cameras; ++c) {
        if (c != app()->m_camera.handle) {
            messages().expect(std::string(app()->m_camera.cameraNames[c]) + " camera opened.");
            mainFrame()->SelectCamera(c);
            messages().verify();
        }
        app()->m_activeExperiment.regionChoice[0] = 6;   // Full CCD: the region boxes read-only
        ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
        CCamPropSht& sheet = *mainFrame()->m_pCamPropFrm->m_pSheet;
        ranges.insert(sheet.m_parms.itemText(1097));
        for (int p = 0; p < sheet.pageCount(); ++p) {
            const fw::Dialog* page = sheet.page(p);
            for (auto& f : readOnlyBoxFaults(*page, std::string(app()->m_camera.cameraNames[c]) +
                                                        " " + page->windowTitle().toStdString()))
                faults.push_back(f);
        }
    }
    EXPECT_EQ(ranges.count("-30.00...25.00"), 1u) << ::testing::PrintToString(ranges);
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (auto& f : faults)
            all += f + "\n";
        return all;
    }();
}

// The splash picture's texts show whole, the title large, all left of the sensor drawn at the
// right; the title's letters are all on the picture, not cut at the edge of its room.
TEST_F(DialogTextFitTest, TheSplashPictureShowsItsWholeTexts)
{
    const auto texts = CSplashWnd::SplashTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text.toStdString(), "QV Image");
    EXPECT_GE(texts[0].font.pointSize(), 24);
    for (const auto& t : texts) {
        const QFontMetrics fm(t.font);
        const QRect need = fm.boundingRect(t.text);
        EXPECT_LE(need.width(), t.rect.width()) << t.text.toStdString();
        EXPECT_LE(fm.height(), t.rect.height()) << t.text.toStdString();
        EXPECT_LE(t.rect.right(), 292) << t.text.toStdString();
    }
    // Drawn with all the room it wants, the title's ink still ends inside its own room.
    const CSplashWnd::SplashText& title = texts[0];
    QImage alone(CSplashWnd::SplashPicture().size(), QImage::Format_RGB32);
    alone.fill(Qt::black);
    {
        QPainter p(&alone);
        p.setPen(Qt::white);
        p.setFont(title.font);
        p.drawText(QRect(title.rect.topLeft(), QSize(2000, title.rect.height())),
                   Qt::AlignLeft | Qt::AlignVCenter, title.text);
    }
    int lastInk = -1;
    for (int y = title.rect.top(); y <= title.rect.bottom(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (qGray(alone.pixel(x, y)) > 128)
                lastInk = std::max(lastInk, x);
    ASSERT_GT(lastInk, title.rect.left());
    EXPECT_LE(lastInk, title.rect.right());
}

}  // namespace
