#include "settings/CamPage.h"

#include "framework/DataExchange.h"

bool CCamPage::ReadPage(int* failedId)
{
    fw::DataExchange dx(*this, true);
    doDataExchange(dx);
    if (failedId)
        *failedId = dx.failedControl();
    return !dx.failed();
}
