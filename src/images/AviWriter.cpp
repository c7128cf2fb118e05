// The movie writer of rendered frames and its messages.
#include "images/AviWriter.h"

#include "foundation/FileAccess.h"
#include "foundation/StringMessages.h"
#include "images/AviCodecs.h"
#include "images/AviSettings.h"
#include "images/RiffMovieFile.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/StringIds.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Writes rendered frames into a single movie held in a function-local static, which is null
// whenever no movie is open. WriteMovieFrame drives the sequence for a range: open at the first
// frame, append each block, close after the last. Failures to open or write are posted through the
// host and leave no movie open, so later writes fail with -1 until another is opened.
constexpr const char* kWriteFailed = "AVIStreamWrite error %ld.";
constexpr const char* kWriteFailedCaption = "VFW Error";

// The movie being written, on the render worker.
std::unique_ptr<MovieFile>& OpenMovie() {
    static std::unique_ptr<MovieFile> movie;
    return movie;
}

int MessageOf(MovieOpenStep step) {
    switch (step) {
    case MovieOpenStep::File:
        return kStringAviOpenFailed;
    case MovieOpenStep::Stream:
        return kStringAviStreamFailed;
    case MovieOpenStep::Compressor:
        return kStringAviCompressorFailed;
    case MovieOpenStep::Format:
        return kStringAviFormatFailed;
    }
    return kStringAviOpenFailed;
}

void PostFromWorker(const std::string& text, int kind, const std::string& caption) {
    Host().PostMessage(text, kind, caption);
}

} // namespace

// Handler 0 counts as uncompressed here and is passed on unchanged; other handlers go to the codec
// library's writer.
std::unique_ptr<MovieFile> OpenMovieFile(const std::string& target, const DibBlock& format,
                                         int framesPerSecond, const CompressorSettings& settings,
                                         MovieOpenError& error) {
    if (settings.handler == 0 || settings.handler == kHandlerFullFrames)
        return OpenRiffMovieFile(target, format, framesPerSecond, settings.handler, error);
    return OpenCodecMovieFile(target, format, framesPerSecond, settings, error);
}

long OpenAviWriter(const String& moviePath, const DibBlock& block, int framesPerSecond) {
    // A movie still open from an earlier range is finished first, since there is room for only
    // one.
    CloseAviWriter();
    MovieOpenError error;
    const std::string target = NativePath(moviePath).CStr();
    // These checks come before any file is touched; the encoder's time base is later built from
    // this rate, so it must be at least 1.
    if (framesPerSecond < 1)
        error = {MovieOpenStep::Stream, -1};
    else if (target.empty())
        error = {MovieOpenStep::File, -1};
    else
        OpenMovie() = OpenMovieFile(target, block, framesPerSecond, AviSettings(), error);
    if (OpenMovie())
        return 0;
    const String code(std::to_string(error.code).c_str());
    PostFromWorker(FormatString1(LoadStringCopy(MessageOf(error.step)), code).CStr(),
                   kMessageInformation, LoadStringCopy(kStringAppTitle).CStr());
    // A failure recorded with code 0 becomes -1, because callers read 0 as success.
    return error.code ? error.code : -1;
}

long WriteAviFrame(const DibBlock& block) {
    const long code = OpenMovie() ? OpenMovie()->WriteFrame(block) : -1;
    if (code == 0)
        return 0;
    char text[64];
    std::snprintf(text, sizeof text, kWriteFailed, code);
    PostFromWorker(text, kMessageExclamation, kWriteFailedCaption);
    // Closed only after the message is built and posted; later frames of the range then fail at
    // once.
    CloseAviWriter();
    return code;
}

void CloseAviWriter() {
    // The condition tests the pointer, so closing twice, or with nothing open, does nothing.
    if (std::unique_ptr<MovieFile>& movie = OpenMovie()) {
        movie->Close();
        movie.reset();
    }
}

bool IsAviWriterOpen() {
    return OpenMovie() != nullptr;
}

int WriteMovieFrame(float frame, float firstFrame, float lastFrame, float frameStep,
                    int framesPerSecond, const String& moviePath, const DibBlock& block) {
    // The comparison is exact, so the caller must pass the first frame's own value for the movie
    // to open.
    if (frame == firstFrame && OpenAviWriter(moviePath, block, framesPerSecond) != 0)
        return 0;
    if (WriteAviFrame(block) != 0)
        return 0;
    // Looks one step ahead: with a last frame of 10 and a step of 3, frame 9 closes the movie
    // because 12 is past the end.
    if (frame + frameStep > lastFrame)
        CloseAviWriter();
    return 1;
}

bool PlayMovie(const String& moviePath) {
    if (Host().PlayMovie(NativePath(moviePath).CStr()))
        return true;
    ShowMessage(FormatString1(LoadStringCopy(kStringAviCannotPlay), moviePath),
                kMessageInformation);
    return false;
}
