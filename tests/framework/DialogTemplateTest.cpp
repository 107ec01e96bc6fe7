/*
 * Tests how a dialog built from a template of controls in dialog units comes out: positions, tab
 * order, mnemonics, input filtering, list and radio state, and which changes raise notifications.
 * A sample template with one control of each kind feeds TemplateDialog, which builds itself in its
 * constructor. Most tests then reach controls through control(id) or controlAs<T>(id) and drive
 * them with synthetic key and mouse events. Later tests build fields by hand in TwoFieldDialog,
 * whose kill-focus handlers rerun the whole data exchange, to check that only one validation box
 * is open at a time. The last tests cover the modal hook and the template registry.
 */
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/UpDown.h"
#include "support/GTestRecorder.h"
#include "support/ScopedModalHook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Sends a press and release pair straight to the widget through sendEvent, which delivers
// synchronously, so the effect can be checked as soon as the call returns; text is what a widget
// such as QLineEdit inserts.
void typeKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text)
{
    // Digits map to their own key codes, and every other character goes out as Key_A carrying the
    // character as its text, so for "12a-3" the minus arrives as Key_A with text "-".
    for (QChar c : text)
        typeKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

// Control ids for the sample template; they must be distinct because each widget is named and
// found by its id, and Ok takes fw::IdOk rather than a local number.
enum { Group = 100, Label = 101, Edit = 102, Check = 103, RadioA = 104, RadioB = 105, Drop = 106,
       List = 107, Slider = 108, VSlider = 109, Spin = 110, Ok = fw::IdOk, Amp = 111, Second = 112 };

fw::DialogTemplate sample()
{
    using K = fw::ControlKind;
    // Name, caption and size in dialog units; at the conversion checked in the DialogUnits test,
    // 200 by 120 becomes the 300 by 195 pixels the first test expects, and the caption keeps its
    // "&&" as written.
    fw::DialogTemplate t{"Sample", "Sample && Co", 200, 120, {}};
    // Template order matters: it becomes the tab order and decides which control a label's
    // mnemonic focuses. The drop list's height of 60 is its open list's, the StyleNumber |
    // StyleRight edit takes only digits and aligns right, and Second starts disabled.
    t.controls = {
        {K::GroupBox, Group, "&Options", 5, 5, 100, 60, fw::StyleNone, {}},
        {K::Label, Label, "&Name:", 10, 17, 30, 8, fw::StyleNone, {}},
        {K::Edit, Edit, "", 45, 15, 50, 12, fw::StyleNumber | fw::StyleRight, {}},
        {K::CheckBox, Check, "&Check", 10, 32, 50, 10, fw::StyleNone, {}},
        {K::Radio, RadioA, "A", 10, 45, 20, 10, fw::StyleGroup, {}},
        {K::Radio, RadioB, "B", 35, 45, 20, 10, fw::StyleNone, {}},
        {K::DropList, Drop, "", 110, 5, 80, 60, fw::StyleNone, {"One & Two", "&Three"}},
        {K::ListBox, List, "", 110, 25, 80, 30, fw::StyleNone, {"x", "y", "z"}},
        {K::Slider, Slider, "", 10, 70, 100, 15, fw::StyleNone, {}},
        {K::VSlider, VSlider, "", 120, 60, 15, 50, fw::StyleNone, {}},
        {K::UpDown, Spin, "", 140, 60, 10, 14, fw::StyleNone, {}},
        {K::Label, Amp, "Fish && Chips", 10, 90, 60, 8, fw::StyleNone, {}},
        {K::Edit, Second, "", 80, 90, 30, 12, fw::StyleDisabled, {}},
        {K::DefaultButton, Ok, "OK", 150, 100, 40, 14, fw::StyleNone, {}},
    };
    return t;
}

struct TemplateDialog : fw::Dialog {
    // Members are initialised before the constructor body runs, so tpl already holds the sample
    // when createFromTemplate reads it.
    TemplateDialog() { createFromTemplate(tpl); }
    fw::DialogTemplate tpl = sample();
};

}  // namespace

TEST(DialogTemplate, BuildsEveryControlAtItsPixelRectangleReachableById)
{
    TemplateDialog d;
    // 200 du × 1.5 = 300 and 120 du × 1.625 = 195, the per-axis factors worked out in the
    // DialogUnits test.
    EXPECT_EQ(d.size(), QSize(300, 195));
    EXPECT_EQ(d.windowTitle(), "Sample && Co");
    for (const auto& c : d.tpl.controls) {
        SCOPED_TRACE(c.id);
        // Every template id must resolve to a widget named ctl_<id>, reachable both through
        // control() and through Qt's own findChild.
        QWidget* w = d.control(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString("ctl_%1").arg(c.id));
        EXPECT_EQ(d.findChild<QWidget*>(QString("ctl_%1").arg(c.id)), w);
        EXPECT_EQ(w->parentWidget(), &d) << "placed absolutely, group boxes are not parents";
        if (c.kind != fw::ControlKind::DropList) {
            EXPECT_EQ(w->geometry(), fw::duToPixels(c.x, c.y, c.width, c.height));
        }
    }
    // A drop-down's template height is its list's; the closed field is one line high.
    EXPECT_EQ(d.control(Drop)->geometry(), fw::duToPixels(110, 5, 80, 12));
    // StyleDisabled yields a disabled widget and StyleRight right alignment; the mask limits the
    // check to the right-alignment bit.
    EXPECT_FALSE(d.control(Second)->isEnabled());
    EXPECT_EQ(d.controlAs<QLineEdit>(Edit)->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST(DialogTemplate, TabOrderIsTemplateOrderAndGroupBoxesStayBehind)
{
    TemplateDialog d;
    // The expected Tab sequence in template order; labels, the group box and the up-down are
    // absent, so none of them may take Tab focus between their neighbours.
    const std::vector<int> order = {Edit, Check, RadioA, RadioB, Drop, List, Slider, VSlider, Second, Ok};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        QWidget* next = d.control(order[i])->nextInFocusChain();
        // Walks the focus chain past widgets without Qt::TabFocus, as the Tab key would, so only
        // controls a user can tab into are compared.
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, d.control(order[i + 1]));
    }
    // The group box is the lowest sibling, so it never covers its controls.
    EXPECT_EQ(d.children().indexOf(d.control(Group)),
              d.children().indexOf(d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first()));
    EXPECT_EQ(d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first(), d.control(Group));
}

TEST(DialogTemplate, MnemonicsFocusTheNextControlAndDoubleAmpersandIsLiteral)
{
    TemplateDialog d;
    // The "&Name:" label's buddy is the edit, the next control in template order, so its mnemonic
    // moves the focus there.
    EXPECT_EQ(d.controlAs<QLabel>(Label)->buddy(), d.control(Edit));
    // "&&" without a single mnemonic: shown as one ampersand.
    EXPECT_EQ(d.controlAs<QLabel>(Amp)->text(), "Fish & Chips");
    EXPECT_EQ(fw::stripMnemonics("Fish && Chips"), "Fish & Chips");
    EXPECT_EQ(fw::stripMnemonics("&Name:"), "Name:");
    // Worked case: "&&" collapses to one "&", then "&b" is a mnemonic whose marker is dropped,
    // leaving "a&b".
    EXPECT_EQ(fw::stripMnemonics("a&&&b"), "a&b");
    // List items are taken as they stand.
    EXPECT_EQ(d.listItemText(Drop, 0), "One & Two");
    EXPECT_EQ(d.listItemText(Drop, 1), "&Three");
    // A label without a single "&" has no buddy; one whose next control is the edit has it.
    EXPECT_EQ(d.controlAs<QLabel>(Amp)->buddy(), nullptr);
}

TEST(DialogTemplate, DigitsOnlyEditRefusesOtherKeys)
{
    TemplateDialog d;
    auto* e = d.controlAs<QLineEdit>(Edit);
    // The letter and the minus are refused while the digits are kept in order.
    typeText(e, "12a-3");
    EXPECT_EQ(e->text(), "123");
}

TEST(DialogTemplate, DropDownAndListSelections)
{
    TemplateDialog d;
    auto* drop = d.controlAs<QComboBox>(Drop);
    // A fresh drop list starts with no selection, reported as -1, and shows empty text rather than
    // its first item.
    EXPECT_EQ(d.listIndex(Drop), -1);
    EXPECT_EQ(drop->currentText(), "") << "selection -1 shows nothing";
    d.setListIndex(Drop, 1);
    EXPECT_EQ(drop->currentText(), "&Three");
    d.setListIndex(Drop, -1);
    EXPECT_EQ(drop->currentText(), "");

    d.setListIndex(List, 2);
    // Deleting row 0 under a selection on row 2 leaves two rows and clears the selection rather
    // than moving it to the shifted row.
    d.deleteListItem(List, 0);
    EXPECT_EQ(d.listCount(List), 2);
    EXPECT_EQ(d.listIndex(List), -1) << "a delete leaves no selection";
    EXPECT_TRUE(d.controlAs<QListWidget>(List)->selectedItems().isEmpty());

    // Replacing the items also resets the selection to -1.
    d.setListItems(Drop, {"p", "q", "r"});
    EXPECT_EQ(d.listCount(Drop), 3);
    EXPECT_EQ(d.listIndex(Drop), -1);
}

TEST(DialogTemplate, RadioGroupCanShowNoChoice)
{
    TemplateDialog d;
    const std::vector<int> ids = {RadioA, RadioB};
    // The choice is a position within ids, not a control id: 1 means RadioB.
    d.setRadioChoice(ids, 1);
    EXPECT_EQ(d.radioChoice(ids), 1);
    // -1 unchecks every button in the group even though the group is exclusive.
    d.setRadioChoice(ids, -1);
    EXPECT_EQ(d.radioChoice(ids), -1);
    EXPECT_FALSE(d.isItemChecked(RadioA));
    EXPECT_FALSE(d.isItemChecked(RadioB));
    // The group is still exclusive for the user.
    d.controlAs<QRadioButton>(RadioA)->click();
    d.controlAs<QRadioButton>(RadioB)->click();
    EXPECT_EQ(d.radioChoice(ids), 1);
    EXPECT_FALSE(d.isItemChecked(RadioA));
}

TEST(DialogTemplate, VerticalTrackbarHasItsMinimumAtTheTop)
{
    TemplateDialog d;
    auto* v = d.controlAs<QSlider>(VSlider);
    EXPECT_EQ(v->orientation(), Qt::Vertical);
    // Both inverted flags are set, so the minimum is drawn at the top and the arrow keys move the
    // same way as the drawing; the horizontal slider keeps the normal layout.
    EXPECT_TRUE(v->invertedAppearance());
    EXPECT_TRUE(v->invertedControls());
    EXPECT_FALSE(d.controlAs<QSlider>(Slider)->invertedAppearance());
    d.setSliderRange(VSlider, 0, 100);
    d.setSliderPos(VSlider, 0);
    // The top end is the minimum: a press near the bottom of the groove raises the value.
    d.show();
    // Resized after show so the groove spans 200 pixels; y = 190 lands near the bottom, which with
    // the inverted appearance is the maximum end, so any change from 0 must be upward.
    v->resize(20, 200);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 190), QPointF(10, 190), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 190), QPointF(10, 190),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &release);
    EXPECT_GT(v->value(), 0);
}

TEST(DialogNotifications, FireForTheUserNotForValuesSetByCode)
{
    TemplateDialog d;
    int clicks = 0, changes = 0, choices = 0, scrolls = 0;
    std::vector<int> steps;
    d.onClicked(Check, [&] { ++clicks; });
    d.onChange(Edit, [&] { ++changes; });
    d.onSelChange(Drop, [&] { ++choices; });
    d.onSelChange(List, [&] { ++choices; });
    d.onScroll(Slider, [&] { ++scrolls; });
    d.onStep(Spin, [&](int delta) { steps.push_back(delta); });

    // Setting the check by code raises no click; only click(), which acts like the user, does.
    d.setItemChecked(Check, true);
    EXPECT_EQ(clicks, 0);
    d.controlAs<QCheckBox>(Check)->click();
    EXPECT_EQ(clicks, 1);

    // Edit changes fire for text set by code too, but only when it differs from the current text.
    d.setItemText(Edit, "5");
    EXPECT_EQ(changes, 1) << "a different text set by code";
    d.setItemText(Edit, "5");
    EXPECT_EQ(changes, 1) << "the same text: no change";
    // Typed input counts as a change as well.
    typeText(d.control(Edit), "7");
    EXPECT_EQ(changes, 2);

    // None of these three calls, including replacing the list's items, raises a selection change.
    d.setListIndex(Drop, 0);
    d.setListIndex(List, 1);
    d.setListItems(List, {"a", "b"});
    EXPECT_EQ(choices, 0);
    emit d.controlAs<QComboBox>(Drop)->activated(1);   // what a user's choice sends
    EXPECT_EQ(choices, 1);
    d.controlAs<QListWidget>(List)->setCurrentRow(0);   // as a user's click does
    EXPECT_EQ(choices, 2);

    // Range and position set by code raise no scroll notification.
    d.setSliderRange(Slider, 0, 10);
    d.setSliderPos(Slider, 4);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(d.sliderPos(Slider), 4);
    // The right arrow steps by one, 4 to 5, and notifies.
    typeKey(d.control(Slider), Qt::Key_Right);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(d.sliderPos(Slider), 5);
    auto* s = d.controlAs<QSlider>(Slider);
    // Moving the handle while it is held down counts as a drag and notifies again.
    s->setSliderDown(true);
    s->setSliderPosition(8);   // dragging
    EXPECT_EQ(scrolls, 2);
    s->setSliderDown(false);

    auto* spin = d.controlAs<fw::UpDown>(Spin);
    // Each arrow reports a step of +1 up or -1 down, so the handler receives the deltas in click
    // order.
    spin->upArrow()->click();
    spin->downArrow()->click();
    spin->downArrow()->click();
    EXPECT_EQ(steps, (std::vector<int>{1, -1, -1}));
    // Holding the up arrow repeats steps.
    EXPECT_TRUE(spin->upArrow()->autoRepeat());
}

TEST(DialogNotifications, KillFocusFiresWhenTheWindowDeactivates)
{
    TemplateDialog d;
    int lost = 0;
    d.onKillFocus(Edit, [&] { ++lost; });
    d.show();
    // The dialog must be active with the edit focused before another window's activation can take
    // the focus away.
    QApplication::setActiveWindow(&d);
    d.control(Edit)->setFocus();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // GE rather than EQ leaves room for more than one focus loss during deactivation.
    EXPECT_GE(lost, 1);
}

namespace {
// Two fields whose kill-focus runs the whole exchange, as the settings pages do.
struct TwoFieldDialog : fw::Dialog {
    // Builds two 40 by 12 du edits by hand instead of from a template; leaving either one runs
    // updateData(true) over both fields, Edit first, so a bad value is found whichever field is
    // left.
    TwoFieldDialog()
    {
        setTemplateSize(100, 60);
        addEdit(Edit, 5, 5, 40, 12);
        addEdit(Second, 5, 25, 40, 12);
        onKillFocus(Edit, [this] { updateData(true); });
        onKillFocus(Second, [this] { updateData(true); });
    }
    void doDataExchange(fw::DataExchange& dx) override
    {
        // Each field must hold an integer from 0 to 10; a failure produces the message the
        // validation tests expect.
        dx.integer(Edit, a, 0, 10);
        dx.integer(Second, b, 0, 10);
    }
    int a = 0, b = 0;
};
}  // namespace

TEST(ValidationGuard, OnlyOneValidationBoxAtATime)
{
    TwoFieldDialog d;
    d.show();
    QApplication::setActiveWindow(&d);
    // Edit holds 50, outside 0 to 10, while Second holds a valid 3.
    d.setItemText(Edit, "50");
    d.setItemText(Second, "3");
    fw::testing::GTestMessageRecorder boxes;
    // While the box is open the focus moves on, which validates the page again: that second
    // failure shows no box of its own.
    boxes.expect("Please enter an integer between 0 and 10.").whileShown([&] {
        // Inside the action the first box is still open, so each focus move below reruns the
        // exchange while the guard suppresses any further box.
        EXPECT_TRUE(fw::validationBoxPending());
        d.control(Second)->setFocus();
        d.control(Edit)->setFocus();
        d.control(Second)->setFocus();
    });
    // The focus must start on the bad field so that moving to Second fires its kill-focus and the
    // first failing validation.
    d.control(Edit)->setFocus();
    d.control(Second)->setFocus();   // leaving the bad field
    EXPECT_FALSE(fw::validationBoxPending());
    // Exactly one box despite the three extra focus moves made while it was open.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(d.control(Edit)->hasFocus()) << "the box puts the focus on the bad field";
}

TEST(ModalHook, ActsAfterInitAndEndsWithTheIdGiven)
{
    struct Counting : fw::Dialog {
        // Adds the edit during init, so it exists before the base init loads the data into it.
        bool onInitDialog() override
        {
            ++inits;
            addEdit(Edit, 5, 5, 40, 12);
            return fw::Dialog::onInitDialog();
        }
        void doDataExchange(fw::DataExchange& dx) override { dx.integer(Edit, value); }
        int inits = 0;
        int value = 4;
    };
    Counting d;
    {
        // The hook runs once per run, after init; ending with 77 makes runModal return exactly
        // that id.
        fw::ScopedModalHook hook([&](fw::Dialog& dlg) {
            EXPECT_EQ(d.inits, 1);
            EXPECT_EQ(dlg.itemText(Edit), "4") << "acts after the init loaded the data";
            dlg.setItemText(Edit, "9");
            dlg.endDialog(77);
        });
        EXPECT_EQ(d.runModal(), 77);
        EXPECT_EQ(hook.runs(), 1);
    }
    {
        fw::ScopedModalHook hook([](fw::Dialog& dlg) { dlg.onOK(); });
        EXPECT_EQ(d.runModal(), fw::IdOk);
        EXPECT_EQ(d.value, 9);
    }
    {
        fw::ScopedModalHook hook([](fw::Dialog&) {});
        // A hook that ends nothing lets the run finish on its own, reported as IdCancel.
        EXPECT_EQ(d.runModal(), fw::IdCancel) << "not ended by the hook";
    }
}

TEST(DialogTemplateRegistry, FindsTemplatesByNameAndReplacesOnReRegistration)
{
    fw::DialogTemplate t = sample();
    t.name = "RegistryTest";
    fw::registerDialogTemplate(t);
    // The registry is shared by the whole test program, so the count is taken after the first
    // registration rather than assumed.
    const size_t count = fw::dialogTemplates().size();
    ASSERT_NE(fw::findDialogTemplate("RegistryTest"), nullptr);
    EXPECT_EQ(fw::findDialogTemplate("RegistryTest")->find(Edit)->width, 50);
    // controls[2] is the Edit entry; registering again under the same name replaces the entry, so
    // the count stays put and find sees 60.
    t.controls[2].width = 60;
    fw::registerDialogTemplate(t);
    EXPECT_EQ(fw::dialogTemplates().size(), count);
    EXPECT_EQ(fw::findDialogTemplate("RegistryTest")->find(Edit)->width, 60);
    EXPECT_EQ(fw::findDialogTemplate("NoSuchTemplate"), nullptr);
    // find returns null for an id not in the template.
    EXPECT_EQ(fw::findDialogTemplate("RegistryTest")->find(9999), nullptr);
}

TEST(ValidationGuard, TheActionBeforeTheMessageRunsOnceForTheFirstBadField)
{
    TwoFieldDialog d;
    d.setItemText(Edit, "50");
    d.setItemText(Second, "x");
    std::vector<int> before;
    fw::testing::GTestMessageRecorder boxes;
    boxes.expect("Please enter an integer between 0 and 10.").whileShown([&] {
        EXPECT_EQ(before, std::vector<int>{Edit});
    });
    // Builds an exchange by hand with true, as updateData(true) does, without showing the dialog:
    // both fields are bad, yet the action runs only for Edit, the first, before the one message.
    fw::DataExchange dx(d, true);
    dx.beforeFailureMessage([&](int id) { before.push_back(id); });
    d.doDataExchange(dx);
    EXPECT_TRUE(dx.failed());
    EXPECT_EQ(before, std::vector<int>{Edit});
}
