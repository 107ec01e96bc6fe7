#pragma once
// CCD Information: every chip property and version of the open camera, read-only.
#include "framework/Dialog.h"

#include <string>

class CCcdInfoDlg : public fw::Dialog {
public:
    explicit CCcdInfoDlg(QWidget* parent = nullptr);

    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onOK() override { OnOK(); }
    bool OnInitDialog();
    void DoDataExchange(fw::DataExchange& dx);
    // Closes: the boxes are read-only, so nothing they hold is checked.
    void OnOK();

    std::string m_strCooling;
    double m_dRangeLower = 0.0;        // degrees Celsius
    double m_dRangeUpper = 0.0;
    std::string m_strFrameTransfer;
    unsigned m_nFullWell = 0;
    std::string m_strMpp;
    double m_dPixelDistanceX = 0.0;    // micrometres
    double m_dPixelDistanceY = 0.0;
    double m_dPixelSizeX = 0.0;
    double m_dPixelSizeY = 0.0;
    unsigned m_nYPostmask = 0;
    unsigned m_nYPremask = 0;
    unsigned m_nXPostscan = 0;
    unsigned m_nXPrescan = 0;
    std::string m_strSummingWell;
    unsigned m_nCcdSizeX = 0;
    unsigned m_nCcdSizeY = 0;
    std::string m_strChipName;
    std::string m_strSerial;
    std::string m_strDriverVersion;
    std::string m_strCameraFirmware;
    std::string m_strLibraryVersion;
    std::string m_strPciFirmware;
};
