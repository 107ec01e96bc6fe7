// The progress window of a long exposure.
#include "document/ProgressDlg.h"

#include "framework/Application.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "framework/StringTable.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>

namespace {

fw::MdiFrame* ownerFrame(QWidget* owner)
{
    if (auto* frame = qobject_cast<fw::MdiFrame*>(owner))
        return frame;
    fw::Application* app = fw::app();
    return app ? app->mainWindow() : nullptr;
}

// The bar is drawn in plain filled blocks: the toolkit's default look fills it in pieces handed
// to worker threads, which wakes them at every move of a long exposure.
QStyle* blockBarStyle()
{
    static QPointer<QStyle> style;
    if (!style && QCoreApplication::instance()) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(QCoreApplication::instance());
    }
    return style.data();
}

}  // namespace

CProgressDlg::CProgressDlg(unsigned captionId)
    : m_nCaptionId(captionId != 0 ? captionId : DefaultCaptionId)
{
    setCornerOffset(OffsetX, OffsetY);
}

CProgressDlg::~CProgressDlg()
{
    if (hasWindow())
        DestroyWindow();
    ReenableParent();
}

void CProgressDlg::buildWindow(fw::Dialog& window)
{
    window.setTemplateSize(186, 63);
    window.setTemplateTitle("");
    setTemplateCentred(true);
    // A fixed size: a new percentage repaints the text alone and never asks the window for a
    // new layout.
    QLabel* percent = window.addLabel(IdPercentText, " 0 %", 83, 7, 18, 8);
    percent->setFixedSize(percent->size());
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    if (QStyle* style = blockBarStyle())
        bar->setStyle(style);
    window.addControl(IdProgressBar, bar, 15, 18, 154, 13);
    window.addButton(fw::IdCancel, "Cancel", 67, 42, 50, 14);
}

bool CProgressDlg::Create(QWidget* owner)
{
    m_pOwner = ownerFrame(owner);
    // Only the main window's own controls are disabled: the tool windows stay usable, so that
    // the operating-mode window's Stop can end a long exposure.
    if (m_pOwner && m_pOwner->mdiArea()->isEnabled()) {
        m_pOwner->setOwnControlsEnabled(false);
        m_bParentDisabled = 1;
    }
    create();
    if (!hasWindow()) {
        ReenableParent();
        return false;
    }
    return true;
}

int CProgressDlg::SetPos(int position)
{
    PumpMessages();
    // The text first: the bar repaints at once, and the text changed with it is painted in
    // the same pass.
    UpdatePercent(position);
    int previous = 0;
    if (m_progress) {
        previous = m_progress->value();
        m_progress->setValue(std::clamp(position, std::min(m_nLower, m_nUpper),
                                        std::max(m_nLower, m_nUpper)));
    }
    return previous;
}

bool CProgressDlg::CheckCancel()
{
    PumpMessages();
    const bool cancelled = m_bCancel != 0;
    m_bCancel = 0;
    return cancelled;
}

void CProgressDlg::PumpMessages() { fw::pumpAll(); }

bool CProgressDlg::DestroyWindow()
{
    ReenableParent();
    const bool had = hasWindow();
    // The window lives for one wait, which destroys it once its pumps have returned: it goes
    // at once, not at the end of a run that makes one for every frame.
    destroyWindowNow();
    m_progress = nullptr;
    m_percentText = nullptr;
    return had;
}

void CProgressDlg::ReenableParent()
{
    if (m_bParentDisabled && m_pOwner)
        m_pOwner->setOwnControlsEnabled(true);
    m_bParentDisabled = 0;
}

void CProgressDlg::UpdatePercent(int position)
{
    if (!window())
        return;
    const long long range = (long long)m_nUpper - m_nLower;
    long long p = range != 0 ? ((long long)position - m_nLower) * 100 / range : 0;
    if (p != 100)
        p %= 100;
    // Set only when the percentage changes: the label repaints only then.
    if (!m_percentText || int(p) == m_nShownPercent)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%d%c", int(p), '%');
    m_percentText->setText(QString::fromLatin1(text));
    m_nShownPercent = int(p);
}

void CProgressDlg::DoDataExchange(fw::DataExchange& /*dx*/)
{
    if (window()) {
        m_progress = window()->controlAs<QProgressBar>(IdProgressBar);
        m_percentText = window()->controlAs<QLabel>(IdPercentText);
        m_nShownPercent = -1;
    }
}

bool CProgressDlg::OnInitDialog()
{
    fw::ToolWindow::onInitDialog();   // places the window, binds the bar
    if (m_progress) {
        // The bar takes its bounds as 16-bit values.
        const int lower = std::clamp(m_nLower, 0, 65535);
        const int upper = std::clamp(m_nUpper, 0, 65535);
        m_progress->setRange(lower, upper);
        m_progress->setValue(lower);
    }
    window()->raise();
    window()->setWindowTitle(QString::fromStdString(fw::loadString(int(m_nCaptionId))));
    return true;
}

void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel() { m_bCancel = 1; }
