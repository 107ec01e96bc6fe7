// Color Matrix (Ctrl+M): the nine entries of the active experiment, OK stores them in every
// experiment of the table, Cancel and a bad entry change nothing.
#include "ImageDialogFixture.h"

#include "app/ExperimentFile.h"

#include "dialogs/ColorMatrixDlg.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "support/ScopedModalHook.h"

#include <QLineEdit>

#include <cstring>

namespace {

// Adds nothing to the image-dialog fixture; each test drives the modal Color Matrix dialog through
// a hook that runs while the command is open.
class ColorMatrixTest : public dlgtest::ImageDialogFixture {};

}  // namespace

TEST_F(ColorMatrixTest, OkStoresTheMatrixInEveryExperiment)
{
    CVantorApp& a = *app();
    ASSERT_GT(a.m_nExperiments, 1);
    // Entry 4 of the working copy is set so the dialog must show it, and slot 1 is made to differ
    // so that OK visibly overwrites every slot, not just the active one.
    a.m_activeExperiment.colorMatrix[4] = 1.125;
    a.m_experiments[1].colorMatrix[0] = 3.0;   // differs before: overwritten by OK
    fw::ScopedModalHook hook1([&](fw::Dialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Color Matrix");
        EXPECT_EQ(d.itemText(CColorMatrixDlg::IdFirstEntry + 4), "1.125");
        EXPECT_EQ(d.itemText(CColorMatrixDlg::IdFirstEntry + 0),
                  fw::formatDouble(a.m_activeExperiment.colorMatrix[0]));
        d.controlAs<QLineEdit>(CColorMatrixDlg::IdFirstEntry + 1)->setText("-0.25");
        // The padded text must still be read as exactly 0.1, which the loop below checks.
        d.controlAs<QLineEdit>(CColorMatrixDlg::IdFirstEntry + 8)->setText(" 0.1 ");
        d.onOK();
    });
    const double before = a.m_activeExperiment.colorMatrix[0];
    ASSERT_TRUE(runCommand(cmd::ColorMatrix));
    EXPECT_EQ(hook1.runs(), 1);
    // Index -1 stands for the working copy, and 0 onwards for each table slot; all of them must
    // end up holding the same entries.
    for (int r = -1; r < a.m_nExperiments; ++r) {
        const double* m = r < 0 ? a.m_activeExperiment.colorMatrix : a.m_experiments[r].colorMatrix;
        EXPECT_EQ(m[0], before) << r;
        EXPECT_EQ(m[1], -0.25) << r;
        EXPECT_EQ(m[4], 1.125) << r;
        EXPECT_EQ(m[8], 0.1) << r;
    }
}

TEST_F(ColorMatrixTest, CancelAndABadEntryChangeNothing)
{
    CVantorApp& a = *app();
    ExperimentSlots table;
    // Raw byte snapshots, padding included, so the final memcmp calls catch a change in any field,
    // not only in the matrix.
    std::memcpy(&table, &a.m_experiments, sizeof table);
    const ExperimentRecord active = a.m_activeExperiment;
    fw::ScopedModalHook hook2([&](fw::Dialog& d) {
        auto* dlg = dynamic_cast<CColorMatrixDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        d.controlAs<QLineEdit>(CColorMatrixDlg::IdFirstEntry + 2)->setText("abc");
        // The warning is registered before OK. endedWith() staying 0 shows that the bad entry kept
        // the dialog open rather than closing it.
        messages().expect("Please enter a number.");   // once, and the dialog stays
        d.onOK();
        EXPECT_EQ(d.endedWith(), 0);
        d.controlAs<QLineEdit>(CColorMatrixDlg::IdFirstEntry + 3)->setText("9");
        d.onCancel();
        if (dlg) {
            // After Cancel, the dialog's own matrix still equals the working copy, so neither edit
            // reached it.
            EXPECT_EQ(std::memcmp(dlg->m_matrix, active.colorMatrix, sizeof dlg->m_matrix), 0);
        }
    });
    ASSERT_TRUE(runCommand(cmd::ColorMatrix));
    EXPECT_EQ(hook2.runs(), 1);
    EXPECT_EQ(std::memcmp(&a.m_experiments, &table, sizeof table), 0);
    EXPECT_EQ(std::memcmp(&a.m_activeExperiment, &active, sizeof active), 0);
}
