#pragma once

#include "common/keyBoardDelegateNew.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// The keyboard manager of one form: a 40-point bar riding on the keyboard with previous,
// next and "确认". It is the delegate of every field of the form, keeps the edited one in
// sight above the keyboard, steps between fields and refuses emoji.
class KeyBoardNew : public platform::View,
                    public platform::TextFieldDelegate,
                    public platform::TextViewDelegate {
public:
    static constexpr double barHeight = 40;
    static constexpr double closeSeconds = 0.25;
    enum ButtonTag { ConfirmTag = 10, PreviousTag = 11, NextTag = 12 };

    static std::shared_ptr<KeyBoardNew> make();
    KeyBoardNew();
    ~KeyBoardNew() override;

    // Held weakly: the screen holds the manager.
    void setBoardDelegate(std::weak_ptr<keyBoardDelegateNew> delegate) {
        boardDelegate_ = std::move(delegate);
    }
    // A form row holding one text field or text view among its direct subviews.
    void addTextFieldOrTextViewToArray(const std::shared_ptr<platform::View>& row);
    // Binds the registered rows' fields; call once, after the rows are laid out in it.
    void mainViewAnd(const std::shared_ptr<platform::View>& scrollView);
    // Ends editing and puts the bar away.
    void abdonResign();
    void clickKeyboard(platform::Button& sender);
    void showKeyboard(const platform::Notification& notice);

    const std::shared_ptr<platform::Button>& previousButton() const { return btnLeft_; }
    const std::shared_ptr<platform::Button>& nextButton() const { return btnRight_; }
    int currentIndex() const { return curLocation_; }

    // Text field and text view callbacks.
    void textFieldDidBeginEditing(platform::TextField& field) override;
    void textFieldDidEndEditing(platform::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                       const std::string& replacementString) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void textViewDidBeginEditing(platform::TextView& view) override;
    void textViewDidEndEditing(platform::TextView& view) override;
    bool shouldChangeTextInRange(platform::TextView& view, platform::TextRange range,
                                 const std::string& replacementText) override;
    void textViewDidChange(platform::TextView& view) override;

private:
    void addBarButtons();
    void beganEditing(const platform::View& field);
    void isCrisis();
    void step(int by);
    std::shared_ptr<KeyBoardNew> self();

    std::vector<std::shared_ptr<platform::View>> marrTextFieldAndTextView_;
    std::vector<std::shared_ptr<platform::View>> marrTfAndTv_;
    std::shared_ptr<platform::ScrollView> slvBase_;
    platform::Rect oldFrame_;
    int curLocation_ = 0;
    platform::Rect rectNew_;
    platform::Rect keybaordRect_;
    std::shared_ptr<platform::Button> btnConfirm_;
    std::shared_ptr<platform::Button> btnLeft_;
    std::shared_ptr<platform::Button> btnRight_;
    std::weak_ptr<keyBoardDelegateNew> boardDelegate_;
    platform::NotificationCenter::Token keyboardObserver_ = 0;
};
