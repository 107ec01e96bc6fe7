#pragma once
// Menus built from a plain description. Every item carries its command id; choosing it runs
// the command through its host, and opening a menu runs the update handlers of its items.
#include "framework/Command.h"

#include <QString>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace fw {

// Executes commands and tells their state; the main frame is the host of its menus and bars.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Runs the command as a menu choice would (refused while it is disabled).
    virtual bool executeCommand(CommandId id) = 0;
    // Runs the update handlers for one command.
    virtual CommandUi commandState(CommandId id, QMenu* menu = nullptr, QAction* action = nullptr) = 0;
    // Shows a text in the message pane (the prompt of a highlighted item).
    virtual void showPrompt(CommandId) {}
    // The message pane's idle text again (a menu closed, the mouse left a bar).
    virtual void showIdlePrompt() {}
};

// One entry of a menu description. Texts may carry '&' mnemonics and "\t" accelerator text.
struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    CommandId id = 0;
    std::string text;
    std::vector<MenuEntry> items;   // of a popup
};
using MenuSpec = std::vector<MenuEntry>;   // the popups of a menu bar, left to right

MenuEntry menuItem(CommandId id, std::string text);
MenuEntry menuSeparator();
MenuEntry menuPopup(std::string text, std::vector<MenuEntry> items);

// Builds a popup (with nested popups) owned by `parent`.
QMenu* buildPopup(const MenuEntry& popup, CommandHost& host, QWidget* parent);
// Adds one command item to `menu`, before `before` when given.
QAction* addMenuCommand(QMenu* menu, CommandId id, const std::string& text, CommandHost& host,
                        QAction* before = nullptr);
// The command id an action carries, 0 for none.
CommandId actionCommand(const QAction* action);
// Runs the update handlers of every item of `menu` and shows the results.
void updateMenuItems(QMenu* menu, CommandHost& host);
// Applies an update result to an action: enabled, check mark, text.
void applyToAction(QAction* action, const CommandUi& ui);
// Finds the item of `id` in `menu` and its submenus.
QAction* findMenuCommand(QMenu* menu, CommandId id);

QString toQString(const std::string& s);
// The prompt of a command: the first line of its string-table text.
std::string commandPrompt(CommandId id);

}  // namespace fw
