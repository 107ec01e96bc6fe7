/*
 * Lets the user pick up to three open mono images as the red, green and blue planes of a new
 * colour image. OnInitDialog fills three lists identically with a no-image entry followed by each
 * eligible document's title, keeping the documents in m_docs in list order. OnOK checks each
 * choice again and checks that the chosen planes share one size. It then creates a new image and
 * writes the merged pixels into its colour buffer only when that document is new and sized as
 * expected. Finally it ends the new image and closes the dialog.
 */
#include "dialogs/RgbMergeDlg.h"

#include "app/VantorApp.h"
#include "dialogs/CaptionFrame.h"
#include "dialogs/RgbPlanes.h"
#include "display/ActiveImageView.h"
#include "display/VantorView.h"
#include "document/ActiveImageDocument.h"
#include "document/VantorDoc.h"
#include "framework/DataExchange.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "framework/WaitCursor.h"
#include "resources/ImageDialogStringIds.h"
#include "resources/ImageDialogTemplates.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kLists[] = {CRgbMergeDlg::IdRedList, CRgbMergeDlg::IdGreenList,
                          CRgbMergeDlg::IdBlueList};

}  // namespace

CRgbMergeDlg::CRgbMergeDlg(QWidget* parent) : fw::Dialog(parent)
{
    createFromTemplate(res::rgbMergeTemplate());
    dlgframe::captionWithCloseBox(*this);
}

void CRgbMergeDlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.listIndex(IdRedList, m_nRed);
    dx.listIndex(IdGreenList, m_nGreen);
    dx.listIndex(IdBlueList, m_nBlue);
}

bool CRgbMergeDlg::HasPlane(const CVantorDoc& doc)
{
    if (!doc.m_bAllocated || !doc.m_pFrame || doc.m_nWidth <= 0 || doc.m_nHeight <= 0)
        return false;
    // The current frame must lie wholly inside the frame buffer.
    const MonoPixel* first = doc.m_pPixels.data();
    const size_t pixels = size_t(doc.m_nWidth) * size_t(doc.m_nHeight);
    // The current frame's offset plus width × height must not pass the buffer's end. A 100 × 100
    // frame at offset 20000 in a 30000-pixel buffer passes, but at offset 20001 it fails. The
    // sizes are multiplied as size_t so that large images do not overflow int.
    if (doc.m_pFrame < first || size_t(doc.m_pFrame - first) + pixels > doc.m_pPixels.size())
        return false;
    // Colour images read from files and merged images keep their pixels in the colour buffer.
    if (doc.m_bColor) {
        // Merged images shown in a view get FileTypeTiff48 and the colour flag in OnOK, so they
        // are not offered as planes again.
        switch (doc.m_nFileType) {
        case FileTypeTiff24:
        case FileTypeTiff48:
        case FileTypeJpeg:
        case FileTypeBmp:
            return false;
        default:
            break;
        }
    }
    return true;
}

int CRgbMergeDlg::ShownCode(const CVantorDoc& doc)
{
    // The first CVantorView of the document decides the orientation code.
    for (fw::View* v : doc.views())
        if (auto* view = dynamic_cast<CVantorView*>(v))
            return view->m_nOrientation;
    // Not shown: its camera rows as they are held.
    return doc.m_bAxesExchanged ? 1 : 0;
}

bool CRgbMergeDlg::OnInitDialog()
{
    const std::string noImage = fw::loadString(res::IDS_MERGE_NO_IMAGE);
    for (int id : kLists)
        addListItem(id, noImage);
    m_nDocs = 0;
    if (fw::DocTemplate* t = theApp().docTemplate()) {
        for (fw::Document* d : t->documents()) {
            auto* doc = dynamic_cast<CVantorDoc*>(d);
            if (!doc || !HasPlane(*doc))
                continue;
            // Only documents that pass HasPlane count toward kMaxImages; any later ones are left
            // out of the lists.
            if (m_nDocs == kMaxImages)
                break;
            // List item k, counted from 1, stands for m_docs[k - 1]; item 0 is the no-image entry.
            m_docs[size_t(m_nDocs++)] = doc;
            for (int id : kLists)
                addListItem(id, doc->title());
        }
    }
    // With three or more images, red, green and blue start at items 1, 2 and 3. With two images,
    // blue starts at item 0, no image.
    m_nRed = listCount(IdRedList) > 1 ? 1 : 0;
    m_nGreen = listCount(IdGreenList) > 2 ? 2 : 0;
    m_nBlue = listCount(IdBlueList) > 3 ? 3 : 0;
    updateData(false);
    return true;
}

CVantorDoc* CRgbMergeDlg::PlaneDocument(int item) const
{
    if (item < 1 || item > m_nDocs)
        return nullptr;
    CVantorDoc* doc = m_docs[size_t(item - 1)];
    // The document is checked again here, so a plane that no longer qualifies counts as not
    // chosen.
    return doc && HasPlane(*doc) ? doc : nullptr;
}

void CRgbMergeDlg::OnOK()
{
    const fw::WaitCursor wait;
    if (!updateData(true))
        return;
    if (m_nRed <= 0 && m_nGreen <= 0 && m_nBlue <= 0) {
        fw::messageBox(res::IDS_MERGE_NONE_SELECTED);
        return;
    }
    CVantorDoc* planes[3] = {PlaneDocument(m_nRed), PlaneDocument(m_nGreen),
                             PlaneDocument(m_nBlue)};
    std::array<std::optional<rgbmerge::PlaneSize>, 3> sizes;
    for (int c = 0; c < 3; ++c)
        if (planes[c])
            sizes[size_t(c)] = rgbmerge::PlaneSize{planes[c]->m_nWidth, planes[c]->m_nHeight};
    // A chosen item whose document failed the recheck has no size here, so NoneChosen can still
    // come back after the earlier check.
    const rgbmerge::PlaneCheckResult check = rgbmerge::checkPlanes(sizes);
    if (check.check == rgbmerge::PlaneCheck::NoneChosen) {
        fw::messageBox(res::IDS_MERGE_NONE_SELECTED);
        return;
    }
    if (check.check == rgbmerge::PlaneCheck::DifferentSizes) {
        fw::messageBox(res::IDS_MERGE_DIFFERENT_SIZES);
        return;
    }

    AppState& app = theApp();
    // Listing the documents before NewImage lets the new document be told apart from existing
    // ones.
    std::vector<fw::Document*> before;
    if (fw::DocTemplate* t = app.docTemplate())
        before = t->documents();
    app.NewImage(check.size.width, check.size.height);

    // Only the document made just now receives the pixels, and only when its buffers exist.
    CVantorDoc* merged = activeImageDocument();
    const size_t count = size_t(check.size.width) * size_t(check.size.height);
    const bool isNew = merged && std::find(before.begin(), before.end(), merged) == before.end();
    // The colour buffer must hold width × height pixels of the checked size before anything is
    // written into it.
    if (isNew && merged->m_bAllocated && merged->m_nWidth == check.size.width &&
        merged->m_nHeight == check.size.height && merged->m_pRgb.size() >= count) {
        // Each plane is taken as its image shows it, and held as the new image's view turns it.
        CVantorView* view = activeImageView();
        std::array<rgbmerge::Plane, 3> taken;
        for (size_t c = 0; c < 3; ++c)
            if (planes[c])
                taken[c] = rgbmerge::Plane{planes[c]->m_pFrame, ShownCode(*planes[c])};
        // Planes not chosen keep their default value in taken. The target orientation is the new
        // view's, or the new document's own code when it has no view.
        rgbmerge::mergePlanes(taken, view ? view->m_nOrientation : ShownCode(*merged),
                              check.size.width, check.size.height, merged->m_pRgb.data());
        // The merged image exists nowhere else.
        merged->m_bUnsaved = 1;
        // Without a view, only the unsaved mark is set.
        if (view) {
            merged->m_nState = DocLoaded;
            merged->m_nFileType = FileTypeTiff48;
            view->m_bColor = 1;
            merged->m_bColor = 1;
            merged->UpdateDisplay();
            merged->updateAllViews();
        }
    }
    // EndNewImage runs whether or not the pixels were written.
    app.EndNewImage();
    endDialog(fw::IdOk);
}
