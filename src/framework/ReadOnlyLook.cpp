/*
 * followReadOnlyLook attaches a ReadOnlyLook object as a child of the edit. That object filters
 * the edit's events and resets the Base brush each time the read-only state changes.
 */
#include "framework/ReadOnlyLook.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace fw {
namespace {

// Only these two edit types have a read-only state here; any other widget counts as one that takes
// typing.
bool isReadOnly(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->isReadOnly();
    return false;
}

// Keeps the edit's base brush for when it takes typing again.
class ReadOnlyLook : public QObject {
public:
    // base_ is read from the palette before apply changes it. As the edit's child, the object is
    // deleted together with the edit.
    explicit ReadOnlyLook(QWidget* edit) : QObject(edit), edit_(edit), base_(edit->palette().base())
    {
        edit->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == edit_ && event->type() == QEvent::ReadOnlyChange)
            apply();
        // Returning false lets every event go on to the edit unchanged.
        return false;
    }

private:
    void apply()
    {
        QPalette p = edit_->palette();
        // When read-only, the palette's Window brush fills the text area; otherwise the brush
        // saved at construction comes back.
        p.setBrush(QPalette::Base, isReadOnly(edit_) ? p.window() : base_);
        edit_->setPalette(p);
    }

    QWidget* edit_;
    QBrush base_;
};

}  // namespace

void followReadOnlyLook(QWidget* edit)
{
    if (edit && (qobject_cast<QLineEdit*>(edit) || qobject_cast<QPlainTextEdit*>(edit)))
        new ReadOnlyLook(edit);
}

}  // namespace fw
