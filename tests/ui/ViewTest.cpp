/*
 * Exercises View's tree editing, tag lookup, hit testing, coordinate conversion and display
 * bookkeeping, plus Button's per-state looks, through gtest cases that each build their own small
 * tree. View keeps static state shared by every case: the display generation, the display observer
 * and the live count. Cases therefore measure a difference against a value captured first, and the
 * case that installs an observer clears it before returning. The setter cases check that a real
 * change bumps the generation by one and that re-setting a held value bumps nothing. The button
 * cases check that a state combination without its own look falls back to the normal one.
 */
#include "platform/ui/View.h"

#include "platform/testing/Printers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {
// Builds a view with the given frame and tag so the lookup test can set up each node in one line;
// the empty-brace frames below pass a value-initialised Rect.
std::shared_ptr<View> tagged(Rect frame, int tag) {
    auto view = View::make(frame);
    view->setTag(tag);
    return view;
}
} // namespace

// root has tag 5, and both deep and b have tag 2. Getting deep rather than b shows the search goes
// down a's subtree before reaching root's later subview b. Tag 99 matches nothing and yields
// nullptr.
TEST(View, ViewWithTagLooksAtSelfFirstThenDepthFirst) {
    auto root = tagged({0, 0, 100, 100}, 5);
    auto a = tagged({}, 1);
    auto deep = tagged({}, 2);
    auto b = tagged({}, 2);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(5), root);
    EXPECT_EQ(root->viewWithTag(2), deep);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(View, TreeEditsKeepOrderAndRefuseCycles) {
    auto root = View::make();
    auto a = View::make(), b = View::make(), c = View::make();
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 puts c before a and b, giving c, a, b.
    root->insertSubview(c, 0);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    root->bringSubviewToFront(c);
    EXPECT_EQ(root->subviews().back(), c);
    // After bringing c to the front the order is a, b, c; inserting it below a moves it back to c,
    // a, b, so a view already present is moved rather than added twice.
    root->insertSubviewBelow(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    // root is a's superview, so the call is expected to be refused and root keeps no superview.
    a->addSubview(root); // would be a cycle
    EXPECT_EQ(root->superview(), nullptr);
    // c belonged to root, so adding it to b takes it out of root, which drops to a and b.
    b->addSubview(c); // moves
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(c->superview(), b);
    c->removeFromSuperview();
    EXPECT_TRUE(b->subviews().empty());
}

TEST(View, HitTestSkipsHiddenTransparentAndInertViews) {
    auto root = View::make({0, 0, 200, 200});
    auto under = View::make({0, 0, 100, 100});
    auto over = View::make({0, 0, 100, 100});
    root->addSubview(under);
    root->addSubview(over);
    EXPECT_EQ(root->hitTest({10, 10}), over); // later subviews first
    // At alpha 0.005 hit testing passes over the view, so the point falls through to under.
    over->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({10, 10}), under);
    over->setAlpha(1);
    over->setHidden(true);
    EXPECT_EQ(root->hitTest({10, 10}), under);
    over->setHidden(false);
    over->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({10, 10}), under);
    // (150, 150) is inside root but outside both 100 x 100 subviews, so root itself is hit; x 250
    // is beyond root's 200 width, so nothing is.
    EXPECT_EQ(root->hitTest({150, 150}), root);
    EXPECT_EQ(root->hitTest({250, 10}), nullptr);
}

TEST(View, ConversionsRespectOffsetsAndTransforms) {
    auto root = View::make({0, 0, 320, 568});
    auto scroller = View::make({0, 64, 320, 504});
    auto row = View::make({0, 100, 320, 44});
    auto field = View::make({85.5, 0, 224.5, 44});
    root->addSubview(scroller);
    scroller->addSubview(row);
    row->addSubview(field);
    // field is at x 85.5 in row, and row is at y 100 in scroller, so field's bounds land at (85.5,
    // 100) in scroller's space.
    EXPECT_EQ(field->convertRect(field->bounds(), scroller.get()), Rect(85.5, 100, 224.5, 44));
    scroller->setBounds({0, 30, 320, 504}); // scrolled down by 30
    // With a nullptr target the point is given in top-level coordinates. Scroller's y 64, plus
    // row's 100, minus the 30-point scroll, gives y 134.
    EXPECT_EQ(field->convertPoint({0, 0}, nullptr), (Point{85.5, 134}));
    EXPECT_EQ(root->convertPointFrom({0, 0}, field.get()), (Point{85.5, 134}));
    // (100, 140) in root is y 76 in scroller's frame, which is 106 after adding the 30-point
    // bounds offset. That is y 6 in row and x 14.5 in field, so field is hit.
    EXPECT_EQ(root->hitTest({100, 140}), field);
    // Halving row's width about its centre at x 160 turns the 320 width into 160 and moves its
    // left edge to 80, as the frame check shows.
    row->setTransform(AffineTransform::scale(0.5, 1));
    EXPECT_EQ(row->frame(), Rect(80, 100, 160, 44));
    // A round trip through window space must undo row's transform; EXPECT_NEAR allows for
    // floating-point error in the inverse.
    Point inField = field->convertPointFromWindow(field->convertPointToWindow({12, 7}));
    EXPECT_NEAR(inField.x, 12, 1e-9);
    EXPECT_NEAR(inField.y, 7, 1e-9);
}

TEST(View, NegativeFramesAreToleratedAndStandardised) {
    // A width of -30 from x 10 spans x -20 to 10, so the frame is stored with origin -20 and width
    // 30.
    auto view = View::make({10, 10, -30, 20});
    EXPECT_EQ(view->frame(), Rect(-20, 10, 30, 20));
    // The negative height is flipped to 5 in the same way.
    view->setFrame({0, 0, 50, -5});
    EXPECT_EQ(view->bounds().size, (Size{50, 5}));
    // These two calls have no expectation; the case passes as long as they cope with the
    // standardised frame.
    view->sizeToFit();
    view->layoutIfNeeded();
}

TEST(View, DisplayGenerationMovesOnVisualChanges) {
    auto view = View::make({0, 0, 10, 10});
    int calls = 0;
    // The observer is static, so it would outlive this case; it is cleared at the end, and it
    // captures calls by reference.
    View::setDisplayObserver([&calls] { ++calls; });
    auto before = View::displayGeneration();
    view->setBackgroundColor(Color::black());
    view->setCornerRadius(5);
    // Both setters change a value, so the generation moves by exactly 2 and the observer runs once
    // per change.
    EXPECT_EQ(View::displayGeneration(), before + 2);
    EXPECT_EQ(calls, 2);
    View::setDisplayObserver({});
}

TEST(View, AValueItAlreadyHasIsNoVisualChange) {
    auto view = View::make({0, 10, 40, 20});
    // Non-default values are set first, so every case below re-sets a value the view already has
    // rather than a default.
    view->setAlpha(0.5);
    view->setBackgroundColor(Color::black());
    view->setBorderWidth(1);
    view->setCornerRadius(5);
    struct Case {
        const char* name;
        std::function<void()> setAgain;
    };
    const Case cases[] = {
        {"frame",
         [&] {
             view->setFrame({0, 10, 40, 20});
         }},
        {"bounds", [&] { view->setBounds(view->bounds()); }},
        {"centre", [&] { view->setCenter(view->center()); }},
        {"transform", [&] { view->setTransform(view->transform()); }},
        {"hidden", [&] { view->setHidden(false); }},
        {"alpha", [&] { view->setAlpha(0.5); }},
        {"background", [&] { view->setBackgroundColor(Color::black()); }},
        {"clipping", [&] { view->setClipsToBounds(view->clipsToBounds()); }},
        {"border width", [&] { view->setBorderWidth(1); }},
        {"border colour", [&] { view->setBorderColor(view->borderColor()); }},
        {"corner radius", [&] { view->setCornerRadius(5); }},
        {"content mode", [&] { view->setContentMode(view->contentMode()); }},
    };
    // Each case stores the current value again and must leave the generation where it was; the
    // case name is streamed into the failure message to show which setter moved it.
    for (const Case& c : cases) {
        auto before = View::displayGeneration();
        c.setAgain();
        EXPECT_EQ(View::displayGeneration(), before) << c.name;
    }
    // A new value still asks for a repaint.
    auto before = View::displayGeneration();
    // Height 20 to 21 and alpha 0.5 to 0.6 are real changes, one bump each.
    view->setFrame({0, 10, 40, 21});
    view->setAlpha(0.6);
    EXPECT_EQ(View::displayGeneration(), before + 2);
}

// Labels, text fields and text views share one text style: setting the font, colour or alignment
// (or a label's lines and text) it already has asks for no repaint; a new one does.
TEST(View, ATextViewsStyleItAlreadyHasIsNoVisualChange) {
    auto label = platform::Label::make({0, 0, 100, 20});
    auto field = platform::TextField::make({0, 0, 100, 30});
    auto textView = platform::TextView::make({0, 0, 100, 60});
    const Font font = Font::boldSystemFont(15);
    const Color color = Color::rgb(252, 64, 77);
    // Texts are set first, so the text cases below assign a different text on their first call.
    label->setText("接单");
    textView->setText("意见");
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"label font", [&] { label->setFont(font); }},
        {"label colour", [&] { label->setTextColor(color); }},
        {"label alignment", [&] { label->setTextAlignment(TextAlignment::Center); }},
        {"label lines", [&] { label->setNumberOfLines(2); }},
        {"label line breaks", [&] { label->setLineBreakMode(LineBreakMode::WordWrap); }},
        {"label text", [&] { label->setText("抢单"); }},
        {"field font", [&] { field->setFont(font); }},
        {"field colour", [&] { field->setTextColor(color); }},
        {"field alignment", [&] { field->setTextAlignment(TextAlignment::Right); }},
        {"text view font", [&] { textView->setFont(font); }},
        {"text view colour", [&] { textView->setTextColor(color); }},
        {"text view alignment", [&] { textView->setTextAlignment(TextAlignment::Center); }},
        {"text view text", [&] { textView->setText("反馈"); }},
    };
    // The first call sets a value the control lacks and must bump the generation by one; the
    // repeated call must add nothing.
    for (const Case& c : cases) {
        auto before = View::displayGeneration();
        c.set();
        EXPECT_EQ(View::displayGeneration(), before + 1) << "new " << c.name;
        c.set();
        EXPECT_EQ(View::displayGeneration(), before + 1) << "same " << c.name;
    }
}

TEST(View, ChangedOffTheMainThreadStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds check nothing";
#else
    // The threadsafe style runs the death test in a freshly executed child process instead of a
    // forked copy, which matters because the statement spawns a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = View::make({0, 0, 10, 10});
    // In a debug build, calling the setter from a second thread must end the process with a
    // message containing "main thread only".
    EXPECT_DEATH(std::thread([&] { view->setAlpha(0.5); }).join(), "main thread only");
#endif
}

TEST(Button, LooksWithoutAStateOfTheirOwnFallBackToNormal) {
    auto button = Button::make();
    button->setTitle("接单");
    button->setTitle("已选", ControlStateSelected);
    // Only highlighted gets a title colour; normal keeps its default colour.
    button->setTitleColor(Color::systemRed(), ControlStateHighlighted);
    EXPECT_EQ(button->currentTitle(), "接单");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "已选");
    button->setHighlighted(true); // selected|highlighted has no look: normal's, not selected's
    EXPECT_EQ(button->currentTitle(), "接单");
    // No colour is stored for selected together with highlighted, so the colour again comes from
    // normal.
    EXPECT_EQ(button->currentTitleColor(), Color::white()); // no selected colour: normal's
    button->setSelected(false);
    // Highlighted alone does have a colour, so red shows once selected is cleared.
    EXPECT_EQ(button->currentTitleColor(), Color::systemRed());
    button->setSelected(true);
    button->setEnabled(false);
    // Disabled has no title of its own, so it reports normal's title. The label shows the same
    // while the button is selected and disabled, a combination that also has no look.
    EXPECT_EQ(button->titleForState(ControlStateDisabled), "接单");
    EXPECT_EQ(button->titleLabel()->text(), "接单");
    // Once the combined state has its own title, it is what the label shows when the button is
    // enabled, selected and highlighted.
    button->setTitle("按下", ControlStateSelected | ControlStateHighlighted);
    button->setEnabled(true);
    button->setHighlighted(true);
    EXPECT_EQ(button->titleLabel()->text(), "按下");
    // A System button defaults to a blue title colour, where the default button is white.
    EXPECT_EQ(Button::make(ButtonType::System)->currentTitleColor(), Color::systemBlue());
}

TEST(Button, ImagesFallBackLikeTitles) {
    // All four images share one buffer of 4 * 4 * 4 zero bytes. The expectations compare
    // shared_ptrs by pointer, so only object identity tells them apart.
    auto pixels = std::make_shared<Image::Pixels>(4 * 4 * 4, 0);
    auto normal = Image::fromPixels(4, 4, 1, pixels), pressed = Image::fromPixels(4, 4, 1, pixels);
    auto ticked = Image::fromPixels(4, 4, 1, pixels), grey = Image::fromPixels(4, 4, 1, pixels);
    auto button = Button::make();
    button->setImage(normal);
    button->setImage(pressed, ControlStateHighlighted);
    button->setImage(ticked, ControlStateSelected);
    button->setBackgroundImage(grey, ControlStateDisabled);
    struct Case {
        bool selected, highlighted, enabled;
        std::shared_ptr<Image> image, background;
    } cases[] = {
        {false, false, true, normal, nullptr}, {false, true, true, pressed, nullptr},
        {true, false, true, ticked, nullptr},  {true, true, true, normal, nullptr},
        {false, false, false, normal, grey},   {true, false, false, normal, nullptr},
    };
    // Each case sets all three flags before reading, so no state is left over from the previous
    // one. A combination without its own image shows normal's, and the grey background appears
    // only while disabled and not selected.
    for (const auto& c : cases) {
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        SCOPED_TRACE(::testing::Message() << "selected " << c.selected << " highlighted " << c.highlighted
                                          << " enabled " << c.enabled);
        EXPECT_EQ(button->currentImage(), c.image);
        // The image views must show the same image the button reports.
        EXPECT_EQ(button->imageView()->image(), c.image); // what gets painted follows
        EXPECT_EQ(button->currentBackgroundImage(), c.background);
        EXPECT_EQ(button->backgroundImageView()->image(), c.background);
    }
}

TEST(Button, UserInfoIsOneSlot) {
    auto button = Button::make();
    button->setUserInfo(IndexPath{2, 5});
    EXPECT_EQ(IndexPath::fromValue(button->userInfo()), (IndexPath{2, 5}));
    // Storing a string replaces the index path, since the button keeps only one userInfo value.
    button->setUserInfo(Value("衬衣"));
    EXPECT_EQ(button->userInfo(), Value("衬衣"));
    EXPECT_FALSE(IndexPath::isIndexPath(button->userInfo()));
}

TEST(Button, ContentFollowsHorizontalAlignment) {
    auto button = Button::make(ButtonType::Custom, {0, 0, 200, 44});
    button->setTitle("确认");
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // Layout runs after each change, so the frames read are the laid-out ones: left alignment puts
    // the label's x at 0, right alignment its maxX at the 200 width.
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame().x(), 0);
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame().maxX(), 200);
}

TEST(View, AbsentViewsAreNoOps) {
    auto root = View::make({0, 0, 100, 100});
    root->addSubview(nullptr);
    root->insertSubviewBelow(nullptr, nullptr);
    root->bringSubviewToFront(nullptr);
    root->removeGestureRecognizer(nullptr);
    root->addGestureRecognizer(nullptr);
    root->removeFromSuperview(); // has no superview
    EXPECT_TRUE(root->subviews().empty());
    // A view with no superview converts to nullptr without any change.
    EXPECT_EQ(root->convertPoint({5, 5}, nullptr), (Point{5, 5}));
    EXPECT_EQ(root->window(), nullptr);
    auto orphan = View::make();
    root->insertSubviewAbove(orphan, View::make()); // the sibling is not ours: appended
    EXPECT_EQ(root->subviews().back(), orphan);
}

TEST(View, TheLiveCountFollowsATreeFromMakingToLettingGo) {
    const long before = View::liveCount();
    auto parent = View::make();
    auto child = View::make();
    parent->addSubview(child);
    // The unnamed grandchild is held only by child, giving three live views.
    child->addSubview(View::make());
    EXPECT_EQ(View::liveCount(), before + 3);
    child.reset();
    EXPECT_EQ(View::liveCount(), before + 3) << "the parent still holds its subviews";
    // Releasing the parent frees all three views, the child and grandchild through the tree.
    parent.reset();
    EXPECT_EQ(View::liveCount(), before);
}
