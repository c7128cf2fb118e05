// Importing the older version's segment files: versions 1 to 5 with their z sign, markers and
// rotoscope blocks, identifiers above the model's, stacks, loops, the selection and the target
// segment; and files refused, cut short or damaged, which leave the model as it was.
#include "ModelFileTestSupport.h"

#include "model/SegmentFile.h"
#include "model/SplineEditing.h"

#include <sstream>

namespace {

std::string SegmentText(const char* name) {
    return FixtureText(name);
}

// `text` with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // A text that is not found fails the test here. Otherwise the unchanged file would go on into
    // the import and the case would not test the damage it names.
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Everything of the model that an import could change.
std::string Describe(FigureCache& model) {
    // Segments and the import target are printed as addresses, so only descriptions of the same
    // model, taken before and after an import, can be compared. The model needs at least one
    // segment, because the first one's point list is read without a check.
    std::ostringstream out;
    out << model.controlPointCounter << ' ' << model.greatestCPID << ' ' << model.modelFlags << ' '
        << model.importTarget << '\n';
    for (ListNode* node = model.splines; node; node = node->next) {
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            // A 0 stands for a point with nothing below it. It cannot be mistaken for a real
            // identifier, since the import refuses identifiers of 0.
            out << point->cpid << Show(point->position) << point->flags << ','
                << (point->stackPrev ? point->stackPrev->cpid : 0) << ',' << point->segment << ' ';
        });
        out << '\n';
    }
    for (ListNode* node = model.FindFirstSegmentCache(nullptr)->controlPoints; node;
         node = node->next)
        out << node->item->cpid << ' ';
    return out.str();
}

class SegmentImport : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        // A model whose greatest identifier is 100.
        fixture_.Model().greatestCPID = 98;
        // These two points take 99 and 100, so the points of the first import are numbered from
        // 101.
        fixture_.AddSpline({{0, 0, 0}, {1, 0, 0}});
    }

    FigureCache& Model() { return fixture_.Model(); }
    // ImportSegmentFile takes no path but asks for one, so the file is queued as the dialog's
    // answer first. The result is 1 for a finished import, which may have added nothing, and 0 for
    // one that was refused or cancelled.
    int Import(const std::filesystem::path& file, ListNode** selection = nullptr) {
        host_->ScriptFileDialogAnswer(file.string());
        return Model().ImportSegmentFile(selection);
    }
    int ImportText(const std::string& text, ListNode** selection = nullptr) {
        WriteWholeFile(scratch_ / "Import.seg", text);
        return Import(scratch_ / "Import.seg", selection);
    }
    ControlPoint* Point(std::uint32_t cpid) { return FindCPByID(Model().splines, cpid); }
    // The model's first spline node after the `n` newest.
    ListNode* Spline(int n) {
        // New splines go to the head of the list, so 0 is the newest. The walk has no end check:
        // `n` must be less than the number of splines.
        ListNode* node = Model().splines;
        while (n-- > 0)
            node = node->next;
        return node;
    }

    HeadlessHost* host_ = nullptr;
    TestModel fixture_;
    ScratchFolder scratch_;
};

TEST_F(SegmentImport, Version2NegatesZAndCountsIdentifiersOnFromTheModelsGreatest) {
    ASSERT_EQ(Import(TestDataPath("model/SegmentV2.seg")), 1);
    // Two points of the model's own and four from the file.
    EXPECT_EQ(Model().CountCPs(), 6);
    // The splines read come first, the last read at the head.
    EXPECT_EQ(Spline(0)->item->cpid, 103u);
    EXPECT_EQ(Spline(1)->item->cpid, 101u);
    EXPECT_EQ(Spline(2)->item->cpid, 99u);

    ExpectNear(Point(101)->position, {1, 2, -3});
    ExpectNear(Point(102)->position, {4, 5, -6});
    ExpectNear(Point(102)->bias1, {0.5f, 0, 1});
    ExpectNear(Point(102)->bias2, {0, 0, 1});
    // The attached point names the point below it by the file's identifier.
    EXPECT_EQ(Point(103)->stackPrev, Point(101));
    EXPECT_EQ(Point(101)->stackNext, Point(103));
    EXPECT_EQ(Point(103)->positionOwner, Point(101));
    ExpectNear(Point(103)->position, {1, 2, -3});
    // A hook mark and the old version's bit 0x800 are not taken over.
    EXPECT_EQ(Point(104)->flags, CP_SMOOTH);
    ExpectNear(Point(104)->position, {7, 8, -9});

    ForEachModelPoint(Model().splines,
                      [&](ControlPoint* point) { EXPECT_EQ(point->segment, fixture_.segment); });
    // The model had its points put into its first segment, and that segment is now remembered as
    // the target for later imports.
    EXPECT_EQ(Model().importTarget, fixture_.segment);
    EXPECT_TRUE(Model().modelFlags & kModelPatchesStale);
    // The model's greatest identifier moved on past the new ones.
    EXPECT_EQ(Model().greatestCPID, 104u);
    // An ordinary insertion must go on from the imported identifiers. If the counter stayed
    // behind, two points could end up with the same identifier and FindCPByID could not tell them
    // apart.
    EXPECT_EQ(Model().InsertCPAfter(Point(104), {0, 0, 0}, false)->cpid, 105u);

    ASSERT_EQ(host_->FileDialogs().size(), 1u);
    EXPECT_EQ(host_->FileDialogs()[0].title, "Import Segment");
    EXPECT_EQ(host_->FileDialogs()[0].filter, "Segment Files (*.seg)|*.SEG|All Files (*.*)|*.*||");
    EXPECT_EQ(host_->FileDialogs()[0].filterIndex, 1);
    EXPECT_TRUE(host_->Messages().empty());
}

TEST_F(SegmentImport, Version3KeepsZ) {
    // Only the version number differs from the version 2 test, so the sign of z depends on that
    // number alone. The attached point 103 follows the point it is stacked on.
    ASSERT_EQ(ImportText(Replaced(SegmentText("SegmentV2.seg"), "SCUL 2", "SCUL 3")), 1);
    ExpectNear(Point(101)->position, {1, 2, 3});
    ExpectNear(Point(103)->position, {1, 2, 3});
}

TEST_F(SegmentImport, Version4ReadsPastMarkersAndRotoscopes) {
    const std::string file = SegmentText("SegmentV4.seg");
    // Cuts out the markers and rotoscopes together. Adding 2 skips the line break before the
    // markers' first line, and adding 13 takes in "norotoscope" (11 characters) and its line
    // break, so the spline count "2" after it stays in the file. The start is subtracted because
    // substr wants a length.
    const std::string blocks =
        file.substr(file.find("\r\n2\r\n1 0.5") + 2,
                    file.find("norotoscope\r\n2\r\n") + 13 - (file.find("\r\n2\r\n1 0.5") + 2));
    const std::string cases[] = {
        file,
        // The blocks' empty forms, the markers' one in any case.
        Replaced(file, blocks, "nomarkers\r\nNOROTOSCOPES\r\n"),
    };
    for (const std::string& text : cases) {
        // Each text gets a new model set up like the fixture's. In a shared one the second import
        // would be numbered on from the first, and the identifiers below would not fit.
        TestModel fixture;
        fixture.Model().greatestCPID = 98;
        fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
        WriteWholeFile(scratch_ / "V4.seg", text);
        host_->ScriptFileDialogAnswer((scratch_ / "V4.seg").string());
        ASSERT_EQ(fixture.Model().ImportSegmentFile(nullptr), 1);
        ListNode* splines = fixture.Model().splines;
        auto point = [&](std::uint32_t cpid) { return FindCPByID(splines, cpid); };
        EXPECT_EQ(fixture.Model().CountCPs(), 6);
        // A closed spline of three points; version 4 keeps z.
        EXPECT_EQ(SplinePoints(splines->next).size(), 3u);
        EXPECT_TRUE(point(103)->flags & CP_LOOP_END);
        // The last point leads back to the first, so following `next` alone never reaches a null;
        // a walk has to stop at the loop end flag.
        EXPECT_EQ(point(103)->next, point(101));
        EXPECT_EQ(point(101)->prev, point(103));
        ExpectNear(point(102)->position, {1, 2, 3});
        ExpectNear(point(102)->bias1, {10, 20, 1});
        ExpectNear(point(102)->bias2, {0, 0, 1});
        ExpectNear(point(103)->bias2, {0.25f, 0.5f, 2});
        EXPECT_EQ(point(104)->stackPrev, point(101));
    }
}

TEST_F(SegmentImport, Version1PointsGetIdentifiersOfTheirOwn) {
    // After the header and three more lines come the spline count and, for each spline, its point
    // count. The first two points have their position on the second line. The third point's first
    // line ends in 1, and its second line holds a point number instead: 1 means the file's first
    // point, so 103 is stacked on 101 and shares its position {1, 2, -3}.
    const std::string text = "SCUL 1 0 0 0 0 0\r\nx\r\nx\r\nx\r\n"
                             "2\r\n"
                             "2\r\n1 0 0\r\n1 2 3\r\n0\r\n0\r\n1 0 0\r\n4 5 6\r\n0\r\n0\r\n"
                             "1\r\n1 0 1\r\n1\r\n0\r\n0\r\n";
    ASSERT_EQ(ImportText(text), 1);
    EXPECT_EQ(Spline(1)->item->cpid, 101u);
    EXPECT_EQ(Spline(1)->item->next->cpid, 102u);
    EXPECT_EQ(Spline(0)->item->cpid, 103u);
    // Its stack identifiers count the file's points in order.
    EXPECT_EQ(Point(103)->stackPrev, Point(101));
    ExpectNear(Point(103)->position, {1, 2, -3});
    EXPECT_EQ(Model().greatestCPID, 103u);
}

TEST_F(SegmentImport, TheSelectionGetsEveryImportedPointMarked) {
    ListNode* selection = nullptr;
    ASSERT_EQ(Import(TestDataPath("model/SegmentV2.seg"), &selection), 1);
    std::vector<std::uint32_t> listed;
    for (ListNode* node = selection; node; node = node->next) {
        listed.push_back(node->item->cpid);
        EXPECT_TRUE(node->item->flags & CP_IN_LIST);
    }
    // The order of the selection is left open; only its contents are checked.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{101, 102, 103, 104}));
    EXPECT_FALSE(Point(99)->flags & CP_IN_LIST);
    // The list handed back belongs to the caller, who has to free it.
    FreeCPList(selection);
}

TEST_F(SegmentImport, TheTargetSegmentIsKeptUntilItGoes) {
    SegmentCache* second = fixture_.AddSegment("Second");
    // The second segment is chosen on purpose: without a target, the points would go to the first.
    Model().importTarget = second;
    ASSERT_EQ(Import(TestDataPath("model/SegmentV2.seg")), 1);
    EXPECT_EQ(Point(101)->segment, second);

    // Deleting the segment must clear the model's pointer to it, or the next import would put
    // points into a deleted object. That import falls back to the first segment and numbers on
    // from 104, so the point that was 101 is now 105.
    delete second;
    EXPECT_EQ(Model().importTarget, nullptr);
    ASSERT_EQ(Import(TestDataPath("model/SegmentV2.seg")), 1);
    EXPECT_EQ(Point(105)->segment, fixture_.segment);
    EXPECT_EQ(Model().importTarget, fixture_.segment);
}

TEST(SegmentImportTarget, AModelWithoutSegmentsGetsBone1) {
    HeadlessHost& host = FreshHost();
    Owned<FigureCache> model(new FigureCache);
    host.ScriptFileDialogAnswer(TestDataPath("model/SegmentV2.seg").string());
    ASSERT_EQ(model->ImportSegmentFile(nullptr), 1);
    // The model starts without a segment, and the import has to make one, since every imported
    // point needs a segment to belong to.
    SegmentCache* segment = model->FindFirstSegmentCache(nullptr);
    ASSERT_TRUE(segment);
    EXPECT_STREQ(segment->GetName().CStr(), "Bone1");
    EXPECT_EQ(segment->CountCPs(), 4);
    // An empty model numbers from 1, so the spline that starts at 103 in the fixture's model
    // starts at 3 here.
    EXPECT_EQ(model->splines->item->cpid, 3u);
}

TEST_F(SegmentImport, AFileWithoutPointsAddsNothing) {
    const std::string header = "SCUL 2 0 0 0 0 0\r\nempty\r\n(not read)\r\n(not read)\r\n";
    // No splines at all, one spline without points, and two of them. Each counts as a finished
    // import, yet the model's flags and import target must stay as they were too.
    for (const char* splines : {"0\r\n", "1\r\n0\r\n", "2\r\n0\r\n0\r\n"}) {
        const std::string before = Describe(Model());
        EXPECT_EQ(ImportText(header + splines), 1) << splines;
        EXPECT_EQ(Describe(Model()), before) << splines;
    }
}

TEST_F(SegmentImport, UnknownVersionsAreRefusedWithAMessage) {
    for (const char* version : {"SCUL 6", "SCUL 0", "SCUL -1"}) {
        // Clearing the records each time lets the count below stand for this version's message
        // alone.
        host_->ClearRecords();
        const std::string before = Describe(Model());
        std::string text = Replaced(SegmentText("SegmentV6.seg"), "SCUL 6", version);
        EXPECT_EQ(ImportText(text), 0) << version;
        EXPECT_EQ(Describe(Model()), before) << version;
        ASSERT_EQ(host_->Messages().size(), 1u) << version;
        EXPECT_EQ(host_->Messages()[0].text, "Unrecognized Segment Format.");
        EXPECT_EQ(host_->Messages()[0].kind, kMessageInformation);
        EXPECT_EQ(host_->Messages()[0].caption, "Vesk 3D Animation");
    }
    host_->ClearRecords();
    EXPECT_EQ(Import(TestDataPath("model/SegmentV6.seg")), 0);
    EXPECT_EQ(host_->Messages().size(), 1u);
}

TEST_F(SegmentImport, CancelledUnopenedForeignAndDamagedFilesChangeNothing) {
    const std::string v2 = SegmentText("SegmentV2.seg");
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case damages one place in a sound file. In "1 0 2 0" the third number is the point's
    // identifier, so "1 0 1 0" repeats the first point's. In "2, 2" the first number counts the
    // splines and the second the points of the first spline. Several faults come only after good
    // points have been read, the missing position even at the last point, so nothing may reach the
    // model before the whole file has been read.
    const Case cases[] = {
        {"an empty file", ""},
        {"another magic", Replaced(v2, "SCUL", "XSCU")},
        {"a magic of three letters", Replaced(v2, "SCUL", "SCU")},
        {"no header values", "SCUL\r\n"},
        {"more splines than there are", Replaced(v2, "\r\n2\r\n2\r\n", "\r\n3\r\n2\r\n")},
        {"a negative point count", Replaced(v2, "\r\n2\r\n2\r\n", "\r\n2\r\n-2\r\n")},
        {"a point count beyond the data", Replaced(v2, "\r\n2\r\n2\r\n", "\r\n2\r\n30000\r\n")},
        {"a negative spline count", Replaced(v2, "\r\n2\r\n2\r\n", "\r\n-2\r\n2\r\n")},
        {"two points of one identifier", Replaced(v2, "1 0 2 0", "1 0 1 0")},
        {"an identifier of 0", Replaced(v2, "1 0 2 0", "1 0 0 0")},
        {"a point after the loop's last",
         Replaced(SegmentText("SegmentV4.seg"), "1 0 2 0", "5 0 2 0")},
        {"a first line without its identifier", Replaced(v2, "1 0 2 0", "1 0")},
        {"a bias line without a number", Replaced(v2, "0.5\r\n", "x\r\n")},
        {"a position that is not there", Replaced(v2, "7 8 9\r\n0\r\n0\r\n", "")},
    };
    for (const Case& test : cases) {
        host_->ClearRecords();
        const std::string before = Describe(Model());
        EXPECT_EQ(ImportText(test.text), 0) << test.what;
        EXPECT_EQ(Describe(Model()), before) << test.what;
        // Unlike an unknown version, a damaged file is refused without a message.
        EXPECT_TRUE(host_->Messages().empty()) << test.what;
    }

    const std::string before = Describe(Model());
    // Every import above used up its own scripted answer, so none is left for this dialog.
    EXPECT_EQ(Model().ImportSegmentFile(nullptr), 0); // the dialog is cancelled
    EXPECT_EQ(Import(scratch_ / "Missing.seg"), 0);   // and so is Locate File
    EXPECT_EQ(Describe(Model()), before);
}

TEST_F(SegmentImport, AFileCutAnywhereImportsWholeOrNotAtAll) {
    for (const char* name : {"SegmentV2.seg", "SegmentV4.seg"}) {
        const std::string text = SegmentText(name);
        int whole = 0;
        // The length stays below the full size, so `whole` counts shortened files only.
        for (std::size_t length = 0; length < text.size(); ++length) {
            // A cut that still imports changes its model, so every length starts with a new one.
            TestModel fixture;
            fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
            const std::string before = Describe(fixture.Model());
            WriteWholeFile(scratch_ / "Cut.seg", text.substr(0, length));
            host_->ScriptFileDialogAnswer((scratch_ / "Cut.seg").string());
            if (fixture.Model().ImportSegmentFile(nullptr) == 1) {
                ++whole;
                EXPECT_EQ(fixture.Model().CountCPs(), 6) << name << " cut at " << length;
            } else {
                EXPECT_EQ(Describe(fixture.Model()), before) << name << " cut at " << length;
            }
        }
        // Only cuts inside the last bias line leave a file that still reads whole.
        EXPECT_GT(whole, 0) << name;
        // The limit catches a reader that accepts a file whose last lines are missing altogether,
        // which the point count of 6 would not show.
        EXPECT_LT(whole, 10) << name;
    }
}

TEST(SegmentMarkers, BlocksAndTheirEnds) {
    struct Case {
        const char* text;
        int result;
        const char* after; // the next line left in the stream
    };
    // The third text is the second one cut after its fourth line: the first part is complete, but
    // the block goes on, so the result is 0. The first shows that the empty form is known in any
    // case.
    const Case cases[] = {
        {"NoMarkers\r\nnext\r\n", 1, "next"},
        {"1\r\n7 0.5\r\n0\r\n0\r\n2\r\n1 1\r\n2 2\r\n0\r\n0\r\nnext\r\n", 1, "next"},
        {"1\r\n7 0.5\r\n0\r\n0\r\n", 0, ""},
        {"", 0, ""},
    };
    for (const Case& test : cases) {
        MemoryStream stream;
        ReadFrom(stream, test.text);
        EXPECT_EQ(ReadSegmentMarkers(stream), test.result) << test.text;
        String line;
        // A successful read must stop exactly at the block's end, because whatever is read next
        // from the file starts at this line. After a failure here the stream is used up and the
        // line stays empty.
        stream.ReadLine(line);
        EXPECT_STREQ(line.CStr(), test.after) << test.text;
    }
}

} // namespace
