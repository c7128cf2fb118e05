// The base of the image maps that show one image placed by two corners over a view: decals
// and rotoscopes. Also the reading of an image map's "Name" line, shared by every image map.
#pragma once

#include "display/DeviceBitmap.h"
#include "foundation/Vector.h"
#include "foundation/VeskObject.h"
#include "images/ImageSequence.h"

#include <memory>

class ImageBuffer;
class RenderInfo;

// The depth of both corners: a placement in the view plane, never stored.
constexpr float kBitmapCornerDepth = -100000000.0f;
// What PickDistance answers for a miss.
constexpr float kPickMissed = -100000000.0f;
constexpr float kPickHit = -10000.0f;

class Bitmap : public VeskObject {
public:
    Bitmap();
    // Deletes the display bitmap; the image stays in the image list.
    ~Bitmap() override;

    // Brings the object's drawing up to date over the view it is placed in.
    virtual void Update() = 0;
    virtual bool IsShownIn(const RenderInfo* view) const = 0;
    // Redraws the view after the object moved or changed.
    virtual void Refresh(RenderInfo* view) = 0;

    // kPickHit when the point lies strictly inside the rectangle of the corners projected into
    // the view, else kPickMissed.
    float PickDistance(const RenderInfo& view, int mouseX, int mouseY) const;
    // The Position page's four edits (ImageMapPanel.cpp): the typed value becomes a corner's
    // coordinate, the page is filled again and the views redrawn; any other id is the object's.
    int HandleCommand(int id, int notificationCode) override;
    void DeleteDisplayBitmap() { displayBitmap.reset(); }

    // Shared through the image list; not owned.
    ImageBuffer* image = nullptr;
    ImageSequence sequence;
    // Left, top and right, bottom in view-plane units of the view the object is placed in.
    Vec3 cornerA{0, 0, kBitmapCornerDepth};
    Vec3 cornerB{0, 0, kBitmapCornerDepth};
    // The image as the screen shows it, made on first drawing.
    std::unique_ptr<DeviceBitmap> displayBitmap;
};

// The "ImageSequence" line of an image map's section: the sequence's six integers.
void WriteSequenceLine(VeskStream& stream, const ImageSequence& sequence);
void ReadSequenceLine(MemoryStream& line, ImageSequence& sequence);

// The "Position" line of a placed image: the corners' x, then their y.
void WriteCornersLine(VeskStream& stream, const Vec3& cornerA, const Vec3& cornerB);
void ReadCornersLine(MemoryStream& line, Vec3& cornerA, Vec3& cornerB);

// Loads the image that an image map's "Name" line names, showing frame 1 of the sequence.
// kParseTaken when it was loaded, and also when it could not be: the map keeps the name with the
// image marked Missing (KeepMissingImage), after the user was asked "Continue loading?" for a
// missing file or told what is wrong with a damaged one, once per file in a project.
// kParseError when the user answered No, or memory ran out.
int LoadImageMapFile(const String& name, const ImageSequence& sequence, ImageBuffer*& image);
// The image a map's "Name" line names, whatever the kind of map, so that one file is loaded,
// asked for and reported under one name: for a relative name, the file of that name beside the
// file being read (a model file names the images that lie beside it wherever it is copied to),
// else the one the name finds from the working folder; when neither is there, the one beside.
// A full path stays as it is.
String MapImagePath(const String& written);
// After a map's image was loaded: when the image's file name differs from the map's name,
// ignoring case (the file was found at another place through Locate File), the map takes the
// file found as its name and is marked as changed by the read, so that its next save names the
// file found instead of one that is not there.
void TakeImageFoundElsewhere(VeskObject& map, const ImageBuffer& image);

// Opens the map's image file in the program the desktop opens its type with; when there is
// none, tells the user "No associated application for [<extension>] files.".
void OpenImageMapFile(const VeskObject& map);

// The image file an import command chose, loaded for a new map; null when it cannot be loaded.
ImageBuffer* LoadImportedImage(const String& path);

// A new image map of the kind named after the file and holding its image; null, with nothing
// made, when the image cannot be loaded.
template <class Map> std::unique_ptr<Map> NewImportedMap(const String& path) {
    auto map = std::make_unique<Map>();
    map->SetName(path);
    map->image = LoadImportedImage(path);
    if (!map->image)
        return nullptr;
    return map;
}

// The corners of an image imported into a view: A = (-(w / 2) / 20, (h / 2) / 20), B = -A,
// in integer divisions.
void ImportCorners(int width, int height, Vec3& cornerA, Vec3& cornerB);
