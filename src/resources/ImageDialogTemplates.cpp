/*
 * Defines six image-dialog templates as function-local statics, each built on its first call, and
 * registers them with the framework. Controls come from the ctl helper of TemplateControl.h and
 * use bare numeric control ids. IdOk and IdCancel are local aliases of the framework's ids.
 */
#include "resources/ImageDialogTemplates.h"

#include "framework/Dialog.h"
#include "resources/TemplateControl.h"

namespace res {
namespace {

using fw::ControlKind;
using fw::DialogTemplate;

constexpr int IdOk = fw::IdOk;
constexpr int IdCancel = fw::IdCancel;

}  // namespace

const DialogTemplate& colorBalanceTemplate()
{
    // The three sliders, 1007, 1008 and 1009, sit at y 15, 34 and 53, 19 units apart. Each label
    // is placed 3 units lower so that it lines up with the middle of its slider.
    static const DialogTemplate t{"Color Balance", "Color Balance", 186, 95, {
        ctl(ControlKind::Label, 0, "Red", 7, 18, 24, 8),
        ctl(ControlKind::Slider, 1007, "", 34, 15, 145, 15),
        ctl(ControlKind::Label, 0, "Green", 7, 37, 24, 8),
        ctl(ControlKind::Slider, 1008, "", 34, 34, 145, 15),
        ctl(ControlKind::Label, 0, "Blue", 7, 56, 24, 8),
        ctl(ControlKind::Slider, 1009, "", 34, 53, 145, 15),
        ctl(ControlKind::DefaultButton, IdOk, "OK", 7, 74, 50, 14),
        ctl(ControlKind::Button, IdCancel, "Cancel", 129, 74, 50, 14),
    }};
    return t;
}

const DialogTemplate& colorMatrixTemplate()
{
    constexpr unsigned right = fw::StyleRight;
    // The nine edits form a 3 x 3 grid filled row by row: the Red row is 1144 to 1146, Green 1147
    // to 1149 and Blue 1150 to 1152. The columns stand at x 41, 94 and 147, under centred labels
    // of the same 40-unit width.
    static const DialogTemplate t{"Color Matrix", "Color Matrix", 212, 125, {
        ctl(ControlKind::Label, 0, "Red", 41, 12, 40, 8, fw::StyleCenter),
        ctl(ControlKind::Label, 0, "Green", 94, 12, 40, 8, fw::StyleCenter),
        ctl(ControlKind::Label, 0, "Blue", 147, 12, 40, 8, fw::StyleCenter),
        ctl(ControlKind::Label, 0, "Red", 10, 28, 28, 8),
        ctl(ControlKind::Edit, 1144, "", 41, 25, 40, 14, right),
        ctl(ControlKind::Edit, 1145, "", 94, 25, 40, 14, right),
        ctl(ControlKind::Edit, 1146, "", 147, 25, 40, 14, right),
        ctl(ControlKind::Label, 0, "Green", 10, 54, 28, 8),
        ctl(ControlKind::Edit, 1147, "", 41, 51, 40, 14, right),
        ctl(ControlKind::Edit, 1148, "", 94, 51, 40, 14, right),
        ctl(ControlKind::Edit, 1149, "", 147, 51, 40, 14, right),
        ctl(ControlKind::Label, 0, "Blue", 10, 81, 28, 8),
        ctl(ControlKind::Edit, 1150, "", 41, 78, 40, 14, right),
        ctl(ControlKind::Edit, 1151, "", 94, 78, 40, 14, right),
        ctl(ControlKind::Edit, 1152, "", 147, 78, 40, 14, right),
        ctl(ControlKind::DefaultButton, IdOk, "OK", 41, 104, 50, 14),
        ctl(ControlKind::Button, IdCancel, "Cancel", 137, 104, 50, 14),
    }};
    return t;
}

const DialogTemplate& scalingTemplate()
{
    // Here Apply (1122), not OK, is the default button. The Min and Max labels carry ids 1120 and
    // 1121 rather than the 0 that the other templates' labels use.
    static const DialogTemplate t{"Display Scaling", "Display Scaling", 114, 113, {
        ctl(ControlKind::Label, 1120, "&Min:", 7, 10, 21, 8),
        ctl(ControlKind::Edit, 1118, "", 30, 7, 40, 14, fw::StyleNumber),
        ctl(ControlKind::Label, 1121, "Ma&x:", 7, 32, 21, 8),
        ctl(ControlKind::Edit, 1119, "", 30, 29, 40, 14, fw::StyleNumber),
        ctl(ControlKind::CheckBox, 1117, "&Scale to Region of Interest", 7, 52, 100, 10),
        ctl(ControlKind::DefaultButton, 1122, "&Apply", 37, 70, 38, 14),
        ctl(ControlKind::Button, IdOk, "&OK", 7, 92, 38, 14),
        ctl(ControlKind::Button, IdCancel, "&Cancel", 69, 92, 38, 14),
    }};
    return t;
}

const DialogTemplate& rgbMergeTemplate()
{
    // The drop-list ids are not in colour order: Red is 1128, Green 1130 and Blue 1129. The OK id
    // carries the caption Merge.
    static const DialogTemplate t{"RGB Merge", "RGB Merge", 151, 149, {
        ctl(ControlKind::Label, 0, "Select &Red Plane:", 15, 13, 118, 8),
        ctl(ControlKind::DropList, 1128, "", 15, 23, 118, 80),
        ctl(ControlKind::Label, 0, "Select &Green Plane:", 15, 49, 118, 8),
        ctl(ControlKind::DropList, 1130, "", 15, 59, 118, 80),
        ctl(ControlKind::Label, 0, "Select &Blue Plane:", 15, 85, 118, 8),
        ctl(ControlKind::DropList, 1129, "", 15, 95, 118, 80),
        ctl(ControlKind::DefaultButton, IdOk, "&Merge", 7, 128, 50, 14),
        ctl(ControlKind::Button, IdCancel, "&Cancel", 94, 128, 50, 14),
    }};
    return t;
}

const DialogTemplate& imageInfoTemplate()
{
    static const DialogTemplate t{"Image Information", "Image Information", 162, 124, {
        ctl(ControlKind::Label, 0, "&User", 7, 7, 60, 8),
        ctl(ControlKind::Edit, 1012, "", 7, 17, 147, 14),
        ctl(ControlKind::Label, 0, "&Description", 7, 40, 60, 8),
        ctl(ControlKind::MultiLineEdit, 1010, "", 7, 50, 147, 48),
        ctl(ControlKind::DefaultButton, IdOk, "&OK", 7, 103, 50, 14),
        ctl(ControlKind::Button, IdCancel, "&Cancel", 104, 103, 50, 14),
    }};
    return t;
}

const DialogTemplate& tiffFormatTemplate()
{
    // StyleGroup on the first radio alone starts one group that holds all four. Ids 1138 to 1141
    // go with 8, 16, 24 and 48 bits, in rows 15 units apart.
    static const DialogTemplate t{"Select TIFF Format", "Select TIFF Format", 186, 95, {
        ctl(ControlKind::Radio, 1138, "8 Bit TIFF (Monochrome - reduced resolution)", 7, 7, 172,
            10, fw::StyleGroup),
        ctl(ControlKind::Radio, 1139, "16 Bit TIFF (Monochrome - full resolution)", 7, 22, 172,
            10),
        ctl(ControlKind::Radio, 1140, "24 Bit TIFF (Color - reduced resolution)", 7, 37, 172, 10),
        ctl(ControlKind::Radio, 1141, "48 Bit TIFF (Color - full resolution)", 7, 52, 172, 10),
        ctl(ControlKind::DefaultButton, IdOk, "OK", 7, 74, 50, 14),
        ctl(ControlKind::Button, IdCancel, "Cancel", 129, 74, 50, 14),
    }};
    return t;
}

void registerImageDialogTemplates()
{
    // Registers in a fixed order, each reference pointing at its function's static.
    fw::registerDialogTemplate(colorBalanceTemplate());
    fw::registerDialogTemplate(colorMatrixTemplate());
    fw::registerDialogTemplate(scalingTemplate());
    fw::registerDialogTemplate(rgbMergeTemplate());
    fw::registerDialogTemplate(imageInfoTemplate());
    fw::registerDialogTemplate(tiffFormatTemplate());
}

}  // namespace res
