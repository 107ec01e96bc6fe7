#pragma once
// Dispatching waiting events from inside long operations. The depth counts the pumps that are
// running on the stack; windows, views, frames and documents are destroyed only at depth 0.

namespace fw {

// Dispatches one waiting event, if any; returns whether one was dispatched.
bool pumpOne();
// Dispatches every waiting event.
void pumpAll();
// Number of pumps running on the stack.
int pumpDepth();

}  // namespace fw
