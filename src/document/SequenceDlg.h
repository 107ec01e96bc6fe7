#pragma once
// The Sequence Control window of one document: a frame number with a spin control; choosing a
// frame makes it the document's current frame, renders it and retitles the document.
#include "framework/ToolWindow.h"

#include <cstdint>
#include <string>

class AppState;
class CVantorDoc;
class QWidget;

namespace fw {
class DataExchange;
class Dialog;
}

class CSequenceDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 151;          // dialog template "Sequence Control", 91 x 55 units
    static constexpr int IdFrameEdit = 1133;
    static constexpr int IdFrameSpin = 1134;
    static constexpr int IdBaseTitle = 1137;

    explicit CSequenceDlg(QWidget* parent);
    ~CSequenceDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;  // the IDD template, hidden OK button
    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onOK() override { OnOK(); }
    void onClose() override { OnClose(); }

    bool Create();                   // binds to the active image's document
    void ShowFrame();                // shows frame m_nFrameNumber
    bool DestroyWindow();            // first frame back into the document, clears its shown flag
    // A new base title (the file name the document was saved under): shown above the frame
    // number, and the document titled "%s Frame %d" with it and its current frame.
    void TakeBaseTitle(const std::string& base);
    void OnClose();

    void DoDataExchange(fw::DataExchange& dx);  // frame number 0..65535, base title
    bool OnInitDialog();
    void OnOK();                     // Enter in the frame edit
    int OnDeltaPosFrame(int delta);  // a spin arrow; returns the notification result (0)

    // --- Members
    QWidget* m_spin = nullptr;          // control 1134, horizontal arrows, wrapping
    int m_nFrameNumber = 0;             // the number in edit 1133
    std::string m_strBaseTitle;         // the document title without its frame suffix
    int m_nFrameCount = 1;              // the document's number of frames
    int m_nShownFrame = 0;              // the frame the document shows now
    AppState* m_pApp = nullptr;       // taken at initialisation
    CVantorDoc* m_pDoc = nullptr;       // the bound document
    uint16_t* m_pFirstFrame = nullptr;  // the document's first frame (MonoPixel)

    // The spin's position (a 16-bit value, as the control keeps it). The edit is
    // the spin's buddy: a number in range typed there is the position the arrows step from.
    int SpinPosition() const;

private:
    void SetSpinPosition(int position);
    // Takes the first frame again from the document when its frames were allocated anew since
    // the binding (an acquisition again into the window), so that no old buffer is addressed.
    void FollowDocumentBuffer();

    uint16_t* m_pBoundBuffer = nullptr;  // the document's frame buffer at binding

    int m_nSpinPosition = 0;
    int m_nSpinUpper = 0;
};
