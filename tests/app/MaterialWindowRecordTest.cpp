// The material window records of a project's window placements.
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MaterialWindowRecord : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        project = CreateProject("Project1");
        folder = project->GetMaterialsFolder();
        plain = folder->NewMaterial(false);
    }
    void TearDown() override { delete GetCurrentProject(); }

    // Reads the records as the placements' reader does: it looks at headers only and hands
    // each material window record, after its header, to the record's reader.
    void ReadRecords(const std::string& text) {
        MemoryStream stream;
        ASSERT_TRUE(stream.SetText(text.data(), text.size(), VeskStream::kRead));
        stream.Seek(0, 0);
        MemoryStream line;
        while (stream.GetLine(line)) {
            if (!IsHeaderLine(line))
                continue;
            Header header;
            line.ReadHeader(header);
            if (header.id == 1363)
                project->ReadMaterialWindow(stream);
        }
    }

    HeadlessHost* host = nullptr;
    Project* project = nullptr;
    MaterialCacheContainer* folder = nullptr;
    MaterialCache* plain = nullptr;
};

TEST_F(MaterialWindowRecord, ARecordOpensItsMaterialAndHandsOnNothingWithoutAView) {
    ReadRecords("[MATERIALWINDOW]\r\nName=Material1\r\nPosition=0 0 100 100\r\n[ENDWINDOW]\r\n");
    ASSERT_EQ(host->Workspace().WindowsOpened().size(), 1u);
    EXPECT_EQ(host->Workspace().WindowsOpened()[0], plain);
    // Headless, no document is made, so no view takes the fields.
    EXPECT_TRUE(host->Workspace().WindowFields().empty());
}

TEST_F(MaterialWindowRecord, BrokenRecordsOpenNothingAndTheRecordsAfterThemStillOpen) {
    struct BrokenCase {
        const char* name;
        std::string record;
    };
    const BrokenCase cases[] = {
        {"no name", "Position=0 0 10 10\r\n[ENDWINDOW]\r\n"},
        {"unknown label", "Bogus=1\r\nNotALabel\r\n[ENDWINDOW]\r\n"},
        {"no such material", "Name=Nowhere/Missing.mat\r\nPosition=1\r\n[ENDWINDOW]\r\n"},
        {"empty name", "Name=\r\n[ENDWINDOW]\r\n"},
        {"stray header", "[MATERIAL]\r\n[ENDWINDOW]\r\n"},
    };
    const std::string good = "[MATERIALWINDOW]\r\nName=Material1\r\n[ENDWINDOW]\r\n";
    for (const BrokenCase& broken : cases) {
        FreshHost();
        ReadRecords("[MATERIALWINDOW]\r\n" + broken.record + good);
        ASSERT_EQ(host->Workspace().WindowsOpened().size(), 1u) << broken.name;
        EXPECT_EQ(host->Workspace().WindowsOpened()[0], plain) << broken.name;
        EXPECT_EQ(folder->GetFirstChild()->GetNextSibling(), nullptr) << broken.name;
    }
    // A record cut short opens what it named and stops at the end.
    FreshHost();
    ReadRecords("[MATERIALWINDOW]\r\nName=Material1\r\nPosit");
    EXPECT_EQ(host->Workspace().WindowsOpened().size(), 1u);
    FreshHost();
    ReadRecords("[MATERIALWINDOW]\r\n");
    EXPECT_TRUE(host->Workspace().WindowsOpened().empty());
}

TEST_F(MaterialWindowRecord, AProjectsPlacementsOpenTheMaterialsTheirRecordsName) {
    delete GetCurrentProject();
    ASSERT_TRUE(OpenProjectFile(TestDataPath("app/MaterialWindows.prj").c_str()));
    project = GetCurrentProject();
    host->Workspace().Clear();
    ReadRecords(ReadWholeFile(TestDataPath("app/MaterialWindows.prj")));
    // Records without a name, with broken labels or naming no material open nothing; a record
    // cut short runs into the next one, which opens its material again.
    std::vector<std::string> opened;
    for (VeskObject* object : host->Workspace().WindowsOpened())
        opened.push_back(object->GetName().CStr());
    EXPECT_EQ(opened, (std::vector<std::string>{"Plain", "Tiles", "Tiles"}));
}

} // namespace
