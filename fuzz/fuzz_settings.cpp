// libFuzzer target: the settings file. Whatever the file holds, the entries the program reads
// come back as texts, and every text read is written to a fresh settings file and read from it
// again byte for byte, whether it is UTF-8 or not.
#include "ScratchFolder.h"
#include "framework/IniProfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Entries of every kind the program keeps: file names, numbers, lists and the bar layout.
const std::pair<const char*, const char*> kEntries[] = {
    {"General", "Last Project"},          {"General", "Bar Layout"},
    {"General", "Workbook Mode"},         {"Recent File List", "File1"},
    {"Recent File List", "File2"},        {"Settings", "WindowPos"},
    {"Libraries", "Number of Libraries"}, {"Libraries", "Library #1: File Name"},
    {"Files", "Last 'PRJ' Name"},         {"Action Document Prefs", "UltraTrak Address"},
    {"Scheme", "Background Color"},       {"Tip", "FilePos"},
};

const QString& Folder() {
    static const QString folder = [] {
        static int argc = 1;
        static char name[] = "fuzz_settings";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        return QString::fromStdString(FuzzScratchFolder().string());
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = Folder() + QStringLiteral("/input.ini");
    const QString copy = Folder() + QStringLiteral("/copy.ini");
    QFile::remove(copy);
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    IniProfile read(input);
    std::string texts[std::size(kEntries)];
    bool found[std::size(kEntries)] = {};
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const auto& [section, entry] = kEntries[i];
        read.ReadInteger(section, entry);
        if (const std::optional<std::string> text = read.ReadText(section, entry)) {
            texts[i] = *text;
            found[i] = true;
        }
    }
    {
        IniProfile written(copy);
        for (std::size_t i = 0; i < std::size(kEntries); ++i)
            if (found[i] && !written.WriteText(kEntries[i].first, kEntries[i].second, texts[i]))
                std::abort();
        written.Flush();
    }
    IniProfile again(copy);
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        if (found[i] && again.ReadText(kEntries[i].first, kEntries[i].second) != texts[i])
            std::abort();
    }
    return 0;
}
