// The installed answers of the application object to the object model.
#include "foundation/ApplicationSeam.h"

namespace {

ApplicationSeam builtInApplicationAnswers;
ApplicationSeam* installedApplicationAnswers = &builtInApplicationAnswers;

} // namespace

ApplicationSeam& GetApplicationSeam() {
    return *installedApplicationAnswers;
}

void InstallApplicationSeam(ApplicationSeam* seam) {
    installedApplicationAnswers = seam ? seam : &builtInApplicationAnswers;
}
