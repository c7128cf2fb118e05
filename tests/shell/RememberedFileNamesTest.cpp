// The save and open dialogs through the program's Qt file dialog, answered by a script: the
// names they propose from the remembered ones, the filter entry they start on, the typed name
// that follows the file type, and what they remember.
#include "ModalScript.h"
#include "TestSupport.h"

#include "foundation/FileDialogs.h"
#include "foundation/ProfileHelpers.h"
#include "platform/Profile.h"
#include "shell/core/CVeskFileDialog.h"
#include "shell/core/DesktopHost.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kTitleSaveProjectAs = 179;
constexpr int kFilterSaveProject = 180;
constexpr int kTitleOpenProject = 235;
constexpr int kFilterOpenProject = 181;
constexpr int kTitleOpenImage = 157;
constexpr int kFilterImages = 150;

// What a file dialog showed when it opened: its type entry and the text of its name box.
struct ShownFileDialog {
    QString typeEntry;
    QString name;
    QString folder;
};

class RememberedFileNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHostServices(&host);
        DefaultMemoryProfile().Clear();
    }
    void TearDown() override {
        InstallHostServices(nullptr);
        DefaultMemoryProfile().Clear();
    }
    // Answers the next file dialog with `file` after noting what it showed; with `typeEntry`
    // the user first picks that entry of the type list.
    void Answer(ModalScript& script, const QString& file, int typeEntry = 0) {
        script.Run([this, file, typeEntry](QDialog& dialog) {
            auto& fileDialog = static_cast<QFileDialog&>(dialog);
            shown.push_back({fileDialog.selectedNameFilter(), NameBox(fileDialog)->text(),
                             fileDialog.directory().absolutePath()});
            if (typeEntry > 0)
                ChooseType(fileDialog, typeEntry);
            // Typed as a user types a name into a folder that does not exist yet: relative to
            // the deepest folder that does.
            QFileInfo existing(file);
            while (!existing.dir().exists())
                existing = QFileInfo(existing.absolutePath());
            fileDialog.setDirectory(existing.absolutePath());
            NameBox(fileDialog)->setText(existing.dir().relativeFilePath(file));
            dialog.accept();
        });
    }
    static QLineEdit* NameBox(QFileDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
    // As the user's pick in the type list does.
    static void ChooseType(QFileDialog& dialog, int entry) {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        list->setCurrentIndex(entry - 1);
        emit list->activated(entry - 1);
        emit list->textActivated(list->currentText());
    }
    std::string Remembered(const char* keyWord) {
        String value;
        return ProfileReadString(value, "Files", LastNameEntry(String(keyWord)), "<none>").CStr();
    }
    QString Scratch(const char* name) const {
        return QString::fromStdString((folder.Path() / name).string());
    }

    ScratchFolder folder;
    DesktopHost host;
    std::vector<ShownFileDialog> shown;
};

TEST_F(RememberedFileNamesTest, SaveProposesTheNameInTheRememberedFolderOfItsKeyWord) {
    ModalScript script;
    Answer(script, Scratch("Projects/First.prj"));
    script.Press(QMessageBox::Yes);
    Answer(script, Scratch("Second.prj"));
    Answer(script, Scratch("Model.mdl"));

    String path("Project1");
    String extension("prj");
    ASSERT_EQ(
        RunFileDialog(kTitleSaveProjectAs, kFilterSaveProject, path, extension, String("PRJ")), 1);
    // Nothing remembered: the name alone, in the dialog's own folder; the missing folder made
    // once the user said so.
    ASSERT_GE(script.Shown().size(), 2);
    EXPECT_EQ(script.Shown()[1].toStdString(), "The folder " + Scratch("Projects").toStdString() +
                                                   " does not exist.\nDo you want to create it?");
    EXPECT_EQ(shown[0].name, "Project1");
    EXPECT_STREQ(path.CStr(), Scratch("Projects/First.prj").toStdString().c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "Projects"));
    EXPECT_EQ(Remembered("PRJ"), Scratch("Projects/First.prj").toStdString());
    EXPECT_EQ(extension.CStr(), std::string("prj"));

    path = String("Project1");
    ASSERT_EQ(
        RunFileDialog(kTitleSaveProjectAs, kFilterSaveProject, path, extension, String("PRJ")), 1);
    EXPECT_EQ(shown[1].folder, Scratch("Projects"));
    EXPECT_EQ(shown[1].name, "Project1");

    // A never-named model: Untitled.mdl; no key word writes nothing.
    String model("");
    String mdl("mdl");
    ASSERT_EQ(RunFileDialog(165, 160, model, mdl, String("")), 1);
    EXPECT_EQ(shown[2].name, "Untitled.mdl");
    EXPECT_EQ(Remembered(""), "<none>");
}

TEST_F(RememberedFileNamesTest, TheTypedNameFollowsAConcreteTypeAndIsLeftByAllFiles) {
    ModalScript script;
    QString afterAllFiles, afterModels;
    script.Run([&](QDialog& dialog) {
        auto& fileDialog = static_cast<QFileDialog&>(dialog);
        NameBox(fileDialog)->setText(QStringLiteral("model.mdl"));
        ChooseType(fileDialog, 2);
        afterAllFiles = NameBox(fileDialog)->text();
        NameBox(fileDialog)->setText(QStringLiteral("model.txt"));
        ChooseType(fileDialog, 1);
        afterModels = NameBox(fileDialog)->text();
        dialog.reject();
    });
    FileDialogRequest request{"Save Model As", "Model Files (*.mdl)|*.MDL|All Files (*.*)|*.*||",
                              "mdl", true, kFileDialogOverwritePrompt};
    std::string path = "model";
    EXPECT_FALSE(host.RunFileDialog(request, path));
    EXPECT_EQ(afterAllFiles, "model.mdl");
    EXPECT_EQ(afterModels, "model.mdl");

    const std::pair<const char*, const char*> types[] = {
        {"Project Files (*.prj)", ".prj"}, {"All Files (*.*)", ""}, {"No pattern", ""},
        {"Images (*.tga;*.pcx)", ""},      {"Short (*.c)", ".c"},
    };
    for (const auto& [type, expected] : types)
        EXPECT_EQ(TypeTextExtension(type), expected) << type;
}

TEST_F(RememberedFileNamesTest, OpenStartsBlankThenOnTheLastFileAndOnTheCallersEntry) {
    WriteWholeFile(folder.Path() / "Studio.prj", "[PROJECT]\r\n");
    WriteWholeFile(folder.Path() / "Label.tga", "");
    ModalScript script;
    Answer(script, Scratch("Studio.prj"));
    Answer(script, Scratch("Studio.prj"));
    Answer(script, Scratch("Label.tga"), 1);

    String path("ignored");
    String extension("prj");
    ASSERT_EQ(
        RunFileDialogById(kTitleOpenProject, kFilterOpenProject, path, extension, String("PRJ")),
        1);
    EXPECT_EQ(shown[0].name, "");
    EXPECT_EQ(shown[0].typeEntry, "Project Files (*.prj)");
    ASSERT_EQ(
        RunFileDialogById(kTitleOpenProject, kFilterOpenProject, path, extension, String("PRJ")),
        1);
    EXPECT_EQ(shown[1].name, "Studio.prj");
    EXPECT_EQ(shown[1].folder, QString::fromStdString(folder.Path().string()));

    // "*" starts on "All Files"; the entry chosen comes back as the caller's extension.
    String image;
    String any("*");
    ASSERT_EQ(RunFileDialogById(kTitleOpenImage, kFilterImages, image, any, String("IMG")), 1);
    EXPECT_EQ(shown[2].typeEntry, "All Files (*)");
    EXPECT_STREQ(any.CStr(), "tga;*.pcx;*.iff;*.avi");
    EXPECT_EQ(Remembered("IMG"), Scratch("Label.tga").toStdString());
}

TEST_F(RememberedFileNamesTest, ASaveWhoseFolderCannotBeMadeAnswersNothingAndRemembersNothing) {
    WriteWholeFile(folder.Path() / "Blocked", "a file where the folder should be");
    ModalScript script;
    Answer(script, Scratch("Blocked/Inside/Saved.prj"));
    // Asked, the user would have the folder made; a file stands where it would go.
    script.Press(QMessageBox::Yes);
    String path("Project1");
    String extension("prj");
    EXPECT_EQ(
        RunFileDialog(kTitleSaveProjectAs, kFilterSaveProject, path, extension, String("PRJ")), 0);
    EXPECT_EQ(Remembered("PRJ"), "<none>");
}

} // namespace
