#pragma once

#include <cstdint>

// Which page an order list asks for next, and which replies may still show. Pages can be on their
// way together (a pull to reload while a load-more is out), so a later page shows only right after
// the page before it and never before its first page, and a reply asked for before the list was
// dropped shows nowhere.
class ListPages {
public:
    // What a reply must bring back to be weighed.
    struct Asked {
        long page;
        std::uint64_t generation;
    };

    // The page the last load asked for, or is about to.
    long page() const { return page_; }
    // A pull to reload: the next load asks for the first page.
    void restart();
    // A load-more: the next load asks for the page after the last one asked, or for the first
    // page while the list shows none and none is on its way.
    void advance();
    // The load that restart or advance set up sent nothing: the page is as it was before.
    void notAsked() { page_ = pageBefore_; }
    // The list was dropped: no reply on its way shows, and the pages shown count from none.
    void drop();

    // A load of page() is sent; a first page supersedes every reply on its way.
    Asked ask();
    // Whether the list is still the one this reply was asked for.
    bool current(const Asked& asked) const { return asked.generation == generation_; }
    // Whether a current reply of this page lands in the right place; if not, it is as not shown.
    bool fits(long page) const { return page == 0 || (!firstPageAwaited_ && page == pageShown_ + 1); }
    // A current reply of this page was weighed: its rows shown, or (not accepted) not. A first
    // page replaces the list either way, so a refused one leaves no page shown.
    void replied(long page, bool accepted);
    // This page did not show: the next load-more asks for the first page missing from the list.
    // A first page that failed leaves the list as it was, and the next load-more goes on from it.
    void notShown(long page);

private:
    long page_ = 0;
    long pageBefore_ = 0;
    std::uint64_t generation_ = 0;
    // The last page in the list; none is -1.
    long pageShown_ = -1;
    bool firstPageAwaited_ = false;
};
