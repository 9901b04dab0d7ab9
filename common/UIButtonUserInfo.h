#pragma once

#include "platform/ui/Button.h"

// A button carries a text or an index path in one slot: setting either replaces the other,
// and either getter returns whatever was set last.
const platform::Value& strUserInfo(const platform::Button& button);
void setStrUserInfo(platform::Button& button, const std::string& text);
const platform::Value& indexPathUserInfo(const platform::Button& button);
void setIndexPathUserInfo(platform::Button& button, const platform::IndexPath& path);
