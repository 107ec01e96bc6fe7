#pragma once
// Read-only edits look as the platform draws them: the window's background behind the text
// instead of the base colour of a box that takes typing. Later changes of the read-only state
// are followed.
class QWidget;

namespace fw {

// For a QLineEdit or a QPlainTextEdit; other widgets are left alone.
void followReadOnlyLook(QWidget* edit);

}  // namespace fw
