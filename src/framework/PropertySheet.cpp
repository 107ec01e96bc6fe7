/*
 * Builds the property sheet. Pages registered with addPage become tabs in TabRows, and each page's
 * window is made inside the QStackedWidget only when setActivePage first shows that page. create
 * sizes the stack to the largest page template, places the tabs under it and activates the first
 * page. A tab click comes back through onTabChosen, which lets the page being left refuse.
 * Code-driven tab changes block the tab bar's signals so they do not loop back into onTabChosen.
 */
#include "framework/PropertySheet.h"

#include "framework/DialogTemplate.h"
#include "framework/TabRows.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>

namespace fw {
namespace {
constexpr int Margin = 7;   // pixels around the pages and between pages and tabs
}

PropertyPage::PropertyPage(const DialogTemplate& tpl) : Dialog(nullptr), tpl_(tpl)
{
    setWindowFlags(Qt::Widget);
    setAutoDefaultButtons(false);
}

const std::string& PropertyPage::tabTitle() const { return tpl_.title; }

// The created_ flag makes repeated calls do nothing. sheet_ and the parent are set before the
// controls are built, so both are in place when initialise runs last.
void PropertyPage::createWindow(PropertySheet* sheet, QWidget* parent)
{
    if (created_)
        return;
    sheet_ = sheet;
    setParent(parent, Qt::Widget);
    createFromTemplate(tpl_);
    created_ = true;
    initialise();
}

// timers_ forwards each timer to the virtual onTimer. The tab bar's currentChanged reaches
// onTabChosen only while its signals are not blocked, so in practice it carries the user's clicks.
PropertySheet::PropertySheet(QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget(this)), tabs_(new TabRows(this)),
      timers_([this](int id) { onTimer(id); })
{
    tabs_->setObjectName("sheet_tabs");
    connect(tabs_, &TabRows::currentChanged, this, [this](int i) { onTabChosen(i); });
}

// Null entries are skipped because those pages are already deleted. Pages whose window was never
// made were never put in the stack and are left as they are.
PropertySheet::~PropertySheet()
{
    // The pages belong to their owners; take them out of the stack before it goes.
    for (const auto& p : pages_)
        if (p && p->parent() == stack_)
            p->setParent(nullptr);
}

// The tab is added with the tab bar's signals blocked, so a currentChanged that the addition may
// emit does not reach onTabChosen before the sheet is created.
void PropertySheet::addPage(PropertyPage* page)
{
    pages_.push_back(page);
    QSignalBlocker block(tabs_);
    tabs_->addTab(QString::fromStdString(page->tabTitle()));
}

// Returns null for an index outside 0..pageCount()-1, and also for a page that was deleted, since
// its QPointer then reads null.
PropertyPage* PropertySheet::page(int index) const
{
    return index >= 0 && index < pageCount() ? pages_[size_t(index)] : nullptr;
}

int PropertySheet::indexOf(const PropertyPage* page) const
{
    for (int i = 0; i < pageCount(); ++i)
        if (pages_[size_t(i)] == page)
            return i;
    return -1;
}

// The stack's geometry minus its frame on every side; create places the stack so that this inner
// area starts at (Margin, Margin).
QRect PropertySheet::pageRect() const
{
    const int f = stack_->frameWidth();
    return stack_->geometry().adjusted(f, f, -f, -f);
}

// Example: with a frame width of 1 and a largest page of 200x150 pixels, the stack goes at (6,6)
// with size 202x152. The tabs go at y = 7+150+1 = 158. With tabs 20 pixels high, the sheet is 214
// wide and 7+150+1+20+7 = 185 high.
void PropertySheet::create(int first)
{
    if (created_)
        return;
    // The flag is set before setActivePage runs; setActivePage calls create while the sheet is not
    // created, so setting it first stops that recursion.
    created_ = true;
    int w = 0, h = 0;
    // Deleted pages count for nothing. Width and height come from the templates' dialog units, and
    // the largest of each is taken separately, so they may come from different pages.
    for (const auto& p : pages_) {
        if (!p)
            continue;
        w = std::max(w, duToPixelsX(p->pageTemplate().width));
        h = std::max(h, duToPixelsY(p->pageTemplate().height));
    }
    // The pages in a frame, the frame outside their area.
    stack_->setFrameShape(QFrame::StyledPanel);
    const int f = stack_->frameWidth();
    stack_->setGeometry(Margin - f, Margin - f, w + 2 * f, h + 2 * f);
    const int tabHeight = tabs_->heightForWidth(w);
    tabs_->setGeometry(Margin, Margin + h + f, w, tabHeight);
    resize(w + 2 * Margin, Margin + h + f + tabHeight + Margin);
    // An out-of-range `first` is clamped. With no pages, index 0 gives a null page and
    // setActivePage returns false without activating anything.
    setActivePage(std::clamp(first, 0, std::max(0, pageCount() - 1)));
    onInitSheet();
}

bool PropertySheet::setActivePage(int index, bool validateLeaving)
{
    PropertyPage* next = page(index);
    if (!next)
        return false;
    // Activating before create builds the sheet first with this index as its first page. create's
    // own setActivePage then does the work, and this call returns at the index == active_ check.
    if (!created_)
        create(index);
    // Choosing the page that is already active does nothing, not even onSetActive.
    if (index == active_) {
        return true;
    }
    if (validateLeaving) {
        PropertyPage* leaving = activePage();
        // A page without a window was never shown, so it is not asked. On refusal the tab bar has
        // already moved to the clicked tab, so it is set back to active_ with signals blocked.
        if (leaving && leaving->hasWindow() && !leaving->onKillActive()) {
            QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(active_);
            return false;
        }
    }
    // On first activation, createWindow builds and initialises the page as a child of the stack,
    // which is before the onSetActive below.
    if (!next->hasWindow()) {
        next->createWindow(this, stack_);
        stack_->addWidget(next);
    }
    // active_ is set before onSetActive, so activeIndex and activePage name the new page inside
    // that call.
    active_ = index;
    stack_->setCurrentWidget(next);
    {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    next->onSetActive();
    return true;
}

void PropertySheet::onTabChosen(int index)
{
    // A tab change that arrives while a switch is running, for example from a page's onKillActive
    // or onSetActive, is ignored instead of starting a nested switch.
    if (switching_)
        return;
    switching_ = true;
    setActivePage(index, true);
    switching_ = false;
}

QPushButton* PropertySheet::addSheetButton(int id, const std::string& text, const QRect& pixels,
                                           bool enabled)
{
    auto* b = new QPushButton(QString::fromStdString(text), this);
    b->setGeometry(pixels);
    b->setEnabled(enabled);
    b->setAutoDefault(false);
    // For example, id 3 gives the object name "ctl_3". Adding a second button with the same id
    // replaces the map entry, and the earlier button stays as a child of the sheet.
    b->setObjectName(QStringLiteral("ctl_%1").arg(id));
    b->show();
    buttons_[id] = b;
    connect(b, &QPushButton::clicked, this, [this, id] { onButton(id); });
    return b;
}

QPushButton* PropertySheet::button(int id) const
{
    auto it = buttons_.find(id);
    // Returns null once the button is deleted, the same as for an id that was never added.
    return it == buttons_.end() ? nullptr : it->second.data();
}

void PropertySheet::enableButton(int id, bool enabled)
{
    if (QPushButton* b = button(id))
        b->setEnabled(enabled);
}

bool PropertySheet::isButtonEnabled(int id) const
{
    QPushButton* b = button(id);
    return b && b->isEnabled();
}

// Only the sheet's height grows; the stack and the tabs keep their places.
void PropertySheet::growBottom(int pixels) { resize(width(), height() + pixels); }

}  // namespace fw
