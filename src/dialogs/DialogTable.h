#pragma once
// A dialog template as one table: each control with its kind, id, text and dialog-unit
// rectangle, laid out on a framework dialog in table order (which is the tab order).
#include <cstddef>
#include <string>

namespace fw {
class Dialog;
}

namespace dlgtable {

enum class Kind {
    Label,          // static text
    Edit,           // one-line edit
    DigitsEdit,     // one-line edit that takes digits only
    NumberEdit,     // right-aligned one-line edit
    Button,         // push button
    DefaultButton,  // the default push button (Enter)
    CheckBox,       // automatic check box
    HSlider,        // horizontal trackbar without ticks
    DropList,       // drop-down list with a vertical scroll bar
};

struct Control {
    Kind kind;
    int id;             // -1 for a label nobody addresses
    const char* text;   // empty for edits, sliders and lists
    int x, y, width, height;
};

struct Template {
    int width, height;  // client size in dialog units
    int titleId;        // string-table id of the caption
    const Control* controls;
    size_t count;
};

// Size, caption and every control of the table.
void build(fw::Dialog& dialog, const Template& t);

// Slider helpers: position and range; setting a position by code sends no notification.
int sliderPosition(const fw::Dialog& dialog, int id);
void setSliderPosition(fw::Dialog& dialog, int id, int position);
void setSliderRange(fw::Dialog& dialog, int id, int min, int max, int page);
// Combo box helpers.
void addListItem(fw::Dialog& dialog, int id, const std::string& text);
int listCount(const fw::Dialog& dialog, int id);

}  // namespace dlgtable
