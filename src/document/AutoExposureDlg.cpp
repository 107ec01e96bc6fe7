// The Auto Exposure window of a document's automatic exposure search.
#include "document/AutoExposureDlg.h"

#include "framework/DataExchange.h"
#include "framework/Dialog.h"

#include <QLabel>

CAutoExposureDlg::CAutoExposureDlg(QWidget* parent) : fw::ToolWindow(parent) {}

CAutoExposureDlg::~CAutoExposureDlg()
{
    // The window is destroyed only when it exists, so a dialog that was never created or was
    // already destroyed is left alone.
    if (hasWindow())
        destroyWindow();
}

void CAutoExposureDlg::buildWindow(fw::Dialog& window)
{
    window.setTemplateSize(92, 53);
    window.setTemplateTitle("Auto Exposure");
    window.addLabel(-1, "Searching...", 8, 4, 76, 8);
    // Control IdExposureText is the only label that DoDataExchange fills; the two static labels
    // take ids of their own.
    QLabel* exposure = window.addLabel(IdExposureText, "", 16, 20, 35, 8);
    exposure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    exposure->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    window.addLabel(-2, "Seconds", 56, 20, 30, 8);
    window.addButton(fw::IdCancel, "&Cancel", 26, 33, 38, 13);
}

bool CAutoExposureDlg::Create() { return create(); }

bool CAutoExposureDlg::DestroyWindow()
{
    // The flag is set before the window check, so the search loop sees it as cancelled even when
    // no window exists.
    m_bCancelled = 1;
    if (!hasWindow())
        return false;
    // Where the user left it, the same corner that OnInitDialog moves.
    m_nLeft = window()->pos().x();
    m_nTop = window()->pos().y();
    destroyWindow();
    return true;
}

void CAutoExposureDlg::DoDataExchange(fw::DataExchange& dx) { dx.text(IdExposureText, m_strExposure); }

bool CAutoExposureDlg::OnInitDialog()
{
    fw::ToolWindow::onInitDialog();   // shows the exposure text
    // Cleared each time the window opens, so a cancel left over from an earlier search does not
    // end the new one.
    m_bCancelled = 0;
    window()->move(m_nLeft, m_nTop);
    window()->raise();
    return true;
}

void CAutoExposureDlg::OnCancel()
{
    // Set before the base class hides the window; AutoExpose reads the flag after each trial and
    // stops.
    m_bCancelled = 1;
    fw::ToolWindow::onCancel();
}
