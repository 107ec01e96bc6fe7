/*
 * Keeps each target's handler tables and walks a route of targets. Every registration appends an
 * entry for a range of ids, a single id being a range of one, holding either a command or an
 * update handler. Lookups scan the program's entries, then the framework's, and the first match
 * wins. Query and execution go target by target along the route.
 */
#include "framework/Command.h"

namespace fw {

void CommandTarget::onCommand(CommandId id, Handler handler)
{
    // A single-id handler is wrapped to take the id and ignore it.
    entries_.push_back({id, id, [h = std::move(handler)](CommandId) { h(); }, {}});
}

void CommandTarget::onCommandRange(CommandId first, CommandId last, RangeHandler handler)
{
    entries_.push_back({first, last, std::move(handler), {}});
}

void CommandTarget::onUpdate(CommandId id, UpdateHandler handler)
{
    entries_.push_back({id, id, {}, std::move(handler)});
}

void CommandTarget::onUpdateRange(CommandId first, CommandId last, UpdateHandler handler)
{
    entries_.push_back({first, last, {}, std::move(handler)});
}

void CommandTarget::onFrameworkCommand(CommandId id, Handler handler)
{
    frameworkEntries_.push_back({id, id, [h = std::move(handler)](CommandId) { h(); }, {}});
}

void CommandTarget::onFrameworkUpdate(CommandId id, UpdateHandler handler)
{
    frameworkEntries_.push_back({id, id, {}, std::move(handler)});
}

const CommandTarget::Entry* CommandTarget::findCommand(CommandId id) const
{
    for (const auto* list : {&entries_, &frameworkEntries_})
        for (const auto& e : *list)
            if (e.command && id >= e.first && id <= e.last)
                return &e;
    return nullptr;
}

const CommandTarget::Entry* CommandTarget::findUpdate(CommandId id) const
{
    for (const auto* list : {&entries_, &frameworkEntries_})
        for (const auto& e : *list)
            if (e.update && id >= e.first && id <= e.last)
                return &e;
    return nullptr;
}

bool CommandTarget::dispatchCommand(CommandId id)
{
    const Entry* e = findCommand(id);
    if (!e)
        return false;
    // A handler that registers more entries may reallocate the vector, which would free the
    // function it is running from; the copy keeps it alive.
    auto handler = e->command;   // the handler may change the table
    handler(id);
    return true;
}

bool CommandTarget::updateCommand(CommandUi& ui)
{
    const Entry* e = findUpdate(ui.id());
    if (!e)
        return false;
    auto handler = e->update;
    handler(ui);
    return true;
}

bool CommandTarget::hasCommand(CommandId id) const { return findCommand(id) != nullptr; }

CommandUi queryCommand(const CommandRoute& route, CommandId id, QMenu* menu, QAction* action)
{
    CommandUi ui(id);
    ui.menu = menu;
    ui.action = action;
    // The first target with an update handler decides the whole state; later targets are not
    // asked.
    for (CommandTarget* t : route)
        if (t && t->updateCommand(ui))
            return ui;
    bool handled = false;
    for (CommandTarget* t : route)
        if (t && t->hasCommand(id))
            handled = true;
    // With no update handler, a command shows enabled only when some target handles it: no handler
    // anywhere shows it disabled.
    ui.enable(handled);
    return ui;
}

bool executeCommand(const CommandRoute& route, CommandId id)
{
    CommandUi ui(id);
    // With no update handler on the route the state stays enabled, so the command goes on to
    // dispatch. The target that runs it need not be the one whose update handler allowed it.
    for (CommandTarget* t : route)
        if (t && t->updateCommand(ui))
            break;
    if (!ui.enabled())
        return false;
    for (CommandTarget* t : route)
        if (t && t->dispatchCommand(id))
            return true;
    return false;
}

}  // namespace fw
