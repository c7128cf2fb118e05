// Reading the tip file.
#include "app/TipOfTheDay.h"

#include "foundation/ProfileHelpers.h"
#include "foundation/String.h"
#include "foundation/StringMessages.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/ShellStringIds.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

namespace {

constexpr const char* kTip = "Tip";
constexpr const char* kStartUp = "StartUp";
constexpr const char* kFilePos = "FilePos";
constexpr const char* kTimeStamp = "TimeStamp";
constexpr const char* kTipsFileName = "Tips.txt";
// A longer line is read in pieces of this many characters, each a line of its own.
constexpr int kLineCharacters = 999;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A tip line starts with anything but a blank, a line end or a comment mark.
bool IsTipLine(const std::string& line) {
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '\n' && line[0] != ';';
}

// The next line, as a text-mode read gives it: "\r\n" ends it as "\n".
bool ReadLine(std::FILE* file, std::string& line) {
    char buffer[kLineCharacters + 1];
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    line = buffer;
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
        line.erase(line.size() - 2, 1);
    else if (line.size() == 1 && line[0] == '\r')
        line = "\n";
    return true;
}

} // namespace

std::string TipFileTimeStamp(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    char text[64] = {};
    const std::time_t changed = status.st_ctime;
    if (!::ctime_r(&changed, text))
        return {};
    std::string stamp = text;
    while (!stamp.empty() && IsBlank(stamp.back()))
        stamp.pop_back();
    return stamp;
}

TipOfTheDay::TipOfTheDay(const std::string& folder) {
    showAtStartUp = ShowsAtStartUp();
    std::int32_t start = ProfileReadInt(kTip, kFilePos, 0);
    String path(folder.c_str());
    path.AppendPathComponent(kTipsFileName);
    file_ = std::fopen(path.CStr(), "rb");
    if (!file_) {
        tip_ = LoadStringText(kStringNoTipsFile);
        hasTips_ = false;
        return;
    }
    const std::string stamp = TipFileTimeStamp(path.CStr());
    String stored;
    ProfileReadString(stored, kTip, kTimeStamp, "");
    if (stamp != stored.CStr()) {
        start = 0;
        ProfileWriteString(kTip, kTimeStamp, stamp.c_str());
    }
    // The offset comes from the settings file: one before the start means the start.
    if (start < 0)
        start = 0;
    if (std::fseek(file_, start, SEEK_SET) != 0) {
        ShowMessageById(kStringTroubleReadingTips, kMessageInformation);
        return;
    }
    ReadNextTip();
}

TipOfTheDay::~TipOfTheDay() {
    if (!file_)
        return;
    const long position = std::ftell(file_);
    if (position >= 0 && position <= INT32_MAX)
        ProfileWriteInt(kTip, kFilePos, static_cast<std::int32_t>(position));
    std::fclose(file_);
}

bool TipOfTheDay::ShowsAtStartUp() {
    return ProfileReadInt(kTip, kStartUp, 0) == 0;
}

void TipOfTheDay::ReadNextTip() {
    if (!file_)
        return;
    // The search may start in the middle of the file: a tip is then found at the latest in the
    // pass after the first return to the start, and a file with none ends the search there.
    int returnsToStart = 0;
    std::string line;
    while (returnsToStart < 2) {
        if (!ReadLine(file_, line)) {
            ++returnsToStart;
            if (std::fseek(file_, 0, SEEK_SET) != 0) {
                ShowMessageById(kStringTroubleReadingTips, kMessageInformation);
                break;
            }
            std::clearerr(file_);
            continue;
        }
        if (IsTipLine(line)) {
            tip_ = line;
            return;
        }
    }
    tip_ = LoadStringText(kStringNoTipsFile);
    hasTips_ = false;
}

void TipOfTheDay::StoreStartUp() const {
    ProfileWriteInt(kTip, kStartUp, showAtStartUp ? 0 : 1);
}
