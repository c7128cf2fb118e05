// The pictures of the project tree's items: one 16 x 16 image for every index that an object
// kind answers from GetTreeImage or GetTreeSelectedImage, drawn here as bitmap 189. Kinds that
// answer two indices (in the project file or in a file of their own) show the same picture, the
// second with a small file badge.
#pragma once

#include <QIcon>
#include <QImage>

#include <vector>

class TreeImageList {
public:
    // Cuts the bitmap into 16 x 16 images, pixels of the mask colour made transparent.
    explicit TreeImageList(const QImage& bitmap);

    int GetImageCount() const { return static_cast<int>(images_.size()); }
    // A transparent image for an index beyond the list.
    QImage GetImage(int index) const;
    // The item's picture: `image` normally, `selectedImage` while the item is selected.
    QIcon ItemIcon(int image, int selectedImage) const;
    // Pictures drawn while the program runs: appended (answering the new index) or replaced.
    int AddImage(const QImage& image);
    void ReplaceImage(int index, const QImage& image);

private:
    std::vector<QImage> images_;
};

constexpr int kTreeImageSize = 16;
// The colour of bitmap 189 that stands for "transparent".
constexpr QRgb kTreeImageMaskColour = 0xffc0c0c0;

// Bitmap resource 189: the tree images side by side, the mask colour around each picture.
QImage TreeImageBitmap();
// Makes the application's tree image list; false when it cannot be made.
bool CreateTreeImageList();
// The list made by CreateTreeImageList; null before it.
const TreeImageList* GetTreeImageList();
// The same list, for the pictures drawn while the program runs.
TreeImageList* GetMutableTreeImageList();
