#pragma once
// The toolbar: one button per command, each its own action (not shared with the menu items).
// A click runs the command and never changes the button's check by itself; enable and check
// are set by id, by the idle update or directly by the program.
#include "framework/Command.h"

#include <QIcon>
#include <QToolBar>
#include <map>
#include <string>

namespace fw {

class CommandHost;

class ToolBar : public QToolBar {
    Q_OBJECT
public:
    ToolBar(CommandHost& host, QWidget* parent = nullptr);

    QAction* addButton(CommandId id, const std::string& text, const QIcon& icon = {});
    void setButtonEnabled(CommandId id, bool enabled);
    void setButtonChecked(CommandId id, bool checked);
    bool isButtonEnabled(CommandId id) const;
    bool isButtonChecked(CommandId id) const;
    QAction* buttonAction(CommandId id) const;
    // As a user's click: runs the command when the button is enabled.
    bool click(CommandId id);
    // Runs the update handler of button `id` (no such button: nothing).
    void updateButton(CommandId id);
    // Runs the update handlers of every button.
    void updateButtons();

protected:
    // The mouse left the bar: the message pane shows its idle text again.
    void leaveEvent(QEvent* event) override;

private:
    CommandHost& host_;
    std::map<CommandId, QAction*> buttons_;
    std::vector<CommandId> order_;
};

}  // namespace fw
