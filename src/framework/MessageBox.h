#pragma once
// Message boxes. Every box of the program goes through one service: in the program it shows an
// application-modal QMessageBox, in tests a recorder checks it and answers as scripted.
#include <memory>
#include <string>

class QMessageBox;

namespace fw {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    std::string text;
    std::string caption;   // empty: the application's name
    MsgIcon icon = MsgIcon::Warning;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const MessageRequest& request) = 0;
};

// The service in force; the production service unless one was installed.
MessageService& messageService();
// Installs a service (nullptr restores the production one). Not owned.
void setMessageService(MessageService* service);
// The service installed, null when the production one is in force.
MessageService* installedMessageService();

// The production service's box for `request`, built but not shown; it keeps room for its whole
// caption (CaptionWidth.h).
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request);

MsgAnswer messageBox(const std::string& text, MsgIcon icon = MsgIcon::Warning,
                     MsgButtons buttons = MsgButtons::Ok);
// The text of string-table id `id`.
MsgAnswer messageBox(int id, MsgIcon icon = MsgIcon::Warning, MsgButtons buttons = MsgButtons::Ok);

}  // namespace fw
