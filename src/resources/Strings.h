#pragma once
// Registers the program's string table with the framework. Each subsystem keeps its own texts
// in its own file of this folder; ids are unique across the program.

namespace res {

void registerStrings();        // all of them; called once at start-up and by the tests

void registerCameraStrings();  // camera access           (ids 1000-1999 unless fixed)
void registerAppStrings();     // application core        (ids 2000-2999)
void registerDocumentStrings();// image document          (ids 3000-3999)
void registerDisplayStrings(); // image display           (ids 4000-4999)
void registerMainStrings();    // main window             (ids 5000-5999, and 103, 104, 108)
void registerSettingsStrings();// camera settings         (ids 6000-6999)
void registerDialogStrings();  // image/experiment dialogs(ids 7000-7999)
void registerImageDialogStrings();  // Color Balance, Color Matrix, Scaling, RGB Merge (7100-7199)
void registerExperimentDialogStrings();  // Experiment Definition and Setup (7200-7299)
void registerCommandPromptStrings();  // menu and toolbar prompts, under the command ids

}  // namespace res
