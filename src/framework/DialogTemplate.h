#pragma once
// Dialog templates as data: a window's size, title and controls in dialog units, each control
// with its id, kind, text, rectangle, style flags and list items. Dialog::createFromTemplate
// builds them, placed absolutely (no layouts):
// - every control with an id > 0 is reachable by Dialog::control(id) and has the objectName
//   "ctl_<id>";
// - the tab order is the template order; a group box is a sibling drawn behind its controls;
// - a label's "&x" focuses the next focusable control of the template; "&&" is a literal "&";
// - list items are taken as they stand (no mnemonic processing).
// Templates of the program are registered by name so that tests can walk them all.
#include <string>
#include <vector>

namespace fw {

enum class ControlKind {
    Label,          // static text
    Edit,           // single-line edit
    MultiLineEdit,
    Button,         // push button
    DefaultButton,  // push button that Enter presses
    CheckBox,
    ToggleButton,   // push-like check box
    Radio,          // radio button; StyleGroup starts a new group
    GroupBox,
    DropList,       // drop-down list (not editable); selection -1 shows nothing
    ComboEdit,      // drop-down with an edit
    ListBox,
    Slider,         // horizontal trackbar
    VSlider,        // vertical trackbar, minimum at the top
    UpDown,         // two arrows without a buddy; reports +1 or -1
    Frame,          // etched line or frame, no text
};

enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleGroup = 1u << 0,       // begins a group of radio buttons
    StyleDisabled = 1u << 1,
    StyleHidden = 1u << 2,
    StyleReadOnly = 1u << 3,
    StyleRight = 1u << 4,       // right-aligned text
    StyleNumber = 1u << 5,      // digits only
    StyleCenter = 1u << 6,      // centred text
    StyleNoTabStop = 1u << 7,
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Label;
    int id = 0;                       // <= 0: a control nobody addresses (labels, frames)
    std::string text;                 // may carry "&" mnemonics
    int x = 0, y = 0, width = 0, height = 0;   // dialog units
    unsigned style = StyleNone;
    std::vector<std::string> items;   // list data of lists and drop-downs
};

struct DialogTemplate {
    std::string name;                 // registry name, e.g. "Exposure"
    std::string title;                // caption (a property page: its tab title)
    int width = 0, height = 0;        // dialog units
    std::vector<ControlTemplate> controls;

    // The control with id `id`, null when the template has none.
    const ControlTemplate* find(int id) const;
};

// The registry. Registering a name again replaces the earlier template. Not thread-safe: the
// program registers its templates at start-up on the GUI thread.
void registerDialogTemplate(const DialogTemplate& tpl);
// Null when no template has that name.
const DialogTemplate* findDialogTemplate(const std::string& name);
// Every registered template, in registration order.
std::vector<const DialogTemplate*> dialogTemplates();

// The text a label or button shows for a template text: "&&" becomes "&", a single "&" goes.
std::string stripMnemonics(const std::string& text);

}  // namespace fw
