#include "orders/ListPages.h"

#include <algorithm>

void ListPages::notAsked() {
    if (page_ > 0)
        --page_;
}

void ListPages::drop() {
    ++generation_;
    pageShown_ = 0;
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
        pageShown_ = 0;
    } else if (accepted) {
        pageShown_ = page;
    } else {
        notShown(page);
    }
}

void ListPages::notShown(long page) {
    if (page == 0) {
        firstPageAwaited_ = false;
        pageShown_ = 0;
        return;
    }
    page_ = std::min(page_, page - 1);
}
