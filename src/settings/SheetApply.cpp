// The sheet's Apply: every created page back into the half the window shows.
#include "settings/CamPropSht.h"

#include "app/ExperimentRecord.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "framework/MdiFrame.h"
#include "framework/PrivateMessage.h"
#include "resources/CommandIds.h"

#include <QLineEdit>

bool CCamPropSht::ReadPages()
{
    // Read in the order of the steps; a refused value stops Apply with that page shown and the
    // field focused (the framework has given its message).
    for (CCamPage* p : PagesInApplyOrder()) {
        if (!p->m_bInitialized)
            continue;
        int failed = 0;
        if (p->ReadPageForApply(&failed))
            continue;
        setActivePage(indexOf(p));
        if (QWidget* w = p->control(failed)) {
            w->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
        }
        return false;
    }
    m_exposure.KeepShownTime();
    return true;
}

void CCamPropSht::OnApply()
{
    AppState& app = theApp();
    const SettingsHalf m = m_nShownHalf;
    if (!ReadPages())
        return;   // Apply stays enabled, nothing is stored
    ExperimentRecord& exp = app.m_activeExperiment;
    for (CCamPage* p : PagesInApplyOrder())
        if (p->m_bInitialized)
            p->StoreIntoHalf(exp, m);

    enableButton(IdApply, false);
    if (MainWindowLink* main = mainWindowLink()) {
        // The experiment's camera settings changed: the next run programs the camera again.
        main->ForgetProgrammedHalf();
        fw::postPrivateMessage(app.mainWindow(), MsgExperimentChanged, 1, 0);
    }
    if (app.Mode() == ModeIdle)
        app.ForgetSettingsHalf();
}
