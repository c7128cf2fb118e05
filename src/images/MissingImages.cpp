// The image files that the image maps of a tree show without being able to read them.
#include "images/MissingImages.h"

#include "foundation/VeskObject.h"
#include "images/Bitmap.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/Reflect.h"

#include <algorithm>

namespace {

// Reports the unusable images that the maps of an object tree refer to. One helper gets the image
// out of the two supported map types and gives null for other objects, a recursive walk gathers
// the unusable ones, and the last step turns each into a line of text. The gathered pointers are
// borrowed from the maps and not freed here.
const ImageBuffer* ImageOfMap(const VeskObject& object) {
    if (const auto* placed = dynamic_cast<const Bitmap*>(&object))
        return placed->image;
    if (const auto* projected = dynamic_cast<const Reflect*>(&object))
        return projected->image;
    return nullptr;
}

// Takes the object before its children, which gives tree order. Duplicates are recognised by
// pointer, so two maps sharing one ImageBuffer add one entry.
void CollectMissing(const VeskObject& object, std::vector<const ImageBuffer*>& found) {
    const ImageBuffer* image = ImageOfMap(object);
    if (image && !IsImageUsable(image) &&
        std::find(found.begin(), found.end(), image) == found.end())
        found.push_back(image);
    for (const VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        CollectMissing(*child, found);
}

} // namespace

std::vector<std::string> MissingImageLines(const VeskObject& root) {
    std::vector<const ImageBuffer*> found;
    CollectMissing(root, found);
    std::vector<std::string> lines;
    for (const ImageBuffer* image : found)
        lines.push_back(std::string("Image ") + image->fileName.CStr() + ": " +
                        DescribeImageProblem(image->missingReason));
    return lines;
}
