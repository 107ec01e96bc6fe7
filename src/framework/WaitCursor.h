#pragma once
// Shows the wait cursor for the guard's lifetime. Guards nest.
namespace fw {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Number of guards alive.
    static int depth();
};

}  // namespace fw
