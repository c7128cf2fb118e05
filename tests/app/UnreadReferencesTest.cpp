// A document that the example project names but that cannot be read (cut short, or gone and not
// found again) stays named through a save, where the file named it: once the good file is back,
// the program's report of the project is whole again.
#include "BuildOutputs.h"
#include "KeptUnreadMessage.h"
#include "TestSupport.h"

#include "app/Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void InsertBefore(std::string& text, const std::string& line, const std::string& inserted) {
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    text.insert(at, inserted);
}

// The example project in `folder`, its folders also naming a material and a model that no scene
// uses; answers the project's path.
fs::path CopyOfExamples(const ScratchFolder& folder) {
    for (const char* name : {"Studio.prj", "Stage.cho", "Box.mdl", "Lift.act", "Marble.mat",
                             "Labels.mdl", "Label.tga"})
        fs::copy_file(ExamplePath(name), folder / name);
    std::string project = ReadWholeFile(folder / "Studio.prj");
    InsertBefore(project, "[ENDMATERIALS]\r\n",
                 "[MATERIAL]\r\nName=Marble.mat\r\n[ENDMATERIAL]\r\n");
    InsertBefore(project, "[ENDOBJECTS]\r\n", "[FIGURE]\r\nName=Labels.mdl\r\n[ENDFIGURE]\r\n");
    WriteWholeFile(folder / "Studio.prj", project);
    return folder / "Studio.prj";
}

std::string Printed(const fs::path& project) {
    bool ok = false;
    const std::string report = RunProgram({VeskProgramFile(), "--print", project.string()}, ok);
    EXPECT_TRUE(ok) << report;
    return report;
}

struct Damage {
    // The file, and whether it is cut to its first half (or taken away: Locate File cancelled).
    const char* file;
    bool cut;
};

// The scene names the models and the action; the project the scene, the material and the model
// that only its Objects folder lists.
const Damage kDamages[] = {
    {"Stage.cho", true},  {"Stage.cho", false},  {"Lift.act", true},   {"Lift.act", false},
    {"Marble.mat", true}, {"Marble.mat", false}, {"Labels.mdl", true}, {"Labels.mdl", false},
    {"Box.mdl", true},    {"Box.mdl", false},
};

TEST(UnreadReferencesTest, ADocumentThatCannotBeReadComesBackWithItsFileAfterASave) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(std::string(damage.file) + (damage.cut ? " cut" : " taken away"));
        ScratchFolder scratch;
        const fs::path path = CopyOfExamples(scratch);
        const std::string expected = Printed(path);
        const std::string good = ReadWholeFile(scratch / damage.file);
        if (damage.cut)
            WriteWholeFile(scratch / damage.file, good.substr(0, good.size() / 2));
        else
            fs::remove(scratch / damage.file);

        // Every "Continue loading project?" answered Yes; Locate File cancelled.
        HeadlessHost& host = FreshHost();
        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        // A change in the scene and in the project: both files are written again.
        if (VeskObject* scene = project->FindInTreeByTitle("Stage", 0))
            scene->SetModified();
        project->SetModified();
        EXPECT_TRUE(project->SaveFile());
        int told = 0;
        for (const auto& message : host.Messages())
            told += message.text == kKeptUnread;
        EXPECT_EQ(told, 1);
        delete project;

        WriteWholeFile(scratch / damage.file, good);
        EXPECT_EQ(Printed(path), expected);
    }
}

// A project file cut inside a section that names a file no longer there: the section has no end,
// and written back it would take in what the save writes after it. It is not kept.
TEST(UnreadReferencesTest, ASectionCutBeforeItsEndIsNotKept) {
    ScratchFolder scratch;
    const fs::path path = CopyOfExamples(scratch);
    const std::string whole = ReadWholeFile(path);
    const std::string cutAfter = "[CHOR]\r\nName=Stage.cho\r\n";
    WriteWholeFile(path, whole.substr(0, whole.find(cutAfter) + cutAfter.size()));
    fs::remove(scratch / "Stage.cho");

    FreshHost();
    ASSERT_TRUE(OpenProjectFile(path.c_str()));
    Project* project = GetCurrentProject();
    project->SetModified();
    EXPECT_TRUE(project->SaveFile());
    delete project;
    const std::string saved = ReadWholeFile(path);
    EXPECT_EQ(saved.find("Stage.cho"), std::string::npos) << saved;
    EXPECT_TRUE(saved.ends_with("[ENDPROJECT]\r\n")) << saved;
}

} // namespace
