// The search of a document's objects: the order of the visit and objects that stand for others.
#include "app/FindObjectInTree.h"
#include "foundation/VeskObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PlainObject : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};

// Records each visit; matches its key or the object it stands for.
class VisitedObject : public PlainObject {
public:
    VisitedObject(std::string label, std::vector<std::string>& visits)
        : label_(std::move(label)), visits_(visits) {}
    bool IsOrRefersTo(const VeskObject* other) const override {
        visits_.push_back(label_);
        return other == this || (standsFor && other == standsFor);
    }
    const VeskObject* standsFor = nullptr;

private:
    std::string label_;
    std::vector<std::string>& visits_;
};

class FindObjectInTreeTest : public ::testing::Test {
protected:
    // a (a1 (a11), a2), b (b1), c
    void SetUp() override {
        a = Make("a", &root);
        a1 = Make("a1", a);
        a11 = Make("a11", a1);
        a2 = Make("a2", a);
        b = Make("b", &root);
        b1 = Make("b1", b);
        c = Make("c", &root);
    }
    // Plain objects leave their children to their owners.
    void TearDown() override {
        for (auto made = created.rbegin(); made != created.rend(); ++made)
            delete *made;
    }
    VisitedObject* Make(const std::string& label, VeskObject* parent) {
        auto* object = new VisitedObject(label, visits);
        parent->AppendChild(object);
        created.push_back(object);
        return object;
    }

    std::vector<std::string> visits;
    std::vector<VisitedObject*> created;
    PlainObject root;
    VisitedObject *a, *a1, *a11, *a2, *b, *b1, *c;
};

TEST_F(FindObjectInTreeTest, VisitsEachObjectThenItsSubtreeThenTheNextSibling) {
    PlainObject stranger;
    EXPECT_EQ(FindObjectInTree(a, &stranger), nullptr);
    EXPECT_EQ(visits, (std::vector<std::string>{"a", "a1", "a11", "a2", "b", "b1", "c"}));
}

TEST_F(FindObjectInTreeTest, StopsAtTheFirstMatch) {
    EXPECT_EQ(FindObjectInTree(a, b1), b1);
    EXPECT_EQ(visits, (std::vector<std::string>{"a", "a1", "a11", "a2", "b", "b1"}));
}

TEST_F(FindObjectInTreeTest, FindsAnObjectThatStandsForTheKey) {
    PlainObject model;
    a2->standsFor = &model;
    EXPECT_EQ(FindObjectInTree(a, &model), a2);
    EXPECT_EQ(FindObjectInTree(a, nullptr), nullptr);
}

} // namespace
