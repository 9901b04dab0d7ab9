/*
 * Tests TextMessageComposer with and without a service. With no service it still reports itself
 * available but unable to send, and present reports failed at once. With a fake service, present
 * hands over the body, only the first result reaches the handler, and both a dismiss call and
 * destroying a presented composer count as dismissals. A result that comes after its composer is
 * gone is not delivered.
 */
#include "platform/device/TextMessageComposer.h"

#include "platform/testing/FakeTextMessageService.h"

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

TEST(TextMessageComposer, TheDesktopHasAComposerThatCannotSend) {
    TextMessageComposer::setService(nullptr);
    EXPECT_TRUE(TextMessageComposer::isAvailable());
    EXPECT_FALSE(TextMessageComposer::canSendText());
    std::vector<TextMessageResult> results;
    TextMessageComposer composer;
    composer.setResultHandler([&](TextMessageComposer&, TextMessageResult r) { results.push_back(r); });
    composer.present();
    EXPECT_EQ(results, std::vector<TextMessageResult>{TextMessageResult::failed});
}

TEST(TextMessageComposer, ThePersonsChoiceReachesTheHandlerOnceAndDismissalReachesTheService) {
    auto service = std::make_shared<pt::FakeTextMessageService>();
    TextMessageComposer::setService(service);
    std::vector<TextMessageResult> results;
    {
        TextMessageComposer composer;
        composer.setBody("分享一个应用");
        composer.setResultHandler([&](TextMessageComposer& c, TextMessageResult r) {
            results.push_back(r);
            c.dismiss();
        });
        composer.present();
        EXPECT_TRUE(composer.isPresented());
        service->finish(TextMessageResult::sent);
        // This second result comes after the handler dismissed the composer, so it never reaches
        // the handler.
        service->finish(TextMessageResult::failed);
        EXPECT_FALSE(composer.isPresented());
    }
    {
        TextMessageComposer gone;
        gone.setResultHandler([&](TextMessageComposer&, TextMessageResult r) { results.push_back(r); });
        // No body was set, so the service records an empty one. Destroying this composer while it
        // is presented is the second dismissal.
        gone.present();
    }
    service->finish(TextMessageResult::cancelled); // its composer is gone
    // The service is shared across composers, so it is cleared for later tests.
    TextMessageComposer::setService(nullptr);

    EXPECT_EQ(service->bodies, (std::vector<std::string>{"分享一个应用", ""}));
    EXPECT_EQ(results, std::vector<TextMessageResult>{TextMessageResult::sent});
    EXPECT_EQ(service->dismissals, 2);
}
