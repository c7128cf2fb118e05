// libFuzzer target: recorded tracker data files, replayed by both file drivers on a small arm
// (Bone1 to Bone3) with its calibration script. Whatever the file holds, a replay answers 0 or
// 1, never makes more sensor bones than the file has room for records, keys no NaN or
// infinity, and reads nothing outside its buffers or the sample table.
#include "CaptureFuzzScene.h"
#include "ScratchFolder.h"
#include "animation/CapturePreferences.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CaptureControl.h"
#include "capture/Sensor.h"
#include "capture/TrackerFileCapture.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HeadlessHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A folder of its own holding the script beside the model's name, and the data file.
const std::string& FuzzFolder() {
    static const std::string folder = [] {
        const std::string path = FuzzScratchFolder().string();
        std::FILE* script = std::fopen((path + "/Arm.ca2").c_str(), "wb");
        std::fputs("standardscale 20 Bone1\r\npivotposition 0-0 Bone1\r\nendposition 0-1 "
                   "Bone1\r\nquaternion 1-0 n y -90 Bone2\r\nrolldata2 2-0 2-1 30 Bone3\r\n"
                   "eulerdata 1-1 y n Bone3\r\ntranslate2 3-0 3-1 Bone3\r\ntransmitoffset 3 "
                   "-5.5\r\n",
                   script);
        std::fclose(script);
        return path;
    }();
    return folder;
}

int CountSensors(Figure* figure) {
    int count = 0;
    for (VeskObject* child = figure->GetFirstChild(); child; child = child->GetNextSibling())
        count += dynamic_cast<Sensor*>(child) != nullptr;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessHost& host = DefaultHeadlessHost();
    host.ClearRecords();
    const std::string dataPath = FuzzFolder() + "/Recording.dat";
    std::FILE* file = std::fopen(dataPath.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    FuzzCaptureDocument document;
    Project* project = MakeCaptureFuzzProject(document, &MakeFuzzArm);
    if (!project)
        return 0;
    SetCaptureDocument(&document);
    SetCaptureScale(1);
    DisplayModelWhileCapturing = 0;

    BeginCapturing();
    CaptureRate = 30;
    host.ScriptFileDialogAnswer(dataPath);
    const int replayed = PolhemusFileCapture(String((FuzzFolder() + "/Arm.mdl").c_str())).Answer();
    EndCapturing();

    BeginCapturing();
    CaptureRate = 0;
    document.time = 1;
    host.ScriptFileDialogAnswer(dataPath);
    const int keyed = PolhemusConstraintsCapture(document.figure).Answer();
    EndCapturing();

    if ((replayed != 0 && replayed != 1) || (keyed != 0 && keyed != 1))
        std::abort();
    // A record line takes at least ten bytes.
    if (static_cast<std::size_t>(CountSensors(document.figure)) > size / 10)
        std::abort();
    if (!AllKeysFinite(document.figure))
        std::abort();
    SetCaptureDocument(nullptr);
    delete project;
    return 0;
}
