/*
 * Edits the readout region and the binning. For each of the seven presets, LoadRegion builds an
 * untrimmed rectangle from the open camera's chip size and the half's stored region of interest.
 * UpdateRegionFields then shows the chosen preset's rectangle in the four boxes, trimmed when the
 * fringe box is checked. The preset tables always hold untrimmed rectangles and the boxes hold
 * what is shown, so the trim is added on the way to the boxes and removed again when a typed
 * region of interest is stored. Handlers enable Apply when a shown value differs from the camera
 * record's region or binning.
 */
#include "settings/PropRegion.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "resources/templates/RegionTemplate.h"

#include <QLineEdit>
#include <cstring>

using namespace res;

namespace {

// A button's position in this list is its preset number: OnPreset receives the position, and it
// indexes both the preset tables and setRadioChoice.
const std::vector<int> presetIds = {IDC_REGION_CENTRAL,     IDC_REGION_TOP_LEFT,
                                    IDC_REGION_TOP_RIGHT,   IDC_REGION_BOTTOM_LEFT,
                                    IDC_REGION_BOTTOM_RIGHT, IDC_REGION_ROI,
                                    IDC_REGION_FULL};
// The origin and size boxes, in X, Y order; each has its own kill-focus handler and is writable
// only for the region of interest.
const int regionBoxIds[] = {IDC_REGION_ORIGIN_X, IDC_REGION_ORIGIN_Y, IDC_REGION_SIZE_X,
                            IDC_REGION_SIZE_Y};

// The chip of the open camera; 0 by 0 without one.
struct Chip {
    unsigned width = 0;
    unsigned height = 0;
};
// A 0 by 0 chip stands for no open camera, and applyChecks skips its check when it sees one.
Chip openChip()
{
    const AppState& app = theApp();
    if (!app.m_bCameraOpen)
        return {};
    return {app.m_camera.ccdWidth, app.m_camera.ccdHeight};
}

}  // namespace

CPropRegion::CPropRegion() : CCamPage(regionTemplate()) {}

bool CPropRegion::onInitDialog()
{
    // i is captured by value so each button passes its own position.
    for (size_t i = 0; i < presetIds.size(); ++i)
        onClicked(presetIds[i], [this, i] { OnPreset(int(i)); });
    onClicked(IDC_REGION_FRINGE, [this] { OnEliminateFringe(); });
    onKillFocus(IDC_REGION_BIN_X, [this] { OnKillFocusBinX(); });
    onKillFocus(IDC_REGION_BIN_Y, [this] { OnKillFocusBinY(); });
    for (int id : regionBoxIds)
        onKillFocus(id, [this, id] { OnKillFocusRegionBox(id); });
    for (int id : regionBoxIds)
        onChange(id, [this] { OnEditChange(); });
    onChange(IDC_REGION_BIN_X, [this] { OnEditChange(); });
    onChange(IDC_REGION_BIN_Y, [this] { OnEditChange(); });
    updateData(false);
    LoadRegion();
    return true;
}

void CPropRegion::doDataExchange(fw::DataExchange& dx)
{
    dx.integer(IDC_REGION_SIZE_Y, m_nSizeY);
    dx.integer(IDC_REGION_ORIGIN_Y, m_nOriginY);
    dx.integer(IDC_REGION_ORIGIN_X, m_nOriginX);
    dx.integer(IDC_REGION_SIZE_X, m_nSizeX);
    dx.unsignedInt(IDC_REGION_BIN_Y, m_nBinY);
    dx.unsignedInt(IDC_REGION_BIN_X, m_nBinX);
    dx.check(IDC_REGION_FRINGE, m_bEliminateFringe);
}

void CPropRegion::applyChecks(fw::DataExchange& dx)
{
    const Chip chip = openChip();
    // With no chip size there is nothing to check against, so no field is failed.
    if (chip.width == 0 || chip.height == 0)
        return;   // no camera: there is no region to store
    const auto fault = region::checkRegion(ShownRegion(), m_nBinX, m_nBinY, chip.width, chip.height);
    if (!fault)
        return;
    using F = region::Field;
    // Starts at a real control so id holds a valid box even for a field the switch does not list.
    int id = IDC_REGION_BIN_X;
    switch (fault->field) {
    case F::BinX: id = IDC_REGION_BIN_X; break;
    case F::BinY: id = IDC_REGION_BIN_Y; break;
    case F::OriginX: id = IDC_REGION_ORIGIN_X; break;
    case F::SizeX: id = IDC_REGION_SIZE_X; break;
    case F::OriginY: id = IDC_REGION_ORIGIN_Y; break;
    case F::SizeY: id = IDC_REGION_SIZE_Y; break;
    }
    // The failure names the box that checkRegion blamed and gives the range it accepts there.
    dx.fail(id, fw::msgIntegerBetween(fault->min, fault->max));
}

void CPropRegion::SetPresetEntry(int preset, const region::Rect& r)
{
    m_presetOriginX[preset] = r.originX;
    m_presetOriginY[preset] = r.originY;
    m_presetSizeX[preset] = r.sizeX;
    m_presetSizeY[preset] = r.sizeY;
}

void CPropRegion::SetBoxesWritable()
{
    const bool writable = m_nPreset == region::PresetRoi;
    for (int id : regionBoxIds)
        if (auto* e = controlAs<QLineEdit>(id))
            e->setReadOnly(!writable);
}

void CPropRegion::LoadRegion()
{
    const AppState& app = theApp();
    const ExperimentRecord& exp = app.m_activeExperiment;
    const SettingsHalf m = m_nHalf;
    const CameraState& cam = app.m_camera;
    const std::string chipName = chipNameText(cam);
    // A chip with fixed serial binning greys out the X binning box.
    enableItem(IDC_REGION_BIN_X, !region::chipHasFixedSerialBinning(chipName));

    // The half's region is stored as it was shown: trimmed when its fringe flag is on. The
    // region of interest is kept untrimmed, so that it is trimmed once when shown.
    region::Rect roi{half(exp.serialOrigin, m), half(exp.parallelOrigin, m),
                     half(exp.serialSize, m), half(exp.parallelSize, m)};
    if (half(exp.eliminateFringe, m))
        roi = region::untrimFringe(roi);
    // Every preset is recomputed from the open chip's size and the untrimmed region of interest.
    const Chip chip = openChip();
    for (int p = 0; p < region::PresetCount; ++p)
        SetPresetEntry(p, region::presetRegion(p, chip.width, chip.height, roi));

    const int choice = half(exp.regionChoice, m);
    // A stored choice outside the preset range, such as -1, falls back to the full chip.
    m_nPreset = choice >= 0 && choice < region::PresetCount ? choice : region::PresetFullCcd;
    setRadioChoice(presetIds, m_nPreset);
    UpdateRegionFields();
    m_bInitialized = true;
}

void CPropRegion::ShowPreset()
{
    // The preset tables and which boxes are writable stay as the last refresh left them.
    if (m_nPreset < 0 || m_nPreset >= region::PresetCount)
        m_nPreset = region::PresetFullCcd;
    setRadioChoice(presetIds, m_nPreset);
    updateData(false);
}

void CPropRegion::UpdateRegionFields()
{
    // Reads the fringe check box and the binning into the members first; the result is not
    // checked, so the boxes are rewritten even if reading failed.
    ReadPage();
    SetBoxesWritable();
    // The same bounds guard as LoadRegion, so a stray m_nPreset cannot index past the tables.
    const int p = m_nPreset >= 0 && m_nPreset < region::PresetCount ? m_nPreset
                                                                     : region::PresetFullCcd;
    region::Rect r{m_presetOriginX[p], m_presetOriginY[p], m_presetSizeX[p], m_presetSizeY[p]};
    // The trim is applied only to the copy being shown; the table entry stays untrimmed.
    if (m_bEliminateFringe)
        r = region::trimFringe(r);
    m_nOriginX = r.originX;
    m_nOriginY = r.originY;
    m_nSizeX = r.sizeX;
    m_nSizeY = r.sizeY;
    updateData(false);
}

void CPropRegion::OnPreset(int preset)
{
    m_nPreset = preset;
    UpdateRegionFields();
    EnableApply();
}

void CPropRegion::OnEliminateFringe()
{
    // UpdateRegionFields picks up the new check state and shows the trimmed or untrimmed region
    // before the comparison below.
    UpdateRegionFields();
    const CameraRegion& cr = theApp().m_camera.region;
    // Apply is enabled only if one of the four shown numbers differs from the camera's current
    // region.
    if (m_nOriginY != cr.parallelOrigin || m_nSizeY != cr.parallelSize ||
        m_nOriginX != cr.serialOrigin || m_nSizeX != cr.serialSize)
        EnableApply();
}

void CPropRegion::OnKillFocusBinX()
{
    // The reshow also reads the typed binning into m_nBinX before the comparison.
    UpdateRegionFields();
    if (m_nBinX != theApp().m_camera.region.serialBinning)
        EnableApply();
}

void CPropRegion::OnKillFocusBinY()
{
    UpdateRegionFields();
    if (m_nBinY != theApp().m_camera.region.parallelBinning)
        EnableApply();
}

void CPropRegion::OnKillFocusRegionBox(int id)
{
    // Only the region of interest's boxes can be typed into, so only its values go back into the
    // preset table.
    if (m_nPreset == region::PresetRoi) {
        if (!ReadPage())
            return;
        // What the user typed is the region shown: kept untrimmed, so that showing it again
        // gives the same numbers.
        region::Rect roi = ShownRegion();
        if (m_bEliminateFringe)
            roi = region::untrimFringe(roi);
        SetPresetEntry(region::PresetRoi, roi);
    }
    const CameraRegion& cr = theApp().m_camera.region;
    int shown = 0, current = 0;
    // The default case covers the Y size box, the only one of regionBoxIds left.
    switch (id) {
    case IDC_REGION_ORIGIN_X: shown = m_nOriginX; current = cr.serialOrigin; break;
    case IDC_REGION_ORIGIN_Y: shown = m_nOriginY; current = cr.parallelOrigin; break;
    case IDC_REGION_SIZE_X: shown = m_nSizeX; current = cr.serialSize; break;
    default: shown = m_nSizeY; current = cr.parallelSize; break;
    }
    if (shown != current)
        EnableApply();
}

// Any keystroke in a region or binning box enables Apply without a comparison.
void CPropRegion::OnEditChange() { EnableApply(); }
