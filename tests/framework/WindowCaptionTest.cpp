// Dialogs and mini frames keep room for their whole caption: wider than their client where the
// title needs it, their template's size where it does not, and a page inside a sheet never.
#include "framework/CaptionWidth.h"
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/MiniFrame.h"
#include "framework/PropertySheet.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const char* const kLongTitle = "A caption far longer than its small window";

TEST(WindowCaption, ADialogGrowsOnlyForATitleItsTemplateCannotHold)
{
    struct Case {
        const char* title;
        int widthDu;
        bool grows;
    };
    const Case cases[] = {
        {"Auto Exposure", 92, true},
        {"Auto Exposure", 200, false},
        {kLongTitle, 125, true},
        {"", 20, false},   // nothing to show: no room kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " in " + std::to_string(c.widthDu));
        fw::Dialog d;
        d.setTemplateSize(c.widthDu, 40);
        d.addButton(1, "OK", 5, 5, 30, 12);
        d.setTemplateTitle(c.title);
        const int templateWidth = fw::duToPixelsX(c.widthDu);
        if (c.grows) {
            EXPECT_GT(fw::captionWidth(d, d.windowTitle()), templateWidth);
            EXPECT_EQ(d.width(), fw::captionWidth(d, d.windowTitle()));
        } else {
            EXPECT_EQ(d.width(), templateWidth);
        }
        EXPECT_EQ(d.height(), fw::duToPixelsY(40));
        EXPECT_EQ(d.minimumSize(), d.maximumSize());   // still of fixed size
        EXPECT_EQ(d.control(1)->geometry(), fw::duToPixels(5, 5, 30, 12));
    }
}

TEST(WindowCaption, EachNewTitleIsFittedWhicheverComesFirst)
{
    const int templateWidth = fw::duToPixelsX(120);
    fw::Dialog titledFirst;
    titledFirst.setTemplateTitle(kLongTitle);
    titledFirst.setTemplateSize(120, 40);
    ASSERT_GT(fw::captionWidth(titledFirst, kLongTitle), templateWidth);
    EXPECT_EQ(titledFirst.width(), fw::captionWidth(titledFirst, kLongTitle));
    // A short title later gives the template's width back.
    titledFirst.setWindowTitle("A");
    EXPECT_EQ(titledFirst.width(), templateWidth);
    titledFirst.setWindowTitle(kLongTitle);
    EXPECT_EQ(titledFirst.width(), fw::captionWidth(titledFirst, kLongTitle));
}

// A page's title is its tab's: the page keeps its template's size inside the sheet.
TEST(WindowCaption, APageInASheetKeepsItsTemplateWidth)
{
    fw::DialogTemplate tpl{"Page", kLongTitle, 60, 40, {}};
    fw::PropertyPage page(tpl);
    fw::PropertySheet sheet;
    sheet.addPage(&page);
    sheet.create(0);
    ASSERT_TRUE(page.hasWindow());
    EXPECT_FALSE(page.isWindow());
    EXPECT_EQ(page.size(), QSize(fw::duToPixelsX(60), fw::duToPixelsY(40)));
}

TEST(WindowCaption, AMiniFrameCentresItsClientUnderALongCaption)
{
    QWidget owner;
    fw::MiniFrame frame(&owner);
    auto* client = new QWidget;
    client->resize(200, 80);
    frame.setWindowTitle(kLongTitle);
    frame.setClient(client);
    const int need = fw::captionWidth(frame, kLongTitle);
    ASSERT_GT(need, 200);
    EXPECT_EQ(frame.size(), QSize(need, 80));
    EXPECT_EQ(client->pos(), QPoint((need - 200) / 2, 0));
    // A title that fits: the frame is its client again.
    frame.setWindowTitle("X");
    EXPECT_EQ(frame.size(), QSize(200, 80));
    EXPECT_EQ(client->pos(), QPoint(0, 0));
}

}  // namespace
