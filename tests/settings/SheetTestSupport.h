#pragma once
// The running program with the camera property window: reaching the sheet and its pages, and
// driving their controls as the user does.
#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "framework/Dialog.h"
#include "framework/PrivateMessage.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cstring>
#include <string>

namespace sheettest {

// The user's choice of item `index` in a drop-down.
inline void choose(fw::Dialog& page, int id, int index)
{
    auto* c = page.controlAs<QComboBox>(id);
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(index);
    emit c->activated(index);
}

inline void click(fw::Dialog& page, int id)
{
    auto* b = page.controlAs<QAbstractButton>(id);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
}

// Typing a whole text: the box reports the change as typing does.
inline void type(fw::Dialog& page, int id, const std::string& text)
{
    ASSERT_TRUE(page.isItemEnabled(id)) << id;
    page.setItemText(id, text);
}

// The box loses the focus.
inline void leave(fw::Dialog& page, int id)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(page.control(id), &out);
}

// Dragging a slider to `pos`.
inline void drag(fw::Dialog& page, int id, int pos)
{
    auto* s = page.controlAs<QSlider>(id);
    ASSERT_NE(s, nullptr);
    s->setSliderDown(true);
    s->setSliderPosition(pos);
    s->setSliderDown(false);
}

// Writes a little-endian value into the record's bytes at `offset` (the experiment file's layout).
template <class T>
void put(std::string& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline std::string bytesOf(const ExperimentRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class SheetFixture : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        ASSERT_NE(app(), nullptr);
        ASSERT_TRUE(app()->m_bCameraOpen);
        fw::onPrivateMessage(mainFrame(), MsgExperimentChanged, [this](unsigned long w, long l) {
            posted.push_back({w, l});
            return 0L;
        });
    }
    CCamPropFrm* window() const { return mainFrame()->m_pCamPropFrm; }
    CCamPropSht& sheet() const { return *window()->m_pSheet; }
    CExposure& exposure() const { return sheet().m_exposure; }
    CPreference& prefs() const { return sheet().m_pref; }
    bool applyEnabled() const { return sheet().isButtonEnabled(CCamPropSht::IdApply); }
    void pressApply() const { sheet().button(CCamPropSht::IdApply)->click(); }
    void deliverPosted() { QCoreApplication::sendPostedEvents(); }

    struct Posted {
        unsigned long w;
        long l;
    };
    std::vector<Posted> posted;
};

}  // namespace sheettest
