// The placed-image base of decals and rotoscopes and what every image map does with its file.
#include "images/Bitmap.h"

#include "display/DeviceBitmap.h"
#include "foundation/FileAccess.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskStream.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/ImageLoader.h"
#include "images/ImageThumbnail.h"

#include "foundation/KeywordIds.h"
#include <array>

namespace {

constexpr const char* kContinueLoading = "Continue loading?";
constexpr const char* kImageUnusable =
    "The image file %1 is %2; what shows it is kept, and drawn and rendered without it.";
constexpr const char* kNoApplication = "No associated application for [%1] files.";

} // namespace

Bitmap::Bitmap() = default;

Bitmap::~Bitmap() = default;

void WriteSequenceLine(VeskStream& stream, const ImageSequence& sequence) {
    const std::array<std::int32_t, 6> values = {sequence.wait, sequence.start, sequence.end,
                                                sequence.step, sequence.hold,  sequence.playMode};
    stream.WriteLabel(Label(kLabelImageSequence)).WriteImageSequence(values).WriteLineEnd();
}

void ReadSequenceLine(MemoryStream& line, ImageSequence& sequence) {
    std::array<std::int32_t, 6> values = {sequence.wait, sequence.start, sequence.end,
                                          sequence.step, sequence.hold,  sequence.playMode};
    line.ReadImageSequence(values);
    sequence.wait = values[0];
    sequence.start = values[1];
    sequence.end = values[2];
    sequence.step = values[3];
    sequence.hold = values[4];
    sequence.playMode = values[5];
}

void WriteCornersLine(VeskStream& stream, const Vec3& cornerA, const Vec3& cornerB) {
    stream.WriteLabel(Label(kLabelPosition)).WriteFloat(cornerA.x).WriteSpace();
    stream.WriteFloat(cornerB.x).WriteSpace().WriteFloat(cornerA.y).WriteSpace();
    stream.WriteFloat(cornerB.y).WriteNewline();
}

void ReadCornersLine(MemoryStream& line, Vec3& cornerA, Vec3& cornerB) {
    line.ReadFloat(cornerA.x).ReadFloat(cornerB.x).ReadFloat(cornerA.y).ReadFloat(cornerB.y);
}

int LoadImageMapFile(const String& name, const ImageSequence& sequence, ImageBuffer*& image) {
    int result = kImageLoadOk;
    // The whole image is read, not its size alone: a file cut short is found now, while the
    // user can be told which file it is.
    ImageBuffer* loaded = LoadImageFile(name, MapSequenceFrame(sequence, 1), 0, &result);
    if (loaded) {
        // Marked Missing earlier in this project: the user was asked or told then.
        image = loaded;
        return kParseTaken;
    }
    if (result == kImageLoadNotFound && !AskToContinueLoading(kContinueLoading))
        return kParseError;
    // Kept as the file holds it, drawn and rendered without its picture, so that no save loses
    // it; every later map of this file in the project shares the mark and asks nothing.
    image = KeepMissingImage(name, result);
    if (!image)
        return kParseError;
    if (result != kImageLoadNotFound && result != kImageLoadAborted && !name.IsEmpty()) {
        String text = FormatString1(kImageUnusable, name);
        text.ReplaceAll("%2", DescribeImageProblem(result));
        ShowMessage(text, kMessageExclamation);
    }
    return kParseTaken;
}

ImageBuffer* LoadImportedImage(const String& path) {
    // Chosen now, the file is read again even when it was missing or damaged before.
    ForgetMissingImage(path);
    ImageBuffer* image = LoadImageFile(path, 0, kLoadSizeOnly | kLoadMetadata);
    return IsImageUsable(image) ? image : nullptr;
}

String MapImagePath(const String& written) {
    if (written.IsEmpty())
        return written;
    const String beside = written.FromReference();
    if (FileExists(beside) || !FileExists(written))
        return beside;
    return written;
}

void TakeImageFoundElsewhere(VeskObject& map, const ImageBuffer& image) {
    const String& name = map.GetName();
    if ((image.fileName.IsEmpty() && name.IsEmpty()) || image.fileName.Equals(name))
        return;
    map.SetName(image.fileName);
    map.SetModifiedWhileRead();
}

void ImportCorners(int width, int height, Vec3& cornerA, Vec3& cornerB) {
    // Built from the integers, so that a small image gives 0 rather than -0.
    int halfX = (width / 2) / 20, halfY = (height / 2) / 20;
    cornerA.x = float(-halfX);
    cornerA.y = float(halfY);
    cornerB.x = float(halfX);
    cornerB.y = float(-halfY);
}

void OpenImageMapFile(const VeskObject& map) {
    if (!OpenInRegisteredApplication(map.GetName().IsNull() ? "" : map.GetName().CStr()))
        ShowMessage(FormatString1(kNoApplication, map.GetName().GetExtension()),
                    kMessageInformation);
}
