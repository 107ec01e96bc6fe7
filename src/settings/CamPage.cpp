/*
 * Reads a page's controls through one data exchange, optionally followed by the page's
 * applyChecks, and reports whether and where a value was refused.
 */
#include "settings/CamPage.h"

#include "framework/DataExchange.h"

bool CCamPage::ReadPage(int* failedId) { return read(false, failedId); }

bool CCamPage::ReadPageForApply(int* failedId) { return read(true, failedId); }

bool CCamPage::read(bool forApply, int* failedId)
{
    fw::DataExchange dx(*this, true);
    // A refused value is reported on its own page, in front.
    dx.beforeFailureMessage([this](int) {
        if (fw::PropertySheet* s = sheet())
            s->setActivePage(s->indexOf(this));
    });
    doDataExchange(dx);
    // The page's own checks run only once every control has been read without a refusal.
    if (forApply && !dx.failed())
        applyChecks(dx);
    if (failedId)
        *failedId = dx.failedControl();
    return !dx.failed();
}
