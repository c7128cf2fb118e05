// The tips of the day: one tip at a time from "Tips.txt", continuing where the last showing
// stopped (section "Tip" of the profile), and whether the tips show at start-up.
#pragma once

#include <cstdio>
#include <string>

class TipOfTheDay {
public:
    // Reads "StartUp" and "FilePos", opens "Tips.txt" in `folder`, starts again at its first tip
    // when its time stamp is not the one stored ("TimeStamp" is then written), and reads the
    // first tip to show. Without a file, the tip is string 114.
    explicit TipOfTheDay(const std::string& folder);
    // Stores where the next showing goes on ("FilePos") when the file was open.
    ~TipOfTheDay();
    TipOfTheDay(const TipOfTheDay&) = delete;
    TipOfTheDay& operator=(const TipOfTheDay&) = delete;

    // True when "StartUp" asks for the tips at start-up.
    static bool ShowsAtStartUp();

    // The next tip line after the current position, going round to the file's start. When a
    // whole pass over the file finds no tip, the tip becomes string 114 and HasTips turns false.
    void ReadNextTip();
    // Writes the switch as "StartUp": 0 while on.
    void StoreStartUp() const;

    const std::string& Tip() const { return tip_; }
    // The file is open and has tips: "Next Tip" can show another.
    bool HasTips() const { return file_ && hasTips_; }
    bool showAtStartUp = true;

private:
    std::FILE* file_ = nullptr;
    std::string tip_;
    bool hasTips_ = true;
};

// The file's status time in the C library's text form, trailing blanks removed; empty when the
// file cannot be looked at.
std::string TipFileTimeStamp(const std::string& path);
