// The model window as a person uses it, off screen: choosing a model in the select-model
// dialog.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "app/Project.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/ui/CSelectObjectDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ModelViewInput : public ProgramWindowFixture {
protected:
    void TearDown() override {
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
};

QPushButton* DialogButton(QDialog& dialog, int id) {
    return qobject_cast<QPushButton*>(static_cast<CDialog&>(dialog).GetDlgItem(id));
}

TEST_F(ModelViewInput, TheSelectModelDialogListsModelsByFileNameAndNeedsAChoice) {
    StartProgram(TestDataPath("modeler/Selection.mdl").string());
    ObjectCacheContainer* objects = GetCurrentProject()->GetObjectsFolder();
    FigureCache* selection = dynamic_cast<FigureCache*>(objects->GetFirstChild());
    ASSERT_NE(selection, nullptr);
    objects->NewCamera(false);
    FigureCache* second = objects->NewModel(false);
    ASSERT_NE(second, nullptr);

    ModalScript script;
    QStringList listed;
    script.Run([&](QDialog& dialog) {
        auto& select = static_cast<CDialog&>(dialog);
        auto* list = qobject_cast<QListWidget*>(select.GetDlgItem(kSelectModelList));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        EXPECT_EQ(list->currentRow(), 0);
        // OK with nothing chosen keeps the dialog open; a double click chooses.
        select.SetCurSel(kSelectModelList, -1);
        DialogButton(dialog, kIdOk)->click();
        EXPECT_TRUE(dialog.isVisible());
        select.SetCurSel(kSelectModelList, 1);
        emit list->itemDoubleClicked(list->item(1));
    });
    EXPECT_EQ(RunSelectModelDialog(), second);
    EXPECT_EQ(listed, QStringList({"Selection.mdl", QString(second->GetName().CStr())}));
    EXPECT_EQ(script.Shown(), QStringList({"Choose A Model To Use"}));

    script.Cancel();
    EXPECT_EQ(RunSelectModelDialog(), nullptr);
}

} // namespace
