// Display lists: the exact bytes of their nodes, room in a node, point runs and execution order.
#include "DisplayListSupport.h"
#include "display/ExecuteFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A node's bytes written out by hand from the execute-buffer layout.
class NodeImage {
public:
    // 1024 vertices of 32 bytes fill the first 32768 bytes, so the instructions begin at 32 *
    // 1024. The zero fill matters: whole buffers are compared, so unused bytes have to be zero in
    // the node as well.
    NodeImage() : bytes_(39654, 0), write_(32 * 1024) {
        // Each instruction starts with an opcode byte, an item size byte and a 16-bit item count.
        // This one holds three 8-byte pairs of a state and its value.
        Instruction(8, 8, 3);
        Word(7), Word(1), Word(14), Word(1), Word(23), Word(4);
        Instruction(9, 16, 1);
        Word(2), Word(0);
        // The vertex count is not known yet; Vertex() patches it in here on each call.
        countAt_ = write_;
        Word(0), Word(0);
        // An instruction without items takes just four bytes. It moves the next header to 32820
        // and that header's items to 32824, a multiple of 8.
        Instruction(3, 8, 0);
    }
    // Writes the position, a 1.0 and the colour into the first 20 of the 32 bytes; the rest stays
    // zero. The index only picks the place, while the count follows the number of calls, so an
    // index written twice would be counted twice.
    void Vertex(int index, float x, float y, float depth, std::uint32_t color) {
        std::size_t at = static_cast<std::size_t>(index) * 32;
        for (float value : {x, y, depth, 1.0f}) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Put(at, bits);
            at += 4;
        }
        Put(at, color);
        ++vertices_;
        Put(countAt_, static_cast<std::uint32_t>(vertices_));
    }
    // An item is two 16-bit vertex indices, four bytes in all. The whole run goes under one
    // header, so call this once for each expected run.
    void Lines(const std::vector<std::pair<int, int>>& lines) {
        Instruction(2, 4, static_cast<int>(lines.size()));
        for (auto [a, b] : lines) {
            Half(a);
            Half(b);
        }
    }
    // Appends the closing instruction on every call, so it has to be called once and last.
    const std::vector<std::uint8_t>& Exit() {
        Instruction(11, 0, 0);
        return bytes_;
    }

private:
    void Instruction(int opcode, int size, int count) {
        bytes_[write_++] = static_cast<std::uint8_t>(opcode);
        bytes_[write_++] = static_cast<std::uint8_t>(size);
        Half(count);
    }
    int Word(std::uint32_t value) {
        Put(write_, value);
        write_ += 4;
        return 0;
    }
    void Half(int value) {
        bytes_[write_++] = static_cast<std::uint8_t>(value);
        bytes_[write_++] = static_cast<std::uint8_t>(value >> 8);
    }
    void Put(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t write_;
    std::size_t countAt_ = 0;
    int vertices_ = 0;
};

// A line takes two vertices, so a node of 1024 holds 512 lines: the first node is filled and the
// other 88 lines go to the second.
TEST(DisplayList, SixHundredLinesMakeTwoNodesOfTheExactLayout) {
    ListView view(200, 100);
    auto list = view.NewList();
    GAObjectRef color;
    SetPacked(color, 0xFF102030);
    list->BeginLines();
    for (int i = 0; i < 600; ++i)
        list->DrawLineColored(Vec3(1.0f + i % 50, 2, -50), Vec3(3, 4.0f + i % 90, -25), &color);
    list->End();

    NodeImage first, second;
    std::vector<std::pair<int, int>> firstLines, secondLines;
    for (int i = 0; i < 600; ++i) {
        NodeImage& node = i < 512 ? first : second;
        const int index = 2 * (i % 512);
        // The line's second point is stored first, at the even index, and the pair then names the
        // odd index first. Depth -25 becomes 0.25 and -50 becomes 0.5.
        node.Vertex(index, 3, 4.0f + i % 90, 0.25f, 0xFF102030);
        node.Vertex(index + 1, 1.0f + i % 50, 2, 0.5f, 0xFF102030);
        (i < 512 ? firstLines : secondLines).push_back({index + 1, index});
    }
    first.Lines(firstLines);
    second.Lines(secondLines);

    const auto nodes = NodesOldestFirst(*list);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->buffer, first.Exit());
    EXPECT_EQ(nodes[1]->buffer, second.Exit());
    // 32768 bytes of vertices leave 6886 for the instructions.
    EXPECT_EQ(ExecuteBufferBytes(1024), 39654);
}

TEST(DisplayList, ANodeWhoseBufferAnEarlierListUsedHoldsOnlyItsOwnBytes) {
    ListView view(200, 100);
    // Whole nodes, points and instruction areas alike, ended; or one node dropped before its end,
    // which clears nothing: either way the buffers go back for the next list.
    for (const int earlierPoints : {5000, 600}) {
        GAObjectRef color;
        SetPacked(color, 0xFFEEDDCC);
        {
            // The inner scope destroys this list before the next one is made, so that its buffers
            // can be used again.
            auto earlier = view.NewList();
            earlier->BeginPoints();
            for (int i = 0; i < earlierPoints; ++i) {
                const Vec3 point(static_cast<float>(i % 200), static_cast<float>(i % 100), -70);
                earlier->AddScreenPointColored(&point, &color);
                // Restarting the run after every third point adds headers, so the instruction area
                // gets filled with old bytes too.
                if (i % 3 == 0)
                    earlier->BeginPoints();
            }
            if (earlierPoints > 1000)
                earlier->End();
        }
        SetPacked(color, 0xFF102030);
        auto list = view.NewList();
        list->BeginLines();
        NodeImage expected;
        std::vector<std::pair<int, int>> lines;
        for (int i = 0; i < 3; ++i) {
            list->DrawLineColored(Vec3(1.0f + i, 2, -50), Vec3(3, 4.0f + i, -25), &color);
            // Only these three lines may show up; one leftover byte of the earlier points would
            // break the comparison of the whole buffer.
            expected.Vertex(2 * i, 3, 4.0f + i, 0.25f, 0xFF102030);
            expected.Vertex(2 * i + 1, 1.0f + i, 2, 0.5f, 0xFF102030);
            lines.push_back({2 * i + 1, 2 * i});
        }
        list->End();
        expected.Lines(lines);
        const auto nodes = NodesOldestFirst(*list);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->buffer, expected.Exit()) << earlierPoints << " points before";
    }
}

TEST(DisplayList, EnsureRoomOpensANodeOnlyWhenTheVerticesAreUsedUp) {
    ListView view(64, 64);
    auto list = view.NewList();
    GAObjectRef color;
    list->BeginPoints();
    for (int i = 0; i < 1024; ++i) {
        // 0 means that the current node still has room; 1, as below, that a new node was opened
        // and has become the current one.
        ASSERT_EQ(list->EnsureRoom(1), 0);
        list->AddPoint(list->AddColoredVertex(Vec3(1, 1, -1), &color));
    }
    EXPECT_EQ(list->CurrentNode()->vertexCount, 1024);
    EXPECT_EQ(list->EnsureRoom(1), 1);
    EXPECT_EQ(NodesOldestFirst(*list).size(), 2u);
    EXPECT_EQ(list->CurrentNode()->vertexCount, 0);
}

TEST(DisplayList, APointRunStartsAtItsFirstVertex) {
    ListView view(64, 64);
    auto list = view.NewList();
    list->BeginPoints();
    // pointItemAt is the byte offset of the open run's item, so the four-byte instruction header
    // lies right before it.
    const int item = list->CurrentNode()->pointItemAt;
    for (int index : {7, 8, 9})
        list->AddPoint(index);
    const auto& bytes = list->CurrentNode()->buffer;
    EXPECT_EQ(bytes[item - 4], kOpPoint);
    EXPECT_EQ(bytes[item - 2], 1); // one item
    // Neighbouring indices share one item, made of a 16-bit count and the first index: 7, 8, 9
    // becomes 3 and 7.
    EXPECT_EQ(bytes[item] | bytes[item + 1] << 8, 3);
    EXPECT_EQ(bytes[item + 2] | bytes[item + 3] << 8, 7);
}

TEST(DisplayList, TexturedVerticesLieBehindAndStopAtTheBack) {
    ListView view(64, 64);
    auto list = view.NewList();
    GAObjectRef color;
    struct Case {
        float z, written;
    };
    // Textured vertices are pushed back by 0.002: -50 gives 0.5 + 0.002 = 0.502. At -99.9 the sum
    // would be 1.001 and at -120 it would be above 1.2, so both stop at 1.0.
    for (const Case& c : {Case{-99.9f, 1.0f}, Case{-50, 0.502f}, Case{-120, 1.0f}}) {
        const int index = list->AddTexturedVertex(Vec3(1, 1, c.z), &color, 0.5f, 0.25f);
        const auto& bytes = list->CurrentNode()->buffer;
        EXPECT_FLOAT_EQ(FloatAt(bytes, index * 32 + 8), c.written) << c.z;
        EXPECT_FLOAT_EQ(FloatAt(bytes, index * 32 + 24), 0.5f);
        EXPECT_FLOAT_EQ(FloatAt(bytes, index * 32 + 28), 0.25f);
    }
}

TEST(DisplayList, ManyOnePointRunsStayInsideEveryNode) {
    ListView view(64, 64);
    auto list = view.NewList();
    GAObjectRef color;
    SetPacked(color, 0xFFFFFFFF);
    for (int i = 0; i < 5000; ++i) {
        list->BeginPoints();
        // The points walk over all 64 x 64 pixels; number 4095 lands on (63, 63), the pixel read
        // at the end.
        const Vec3 point(static_cast<float>(i % 64), static_cast<float>(i / 64 % 64), -1);
        list->AddScreenPointColored(&point, &color);
    }
    list->End();
    const auto nodes = NodesOldestFirst(*list);
    // By vertices alone 5000 points would fit five nodes of 1024. A sixth shows that the run
    // headers used up the instruction space first.
    EXPECT_GT(nodes.size(), 5u);
    for (const D3DDisplayListNode* node : nodes) {
        EXPECT_LE(node->instructionEnd, static_cast<int>(node->buffer.size()));
        // instructionEnd lies just past the exit instruction, whose four bytes begin with its
        // opcode.
        EXPECT_EQ(node->buffer[node->instructionEnd - 4], kOpExit);
    }
    EXPECT_EQ(list->Execute(), 0);
    EXPECT_EQ(view.Pixel(63, 63), 0xFFFFFFFFu);
}

TEST(DisplayList, APrimitiveWithoutItsRunOpensItAndTheStreamStaysWhole) {
#ifdef NDEBUG
    ListView view(64, 64);
    auto list = view.NewList();
    GAObjectRef color;
    SetPacked(color, 0xFF00FF00);
    list->BeginPoints();
    const int a = list->AddColoredVertex(Vec3(2, 2, -1), &color);
    const int b = list->AddColoredVertex(Vec3(9, 2, -1), &color);
    // A point run is open here, so the list has to close it and open a line run before it adds the
    // item.
    list->AddLine(a, b);
    EXPECT_EQ(list->OpenRun(), D3DDisplayList::Run::kLines);
    list->End();
    EXPECT_EQ(list->Execute(), 0);
    // The pixel lies between the ends at x = 2 and x = 9, so it shows the line itself and not just
    // its vertices.
    EXPECT_EQ(view.Pixel(5, 2), 0xFF00FF00u);
#else
    GTEST_SKIP() << "asserts in debug builds";
#endif
}

TEST(DisplayList, NewerNodesRunFirstAndAnEmptyListDrawsNothing) {
    ListView view(64, 64);
    {
        auto empty = view.NewList();
        empty->End();
        EXPECT_EQ(empty->Execute(), 0);
        EXPECT_EQ(view.Pixel(0, 0), ListView::kBackground);
    }
    auto list = view.NewList();
    GAObjectRef older, newer;
    SetPacked(older, 0xFFFF0000);
    SetPacked(newer, 0xFF0000FF);
    list->BeginPoints();
    const Vec3 point(10, 10, -50);
    list->AddScreenPointColored(&point, &older);
    // One point before the loop and 1023 in it fill the 1024 vertices of the first node, so the
    // newer point has to open a second.
    for (int i = 0; i < 1023; ++i) {
        const Vec3 other(1, 1, -50);
        list->AddScreenPointColored(&other, &older);
    }
    list->AddScreenPointColored(&point, &newer);
    list->End();
    ASSERT_EQ(NodesOldestFirst(*list).size(), 2u);
    EXPECT_EQ(list->Execute(), 0);
    // Equal depths pass the test, so the node drawn last, the older one, shows.
    EXPECT_EQ(view.Pixel(10, 10), 0xFFFF0000u);
}

} // namespace
