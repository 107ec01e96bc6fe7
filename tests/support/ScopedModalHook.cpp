/*
 * Installs a modal runner that counts runs and hands each dialog to the action; the destructor
 * reinstates the earlier runner.
 */
#include "support/ScopedModalHook.h"

namespace fw {

ScopedModalHook::ScopedModalHook(std::function<void(Dialog&)> act)
    : previous_(Dialog::modalRunnerInForce())
{
    Dialog::setModalRunner([this, act = std::move(act)](Dialog& d) {
        ++runs_;
        act(d);
        // An end code of 0 counts as not ended and yields IdCancel.
        return d.endedWith() != 0 ? d.endedWith() : IdCancel;
    });
}

ScopedModalHook::~ScopedModalHook() { Dialog::setModalRunner(previous_); }

}  // namespace fw
