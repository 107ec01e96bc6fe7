/*
 * Builds a framework dialog from a static Template: the size and caption first, then one widget
 * per table row, created in order. Each kind maps to a Qt widget and is configured: a digit
 * validator, right alignment, a slider without ticks or a non-editable combo box. A second pass
 * links labels that have a mnemonic to the next widget. The helpers look controls up by id and do
 * nothing, or return 0, when no control of the expected type is found. The slider setters block
 * signals, so changes made by code reach no scroll handler.
 */
#include "dialogs/DialogTable.h"

#include "framework/Dialog.h"
#include "framework/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <vector>

namespace dlgtable {

void build(fw::Dialog& dialog, const Template& t)
{
    dialog.setTemplateSize(t.width, t.height);
    dialog.setTemplateTitle(fw::loadString(t.titleId));
    // Holds one widget per row, indexed like t.controls, which the buddy pass below relies on.
    std::vector<QWidget*> made;
    for (size_t i = 0; i < t.count; ++i) {
        const Control& c = t.controls[i];
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Label:
            w = dialog.addLabel(c.id, c.text, c.x, c.y, c.width, c.height);
            break;
        case Kind::Edit:
            w = dialog.addEdit(c.id, c.x, c.y, c.width, c.height);
            break;
        case Kind::DigitsEdit: {
            QLineEdit* e = dialog.addEdit(c.id, c.x, c.y, c.width, c.height);
            // The validator is parented to the edit and is deleted with it; the pattern also
            // accepts an empty text.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
            w = e;
            break;
        }
        case Kind::NumberEdit: {
            QLineEdit* e = dialog.addEdit(c.id, c.x, c.y, c.width, c.height);
            e->setAlignment(Qt::AlignRight);
            w = e;
            break;
        }
        case Kind::Button:
            w = dialog.addButton(c.id, c.text, c.x, c.y, c.width, c.height, false);
            break;
        case Kind::DefaultButton:
            w = dialog.addButton(c.id, c.text, c.x, c.y, c.width, c.height, true);
            break;
        case Kind::CheckBox:
            w = dialog.addCheckBox(c.id, c.text, c.x, c.y, c.width, c.height);
            break;
        case Kind::HSlider: {
            auto* s = new QSlider(Qt::Horizontal);
            s->setTickPosition(QSlider::NoTicks);
            w = dialog.addControl(c.id, s, c.x, c.y, c.width, c.height);
            break;
        }
        case Kind::DropList: {
            QComboBox* box = dialog.addComboBox(c.id, c.x, c.y, c.width, c.height);
            box->setEditable(false);
            w = box;
            break;
        }
        }
        made.push_back(w);
    }
    // A label's mnemonic focuses the control that follows it in the table.
    for (size_t i = 0; i + 1 < made.size(); ++i) {
        if (t.controls[i].kind != Kind::Label)
            continue;
        const std::string text = t.controls[i].text;
        // A label is linked only if its first '&' is followed by a character other than '&', and
        // only if another row follows it. "&Gain" links to the next row, while "Save && Exit" gets
        // no buddy.
        const size_t amp = text.find('&');
        if (amp != std::string::npos && amp + 1 < text.size() && text[amp + 1] != '&')
            static_cast<QLabel*>(made[i])->setBuddy(made[i + 1]);
    }
}

int sliderPosition(const fw::Dialog& dialog, int id)
{
    auto* s = dialog.controlAs<QSlider>(id);
    return s ? s->value() : 0;
}

void setSliderPosition(fw::Dialog& dialog, int id, int position)
{
    if (auto* s = dialog.controlAs<QSlider>(id)) {
        const QSignalBlocker block(s);
        s->setValue(position);
    }
}

void setSliderRange(fw::Dialog& dialog, int id, int min, int max, int page)
{
    if (auto* s = dialog.controlAs<QSlider>(id)) {
        const QSignalBlocker block(s);
        s->setRange(min, max);
        s->setPageStep(page);
        s->setSingleStep(1);
    }
}

void addListItem(fw::Dialog& dialog, int id, const std::string& text)
{
    if (auto* box = dialog.controlAs<QComboBox>(id))
        box->addItem(QString::fromStdString(text));
}

int listCount(const fw::Dialog& dialog, int id)
{
    auto* box = dialog.controlAs<QComboBox>(id);
    return box ? box->count() : 0;
}

}  // namespace dlgtable
