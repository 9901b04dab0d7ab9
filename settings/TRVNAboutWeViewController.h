#pragma once

#include "common/TRVNBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <array>
#include <memory>
#include <string>

// The static about page: what the service is, the logo, the app version, the provider's
// lines and a link to the provider's home page, opened in the in-app web page.
class TRVNAboutWeViewController : public TRVNBaseViewController {
public:
    static constexpr int backTag = 0;
    static constexpr int homeLinkTag = 100;
    static constexpr int rowCount = 7;
    static constexpr int homeRow = 5;

    static std::shared_ptr<TRVNAboutWeViewController> make();

    // The texts and addresses of the page, set at build time. A run may name another home page
    // ("PROVIDER_HOME" of the user defaults, -PROVIDER_HOME ADDRESS); the link then shows it.
    static std::string description();
    static std::array<std::string, 4> providerLines();
    static std::string contactLine();
    static std::string homePageURL();
    static std::string homePageText();

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Label>& descriptionLabel() const { return description_; }
    const std::shared_ptr<platform::ImageView>& logo() const { return logo_; }
    const std::shared_ptr<platform::View>& informationBlock() const { return block_; }
    const std::shared_ptr<platform::Button>& homeLink() const { return homeLink_; }

private:
    void buildBlock(double width);

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Label> description_;
    std::shared_ptr<platform::ImageView> logo_;
    std::shared_ptr<platform::View> block_;
    std::shared_ptr<platform::Button> homeLink_;
};
