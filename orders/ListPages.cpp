#include "orders/ListPages.h"

#include <algorithm>

void ListPages::restart() {
    pageBefore_ = page_;
    page_ = 0;
}

void ListPages::advance() {
    pageBefore_ = page_;
    page_ = pageShown_ < 0 && !firstPageAwaited_ ? 0 : page_ + 1;
}

void ListPages::drop() {
    ++generation_;
    pageShown_ = -1;
    firstPageAwaited_ = false;
}

ListPages::Asked ListPages::ask() {
    if (page_ == 0) {
        ++generation_;
        firstPageAwaited_ = true;
    }
    return {page_, generation_};
}

void ListPages::replied(long page, bool accepted) {
    if (page == 0) {
        firstPageAwaited_ = false;
        pageShown_ = accepted ? 0 : -1;
    } else if (accepted) {
        pageShown_ = page;
    } else {
        notShown(page);
    }
}

void ListPages::notShown(long page) {
    if (page == 0) {
        // The rows of the pages shown stay on screen, and so does their count.
        firstPageAwaited_ = false;
        page_ = std::max(pageShown_, 0L);
        return;
    }
    // While a first page is on its way, the page after it is the one missing.
    const long lastInPlace = firstPageAwaited_ ? 0 : pageShown_;
    page_ = std::max(0L, std::min(page_, lastInPlace));
}
