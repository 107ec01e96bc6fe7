#pragma once
// The Region/Binning page: which part of the chip is read and how pixels are binned. Seven
// presets (centre, four quadrants, the region of interest, the full chip) fill the origin and
// size boxes, which can be typed into only for the region of interest; "Eliminate fringe" trims
// 12 pixels from each side of the chosen region.
#include "settings/CamPage.h"
#include "settings/RegionRules.h"

class CPropRegion : public CCamPage {
    Q_OBJECT
public:
    CPropRegion();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: RegionFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;

    // Fills the preset tables from the open camera's chip and the half's region, and shows the
    // half's preset. At the page's creation and at a camera switch.
    void LoadRegion();
    // Checks the preset's radio button and shows the values as they stand (the preset tables
    // are not consulted; a region of interest shown becomes the page's own); the boxes are
    // writable for the region of interest only.
    void ShowPreset();
    // Shows the current preset's region, with the fringe trimmed when that is on.
    void UpdateRegionFields();

    // Handlers.
    void OnPreset(int preset);       // the seven radio buttons
    void OnEliminateFringe();
    void OnKillFocusBinX();
    void OnKillFocusBinY();
    void OnKillFocusRegionBox(int id);   // an origin or size box
    void OnEditChange();

    int m_nPreset = region::PresetFullCcd;
    int m_nSizeY = 0;
    int m_nOriginY = 0;
    int m_nOriginX = 0;
    int m_nSizeX = 0;
    unsigned m_nBinY = 1;
    unsigned m_nBinX = 1;
    int m_bEliminateFringe = 0;
    // The untrimmed region of each preset.
    int m_presetSizeX[region::PresetCount] = {};
    int m_presetOriginX[region::PresetCount] = {};
    int m_presetSizeY[region::PresetCount] = {};
    int m_presetOriginY[region::PresetCount] = {};

    region::Rect ShownRegion() const { return {m_nOriginX, m_nOriginY, m_nSizeX, m_nSizeY}; }

protected:
    // Apply stores only a region that lies on the chip, binned at least 1.
    void applyChecks(fw::DataExchange& dx) override;

private:
    void SetPresetEntry(int preset, const region::Rect& r);
    void SetBoxesWritable();
};
