// The arm fixture end to end: the calibration script beside Arm.mdl, the recorded samples of
// three frames, and the keys that make_capture_fixtures.py worked out by its own arithmetic,
// found again in the action after it was saved and read back.
#include "CaptureFixture.h"

#include "capture/CalibrationScript.h"
#include "capture/CaptureKeying.h"
#include "foundation/FileAccess.h"
#include "foundation/MemoryStream.h"

#include <map>
#include <sstream>

namespace {

// One key that must be in the saved action: the bone's channel, the number of the item in it, the
// frame and the value.
struct ArmKey {
    std::string bone;
    int item;
    int frame;
    float value;
};

// Each line holds bone, item, frame and value, parted by blanks. Empty lines and lines starting
// with # are skipped. A missing or cut file shows up only in the count that the test checks.
std::vector<ArmKey> ExpectedArmKeys() {
    std::istringstream lines(ReadWholeFile(TestDataPath("capture/ArmKeys.txt")));
    std::vector<ArmKey> keys;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ArmKey key;
        fields >> key.bone >> key.item >> key.frame >> key.value;
        keys.push_back(key);
    }
    return keys;
}

// Frame -> the samples the tracker gave.
std::map<int, std::vector<std::pair<int, SensorSample>>> ArmSamples() {
    // A line gives the frame and the sample index, then three position values, three angles and
    // four quaternion parts. The map sorts by frame, so the test plays the frames in rising time
    // whatever their order in the file.
    std::istringstream lines(ReadWholeFile(TestDataPath("capture/ArmSamples.txt")));
    std::map<int, std::vector<std::pair<int, SensorSample>>> frames;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int frame = 0, index = 0;
        SensorSample sample;
        fields >> frame >> index;
        for (float& v : sample.position)
            fields >> v;
        for (float& v : sample.angles)
            fields >> v;
        for (float& v : sample.quaternion)
            fields >> v;
        frames[frame].push_back({index, sample});
    }
    return frames;
}

using CaptureArmFixture = CaptureRig;

// The test takes the whole path: parse the script, play each frame's samples through the
// operations, turn the targets into keys, save the action, read it back and compare.
TEST_F(CaptureArmFixture, TheKeyedActionSavedAndReadBackHoldsTheGeneratorsKeys) {
    // The script is found beside the model, named after it.
    String scriptPath = CalibrationScriptPath(GetCaptureModelName());
    std::FILE* script = OpenStdioFile(scriptPath, "r");
    ASSERT_TRUE(script) << scriptPath.CStr();
    CalibrationOp* ops = nullptr;
    // Samples and offsets outlive the frame loop, so a sensor not listed for a frame keeps its
    // last reading.
    SensorSample samples[kSensorSampleCount];
    float offsets[kTransmitterOffsetCount] = {};
    BeginCapturing();
    ASSERT_EQ(ParseCalibrationScript(script, &ops, samples, kSensorsPerTransmitter,
                                     kSensorSampleCount, offsets),
              1);
    std::fclose(script);
    EXPECT_EQ(offsets[3], -5.5f);
    EXPECT_FLOAT_EQ(GetCaptureScale(), 2);

    for (const auto& [frame, frameSamples] : ArmSamples()) {
        for (const auto& [index, sample] : frameSamples) {
            // The parser stored in these flags which parts of the sample the operations read.
            // Copying the whole recorded sample would overwrite them, so they are put back
            // afterwards.
            const std::uint16_t used = samples[index].used;
            samples[index] = sample;
            samples[index].used = used;
        }
        // The time is set first, because the keys made by ApplyCaptureFrame go to the current
        // time. ApplyCalibration must also come before it, as it writes the targets that are
        // keyed.
        SetCaptureTime(static_cast<float>(frame));
        ASSERT_EQ(ApplyCalibration(ops, samples), 1) << frame;
        ApplyCaptureFrame();
    }
    FreeCalibrationOps(&ops);
    EndCapturing();

    ScratchFolder scratch;
    const std::string saved = (scratch / "Captured.act").string();
    // Naming the cache after a scratch file and marking it as having a file makes Save write
    // Captured.act, which is read back below, instead of relying on the parent stream.
    cache->SetName(String(saved.c_str()));
    cache->ClearEmbedded();
    cache->SetFlags(ObjectFlags::HasFile);
    cache->SetModified();
    MemoryStream parent;
    ASSERT_TRUE(cache->Save(parent));

    // The cache in memory steps aside so that the file is read into a cache of its own.
    cache->SetName(String("Captured in memory"));
    String path(saved.c_str());
    ActionCache* loaded = FindOrLoadActionCache(path, project->GetActionsFolder(), false);
    ASSERT_TRUE(loaded) << (host->Messages().empty() ? "" : host->Messages().back().text) << "\n"
                        << ReadWholeFile(saved);
    // Getting the same cache back would compare the keys in memory with themselves and prove
    // nothing about the file.
    ASSERT_NE(loaded, cache);
    const std::vector<ArmKey> expected = ExpectedArmKeys();
    // Without this, an empty or shortened key file would let the loops below pass with nothing to
    // compare.
    ASSERT_EQ(expected.size(), 42u);
    std::map<std::pair<std::string, int>, int> counts;
    for (const ArmKey& key : expected) {
        SCOPED_TRACE(key.bone + " item " + std::to_string(key.item) + " frame " +
                     std::to_string(key.frame));
        // Counts the expected keys of each bone and item for the check on surplus keys below.
        ++counts[{key.bone, key.item}];
        SkeletalChannel* channel = loaded->FindSkeletalChannel(String(key.bone.c_str()));
        ASSERT_TRUE(channel);
        ChannelItem* item = channel->FindItem(key.item);
        ASSERT_TRUE(item);
        ChannelKey* found = item->FindKeyAt(static_cast<float>(key.frame));
        ASSERT_TRUE(found);
        EXPECT_NEAR(found->value, key.value, 1e-4);
    }
    // The loop above proves that each expected key exists; equal counts prove there are no others
    // in those items. Channel and item need no null check here, since that loop already stopped
    // the test if either was missing.
    for (const auto& [boneItem, count] : counts) {
        SkeletalChannel* channel = loaded->FindSkeletalChannel(String(boneItem.first.c_str()));
        EXPECT_EQ(channel->FindItem(boneItem.second)->GetKeyCount(), count)
            << boneItem.first << " item " << boneItem.second;
    }
    // For Bone1, items without expected keys must not exist at all, not even empty.
    for (int item = 0; item < 10; ++item) {
        const bool keyed = counts.count({"Bone1", item}) > 0;
        EXPECT_EQ(loaded->FindSkeletalChannel(String("Bone1"))->FindItem(item) != nullptr, keyed)
            << item;
    }
}

} // namespace
