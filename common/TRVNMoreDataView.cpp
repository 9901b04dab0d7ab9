/*
 * Keeps the list, the owner's callback and the load-more footer attached to that list. The footer
 * reaches refreshFoot through a weak reference. requestEnd and beginRefresh do nothing until
 * addMoreDataView has attached a footer.
 */
#include "common/TRVNMoreDataView.h"

// Built only as a shared object, which the shared_from_this call in addMoreDataView needs.
std::shared_ptr<TRVNMoreDataView> TRVNMoreDataView::make() {
    return std::make_shared<TRVNMoreDataView>();
}

void TRVNMoreDataView::addMoreDataView(const std::shared_ptr<platform::ScrollView>& scrollView,
                                       std::function<void()> finishBlock) {
    viewTemp = scrollView;
    moreBlock_ = std::move(finishBlock);
    // The footer reaches the callback through this holder, so it never keeps the owner alive.
    std::weak_ptr<TRVNMoreDataView> weakSelf = std::static_pointer_cast<TRVNMoreDataView>(shared_from_this());
    footer_ = platform::LoadMoreFooter::attach(scrollView, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->refreshFoot();
        }
    });
}

void TRVNMoreDataView::requestEnd() {
    if (footer_) {
        footer_->endLoading();
    }
}

void TRVNMoreDataView::beginRefresh() {
    if (footer_) {
        footer_->beginLoading();
    }
}

void TRVNMoreDataView::refreshFoot() {
    if (moreBlock_) {
        // Running a copy keeps the callable alive even if the callback replaces moreBlock_ while
        // it runs.
        auto block = moreBlock_;
        block();
    }
}
