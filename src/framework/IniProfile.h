// The application's settings kept in an INI file: sections become "[Section]" groups, the
// program's "General" section the first of them. A value that cannot be read gives way to its
// default alone, and the file is written only when a write changes what it holds. Every read
// and write takes the file as it is then, so that a file edited by hand, or through another
// store, while the program runs counts and is not written over.
#pragma once

#include "framework/IniText.h"
#include "platform/Profile.h"

#include <QByteArray>
#include <QString>

#include <mutex>

class IniProfile : public ProfileStore {
public:
    explicit IniProfile(const QString& path);
    ~IniProfile() override;

    // The text as stored; integers are stored as their decimal text and read back as text too.
    // nullopt for a missing entry or one whose text the file cannot give back.
    std::optional<std::string> ReadText(const std::string& section,
                                        const std::string& entry) override;
    // The stored text when it is a whole decimal integer (blanks around it allowed).
    std::optional<std::int32_t> ReadInteger(const std::string& section,
                                            const std::string& entry) override;
    // A write that changes the entry goes to the file at once; false when the file cannot be
    // written (the value is kept for a later write all the same).
    bool WriteText(const std::string& section, const std::string& entry,
                   const std::string& value) override;
    bool WriteInteger(const std::string& section, const std::string& entry,
                      std::int32_t value) override;
    bool DeleteEntry(const std::string& section, const std::string& entry) override;
    std::string FilePath() override;
    // Read as ReadText reads it, from the file as it is now, with the line it stands on.
    std::optional<StoredEntry> ReadEntry(const std::string& section,
                                         const std::string& entry) override;

    // Writes what is not in the file yet; false when it could not be written.
    bool Flush();

private:
    // Takes the file's text, unless a change of this store could not be written yet.
    void ReadFile();
    bool WriteFile();

    std::mutex mutex_;
    QString path_;
    QByteArray read_;
    IniText text_;
    bool unwritten_ = false;
};

// "Vesk, Inc./<product title>.ini" in the user's configuration folder (XDG_CONFIG_HOME, else
// ~/.config).
QString DefaultProfilePath();
