// The two experiment dialog templates as data: registered, every control inside its window
// and clear of the others, ids unique, one mnemonic per key, the texts the windows show.
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "resources/ExperimentDialogTemplates.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cctype>
#include <set>

TEST(ExperimentTemplates, ControlsInsideTheirWindowApartWithUniqueIdsAndMnemonics)
{
    // Each template is found by its title, and the title of the template found must match the name
    // it was looked up by.
    for (const char* name : {"Experiment Definition", "Experiment Setup"}) {
        SCOPED_TRACE(name);
        const fw::DialogTemplate* t = fw::findDialogTemplate(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->title, name);
        std::set<int> ids;
        std::set<char> keys;
        for (size_t i = 0; i < t->controls.size(); ++i) {
            const fw::ControlTemplate& c = t->controls[i];
            SCOPED_TRACE(c.text);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            // A control may reach exactly to the window's right or bottom edge.
            EXPECT_LE(c.x + c.width, t->width);
            EXPECT_LE(c.y + c.height, t->height);
            // Only ids above 0 must be unique. Controls with id 0 or less may share an id.
            if (c.id > 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << "id used twice";
            }
            // The mnemonic is the character after the first '&', compared case-insensitively. An
            // '&' at the very end of the text is not counted.
            if (auto at = c.text.find('&'); at != std::string::npos && at + 1 < c.text.size()) {
                EXPECT_TRUE(keys.insert(char(std::tolower(c.text[at + 1]))).second)
                    << "mnemonic used twice";
            }
            for (size_t j = 0; j < i; ++j) {
                const fw::ControlTemplate& o = t->controls[j];
                // Rectangles that only touch along an edge count as apart. Each control is checked
                // against every control before it.
                const bool apart = c.x >= o.x + o.width || o.x >= c.x + c.width ||
                                   c.y >= o.y + o.height || o.y >= c.y + c.height;
                EXPECT_TRUE(apart) << "overlaps " << o.text;
            }
        }
        fw::Dialog d;
        d.createFromTemplate(*t);
        // Each control with a positive id must exist in the built dialog as a child named "ctl_"
        // followed by that id.
        for (int id : ids)
            EXPECT_NE(d.findChild<QWidget*>(QString("ctl_%1").arg(id)), nullptr) << id;
        auto* ok = d.controlAs<QPushButton>(fw::IdOk);
        ASSERT_NE(ok, nullptr);
        // OK must be the default button, so Enter confirms the dialog.
        EXPECT_TRUE(ok->isDefault());
        EXPECT_NE(d.control(fw::IdCancel), nullptr);
    }
    fw::Dialog def;
    def.createFromTemplate(res::experimentDefinitionTemplate());
    using namespace res::expdlg;
    // The '&' in each text marks its mnemonic. Fluorescence uses L because F is already taken by
    // Focus.
    EXPECT_EQ(def.itemText(IdAcquireProperties), "&Acquire Properties...");
    EXPECT_EQ(def.itemText(IdFocusProperties), "&Focus Properties...");
    EXPECT_EQ(def.itemText(IdGeneralDefaults), "&General Defaults");
    EXPECT_EQ(def.itemText(IdBrightfieldDefaults), "&Brightfield Defaults");
    EXPECT_EQ(def.itemText(IdFluorescenceDefaults), "F&luorescence Defaults");
    fw::Dialog setup;
    setup.createFromTemplate(res::experimentSetupTemplate());
    EXPECT_EQ(setup.itemText(IdAdd), "&Add");
    EXPECT_EQ(setup.itemText(IdModify), "&Modify");
    EXPECT_EQ(setup.itemText(IdRemove), "&Remove");
}
