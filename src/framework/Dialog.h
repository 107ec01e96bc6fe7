#pragma once
// Dialogs laid out in dialog units. The base units are fixed so that every machine gets the
// same pixels: x pixels = du * 6 / 4, y pixels = du * 13 / 8 (rounded to nearest), the units of
// the dialog font (DialogFont.h). Controls are kept by id (objectName "ctl_<id>");
// notifications and data exchange go by id too. A dialog is built either control by control
// (the add... calls) or from a DialogTemplate (createFromTemplate, see DialogTemplate.h).
//
// Notification rules:
// - onClicked fires for the user's clicks (and click()), never for a check set by code;
// - onChange fires for typed text and for a different text set by code, never for the same text;
// - onSelChange fires for the user's choices in a list or drop-down only;
// - onKillFocus fires when the control loses the focus, also when the window deactivates;
// - onScroll fires while a slider is dragged or stepped by the user, never for setSliderPos;
// - onStep fires for each step of an up-down control with +1 (up) or -1 (down).
#include "framework/Timers.h"

#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace fw {

class DataExchange;
class UpDown;
struct DialogTemplate;

constexpr int IdOk = 1;
constexpr int IdCancel = 2;

// Dialog-unit conversion with the fixed base units.
int duToPixelsX(int du);
int duToPixelsY(int du);
QRect duToPixels(int x, int y, int width, int height);

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr);
    ~Dialog() override;

    // The template: client size and (for windows of their own) position, in dialog units. A
    // window of its own is made wider than its template where its title would not fit its
    // caption; the controls keep their places.
    void setTemplateSize(int widthDu, int heightDu);
    void setTemplateTitle(const std::string& title);
    // Push buttons added afterwards are not default buttons unless marked (tool windows).
    void setAutoDefaultButtons(bool on) { autoDefault_ = on; }

    // Controls at dialog-unit rectangles. Ids are the program's control ids.
    QPushButton* addButton(int id, const std::string& text, int x, int y, int w, int h,
                           bool isDefault = false);
    // A push-like check box: a click toggles it before the click notification.
    QPushButton* addToggleButton(int id, const std::string& text, int x, int y, int w, int h);
    QLabel* addLabel(int id, const std::string& text, int x, int y, int w, int h);
    QLineEdit* addEdit(int id, int x, int y, int w, int h);
    QPlainTextEdit* addMultiLineEdit(int id, int x, int y, int w, int h);
    QCheckBox* addCheckBox(int id, const std::string& text, int x, int y, int w, int h);
    // A radio button; startsGroup begins a new group of mutually exclusive buttons.
    QRadioButton* addRadio(int id, const std::string& text, int x, int y, int w, int h,
                           bool startsGroup = false);
    QComboBox* addComboBox(int id, int x, int y, int w, int h);
    QListWidget* addListBox(int id, int x, int y, int w, int h);
    QGroupBox* addGroupBox(int id, const std::string& text, int x, int y, int w, int h);
    // A trackbar; a vertical one has its minimum at the top.
    QSlider* addSlider(int id, bool vertical, int x, int y, int w, int h);
    // An up-down control without a buddy.
    UpDown* addUpDown(int id, int x, int y, int w, int h);
    // Any other widget.
    QWidget* addControl(int id, QWidget* widget, int x, int y, int w, int h);

    // Builds the template: size, title and every control in template order (tab order, group
    // boxes behind their controls, label mnemonics focusing the next control, list data).
    void createFromTemplate(const DialogTemplate& tpl);

    QWidget* control(int id) const;
    template <typename T>
    T* controlAs(int id) const { return qobject_cast<T*>(control(id)); }

    // Text of an edit, label, button or combo box.
    std::string itemText(int id) const;
    // Sets a text; an edit whose text is the same is left alone (no change notification).
    void setItemText(int id, const std::string& text);
    void enableItem(int id, bool enabled);
    bool isItemChecked(int id) const;
    void setItemChecked(int id, bool checked);
    // Selection of a list or combo box; setting it sends no selection notification.
    int listIndex(int id) const;
    void setListIndex(int id, int index);
    // List contents of a list or drop-down; items are shown as they stand.
    void setListItems(int id, const std::vector<std::string>& items);
    void addListItem(int id, const std::string& item);
    // Deletes one item; the list is left with no selection.
    void deleteListItem(int id, int index);
    int listCount(int id) const;
    std::string listItemText(int id, int index) const;
    // Checks the button `index` of `ids` and clears the others; -1 clears them all.
    void setRadioChoice(const std::vector<int>& ids, int index);
    // Index of the checked button of `ids`, -1 for none.
    int radioChoice(const std::vector<int>& ids) const;
    // Sliders: range and position set by code send no notification.
    void setSliderRange(int id, int min, int max);
    void setSliderPos(int id, int pos);
    int sliderPos(int id) const;
    void showItem(int id, bool shown);
    bool isItemEnabled(int id) const;

    // Notifications. onChange: an edit's text changed (typed, or replaced by a different
    // text). onSelChange: the user chose in a list or combo box (never for code). onClicked: a
    // button, check box or radio button was clicked. onKillFocus: an edit lost the focus.
    void onClicked(int id, std::function<void()> handler);
    void onChange(int id, std::function<void()> handler);
    void onSelChange(int id, std::function<void()> handler);
    void onKillFocus(int id, std::function<void()> handler);
    void onScroll(int id, std::function<void()> handler);
    void onStep(int id, std::function<void(int delta)> handler);

    // Data exchange: load (save = false) puts values into the controls; save reads and
    // validates them and stops at the first bad field. Returns false when a field was bad.
    virtual void doDataExchange(DataExchange& /*dx*/) {}
    bool updateData(bool save = true);

    // Initialisation before the dialog is shown: default loads the data (updateData(false)).
    virtual bool onInitDialog();
    // OK: default saves and validates, then ends with IdOk. Cancel: ends with IdCancel.
    virtual void onOK();
    virtual void onCancel();
    // Ends the dialog (a modeless one hides).
    void endDialog(int result);

    // Runs the dialog modally: onInitDialog, then the dialog's own loop. Returns IdOk or IdCancel.
    int runModal();
    // Runs onInitDialog once (for modeless use); later calls do nothing.
    void initialise();
    // Tests replace the dialog's own loop: the runner gets the initialised dialog, may fill
    // and press its controls (onOK, onCancel) and returns the result. Null restores the loop.
    using ModalRunner = std::function<int(Dialog&)>;
    static void setModalRunner(ModalRunner runner);
    static ModalRunner modalRunnerInForce();
    // The id the dialog was last ended with (endDialog), 0 when it has not been ended.
    int endedWith() const { return endedWith_; }

    TimerSet& timers() { return timers_; }
    virtual void onTimer(int /*id*/) {}

    void accept() override { onOK(); }
    void reject() override { onCancel(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* place(int id, QWidget* widget, int x, int y, int w, int h);
    // The fixed size: the template's, widened for the caption.
    void fitTemplateSize();
    QSize templateSize_;
    std::map<int, QWidget*> controls_;
    std::map<int, std::vector<std::function<void()>>> killFocus_;
    QButtonGroup* radioGroup_ = nullptr;
    bool autoDefault_ = true;
    bool initialised_ = false;
    bool settingList_ = false;
    int endedWith_ = 0;
    TimerSet timers_;
};

}  // namespace fw
