// The data glove over the right hand of tests/data/capture/glove (HandR with the fingers' bones
// BaseR1 ... TipR5) in a scene with an action, and what make_glove_fixtures.py worked out for
// it: the joint table of default.vhc, the records and the keys they leave.
#pragma once

#include "CaptureFixture.h"

#include "capture/GloveCalibration.h"
#include "capture/GloveCapture.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class HandRig : public CaptureRig {
protected:
    const char* ModelFile() const override { return "capture/glove/Hand.mdl"; }

    // A model name in the folder of a calibration case (the base one for ""); the model file
    // itself need not be there, only default.vhc is read beside it.
    static String CaseModelName(const std::string& folder) {
        std::string relative = "capture/glove/" + (folder.empty() ? "" : folder + "/") + "Hand.mdl";
        return String(TestDataPath(relative).string().c_str());
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const HeadlessHost::MessageRecord& message : host->Messages())
            texts.push_back(message.text);
        return texts;
    }
};

// One line of GloveJoints.txt.
struct ExpectedGloveJoint {
    int row = 0, joint = 0;
    Vec3 start{}, end{}, rest{};
    int count = 0;
    struct Turn {
        int constant = 0;
        Vec3 axis{};
        int sensor = 0, offset = 0;
        float scale = 0;
    } turns[2];
};

inline std::vector<std::string> GloveFixtureLines(const std::string& name) {
    std::istringstream text(ReadWholeFile(TestDataPath("capture/glove/" + name)));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

inline std::vector<ExpectedGloveJoint> ExpectedGloveJoints() {
    std::vector<ExpectedGloveJoint> joints;
    for (const std::string& line : GloveFixtureLines("GloveJoints.txt")) {
        std::istringstream fields(line);
        ExpectedGloveJoint j;
        auto vec = [&fields](Vec3& v) { fields >> v.x >> v.y >> v.z; };
        fields >> j.row >> j.joint;
        vec(j.start);
        vec(j.end);
        vec(j.rest);
        fields >> j.count;
        for (int i = 0; i < j.count; ++i) {
            fields >> j.turns[i].constant;
            vec(j.turns[i].axis);
            fields >> j.turns[i].sensor >> j.turns[i].offset >> j.turns[i].scale;
        }
        joints.push_back(j);
    }
    return joints;
}

// The thumb's roll a record of GloveRecords.txt keys: default.vhc pairs sensor 0 with the zero
// offset 100 and the scale 0.25.
inline float GloveThumbRoll(const std::string& record) {
    GloveSample sample;
    EXPECT_TRUE(ParseGloveSample(record, sample)) << record;
    return 60 - 0.5f * static_cast<float>(sample.values[0] - 100) * 0.25f;
}

// The keys of GloveKeys.txt for one record (counted from 1).
struct ExpectedGloveKey {
    std::string bone;
    int item = 0;
    float value = 0;
};

inline std::vector<ExpectedGloveKey> ExpectedGloveKeys(int record) {
    std::vector<ExpectedGloveKey> keys;
    for (const std::string& line : GloveFixtureLines("GloveKeys.txt")) {
        std::istringstream fields(line);
        int number = 0;
        ExpectedGloveKey key;
        fields >> number >> key.bone >> key.item >> key.value;
        if (number == record)
            keys.push_back(key);
    }
    return keys;
}
