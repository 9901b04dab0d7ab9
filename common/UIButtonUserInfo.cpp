/*
 * Thin wrappers over the button's single user-info value: a text is wrapped in a Value, an index
 * path is passed as it is, and both getters hand back that same stored value.
 */
#include "common/UIButtonUserInfo.h"

const platform::Value& strUserInfo(const platform::Button& button) {
    return button.userInfo();
}
void setStrUserInfo(platform::Button& button, const std::string& text) {
    button.setUserInfo(platform::Value(text));
}
const platform::Value& indexPathUserInfo(const platform::Button& button) {
    return button.userInfo();
}
void setIndexPathUserInfo(platform::Button& button, const platform::IndexPath& path) {
    button.setUserInfo(path);
}
