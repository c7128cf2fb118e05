// The model's Export command and the DXF files it writes: a golden file made by hand, the
// extension remembered in the profile, and a rippled sheet read back by Debian's ezdxf.
#include "../model/ModelFileTestSupport.h"
#include "TessellationTestSupport.h"

#include "foundation/ProfileHelpers.h"

#include <cmath>
#include <sstream>

namespace {

class ModelExport : public ModelFileTest {
protected:
    FigureCache& LoadRenderModel(const char* name) {
        const std::string text = ReadWholeFile(TestDataPath(std::string("render/") + name));
        // The model is loaded from a scratch copy, so nothing done to it can touch the test data.
        FigureCache* model = Load(WriteScratch(name, text));
        // EXPECT is used because the ASSERT macros return no value and cannot stand in a function
        // that returns a reference.
        EXPECT_NE(model, nullptr);
        return *model;
    }
    // Counts the entries directly in the scratch folder, the copied model included, so tests
    // compare a count before with a count after.
    std::size_t FilesInScratch() {
        return std::size_t(std::distance(std::filesystem::directory_iterator(scratch_.Path()),
                                         std::filesystem::directory_iterator()));
    }
};

} // namespace

TEST_F(ModelExport, OnePatchWritesTheHandMadeFile) {
    SubdivisionsScope scope(0);
    FigureCache& model = LoadRenderModel("OnePatch.mdl");
    // The extension has to be stored before Export runs, since the dialog offers it as its
    // default.
    ProfileWriteString("Files", "Last EXP Name", "dxf");
    // The answer is queued first because Export opens the dialog and needs the reply during the
    // call.
    host_->ScriptFileDialogAnswer((scratch_ / "one.dxf").string());
    ASSERT_TRUE(model.Export());
    EXPECT_EQ(ReadWholeFile(scratch_ / "one.dxf"),
              ReadWholeFile(TestDataPath("render/OnePatch.dxf")));
    const auto dialogs = host_->FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Export Model As");
    EXPECT_EQ(dialogs[0].filter, "DXF Files (*.dxf)|*.DXF||");
    EXPECT_EQ(dialogs[0].defaultExtension, "dxf");
    EXPECT_TRUE(dialogs[0].save);
}

TEST_F(ModelExport, OnlyTheDxfExtensionInAnyCaseWritesAFile) {
    SubdivisionsScope scope(0);
    FigureCache& model = LoadRenderModel("OnePatch.mdl");
    // One export: the extension in the profile, the name typed, the file expected (null when
    // Export must refuse) and the extension the profile must hold afterwards.
    struct Case {
        const char* stored;
        const char* chosen;
        const char* written;
        const char* remembered;
    };
    // A name without an extension takes the stored one: "b" with "DxF" stored becomes "b.DxF", its
    // case kept, while "c" with "obj" becomes an OBJ name and is refused. A refused extension is
    // still remembered, as "txt" is in the last row.
    const Case cases[] = {
        {"dxf", "a", "a.dxf", "dxf"},
        {"DxF", "b", "b.DxF", "DxF"},
        {"obj", "c", nullptr, "obj"},
        // The extension of the name chosen replaces the stored one.
        {"obj", "d.DXF", "d.DXF", "DXF"},
        {"dxf", "e.txt", nullptr, "txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ProfileWriteString("Files", "Last EXP Name", c.stored);
        // Taken anew for each case, because files written by earlier cases stay in the folder.
        const std::size_t before = FilesInScratch();
        host_->ScriptFileDialogAnswer((scratch_ / c.chosen).string());
        EXPECT_EQ(model.Export(), c.written != nullptr);
        EXPECT_EQ(FilesInScratch(), before + (c.written ? 1 : 0));
        if (c.written) {
            // The count shows that one file appeared; this shows that it has the expected name.
            EXPECT_TRUE(std::filesystem::exists(scratch_ / c.written));
        }
        String remembered;
        EXPECT_STREQ(ProfileReadString(remembered, "Files", "Last EXP Name", "").CStr(),
                     c.remembered);
    }
    // Cancelled: nothing written, nothing remembered.
    ProfileWriteString("Files", "Last EXP Name", "dxf");
    const std::size_t before = FilesInScratch();
    // An empty optional stands for a dialog closed without a choice.
    host_->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_FALSE(model.Export());
    EXPECT_EQ(FilesInScratch(), before);
}

namespace {

// n by n points rippled in z, crossed by splines along x and y: (n - 1)^2 curved patches.
struct RippledSheet {
    TestModel fixture;

    explicit RippledSheet(int n) {
        std::vector<std::vector<ControlPoint*>> rows;
        // Rows and columns both take their points from this function, so the two points at a
        // crossing have identical coordinates before they are joined.
        auto at = [](int x, int y) {
            return Vec3(float(x), float(y), 0.4f * std::sin(1.3f * x) * std::cos(0.9f * y));
        };
        for (int y = 0; y < n; ++y) {
            std::vector<Vec3> points;
            for (int x = 0; x < n; ++x)
                points.push_back(at(x, y));
            rows.push_back(fixture.AddSpline(points));
        }
        for (int x = 0; x < n; ++x) {
            std::vector<Vec3> points;
            for (int y = 0; y < n; ++y)
                points.push_back(at(x, y));
            auto column = fixture.AddSpline(points);
            // rows[y][x] and column[y] both lie at (x, y). Stacking them makes the splines meet
            // there; without it the sheet would be loose curves with no patches between them.
            for (int y = 0; y < n; ++y)
                Stack({rows[y][x], column[y]});
        }
        // The ripple stays within 0.4 of zero, so a depth of -1 to 1 encloses it.
        MakeBoxCorners(Vec3(0, 0, -1), Vec3(float(n - 1), float(n - 1), 1), fixture.Model().bounds);
        MarkStale(fixture.Model());
    }
};

} // namespace

TEST(DXFExport, ARippledSheetPassesEzdxfWithOneFacePerLeaf) {
    SubdivisionsScope scope(2);
    RippledSheet sheet(5);
    FigureCache& model = sheet.fixture.Model();
    CapturingPolygons captured;
    TessellateAll(model, captured);
    // Five points a side give 4 x 4 = 16 patches, and each splits into 4 leaves at this
    // subdivision setting: 64 quads.
    ASSERT_EQ(captured.quads.size(), 16u * 4);
    ScratchFolder folder;
    const auto path = folder / "sheet.dxf";
    {
        // The inner block ends the exporter's life before Python opens the file, so anything its
        // destructor still does to the output is done by then.
        DXFRenderInfo dxf;
        // The tessellation above used these same points, so their screen cache bits are cleared to
        // keep the export from reusing positions left by that pass.
        ForEachModelPoint(model.splines,
                          [](ControlPoint* point) { point->flags &= ~CP_SCREEN_CACHE_BITS; });
        ASSERT_EQ(dxf.ExportModel(String(path.string().c_str()), model), 1);
    }
    // Prints one line of four counts, then the corners of the first two faces, one corner to a
    // line. The reads below depend on that order.
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
entities = list(doc.modelspace())
faces = [e for e in entities if e.dxftype() == '3DFACE']
print(len(auditor.errors), len(entities), len(faces), len([f for f in faces if f.dxf.layer == '2']))
for f in faces[:2]:
    for v in (f.dxf.vtx0, f.dxf.vtx1, f.dxf.vtx2, f.dxf.vtx3):
        print(repr(v[0]), repr(v[1]), repr(v[2]))
)";
    bool ok = false;
    // With -c, Python puts the path that follows the script in sys.argv[1].
    std::istringstream out(RunProgram({"/usr/bin/python3", "-c", script, path.string()}, ok));
    ASSERT_TRUE(ok) << "Debian's python3-ezdxf is needed (scripts/setup installs it)";
    // Errors starts at 1 so that empty output cannot pass for a clean audit.
    std::size_t errors = 1, entities = 0, faces = 0, onLayer2 = 0;
    out >> errors >> entities >> faces >> onLayer2;
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(entities, captured.quads.size());
    EXPECT_EQ(faces, captured.quads.size());
    EXPECT_EQ(onLayer2, captured.quads.size());
    // The model's own y comes back: the screen's y negated again, to six digits.
    for (int q = 0; q < 2; ++q) {
        // Compares corner by corner, so the faces must also keep the order and the winding of the
        // captured quads.
        for (const Vec3& corner : captured.quads[q]) {
            double x, y, z;
            out >> x >> y >> z;
            EXPECT_NEAR(x, corner.x, 1e-4);
            EXPECT_NEAR(y, -corner.y, 1e-4);
            EXPECT_NEAR(z, corner.z, 1e-4);
        }
    }
}
