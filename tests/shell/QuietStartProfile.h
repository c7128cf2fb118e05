// Application tests start the program with a settings file of their own; unless a test is about
// the tip of the day, that file asks for no tip at start-up, so no dialog waits for a user.
#pragma once

#include "framework/IniProfile.h"

#include <QString>

inline void WithoutTipAtStartUp(const QString& profilePath) {
    IniProfile profile(profilePath);
    profile.WriteInteger("Tip", "StartUp", 1);
    profile.Flush();
}
