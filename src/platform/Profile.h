// The application's settings store: text and integer values by section and entry. The desktop
// application installs a store kept in a file; tests and command-line runs keep their settings
// in memory.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// An entry as a store gives it.
struct StoredEntry {
    // The text; nullopt when the value is written in a form that does not read back.
    std::optional<std::string> text;
    // The value as written, without the blanks around it.
    std::string written;
    // The line of the store's file, counted from 1, that gives the entry its value; 0 for a store
    // kept in memory.
    int line = 0;
};

class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // The stored text; nullopt when the entry is missing or holds an integer.
    virtual std::optional<std::string> ReadText(const std::string& section,
                                                const std::string& entry) = 0;
    // The stored integer; nullopt when the entry is missing or holds a text.
    virtual std::optional<std::int32_t> ReadInteger(const std::string& section,
                                                    const std::string& entry) = 0;
    // Each write replaces what the entry held, of either kind. False when nothing was stored.
    virtual bool WriteText(const std::string& section, const std::string& entry,
                           const std::string& value) = 0;
    virtual bool WriteInteger(const std::string& section, const std::string& entry,
                              std::int32_t value) = 0;
    // Removes the entry; true also when there was none.
    virtual bool DeleteEntry(const std::string& section, const std::string& entry) = 0;

    // The file the store keeps its entries in; empty for a store kept in memory.
    virtual std::string FilePath() { return {}; }
    // The entry with where it stands, from one reading of the store: what a message says of a
    // value is where the value came from. nullopt when the entry is missing. A store kept in
    // memory gives its text, or its integer as decimal text, written so, on no line.
    virtual std::optional<StoredEntry> ReadEntry(const std::string& section,
                                                 const std::string& entry);
};

// A store that lives as long as the process (or the object).
class MemoryProfile : public ProfileStore {
public:
    using Value = std::variant<std::string, std::int32_t>;

    std::optional<std::string> ReadText(const std::string& section,
                                        const std::string& entry) override;
    std::optional<std::int32_t> ReadInteger(const std::string& section,
                                            const std::string& entry) override;
    bool WriteText(const std::string& section, const std::string& entry,
                   const std::string& value) override;
    bool WriteInteger(const std::string& section, const std::string& entry,
                      std::int32_t value) override;
    bool DeleteEntry(const std::string& section, const std::string& entry) override;

    // Every entry, ordered by section and entry.
    std::map<std::pair<std::string, std::string>, Value> Entries() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Value> values_;
};

// The installed store; an in-memory one until the application installs its own.
ProfileStore& Profile();
// Installs `store` (not owned; must outlive its use). Null restores the built-in store.
void InstallProfile(ProfileStore* store);
// The built-in in-memory store.
MemoryProfile& DefaultMemoryProfile();

// The initialisation file of the capture devices' settings: a second store, only ever read,
// kept beside the settings file as "Devices.ini"; in memory until the application installs its
// own.
ProfileStore& InitialisationFile();
// Installs `store` (not owned; must outlive its use). Null restores the built-in store.
void InstallInitialisationFile(ProfileStore* store);
MemoryProfile& DefaultMemoryInitialisationFile();
