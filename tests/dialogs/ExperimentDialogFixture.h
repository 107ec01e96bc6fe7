/*
 * Gives the experiment tests helpers that press the Experiment Setup and Experiment Definition
 * buttons, select list rows and type names as a user would, and read back the list, the Image
 * menu, the application's experiment table and the experiment file. SetUp must run first; it
 * insists that the main frame owns a setup dialog. openSetup must run before any helper that uses
 * the setup window, and a definition must be open before the definition helpers are used, because
 * the accessors dereference without checks. Records are compared byte for byte through bytesOf.
 * expectedFile builds the exact file image from records, so a test can compare it with fileBytes.
 */
#pragma once
// The program with its camera up, and the Experiment Setup and Experiment Definition windows
// driven as the user drives them: the command, the buttons, the list, the name box; the
// experiment file read back from the program folder.
#include "support/ProgramFixture.h"

#include "app/ExperimentFile.h"
#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "dialogs/ExperimentDlg.h"
#include "dialogs/ExperimentSetupDlg.h"
#include "framework/Command.h"
#include "framework/Dialog.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace exptest {

// Returns the raw object bytes of the record, sizeof r of them, including any padding bytes. Two
// records therefore compare equal only when every byte matches.
inline std::string bytesOf(const ExperimentRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class ExperimentDialogFixture : public qvtest::ProgramFixture {
protected:
    // None of these accessors checks anything. setupWindow and definitionWindow dereference
    // whatever window() returns, so call them only after that window has been opened.
    CExperimentSetupDlg& setup() const { return *mainFrame()->m_pExperimentSetupDlg; }
    CExperimentDlg& definition() const { return *setup().m_pDefinition; }
    fw::Dialog& setupWindow() const { return *setup().window(); }
    fw::Dialog& definitionWindow() const { return *definition().window(); }

    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        // A fatal assertion in SetUp skips the test body, so no test runs without a main frame and
        // its setup dialog.
        ASSERT_NE(mainFrame(), nullptr);
        ASSERT_TRUE(mainFrame()->m_pExperimentSetupDlg)
            << "main frame built without the Experiment Setup window";
    }

    void openSetup()
    {
        // The window must be closed first because the command toggles it; run on an open window,
        // it would close it.
        ASSERT_FALSE(setup().hasWindow());
        ASSERT_TRUE(runCommand(cmd::ExperimentSetup));
        ASSERT_TRUE(setup().hasWindow());
    }
    static void press(fw::Dialog& w, int id)
    {
        // The button must exist and be enabled, so a test cannot click a control the user could
        // not reach. The id is streamed into the failure message. A failed ASSERT returns only
        // from this helper, not from the calling test.
        auto* b = w.controlAs<QPushButton>(id);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
    }
    void pressSetup(int id) { press(setupWindow(), id); }
    void pressDefinition(int id) { press(definitionWindow(), id); }
    // The user's click on a row of the list.
    void selectRow(int row)
    {
        auto* list = setupWindow().controlAs<QListWidget>(CExperimentSetupDlg::IdList);
        ASSERT_NE(list, nullptr);
        // setCurrentRow makes the row current and fires the list's selection signals, as a click
        // does.
        list->setCurrentRow(row);
    }
    void typeName(const std::string& name)
    {
        // The name box is fetched and used without a null check, so the definition window must be
        // open.
        definitionWindow().controlAs<QLineEdit>(CExperimentDlg::IdName)->setText(
            QString::fromStdString(name));
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> names;
        const fw::Dialog& w = setupWindow();
        // Reads the list through the fw::Dialog list calls, not the QListWidget, so the tests see
        // what the dialog layer reports.
        for (int i = 0; i < w.listCount(CExperimentSetupDlg::IdList); ++i)
            names.push_back(w.listItemText(CExperimentSetupDlg::IdList, i));
        return names;
    }
    // The tests expect -1 here when no row is selected.
    int selectedRow() const { return setupWindow().listIndex(CExperimentSetupDlg::IdList); }
    bool enabled(int id) const { return setupWindow().isItemEnabled(id); }

    // The experiment items of the Image menu of one menu set.
    std::vector<std::string> menuItems(bool withWindows) const
    {
        std::vector<std::string> names;
        // An empty vector comes back when that menu set has no Image popup.
        QMenu* image = mainFrame()->popup(withWindows, cmd::ImageMenuPosition);
        if (!image)
            return names;
        const QList<QAction*> actions = image->actions();
        // The experiments are the items after the Experiment Setup item. Each must carry
        // FirstExperiment plus its index among them; for example, the third item must carry
        // FirstExperiment + 2. The EXPECT is non-fatal, so every name is still collected.
        for (int i = cmd::ExperimentSetupPosition + 1; i < actions.size(); ++i) {
            EXPECT_EQ(fw::actionCommand(actions[i]), cmd::FirstExperiment + int(names.size()));
            names.push_back(actions[i]->text().toStdString());
        }
        return names;
    }
    std::vector<std::string> tableNames() const
    {
        std::vector<std::string> names;
        // Only the first m_nExperiments entries of m_experiments count as the table.
        for (int i = 0; i < app()->m_nExperiments; ++i)
            names.emplace_back(experimentName(app()->m_experiments[i]));
        return names;
    }
    // Entry 0 of m_nCurrentExperiment holds a command id; the tests expect 0 here when no
    // experiment is current.
    int currentId() const { return app()->m_nCurrentExperiment[0]; }

    std::string filePath() const
    {
        // Uses index 0 and the application's current experiment letter, the same path the code
        // under test writes.
        return experimentFilePath(programDir(), 0, app()->m_cExperimentLetter);
    }
    std::optional<std::string> fileBytes() const
    {
        // A missing file gives nullopt, not an empty string, so a test can tell a file that was
        // never written from an empty one.
        std::ifstream in(filePath(), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The file as the layout gives it: version 130, the chip name's 17 bytes, the count, the
    // records.
    std::string expectedFile(const std::vector<ExperimentRecord>& records) const
    {
        std::string bytes;
        // The header takes 4 + 17 + 4 = 25 bytes, so record i starts at 25 + i *
        // sizeof(ExperimentRecord). The tests slice the file at those offsets. Both integers are
        // appended in host byte order.
        const int32_t version = 130, count = int32_t(records.size());
        bytes.append(reinterpret_cast<const char*>(&version), 4);
        // Exactly 17 bytes of chipName are taken whatever its string length, so bytes after the
        // terminator are compared too.
        bytes.append(app()->m_camera.chipName, 17);
        bytes.append(reinterpret_cast<const char*>(&count), 4);
        for (const ExperimentRecord& r : records)
            bytes += bytesOf(r);
        return bytes;
    }
    std::vector<ExperimentRecord> table() const
    {
        // Copies the live part of the table, so later changes to the application do not alter the
        // snapshot.
        return std::vector<ExperimentRecord>(app()->m_experiments,
                                             app()->m_experiments + app()->m_nExperiments);
    }
    // Top-level windows of the experiment dialogs that still exist (deferred deletes run).
    int livingWindows(const char* objectName)
    {
        // The match on objectName is exact, and a window that is hidden but not yet deleted still
        // counts.
        pump();
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == objectName)
                ++n;
        return n;
    }
};

}  // namespace exptest
