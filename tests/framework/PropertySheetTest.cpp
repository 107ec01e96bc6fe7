/*
 * Tests a seven-page property sheet and a small caption frame. The sheet's pages get their windows
 * only when first activated, and a tab click first validates the page being left. The sheet lays
 * out its tab rows, and its buttons are enabled by id. Page and Sheet log into one shared list,
 * and the tests compare that list against the exact order of calls.
 */
#include "framework/DataExchange.h"
#include "framework/DialogTemplate.h"
#include "framework/MiniFrame.h"
#include "framework/PropertySheet.h"
#include "support/GTestRecorder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include "framework/TabRows.h"

#include <memory>

namespace {

// Field is the id of each page's single edit control; ApplyId is the id of the extra button the
// sheet adds.
enum { Field = 1000, ApplyId = 113 };

// The width and height are dialog units for the whole page; the single edit sits at (5, 5) and is
// 40 by 12 units.
fw::DialogTemplate pageTemplate(const std::string& title, int w, int h)
{
    fw::DialogTemplate t{title, title, w, h, {}};
    t.controls = {{fw::ControlKind::Edit, Field, "", 5, 5, 40, 12, fw::StyleNone, {}}};
    return t;
}

// A function-local static, so every Page and the Sheet append to one list; a test that compares it
// clears it first.
std::vector<std::string>& events()
{
    static std::vector<std::string> e;
    return e;
}

// Each page logs its first initialisation and every activation. The exchange binds Field to value
// with the range 0 to 9, so the text "12" is refused with the message the second test expects.
struct Page : fw::PropertyPage {
    explicit Page(const fw::DialogTemplate& t) : fw::PropertyPage(t) {}
    bool onInitDialog() override
    {
        events().push_back("init " + tabTitle());
        return fw::PropertyPage::onInitDialog();
    }
    void onSetActive() override { events().push_back("active " + tabTitle()); }
    void doDataExchange(fw::DataExchange& dx) override { dx.integer(Field, value, 0, 9); }
    int value = 1;
};

// Each template is held through unique_ptr, so it keeps one address while the vector grows and
// later pages are built on it.
struct Sheet : fw::PropertySheet {
    Sheet()
    {
        for (int i = 0; i < 7; ++i) {
            templates.push_back(std::make_unique<fw::DialogTemplate>(
                pageTemplate("Page number " + std::to_string(i), 150 + 10 * i, 100 + i)));
            pages.push_back(std::make_unique<Page>(*templates.back()));
            addPage(pages.back().get());
        }
    }
    void onInitSheet() override
    {
        events().push_back("sheet init");
        growBottom(75);
        // The button goes 25 units above the bottom that growBottom just lowered. The final false
        // leaves it disabled, as the third test sees right after create.
        addSheetButton(ApplyId, "&Apply", QRect(5, height() - 25, 75, 20), false);
    }
    // Records every sheet button id that reaches the handler, in click order.
    void onButton(int id) override { pressed.push_back(id); }
    std::vector<std::unique_ptr<fw::DialogTemplate>> templates;
    std::vector<std::unique_ptr<Page>> pages;
    std::vector<int> pressed;
};

}  // namespace

TEST(PropertySheet, PagesAreCreatedOnFirstActivationAndInitialisedBeforeTheirFirstSetActive)
{
    events().clear();
    Sheet s;
    EXPECT_FALSE(s.pages[0]->hasWindow());
    s.create(0);
    // Page 0 is initialised and activated before the sheet's own init hook runs.
    EXPECT_EQ(events(), (std::vector<std::string>{"init Page number 0", "active Page number 0", "sheet init"}));
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(s.pages[size_t(i)]->hasWindow());
    events().clear();
    s.setActivePage(3);
    s.setActivePage(0);
    s.setActivePage(3);
    // Page 3 is initialised once only; coming back to it logs just its activation.
    EXPECT_EQ(events(), (std::vector<std::string>{"init Page number 3", "active Page number 3",
                                                  "active Page number 0", "active Page number 3"}));
    EXPECT_EQ(s.activeIndex(), 3);
    EXPECT_EQ(s.tabBar()->currentIndex(), 3);
    // The pages sit inside an intermediate widget, not directly in the sheet.
    EXPECT_EQ(s.pages[3]->parentWidget()->parentWidget(), &s);
    // The pages' area holds the largest page; tabs below it, then the room for the buttons.
    EXPECT_EQ(s.pageRect().size(), QSize(fw::duToPixelsX(210), fw::duToPixelsY(106)));
    EXPECT_GE(s.tabBar()->geometry().top(), s.pageRect().bottom());
    // Seven long titles do not fit in one row: every tab is whole, inside the rows, and the
    // row with the chosen tab lies next to the pages.
    EXPECT_GE(s.tabBar()->rowCount(), 2);
    const QRect rows(QPoint(0, 0), s.tabBar()->size());
    int widthSum = 0;
    for (int i = 0; i < 7; ++i) {
        const QRect r = s.tabBar()->tabRect(i);
        EXPECT_TRUE(rows.contains(r)) << i;
        EXPECT_GE(r.width(), s.tabBar()->fontMetrics().horizontalAdvance(s.tabBar()->tabText(i)));
        // Tabs whose top is 0 make up the first row, which must hold the chosen tab and fill the
        // whole width.
        if (r.top() == 0)
            widthSum += r.width();
    }
    EXPECT_EQ(s.tabBar()->tabRect(3).top(), 0);
    EXPECT_EQ(widthSum, rows.width()) << "the first row fills the width";
    s.setActivePage(6);
    // Choosing page 6 brings its row to the top as well.
    EXPECT_EQ(s.tabBar()->tabRect(6).top(), 0);
    // A click on a tab chooses its page.
    const QPoint at = s.tabBar()->tabRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, s.tabBar()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The press goes straight to the tab bar, as a real click would.
    QApplication::sendEvent(s.tabBar(), &press);
    EXPECT_EQ(s.activeIndex(), 1);
    EXPECT_GT(s.button(ApplyId)->geometry().top(), s.tabBar()->geometry().bottom());
    EXPECT_EQ(s.tabBar()->count(), 7);
    EXPECT_EQ(s.tabBar()->tabText(6), "Page number 6");
}

TEST(PropertySheet, ATabClickValidatesThePageLeftAndARefusalKeepsIt)
{
    Sheet s;
    s.create(0);
    // "12" lies outside the range 0 to 9 that page 0 exchanges.
    s.pages[0]->setItemText(Field, "12");
    {
        fw::testing::GTestMessageRecorder boxes;
        boxes.expect("Please enter an integer between 0 and 9.");
        s.tabBar()->setCurrentIndex(2);   // as the user's click
    }
    EXPECT_EQ(s.activeIndex(), 0);
    EXPECT_EQ(s.tabBar()->currentIndex(), 0);
    // The refused change never activated page 2, so that page still has no window.
    EXPECT_FALSE(s.pages[2]->hasWindow());
    // Code that activates pages does not validate.
    EXPECT_TRUE(s.setActivePage(2));
    EXPECT_EQ(s.activeIndex(), 2);
    s.pages[2]->setItemText(Field, "4");
    s.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(s.activeIndex(), 1);
    // Leaving page 2 by the tab bar ran its exchange, which stored 4.
    EXPECT_EQ(s.pages[2]->value, 4);
}

TEST(PropertySheet, ButtonsAreEnabledByIdToleratingOnesNotMadeOrGone)
{
    Sheet s;
    s.enableButton(ApplyId, true);   // not made yet: nothing happens
    EXPECT_FALSE(s.isButtonEnabled(ApplyId));
    s.create(0);
    // Creating the sheet makes the button but leaves it disabled.
    EXPECT_FALSE(s.isButtonEnabled(ApplyId));
    s.enableButton(ApplyId, true);
    EXPECT_TRUE(s.isButtonEnabled(ApplyId));
    s.button(ApplyId)->click();
    EXPECT_EQ(s.pressed, std::vector<int>{ApplyId});
    // After the button is deleted, button() reports nullptr, and enabling that id does nothing.
    delete s.button(ApplyId);
    s.enableButton(ApplyId, true);   // gone: nothing happens
    EXPECT_EQ(s.button(ApplyId), nullptr);
}

TEST(MiniFrame, TheCaptionCloseBoxHidesAndTheFrameFitsItsClient)
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    // The subclass counts close requests and then lets the base class handle them, which hides the
    // frame.
    struct Frame : fw::MiniFrame {
        using fw::MiniFrame::MiniFrame;
        void onClose() override
        {
            ++closes;
            fw::MiniFrame::onClose();
        }
        int closes = 0;
    };
    auto* frame = new Frame(&owner);
    auto* client = new QWidget;
    client->resize(300, 200);
    frame->setClient(client);
    // The frame takes its size from the client it holds.
    EXPECT_EQ(frame->size(), QSize(300, 200));
    frame->centreOver();
    frame->show();
    EXPECT_TRUE(frame->close() == false) << "the close is refused: the window stays";
    EXPECT_EQ(frame->closes, 1);
    EXPECT_FALSE(frame->isVisible());
    // Hiding neither reparents the frame nor destroys it; it stays a top-level window of its
    // owner.
    EXPECT_EQ(frame->parentWidget(), &owner);
    EXPECT_TRUE(frame->isWindow());
    frame->show();
    EXPECT_TRUE(frame->isVisible());
}
