// libFuzzer target: the data glove. The input up to its first zero byte is the hand
// calibration "default.vhc" beside a small hand (HandR with the fingers' bones); the rest is
// what the glove sends, served a few bytes at a time to a sequence captured at rate 0 until it
// ends. A refused calibration opens no port and touches no channel; nothing read lands outside
// the record buffer (the sanitizers watch); no key holds a value that is not finite.
#include "CaptureFuzzScene.h"
#include "ScratchFolder.h"
#include "animation/CapturePreferences.h"
#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "capture/CaptureControl.h"
#include "capture/GloveCalibration.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HeadlessHost.h"
#include "platform/SerialLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The glove's bytes of the current input, 13 at a time so records arrive in pieces.
std::string gloveBytes;
std::size_t gloveAt = 0;
bool gloveOpened = false;

class FuzzGloveLink : public SerialLink {
public:
    bool Open(const std::string&) override { return gloveOpened = true; }
    bool Configure(int) override { return true; }
    void Purge() override {}
    int Read(char* buffer, int size, int) override {
        const std::size_t count = std::min<std::size_t>(
            {13, static_cast<std::size_t>(size), gloveBytes.size() - gloveAt});
        std::memcpy(buffer, gloveBytes.data() + gloveAt, count);
        gloveAt += count;
        return static_cast<int>(count);
    }
    int Write(const char*, int size, int) override { return size; }
    void Close() override {}
};

std::unique_ptr<SerialLink> CreateFuzzGloveLink() {
    return std::make_unique<FuzzGloveLink>();
}

// The hand's roll handles lie along Z from each pivot.
const Vec3 kHandRoll(0, 0, 4);

FigureCache* MakeHand(const String& name, VeskObject* folder) {
    FigureCache* model = FigureCache::FigureCacheInParent(name, folder);
    AddFuzzBone("HandR", model, {0, 0, 0}, {0, 6, 0}, kHandRoll);
    auto* hand = static_cast<BoneCache*>(model->GetFirstChild());
    const char* bones[5][3] = {{"BaseR1", "MiddleR1", "TipR1"},
                               {"BaseR2", "MiddleR2", "TipR2"},
                               {"BaseR3", "MiddleR3", "TipR3"},
                               {"BaseR4", "MiddleR4", "TipR4"},
                               {"BaseR5", "MiddleR5", "TipR5"}};
    for (int f = 0; f < 5; ++f) {
        BoneCache* parent = hand;
        const float x = 2.0f * static_cast<float>(f) - 4;
        for (int j = 0; j < 3; ++j) {
            const float y = 6.0f + 2.0f * static_cast<float>(j);
            AddFuzzBone(bones[f][j], parent, {x, y, 0}, {x, y + 2, 0}, kHandRoll);
            BoneCache* child = static_cast<BoneCache*>(parent->GetFirstChild());
            while (child && child->GetNextSibling())
                child = static_cast<BoneCache*>(child->GetNextSibling());
            parent = child;
        }
    }
    return model;
}

void CheckKeysFinite(Figure* figure, bool anyChannelAllowed) {
    ForEachBoneInTree(figure->FirstChildBone(), [&](Bone* bone) {
        if (!bone->channel)
            return;
        if (!anyChannelAllowed)
            std::abort();
        for (int item = 0; item < 10; ++item) {
            ChannelItem* keyed = bone->channel->FindItem(item);
            for (ChannelKey* key = keyed ? keyed->firstKey : nullptr; key; key = key->next) {
                if (!std::isfinite(key->value))
                    std::abort();
            }
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DefaultHeadlessHost().ClearRecords();
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    const std::size_t calibrationSize = zero ? static_cast<std::size_t>(zero - bytes) : size;
    {
        std::ofstream file(FuzzScratchFolder() / "default.vhc", std::ios::binary | std::ios::trunc);
        file.write(bytes, static_cast<std::streamsize>(calibrationSize));
    }
    gloveBytes.assign(zero ? zero + 1 : bytes + size, bytes + size);
    gloveAt = 0;
    gloveOpened = false;

    const std::string modelName = (FuzzScratchFolder() / "Hand.mdl").string();
    FuzzCaptureDocument document;
    Project* project = MakeCaptureFuzzProject(document, [&modelName](VeskObject& objects) {
        return MakeHand(String(modelName.c_str()), &objects);
    });
    if (!project)
        return 0;

    InstallSerialLinkFactory(&CreateFuzzGloveLink);
    CaptureDriver = String("VTGlove");
    CaptureRate = 0;
    StartCapture(document);
    // The port opens only after a calibration that was read whole, and only that prepares
    // channels.
    CheckKeysFinite(document.figure, gloveOpened);
    InstallSerialLinkFactory(nullptr);
    SetCaptureDocument(nullptr);
    delete project;
    return 0;
}
