/*
 * Steps through the frames of one multi-frame document from a tool window. OnInitDialog binds the
 * window to the active image document and copies its frame count, first-frame pointer and buffer
 * start. Arrow clicks (OnDeltaPosFrame) and Enter in the edit (OnOK) set m_nFrameNumber and call
 * ShowFrame, which selects, renders and retitles the frame. Before any frame is touched,
 * FollowDocumentBuffer re-takes the first frame if the document's buffer was reallocated.
 * DestroyWindow writes the first frame back into the document and clears its shown flag.
 */
#include "document/SequenceDlg.h"

#include "app/VantorApp.h"
#include "document/ActiveImageDocument.h"
#include "document/VantorDoc.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "framework/MdiFrame.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "framework/View.h"
#include "resources/MainStringIds.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <cstdio>

CSequenceDlg::CSequenceDlg(QWidget* parent) : fw::ToolWindow(parent) {}

CSequenceDlg::~CSequenceDlg() = default;

void CSequenceDlg::buildWindow(fw::Dialog& window)
{
    window.setTemplateSize(91, 55);
    window.setTemplateTitle(fw::loadString(res::IDS_SEQUENCE_TITLE));
    window.setWindowFlag(Qt::Tool, true);
    window.addLabel(IdBaseTitle, "", 7, 7, 77, 8);
    window.addLabel(-1, fw::loadString(res::IDS_SEQUENCE_FRAME_LABEL), 7, 23, 34, 8);
    QLineEdit* edit = window.addEdit(IdFrameEdit, 43, 20, 40, 14);
    // Only digits can be typed, and an empty edit is allowed; DoDataExchange enforces 0 to 65535
    // when the data is read back.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));

    // The spin: two horizontal arrows that step the frame number, wrapping at both ends.
    auto* spin = new QWidget;
    auto* layout = new QHBoxLayout(spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* left = new QToolButton(spin);
    left->setArrowType(Qt::LeftArrow);
    auto* right = new QToolButton(spin);
    right->setArrowType(Qt::RightArrow);
    layout->addWidget(left);
    layout->addWidget(right);
    // The spin widget is the connection's context, so the lambdas stop firing once the spin is
    // destroyed.
    QObject::connect(left, &QToolButton::clicked, spin, [this] { OnDeltaPosFrame(-1); });
    QObject::connect(right, &QToolButton::clicked, spin, [this] { OnDeltaPosFrame(1); });
    m_spin = window.addControl(IdFrameSpin, spin, 43, 34, 41, 14);

    // A hidden OK button, so that Enter in the edit reaches OnOK.
    window.addButton(fw::IdOk, "OK", 0, 0, 1, 1, true)->hide();
}

bool CSequenceDlg::Create() { return create(); }

void CSequenceDlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.integer(IdFrameEdit, m_nFrameNumber, 0, 65535);
    dx.text(IdBaseTitle, m_strBaseTitle);
}

void CSequenceDlg::SetSpinPosition(int position)
{
    // The position is kept in 16 bits, as the control keeps it, and the edit shows that stored
    // value.
    m_nSpinPosition = int16_t(position);
    if (window())
        window()->setItemText(IdFrameEdit, std::to_string(m_nSpinPosition));
}

int CSequenceDlg::SpinPosition() const
{
    if (window()) {
        bool ok = false;
        // A typed number counts only within 0..m_nSpinUpper. With 3 frames (upper 2), typing "5",
        // leaving the edit empty or typing text falls back to the stored position.
        const int typed = QString::fromStdString(window()->itemText(IdFrameEdit)).toInt(&ok);
        if (ok && typed >= 0 && typed <= m_nSpinUpper)
            return typed;
    }
    return m_nSpinPosition;
}

bool CSequenceDlg::OnInitDialog()
{
    m_pApp = &theApp();
    fw::Dialog* w = window();
    fw::MdiFrame* frame = m_pApp->mainWindow();
    CVantorDoc* doc = activeImageDocument();
    if (doc) {
        m_pDoc = doc;
        if (fw::View* view = frame->activeView()) {
            // The window is placed one pixel right of the active view's left edge and 135 pixels
            // above the bottom of the main frame's screen area.
            const int left = view->mapToGlobal(QPoint(0, 0)).x() + 1;
            const int bottom = frame->screenRect().bottom;
            w->move(left, bottom - 135);
            w->raise();
        }
        m_nFrameCount = doc->m_nFrames;
        m_pFirstFrame = doc->m_pFrame;
        m_pBoundBuffer = doc->FrameBufferStart();
        m_nSpinUpper = int16_t(m_nFrameCount - 1);
        // A current frame past the last one starts the window at frame 0; for example, 4 frames
        // with current frame 7 gives 0.
        m_nFrameNumber = doc->m_nCurrentFrame > m_nFrameCount - 1 ? 0 : doc->m_nCurrentFrame;
        const std::string title = doc->title();
        // The base title is the title up to its first space, so "img12 Frame 3" gives "img12". A
        // title without a space is kept whole, because find returns npos.
        m_strBaseTitle = title.substr(0, title.find(' '));
        updateData(false);
    }
    // This runs even without a document, so the edit still shows m_nFrameNumber.
    SetSpinPosition(m_nFrameNumber);
    w->show();
    return true;
}

void CSequenceDlg::TakeBaseTitle(const std::string& base)
{
    m_strBaseTitle = base;
    if (window())
        window()->setItemText(IdBaseTitle, m_strBaseTitle);
    if (!m_pDoc)
        return;
    // The title uses the document's current frame, not m_nShownFrame.
    char title[256];
    std::snprintf(title, sizeof title, fw::loadString(res::IDS_SEQUENCE_FRAME_TITLE).c_str(),
                  m_strBaseTitle.c_str(), m_pDoc->m_nCurrentFrame);
    m_pDoc->setTitle(title);
}

void CSequenceDlg::FollowDocumentBuffer()
{
    if (!m_pDoc)
        return;
    uint16_t* start = m_pDoc->FrameBufferStart();
    // The first frame is re-taken only when the buffer start differs from the one seen at binding.
    if (start != m_pBoundBuffer) {
        m_pFirstFrame = start;
        m_pBoundBuffer = start;
    }
}

void CSequenceDlg::ShowFrame()
{
    const int n = m_nFrameNumber;
    // With 5 frames and 9 typed, the warning names 4 as the last frame, and the edit goes back to
    // the frame shown now.
    if (n < 0 || n >= m_nFrameCount) {
        char text[120];
        std::snprintf(text, sizeof text, fw::loadString(res::IDS_SEQUENCE_RANGE).c_str(),
                      m_nFrameCount - 1);
        fw::messageBox(text, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
        m_nFrameNumber = m_nShownFrame;
        SetSpinPosition(m_nFrameNumber);
        return;
    }
    // The buffer is followed before SelectFrame, so the frame is chosen in the document's current
    // buffer.
    FollowDocumentBuffer();
    if (!m_pDoc || !m_pFirstFrame)
        return;
    m_pDoc->SelectFrame(n);
    m_pDoc->UpdateDisplay();
    char title[256];
    std::snprintf(title, sizeof title, fw::loadString(res::IDS_SEQUENCE_FRAME_TITLE).c_str(),
                  m_strBaseTitle.c_str(), n);
    m_pDoc->setTitle(title);
    m_pDoc->updateAllViews(nullptr);
    // The shown frame is recorded only after a successful show, so OnOK and the arrows skip
    // re-showing the same frame.
    m_nShownFrame = n;
    SetSpinPosition(n);
}

bool CSequenceDlg::DestroyWindow()
{
    FollowDocumentBuffer();
    // The document's frame pointer is set back to the first frame taken at binding (or refreshed
    // by FollowDocumentBuffer).
    if (m_pFirstFrame && m_pDoc)
        m_pDoc->m_pFrame = m_pFirstFrame;
    if (m_pDoc)
        m_pDoc->m_bSequenceShown = 0;
    destroyWindow();
    m_spin = nullptr;
    return true;
}

void CSequenceDlg::OnClose() { DestroyWindow(); }

void CSequenceDlg::OnOK()
{
    // Nothing is shown when the edit does not read as an integer in 0 to 65535.
    if (!updateData(true))
        return;
    if (m_nFrameNumber != m_nShownFrame)
        ShowFrame();
}

int CSequenceDlg::OnDeltaPosFrame(int delta)
{
    // Wrapping example with 3 frames: position 2 plus 1 gives 3, which becomes 0; position 0 minus
    // 1 gives -1, which becomes 2.
    int n = SpinPosition() + delta;
    if (n >= m_nFrameCount)
        n = 0;
    if (n < 0)
        n = m_nFrameCount - 1;
    m_nFrameNumber = n;
    SetSpinPosition(n);
    if (n != m_nShownFrame)
        ShowFrame();
    return 0;
}
