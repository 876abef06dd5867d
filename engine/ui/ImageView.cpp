// Picture loading and drawing of the image widget.
#include "engine/ui/ImageView.h"

namespace kiln {

ImageView* ImageView::create(std::string_view pictureName) {
    ImageView* image = make<ImageView>();
    image->loadTexture(pictureName);
    return image;
}

void ImageView::loadTexture(std::string_view pictureName) {
    picture_ = pictureNamed(pictureName);
    takeSizeOf(picture_.get());
}

void ImageView::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    drawPicture(canvas, picture_.get(), world, tint);
}

}  // namespace kiln
