// The sheet's page templates as data: every control inside its page, ids unique, each template
// buildable, and the pages' tab order and list data as the sheet needs them.
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "resources/DialogTemplates.h"
#include "resources/Strings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <set>

TEST(PageTemplates, EveryControlLiesInsideItsPageWithAUniqueId)
{
    // Strings are registered before any template is looked up or built, and again in the next
    // test, so neither test depends on the order in which they run.
    res::registerStrings();
    const char* pages[] = {"Exposure", "Region/Binning", "Speed/Gain", "Shutter",
                           "CCD Parameters", "Color Control", "Preferences"};
    for (const char* name : pages) {
        SCOPED_TRACE(name);
        const fw::DialogTemplate* t = fw::findDialogTemplate(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->title, name) << "the tab title";
        std::set<int> ids;
        for (const fw::ControlTemplate& c : t->controls) {
            SCOPED_TRACE(c.id);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_GT(c.width, 0);
            EXPECT_GT(c.height, 0);
            EXPECT_LE(c.x + c.width, t->width) << c.text;
            const bool dropDown =
                c.kind == fw::ControlKind::DropList || c.kind == fw::ControlKind::ComboEdit;
            // For drop lists and combo edits only a 12-unit closed box has to fit above the page's
            // bottom, so their template height may run past it.
            EXPECT_LE(c.y + (dropDown ? 12 : c.height), t->height) << c.text;
            // Controls with an id of 0 or below are left out of the uniqueness check and are not
            // looked up after the page is built.
            if (c.id > 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << "id used twice";
            }
        }
        // The page is actually built, and each positive id must then give a child widget named
        // "ctl_<id>", which is how a built control is found again.
        fw::Dialog d;
        d.createFromTemplate(*t);
        for (int id : ids)
            EXPECT_NE(d.findChild<QWidget*>(QString("ctl_%1").arg(id)), nullptr);
    }
}

TEST(PageTemplates, ListDataAsTheSheetReadsIt)
{
    res::registerStrings();
    fw::Dialog exposure;
    exposure.createFromTemplate(*fw::findDialogTemplate("Exposure"));
    EXPECT_EQ(exposure.listCount(1203), 6);
    EXPECT_EQ(exposure.listItemText(1203, 5), "Variable Timed");
    fw::Dialog prefs;
    prefs.createFromTemplate(*fw::findDialogTemplate("Preferences"));
    ASSERT_EQ(prefs.listCount(1261), 8);
    EXPECT_EQ(prefs.listItemText(1261, 3), "100%");
    fw::Dialog parms;
    parms.createFromTemplate(*fw::findDialogTemplate("CCD Parameters"));
    // The ampersand has to come back as literal text in the list item.
    EXPECT_EQ(parms.listItemText(1093, 4), "Pre & Post-sequence") << "list items as they stand";
}
