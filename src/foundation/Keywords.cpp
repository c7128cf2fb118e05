// The two keyword tables and their lookups. Both tables are sorted by name without regard to
// case, as the binary search needs; the two number spaces are separate.
#include "foundation/Keywords.h"

#include <cstdio>
#include <iterator>

namespace {

// A new entry must go in at its alphabetical place: one out of order can make FindKeyword miss it
// and its neighbours too. The ids may come in any order, since looking up by id scans the whole
// table. A closing header is a separate entry, "END" before the opening name, and so sorts far
// from its partner.
const KeywordEntry kHeaderTable[] = {
    {150, "ACTION"},
    {250, "ACTIONFILE"},
    {1450, "ACTIONS"},
    {152, "ACTIONSHORTCUT"},
    {1362, "ACTIONWINDOW"},
    {1600, "AIMATCONSTRAINT"},
    {1605, "AIMLIKETWOCONSTRAINT"},
    {1601, "AIMROLLATCONSTRAINT"},
    {1606, "AIMROLLLIKETWOCONSTRAINT"},
    {1510, "ATTRIBUTE"},
    {1545, "BLOBBY"},
    {1200, "CAMERA"},
    {908, "CAMERACHORCHANNEL"},
    {1202, "CAMERAFILE"},
    {1204, "CAMERASHORTCUT"},
    {458, "CAMERASKELETALCHANNEL"},
    {454, "CHANNELITEM"},
    {1515, "CHECKER"},
    {3, "CHILD"},
    {900, "CHOR"},
    {904, "CHORACTION"},
    {906, "CHORCHANNEL"},
    {902, "CHORFILE"},
    {1360, "CHORWINDOW"},
    {504, "DATA"},
    {500, "DECAL"},
    {1564, "DOPEFRAME"},
    {1560, "DOPESHEET"},
    {1570, "DOPESHEETFILE"},
    {1568, "DOPESHEETSHORTCUT"},
    {151, "ENDACTION"},
    {251, "ENDACTIONFILE"},
    {1451, "ENDACTIONS"},
    {153, "ENDACTIONSHORTCUT"},
    {1607, "ENDAIMATCONSTRAINT"},
    {1612, "ENDAIMLIKETWOCONSTRAINT"},
    {1608, "ENDAIMROLLATCONSTRAINT"},
    {1613, "ENDAIMROLLLIKETWOCONSTRAINT"},
    {1511, "ENDATTRIBUTE"},
    {1546, "ENDBLOBBY"},
    {1201, "ENDCAMERA"},
    {909, "ENDCAMERACHORCHANNEL"},
    {1203, "ENDCAMERAFILE"},
    {1205, "ENDCAMERASHORTCUT"},
    {459, "ENDCAMERASKELETALCHANNEL"},
    {455, "ENDCHANNELITEM"},
    {1516, "ENDCHECKER"},
    {4, "ENDCHILD"},
    {901, "ENDCHOR"},
    {905, "ENDCHORACTION"},
    {907, "ENDCHORCHANNEL"},
    {903, "ENDCHORFILE"},
    {505, "ENDDATA"},
    {501, "ENDDECAL"},
    {1565, "ENDDOPEFRAME"},
    {1561, "ENDDOPESHEET"},
    {1571, "ENDDOPESHEETFILE"},
    {1569, "ENDDOPESHEETSHORTCUT"},
    {1626, "ENDEULERLIMITS"},
    {205, "ENDFIGURE"},
    {201, "ENDFIGUREFILE"},
    {101, "ENDFIGURESHORTCUT"},
    {1521, "ENDGRADIENT"},
    {1101, "ENDGROUP"},
    {27, "ENDICON"},
    {1301, "ENDLIGHT"},
    {911, "ENDLIGHTCHORCHANNEL"},
    {1303, "ENDLIGHTFILE"},
    {1305, "ENDLIGHTSHORTCUT"},
    {461, "ENDLIGHTSKELETALCHANNEL"},
    {1503, "ENDMATERIAL"},
    {1505, "ENDMATERIALFILE"},
    {1509, "ENDMATERIALNODECHANNEL"},
    {1501, "ENDMATERIALS"},
    {1507, "ENDMATERIALSHORTCUT"},
    {203, "ENDMESH"},
    {1553, "ENDMUSCLECHANNEL"},
    {1551, "ENDMUSCLECHANNELCONTAINER"},
    {1526, "ENDNOISE"},
    {404, "ENDNONSKINNEDCPS"},
    {1651, "ENDNULLOBJECT"},
    {1655, "ENDNULLOBJECTSHORTCUT"},
    {1401, "ENDOBJECTS"},
    {1610, "ENDORIENTLIKECONSTRAINT"},
    {1513, "ENDPARTICLESHORTCUT"},
    {207, "ENDPATCHES"},
    {1672, "ENDPATH"},
    {1619, "ENDPATHCONSTRAINT"},
    {103, "ENDPATHFIGURE"},
    {1583, "ENDPOSE"},
    {1581, "ENDPOSECONTAINER"},
    {1351, "ENDPROJECT"},
    {601, "ENDPROJECTIONMAP"},
    {701, "ENDROTOSCOPE"},
    {401, "ENDSEGMENT"},
    {6, "ENDSIBLING"},
    {453, "ENDSKELETALCHANNEL"},
    {1531, "ENDSPHERICAL"},
    {1622, "ENDSPHERICALLIMITS"},
    {457, "ENDSPLINE"},
    {507, "ENDSTAMP"},
    {1611, "ENDTARGETCHAINTOCONSTRAINT"},
    {1609, "ENDTRANSLATETOCONSTRAINT"},
    {1536, "ENDTURBULENCE"},
    {1624, "ENDVECTORLIMITS"},
    {1541, "ENDWAVE"},
    {1365, "ENDWINDOW"},
    {1353, "ENDWINDOWPLACEMENTS"},
    {1625, "EULERLIMITS"},
    {204, "FIGURE"},
    {200, "FIGUREFILE"},
    {100, "FIGURESHORTCUT"},
    {1361, "FIGUREWINDOW"},
    {1520, "GRADIENT"},
    {1100, "GROUP"},
    {26, "ICON"},
    {1300, "LIGHT"},
    {910, "LIGHTCHORCHANNEL"},
    {1302, "LIGHTFILE"},
    {1304, "LIGHTSHORTCUT"},
    {460, "LIGHTSKELETALCHANNEL"},
    {1502, "MATERIAL"},
    {1504, "MATERIALFILE"},
    {1508, "MATERIALNODECHANNEL"},
    {1500, "MATERIALS"},
    {1506, "MATERIALSHORTCUT"},
    {1363, "MATERIALWINDOW"},
    {202, "MESH"},
    {1552, "MUSCLECHANNEL"},
    {1550, "MUSCLECHANNELCONTAINER"},
    {1525, "NOISE"},
    {403, "NONSKINNEDCPS"},
    {1650, "NULLOBJECT"},
    {1654, "NULLOBJECTSHORTCUT"},
    {1400, "OBJECTS"},
    {1603, "ORIENTLIKECONSTRAINT"},
    {1512, "PARTICLESHORTCUT"},
    {206, "PATCHES"},
    {1671, "PATH"},
    {1618, "PATHCONSTRAINT"},
    {102, "PATHFIGURE"},
    {1582, "POSE"},
    {1580, "POSECONTAINER"},
    {1364, "POSEWINDOW"},
    {1350, "PROJECT"},
    {600, "PROJECTIONMAP"},
    {700, "ROTOSCOPE"},
    {80, "SCHEME"},
    {400, "SEGMENT"},
    {5, "SIBLING"},
    {452, "SKELETALCHANNEL"},
    {402, "SKINNEDCPS"},
    {1530, "SPHERICAL"},
    {1621, "SPHERICALLIMITS"},
    {456, "SPLINE"},
    {506, "STAMP"},
    {1604, "TARGETCHAINTOCONSTRAINT"},
    {1602, "TRANSLATETOCONSTRAINT"},
    {1535, "TURBULENCE"},
    {1623, "VECTORLIMITS"},
    {1540, "WAVE"},
    {1352, "WINDOWPLACEMENTS"},
};
// Here the case matters for the order: "BackgroundColor" stands before "BackView" because g comes
// before v, though a plain byte comparison would put the capital V first. In the same way
// "DOPEOFFSET" follows "DiffuseColor". A name that is the beginning of another comes first, as
// "BoneTarget" before "BoneTarget2".
const KeywordEntry kLabelTable[] = {
    {160, "ActionSequence"},
    {1701, "Ambiance"},
    {1212, "Aperture"},
    {800, "BackgroundColor"},
    {1371, "BackView"},
    {1376, "BirdsEyeView"},
    {312, "BoneColor"},
    {470, "BoneDirection"},
    {1615, "BoneTarget"},
    {1617, "BoneTarget2"},
    {410, "BooleanCutter"},
    {1375, "BottomView"},
    {314, "Bounds"},
    {1518, "BumpMap"},
    {801, "Cache"},
    {122, "CastReflections"},
    {1306, "CastShadows"},
    {315, "Chained"},
    {20, "Color"},
    {1312, "ConeAngle"},
    {1209, "ConeVisible"},
    {9, "Count"},
    {1555, "CPID"},
    {214, "CPs"},
    {1381, "CurrentView"},
    {266, "DefaultFigure"},
    {460, "DefaultValue"},
    {18, "Description"},
    {1700, "DiffuseColor"},
    {1562, "DOPEOFFSET"},
    {1563, "DOPESCALE"},
    {1567, "DOPETYPE"},
    {111, "DrawMode"},
    {110, "DrawModeOverride"},
    {16, "Editable"},
    {8, "Embedded"},
    {310, "End"},
    {21, "Expanded"},
    {1311, "FallOff"},
    {1383, "FigureName"},
    {1211, "FocalDistance"},
    {1210, "FocalLength"},
    {1213, "FogDistance"},
    {1566, "Frame"},
    {260, "Frames"},
    {703, "FrontProjectionMap"},
    {120, "FrontProjectionTarget"},
    {1370, "FrontView"},
    {802, "Gamma"},
    {1214, "GlobalAmbiance"},
    {1517, "GlobalAxis"},
    {210, "GreatestCPID"},
    {1111, "HasAttributes"},
    {215, "HasBooleans"},
    {261, "HasStride"},
    {316, "Hidden"},
    {12, "ImageSequence"},
    {1309, "Intensity"},
    {464, "Interpolation"},
    {1372, "LeftView"},
    {24, "Matrix"},
    {1628, "Max"},
    {463, "MaxChannelItems"},
    {462, "MaxValue"},
    {1627, "Min"},
    {461, "MinValue"},
    {1384, "Mode"},
    {7, "Name"},
    {19, "Object"},
    {1614, "ObjectTarget"},
    {1616, "ObjectTarget2"},
    {13, "Offset"},
    {155, "Overlapping"},
    {472, "ParentBoneDir"},
    {473, "ParentRollDir"},
    {503, "PatchesHit"},
    {1620, "PathTarget"},
    {25, "Pickable"},
    {212, "Pivot"},
    {2, "Platform"},
    {216, "PoseToClearWith"},
    {702, "Position"},
    {23, "Range"},
    {123, "ReceiveShadows"},
    {1703, "Reflectivity"},
    {1705, "Refraction"},
    {313, "RenderedColor"},
    {465, "Repeat"},
    {1373, "RightView"},
    {471, "RollDirection"},
    {311, "RollHandle"},
    {1702, "Roughness"},
    {28, "Scale"},
    {267, "ScaleAction"},
    {268, "ScaleBasis"},
    {269, "ScaleBoneName"},
    {270, "ScaleStandard"},
    {502, "SeeThru"},
    {22, "Selected"},
    {113, "Shaded"},
    {17, "ShortcutTo"},
    {1673, "SliceCPID"},
    {1313, "Softness"},
    {1706, "SpecularColor"},
    {1708, "SpecularIntensity"},
    {1707, "SpecularSize"},
    {213, "Splines"},
    {474, "StopChain"},
    {263, "StrideEndFrame"},
    {265, "StrideEndPosition"},
    {262, "StrideStartFrame"},
    {264, "StrideStartPosition"},
    {1110, "TemporaryGroup"},
    {1374, "TopView"},
    {211, "TotalPatches"},
    {1629, "TranslateOnly"},
    {1704, "Transparency"},
    {10, "Type"},
    {1307, "UseShadowMaps"},
    {154, "UseStride"},
    {11, "Value"},
    {1, "Version"},
    {14, "View"},
    {15, "Visible"},
    {1310, "Width"},
    {1380, "WindowPosition"},
    {112, "Wireframe"},
};

// Counted as int because the search works with int indexes. The assertion below stops the build
// when an entry is added or lost, until its figure is changed too.
constexpr int kHeaderCount = static_cast<int>(std::size(kHeaderTable));
constexpr int kLabelCount = static_cast<int>(std::size(kLabelTable));
// The labels of the original format and "UseShadowMaps", which keeps a light's choice of shadow
// maps in its section.
static_assert(kHeaderCount == 162 && kLabelCount == 127);

// Ignores case as the search does; both must compare alike, or the final test could reject what
// the search had closed in on.
bool NameEquals(const String& name, const KeywordEntry& entry) {
    return CompareNoCase(name.Text(), entry.name) == 0;
}

// Scans from the start, because the tables are ordered by name and not by id; the first entry with
// the id wins. An unknown id is no error to the caller: the name becomes the `notFound` text with
// the number behind it, as in "LabelNotFound:9999".
void NameOf(std::int32_t id, const KeywordEntry* table, int count, const char* notFound,
            String& name) {
    for (int i = 0; i < count; ++i) {
        if (table[i].id == id) {
            name = table[i].name;
            return;
        }
    }
    // Large enough for both prefixes: "HeaderNotFound:" has 15 characters, the longest 32-bit
    // number 11 with its sign, and the terminator takes one more. The cast to long matches %ld
    // whatever type std::int32_t is.
    char text[48];
    std::snprintf(text, sizeof text, "%s%ld", notFound, static_cast<long>(id));
    name = text;
}

} // namespace

// The span refers to the static table itself, so it costs no copy and stays valid for the whole
// run.
std::span<const KeywordEntry> HeaderTable() {
    return kHeaderTable;
}

std::span<const KeywordEntry> LabelTable() {
    return kLabelTable;
}

// Binary search over the entries `lo` to `hi`, both included; both must be valid indexes and the
// range must be sorted. Answers the id stored in the entry, not its index, and -1 when no entry
// matches.
std::int32_t FindKeyword(const String& name, int lo, int hi, const KeywordEntry* table) {
    if (name.IsEmpty())
        return -1;
    // Runs while an entry lies strictly between the bounds. `mid` is then neither bound, so every
    // round narrows the range and the loop ends.
    while (lo < hi - 1) {
        int mid = (lo + hi) / 2;
        int order = CompareNoCase(name.Text(), table[mid].name);
        if (order == 0)
            return table[mid].id;
        // The bound moves onto `mid`, not past it. That entry is already known not to match, so
        // keeping it in the range costs at most one more comparison at the end.
        if (order > 0)
            lo = mid;
        else
            hi = mid;
    }
    // The loop compares only midpoints, so the two bounds left over still need a test. "ACTION",
    // the first header, is found here alone: from 0 and 161 the midpoints are 80, 40, 20, 10, 5, 2
    // and 1, and index 0 is not among them.
    if (NameEquals(name, table[lo]))
        return table[lo].id;
    // Finds the last entry of a table in the same way, since `hi` starts on it and the midpoints
    // stay below it.
    if (NameEquals(name, table[hi]))
        return table[hi].id;
    return -1;
}

// The upper bound is the last index, not the count, because FindKeyword reads the entry at `hi`.
// Case does not matter: "bounds" and "Bounds" both give 314.
std::int32_t LabelId(const String& name) {
    return FindKeyword(name, 0, kLabelCount - 1, kLabelTable);
}

// Searches the headers only: "Bounds" is a label and gives -1 here.
std::int32_t HeaderId(const String& name) {
    return FindKeyword(name, 0, kHeaderCount - 1, kHeaderTable);
}

// The way back from LabelId, with the spelling of the table: a label read as "bounds" comes back
// as "Bounds".
void LabelName(std::int32_t id, String& name) {
    NameOf(id, kLabelTable, kLabelCount, "LabelNotFound:", name);
}

// Replaces whatever `name` held, also when the id is unknown.
void HeaderName(std::int32_t id, String& name) {
    NameOf(id, kHeaderTable, kHeaderCount, "HeaderNotFound:", name);
}

// Keeps the id even when the table lacks it, and only the name shows that: Header(160) is named
// "HeaderNotFound:160", while the same number as a label is "ActionSequence".
Header::Header(std::int32_t headerId) : id(headerId) {
    HeaderName(headerId, name);
}

// Looks in the label table, so Label(460) is "DefaultValue" where Header(460) is
// "LIGHTSKELETALCHANNEL".
Label::Label(std::int32_t labelId) : id(labelId) {
    LabelName(labelId, name);
}
