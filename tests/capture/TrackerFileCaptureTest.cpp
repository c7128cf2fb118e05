// Replays of recorded tracker files on the arm: the generator's recordings (line ends, statuses,
// 3 to 7 numbers, offsets, damage and cuts) against the keys it worked out, the one-frame file,
// Escape, Cancel, the single frame, the sensor-bone driver, and the sensor bones themselves.
#include "CaptureFixture.h"

#include "animation/CapturePreferences.h"
#include "capture/Sensor.h"
#include "capture/TrackerFileCapture.h"
#include "foundation/FileDialogs.h"
#include "foundation/MemoryStream.h"
#include "model/BoneCache.h"
#include "model/SegmentCache.h"
#include "platform/Profile.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// One expected key as its text line gives it. The fields are read in this order and split at white
// space, so a bone's name cannot hold a space.
struct ReplayKey {
    std::string bone;
    int item;
    int frame;
    float value;
};

// Parses a key file into a list, passing over empty lines and lines that begin with '#'. Each
// remaining line must have all four columns, as the numeric fields have no initial value to fall
// back on.
std::vector<ReplayKey> ReadReplayKeys(const std::string& name) {
    std::istringstream lines(ReadWholeFile(TestDataPath("capture/" + name)));
    std::vector<ReplayKey> keys;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ReplayKey key;
        fields >> key.bone >> key.item >> key.frame >> key.value;
        keys.push_back(key);
    }
    return keys;
}

// One recording to replay and what it must lead to: the capture rate to set, the document time
// after the replay, the line where the replay must stop, and the file of expected keys.
struct ReplayRow {
    std::string recording;
    float rate = 0;
    float endTime = 0;
    // Zero stands for an undamaged recording, which must then end without a message.
    int damagedLine = 0;
    std::string keys;
};

// The manifest follows the key files' rules for comments and empty lines. Its columns are
// recording, rate, end time, damaged line and key file, and both file names are relative to the
// capture test data folder.
std::vector<ReplayRow> ReadReplayManifest() {
    std::istringstream lines(ReadWholeFile(TestDataPath("capture/ArmReplays.txt")));
    std::vector<ReplayRow> rows;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ReplayRow row;
        fields >> row.recording >> row.rate >> row.endTime >> row.damagedLine >> row.keys;
        rows.push_back(row);
    }
    return rows;
}

std::string DamageMessage(int line) {
    return "Tracker data damaged at line " + std::to_string(line) + "; the replay stopped there.";
}

// Adds the recorded-file driver and a rate of 30 to the capture rig. Tests that loop over cases
// call TearDown and then SetUp at the start of a round to get a fresh arm and host; the
// framework's own final TearDown then pairs with the last round's SetUp.
class TrackerFileReplay : public CaptureRig {
protected:
    void SetUp() override {
        CaptureRig::SetUp();
        CaptureDriver = String("polhemusfile");
        CaptureRate = 30;
    }
    // The driver and rate are globals that outlive the fixture, so they are put back here or they
    // would carry over into later tests.
    void TearDown() override {
        CaptureDriver = String();
        CaptureRate = 0;
        CaptureRig::TearDown();
    }

    // Queues the path that the open dialog will answer. It must come after SetUp and before
    // StartCapture, which asks for the file.
    void ChooseRecording(const std::filesystem::path& path) {
        host->ScriptFileDialogAnswer(path.string());
    }

    // Every key of the bones' channels matches one of `keys`, and every one of `keys` is there.
    void ExpectExactly(const std::vector<ReplayKey>& keys, const std::vector<std::string>& bones) {
        // The check runs in two passes. The first finds every expected key by bone, item and frame
        // and counts them by bone and item; the second compares those counts with the keys really
        // present. If two keys are listed for an item and the channel has three, the first pass
        // succeeds and the second fails. Listing the same frame twice would also fail, as it
        // counts twice.
        std::map<std::pair<std::string, int>, int> counts;
        for (const ReplayKey& key : keys) {
            SCOPED_TRACE(key.bone + " item " + std::to_string(key.item) + " frame " +
                         std::to_string(key.frame));
            ++counts[{key.bone, key.item}];
            Bone* bone = BoneNamed(key.bone.c_str());
            // A failed ASSERT leaves only this helper, so the calling test carries on with its
            // next statement.
            ASSERT_TRUE(bone && bone->channel);
            ChannelItem* item = bone->channel->FindItem(key.item);
            ASSERT_TRUE(item);
            ChannelKey* found = item->FindKeyAt(static_cast<float>(key.frame));
            ASSERT_TRUE(found);
            EXPECT_NEAR(found->value, key.value, 1e-4);
        }
        // Only the bones named by the caller are checked for surplus keys, so a bone that must
        // stay without keys has to be in the list too.
        for (const std::string& name : bones) {
            Bone* bone = BoneNamed(name.c_str());
            ASSERT_TRUE(bone) << name;
            for (int item = 0; item < 10; ++item) {
                ChannelItem* keyed = bone->channel ? bone->channel->FindItem(item) : nullptr;
                // Indexing the map adds a zero for a pair that was never listed, so an item
                // without expected keys must have none. A missing channel or item counts as zero
                // keys as well.
                const int expected = counts[{name, item}];
                EXPECT_EQ(keyed ? keyed->GetKeyCount() : 0, expected) << name << " item " << item;
            }
        }
    }
};

const std::vector<std::string> kArmBones = {"Bone1", "Bone2", "Bone3"};

TEST_F(TrackerFileReplay, EveryRecordingOfTheGeneratorKeysWhatItWorkedOut) {
    const std::vector<ReplayRow> rows = ReadReplayManifest();
    // Without this count an empty or unreadable manifest would give no rows, and the loop below
    // would pass having tested nothing.
    ASSERT_EQ(rows.size(), 5u);
    for (const ReplayRow& row : rows) {
        SCOPED_TRACE(row.recording);
        TearDown();
        SetUp();
        // Must follow SetUp, which sets the rate to 30.
        CaptureRate = row.rate;
        ChooseRecording(TestDataPath("capture/" + row.recording));
        // A damaged recording answers 1 as well; only the message and the end time tell it from a
        // complete one.
        EXPECT_EQ(StartCapture(document), 1);
        EXPECT_EQ(IsCapturing(), 0);
        EXPECT_EQ(document.time, row.endTime);
        if (row.damagedLine) {
            ASSERT_EQ(host->Messages().size(), 1u);
            EXPECT_EQ(host->Messages()[0].text, DamageMessage(row.damagedLine));
        } else {
            // The streamed text is evaluated only when the expectation fails, and then there is a
            // first message to show, so the index is valid.
            EXPECT_TRUE(host->Messages().empty()) << host->Messages()[0].text;
        }
        ASSERT_FALSE(host->StatusTexts().empty());
        EXPECT_EQ(host->StatusTexts().front(), "Capturing Sequence");
        ExpectExactly(ReadReplayKeys(row.keys), kArmBones);
    }
}

TEST_F(TrackerFileReplay, TheOpenDialogAsksForPolhemusDataAndRemembersIt) {
    const std::filesystem::path recording = TestDataPath("capture/ArmReplay.dat");
    ChooseRecording(recording);
    ASSERT_EQ(StartCapture(document), 1);
    const std::vector<FileDialogRequest> dialogs = host->FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const FileDialogRequest& dialog = dialogs[0];
    EXPECT_EQ(dialog.title, "Open Polhemus Data");
    EXPECT_EQ(dialog.filter, "Polhemus Data Files (*.dat)|*.DAT|All Files (*.*)|*.*||");
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.filterIndex, 1);
    // The chosen path is kept in the profile under an entry whose name is made from the file's
    // extension.
    EXPECT_EQ(Profile().ReadText("Files", LastNameEntry(String("DAT")).CStr()).value_or(""),
              recording.string());
}

TEST_F(TrackerFileReplay, AFileOfOneFrameEndsTwoFramesOnWithAFinalLineEndAndOneWithout) {
    std::istringstream whole(ReadWholeFile(TestDataPath("capture/ArmReplay.dat")));
    std::string frame, line;
    // Takes the first 11 lines of the recording as the one frame. getline removes the line feed,
    // so it is put back; a carriage return before it would stay in the line.
    for (int i = 0; i < 11 && std::getline(whole, line); ++i)
        frame += line + "\n";
    ScratchFolder scratch;
    for (bool lastLineEnd : {true, false}) {
        SCOPED_TRACE(lastLineEnd);
        TearDown();
        SetUp();
        const std::filesystem::path path = scratch / "OneFrame.dat";
        // The cut removes two characters: the line feed added above and the one before it, which
        // is the carriage return if the recording ends its lines with both.
        WriteWholeFile(path, lastLineEnd ? frame : frame.substr(0, frame.size() - 2));
        ChooseRecording(path);
        EXPECT_EQ(StartCapture(document), 1);
        // The document starts at time 1, so it ends at 1 + 2 = 3 or 1 + 1 = 2. A C stream reports
        // its end only after a read has run into it: without the final line feed the last record's
        // read does so, with it only a further read does. The keys are the same both ways, one at
        // frame 1.
        EXPECT_EQ(document.time, lastLineEnd ? 3 : 2);
        EXPECT_TRUE(host->Messages().empty());
        EXPECT_NEAR(KeyedValue("Bone1", kItemXOrient, 1), 32.3851548, 1e-4);
        EXPECT_EQ(BoneNamed("Bone1")->channel->FindItem(kItemXOrient)->GetKeyCount(), 1);
    }
}

TEST_F(TrackerFileReplay, EscapeAfterTheFileIsChosenStopsAfterTheFirstFrame) {
    ChooseRecording(TestDataPath("capture/ArmReplay.dat"));
    // The key waits in the queue before the capture begins, yet the dialog must still be answered
    // and the first frame keyed before it takes effect.
    host->MessageQueue().PostKeyDown(kKeyEscape);
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(document.time, 2);
    std::vector<ReplayKey> firstFrame;
    // Only the frame 1 keys of the full replay are expected. ExpectExactly compares counts too, so
    // a key from a second frame would fail the test.
    for (const ReplayKey& key : ReadReplayKeys("ArmReplay.keys"))
        if (key.frame == 1)
            firstFrame.push_back(key);
    ExpectExactly(firstFrame, kArmBones);
}

TEST_F(TrackerFileReplay, CancelMissingFilesAndTheSingleFrame) {
    // An empty answer is the dialog's Cancel. It answers 1 like a finished capture but leaves the
    // time and the channels alone, whereas a file that cannot be found answers 0.
    host->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(document.time, 1);
    EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);

    ChooseRecording(TestDataPath("capture/NoSuchRecording.dat"));
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);

    // A model without a script beside it: no dialog, 0.
    host->ClearRecords();
    // The script is looked for by the model's own name, so renaming the model is enough to leave
    // it without one. The name is put back because the single frame below needs the arm's script
    // again.
    const String kept = model->GetName();
    model->SetName(String(TestDataPath("capture/Unscripted.mdl").string().c_str()));
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_TRUE(host->FileDialogs().empty());
    model->SetName(kept);

    // One frame: the first recorded frame keyed at the document's time, which stays.
    document.SetTime(4);
    ChooseRecording(TestDataPath("capture/ArmReplay.dat"));
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    EXPECT_EQ(document.time, 4);
    ChannelItem* keyed = BoneNamed("Bone2")->channel->FindItem(kItemYOrient);
    ASSERT_TRUE(keyed->FindKeyAt(4));
    EXPECT_NEAR(keyed->FindKeyAt(4)->value, 20.7688476, 1e-4);
    // The rest direction at frame 1 below a first key further on.
    EXPECT_EQ(keyed->GetKeyCount(), 2);
}

// The recording with one line's text replaced; the line must be there.
std::string RecordingWith(const std::string& line, const std::string& replacement) {
    std::string text = ReadWholeFile(TestDataPath("capture/ArmReplay.dat"));
    // Finds the first occurrence only, so the text passed in must be distinctive enough to land in
    // the intended frame.
    const std::size_t at = text.find(line);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must
    // return a string. When the text is missing, the recording comes back unchanged and the
    // failure is already noted.
    EXPECT_NE(at, std::string::npos) << line;
    return at == std::string::npos ? text : text.replace(at, line.size(), replacement);
}

std::string SkippedMessage(int frames) {
    return "Captured frames skipped, their values out of range: " + std::to_string(frames);
}

// Finite numbers vast enough to overflow on the way to a key: a quaternion whose square is
// infinite, a transmitter offset that takes a midpoint past the float range, a position that
// the sensor bones' scale takes there. Such a frame is skipped whole and said once; the others
// are keyed, and no key is ever NaN or infinite (one NaN roll made every later roll NaN).
TEST_F(TrackerFileReplay, FramesWhoseKeysWouldNotBeFiniteAreSkippedAndSaidOnce) {
    struct Case {
        const char* name;
        const char* driver;
        std::string recording;
        const char* offsets; // added to the arm's script
        int skipped;
        // The exact set of frames that may have a key on any of the figure's direct child bones;
        // empty when every frame is skipped.
        std::vector<int> keyedFrames;
    };
    // 3e38 lies just below the largest float, about 3.4e38, so it is read as a finite number and
    // only the arithmetic after it overflows. The space that ends "0110 4.5 " keeps the search
    // from matching a longer number such as 4.56. In the last case frame 2 is missing from the
    // keyed frames although only one frame counts as skipped, so it must yield no keys without
    // being reported.
    const Case cases[] = {
        {"huge quaternion in frame 2",
         "PolhemusFile",
         RecordingWith("0110 0.906307789", "0110 3e38"),
         "",
         1,
         {1, 3}},
        {"huge transmitter offset",
         "PolhemusFile",
         ReadWholeFile(TestDataPath("capture/ArmReplay.dat")),
         "transmitoffset 3 3e38\n",
         3,
         {}},
        {"huge sensor position in frame 3",
         "PolhemusFileConstraints",
         RecordingWith("0110 4.5 ", "0110 3e38 "),
         "",
         1,
         {1}},
    };
    ScratchFolder scratch;
    const std::string script = ReadWholeFile(TestDataPath("capture/Arm.ca2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CaptureDriver = String(c.driver);
        // The script is written anew from the untouched text in each round, so the offset of one
        // case does not remain for the next.
        WriteWholeFile(scratch / "Arm.ca2", script + c.offsets);
        // Only the name moves to the scratch folder, no model file is written there; the name
        // makes the capture use the Arm.ca2 beside it.
        model->SetName(String((scratch / "Arm.mdl").string().c_str()));
        WriteWholeFile(scratch / "Arm.dat", c.recording);
        ChooseRecording(scratch / "Arm.dat");
        EXPECT_EQ(StartCapture(document), 1);
        ASSERT_EQ(host->Messages().size(), 1u);
        EXPECT_EQ(host->Messages()[0].text, SkippedMessage(c.skipped));
        std::set<int> keyedFrames;
        for (VeskObject* child = figure->GetFirstChild(); child; child = child->GetNextSibling()) {
            auto* bone = dynamic_cast<Bone*>(child);
            // A child that is not a bone gives a null cast, and the loop condition then skips it.
            for (int item = 0; bone && bone->channel && item < 10; ++item) {
                ChannelItem* keyed = bone->channel->FindItem(item);
                for (ChannelKey* key = keyed ? keyed->firstKey : nullptr; key; key = key->next) {
                    EXPECT_TRUE(std::isfinite(key->value))
                        << bone->GetName().CStr() << " item " << item << " frame " << key->Frame();
                    keyedFrames.insert(static_cast<int>(key->Frame()));
                }
            }
        }
        EXPECT_EQ(keyedFrames, std::set<int>(c.keyedFrames.begin(), c.keyedFrames.end()));
    }
}

TEST(TrackerRecordLineReader, ByteRulesLineFeedsAndTheEnd) {
    // The literal is split after \xff because a hexadecimal escape takes in every hex digit that
    // follows, and the 'c' would become part of it. The zero byte is added as a string of its own
    // because it would end a plain literal early.
    const std::string bytes =
        std::string("ab\xff") + "c" + std::string(1, '\0') + "d\n" + "0123456789" + "\nrest";
    ScriptFile file(bytes);
    TrackerDataFile data;
    data.file = file.get();
    char buffer[8];
    // The byte 0xff is dropped and the zero byte becomes a space. The buffer of 8 holds 7
    // characters and the terminator, so the ten digits arrive as "0123456" and then "789" with the
    // line feed. The last line needs no line feed, and a read at the end gives an empty string.
    const char* expected[] = {"abc d\n", "0123456", "789\n", "rest", ""};
    for (const char* line : expected) {
        // The buffer is returned even at the end of the file, so the end shows in the empty text
        // and in feof, not in a null pointer.
        ASSERT_EQ(ReadRecordLine(buffer, sizeof buffer, data), buffer);
        EXPECT_STREQ(buffer, line);
    }
    // Line feeds are counted, not calls: five reads passed two of them, and the line that came in
    // two parts counts once.
    EXPECT_EQ(data.lineFeeds, 2);
    EXPECT_TRUE(std::feof(data.file));
}

// A replay that ends before it keyed anything says why, with both drivers: the file is empty,
// or another program still writes it (empty yet, or its first frame not whole yet).
TEST_F(TrackerFileReplay, AReplayThatEndsAtOnceSaysWhy) {
    std::string firstLines;
    {
        std::istringstream recording(ReadWholeFile(TestDataPath("capture/ArmReplay.dat")));
        std::string line;
        for (int i = 0; i < 3 && std::getline(recording, line); ++i)
            firstLines += line + "\n";
    }
    struct Case {
        const char* name;
        std::string data;
        // Whether a second stream holds the file open for writing while the capture runs. This
        // alone separates the first two cases, whose data are both empty.
        bool written;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", false, "Tracker data file is empty: "},
        {"empty, still being written", "", true, "Tracker data file still being written: "},
        {"a frame cut, still being written", firstLines, true,
         "Tracker data file still being written: "},
    };
    ScratchFolder scratch;
    for (const char* driver : {"PolhemusFile", "PolhemusFileConstraints"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(driver) + ", " + c.name);
            TearDown();
            SetUp();
            CaptureDriver = String(driver);
            const std::filesystem::path path = scratch / "Recording.dat";
            WriteWholeFile(path, c.data);
            std::ofstream writer;
            // Append mode matters here, as a plain output stream would empty the file and lose the
            // cut frame. The stream lives until the end of the round, so the file is still open
            // for writing during StartCapture.
            if (c.written)
                writer.open(path, std::ios::binary | std::ios::app);
            ChooseRecording(path);
            StartCapture(document);
            ASSERT_EQ(host->Messages().size(), 1u);
            EXPECT_EQ(host->Messages()[0].text, c.message + path.string());
            EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
        }
    }
}

// The replay rig with the driver that makes and keys sensor bones. Its SetUp sets the driver after
// the base class has chosen its own, and the inherited TearDown clears it.
class SensorBoneCapture : public TrackerFileReplay {
protected:
    void SetUp() override {
        TrackerFileReplay::SetUp();
        CaptureDriver = String("PolhemusFileConstraints");
    }

    // Lists the figure's direct children in sibling order, without their descendants, so the front
    // is the figure's first child.
    std::vector<std::string> ChildNames() {
        std::vector<std::string> names;
        for (VeskObject* child = figure->GetFirstChild(); child; child = child->GetNextSibling())
            names.push_back(child->GetName().CStr());
        return names;
    }
};

TEST_F(SensorBoneCapture, TheRecordingMakesOneBonePerRecordOfTheFirstBlockAndKeysThem) {
    ChooseRecording(TestDataPath("capture/ArmReplay.dat"));
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(document.time, 5);
    EXPECT_TRUE(host->Messages().empty());
    // Five records in the first block: Sensor1 to Sensor5, the highest first.
    const std::vector<std::string> children = ChildNames();
    // Guards the range of six names taken next.
    ASSERT_GE(children.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(children.begin(), children.begin() + 6),
        (std::vector<std::string>{"Sensor5", "Sensor4", "Sensor3", "Sensor2", "Sensor1", "Bone1"}));
    for (const char* name : {"Sensor1", "Sensor5"}) {
        Bone* bone = BoneNamed(name);
        // BoneNamed returns a plain Bone pointer, so the cast is what proves that the new bone is
        // a Sensor.
        ASSERT_TRUE(dynamic_cast<Sensor*>(bone)) << name;
        EXPECT_EQ(bone->GetTypeId(), 75);
        EXPECT_EQ(bone->GetTreeImage(), 23);
        EXPECT_EQ(bone->definition->color, 0xffffffu);
        EXPECT_EQ(bone->definition->pivot.Length(), 0);
        EXPECT_EQ((bone->definition->end - Vec3(0, -50, 0)).Length(), 0);
        EXPECT_EQ(bone->definition->GetParent(), model);
    }
    // The definitions in the model stand in the same order as the figure's bones, with the highest
    // number first.
    EXPECT_EQ(std::string(model->GetFirstChild()->GetName().CStr()), "Sensor5");
    EXPECT_TRUE(model->IsModified());
    // Channels for every sensor with a used record; keys only from records of 7 numbers.
    for (const char* name : {"Sensor1", "Sensor2", "Sensor4", "Sensor5"})
        EXPECT_TRUE(BoneNamed(name)->channel) << name;
    // Sensor3 and the arm's bones are named as well, so a key on them that the file does not list
    // is caught.
    ExpectExactly(ReadReplayKeys("ArmSensors.keys"),
                  {"Sensor1", "Sensor2", "Sensor3", "Sensor4", "Sensor5", "Bone1", "Bone2"});
}

TEST_F(SensorBoneCapture, TheModelFileKeepsTheSensorBones) {
    ScratchFolder scratch;
    const std::string saved = (scratch / "Arm.mdl").string();
    ChooseRecording(TestDataPath("capture/ArmReplay.dat"));
    ASSERT_EQ(StartCapture(document), 1);
    model->SetName(String(saved.c_str()));
    // The model is set up as one with a file of its own and marked as modified before Save, so
    // that the scratch file exists to be loaded below.
    model->ClearEmbedded();
    model->SetFlags(ObjectFlags::HasFile);
    model->SetModified();
    MemoryStream parent;
    ASSERT_TRUE(model->Save(parent));
    // The model in memory gives up the path's name first. Otherwise the lookup could find it under
    // that name and the file would not be read; the ASSERT_NE below confirms that a second model
    // was loaded.
    model->SetName(String("Arm in memory"));
    String path(saved.c_str());
    FigureCache* loaded = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
    ASSERT_TRUE(loaded) << ReadWholeFile(saved);
    ASSERT_NE(loaded, model);
    std::vector<std::string> names;
    ForEachBoneCache(loaded->GetFirstChildCache(), [&](BoneCache* cache) {
        names.push_back(cache->GetName().CStr());
        // The name has just been added, so sizes 1 to 5 are the five sensors, which come before
        // the arm's bones.
        if (names.size() <= 5) {
            EXPECT_NEAR((cache->end - Vec3(0, -50, 0)).Length(), 0, 1e-6);
            EXPECT_EQ(cache->color, 0xffffffu);
        }
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Sensor5", "Sensor4", "Sensor3", "Sensor2",
                                               "Sensor1", "Bone1", "Bone2", "Bone3"}));
}

TEST_F(SensorBoneCapture, ExistingBonesOfASensorsNameAreReusedWhateverTheirKind) {
    const std::size_t before = ChildNames().size();
    BoneNamed("Bone2")->SetName(String("Sensor2"));
    Bone* existing = BoneNamed("Sensor2");
    Bone** bones = CreateSensorBones(figure, 3);
    ASSERT_TRUE(bones);
    // The array is indexed from 0 and the names from 1, so bones[1] is Sensor2, here the renamed
    // arm bone.
    EXPECT_EQ(bones[1], existing);
    EXPECT_TRUE(dynamic_cast<Sensor*>(bones[0]));
    EXPECT_TRUE(dynamic_cast<Sensor*>(bones[2]));
    EXPECT_EQ(ChildNames().front(), "Sensor3");
    // A second call for the same count finds all three names and must return the same bones, in an
    // array of its own that is freed separately.
    Bone** again = CreateSensorBones(figure, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again[i], bones[i]) << i;
    FreeSensorBoneArray(figure, bones);
    FreeSensorBoneArray(figure, again);
    // Freeing the arrays leaves the bones in the figure. Two were added, Sensor1 and Sensor3, as
    // Sensor2 existed and the second call made none.
    EXPECT_EQ(ChildNames().size(), before + 2);
}

TEST_F(SensorBoneCapture, TheFirstHeaderDecidesTheBonesAndACountTheFileCannotHoldMakesNone) {
    struct Case {
        std::string data;
        int result;
        int bones;
    };
    const std::string records = "0010 1 2 3\n0011 1 2 3\n0020 1 2 3\n0021 1 2 3\n";
    // The bone count is (L - H) / R of the first header: (380 - 60) / 80 = 4. The later header,
    // with (60 - 60) / 80 = 0, does not change it. The other cases give a count far beyond the
    // four records present, a negative one of -4, a divisor of zero and no header; each must
    // answer 0 and add no bone.
    const Case cases[] = {
        {"B 1 L 380 H 60 R 80\n" + records + "B 2 L 60 H 60 R 80\n", 1, 4},
        {"B 1 L 99999999999 H 0 R 1\n" + records, 0, 0},
        {"B 1 L 60 H 380 R 80\n" + records, 0, 0},
        {"B 1 L 380 H 60 R 0\n" + records, 0, 0},
        {"", 0, 0},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TearDown();
        SetUp();
        const std::filesystem::path path = scratch / "Sensors.dat";
        WriteWholeFile(path, c.data);
        ChooseRecording(path);
        const std::size_t before = ChildNames().size();
        EXPECT_EQ(StartCapture(document), c.result);
        EXPECT_EQ(ChildNames().size(), before + c.bones);
        // All four names are looked up in every case, so a failed capture is also shown to leave
        // no single sensor behind.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(BoneNamed(("Sensor" + std::to_string(i)).c_str()) != nullptr, i <= c.bones);
    }
}

TEST_F(SensorBoneCapture, NoSingleFrameAndDamageTellsItsLine) {
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "No Single Frame Support");
    // Clears the first message, so that the damage message is alone and at index 0.
    host->ClearRecords();
    ChooseRecording(TestDataPath("capture/ArmReplayDamaged.dat"));
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(document.time, 3);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, DamageMessage(20));
    // The first frame's keys stay.
    EXPECT_EQ(BoneNamed("Sensor3")->channel->FindItem(kItemXTranslate)->GetKeyCount(), 1);
}

} // namespace
