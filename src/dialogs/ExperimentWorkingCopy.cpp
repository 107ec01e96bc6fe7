#include "dialogs/ExperimentWorkingCopy.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "mainwnd/MainFrame.h"

void SetWorkingCopy(const ExperimentRecord& record)
{
    CVantorApp& app = theApp();
    app.m_activeExperiment = record;
    if (auto* frame = dynamic_cast<CMainFrame*>(app.mainWindow()))
        frame->m_nProgrammedHalf = SettingsNone;
}
