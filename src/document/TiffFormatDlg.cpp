/*
 * Offers a document's TIFF file type as four radio choices, 1 to 4, placed on consecutive ids from
 * Id8Bit. A mono display limits the choice to 1 or 2. A colour image without mono pixels limits it
 * to 3 or 4. An out-of-range stored type falls back to 2, then to 3 where only colour is allowed.
 * OK writes the choice into the bound document's m_nFileType.
 */
#include "document/TiffFormatDlg.h"

#include "document/ActiveImageDocument.h"
#include "document/DocumentDisplay.h"
#include "document/VantorDoc.h"
#include "resources/ImageDialogTemplates.h"

CTiffFormatDlg::CTiffFormatDlg(QWidget* parent, CVantorDoc* document)
    : fw::Dialog(parent), m_pGiven(document)
{
    createFromTemplate(res::tiffFormatTemplate());
    onClicked(Id8Bit, [this] { On8Bit(); });
    onClicked(Id16Bit, [this] { On16Bit(); });
    onClicked(Id24Bit, [this] { On24Bit(); });
    onClicked(Id48Bit, [this] { On48Bit(); });
}

bool CTiffFormatDlg::OnInitDialog()
{
    fw::Dialog::onInitDialog();
    int largest = 4;
    CVantorDoc* doc = m_pGiven ? m_pGiven : activeImageDocument();
    const DocumentDisplay* view =
        doc && !doc->views().empty() ? documentDisplay(doc->views().front()) : nullptr;
    if (view && !view->ShowsColour()) {
        enableItem(Id24Bit, false);
        enableItem(Id48Bit, false);
        largest = 2;
    }
    // A colour image without mono pixels offers no mono format.
    const bool colourOnly = doc && largest == 4 && !doc->HasMonoPixels();
    if (colourOnly) {
        enableItem(Id8Bit, false);
        enableItem(Id16Bit, false);
    }
    if (doc) {
        m_pDocument = doc;
        m_nChoice = doc->m_nFileType;
    }
    // Mono display with stored type 3 gives 2; a colour-only image with stored type 1 gives 2,
    // which is then raised to 3.
    if (m_nChoice < 1 || m_nChoice > largest)
        m_nChoice = 2;
    if (colourOnly && m_nChoice < 3)
        m_nChoice = 3;
    // Choice 1 checks Id8Bit and choice 4 checks Id8Bit + 3.
    setItemChecked(Id8Bit + m_nChoice - 1, true);
    return true;
}

void CTiffFormatDlg::OnOK()
{
    // Without a bound document, the choice is dropped.
    endDialog(fw::IdOk);
    if (m_pDocument)
        m_pDocument->m_nFileType = static_cast<ImageFileType>(m_nChoice);
}
