#pragma once
// The application's page set-up: one printer description for the program's life, changed by
// the platform's page set-up dialog (File > Print Setup) and used by every print job.
#include <functional>

class QPrinter;
class QWidget;

namespace fw {

// The printer whose page layout the user chose.
QPrinter& pageSetupPrinter();
// Shows the page set-up dialog for it; true when the user accepted.
bool runPageSetup(QWidget* parent);
// Gives a new print job the chosen page layout.
void applyPageSetup(QPrinter& job);

// Tests answer the dialog here instead of showing it; null restores the dialog.
using PageSetupRunner = std::function<bool(QPrinter&)>;
void setPageSetupRunner(PageSetupRunner runner);

}  // namespace fw
