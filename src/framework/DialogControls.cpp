// Dialog: the template builder and the control wrappers beyond the basic ones.
#include "framework/Dialog.h"

#include "framework/DialogTemplate.h"
#include "framework/UpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace fw {
namespace {
// Converts a UTF-8 std::string to a QString; used for every list item and stripped label text
// below.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Label, GroupBox, Frame and UpDown are left out of the tab chain and are never chosen as a
// label's buddy; every other kind counts as focusable.
bool takesFocus(ControlKind k)
{
    return k != ControlKind::Label && k != ControlKind::GroupBox && k != ControlKind::Frame &&
           k != ControlKind::UpDown;
}

// A single "&" (not "&&") marks a mnemonic.
bool hasMnemonic(const std::string& text)
{
    // Scans left to right, stepping over each "&&" pair as a literal ampersand: "A&&B" gives
    // false, "&File" gives true, and a lone "&" at the very end also gives true.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// A closed drop-down is one text line high whatever height the template gives its list.
constexpr int DropDownHeightDu = 12;
}  // namespace

QSlider* Dialog::addSlider(int id, bool vertical, int x, int y, int w, int h)
{
    auto* s = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal);
    if (vertical) {
        // Minimum at the top, as the arrow keys and the page keys move it.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
    }
    place(id, s, x, y, w, h);
    return s;
}

UpDown* Dialog::addUpDown(int id, int x, int y, int w, int h)
{
    auto* u = new UpDown;
    place(id, u, x, y, w, h);
    return u;
}

// Builds the widgets in template order, pairing each with its template entry in `built`. Two
// further passes over that list set the tab order, then the group-box stacking and the label
// buddies. The pointers in `built` point into tpl.controls, so they are used only within this
// call.
void Dialog::createFromTemplate(const DialogTemplate& tpl)
{
    setTemplateSize(tpl.width, tpl.height);
    // An empty title leaves the dialog's title as it was.
    if (!tpl.title.empty())
        setTemplateTitle(tpl.title);
    std::vector<std::pair<const ControlTemplate*, QWidget*>> built;
    for (const ControlTemplate& c : tpl.controls) {
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Label: {
            auto* l = addLabel(c.id, c.text, c.x, c.y, c.width, c.height);
            // Right wins over centre when both flags are set, and neither gives left alignment;
            // every case aligns to the top.
            if (c.style & StyleRight)
                l->setAlignment(Qt::AlignRight | Qt::AlignTop);
            else if (c.style & StyleCenter)
                l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            else
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = l;
            break;
        }
        case ControlKind::Edit: {
            auto* e = addEdit(c.id, c.x, c.y, c.width, c.height);
            if (c.style & StyleRight)
                e->setAlignment(Qt::AlignRight);
            if (c.style & StyleReadOnly)
                e->setReadOnly(true);
            // The pattern "[0-9]*" accepts unsigned digits only, plus the empty string; the
            // validator is parented to the edit.
            if (c.style & StyleNumber)
                e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
            w = e;
            break;
        }
        case ControlKind::MultiLineEdit: {
            auto* e = addMultiLineEdit(c.id, c.x, c.y, c.width, c.height);
            e->setReadOnly(c.style & StyleReadOnly);
            w = e;
            break;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            w = addButton(c.id, c.text, c.x, c.y, c.width, c.height,
                          c.kind == ControlKind::DefaultButton);
            break;
        case ControlKind::CheckBox:
            w = addCheckBox(c.id, c.text, c.x, c.y, c.width, c.height);
            break;
        case ControlKind::ToggleButton:
            w = addToggleButton(c.id, c.text, c.x, c.y, c.width, c.height);
            break;
        case ControlKind::Radio:
            w = addRadio(c.id, c.text, c.x, c.y, c.width, c.height, c.style & StyleGroup);
            break;
        case ControlKind::GroupBox:
            w = addGroupBox(c.id, c.text, c.x, c.y, c.width, c.height);
            w->setFocusPolicy(Qt::NoFocus);
            break;
        case ControlKind::DropList:
        case ControlKind::ComboEdit: {
            // The closed box is clamped to one line: a template height of 80 gives 12, while a
            // height under 12 stays as it is.
            auto* cb = addComboBox(c.id, c.x, c.y, c.width, std::min(c.height, DropDownHeightDu));
            cb->setEditable(c.kind == ControlKind::ComboEdit);
            for (const auto& item : c.items)
                cb->addItem(q(item));
            // Starts with no selection, so the box shows nothing until an item is chosen.
            cb->setCurrentIndex(-1);
            w = cb;
            break;
        }
        case ControlKind::ListBox: {
            auto* l = addListBox(c.id, c.x, c.y, c.width, c.height);
            for (const auto& item : c.items)
                l->addItem(q(item));
            w = l;
            break;
        }
        case ControlKind::Slider:
        case ControlKind::VSlider:
            w = addSlider(c.id, c.kind == ControlKind::VSlider, c.x, c.y, c.width, c.height);
            break;
        case ControlKind::UpDown:
            w = addUpDown(c.id, c.x, c.y, c.width, c.height);
            break;
        case ControlKind::Frame: {
            auto* f = new QFrame;
            // A rectangle at most 2 units high is drawn as a horizontal line; anything taller
            // becomes a box.
            f->setFrameShape(c.height <= 2 ? QFrame::HLine : QFrame::Box);
            f->setFrameShadow(QFrame::Sunken);
            w = addControl(c.id, f, c.x, c.y, c.width, c.height);
            break;
        }
        }
        // The style flags shared by all kinds are applied after the switch, once `w` holds the
        // built widget.
        if (c.style & StyleDisabled)
            w->setEnabled(false);
        if (c.style & StyleHidden)
            w->hide();
        // ClickFocus keeps the control reachable by mouse, and the tab loop below skips it as
        // well.
        if (c.style & StyleNoTabStop)
            w->setFocusPolicy(Qt::ClickFocus);
        built.emplace_back(&c, w);
    }
    // Tab order is the template order.
    QWidget* previous = nullptr;
    for (auto& [c, w] : built) {
        // Skips non-focusable kinds and no-tab-stop controls, so a label between two edits does
        // not break the chain between them.
        if (!takesFocus(c->kind) || (c->style & StyleNoTabStop))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // A label's mnemonic focuses the next control that takes the focus; group boxes stay
    // behind everything.
    for (size_t i = 0; i < built.size(); ++i) {
        auto [c, w] = built[i];
        // Lowering each group box puts it under the sibling controls, whether they were built
        // before it or after it.
        if (c->kind == ControlKind::GroupBox)
            w->lower();
        if (c->kind != ControlKind::Label)
            continue;
        auto* label = static_cast<QLabel*>(w);
        QWidget* buddy = nullptr;
        // The buddy is the first later control of a focusable kind; its StyleNoTabStop and
        // StyleHidden flags are not checked. For example, "&Name:" followed by a frame and then an
        // edit gets the edit.
        for (size_t j = i + 1; j < built.size() && !buddy; ++j)
            if (takesFocus(built[j].first->kind))
                buddy = built[j].second;
        // With a buddy and a single "&", the label keeps its marker for the shortcut. Otherwise
        // the markers are removed from the shown text, so "A && B" with no buddy shows "A & B".
        if (buddy && hasMnemonic(c->text))
            label->setBuddy(buddy);
        else
            label->setText(q(stripMnemonics(c->text)));
    }
}

// Replaces every item of a combo box or list widget with `items` and leaves nothing selected; any
// other control or an unknown id is left unchanged. settingList_ is true for the whole change and
// false afterwards.
void Dialog::setListItems(int id, const std::vector<std::string>& items)
{
    QWidget* w = control(id);
    settingList_ = true;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->clear();
        for (const auto& item : items)
            c->addItem(q(item));
        c->setCurrentIndex(-1);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
        for (const auto& item : items)
            l->addItem(q(item));
        l->setCurrentRow(-1);
    }
    settingList_ = false;
}

void Dialog::addListItem(int id, const std::string& item)
{
    QWidget* w = control(id);
    settingList_ = true;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Keeps the current selection index across the append.
        const int keep = c->currentIndex();
        c->addItem(q(item));
        c->setCurrentIndex(keep);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->addItem(q(item));
    }
    settingList_ = false;
}

// An out-of-range index removes nothing, but the selection is still cleared in either kind of
// list.
void Dialog::deleteListItem(int id, int index)
{
    QWidget* w = control(id);
    settingList_ = true;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (index >= 0 && index < c->count())
            c->removeItem(index);
        c->setCurrentIndex(-1);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (index >= 0 && index < l->count())
            delete l->takeItem(index);
        l->setCurrentRow(-1);
        l->clearSelection();
    }
    settingList_ = false;
}

// Gives 0 for an id that is neither a combo box nor a list widget.
int Dialog::listCount(int id) const
{
    QWidget* w = control(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->count();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->count();
    return 0;
}

// Gives empty text for a wrong index or for a control that is not a list.
std::string Dialog::listItemText(int id, int index) const
{
    QWidget* w = control(id);
    if (auto* c = qobject_cast<QComboBox*>(w); c && index >= 0 && index < c->count())
        return c->itemText(index).toStdString();
    if (auto* l = qobject_cast<QListWidget*>(w); l && index >= 0 && index < l->count())
        return l->item(index)->text().toStdString();
    return {};
}

// Checks the button at position `index` in `ids`, unchecks the rest, and skips ids that are not
// buttons. With ids {10, 11, 12} and index 1, only 11 ends up checked; an index of -1 or one past
// the end unchecks all three.
void Dialog::setRadioChoice(const std::vector<int>& ids, int index)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        auto* b = qobject_cast<QAbstractButton*>(control(ids[i]));
        if (!b)
            continue;
        const bool on = static_cast<int>(i) == index;
        QButtonGroup* group = b->group();
        const bool exclusive = group && group->exclusive();
        if (!on && exclusive)
            group->setExclusive(false);   // an exclusive group cannot clear its checked button
        b->setChecked(on);
        if (!on && exclusive)
            group->setExclusive(true);
    }
}

// Gives the position in `ids` of the first checked item, or -1 when none is checked.
int Dialog::radioChoice(const std::vector<int>& ids) const
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (isItemChecked(ids[i]))
            return static_cast<int>(i);
    return -1;
}

void Dialog::setSliderRange(int id, int min, int max)
{
    if (auto* s = qobject_cast<QSlider*>(control(id))) {
        // The blocker mutes valueChanged for this change, so onScroll handlers do not run when
        // code sets the range or position.
        QSignalBlocker block(s);
        s->setRange(min, max);
    }
}

void Dialog::setSliderPos(int id, int pos)
{
    if (auto* s = qobject_cast<QSlider*>(control(id))) {
        QSignalBlocker block(s);
        s->setValue(pos);
    }
}

int Dialog::sliderPos(int id) const
{
    auto* s = qobject_cast<QSlider*>(control(id));
    // An id that is not a slider gives 0, the same value as a slider sitting at 0.
    return s ? s->value() : 0;
}

void Dialog::showItem(int id, bool shown)
{
    if (QWidget* w = control(id))
        w->setVisible(shown);
}

bool Dialog::isItemEnabled(int id) const
{
    QWidget* w = control(id);
    // Also false for an unknown id.
    return w && w->isEnabled();
}

void Dialog::onScroll(int id, std::function<void()> handler)
{
    // The dialog is the connection's context, so the handler goes away with the dialog. Each call
    // adds one more connection, and the handler runs on every value change the user makes.
    if (auto* s = qobject_cast<QSlider*>(control(id)))
        connect(s, &QSlider::valueChanged, this, [h = std::move(handler)] { h(); });
}

void Dialog::onStep(int id, std::function<void(int)> handler)
{
    // The handler receives the step that the UpDown reports through its stepped signal.
    if (auto* u = qobject_cast<UpDown*>(control(id)))
        connect(u, &UpDown::stepped, this, [h = std::move(handler)](int d) { h(d); });
}

}  // namespace fw
