#pragma once

#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace platform {

// The screens' way to show a picture from a URL in an image view: the placeholder at once
// (or the picture itself when it is already in memory), then the loaded picture, but only
// if the view still asks for that URL by then. A failed or undecodable load keeps the
// placeholder. An image set on the view by hand since (a placeholder for a worker without a
// photo, say) ends the asking: the load no longer lands on it. The load holds the view weakly.
void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<Image> placeholder);
void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<Image> placeholder, ImageLoader& loader);

// The URL the view still asks for; "" when none, or when it was given an image by hand since.
std::string imageURL(const ImageView& view);

} // namespace platform
