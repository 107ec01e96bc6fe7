// Printing the image on one page under a header with the title, the creation date and the
// description: with the Print dialog, without it, in the print preview, or into a PDF file.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/CLocaleText.h"
#include "framework/PageSetup.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <ctime>

namespace {

CVantorView::PrintDialogRunner& dialogRunner()
{
    static CVantorView::PrintDialogRunner runner;
    return runner;
}

CVantorView::PrintPreviewRunner& previewRunner()
{
    static CVantorView::PrintPreviewRunner runner;
    return runner;
}

// The creation time as "%A, %B %d, %Y  %H:%M" of the local time.
std::string creationText(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return fw::timeInCLocale("%A, %B %d, %Y  %H:%M", local);
}

}  // namespace

void CVantorView::SetPrintDialogRunner(PrintDialogRunner runner) { dialogRunner() = std::move(runner); }
void CVantorView::SetPrintPreviewRunner(PrintPreviewRunner runner) { previewRunner() = std::move(runner); }

bool CVantorView::OnPreparePrinting(ViewPrintInfo& info)
{
    info.minPage = 1;
    info.maxPage = 1;
    info.previewPages = 1;
    if (m_pApp)
        m_pApp->m_bPrinting = 1;
    // The Print dialog, unless printing directly or previewing.
    bool ok = true;
    if (!info.direct && !info.preview && info.printer) {
        if (dialogRunner()) {
            ok = dialogRunner()(*info.printer);
        } else {
            QPrintDialog dialog(info.printer, this);
            dialog.setMinMax(info.minPage, info.maxPage);
            ok = dialog.exec() == QDialog::Accepted;
        }
    }
    if (!ok && m_pApp)
        m_pApp->m_bPrinting = 0;   // neither the page nor the end of the job follow
    return ok;
}

void CVantorView::OnBeginPrinting(QPainter&, ViewPrintInfo&) {}

void CVantorView::OnEndPrinting(QPainter&, ViewPrintInfo&)
{
    if (m_pApp)
        m_pApp->m_bPrinting = 0;
}

namespace {
constexpr int kHeaderFontUnits = 50;   // the header's height in device units at kHeaderFontDpi
constexpr int kHeaderFontDpi = 300;
}  // namespace

void CVantorView::PrintHeader(QPainter& dc, ViewPrintInfo& info, const std::string& header)
{
    QPaintDevice* device = dc.device();
    const int logX = device ? device->logicalDpiX() : 96;
    const int logY = device ? device->logicalDpiY() : 96;
    // A roman font 50 units high at 300 dots per inch (12 points on any device), no face name.
    const QFont previous = dc.font();
    QFont font;
    font.setFamily(QString());
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(std::max(1, (kHeaderFontUnits * logY + kHeaderFontDpi / 2) / kHeaderFontDpi));
    dc.setFont(font);
    // Half an inch across, a quarter inch down.
    const int px = logX / 2;
    const int py = logY / 4;
    // The header and the description, each placed by its top left corner.
    const int ascent = QFontMetrics(font, device).ascent();
    dc.drawText(QPoint(px, 2 * py + ascent), QString::fromStdString(header));
    const QString description =
        m_pDoc ? QString::fromStdString(m_pDoc->m_strDescription).left(80) : QString();
    dc.drawText(QPoint(2 * px, 3 * py + ascent), description);
    // The rule, with the current pen.
    const int right = info.drawRect.x() + info.drawRect.width();
    dc.drawLine(QPoint(px, 4 * py), QPoint(right - px, 4 * py));
    // The rest of the page lies below the rule.
    info.drawRect.setTop(info.drawRect.top() + 4 * py);
    dc.setFont(previous);
}

void CVantorView::OnPrint(QPainter& dc, ViewPrintInfo& info)
{
    // The header: the image's title and its creation time.
    const std::string date = m_pDoc ? creationText(m_pDoc->m_timeCreated) : std::string();
    const std::string title = m_pDoc ? m_pDoc->title() : std::string();
    PrintHeader(dc, info, title + "    " + date);

    // Margins on pages large enough for them (whole inches).
    QPaintDevice* device = dc.device();
    const int horzRes = device ? device->width() : info.drawRect.width();
    const int vertRes = device ? device->height() : info.drawRect.height();
    const int logX = device ? std::max(1, device->logicalDpiX()) : 96;
    const int logY = device ? std::max(1, device->logicalDpiY()) : 96;
    const int inchesX = horzRes / logX;
    const int inchesY = vertRes / logY;
    const bool portrait = vertRes > horzRes;
    const bool margins = portrait ? (inchesX > 6 && inchesY > 8) : (inchesX > 8 && inchesY > 6);
    const int mx = margins ? logX / 2 : 0;
    const int my = margins ? logY / 4 : 0;

    // The image rectangle below the header.
    const int left = info.drawRect.x();
    const int top = info.drawRect.y();
    const int right = info.drawRect.x() + info.drawRect.width();
    const int bottom = info.drawRect.y() + info.drawRect.height();
    m_rectPrint = fw::EdgeRect{mx, top + my, right - left - mx, bottom - top - my};

    // The page's image.
    m_bDrawingPage = 1;
    OnDraw(dc);
    m_bDrawingPage = 0;
}

namespace {

// One page: the drawing rectangle is the printable area.
void printPage(CVantorView& view, QPrinter& printer, ViewPrintInfo& info, bool& printed)
{
    QPainter dc;
    if (!dc.begin(&printer)) {
        printed = false;
        return;
    }
    view.OnBeginPrinting(dc, info);
    info.currentPage = 1;
    info.drawRect = QRect(0, 0, printer.width(), printer.height());
    view.OnPrint(dc, info);
    printed = true;
    dc.end();
}

}  // namespace

bool CVantorView::PrintJob(QPrinter& printer, bool direct)
{
    ViewPrintInfo info;
    info.printer = &printer;
    info.direct = direct;
    if (!OnPreparePrinting(info))
        return false;
    bool printed = false;
    printPage(*this, printer, info, printed);
    QPainter none;
    OnEndPrinting(none, info);
    return printed;
}

void CVantorView::OnFilePrint(bool direct)
{
    QPrinter printer(QPrinter::HighResolution);
    fw::applyPageSetup(printer);
    PrintJob(printer, direct);
}

void CVantorView::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    fw::applyPageSetup(printer);
    ViewPrintInfo info;
    info.printer = &printer;
    info.preview = true;
    if (!OnPreparePrinting(info))
        return;
    const std::function<void(QPrinter*)> paint = [this, &info](QPrinter* target) {
        bool printed = false;
        ViewPrintInfo page = info;
        page.printer = target;
        printPage(*this, *target, page, printed);
    };
    if (previewRunner()) {
        previewRunner()(printer, paint);
    } else {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
    }
    QPainter none;
    OnEndPrinting(none, info);
}

bool CVantorView::PrintToPdf(const std::string& path, int dotsPerInch)
{
    QPrinter printer(QPrinter::HighResolution);
    if (dotsPerInch > 0)
        printer.setResolution(dotsPerInch);
    fw::applyPageSetup(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return PrintJob(printer, true);
}
