/*
 * Replaces the application's active experiment with a record and, when the main window exists,
 * makes it forget its programmed half.
 */
#include "dialogs/ExperimentWorkingCopy.h"

#include "app/ExperimentRecord.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"

void SetWorkingCopy(const ExperimentRecord& record)
{
    AppState& app = theApp();
    app.m_activeExperiment = record;
    if (MainWindowLink* main = mainWindowLink())
        main->ForgetProgrammedHalf();
}
