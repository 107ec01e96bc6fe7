#pragma once
// A property sheet: pages on tabs at the bottom (in several rows when the titles need them),
// and buttons of the sheet's own placed in pixels. The page objects live as long as the sheet;
// a page's window (its controls from its template and its onInitDialog) is made the first time
// the page is activated, so initialisation always runs before the page's first onSetActive.
#include "framework/Dialog.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

class QPushButton;
class QStackedWidget;

namespace fw {

struct DialogTemplate;
class PropertySheet;
class TabRows;

class PropertyPage : public Dialog {
    Q_OBJECT
public:
    // The template gives the page's size, its controls and its tab title; it must outlive the page.
    explicit PropertyPage(const DialogTemplate& tpl);

    const std::string& tabTitle() const;
    const DialogTemplate& pageTemplate() const { return tpl_; }
    // The page's window exists: its controls are built and it has been initialised.
    bool hasWindow() const { return created_; }
    PropertySheet* sheet() const { return sheet_; }

    // After the page became the active one (and after its initialisation the first time).
    virtual void onSetActive() {}
    // Before another page becomes active: false keeps this page (default: validate the page).
    virtual bool onKillActive() { return updateData(true); }

private:
    friend class PropertySheet;
    void createWindow(PropertySheet* sheet, QWidget* parent);
    const DialogTemplate& tpl_;
    PropertySheet* sheet_ = nullptr;
    bool created_ = false;
};

class PropertySheet : public QWidget {
    Q_OBJECT
public:
    explicit PropertySheet(QWidget* parent = nullptr);
    ~PropertySheet() override;

    // Pages in tab order; not owned (they are usually members of the derived sheet).
    void addPage(PropertyPage* page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* page(int index) const;
    int activeIndex() const { return active_; }
    PropertyPage* activePage() const { return page(active_); }
    // The index of `page`, -1 when it is not one of the sheet's.
    int indexOf(const PropertyPage* page) const;

    // Makes the sheet's window: sizes it to the largest page plus the tabs, creates and
    // activates the page `first`, then onInitSheet. Later calls do nothing.
    void create(int first = 0);
    // Makes page `index` the active one, creating its window the first time. With
    // `validateLeaving` the page being left may refuse (onKillActive false); the result is false
    // then and that page stays. The user's tab clicks validate; code usually does not.
    bool setActivePage(int index, bool validateLeaving = false);

    // A push button of the sheet's own at a rectangle in pixels; its click goes to
    // onButton(id). Buttons are looked up by id; a missing one is not an error.
    QPushButton* addSheetButton(int id, const std::string& text, const QRect& pixels, bool enabled);
    QPushButton* button(int id) const;
    // Enables or disables a button; does nothing when the button is not made yet or is gone.
    void enableButton(int id, bool enabled);
    bool isButtonEnabled(int id) const;

    // Grows the sheet by `pixels` at the bottom (room for the sheet's own buttons).
    void growBottom(int pixels);
    TabRows* tabBar() const { return tabs_; }
    // The rectangle the pages occupy, in the sheet's coordinates.
    QRect pageRect() const;

    // The sheet's timers (id and interval chosen by the caller).
    TimerSet& timers() { return timers_; }

protected:
    virtual void onInitSheet() {}
    virtual void onButton(int /*id*/) {}
    virtual void onTimer(int /*id*/) {}

private:
    void onTabChosen(int index);
    std::vector<QPointer<PropertyPage>> pages_;   // a page may go before the sheet
    std::map<int, QPointer<QPushButton>> buttons_;
    QStackedWidget* stack_;
    TabRows* tabs_;
    int active_ = -1;
    bool created_ = false;
    bool switching_ = false;
    TimerSet timers_;
};

}  // namespace fw
