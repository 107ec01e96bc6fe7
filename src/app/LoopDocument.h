#pragma once
// Marks the document that a Focus or Scan loop runs on, for as long as the loop runs. Between
// frames the document is idle and its window need not be the active one, yet it must not close.
namespace fw {
class Document;
}

class LoopDocumentMark {
public:
    explicit LoopDocumentMark(const fw::Document* doc);
    ~LoopDocumentMark();
    LoopDocumentMark(const LoopDocumentMark&) = delete;
    LoopDocumentMark& operator=(const LoopDocumentMark&) = delete;

    // Whether a loop runs on `doc` now.
    static bool isLooping(const fw::Document* doc);

private:
    const fw::Document* doc_;
};
