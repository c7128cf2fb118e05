// Reading and writing action files in the tests: a project with its Actions folder, fixtures
// copied into a scratch folder, and sections read into a holder object.
#pragma once

#include "ResavedFile.h"
#include "TestSupport.h"

#include "StreamText.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>

// An object that holds what the sections read into it make and ends at "[ENDPROJECT]". It is a
// placed object, the only kind that action shortcut sections are read into.
class SectionHolder : public ScriptObject {
public:
    ~SectionHolder() override { DeleteChain(GetFirstChild()); }
    int GetTypeId() const override { return 99; }
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override {
        if (id == kHeaderEndProject)
            return kParseEnd;
        return VeskObject::ParseArg(stream, line, id);
    }
    // Reads `text` (with "\n" line ends) followed by "[ENDPROJECT]".
    bool Read(const std::string& text) {
        std::string whole = Crlf(text + "[ENDPROJECT]\n");
        MemoryStream stream;
        stream.SetText(whole.data(), whole.size(), VeskStream::kRead);
        stream.Open(VeskStream::kRead);
        return LoadComplete(stream);
    }
};

class ActionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        project_ = CreateProject("Project1");
        folder_ = project_->GetActionsFolder();
    }
    void TearDown() override { delete GetCurrentProject(); }

    String ScratchPath(const std::string& name) {
        return String((scratch_ / name).string().c_str());
    }
    String WriteScratch(const std::string& name, const std::string& bytes) {
        WriteWholeFile(scratch_ / name, bytes);
        return ScratchPath(name);
    }
    String CopyFixture(const std::string& relative, const std::string& name) {
        return WriteScratch(name, ReadWholeFile(TestDataPath(relative)));
    }
    // The action file read into the Actions folder; null when it was refused.
    ActionCache* Load(String path) { return FindOrLoadActionCache(path, folder_, false); }
    int CacheCount() const {
        int count = 0;
        for (VeskObject* child = folder_->GetFirstChild(); child; child = child->GetNextSibling())
            ++count;
        return count;
    }

    HeadlessHost* host_ = nullptr;
    Project* project_ = nullptr;
    VeskObject* folder_ = nullptr;
    ScratchFolder scratch_;
};
