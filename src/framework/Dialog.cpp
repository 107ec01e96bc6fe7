/*
 * Builds dialogs whose controls sit at dialog-unit rectangles converted with fixed base units.
 * Every control with a positive id is kept in controls_, so the text, state, list and notification
 * calls can find it by id. Notifications are Qt signal connections, except kill-focus, which runs
 * through this dialog's event filter. updateData runs the virtual doDataExchange with a fresh
 * DataExchange: onInitDialog loads, and onOK saves and ends the dialog only when no field failed.
 * runModal calls initialise, which runs onInitDialog once, then uses either the program-wide
 * runner or exec.
 */
#include "framework/Dialog.h"

#include "framework/CaptionWidth.h"
#include "framework/DataExchange.h"
#include "framework/DialogFont.h"
#include "framework/DialogTemplate.h"
#include "framework/MultiLineEdit.h"
#include "framework/ReadOnlyLook.h"
#include "framework/UpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <cmath>

namespace fw {
namespace {
Dialog::ModalRunner& modalRunner()
{
    // One runner for all dialogs; when it is empty, exec is used.
    static Dialog::ModalRunner runner;
    return runner;
}
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// lround rounds halves away from zero. In x, 5 du is 7.5, which gives 8 pixels; in y, 5 du is 65/8
// = 8.125, which gives 8.
int duToPixelsX(int du) { return static_cast<int>(std::lround(du * 6 / 4.0)); }
int duToPixelsY(int du) { return static_cast<int>(std::lround(du * 13 / 8.0)); }
QRect duToPixels(int x, int y, int width, int height)
{
    int left = duToPixelsX(x), top = duToPixelsY(y);
    // Sizes come from the converted far edges, so rectangles that touch in dialog units also touch
    // in pixels. Example: x 5 with width 5 gives left 8 and right 15, a width of 7, where
    // duToPixelsX(5) alone would give 8.
    return QRect(left, top, duToPixelsX(x + width) - left, duToPixelsY(y + height) - top);
}

// The timer set's callback forwards each timer id to the virtual onTimer.
Dialog::Dialog(QWidget* parent) : QDialog(parent), timers_([this](int id) { onTimer(id); })
{
    setFont(dialogFont());
}

Dialog::~Dialog() = default;

void Dialog::setModalRunner(ModalRunner runner) { modalRunner() = std::move(runner); }

Dialog::ModalRunner Dialog::modalRunnerInForce() { return modalRunner(); }

void Dialog::setTemplateSize(int widthDu, int heightDu)
{
    // Kept in pixels so that later title or parent changes can refit the dialog.
    templateSize_ = QSize(duToPixelsX(widthDu), duToPixelsY(heightDu));
    fitTemplateSize();
}

void Dialog::fitTemplateSize()
{
    if (templateSize_.isValid())
        setFixedSize(widthForCaption(*this, templateSize_.width()), templateSize_.height());
}

void Dialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A title set after the size, or a page taken into a sheet.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ParentChange)
        fitTemplateSize();
}

void Dialog::setTemplateTitle(const std::string& title) { setWindowTitle(q(title)); }

QWidget* Dialog::place(int id, QWidget* widget, int x, int y, int w, int h)
{
    widget->setParent(this);
    widget->setGeometry(duToPixels(x, y, w, h));
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        if (QStyle* style = dialogButtonStyle())
            widget->setStyle(style);
    // Ids of 0 or below are placed but not kept, so control() and the notifications cannot reach
    // them; a repeated id replaces the earlier widget in the map.
    if (id > 0) {
        controls_[id] = widget;
        widget->setObjectName(QStringLiteral("ctl_%1").arg(id));
    }
    return widget;
}

QWidget* Dialog::addControl(int id, QWidget* widget, int x, int y, int w, int h)
{
    return place(id, widget, x, y, w, h);
}

QPushButton* Dialog::addButton(int id, const std::string& text, int x, int y, int w, int h,
                               bool isDefault)
{
    auto* b = new QPushButton(q(text));
    // autoDefault_ is read when the button is added, so setAutoDefaultButtons affects only buttons
    // added after it.
    b->setAutoDefault(autoDefault_);
    b->setDefault(isDefault);
    place(id, b, x, y, w, h);
    // Only the two standard ids are wired here; any other button needs onClicked.
    if (id == IdOk)
        connect(b, &QPushButton::clicked, this, [this] { onOK(); });
    else if (id == IdCancel)
        connect(b, &QPushButton::clicked, this, [this] { onCancel(); });
    return b;
}

QPushButton* Dialog::addToggleButton(int id, const std::string& text, int x, int y, int w, int h)
{
    auto* b = new QPushButton(q(text));
    b->setCheckable(true);
    // Not auto-default, so keyboard focus on this button does not make keyPressEvent click it on
    // Enter.
    b->setAutoDefault(false);
    place(id, b, x, y, w, h);
    return b;
}

QLabel* Dialog::addLabel(int id, const std::string& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(q(text));
    place(id, l, x, y, w, h);
    return l;
}

QLineEdit* Dialog::addEdit(int id, int x, int y, int w, int h)
{
    auto* e = new QLineEdit;
    place(id, e, x, y, w, h);
    followReadOnlyLook(e);
    return e;
}

QPlainTextEdit* Dialog::addMultiLineEdit(int id, int x, int y, int w, int h)
{
    auto* e = new MultiLineEdit;
    place(id, e, x, y, w, h);
    followReadOnlyLook(e);
    return e;
}

QCheckBox* Dialog::addCheckBox(int id, const std::string& text, int x, int y, int w, int h)
{
    auto* c = new QCheckBox(q(text));
    place(id, c, x, y, w, h);
    return c;
}

QRadioButton* Dialog::addRadio(int id, const std::string& text, int x, int y, int w, int h,
                               bool startsGroup)
{
    auto* r = new QRadioButton(q(text));
    place(id, r, x, y, w, h);
    // The first radio of a dialog always starts a group, owned by the dialog; later radios join
    // the current group until one passes startsGroup.
    if (startsGroup || !radioGroup_)
        radioGroup_ = new QButtonGroup(this);
    radioGroup_->addButton(r);
    return r;
}

QComboBox* Dialog::addComboBox(int id, int x, int y, int w, int h)
{
    auto* c = new QComboBox;
    place(id, c, x, y, w, h);
    return c;
}

QListWidget* Dialog::addListBox(int id, int x, int y, int w, int h)
{
    auto* l = new QListWidget;
    place(id, l, x, y, w, h);
    return l;
}

QGroupBox* Dialog::addGroupBox(int id, const std::string& text, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(q(text));
    place(id, g, x, y, w, h);
    // Goes to the bottom of the stacking order, so the controls lying over it stay visible and
    // clickable.
    g->lower();
    return g;
}

QWidget* Dialog::control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

std::string Dialog::itemText(int id) const
{
    QWidget* w = control(id);
    // The casts are tried in order, and QAbstractButton covers push buttons, check boxes and radio
    // buttons. Any other widget gives its window title; an unknown id gives an empty string.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title().toStdString();
    if (w)
        return w->windowTitle().toStdString();
    return {};
}

void Dialog::setItemText(int id, const std::string& text)
{
    QWidget* w = control(id);
    // Leaving equal text alone keeps textChanged, and so onChange, from firing.
    if (!w || itemText(id) == text)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(q(text));
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(q(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(q(text));
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(q(text));
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(q(text));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(q(text));
}

void Dialog::enableItem(int id, bool enabled)
{
    if (QWidget* w = control(id))
        w->setEnabled(enabled);
}

bool Dialog::isItemChecked(int id) const
{
    auto* b = qobject_cast<QAbstractButton*>(control(id));
    // An unknown id, or a control that is not a button, reads as unchecked.
    return b && b->isChecked();
}

void Dialog::setItemChecked(int id, bool checked)
{
    if (auto* b = qobject_cast<QAbstractButton*>(control(id)))
        b->setChecked(checked);
}

int Dialog::listIndex(int id) const
{
    QWidget* w = control(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentRow();
    return -1;
}

void Dialog::setListIndex(int id, int index)
{
    QWidget* w = control(id);
    // settingList_ silences the list widget's currentRowChanged handler during this change; combo
    // box handlers use activated, which a code-set index does not emit.
    settingList_ = true;
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(index);
    else if (auto* l = qobject_cast<QListWidget*>(w))
        l->setCurrentRow(index);
    settingList_ = false;
}

void Dialog::onClicked(int id, std::function<void()> handler)
{
    // clicked comes from the user or click(), not from setChecked. Each call adds one more
    // connection; a non-button id drops the handler.
    if (auto* b = qobject_cast<QAbstractButton*>(control(id)))
        connect(b, &QAbstractButton::clicked, this, [h = std::move(handler)] { h(); });
}

void Dialog::onChange(int id, std::function<void()> handler)
{
    QWidget* w = control(id);
    // Only line and plain-text edits get the handler; for other types it is dropped.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        connect(e, &QLineEdit::textChanged, this, [h = std::move(handler)] { h(); });
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        connect(e, &QPlainTextEdit::textChanged, this, [h = std::move(handler)] { h(); });
}

void Dialog::onSelChange(int id, std::function<void()> handler)
{
    QWidget* w = control(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        connect(c, &QComboBox::activated, this, [h = std::move(handler)] { h(); });
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        connect(l, &QListWidget::currentRowChanged, this, [this, h = std::move(handler)] {
            if (!settingList_)
                h();
        });
    }
}

void Dialog::onKillFocus(int id, std::function<void()> handler)
{
    QWidget* w = control(id);
    if (!w)
        return;
    // The filter is installed once per id; later handlers are appended and run in registration
    // order.
    if (killFocus_[id].empty())
        w->installEventFilter(this);
    killFocus_[id].push_back(std::move(handler));
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (auto& [id, handlers] : killFocus_) {
            if (control(id) == watched) {
                // Runs a copy, because a handler may add handlers to this same vector while it is
                // being walked.
                auto copy = handlers;
                for (auto& h : copy)
                    h();
            }
        }
    }
    // The event is never consumed, so the control still loses focus normally.
    return QDialog::eventFilter(watched, event);
}

bool Dialog::updateData(bool save)
{
    // A fresh exchange per call, so a failure in an earlier pass does not block this one.
    DataExchange dx(*this, save);
    doDataExchange(dx);
    return !dx.failed();
}

bool Dialog::onInitDialog()
{
    updateData(false);
    return true;
}

void Dialog::onOK()
{
    // On failure the dialog stays open; fail has already shown the message and focused the field.
    if (updateData(true))
        endDialog(IdOk);
}

void Dialog::onCancel() { endDialog(IdCancel); }

void Dialog::endDialog(int result)
{
    // Recorded before done(), so endedWith reports the result even when a test runner stands in
    // for exec.
    endedWith_ = result;
    QDialog::done(result);
}

void Dialog::initialise()
{
    if (initialised_)
        return;
    // Set before onInitDialog runs, so a call to initialise from inside it does nothing.
    initialised_ = true;
    onInitDialog();
}

int Dialog::runModal()
{
    initialise();
    // Reset on each run, so endedWith tells whether this run has been ended.
    endedWith_ = 0;
    if (modalRunner())
        return modalRunner()(*this);
    setWindowModality(Qt::ApplicationModal);
    // Any exec result other than IdOk, such as closing the window, counts as IdCancel; a runner's
    // result is returned as it stands.
    return exec() == IdOk ? IdOk : IdCancel;
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in a multi-line edit goes to the normal key handling instead of pressing a button.
        if (qobject_cast<QPlainTextEdit*>(focusWidget()))
            return QDialog::keyPressEvent(event);
        // The first button, in findChildren order, that is enabled and visible and is either the
        // default or auto-default with the focus gets clicked.
        for (auto* b : findChildren<QPushButton*>()) {
            if (b->isEnabled() && b->isVisible() && (b->isDefault() || (b->autoDefault() && b->hasFocus()))) {
                b->click();
                return;
            }
        }
        onOK();   // Enter without a default button is OK, as everywhere in the program
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace fw
