#pragma once
// Commands by numeric id: targets that handle them, update handlers that set their enabled,
// checked and text state, and the route a command takes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace fw {

using CommandId = int;

// The state an update handler sets for one command. Where it comes from (menu item, toolbar
// button, status pane) is told by the pointers, which may be null.
class CommandUi {
public:
    explicit CommandUi(CommandId id) : id_(id) {}
    CommandId id() const { return id_; }
    void enable(bool on = true) { enabled_ = on; }
    void check(bool on = true) { checked_ = on; }
    void setText(const std::string& text) { text_ = text; }
    bool enabled() const { return enabled_; }
    bool checked() const { return checked_.value_or(false); }
    const std::optional<std::string>& text() const { return text_; }
    bool checkSet() const { return checked_.has_value(); }
    std::optional<bool> checkedState() const { return checked_; }

    QMenu* menu = nullptr;      // the menu being opened, for a menu item
    QAction* action = nullptr;  // the menu item or toolbar action

private:
    CommandId id_;
    bool enabled_ = true;
    std::optional<bool> checked_;
    std::optional<std::string> text_;
};

// Something that handles commands. Handlers are looked up in the order they were added; the
// first entry for an id wins. The framework's own handlers of a class come after every handler
// that the program adds, so the program's take precedence.
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(CommandId)>;
    using UpdateHandler = std::function<void(CommandUi&)>;

    virtual ~CommandTarget() = default;

    void onCommand(CommandId id, Handler handler);
    void onCommandRange(CommandId first, CommandId last, RangeHandler handler);
    void onUpdate(CommandId id, UpdateHandler handler);
    void onUpdateRange(CommandId first, CommandId last, UpdateHandler handler);

    // Runs the handler of `id`; false when this target has none.
    virtual bool dispatchCommand(CommandId id);
    // Runs the update handler of `id`; false when this target has none.
    virtual bool updateCommand(CommandUi& ui);
    bool hasCommand(CommandId id) const;

protected:
    // Handlers of the framework's own classes, searched after the program's.
    void onFrameworkCommand(CommandId id, Handler handler);
    void onFrameworkUpdate(CommandId id, UpdateHandler handler);

private:
    struct Entry {
        CommandId first, last;
        RangeHandler command;
        UpdateHandler update;
    };
    const Entry* findCommand(CommandId id) const;
    const Entry* findUpdate(CommandId id) const;
    std::vector<Entry> entries_;
    std::vector<Entry> frameworkEntries_;
};

// A route: the targets a command visits in order (null entries are skipped).
using CommandRoute = std::vector<CommandTarget*>;

// The state of `id` for display: the first update handler on the route decides; without one,
// the command is enabled when a handler exists on the route and disabled otherwise.
CommandUi queryCommand(const CommandRoute& route, CommandId id, QMenu* menu = nullptr,
                       QAction* action = nullptr);
// Runs `id` as a menu choice would: refused when an update handler on the route disables it;
// otherwise the first handler on the route runs. Returns whether a handler ran.
bool executeCommand(const CommandRoute& route, CommandId id);

}  // namespace fw
