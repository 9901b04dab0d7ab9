#pragma once

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// Attaches the load-more footer to a list and runs the owner's callback each time the footer
// asks for more. Never added to a view; the owner keeps it.
class TRVNMoreDataView : public platform::View {
public:
    static std::shared_ptr<TRVNMoreDataView> make();

    void addMoreDataView(const std::shared_ptr<platform::ScrollView>& scrollView,
                         std::function<void()> finishBlock);
    // The list request has finished: the footer leaves its loading look.
    void requestEnd();
    void beginRefresh();
    void refreshFoot();

    const std::shared_ptr<platform::LoadMoreFooter>& footer() const { return footer_; }

private:
    std::shared_ptr<platform::ScrollView> viewTemp;
    std::function<void()> moreBlock_;
    std::shared_ptr<platform::LoadMoreFooter> footer_;
};
