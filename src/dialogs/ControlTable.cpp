#include "dialogs/ControlTable.h"

#include "framework/Dialog.h"

void buildControls(fw::Dialog& dialog, std::span<const ControlEntry> controls)
{
    for (const ControlEntry& c : controls) {
        switch (c.kind) {
        case ControlEntry::Label:
            dialog.addLabel(c.id, c.text, c.x, c.y, c.w, c.h);
            break;
        case ControlEntry::Edit:
            dialog.addEdit(c.id, c.x, c.y, c.w, c.h);
            break;
        case ControlEntry::MultiLineEdit:
            dialog.addMultiLineEdit(c.id, c.x, c.y, c.w, c.h);
            break;
        case ControlEntry::Button:
        case ControlEntry::DefaultButton:
            dialog.addButton(c.id, c.text, c.x, c.y, c.w, c.h, c.kind == ControlEntry::DefaultButton);
            break;
        case ControlEntry::Radio:
        case ControlEntry::FirstRadio:
            dialog.addRadio(c.id, c.text, c.x, c.y, c.w, c.h, c.kind == ControlEntry::FirstRadio);
            break;
        }
    }
}
