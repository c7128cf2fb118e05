// The spline block on its own: how each point is written, and what the reader makes of
// one-point loops, missing identifiers, short bias lines and a second block for the same model.
#include "ModelFileTestSupport.h"

#include "model/CPIndex.h"

#include <functional>

namespace {

// The block of a model after `point` was added to it as a spline of its own.
std::string BlockOf(FigureCache& model, ControlPoint* point) {
    ListNode* node = AppendListNode(model.splines);
    node->item = point;
    MemoryStream stream;
    WriteSplineBlock(model, stream);
    return TextOf(stream);
}

std::string PointLines(const std::string& block) {
    std::size_t first = block.find("CPs=1\r\n") + 7;
    return block.substr(first, block.find("[ENDMESH]") - first);
}

TEST(SplineBlock, EachPointIsWrittenAsFourLines) {
    struct Case {
        const char* what;
        std::function<void(ControlPoint&)> set;
        const char* lines;
    };
    const Case cases[] = {
        {"a free smooth point",
         [](ControlPoint& p) {
             p.flags = CP_SMOOTH;
             p.cpid = 12;
             p.position = Vec3(0, 1.5f, -2);
         },
         "1 0 12\r\n0 1.5 -2\r\n0\r\n0\r\n"},
        {"bits of the running program are left out, the others kept",
         [](ControlPoint& p) {
             p.flags = CP_SMOOTH | 0x2 | 0x800 | CP_IN_LIST | CP_IN_TANGENT_VALID |
                       CP_SCREEN_VALID | CP_HIDDEN | CP_MODIFIED;
             p.cpid = 3;
         },
         "2051 0 3\r\n0 0 0\r\n0\r\n0\r\n"},
        {"bit 31 is the sign", [](ControlPoint& p) { p.flags = CP_HOSTS_HOOKS | CP_SMOOTH; },
         "-2147483647 0 0\r\n0 0 0\r\n0\r\n0\r\n"},
        {"biases other than the neutral one are written whole",
         [](ControlPoint& p) {
             p.bias1 = Vec3(0.5f, 0, 1);
             p.bias2 = Vec3(0, 0, 2);
         },
         "0 0 0\r\n0 0 0\r\n0.5 0 1\r\n0 0 2\r\n"},
    };
    for (const Case& test : cases) {
        Owned<FigureCache> model(new FigureCache);
        ControlPoint* point = new ControlPoint(*model);
        point->bias1 = point->bias2 = kNeutralBias;
        test.set(*point);
        EXPECT_EQ(PointLines(BlockOf(*model, point)), test.lines) << test.what;
    }
}

TEST(SplineBlock, AHookIsWrittenWithItsParameterSnappedToAQuarter) {
    const std::pair<float, const char*> cases[] = {
        {0.3f, "0.25"}, {0.375f, "0.25"}, {0.5f, "0.5"}, {0.625f, "0.5"}, {0.7f, "0.75"},
    };
    for (const auto& [parameter, written] : cases) {
        Owned<FigureCache> model(new FigureCache);
        ControlPoint* host = new ControlPoint(*model);
        host->cpid = 7;
        ListNode* hostNode = AppendListNode(model->splines);
        hostNode->item = host;
        HookControlPoint* hook = new HookControlPoint;
        hook->cpid = 40;
        hook->hookParameter = parameter;
        hook->bias1 = hook->bias2 = kNeutralBias;
        Stack({host, hook});
        std::string block = BlockOf(*model, hook);
        EXPECT_NE(block.find("CPs=1\r\n16 1 40 " + std::string(written) + "\r\n7\r\n0\r\n0\r\n"),
                  std::string::npos)
            << parameter;
        EXPECT_FLOAT_EQ(hook->hookParameter, std::stof(written));
    }
}

// Reads a block (the lines after its "MESH" header) into `model`, which it leaves sound or, for
// a block that names points wrongly, marked damaged.
void ReadBlock(FigureCache& model, const std::string& lines, bool damaged = false) {
    MemoryStream stream;
    ReadFrom(stream, lines + "[ENDMESH]\r\n");
    EXPECT_EQ(ReadSplineBlock(model, stream), 1);
    EXPECT_EQ(model.loadDamaged, damaged);
    String rest;
    ASSERT_TRUE(stream.ReadLine(rest));
    EXPECT_STREQ(rest.CStr(), "[ENDMESH]");
}

TEST(SplineBlock, AOnePointLoopIsOpenAndMissingIdentifiersCount) {
    Owned<FigureCache> model(new FigureCache);
    // Blank lines between the lines of a point are passed over; identifiers of 0 become the
    // points' places in the block.
    ReadBlock(*model,
              "Version=1\r\nSplines=2\r\nCPs=1\r\n5 0 0\r\n1 2 3\r\n\r\n0\r\n0\r\n"
              "CPs=2\r\n1 0 0\r\n4 5 6\r\n1 2\r\n\r\n\r\n7\r\n0 0 0\r\n0 0 0\r\n0\r\n0\r\n");
    std::vector<ControlPoint*> points = ModelPoints(*model);
    ASSERT_EQ(points.size(), 3u);
    // The spline read last is first in the model.
    EXPECT_EQ(points[0]->cpid, 2u);
    EXPECT_EQ(points[1]->cpid, 3u);
    ControlPoint* lone = points[2];
    EXPECT_EQ(lone->cpid, 1u);
    EXPECT_EQ(lone->flags, CP_SMOOTH);
    EXPECT_EQ(lone->next, nullptr);
    EXPECT_EQ(lone->prev, nullptr);
    ExpectNear(lone->position, {1, 2, 3});
    // Two numbers leave the magnitude as the point was made; one number is the first angle.
    ExpectNear(points[0]->bias1, {1, 2, 0});
    ExpectNear(points[0]->bias2, {7, 0, 1});
    EXPECT_EQ(model->cpIndex->Find(2), points[0]);
}

TEST(SplineBlock, ASecondBlockNumbersItsPointsAfterTheGreatestAndLinksStacksAsRead) {
    Owned<FigureCache> model(new FigureCache);
    ReadBlock(*model, "Splines=1\r\nCPs=1\r\n1 0 20\r\n1 1 1\r\n0\r\n0\r\n");
    ControlPoint* first = model->splines->item;
    ASSERT_EQ(first->cpid, 20u);
    // The stack identifier is looked up as it stands, whatever the new points are numbered.
    ReadBlock(*model, "Version=1\r\nSplines=1\r\nCPs=2\r\n1 1 5\r\n20\r\n0\r\n0\r\n"
                      "1 0 6\r\n9 9 9\r\n0\r\n0\r\n");
    ControlPoint* attached = model->splines->item;
    EXPECT_EQ(attached->cpid, 21u);
    EXPECT_EQ(attached->next->cpid, 22u);
    EXPECT_EQ(attached->stackPrev, first);
    EXPECT_EQ(first->stackNext, attached);
    EXPECT_EQ(attached->positionOwner, first);
    ExpectNear(attached->position, {1, 1, 1});
}

TEST(SplineBlock, DeepStacksStayWholeAndARingIsCutAtItsFirstLinkInTheFile) {
    // One-point splines; "n>m" is point n attached below point m, "n" a point of its own.
    struct Case {
        std::vector<std::string> points;
        // The point above each point 1, 2, ... after reading; 0 for a stack head.
        std::vector<std::uint32_t> above;
        bool ringCut;
    };
    const Case cases[] = {
        {{"1", "2>1", "3>2", "4>3"}, {0, 1, 2, 3}, false},
        {{"1>3", "2>1", "3>2"}, {0, 1, 2}, true},
        {{"5", "1>3", "2>1", "3>2", "4>5"}, {0, 1, 2, 5, 0}, true},
        {{"1>2", "2>1", "3>4", "4>3"}, {0, 1, 0, 3}, true},
    };
    for (const Case& c : cases) {
        std::string block = "Splines=" + std::to_string(c.points.size()) + "\r\n";
        for (const std::string& point : c.points) {
            const std::size_t arrow = point.find('>');
            block += "CPs=1\r\n1 " + std::string(arrow == std::string::npos ? "0 " : "1 ") +
                     point.substr(0, arrow) + "\r\n" +
                     (arrow == std::string::npos ? "1 2 3" : point.substr(arrow + 1)) +
                     "\r\n0\r\n0\r\n";
        }
        Owned<FigureCache> model(new FigureCache);
        ReadBlock(*model, block, c.ringCut);
        for (std::size_t i = 0; i < c.above.size(); ++i) {
            ControlPoint* point = model->cpIndex->Find(static_cast<std::uint32_t>(i + 1));
            ASSERT_NE(point, nullptr) << block;
            ControlPoint* above = c.above[i] ? model->cpIndex->Find(c.above[i]) : nullptr;
            EXPECT_EQ(point->stackPrev, above) << "point " << i + 1 << " of\n" << block;
            if (above) {
                EXPECT_EQ(above->stackNext, point) << "point " << i + 1 << " of\n" << block;
            }
        }
    }
}

} // namespace
