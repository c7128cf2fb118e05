// The application's settings kept in an INI file: sections become groups, except "General",
// whose entries are kept at the top of the file where the INI reader files ungrouped keys.
#pragma once

#include "platform/Profile.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <mutex>

class IniProfile : public ProfileStore {
public:
    // With `readAtEveryUse`, every read takes the file as it is then (a file edited or made by
    // hand while the program runs); without, the file is read once.
    explicit IniProfile(const QString& path, bool readAtEveryUse = false);
    ~IniProfile() override;

    // The text as stored; integers are stored as their decimal text and read back as text too.
    std::optional<std::string> ReadText(const std::string& section,
                                        const std::string& entry) override;
    // The stored text when it is a whole decimal integer (blanks around it allowed).
    std::optional<std::int32_t> ReadInteger(const std::string& section,
                                            const std::string& entry) override;
    // False when the file cannot be written.
    bool WriteText(const std::string& section, const std::string& entry,
                   const std::string& value) override;
    bool WriteInteger(const std::string& section, const std::string& entry,
                      std::int32_t value) override;
    bool DeleteEntry(const std::string& section, const std::string& entry) override;
    std::string FilePath() override;
    // Found in the file as it is now: the last line of the entry's section that names it, with
    // the names spelt as the file spells them (each space also as "%20"), in any letter case.
    int EntryLine(const std::string& section, const std::string& entry) override;

    // Writes what changed to the file; false when it could not be written.
    bool Flush();

private:
    std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
    bool readAtEveryUse_ = false;
};

// "Vesk, Inc./<product title>.ini" in the user's configuration folder (XDG_CONFIG_HOME, else
// ~/.config).
QString DefaultProfilePath();
