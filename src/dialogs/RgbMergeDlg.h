#pragma once
// The modal RGB Merge dialog: one open mono image (or none) for each colour plane; Merge makes
// a new colour image whose 16-bit colour buffer holds the planes' current frames.
#include "framework/Dialog.h"

#include <QPointer>

#include <array>

class CVantorDoc;

class CRgbMergeDlg : public fw::Dialog {
public:
    static constexpr int IDD = 150;           // "RGB Merge", 151 x 149 units
    static constexpr int IdRedList = 1128;
    static constexpr int IdGreenList = 1130;
    static constexpr int IdBlueList = 1129;
    static constexpr int kMaxImages = 9;

    explicit CRgbMergeDlg(QWidget* parent = nullptr);

    // Framework hooks.
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    bool onInitDialog() override { return OnInitDialog(); }
    void onOK() override { OnOK(); }

    void DoDataExchange(fw::DataExchange& dx);
    bool OnInitDialog();
    void OnOK();   // "&Merge"

    // True for a document whose current frame holds mono pixels that a plane can take.
    static bool HasPlane(const CVantorDoc& doc);
    // The orientation code the document's image is shown with: its view's.
    static int ShownCode(const CVantorDoc& doc);

    // --- Members
    int m_nRed = 0;     // selected items: 0 "No Image", k the image of entry k - 1
    int m_nGreen = 0;
    int m_nBlue = 0;
    std::array<QPointer<CVantorDoc>, kMaxImages> m_docs;   // the listed images, in list order
    int m_nDocs = 0;

private:
    CVantorDoc* PlaneDocument(int item) const;   // null for "No Image" or a closed image
};
