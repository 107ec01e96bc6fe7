#pragma once
// What a document asks of the view that shows it. The image view implements it.
#include <cstdint>
#include <vector>

class CVantorDoc;
namespace fw {
class View;
}

class DocumentDisplay {
public:
    // Turns the document's pixels into this view's display bitmap, as the document's state
    // asks, and leaves the document idle.
    virtual void ShowDocument(CVantorDoc& doc) = 0;
    // The view shows a colour image.
    virtual bool ShowsColour() const = 0;
    // The picture as shown, 0x00RRGGBB from the top row (mirrored left to right for the odd
    // orientation codes, which are drawn mirrored); false when the view has none.
    virtual bool DisplayedPixels(std::vector<uint32_t>& pixels, int32_t& width,
                                 int32_t& height) const = 0;

protected:
    ~DocumentDisplay() = default;
};

// The view as its document reaches it; null for a view of another kind or none.
DocumentDisplay* documentDisplay(fw::View* view);
