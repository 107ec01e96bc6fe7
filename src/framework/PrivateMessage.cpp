/*
 * Delivers posted messages through a custom event type. postPrivateMessage queues a MessageEvent
 * to the target. A MessageMap child, made on the first registration, filters that event type on
 * its parent and calls the handlers registered for the message's id. Because the map is the
 * target's child, its handlers are destroyed along with the target.
 */
#include "framework/PrivateMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <map>
#include <vector>

namespace fw {
namespace {

QEvent::Type messageEventType()
{
    // The type is registered once, so posting and filtering always agree on it.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

struct MessageEvent : QEvent {
    MessageEvent(int m, unsigned long w, long l) : QEvent(messageEventType()), msg(m), wParam(w), lParam(l) {}
    int msg;
    unsigned long wParam;
    long lParam;
};

// Sits on the target as a child and an event filter.
class MessageMap : public QObject {
public:
    explicit MessageMap(QObject* target) : QObject(target)
    {
        setObjectName("fw_private_messages");
        target->installEventFilter(this);
    }
    std::map<int, std::vector<MessageHandler>> handlers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != messageEventType())
            return false;
        auto* m = static_cast<MessageEvent*>(event);
        auto it = handlers.find(m->msg);
        if (it != handlers.end()) {
            // The handlers are called from a copy, so a handler that registers more handlers for
            // the same id does not disturb the loop.
            auto copy = it->second;
            for (auto& h : copy)
                h(m->wParam, m->lParam);
        }
        // Every message event is consumed here, whether or not any handler was registered for its
        // id.
        return true;
    }
};

MessageMap* mapOf(QObject* target)
{
    // The map is found by its object name and then checked by type; a target without one gets a
    // new map.
    for (QObject* child : target->children())
        if (child->objectName() == "fw_private_messages")
            if (auto* map = dynamic_cast<MessageMap*>(child))
                return map;
    return new MessageMap(target);
}

}  // namespace

void onPrivateMessage(QObject* target, int msg, MessageHandler handler)
{
    if (target)
        mapOf(target)->handlers[msg].push_back(std::move(handler));
}

void postPrivateMessage(QObject* target, int msg, unsigned long wParam, long lParam)
{
    if (target)
        QCoreApplication::postEvent(target, new MessageEvent(msg, wParam, lParam));
}

}  // namespace fw
