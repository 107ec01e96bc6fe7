/*
 * Turns MenuEntry descriptions into QMenu trees whose actions carry their command id as a dynamic
 * property. Choosing an item calls the host's executeCommand, and hovering shows its prompt.
 * Opening a menu runs updateMenuItems, which applies commandState to each item, and closing it
 * restores the idle prompt. actionCommand and findMenuCommand read the property back to find items
 * by id.
 */
#include "framework/Menu.h"

#include "framework/StringTable.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace fw {
namespace {
const char* const commandProperty = "fwCommand";
}

QString toQString(const std::string& s) { return QString::fromStdString(s); }

MenuEntry menuItem(CommandId id, std::string text)
{
    return MenuEntry{MenuEntry::Kind::Item, id, std::move(text), {}};
}

MenuEntry menuSeparator() { return MenuEntry{MenuEntry::Kind::Separator, 0, {}, {}}; }

MenuEntry menuPopup(std::string text, std::vector<MenuEntry> items)
{
    return MenuEntry{MenuEntry::Kind::Popup, 0, std::move(text), std::move(items)};
}

// An id without a string gives an empty prompt. A text without a newline is used whole, because
// find gives npos and substr then takes everything.
std::string commandPrompt(CommandId id)
{
    const std::string* text = findString(id);
    return text ? text->substr(0, text->find('\n')) : std::string();
}

// The connections use the action as context, so they end with it. The host is captured by
// reference and must outlive the menu.
QAction* addMenuCommand(QMenu* menu, CommandId id, const std::string& text, CommandHost& host,
                        QAction* before)
{
    auto* action = new QAction(toQString(text), menu);
    action->setProperty(commandProperty, id);
    // Qt's own status tip of a hovered item shows the same prompt and clears it on leaving.
    action->setStatusTip(toQString(commandPrompt(id)));
    QObject::connect(action, &QAction::triggered, action, [&host, id] { host.executeCommand(id); });
    QObject::connect(action, &QAction::hovered, action, [&host, id] { host.showPrompt(id); });
    menu->insertAction(before, action);
    return action;
}

// Submenus are parented to their enclosing menu, so deleting the top menu deletes the whole tree,
// and each submenu updates itself as it opens.
QMenu* buildPopup(const MenuEntry& popup, CommandHost& host, QWidget* parent)
{
    auto* menu = new QMenu(toQString(popup.text), parent);
    for (const MenuEntry& e : popup.items) {
        switch (e.kind) {
        case MenuEntry::Kind::Item: addMenuCommand(menu, e.id, e.text, host); break;
        case MenuEntry::Kind::Separator: menu->addSeparator(); break;
        case MenuEntry::Kind::Popup: menu->addMenu(buildPopup(e, host, menu)); break;
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &host] { updateMenuItems(menu, host); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [&host] { host.showIdlePrompt(); });
    return menu;
}

// A null action, or one without the property such as a separator, gives 0.
CommandId actionCommand(const QAction* action)
{
    if (!action)
        return 0;
    QVariant v = action->property(commandProperty);
    return v.isValid() ? v.toInt() : 0;
}

// The check state is set only when the handler gave one, so otherwise the check mark stays as it
// was.
void applyToAction(QAction* action, const CommandUi& ui)
{
    action->setEnabled(ui.enabled());
    if (auto checked = ui.checkedState()) {
        action->setCheckable(true);
        action->setChecked(*checked);
    }
    if (ui.text())
        action->setText(toQString(*ui.text()));
}

void updateMenuItems(QMenu* menu, CommandHost& host)
{
    // Update handlers may add or remove items (the recent-file list does): each pass works on a
    // copy, and the items a pass added get their own update in the next one.
    std::vector<QPointer<QAction>> updated;
    // Ends when a pass finds no item that has not been updated. A QPointer nulled by a handler's
    // removal is skipped, and the second null check covers a handler that deletes the very item it
    // updates.
    for (;;) {
        std::vector<QPointer<QAction>> actions;
        for (QAction* a : menu->actions())
            if (std::find(updated.begin(), updated.end(), a) == updated.end())
                actions.emplace_back(a);
        if (actions.empty())
            return;
        for (auto& a : actions) {
            updated.push_back(a);
            if (!a)
                continue;
            CommandId id = actionCommand(a);
            if (id == 0)
                continue;
            CommandUi ui = host.commandState(id, menu, a);
            if (a)
                applyToAction(a, ui);
        }
    }
}

// Depth first: each item is checked before its submenu, and the first match in that order wins.
QAction* findMenuCommand(QMenu* menu, CommandId id)
{
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (actionCommand(a) == id)
            return a;
        if (QAction* inner = findMenuCommand(a->menu(), id))
            return inner;
    }
    return nullptr;
}

}  // namespace fw
