/*
 * Drives the feedback screen through a simulated navigation stack and a fake HTTP transport. SetUp
 * stores a login for worker 17 and loads it into user data before starting the stack, so every
 * submission carries that id. open pushes a new screen, and submit focuses the box, types and taps
 * submit. The tests queue canned replies or errors for the feedback action, then check the sent
 * fields, the loading overlay, the alerts and whether the screen popped. FeedbackBox repeats the
 * typing and scrolling tests on three screen sizes and measures text in the box's own style, to
 * check that the caret's line stays in view.
 */
#include "StackFixture.h"
#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/TRVNNames.h"
#include "platform/net/HttpError.h"
#include "platform/ui/TextMeasure.h"
#include "settings/TRVNFeedbackViewController.h"

#include <string>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

class Feedback : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        // The login has to be stored before setData reads it into user data, and both must happen
        // before a screen reads the worker id.
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "17"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::sharedUserData().setData();
        startStack(screenSize());
    }
    // Virtual so that FeedbackBox can supply its parameter size before SetUp starts the stack.
    virtual platform::Size screenSize() const { return {375, 667}; }
    std::shared_ptr<TRVNFeedbackViewController> open() {
        auto screen = TRVNFeedbackViewController::make();
        push(screen);
        return screen;
    }
    // Types into a fresh screen and submits.
    void submit(const std::shared_ptr<TRVNFeedbackViewController>& screen, const std::string& text) {
        ASSERT_TRUE(sim->tap(screen->textViewContent()));
        ASSERT_TRUE(sim->type(text));
        ASSERT_TRUE(sim->tap(TRVNFeedbackViewController::submitTag));
    }
    bool placeholderShown(const TRVNFeedbackViewController& screen) const {
        // Requires the label to be both visible and holding the placeholder, because typing hides
        // it and clears its text.
        return sim->isVisible(*screen.labelPlacholder()) &&
               screen.labelPlacholder()->text() == TRVNFeedbackViewController::placeholder;
    }
    // The overlay counts as shown while any LoadingView can be found.
    bool overlayShown() const { return !sim->findAll<LoadingView>().empty(); }
};

TEST_F(Feedback, thePlaceholderGoesWithTheFirstCharacterAndComesBackWithTheLast) {
    auto screen = open();
    EXPECT_TRUE(placeholderShown(*screen));
    ASSERT_TRUE(sim->tap(screen->textViewContent()));
    EXPECT_TRUE(placeholderShown(*screen)) << "beginning to edit an empty box keeps it";
    ASSERT_TRUE(sim->type("好"));
    EXPECT_FALSE(sim->isVisible(*screen->labelPlacholder()));
    EXPECT_EQ(screen->labelPlacholder()->text(), "");
    ASSERT_TRUE(sim->deleteBackward());
    EXPECT_TRUE(placeholderShown(*screen));
}

TEST_F(Feedback, emojiNeverEnterTheBox) {
    auto screen = open();
    ASSERT_TRUE(sim->tap(screen->textViewContent()));
    ASSERT_TRUE(sim->type("好😀用"));
    // Emoji are dropped from typed and pasted text alike, and the characters around them stay.
    EXPECT_EQ(screen->textViewContent()->text(), "好用");
    ASSERT_TRUE(sim->paste("🚀"));
    EXPECT_EQ(screen->textViewContent()->text(), "好用");
}

TEST_F(Feedback, onlyAnEmptyBoxIsRefusedAndBlanksAreSentAsTyped) {
    auto screen = open();
    // Two tries: the refusal alert must come again after being closed, once each time, and nothing
    // may be sent.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(sim->tap(TRVNFeedbackViewController::submitTag));
        ASSERT_EQ(alerts().size(), 1u) << "attempt " << attempt;
        EXPECT_EQ(alerts()[0]->title(), "温馨提示");
        EXPECT_EQ(alerts()[0]->message(), TRVNFeedbackViewController::emptyMessage);
        EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "确定");
        closeAlerts();
    }
    EXPECT_TRUE(transport->requests().empty());

    // The reply waits 1.0 second, so the overlay can be seen while the request is pending and gone
    // after the advance.
    transport->enqueue("feedback", Reply::json({{"status", 1}, {"msg", "内容无效"}}, 1.0));
    // Two spaces count as content: they are sent unchanged rather than trimmed and refused.
    submit(screen, "  ");
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_NE(transport->requests()[0].url.find(api::feedback), std::string::npos);
    const auto fields = sentFields(0);
    EXPECT_EQ(fields.at("workerid"), "17");
    EXPECT_EQ(fields.at("content"), "  ");
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(alerts().empty());
    sim->advance(1.0);
    EXPECT_FALSE(overlayShown());
}

TEST_F(Feedback, repliesCloseTheScreenOnlyOnAcceptanceAndEachMessageShowsOnce) {
    struct Case {
        Value reply;
        bool closes;
        std::vector<std::string> alert; // empty: no new alert
    };
    // A numeric 0 status closes the screen and shows its msg. A string "0" still closes the screen
    // but shows no alert, and status 1 alerts only when it has a msg.
    const Case cases[] = {
        {{{"status", 1}, {"msg", "内容太长"}}, false, {"内容太长"}},
        {{{"status", 1}}, false, {}},
        {{{"status", 0}, {"msg", "感谢您的反馈"}}, true, {"感谢您的反馈"}},
        {{{"status", "0"}, {"msg", "感谢您的反馈"}}, true, {}},
        {{{"status", 0}}, true, {}},
    };
    for (const auto& c : cases) {
        auto screen = open();
        transport->enqueue("feedback", Reply::json(c.reply));
        submit(screen, "门铃坏了");
        sim->advance(platform::ViewController::transitionDuration);
        EXPECT_EQ(top() != screen, c.closes) << c.reply.dump();
        EXPECT_EQ(alertMessages(), c.alert) << c.reply.dump();
        EXPECT_FALSE(overlayShown()) << c.reply.dump();
        // The typed text stays in the box whether or not the screen closed.
        EXPECT_EQ(screen->textViewContent()->text(), "门铃坏了");
        for (const auto& alert : alerts()) {
            EXPECT_EQ(alert->title(), "提示");
        }
        closeAlerts();
        // Returns to the root without animation, so the next case opens a new screen on a clean
        // stack.
        navigation->popToRootViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(Feedback, aNetworkFailureOnlyTakesTheOverlayAway) {
    auto screen = open();
    // A connection failure leaves the screen in place and removes the overlay. The request layer's
    // own message is the only alert.
    transport->enqueue("feedback", Reply::error(platform::HttpErrorCode::NotConnectedToInternet));
    submit(screen, "好");
    sim->runUntilIdle();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{KXHttpRequest::noConnectionMessage})
        << "the request reports it, once";
}

// Records how many alerts were up when the screen began to leave.
class WatchedFeedback : public TRVNFeedbackViewController {
public:
    // Holds a reference to the simulator, which therefore must outlive the screen.
    explicit WatchedFeedback(platform::testing::Simulator& sim) : sim_(sim) {}
    void viewWillDisappear(bool animated) override {
        TRVNFeedbackViewController::viewWillDisappear(animated);
        // Counted after the base class runs, at the moment the pop begins.
        alertsWhenLeaving = static_cast<int>(sim_.findAll<platform::AlertView>().size());
    }
    int alertsWhenLeaving = -1;

private:
    platform::testing::Simulator& sim_;
};

TEST_F(Feedback, anAcceptedTextClosesTheScreenBeforeTheAlertShowsOverTheScreenBelow) {
    auto screen = std::make_shared<WatchedFeedback>(*sim);
    push(screen);
    transport->enqueue("feedback", Reply::json({{"status", 0}, {"msg", "提交成功"}}));
    submit(screen, "好");
    sim->runUntilIdle();
    // No alert was up while leaving, so the pop begins before the success alert shows.
    EXPECT_EQ(screen->alertsWhenLeaving, 0);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"提交成功"});
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), root);
}

TEST_F(Feedback, theBackButtonCloses) {
    auto screen = open();
    ASSERT_TRUE(sim->tap(TRVNFeedbackViewController::backTag));
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), root);
    EXPECT_TRUE(transport->requests().empty());
}

// The box on each phone, being typed into: what the worker types or pastes stays where they can
// read it, and what scrolled away comes back by a drag or the mouse wheel.
class FeedbackBox : public Feedback, public ::testing::WithParamInterface<platform::Size> {
protected:
    // Every test starts with the box focused, so typing and pasting go straight into it.
    void SetUp() override {
        Feedback::SetUp();
        screen = open();
        box = screen->textViewContent();
        ASSERT_TRUE(sim->tap(box));
    }
    platform::Size screenSize() const override { return GetParam(); }
    double measured(const std::string& text) const {
        // The height of the text wrapped at the box's width less 10, in the box's style.
        // lineHeight measures a single character this way.
        return platform::TextMeasure::size(text, box->textStyle(), {box->bounds().width() - 10, 0}).height;
    }
    double lineHeight() const { return measured("字"); }
    double offset() const { return box->contentOffset().y; }
    platform::Point middle() const {
        const platform::Rect b = box->bounds();
        return box->convertPoint({b.midX(), b.midY()}, nullptr);
    }
    // The caret stands after the text, 8 points below the box's top inset: its whole line and the
    // inset under it show. Measured heights are rounded up to a whole point.
    void expectCaretLineShown(const std::string& when) const {
        // For a 100-point box and text 200 high, textBottom is 208. The offset must then be at
        // least 115 (216 − 100 − 1, one point allowed for rounding) and at most 208 minus one
        // line.
        const double textBottom = 8 + measured(box->text());
        EXPECT_GE(offset() + box->bounds().height() + 1, textBottom + 8)
            << when << ": the caret's line is cut";
        EXPECT_LE(offset(), textBottom - lineHeight()) << when << ": the caret's line is above the box";
    }

    std::shared_ptr<TRVNFeedbackViewController> screen;
    std::shared_ptr<platform::TextView> box;
};

TEST_P(FeedbackBox, typingLineAfterLineAndDeletingKeepTheCaretsLineWhollyInView) {
    // Nine lines, with the fifth long enough to wrap, overflow the box on every phone. After each
    // line the caret's line must still show.
    for (int line = 1; line <= 9; ++line) {
        if (line > 1) {
            ASSERT_TRUE(sim->pressReturn());
        }
        // The fifth wraps on every phone.
        ASSERT_TRUE(sim->type("第" + std::to_string(line) + "行：师傅准时上门" +
                              (line == 5 ? "，厨房和卫生间都打扫得很干净，油烟机也拆洗了，下次还找他" : "")));
        expectCaretLineShown("line " + std::to_string(line));
    }
    EXPECT_GT(offset(), 0) << "nine lines are more than the box holds";
    // Thirty deletions walk back through the last lines, so the view must follow the caret upward
    // as the text shrinks.
    for (int removed = 0; removed < 30; ++removed) {
        ASSERT_TRUE(sim->deleteBackward());
        expectCaretLineShown("after " + std::to_string(removed + 1) + " deletions");
    }
}

TEST_P(FeedbackBox, aPastedLetterShowsItsEndAndIsReadBackByDragAndWheel) {
    std::string letter;
    // Thirty numbered paragraphs joined by newlines, far taller than the box on any phone.
    for (int paragraph = 1; paragraph <= 30; ++paragraph)
        letter += (paragraph > 1 ? "\n" : "") + std::to_string(paragraph) + ". 师傅准时上门，服务很好";
    ASSERT_TRUE(sim->paste(letter));
    ASSERT_EQ(box->text(), letter);
    expectCaretLineShown("after the paste");
    // The offset that shows the end, which later serves as the bottom limit.
    const double end = offset();

    // A drag down brings earlier lines in, point for point, and a resting finger lets go in place.
    ASSERT_TRUE(sim->drag(box, {0, 40}));
    sim->advance(1);
    // A 40-point drag down lowers the offset by 40, and a second of rest leaves it there within
    // half a point.
    EXPECT_NEAR(offset(), end - 40, 0.5);
    // The wheel turned away from the worker moves the text down a line a notch.
    ASSERT_TRUE(sim->scrollWheel(middle(), -2));
    // Wheel −2 moves back two lines, with one point of slack per line for rounding.
    EXPECT_NEAR(offset(), end - 40 - 2 * lineHeight(), 2 * 1.0);
    // Neither goes past the first line nor the last.
    ASSERT_TRUE(sim->drag(box, {0, 3000}));
    sim->advance(1);
    EXPECT_EQ(offset(), 0);
    ASSERT_TRUE(sim->scrollWheel(middle(), 500));
    EXPECT_DOUBLE_EQ(offset(), end);
    ASSERT_TRUE(sim->scrollWheel(middle(), -500));
    EXPECT_EQ(offset(), 0);

    // A key typed while reading the start brings the caret back.
    ASSERT_TRUE(sim->type("完"));
    expectCaretLineShown("after typing at the start");
}

INSTANTIATE_TEST_SUITE_P(Phones, FeedbackBox,
                         ::testing::Values(platform::Size{320, 568}, platform::Size{375, 667},
                                           platform::Size{414, 736}),
                         [](const auto& info) {
                             // Names each instance by its size, for example 375x667.
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace
