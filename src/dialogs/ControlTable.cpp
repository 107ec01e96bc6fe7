/*
 * Walks a control table once, creating each widget on the dialog in table order. Each label is
 * linked to the control created right after it, so the label's mnemonic moves focus there.
 */
#include "dialogs/ControlTable.h"

#include "framework/Dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

void buildControls(fw::Dialog& dialog, std::span<const ControlEntry> controls)
{
    // A label's mnemonic focuses the control that follows it.
    QLabel* waitingLabel = nullptr;
    for (const ControlEntry& c : controls) {
        QWidget* made = nullptr;
        switch (c.kind) {
        case ControlEntry::Label:
            // Labels skip the buddy step below. A label followed by another label is replaced as
            // the waiting one, so the first label gets no buddy.
            waitingLabel = dialog.addLabel(c.id, c.text, c.x, c.y, c.w, c.h);
            continue;
        case ControlEntry::Edit:
            made = dialog.addEdit(c.id, c.x, c.y, c.w, c.h);
            break;
        case ControlEntry::MultiLineEdit:
            made = dialog.addMultiLineEdit(c.id, c.x, c.y, c.w, c.h);
            break;
        case ControlEntry::Button:
        case ControlEntry::DefaultButton:
            made = dialog.addButton(c.id, c.text, c.x, c.y, c.w, c.h,
                                    c.kind == ControlEntry::DefaultButton);
            break;
        case ControlEntry::Radio:
        case ControlEntry::FirstRadio:
            made = dialog.addRadio(c.id, c.text, c.x, c.y, c.w, c.h,
                                   c.kind == ControlEntry::FirstRadio);
            break;
        }
        if (waitingLabel)
            waitingLabel->setBuddy(made);
        // Cleared after every other control, so a label links only to the control directly after
        // it.
        waitingLabel = nullptr;
    }
}
