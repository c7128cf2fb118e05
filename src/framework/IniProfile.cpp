// Settings by section and entry in an INI file.
#include "framework/IniProfile.h"

#include "platform/UserMessages.h"
#include "platform/ids/StringIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Parsed as long long so that a number outside 32 bits is seen and refused instead of cut: "12 "
// gives 12, while "12x", "" and "2147483648" give nullopt.
std::optional<std::int32_t> ParseInteger(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

IniProfile::IniProfile(const QString& path) : path_(path) {}

IniProfile::~IniProfile() {
    // A last try for a change that an earlier write could not get into the file.
    Flush();
}

void IniProfile::ReadFile() {
    // While a change waits to be written, text_ is ahead of the file, and reading the file would
    // lose it. Callers hold mutex_.
    if (unwritten_)
        return;
    QFile file(path_);
    // A file that is missing or cannot be opened reads as empty.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The same bytes as last time are already parsed in text_.
    if (bytes == read_)
        return;
    read_ = bytes;
    text_ = IniText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool IniProfile::WriteFile() {
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // The file on disk is replaced only once every byte was written.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = text_.Text();
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false.
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        return false;
    // Kept as if read, so the next ReadFile finds equal bytes and does not parse again.
    read_ = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    unwritten_ = false;
    return true;
}

std::optional<std::string> IniProfile::ReadText(const std::string& section,
                                                const std::string& entry) {
    if (entry.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    ReadFile();
    return text_.Read(section, entry);
}

std::optional<std::int32_t> IniProfile::ReadInteger(const std::string& section,
                                                    const std::string& entry) {
    // ReadText takes mutex_, which is not recursive, so it must not be held here.
    const std::optional<std::string> text = ReadText(section, entry);
    return text ? ParseInteger(*text) : std::nullopt;
}

bool IniProfile::WriteText(const std::string& section, const std::string& entry,
                           const std::string& value) {
    if (entry.empty())
        return false;
    std::lock_guard lock(mutex_);
    ReadFile();
    // False when the entry already holds this value, but a change left from a failed write keeps
    // unwritten_ set, and the next line then tries the file again.
    if (text_.Write(section, entry, value))
        unwritten_ = true;
    return !unwritten_ || WriteFile();
}

bool IniProfile::WriteInteger(const std::string& section, const std::string& entry,
                              std::int32_t value) {
    return WriteText(section, entry, std::to_string(value));
}

bool IniProfile::DeleteEntry(const std::string& section, const std::string& entry) {
    // WriteText refuses an entry without a name, so there is nothing to delete.
    if (entry.empty())
        return true;
    std::lock_guard lock(mutex_);
    ReadFile();
    if (text_.Remove(section, entry))
        unwritten_ = true;
    return !unwritten_ || WriteFile();
}

bool IniProfile::Flush() {
    std::lock_guard lock(mutex_);
    return !unwritten_ || WriteFile();
}

std::string IniProfile::FilePath() {
    return path_.toStdString();
}

std::optional<StoredEntry> IniProfile::ReadEntry(const std::string& section,
                                                 const std::string& entry) {
    if (entry.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    ReadFile();
    return text_.Find(section, entry);
}

QString DefaultProfilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vesk, Inc./") +
           QString::fromStdString(LoadStringText(kStringFrameworkAppTitle)) +
           QStringLiteral(".ini");
}
