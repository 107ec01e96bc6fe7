/*
 * Keeps one high-resolution printer for page set-up, made on first use as a child of the
 * application object. The page set-up dialog edits this printer, or a test runner answers in the
 * dialog's place. Each print job copies the printer's page layout.
 */
#include "framework/PageSetup.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>


namespace fw {
namespace {
PageSetupRunner& runner()
{
    static PageSetupRunner r;
    return r;
}
}  // namespace

// The printer lives with the application object, so that it goes before the toolkit does.
class PrinterHolder : public QObject {
public:
    QPrinter printer{QPrinter::HighResolution};
};

QPrinter& pageSetupPrinter()
{
    // The QPointer becomes null once the application has deleted the holder, and the next call
    // then makes a new one.
    static QPointer<PrinterHolder> holder;
    if (!holder) {
        holder = new PrinterHolder;
        holder->setParent(QCoreApplication::instance());
    }
    return holder->printer;
}

bool runPageSetup(QWidget* parent)
{
    QPrinter& printer = pageSetupPrinter();
    if (runner())
        return runner()(printer);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void applyPageSetup(QPrinter& job)
{
    job.setPageLayout(pageSetupPrinter().pageLayout());
}

void setPageSetupRunner(PageSetupRunner runner_) { runner() = std::move(runner_); }

}  // namespace fw
