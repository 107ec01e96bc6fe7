#pragma once
// A dialog's controls as one table of data: kind, id, text and dialog-unit rectangle, in tab
// order. The dialogs of this folder build themselves from such tables.
#include <span>

namespace fw {
class Dialog;
}

struct ControlEntry {
    enum Kind { Label, Edit, MultiLineEdit, Button, DefaultButton, Radio, FirstRadio };
    Kind kind;
    int id;          // the program's control id; -1 for a static label
    const char* text;
    int x, y, w, h;  // dialog units
};

// Adds every control of the table to the dialog, in order.
void buildControls(fw::Dialog& dialog, std::span<const ControlEntry> controls);
