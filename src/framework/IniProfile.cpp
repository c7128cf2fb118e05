// Settings by section and entry in an INI file.
#include "framework/IniProfile.h"

#include "platform/UserMessages.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The INI reader keeps ungrouped keys in [General] and would write a group of that name as
// [%General], so the program's "General" section lives at the top level.
QString KeyOf(const std::string& section, const std::string& entry) {
    const QString name = QString::fromStdString(entry);
    const QString group = QString::fromStdString(section);
    if (group.isEmpty() || group.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return name;
    return group + QLatin1Char('/') + name;
}

// File names are bytes, not always UTF-8: a text that is not is kept as the bytes it is (the
// file shows them escaped), so that every byte comes back as it was written.
QVariant StoredValue(const std::string& value) {
    const QString text = QString::fromStdString(value);
    if (text.toStdString() == value)
        return text;
    return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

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

// A section or entry name as the file spells it, "%20" and the like decoded.
QString DecodedName(QByteArrayView spelt) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(spelt.trimmed().toByteArray()));
}

bool SameName(const QString& spelt, const std::string& name) {
    return spelt.compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0;
}

} // namespace

IniProfile::IniProfile(const QString& path, bool readAtEveryUse)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)),
      readAtEveryUse_(readAtEveryUse) {}

IniProfile::~IniProfile() {
    Flush();
}

std::optional<std::string> IniProfile::ReadText(const std::string& section,
                                                const std::string& entry) {
    if (entry.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    // The settings library would answer from what it read before; a fresh reader sees the file.
    if (readAtEveryUse_) {
        const QString file = settings_->fileName();
        settings_.reset(); // what was written goes to the file first
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    const QVariant value = settings_->value(KeyOf(section, entry));
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    // An unquoted text with commas, edited in by hand, comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

std::optional<std::int32_t> IniProfile::ReadInteger(const std::string& section,
                                                    const std::string& entry) {
    const std::optional<std::string> text = ReadText(section, entry);
    return text ? ParseInteger(*text) : std::nullopt;
}

bool IniProfile::WriteText(const std::string& section, const std::string& entry,
                           const std::string& value) {
    if (entry.empty())
        return false;
    std::lock_guard lock(mutex_);
    if (!settings_->isWritable())
        return false;
    settings_->setValue(KeyOf(section, entry), StoredValue(value));
    return true;
}

bool IniProfile::WriteInteger(const std::string& section, const std::string& entry,
                              std::int32_t value) {
    return WriteText(section, entry, std::to_string(value));
}

bool IniProfile::DeleteEntry(const std::string& section, const std::string& entry) {
    if (entry.empty())
        return true;
    std::lock_guard lock(mutex_);
    const QString key = KeyOf(section, entry);
    // Removing a name that is a group would remove the whole group.
    if (settings_->contains(key))
        settings_->remove(key);
    return true;
}

bool IniProfile::Flush() {
    std::lock_guard lock(mutex_);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string IniProfile::FilePath() {
    std::lock_guard lock(mutex_);
    return settings_->fileName().toStdString();
}

int IniProfile::EntryLine(const std::string& section, const std::string& entry) {
    QFile file(QString::fromStdString(FilePath()));
    if (entry.empty() || !file.open(QIODevice::ReadOnly))
        return 0;
    // Entries before any section header, and those of [General], are the "General" section's.
    const bool general = section.empty() || SameName(QStringLiteral("General"), section);
    bool inSection = general;
    int found = 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int index = 0; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString name = DecodedName(QByteArrayView(line).sliced(1, line.size() - 2));
            inSection = general ? SameName(name, "General") : SameName(name, section);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inSection && equals > 0 &&
            SameName(DecodedName(QByteArrayView(line).first(equals)), entry))
            found = index + 1;
    }
    return found;
}

QString DefaultProfilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vesk, Inc./") +
           QString::fromStdString(LoadStringText(kStringFrameworkAppTitle)) +
           QStringLiteral(".ini");
}
