#pragma once
// The modal hook: while it lives, every runModal gives the initialised dialog to `act`, which
// fills and presses its controls and ends it with endDialog(id) (or onOK, onCancel); runModal
// then returns that id, IdCancel when `act` did not end the dialog. The hook in force before is
// restored when it goes.
#include "framework/Dialog.h"

#include <functional>

namespace fw {

class ScopedModalHook {
public:
    explicit ScopedModalHook(std::function<void(Dialog&)> act);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;
    int runs() const { return runs_; }

private:
    Dialog::ModalRunner previous_;
    int runs_ = 0;
};

}  // namespace fw
