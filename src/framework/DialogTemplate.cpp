/*
 * Keeps the named dialog templates in a process-wide registry searched linearly by name. It also
 * turns template texts into shown texts by removing the mnemonic markers.
 */
#include "framework/DialogTemplate.h"

#include <deque>

namespace fw {
namespace {
std::deque<DialogTemplate>& registry()
{
    static std::deque<DialogTemplate> r;   // stable addresses
    return r;
}
}  // namespace

const ControlTemplate* DialogTemplate::find(int id) const
{
    for (const auto& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

void registerDialogTemplate(const DialogTemplate& tpl)
{
    for (auto& t : registry()) {
        if (t.name == tpl.name) {
            // Replacing in place keeps the entry's address, so pointers handed out earlier see the
            // new template.
            t = tpl;
            return;
        }
    }
    registry().push_back(tpl);
}

const DialogTemplate* findDialogTemplate(const std::string& name)
{
    for (const auto& t : registry())
        if (t.name == name)
            return &t;
    return nullptr;
}

std::vector<const DialogTemplate*> dialogTemplates()
{
    std::vector<const DialogTemplate*> all;
    for (const auto& t : registry())
        all.push_back(&t);
    return all;
}

std::string stripMnemonics(const std::string& text)
{
    std::string out;
    // "Save && &Exit" gives "Save & Exit"; a lone trailing "&" is dropped.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace fw
