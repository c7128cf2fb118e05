// Small object classes for the tests of the object tree and its load and save protocol.
#pragma once

#include "foundation/VeskObject.h"

#include <functional>

// An object of a chosen type code that keeps its children when it is deleted (they move up into
// its parent) and counts how many of its kind are alive.
class PlainObject : public VeskObject {
public:
    explicit PlainObject(int typeId = 15, const char* name = nullptr) : typeId_(typeId) {
        if (name)
            SetName(name);
        ++alive;
    }
    ~PlainObject() override { --alive; }
    int GetTypeId() const override { return typeId_; }

    static inline int alive = 0;

private:
    int typeId_;
};

// An object that deletes its children with itself, answers drops with a chosen kind, and may be
// given a parse hook that sees each line before the VeskObject part.
class OwnerObject : public PlainObject {
public:
    using PlainObject::PlainObject;
    ~OwnerObject() override { DeleteChain(GetFirstChild()); }

    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override {
        lastDragged = dragged;
        lastAfter = after;
        return dropKind;
    }
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override {
        if (parseHook) {
            int code = parseHook(*this, stream, line, id);
            if (code >= 0)
                return code;
        }
        return VeskObject::ParseArg(stream, line, id);
    }

    int dropKind = 1;
    VeskObject* lastDragged = nullptr;
    VeskObject* lastAfter = nullptr;
    // Answers a ParseResult, or -1 to pass the line on.
    std::function<int(OwnerObject&, VeskStream&, MemoryStream&, std::int32_t)> parseHook;
};
