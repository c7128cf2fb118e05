// The in-memory settings store and the installed ones.
#include "platform/Profile.h"

namespace {

ProfileStore* installedProfile = nullptr;
ProfileStore* installedInitialisationFile = nullptr;

} // namespace

// Built on the two virtual reads, so a store that overrides only those still answers. The integer
// is tried only when there is no text: an entry holding 42 comes back with "42" both as text and
// as written.
std::optional<StoredEntry> ProfileStore::ReadEntry(const std::string& section,
                                                   const std::string& entry) {
    std::optional<std::string> text = ReadText(section, entry);
    if (!text)
        if (const std::optional<std::int32_t> number = ReadInteger(section, entry))
            text = std::to_string(*number);
    if (!text)
        return std::nullopt;
    return StoredEntry{text, *text, 0};
}

std::optional<std::string> MemoryProfile::ReadText(const std::string& section,
                                                   const std::string& entry) {
    std::lock_guard lock(mutex_);
    // find, not operator[], because indexing would add an empty text entry for each name that was
    // merely asked for.
    auto found = values_.find({section, entry});
    // An entry of the other kind counts as missing; nothing is converted here.
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second))
        return std::nullopt;
    return std::get<std::string>(found->second);
}

std::optional<std::int32_t> MemoryProfile::ReadInteger(const std::string& section,
                                                       const std::string& entry) {
    std::lock_guard lock(mutex_);
    auto found = values_.find({section, entry});
    if (found == values_.end() || !std::holds_alternative<std::int32_t>(found->second))
        return std::nullopt;
    return std::get<std::int32_t>(found->second);
}

bool MemoryProfile::WriteText(const std::string& section, const std::string& entry,
                              const std::string& value) {
    std::lock_guard lock(mutex_);
    // Assigning to the variant also switches its kind, so an entry that held an integer now
    // answers ReadText and no longer ReadInteger.
    values_[{section, entry}] = value;
    return true;
}

bool MemoryProfile::WriteInteger(const std::string& section, const std::string& entry,
                                 std::int32_t value) {
    std::lock_guard lock(mutex_);
    values_[{section, entry}] = value;
    return true;
}

bool MemoryProfile::DeleteEntry(const std::string& section, const std::string& entry) {
    std::lock_guard lock(mutex_);
    values_.erase({section, entry});
    return true;
}

// Returns a copy made under the lock, so a caller can walk it while other threads go on writing.
std::map<std::pair<std::string, std::string>, MemoryProfile::Value> MemoryProfile::Entries() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void MemoryProfile::Clear() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

MemoryProfile& DefaultMemoryProfile() {
    // Built on the first call, so it can be used during the start-up of other static objects too.
    static MemoryProfile profile;
    return profile;
}

ProfileStore& Profile() {
    // The pointer is looked up on each call. A reference obtained before InstallProfile still
    // names the earlier store, so fetch it anew rather than keeping it.
    return installedProfile ? *installedProfile : DefaultMemoryProfile();
}

void InstallProfile(ProfileStore* store) {
    installedProfile = store;
}

MemoryProfile& DefaultMemoryInitialisationFile() {
    // A separate object from the default profile: the same section and entry can hold different
    // values in the two.
    static MemoryProfile file;
    return file;
}

ProfileStore& InitialisationFile() {
    return installedInitialisationFile ? *installedInitialisationFile
                                       : DefaultMemoryInitialisationFile();
}

void InstallInitialisationFile(ProfileStore* store) {
    installedInitialisationFile = store;
}
