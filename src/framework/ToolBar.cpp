/*
 * Each button is its own checkable QAction, kept by command id in a map and in creation order.
 * Clicks, hovers and leaving the bar go to the CommandHost. The program owns the check: a click
 * undoes Qt's own toggle, setButtonChecked changes it with signals blocked, and updateButtons asks
 * the host for every button's state in creation order.
 */
#include "framework/ToolBar.h"

#include "framework/Menu.h"
#include "framework/StringTable.h"

#include <QAction>
#include <QSignalBlocker>

namespace fw {

ToolBar::ToolBar(CommandHost& host, QWidget* parent) : QToolBar(parent), host_(host)
{
    setMovable(false);
}

QAction* ToolBar::addButton(CommandId id, const std::string& text, const QIcon& icon)
{
    auto* action = new QAction(icon, toQString(text), this);
    action->setCheckable(true);
    // The string table holds "prompt\ntooltip" for a command.
    const std::string* prompt = findString(id);
    // A tooltip is set only when the text has a newline: "Open a file\nOpen" gives the tooltip
    // "Open".
    auto nl = prompt ? prompt->find('\n') : std::string::npos;
    if (nl != std::string::npos)
        action->setToolTip(toQString(prompt->substr(nl + 1)));
    action->setStatusTip(toQString(commandPrompt(id)));
    connect(action, &QAction::triggered, this, [this, action, id](bool checked) {
        {
            // A click must not change the check: only the program sets it.
            QSignalBlocker block(action);
            // triggered arrives after Qt has already toggled the check, so setting !checked
            // restores the state from before the click; the blocker keeps that from sending a
            // further signal.
            action->setChecked(!checked);
        }
        host_.executeCommand(id);
    });
    connect(action, &QAction::hovered, this, [this, id] { host_.showPrompt(id); });
    addAction(action);
    buttons_[id] = action;
    order_.push_back(id);
    return action;
}

void ToolBar::leaveEvent(QEvent* event)
{
    QToolBar::leaveEvent(event);
    host_.showIdlePrompt();
}

QAction* ToolBar::buttonAction(CommandId id) const
{
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void ToolBar::setButtonEnabled(CommandId id, bool enabled)
{
    if (QAction* a = buttonAction(id))
        a->setEnabled(enabled);
}

void ToolBar::setButtonChecked(CommandId id, bool checked)
{
    if (QAction* a = buttonAction(id)) {
        // Blocked so that a change made by the program sends no toggled signal.
        QSignalBlocker block(a);
        a->setChecked(checked);
    }
}

bool ToolBar::isButtonEnabled(CommandId id) const
{
    QAction* a = buttonAction(id);
    return a && a->isEnabled();
}

bool ToolBar::isButtonChecked(CommandId id) const
{
    QAction* a = buttonAction(id);
    return a && a->isChecked();
}

bool ToolBar::click(CommandId id)
{
    QAction* a = buttonAction(id);
    // Unknown or disabled buttons run nothing and give false.
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void ToolBar::updateButton(CommandId id)
{
    QAction* a = buttonAction(id);
    if (!a)
        return;
    CommandUi ui = host_.commandState(id, nullptr, a);
    a->setEnabled(ui.enabled());
    // The check changes only when the host's state names one; otherwise it stays as it was.
    if (auto checked = ui.checkedState())
        setButtonChecked(id, *checked);
}

void ToolBar::updateButtons()
{
    for (CommandId id : order_)
        updateButton(id);
}

}  // namespace fw
