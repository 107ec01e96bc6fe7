#include "settings/CamPage.h"

#include "framework/DataExchange.h"

bool CCamPage::ReadPage(int* failedId)
{
    fw::DataExchange dx(*this, true);
    // A refused value is reported on its own page, in front.
    dx.beforeFailureMessage([this](int) {
        if (fw::PropertySheet* s = sheet())
            s->setActivePage(s->indexOf(this));
    });
    doDataExchange(dx);
    if (failedId)
        *failedId = dx.failedControl();
    return !dx.failed();
}
