// The experiment items of the Image menu and the choice of the current experiment.
#include "mainwnd/MainFrame.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cstring>
#include <string>

namespace {

// The Image popup of one menu set when it is laid out as expected: Experiment Setup at its
// place, the experiment items after it.
QMenu* experimentMenu(const CMainFrame& frame, bool withWindows)
{
    QMenu* image = frame.popup(withWindows, cmd::ImageMenuPosition);
    if (!image)
        return nullptr;
    const QList<QAction*> actions = image->actions();
    if (actions.size() <= cmd::ExperimentSetupPosition ||
        fw::actionCommand(actions[cmd::ExperimentSetupPosition]) != cmd::ExperimentSetup)
        return nullptr;
    return image;
}

QAction* experimentItem(QMenu* menu, int id)
{
    const QList<QAction*> actions = menu->actions();
    for (int i = cmd::ExperimentSetupPosition + 1; i < actions.size(); ++i)
        if (fw::actionCommand(actions[i]) == id)
            return actions[i];
    return nullptr;
}

void setItemCheck(QMenu* menu, int id, bool checked)
{
    if (QAction* item = experimentItem(menu, id)) {
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

}  // namespace

void CMainFrame::RebuildExperimentMenu()
{
    // Both menu sets hold the same experiment items, so that the set shown after an image
    // window opens or closes is as current as the other.
    const AppState& app = *m_pApp;
    for (bool withWindows : {false, true}) {
        QMenu* menu = experimentMenu(*this, withWindows);
        if (!menu)
            continue;
        QList<QAction*> actions = menu->actions();
        for (int i = int(actions.size()) - 1; i > cmd::ExperimentSetupPosition; --i) {
            menu->removeAction(actions[i]);
            delete actions[i];
        }
        const int count = std::clamp(app.m_nExperiments, 0, kExperimentSlots);
        // Each item is a check item from the start, ticked or not.
        for (int s = 0; s < count; ++s)
            fw::addMenuCommand(menu, cmd::FirstExperiment + s,
                               std::string(experimentName(app.m_experiments[s])), *this)
                ->setCheckable(true);
    }
}

void CMainFrame::OnSelectExperiment(int id)
{
    AppState& app = *m_pApp;
    const SettingsHalf edited = app.EditedHalf();
    const int m = halfIndex(edited);
    const int cam = RememberedCamera();
    const int count = std::clamp(app.m_nExperiments, 0, kExperimentSlots);
    QMenu* shown = experimentMenu(*this, showsWindowMenus());
    if (shown) {
        if (id == 0 || int64_t(id) - cmd::FirstExperiment >= count)
            id = cmd::FirstExperiment;
        for (int k = cmd::FirstExperiment; k < cmd::FirstExperiment + count; ++k) {
            if (k != id) {
                for (bool set : {false, true})
                    if (QMenu* menu = experimentMenu(*this, set))
                        setItemCheck(menu, k, false);
                continue;
            }
            if (app.m_nCurrentExperiment[cam] == id) {
                for (bool set : {false, true})
                    if (QMenu* menu = experimentMenu(*this, set))
                        setItemCheck(menu, k, false);
                app.m_nCurrentExperiment[cam] = 0;
                continue;
            }
            app.m_nCurrentExperiment[cam] = id;
            for (bool set : {false, true})
                if (QMenu* menu = experimentMenu(*this, set))
                    setItemCheck(menu, k, true);
            ExperimentRecord& slot = app.m_experiments[k - cmd::FirstExperiment];
            if (slot.completeFromCamera)
                SetExperimentCameraDefaults(slot);
            app.m_activeExperiment = slot;

            CVantorView* view = ActiveImageView();
            const std::string chip = chipNameText(app.m_camera);
            if (view && view->m_strChipName == chip) {
                ExperimentRecord& exp = app.m_activeExperiment;
                DisplaySettings& block = exp.display[m];
                block.channelMask = 4 * exp.redChannel[m] + 2 * exp.greenChannel[m] +
                                    exp.blueChannel[m];
                // A grey image has no channel levels to keep: the experiment's stay.
                if (view->m_bColor) {
                    for (int c = 0; c < 3; ++c) {
                        block.black[c] = view->m_settings.black[c];
                        block.white[c] = view->m_settings.white[c];
                    }
                }
                block.monoBlack = view->m_settings.monoBlack;
                block.monoWhite = view->m_settings.monoWhite;
                view->SetDisplaySettings(block);
            }
        }
    }
    app.ForgetSettingsHalf();
    m_nProgrammedHalf = SettingsNone;
}

void CMainFrame::OnUpdateSelectExperiment(fw::CommandUi& ui)
{
    // Not while Experiment Setup works on its copy of the table (its definitions use the
    // working copy).
    ui.enable(!ExperimentSetupOpen());
    if (ui.id() == m_pApp->m_nCurrentExperiment[RememberedCamera()])
        ui.check(true);
}
