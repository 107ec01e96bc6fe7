#pragma once
// Registers the program's dialog templates with the framework (fw::dialogTemplates walks them).

namespace res {

void registerDialogTemplates();   // called by registerStrings

}  // namespace res
