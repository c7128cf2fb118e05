// Stored file references against Windows and Linux reference documents, and the nesting of the
// reference folder.
#include "foundation/FileReference.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs tables of input and expected text through String::ToReference and String::FromReference,
// the two directions between a full path and a stored reference. The answers depend on shared
// state, the current reference document, so each table of conversions runs inside a
// ReferenceFolderScope that sets the document and puts the earlier one back when it ends. The
// later tests check that nesting, and the helpers that count, compare and cut path components.
struct Conversion {
    const char* from;
    const char* to;
};

// The scope is a local object, so the document holds for the whole loop and is undone on return. A
// mismatch does not stop the loop, and the trace names the document and the input that failed.
void ExpectToReference(const char* document, std::initializer_list<Conversion> cases) {
    ReferenceFolderScope scope(document);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(std::string(document) + " : " + c.from);
        EXPECT_STREQ(String(c.from).ToReference().Text(), c.to);
    }
}

// Has a table of its own because the way back is not an exact inverse: "c:\models\heads\Eye.mdl"
// is stored as "Eye.mdl", which reads back with the letter case of the document's folder.
void ExpectFromReference(const char* document, std::initializer_list<Conversion> cases) {
    ReferenceFolderScope scope(document);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(std::string(document) + " : " + c.from);
        EXPECT_STREQ(String(c.from).FromReference().Text(), c.to);
    }
}

// The folder C:/Models/Heads has three components. Arm.mdl shares two of them, which leaves one
// step up and then "Bodies/Arm.mdl"; C:\Other shares only the drive, which gives two steps. With
// nothing shared, as for D: or a server, the path stays whole and only its separators change.
TEST(FileReference, WindowsPathsToReferences) {
    ExpectToReference("C:\\Models\\Heads\\Face.prj",
                      {
                          {"C:\\Models\\Heads\\Eye.mdl", "Eye.mdl"},
                          {"C:\\Models\\Bodies\\Arm.mdl", "../Bodies/Arm.mdl"},
                          {"C:\\Other\\Leg.mdl", "../../Other/Leg.mdl"},
                          {"D:\\Leg.mdl", "D:/Leg.mdl"},
                          {"c:\\models\\heads\\Eye.mdl", "Eye.mdl"},
                          {"C:\\Models\\HeadsOld\\Eye.mdl", "../HeadsOld/Eye.mdl"},
                          {"C:\\Models\\Heads\\Maps\\Eye.tga", "Maps/Eye.tga"},
                          {"\\\\server\\share\\Eye.mdl", "//server/share/Eye.mdl"},
                          // The folder itself, or one above it, has no tail: kept whole.
                          {"C:\\Models\\Heads", "C:/Models/Heads"},
                          {"C:\\Models", "C:/Models"},
                      });
}

// Each ".." takes one component off the reference folder before the rest is added: two steps from
// C:\Models\Heads leave C:, so "../../Other/Leg.mdl" becomes C:\Other\Leg.mdl.
TEST(FileReference, WindowsReferencesToPaths) {
    ExpectFromReference("C:\\Models\\Heads\\Face.prj",
                        {
                            {"Eye.mdl", "C:\\Models\\Heads\\Eye.mdl"},
                            {"../Bodies/Arm.mdl", "C:\\Models\\Bodies\\Arm.mdl"},
                            {"../../Other/Leg.mdl", "C:\\Other\\Leg.mdl"},
                            {"D:/Leg.mdl", "D:\\Leg.mdl"},
                            {"Maps/Eye.tga", "C:\\Models\\Heads\\Maps\\Eye.tga"},
                            {"//server/share/Eye.mdl", "\\\\server\\share\\Eye.mdl"},
                            // Backslashes are read like slashes.
                            {"..\\Bodies\\Arm.mdl", "C:\\Models\\Bodies\\Arm.mdl"},
                            {"Maps\\Eye.tga", "C:\\Models\\Heads\\Maps\\Eye.tga"},
                            // Steps above the drive stop at the drive.
                            {"../../../../Leg.mdl", "C:\\Leg.mdl"},
                            // Nothing but steps up: the text stays for Locate File to show.
                            {"../..", "..\\.."},
                            // A rooted reference is never inside the reference folder.
                            {"/Leg.mdl", "/Leg.mdl"},
                        });
}

TEST(FileReference, LinuxPathsBothWays) {
    // The folder has four components. /home/v/Leg.mdl shares only "home", hence three steps up,
    // while /srv/Leg.mdl shares none and stays absolute.
    const char* document = "/home/u/Models/Heads/Face.prj";
    Conversion cases[] = {
        {"/home/u/Models/Heads/Eye.mdl", "Eye.mdl"},
        {"/home/u/Models/Heads/Maps/Eye.tga", "Maps/Eye.tga"},
        {"/home/u/Models/Bodies/Arm.mdl", "../Bodies/Arm.mdl"},
        {"/home/u/Models/HeadsOld/Eye.mdl", "../HeadsOld/Eye.mdl"},
        {"/home/u/Other/Leg.mdl", "../../Other/Leg.mdl"},
        {"/home/v/Leg.mdl", "../../../v/Leg.mdl"},
        {"/srv/Leg.mdl", "/srv/Leg.mdl"},
    };
    ReferenceFolderScope scope(document);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.from);
        String reference = String(c.from).ToReference();
        EXPECT_STREQ(reference.Text(), c.to);
        // The reference just made is turned back under the same document, so each row has to
        // survive the round trip exactly.
        EXPECT_STREQ(reference.FromReference().Text(), c.from);
    }
    // Components match without regard to case on Linux paths too.
    EXPECT_STREQ(String("/HOME/U/models/heads/Eye.mdl").ToReference().Text(), "Eye.mdl");
    // Five steps against four folders stop at the root.
    EXPECT_STREQ(String("../../../../../Leg.mdl").FromReference().Text(), "/Leg.mdl");
    EXPECT_STREQ(String("Maps\\Eye.tga").FromReference().Text(),
                 "/home/u/Models/Heads/Maps/Eye.tga");
    // A drive letter brings backslashes even though the document is a Linux path.
    EXPECT_STREQ(String("D:/Leg.mdl").FromReference().Text(), "D:\\Leg.mdl");

    // No length limit.
    std::string longName = "../Maps/" + std::string(300, 'n') + ".tga";
    // substr(2) drops the leading "..", so "/Maps/nnn….tga" is expected directly behind the parent
    // of Heads.
    EXPECT_EQ(std::string(String(longName.c_str()).FromReference().CStr()),
              "/home/u/Models" + longName.substr(2));
}

TEST(FileReference, WithoutAReferenceFolderPathsOnlyChangeSeparators) {
    // A document path without a folder leaves the reference folder empty.
    ReferenceFolderScope scope("Face.prj");
    String reference = String("C:\\A\\B.mdl").ToReference();
    EXPECT_STREQ(reference.Text(), "C:/A/B.mdl");
    EXPECT_STREQ(reference.FromReference().Text(), "C:\\A\\B.mdl");
    // A null String stays null in both directions instead of turning into an empty text.
    EXPECT_TRUE(String().ToReference().IsNull());
    EXPECT_TRUE(String().FromReference().IsNull());
}

TEST(FileReference, ScopesRestoreExactlyWhatWasThere) {
    String before = GetReferenceDocumentPath();
    {
        ReferenceFolderScope outer("C:\\Projects\\Show.prj");
        EXPECT_STREQ(GetReferenceDocumentPath().Text(), "C:\\Projects\\Show.prj");
        {
            ReferenceFolderScope nested("C:\\Models\\Heads\\Face.mdl");
            EXPECT_STREQ(String("C:\\Models\\Heads\\Eye.tga").ToReference().Text(), "Eye.tga");
            // An empty path changes nothing.
            SetReferenceFolder("");
            EXPECT_STREQ(GetReferenceDocumentPath().Text(), "C:\\Models\\Heads\\Face.mdl");
            // A scope made from a null String keeps the document of the scope around it, and its
            // end must leave the outer scopes' restoring intact.
            ReferenceFolderScope embedded{String()};
            EXPECT_STREQ(GetReferenceDocumentPath().Text(), "C:\\Models\\Heads\\Face.mdl");
        }
        EXPECT_STREQ(GetReferenceDocumentPath().Text(), "C:\\Projects\\Show.prj");
        // The folder is C:/Projects again, which shares only the drive with the path, hence one
        // step up.
        EXPECT_STREQ(String("C:\\Models\\Heads\\Eye.tga").ToReference().Text(),
                     "../Models/Heads/Eye.tga");
    }
    // Null included: no folder of a nested document is left behind.
    EXPECT_EQ(GetReferenceDocumentPath().IsNull(), before.IsNull());
    EXPECT_TRUE(GetReferenceDocumentPath().Equals(before));
}

TEST(FileReference, ComponentHelpers) {
    // Empty pieces between slashes do not count, so "a//b:" has two components and "/" has none. A
    // null path counts as empty.
    struct Count {
        const char* path;
        int components;
    } counts[] = {{"C:/Models/Heads", 3}, {"", 0},     {"/", 0}, {"//server/share", 2}, {"a", 1},
                  {"a//b:", 2},           {nullptr, 0}};
    for (const Count& c : counts)
        EXPECT_EQ(CountComponents(c.path), c.components) << (c.path ? c.path : "(null)");

    // A leading slash or backslash, or a drive, makes a reference absolute. The empty text counts
    // as relative.
    struct Relative {
        const char* reference;
        bool relative;
    } relatives[] = {{"Eye.mdl", true}, {"../x", true}, {"//s/x", false}, {"D:/x", false},
                     {"/x", false},     {"\\x", false}, {"", true}};
    for (const Relative& r : relatives)
        EXPECT_EQ(IsRelativeReference(r.reference), r.relative) << r.reference;

    // Whole components are compared, not characters: "Heads" is a prefix of "HeadsOld" but does
    // not match it, so the count stops at two.
    EXPECT_EQ(CommonComponents("C:/Models/Heads", "C:/Models/HeadsOld/x"), 2);
    EXPECT_EQ(CommonComponents("C:/Models/Heads", "c:/MODELS/heads/x"), 3);
    EXPECT_EQ(CommonComponents("C:/Models/Heads", "D:/x"), 0);
    EXPECT_EQ(CommonComponents("/home/u", "/home/v"), 1);

    EXPECT_STREQ(TailAfterComponents("C:/Models/Heads/Eye.mdl", 3).Text(), "Eye.mdl");
    // The doubled slash adds no component: "C:" and "a" are the two that are cut.
    EXPECT_STREQ(TailAfterComponents("C:/a//b/c", 2).Text(), "b/c");
    // A count of zero, or one that uses up all four components, answers the text "0" rather than
    // an empty one. Callers have to tell that apart from a real tail.
    EXPECT_STREQ(TailAfterComponents("C:/Models/Heads/Eye.mdl", 0).Text(), "0");
    EXPECT_STREQ(TailAfterComponents("C:/Models/Heads/Eye.mdl", 4).Text(), "0");

    EXPECT_STREQ(ToSlashes("C:\\a/b\\c").Text(), "C:/a/b/c");
    EXPECT_STREQ(ToBackslashes("C:\\a/b\\c").Text(), "C:\\a\\b\\c");
    EXPECT_TRUE(ToSlashes(String()).IsNull());
}

} // namespace
