/*
 * Calls travel down the chain through next, which points at either the owned stage or a borrowed
 * sink; ownedNext_ only controls lifetime.
 */
#include "filters/filter.h"

#include <stdexcept>

namespace sieveworks {

TFilter::TFilter(std::unique_ptr<TFilter> nextStage)
    : next(nextStage.get()), ownedNext_(std::move(nextStage)) {}

TFilter::~TFilter() = default;

bool TFilter::processText(std::string_view chunk) { return pass(chunk); }

void TFilter::startFile() {
    // The last stage has no next here, whereas processText and endFile need an attached sink.
    if (next) next->startFile();
}

bool TFilter::endFile() { return next->endFile(); }

void TFilter::setNext(TFilter* stage) {
    if (ownedNext_) throw std::logic_error("setNext: this stage owns the stage behind it");
    next = stage;
}

TFilter& lastStage(TFilter& head) {
    TFilter* stage = &head;
    while (TFilter* following = stage->getNext()) stage = following;
    return *stage;
}

// The tail is remembered because, once attached, the sink itself would be found as last.
SinkAttachment::SinkAttachment(TFilter& head, TFilter& sink) : tail_(lastStage(head)) {
    tail_.setNext(&sink);
}

SinkAttachment::~SinkAttachment() { tail_.setNext(nullptr); }

}  // namespace sieveworks
