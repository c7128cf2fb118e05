// The registry of section headers and the objects they make, and the wrapped-header resolver.
#include "foundation/ObjectFactory.h"

#include "foundation/MemoryStream.h"
#include "foundation/VeskObject.h"

namespace {

constexpr std::int32_t kHeaderObjects = 1400;
constexpr std::int32_t kHeaderActions = 1450;
constexpr std::int32_t kHeaderMaterials = 1500;

} // namespace

ObjectKind ObjectRegistry::Find(std::int32_t headerId) const {
    auto found = kinds_.find(headerId);
    return found == kinds_.end() ? ObjectKind() : found->second;
}

void ObjectRegistry::Set(std::int32_t headerId, ObjectKind kind) {
    // Only a null `make` counts as empty; `existing` is not looked at.
    if (kind.make)
        kinds_[headerId] = kind;
    else
        kinds_.erase(headerId);
}

ObjectForHeader ObjectRegistry::ObjectFor(VeskObject& reader, std::int32_t headerId) const {
    ObjectKind kind = Find(headerId);
    if (!kind.make)
        return {};
    // `isNew` is what lets ReadChildSection delete a discarded object, so one the reader already
    // holds must come back false. A maker may still answer null here, so callers test `object` and
    // not `isNew`.
    return {kind.make(reader), !kind.existing};
}

ObjectRegistry& TheObjectRegistry() {
    // Built on the first call, so registration does not depend on the order in which static
    // objects are initialized.
    static ObjectRegistry registry;
    return registry;
}

void AddObjectKinds(void (*registerKinds)(ObjectRegistry& registry)) {
    registerKinds(TheObjectRegistry());
}

VeskObject* VeskObject::CreateObjectForHeader(std::int32_t headerId) {
    return TheObjectRegistry().ObjectFor(*this, headerId).object;
}

ObjectForHeader ResolveWrappedHeader(VeskObject& reader, VeskObject& holder, VeskStream& stream,
                                     Header& header) {
    // Tested before GetLine, so a refused binary reader leaves the stream where it was.
    if (reader.HasFlags(ObjectFlags::Binary))
        return {};
    MemoryStream line;
    if (!stream.GetLine(line) || !IsHeaderLine(line))
        return {};
    line.ReadHeader(header);
    if (header.id == kHeaderObjects || header.id == kHeaderActions) {
        if (!reader.GetParent())
            return {};
        return TheObjectRegistry().ObjectFor(*reader.GetParent(), header.id);
    }
    // The two differ only for "SIBLING", where ParseArg passes the reader's parent as `holder`.
    VeskObject& maker = header.id == kHeaderMaterials ? reader : holder;
    return TheObjectRegistry().ObjectFor(maker, header.id);
}

VeskObject* VeskObject::ResolveHeader(VeskStream& stream) {
    Header header;
    // The reader is its own holder, as for "CHILD"; whether the object is new is lost to the
    // caller.
    return ResolveWrappedHeader(*this, *this, stream, header).object;
}
