/*
 * Enforces the length limit on the three ways a user adds text. A key press that would not fit is
 * refused with a beep, while pasted or dropped text and input-method commits are cut by fitted to
 * the room that is left. Text set by code does not pass through these overrides, so it stays
 * whole.
 */
#include "framework/MultiLineEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace fw {

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

int MultiLineEdit::room() const
{
    // The selection will be replaced by what goes in, so its length counts as free room: with a
    // limit of 10, 8 characters of text and 3 of them selected, the room is 5.
    const int selected = int(textCursor().selectedText().size());
    return std::max(0, maxLength_ - (int(toPlainText().size()) - selected));
}

QString MultiLineEdit::fitted(const QString& text) const
{
    if (maxLength_ < 0 || text.size() <= room())
        return text;
    int n = room();
    // Cutting between a high and a low surrogate would leave half a character, so the cut moves
    // back one unit.
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (maxLength_ >= 0 && !isReadOnly()) {
        // Enter counts as one character; with Ctrl held, it is left to the base class and not
        // counted.
        const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                             !(event->modifiers() & Qt::ControlModifier);
        const QString text = event->text();
        const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                              [](QChar c) { return c.isPrint(); });
        const int inserted = newLine ? 1 : printable ? int(text.size()) : 0;
        // Keys that insert nothing, such as arrows, Backspace and shortcuts, always pass, even
        // when the text is full.
        if (inserted > 0 && inserted > room()) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source)
{
    if (maxLength_ < 0 || !source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    const QString text = fitted(source->text());
    // The beep tells the user that part of the pasted or dropped text was dropped.
    if (text.size() < source->text().size())
        QApplication::beep();
    if (!text.isEmpty())
        insertPlainText(text);
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (maxLength_ < 0 || event->commitString().isEmpty())
        return QPlainTextEdit::inputMethodEvent(event);
    // A copy of the event keeps the preedit text and its attributes, and replaces only the commit
    // string with its cut form.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitted(event->commitString()), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

}  // namespace fw
