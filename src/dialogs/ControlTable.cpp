#include "dialogs/ControlTable.h"

#include "framework/Dialog.h"

void buildControls(fw::Dialog& dialog, std::span<const ControlSpec> controls)
{
    for (const ControlSpec& c : controls) {
        switch (c.kind) {
        case ControlSpec::Label:
            dialog.addLabel(c.id, c.text, c.x, c.y, c.w, c.h);
            break;
        case ControlSpec::Edit:
            dialog.addEdit(c.id, c.x, c.y, c.w, c.h);
            break;
        case ControlSpec::MultiLineEdit:
            dialog.addMultiLineEdit(c.id, c.x, c.y, c.w, c.h);
            break;
        case ControlSpec::Button:
        case ControlSpec::DefaultButton:
            dialog.addButton(c.id, c.text, c.x, c.y, c.w, c.h, c.kind == ControlSpec::DefaultButton);
            break;
        case ControlSpec::Radio:
        case ControlSpec::FirstRadio:
            dialog.addRadio(c.id, c.text, c.x, c.y, c.w, c.h, c.kind == ControlSpec::FirstRadio);
            break;
        }
    }
}
