#pragma once
// The camera property window: a tool window holding the sheet. Made once by the main frame,
// then only shown and hidden; its caption's close box does what the sheet's Close does.
#include "app/AppTypes.h"
#include "framework/MiniFrame.h"

class CCamPropSht;

class CCamPropFrm : public fw::MiniFrame {
    Q_OBJECT
public:
    explicit CCamPropFrm(QWidget* owner);

    // Makes the sheet and its first page and sizes the window to it; false when that fails.
    bool Create(const std::string& caption);
    // The caption: the half's caption text, " (", the open camera's name, ")".
    void UpdateCaption();
    static std::string CaptionFor(SettingsHalf h);
    // The half's caption text alone, as the window is made with.
    static std::string CaptionTextFor(SettingsHalf h);
    // After a camera switch: the loaded pages (all but Color Control) load again from the
    // camera and the caption names the new camera.
    void OnCameraSwitched();

    CCamPropSht* m_pSheet = nullptr;

protected:
    void onClose() override;
    void onActivated() override;
};
