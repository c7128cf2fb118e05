// The image loader. Formats are recognised by content, never by extension.
#include "images/ImageLoader.h"

#include "foundation/FileAccess.h"
#include "foundation/FileNames.h"
#include "foundation/LocateFile.h"
#include "images/FrameFileName.h"
#include "images/Ilbm.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/ImageRegion.h"
#include "images/Pcx.h"
#include "images/Pict.h"
#include "images/Targa.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "platform/ids/ImageStringIds.h"

#include <mutex>

namespace {

// Turns a file name and a frame number into an image record. LoadImageFile looks the name up in
// the shared list and answers at once when the record will do; otherwise ReadImageFile picks the
// file, opens it and hands it to the first reader whose test accepts it. Both hold the image list
// lock throughout, so loads run one at a time and no walk of the list on another thread meets a
// half-read image. KeepMissingImage lists a record without pixels that later loads return as it
// is.
constexpr int kMissingImageSize = 100;

bool IsTarga(int handle) {
    return IsTargaFile(handle) || IsTargaHeader(handle);
}

// The readers in the order their tests are tried; each test starts from the file's beginning.
struct ImageFormat {
    bool (*recognise)(int handle);
    int (*read)(int handle, ImageBuffer& image, unsigned loadFlags);
};

constexpr ImageFormat kImageFormats[] = {
    {IsTarga, ReadTargaFile},
    {IsPcxFile, ReadPcxFile},
    {IsPictFile, ReadPictFile},
    {IsIlbmFile, ReadIlbmFile},
};

// The status-bar text while a file is read.
std::string LoadingText(const String& path) {
    String text = FindStringText(kStringLoadingImage);
    text.ReplaceAll("%1", path.GetFileName());
    return text.CStr();
}

bool CanOpen(const String& path) {
    int handle = OpenFileHandle(path, kFileRead);
    if (handle < 0)
        return false;
    CloseFileHandle(handle);
    return true;
}

int ReadRecognisedFormat(int handle, ImageBuffer& image, unsigned loadFlags) {
    for (const ImageFormat& format : kImageFormats)
        if (format.recognise(handle))
            return format.read(handle, image, loadFlags);
    return kImageLoadBadFile;
}

} // namespace

int ReadImageFile(ImageBuffer& image, int frame, unsigned loadFlags) {
    std::lock_guard guard(ImageListLock());
    String path = image.fileName;
    int readFrame = frame;
    if (frame != 0) {
        NumberedFileNames names = MakeNumberedFileNames(image.fileName, frame);
        // A name without a number is the same picture for every frame. Its frame becomes -1, which
        // LoadImageFile takes as a match for whatever frame is asked for, so it is not read again
        // per frame.
        if (!names.numbered)
            readFrame = -1;
        else if (CanOpen(names.padded))
            path = names.padded;
        else if (CanOpen(names.shortName))
            path = names.shortName;
        else if (image.rows)
            return kImageLoadOk;
    }

    int handle;
    // Each pass tries the path that Locate File left, until one opens or the user gives up. The
    // record takes the located path as its name, so the list finds it under that name from then
    // on.
    while ((handle = OpenFileHandle(path, kFileRead)) < 0) {
        if (!LocateFile(path)) {
            // A Missing image has no pixels; rows kept from an earlier read would no longer
            // match the size.
            image.DropPixels();
            image.flags |= kImageMissing;
            image.missingReason = kImageLoadNotFound;
            image.width = image.height = kMissingImageSize;
            return kImageLoadNotFound;
        }
        image.fileName = path;
    }

    // The renderer's workers may still be reading the old pixels.
    image.DropPixels();
    FreeRegionList(image.regions);
    // Cleared at once, so that a read that fails leaves no pointer to the freed list.
    image.regions = nullptr;
    if (loadFlags & kLoadUnpacked)
        image.flags &= ~kImagePacked;
    else
        image.flags |= kImagePacked;

    int result;
    // A size-only read and a new try at a Missing image show no loading text.
    if ((loadFlags & kLoadSizeOnly) || (image.flags & kImageMissing)) {
        result = ReadRecognisedFormat(handle, image, loadFlags);
    } else {
        StatusMessage status(LoadingText(path));
        result = ReadRecognisedFormat(handle, image, loadFlags);
    }

    // Done before the result is looked at, so a failed read has a size too. Each side is filled on
    // its own: 0 x 40 becomes 100 x 40.
    if (image.width == 0)
        image.width = kMissingImageSize;
    if (image.height == 0)
        image.height = kMissingImageSize;
    image.frame = readFrame;
    CloseFileHandle(handle);
    // A failure leaves the Missing mark and its reason as they were, though the old pixels are
    // already gone and the frame is already set.
    if (result == kImageLoadOk) {
        image.flags &= ~kImageMissing;
        image.missingReason = 0;
        image.flags |= kImageLoaded;
    }
    return result;
}

ImageBuffer* LoadImageFile(const String& fileName, int frame, unsigned loadFlags, int* result) {
    int ignored;
    int& code = result ? *result : ignored;
    code = kImageLoadOk;
    if (frame == -1 || fileName.IsEmpty()) {
        code = kImageLoadBadFile;
        return nullptr;
    }

    std::lock_guard guard(ImageListLock());
    if (ImageBuffer* image = FindListedImage(fileName)) {
        // A record holding frame 3 is read again for frame 5, while one with frame -1 serves both.
        // A record without rows, such as one loaded for its size only, is read again unless it is
        // marked Missing.
        bool otherFrame = image->frame != -1 && image->frame != frame;
        bool noPixels = !image->rows && !(image->flags & kImageMissing);
        if (otherFrame || noPixels) {
            code = ReadImageFile(*image, frame, loadFlags);
            if (code != kImageLoadOk)
                return nullptr;
        }
        return image;
    }

    auto* image = new ImageBuffer;
    if (!image) {
        code = kImageLoadNoMemory;
        return nullptr;
    }
    AppendListedImage(image);
    image->fileName = fileName;
    code = ReadImageFile(*image, frame, loadFlags);
    if (code != kImageLoadOk) {
        // The record was listed before the read, so it must be unlinked before the delete, or the
        // list would keep a dangling pointer. A file not found on its first load ends here too;
        // KeepMissingImage is what leaves a record for it.
        RemoveListedImage(image);
        delete image;
        return nullptr;
    }
    return image;
}

ImageBuffer* KeepMissingImage(const String& fileName, int reason) {
    std::lock_guard guard(ImageListLock());
    ImageBuffer* image = FindListedImage(fileName);
    if (!image) {
        image = new ImageBuffer;
        if (!image)
            return nullptr;
        image->fileName = fileName;
        AppendListedImage(image);
    }
    image->DropPixels();
    image->flags |= kImageMissing;
    image->missingReason = static_cast<std::uint8_t>(reason);
    image->width = image->height = kMissingImageSize;
    // Whatever frame is asked for next, this record answers.
    image->frame = -1;
    return image;
}

const char* DescribeImageProblem(int reason) {
    switch (reason) {
    case kImageLoadNotFound:
        return "not found";
    case kImageLoadBadFile:
        return "not an image of a kind the program reads";
    case kImageLoadAborted:
        return "not read: its reading was stopped";
    // Takes kImageLoadNoMemory and whatever value has no case above.
    default:
        return "damaged or cut short";
    }
}
