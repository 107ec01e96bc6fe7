/*
 * Builds the Experiment Definition and Experiment Setup dialog templates as function-local statics
 * and hands them to the framework registry. ctl makes each control from its kind, id, caption and
 * rectangle. All labels share id 0.
 */
#include "resources/ExperimentDialogTemplates.h"

#include "framework/Dialog.h"

namespace res {
namespace {

using fw::ControlKind;
using fw::ControlTemplate;
using fw::DialogTemplate;

// Copies each argument into a fresh ControlTemplate; controls that pass no style get
// fw::StyleNone.
ControlTemplate ctl(ControlKind kind, int id, const char* text, int x, int y, int width,
                    int height, unsigned style = fw::StyleNone)
{
    ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.style = style;
    return c;
}

}  // namespace

const DialogTemplate& experimentDefinitionTemplate()
{
    using namespace expdlg;
    // Built once, on the first call, so callers and the registry all get a reference to the same
    // object. The paired buttons span 7 to 93 and 97 to 183, so their right edge lines up with the
    // 176-wide boxes at 7 + 176 = 183.
    static const DialogTemplate t{"Experiment Definition", "Experiment Definition", 190, 312, {
        ctl(ControlKind::Label, 0, "Experiment &Name:", 7, 7, 80, 8),
        ctl(ControlKind::Edit, IdName, "", 7, 17, 176, 14),
        ctl(ControlKind::Label, 0, "Settings:", 7, 36, 80, 8),
        ctl(ControlKind::MultiLineEdit, IdSummary, "", 7, 46, 176, 180, fw::StyleReadOnly),
        ctl(ControlKind::Button, IdAcquireProperties, "&Acquire Properties...", 7, 232, 86, 14),
        ctl(ControlKind::Button, IdFocusProperties, "&Focus Properties...", 97, 232, 86, 14),
        ctl(ControlKind::Button, IdGeneralDefaults, "&General Defaults", 7, 251, 86, 14),
        ctl(ControlKind::Button, IdBrightfieldDefaults, "&Brightfield Defaults", 97, 251, 86, 14),
        ctl(ControlKind::Button, IdFluorescenceDefaults, "F&luorescence Defaults", 7, 269, 100, 14),
        ctl(ControlKind::DefaultButton, fw::IdOk, "&OK", 7, 291, 50, 14),
        ctl(ControlKind::Button, fw::IdCancel, "&Cancel", 133, 291, 50, 14),
    }};
    return t;
}

const DialogTemplate& experimentSetupTemplate()
{
    using namespace expdlg;
    // The list box ends at x 125 and the button column starts at 133. Cancel's foot, 109 + 14 =
    // 123, meets the list's foot, 17 + 106 = 123.
    static const DialogTemplate t{"Experiment Setup", "Experiment Setup", 190, 130, {
        ctl(ControlKind::Label, 0, "&Experiments:", 7, 7, 80, 8),
        ctl(ControlKind::ListBox, IdList, "", 7, 17, 118, 106),
        ctl(ControlKind::Button, IdAdd, "&Add", 133, 17, 50, 14),
        ctl(ControlKind::Button, IdModify, "&Modify", 133, 35, 50, 14),
        ctl(ControlKind::Button, IdRemove, "&Remove", 133, 53, 50, 14),
        ctl(ControlKind::DefaultButton, fw::IdOk, "OK", 133, 91, 50, 14),
        ctl(ControlKind::Button, fw::IdCancel, "Cancel", 133, 109, 50, 14),
    }};
    return t;
}

void registerExperimentDialogTemplates()
{
    fw::registerDialogTemplate(experimentDefinitionTemplate());
    fw::registerDialogTemplate(experimentSetupTemplate());
}

}  // namespace res
