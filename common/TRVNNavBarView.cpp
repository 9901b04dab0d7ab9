/*
 * Makes the screens' own bar: a white view 64 points high with a 20-point top inset from system
 * 7.0 on, else 44 high with none. make sizes the bar to the screen width first, because build
 * reads the frame width to place the right button, the centred title and the hairline.
 * makeWithFrame skips build.
 */
#include "common/TRVNNavBarView.h"

#include "common/Palette.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

using platform::Rect;

TRVNNavBarView::TRVNNavBarView(Rect frame) : View(frame) {}

std::shared_ptr<TRVNNavBarView> TRVNNavBarView::makeWithFrame(Rect frame) {
    return std::make_shared<TRVNNavBarView>(frame);
}

std::shared_ptr<TRVNNavBarView> TRVNNavBarView::make() {
    bool tall = platform::SystemVersion::number() >= 7.0;
    double width = platform::Screen::main().bounds().width();
    auto bar = makeWithFrame(Rect(0, 0, width, tall ? 64 : 44));
    bar->build();
    return bar;
}

void TRVNNavBarView::build() {
    bool tall = platform::SystemVersion::number() >= 7.0;
    double top = tall ? 20 : 0;
    double width = frame().width();
    setBackgroundColor(platform::Color::white());

    // The back button only gets an image, with no target set, so each screen wires it up or hides
    // it.
    btnLeft = platform::Button::make(platform::ButtonType::Custom, Rect(0, top, 80, 44));
    btnLeft->setImage(platform::Image::named("Navigation_Back"));
    btnLeft->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);

    // The right button sits 14 points from the right edge. At a width of 320 it starts at x 261,
    // and the 200-wide title starts at x 60.
    btnRight = platform::Button::make(platform::ButtonType::Custom, Rect(width - 59, top, 45, 44));
    btnRight->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Right);

    labelTitle = platform::Label::make(Rect((width - 200) / 2, top, 200, 44));
    labelTitle->setTextAlignment(platform::TextAlignment::Center);
    labelTitle->setTextColor(platform::Color::black());
    labelTitle->setFont(platform::Font::systemFont(20));

    // The 0.5-high line takes up the bar's last half point, at 63.5 or 43.5.
    auto hairline = platform::View::make(Rect(0, tall ? 63.5 : 43.5, width, 0.5));
    hairline->setBackgroundColor(palette::hairline);

    addSubview(btnLeft);
    addSubview(btnRight);
    addSubview(labelTitle);
    addSubview(hairline);
}
