/*
 * Shows messages through a replaceable MessageService. messageService() returns the installed
 * service, or else the built-in one that runs a modal QMessageBox, and messageBox() fills a
 * MessageRequest for it. makeMessageBox maps the request's icon and button set to their
 * QMessageBox counterparts and widens the box so its caption fits. setMessageService(nullptr)
 * returns to the built-in service.
 */
#include "framework/MessageBox.h"

#include "framework/CaptionWidth.h"
#include "framework/StringTable.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace fw {
namespace {

class QtMessageService : public MessageService {
public:
    // Maps the clicked standard button to an answer; every other result becomes Ok.
    MsgAnswer show(const MessageRequest& r) override
    {
        std::unique_ptr<QMessageBox> box = makeMessageBox(r);
        switch (box->exec()) {
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        default: return MsgAnswer::Ok;
        }
    }
};

// The built-in service is a file-scope object, and current stays null until a service is
// installed.
QtMessageService qtService;
MessageService* current = nullptr;
}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& r)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowModality(Qt::ApplicationModal);
    // A message box's caption has only its close box.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // An empty caption falls back to the application name.
    box->setWindowTitle(r.caption.empty() ? QApplication::applicationName()
                                          : QString::fromStdString(r.caption));
    box->setText(QString::fromStdString(r.text));
    switch (r.icon) {
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons buttons;
    switch (r.buttons) {
    case MsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MsgButtons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box->setStandardButtons(buttons);
    // The box sizes itself to its layout: a short text must not cut the caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(captionWidth(*box, box->windowTitle()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // The spacer added above takes a new last row spanning every column, with the caption's width,
    // so it sets a minimum width for the whole box. The box is returned unshown, owned by the
    // caller.
    return box;
}

MessageService& messageService() { return current ? *current : qtService; }
void setMessageService(MessageService* service) { current = service; }
MessageService* installedMessageService() { return current; }

MsgAnswer messageBox(const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    // No caption is given, so the box shows the application name.
    return messageService().show(MessageRequest{text, {}, icon, buttons});
}

// The text is loaded from the string table by id, then shown like a literal text.
MsgAnswer messageBox(int id, MsgIcon icon, MsgButtons buttons)
{
    return messageBox(loadString(id), icon, buttons);
}

}  // namespace fw
