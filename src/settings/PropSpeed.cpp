/*
 * Chooses the readout port, speed and gain from the camera record's tables without calling the
 * camera. LoadSpeeds fills the port list. FillSpeeds then fills the speed list for the chosen
 * port, and ShowSpeedEntry fills the gain list, bit depth and valid-gains text for the chosen
 * speed. Each selection handler reruns the part of this chain below the list it changed. Counts
 * are capped at kMaxPorts and kMaxSpeeds and are zero with no open camera, so Entry then returns
 * null and the lists end up empty with nothing selected.
 */
#include "settings/PropSpeed.h"

#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "resources/templates/SpeedTemplate.h"
#include "settings/SheetRules.h"

#include <algorithm>

using namespace res;

CPropSpeed::CPropSpeed() : CCamPage(speedTemplate()) {}

bool CPropSpeed::onInitDialog()
{
    onSelChange(IDC_SPEED_PORT, [this] { OnSelChangePort(); });
    onSelChange(IDC_SPEED_SPEED, [this] { OnSelChangeSpeed(); });
    onSelChange(IDC_SPEED_GAIN, [this] { OnSelChangeGain(); });
    LoadSpeeds();
    return true;
}

void CPropSpeed::doDataExchange(fw::DataExchange& dx)
{
    // Bit depths outside 1 to 32 are refused when the page is read back.
    dx.unsignedInt(IDC_SPEED_BITS, m_nBits, 1, 32);
    dx.text(IDC_SPEED_VALID_GAINS, m_strValidGains);
    // A list without a selection keeps the value.
    if (dx.saving()) {
        if (int s = listIndex(IDC_SPEED_SPEED); s >= 0)
            m_nSpeedIndex = s;
        if (int p = listIndex(IDC_SPEED_PORT); p >= 0)
            m_nPortIndex = p;
    } else {
        setListIndex(IDC_SPEED_SPEED, m_nSpeedIndex);
        setListIndex(IDC_SPEED_PORT, m_nPortIndex);
    }
}

int CPropSpeed::PortCount()
{
    const AppState& app = theApp();
    // Zero without an open camera, and never more than kMaxPorts even if the record reports more.
    return app.m_bCameraOpen ? std::min<int>(app.m_camera.portCount, kMaxPorts) : 0;
}

int CPropSpeed::SpeedCount(int port)
{
    // A port outside the list, including -1, has no speeds.
    if (port < 0 || port >= PortCount())
        return 0;
    return std::min<int>(theApp().m_camera.ports[port].speedCount, kMaxSpeeds);
}

const SpeedEntry* CPropSpeed::Entry() const
{
    // Null whenever the speed index lies outside its port's speed count, which covers every index
    // when no camera is open.
    if (m_nSpeedIndex < 0 || m_nSpeedIndex >= SpeedCount(m_nPortIndex))
        return nullptr;
    return &theApp().m_camera.ports[m_nPortIndex].speeds[m_nSpeedIndex];
}

void CPropSpeed::FillSpeeds()
{
    std::vector<std::string> items;
    const int count = SpeedCount(m_nPortIndex);
    for (int s = 0; s < count; ++s)
        items.push_back(
            sheet::speedRateText(theApp().m_camera.ports[m_nPortIndex].speeds[s].pixelTime));
    setListItems(IDC_SPEED_SPEED, items);
    // The camera's current speed on this port is passed to positionInList as its third argument; a
    // port outside the list uses 0.
    const int current = m_nPortIndex >= 0 && m_nPortIndex < PortCount()
                            ? theApp().m_camera.speedIndex[m_nPortIndex]
                            : 0;
    if (count > 0)
        m_nSpeedIndex = sheet::positionInList(m_nSpeedIndex, count, current);
    // An empty list gets -1 so nothing is selected, and m_nSpeedIndex keeps its value.
    setListIndex(IDC_SPEED_SPEED, count > 0 ? m_nSpeedIndex : -1);
}

void CPropSpeed::ShowSpeedEntry()
{
    const SpeedEntry* e = Entry();
    // With no speed entry, the bit depth shown is derived from 0.
    m_nBits = sheet::shownBitDepth(e ? e->bitDepth : 0);
    std::vector<int> gains;
    if (e)
        gains = sheet::acceptedGains(*e, theApp().m_camera.maxGain[m_nPortIndex]);
    m_strValidGains = sheet::validGainsText(gains);
    std::vector<std::string> items;
    // The first gain is selected unless m_nGain matches one, and m_nGain itself is not changed.
    // With gains 1, 2 and 4, an m_nGain of 4 selects position 2 and an m_nGain of 3 selects
    // position 0.
    int selected = gains.empty() ? -1 : 0;
    for (size_t i = 0; i < gains.size(); ++i) {
        items.push_back(std::to_string(gains[i]));
        if (gains[i] == m_nGain)
            selected = int(i);
    }
    setListItems(IDC_SPEED_GAIN, items);
    setListIndex(IDC_SPEED_GAIN, selected);
}

void CPropSpeed::LoadSpeeds()
{
    updateData(false);
    std::vector<std::string> ports;
    const int portCount = PortCount();
    for (int p = 0; p < portCount; ++p)
        ports.push_back(std::to_string(p + 1));
    setListItems(IDC_SPEED_PORT, ports);
    if (portCount > 0)
        m_nPortIndex = sheet::positionInList(m_nPortIndex, portCount,
                                             theApp().m_camera.currentPort);
    setListIndex(IDC_SPEED_PORT, portCount > 0 ? m_nPortIndex : -1);
    FillSpeeds();
    ShowSpeedEntry();
    updateData(false);
    m_bInitialized = true;
}

void CPropSpeed::OnSelChangePort()
{
    const int port = listIndex(IDC_SPEED_PORT);
    // A cleared or out-of-range selection leaves the port and Apply as they are.
    if (port < 0 || port >= PortCount())
        return;
    m_nPortIndex = port;
    // A new port starts from the camera's current speed and gain on it.
    m_nSpeedIndex = theApp().m_camera.speedIndex[port];
    m_nGain = theApp().m_camera.gainIndex[port];
    FillSpeeds();
    ShowSpeedEntry();
    updateData(false);
    EnableApply();
}

void CPropSpeed::OnSelChangeSpeed()
{
    const int speed = listIndex(IDC_SPEED_SPEED);
    if (speed < 0)
        return;
    m_nSpeedIndex = speed;
    ShowSpeedEntry();
    updateData(false);
    EnableApply();
}

void CPropSpeed::OnSelChangeGain()
{
    const int g = listIndex(IDC_SPEED_GAIN);
    if (g < 0)
        return;
    int gain = 0;
    // The gain comes from the item's text, not its position, because positions index the accepted
    // gains only. Text that cannot be parsed leaves m_nGain unchanged but still enables Apply.
    if (fw::parseInt(listItemText(IDC_SPEED_GAIN, g), gain))
        m_nGain = gain;
    EnableApply();
}
