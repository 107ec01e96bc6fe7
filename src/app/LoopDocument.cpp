/*
 * A shared list holds the documents loops run on: each mark adds its document while it lives, and
 * isLooping searches the list.
 */
#include "app/LoopDocument.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<const fw::Document*>& marked()
{
    static std::vector<const fw::Document*> list;
    return list;
}
}  // namespace

LoopDocumentMark::LoopDocumentMark(const fw::Document* doc) : doc_(doc)
{
    if (doc_)
        marked().push_back(doc_);
}

LoopDocumentMark::~LoopDocumentMark()
{
    auto& list = marked();
    const auto it = std::find(list.begin(), list.end(), doc_);
    // Only one entry is erased, so two marks on one document keep it looping until both end.
    if (doc_ && it != list.end())
        list.erase(it);
}

bool LoopDocumentMark::isLooping(const fw::Document* doc)
{
    const auto& list = marked();
    return doc && std::find(list.begin(), list.end(), doc) != list.end();
}
