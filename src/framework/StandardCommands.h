/*
 * Fixed command ids for the framework's own file, window, application, help and view commands. As
 * CommandId constants, menus, toolbars and handlers can match them by value.
 */
#pragma once
// Command ids that the framework itself knows.
#include "framework/Command.h"

namespace fw::cmd {

constexpr CommandId FileNew = 57600;
constexpr CommandId FileOpen = 57601;
constexpr CommandId FileClose = 57602;
constexpr CommandId FileSave = 57603;
constexpr CommandId FileSaveAs = 57604;
constexpr CommandId FilePrintSetup = 57606;
constexpr CommandId FilePrint = 57607;
constexpr CommandId FilePrintPreview = 57609;
// Only the first recent file has a name: recent file n (1 to 4) is RecentFile1 + n - 1, so the
// third is 57618.
constexpr CommandId RecentFile1 = 57616;   // recent files 1 to 4: 57616 to 57619
constexpr CommandId WindowArrange = 57649;
constexpr CommandId WindowCascade = 57650;
constexpr CommandId WindowTile = 57651;
constexpr CommandId AppAbout = 57664;
constexpr CommandId AppExit = 57665;
constexpr CommandId HelpIndex = 57667;
constexpr CommandId ContextHelp = 57669;
constexpr CommandId Help = 57670;
constexpr CommandId HelpUsing = 57671;
constexpr CommandId ViewToolBar = 59392;
constexpr CommandId ViewStatusBar = 59393;

}  // namespace fw::cmd
