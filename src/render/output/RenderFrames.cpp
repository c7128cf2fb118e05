// Rendering a frame range to files: each frame rendered, resolved when final, shown in the
// panel's image window and written as a numbered Targa file or appended to one AVI movie.
#include "display/GABuffer.h"
#include "foundation/StringMessages.h"
#include "foundation/SystemMemory.h"
#include "images/AviWriter.h"
#include "images/DibBlock.h"
#include "images/FrameFileName.h"
#include "images/ImageBuffer.h"
#include "images/TargaStreamWriter.h"
#include "platform/ids/StringIds.h"
#include "render/final/PatchPass.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderFilePanel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr const char* kUnableToWrite = "Unable to write %1.";
constexpr int kEmptyRectLow = 32000;
constexpr int kEmptyRectHigh = -32000;

// The loop runs on the render worker, which must never wait for the user-interface thread: its
// messages are handed over and shown there.
void Report(const String& text) {
    Host().PostMessage(text.CStr(), kMessageInformation, LoadStringCopy(kStringAppTitle).CStr());
}

struct ImageDeleter {
    void operator()(ImageBuffer* image) const { delete image; }
};
using OutputImage = std::unique_ptr<ImageBuffer, ImageDeleter>;

struct DibDeleter {
    void operator()(DibBlock* block) const { FreeDib(block); }
};
using Dib = std::unique_ptr<DibBlock, DibDeleter>;

// One colour byte under the output gamma. A gamma that gives no number (or an endless one at
// byte 0) saturates instead of overflowing the conversion.
std::uint8_t GammaCorrected(std::uint8_t byte, float gamma) {
    const double value = std::pow(byte / 255.0, static_cast<double>(gamma)) * 255.0 + 0.5;
    if (!(value < 255.0))
        return 255;
    return static_cast<std::uint8_t>(std::max(value, 0.0));
}

} // namespace

int RenderFileInfo::RenderToFiles(const RenderInfo& source, float viewTime) {
    if (!PrepareRenderToFiles(source, viewTime))
        return 0;
    return RenderPreparedFrames();
}

bool RenderFileInfo::PrepareRenderToFiles(const RenderInfo& source, float viewTime) {
    // A failure before the range starts must not leave an earlier render's success behind.
    SetOptions(kRenderFileSucceeded, false);
    // A final frame is made in the frame buffer and shown and written from there: the render
    // buffer's picture would only cost its memory and its clearing. Without a buffer the
    // device is not there and nothing starts, as for any other frame.
    if (HasFlag(kRenderFinal)) {
        if (!renderBuffer)
            return false;
        SetClipRect(0, 0, width - 1, height - 1);
    } else if (!SetViewRect(0, 0, width - 1, height - 1)) {
        return false;
    }
    CopySourceView(source, viewTime);
    return true;
}

int RenderFileInfo::RenderPreparedFrames() {
    const int answer = RenderFrames(1, 1);
    SetOptions(kRenderFileSucceeded, (answer & 1) != 0);
    return answer;
}

int RenderFileInfo::RenderFrames(int writeFiles, int redrawWindow) {
    if (!writeFiles && !panel->showRender)
        return 1;
    if (!PrepareStreakBlur())
        return 0;

    // Several workers fill the pools faster than some machines fault fresh pages in: a thread
    // of its own keeps a few ready, so that the workers seldom wait on one.
    const FreshPageReserve pagesReady(PassWorkerCount(*this) > 1 ? FreshPageReserve::kForWorkers
                                                                 : 0);
    const bool final = HasFlag(kRenderFinal);
    const bool streak = GetBlurType() == 1;
    const bool targa = writeFiles && fileFormat == kRenderFileTarga;
    const bool movie = writeFiles && fileFormat == kRenderFileAvi;
    const bool withAlpha = HasOption(kRenderFileAlphaBuffer);
    // The profile and the Output page hold the step to 1 and above; a step set by other code
    // must not stall the loop either.
    const auto step = std::max<std::int32_t>(stepFrame, 1);

    int answer = 1;
    OutputImage output;
    if (targa) {
        output.reset(new ImageBuffer);
        if (!output) {
            Report(LoadStringCopy(kStringOutOfMemory));
            answer = 0;
        } else {
            if (final)
                output->gamma = gammaCorrection;
            output->flags |= kImagePremultiplied;
        }
    }
    // The output's rows are taken when the first frame is written, not before it is rendered.
    // A final frame's file is written from the frame buffer's packed pixels instead: the output
    // then holds only the file's settings. False, reported, when they cannot be had.
    auto takeOutputRows = [&] {
        if (output->rows || output->Allocate(width, height, 4, nullptr))
            return true;
        Report(LoadStringCopy(kStringOutOfMemory));
        return false;
    };

    // The output image's file under the frame's numbered name.
    auto startTarga = [&](float frame) {
        return std::make_unique<TargaStreamWriter>(
            *output, MakeFrameFileName(fileName, static_cast<int>(frame)), withAlpha);
    };
    // Writes the rest of the output image's file; false, reported, when it could not be written.
    auto writeTarga = [&](float frame, TargaStreamWriter& file) {
        const ColorBytes background = backgroundColor;
        std::uint8_t bytes[3] = {background[0], background[1], background[2]};
        if (final && gammaCorrection != 1.0f) {
            for (std::uint8_t& byte : bytes)
                byte = GammaCorrected(byte, gammaCorrection);
        }
        output->backgroundColor = bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                  static_cast<std::uint32_t>(background[3]) << 24;
        if (file.Finish(PassWorkerCount(*this)))
            return true;
        Report(FormatString1(kUnableToWrite, MakeFrameFileName(fileName, static_cast<int>(frame))));
        return false;
    };
    auto writeMovieFrame = [&](float frame, const DibBlock& block) {
        return WriteMovieFrame(std::trunc(frame), startFrame, endFrame, step, framesPerSecond,
                               fileName, block) != 0;
    };

    for (float frame = startFrame; answer == 1; frame += step) {
        if (frame > endFrame || IsAborted())
            break;
        panel->BeginFrameStatus(*this);
        time = frame;
        if (!final) {
            dirtyRect = UnionOf(dirtyRect, {clipLeft, clipRight, clipTop, clipBottom});
            previousDirtyRect = UnionOf(previousDirtyRect, dirtyRect);
            presentedRect = dirtyRect;
            dirtyRect = {kEmptyRectLow, kEmptyRectHigh, kEmptyRectLow, kEmptyRectHigh};
            ClearBuffer();
        }
        const int rendered = RenderScene(nullptr, 1, RenderKind::kWhole);
        if (rendered != kRenderDrawn) {
            // A frame stopped part way is neither shown nor written.
            answer = rendered == kRenderStopped ? 1 : 0;
            break;
        }

        // The user may switch the window off meanwhile; one frame sees one answer.
        const bool show = panel->showRender;
        if (final) {
            const bool accumulate = streak && frame != startFrame;
            const bool makeImage = show || movie || streak;
            frameBuffer.ReduceFragments(PassWorkerCount(*this), IsDithered());
            // The file is coded and written as the resolve finishes its rows, on its workers.
            std::unique_ptr<TargaStreamWriter> file;
            std::function<void(int)> rowsFinal;
            if (output) {
                const std::uint32_t* const* pixels =
                    frameBuffer.TakePackedRows(PassWorkerCount(*this));
                if (!pixels) {
                    Report(LoadStringCopy(kStringOutOfMemory));
                    answer = 0;
                    break;
                }
                file = std::make_unique<TargaStreamWriter>(
                    *output, pixels, frameBuffer.Width(), frameBuffer.Height(),
                    MakeFrameFileName(fileName, static_cast<int>(frame)), withAlpha);
                rowsFinal = [&file](int rows) { file->RowsFinal(rows); };
            }
            if (!frameBuffer.WriteResolved(makeImage, output.get(), IsDithered(), accumulate,
                                           PassWorkerCount(*this), rowsFinal, output != nullptr)) {
                answer = 0;
                break;
            }
            if (show) {
                panel->DrawIntoImageWindow(
                    [this](GABuffer& buffer) { buffer.DrawDIB(&frameBuffer); });
                panel->InvalidateImageWindow();
            }
            if (output && !writeTarga(frame, *file)) {
                answer = 0;
                break;
            }
            if (movie && (!frameBuffer.Image() || !writeMovieFrame(frame, *frameBuffer.Image()))) {
                frameBuffer.FreeImage();
                answer = 0;
                break;
            }
            if (!streak)
                frameBuffer.FreeImage();
        } else {
            if (show) {
                panel->DrawIntoImageWindow([this](GABuffer& buffer) {
                    if (renderBuffer)
                        buffer.CopyRect({0, 0, width, height}, renderBuffer);
                });
                if (redrawWindow)
                    panel->InvalidateImageWindow();
            }
            if ((output || movie) && !renderBuffer) {
                answer = 0;
                break;
            }
            if (output) {
                if (!takeOutputRows()) {
                    answer = 0;
                    break;
                }
                renderBuffer->ReadToChannels(output.get());
                if (!writeTarga(frame, *startTarga(frame))) {
                    answer = 0;
                    break;
                }
            }
            if (movie) {
                Dib block(AllocDib24(width, height));
                if (!block) {
                    Report(LoadStringCopy(kStringOutOfMemory));
                    answer = 0;
                    break;
                }
                if (!renderBuffer->ReadToDIB(block.get()) || !writeMovieFrame(frame, *block)) {
                    answer = 0;
                    break;
                }
            }
        }
        if (!HasFlag(kRenderAbort))
            panel->EndFrameStatus(*this);
    }

    output.reset();
    if (final && !streak)
        frameBuffer.FreeImage();
    // A stopped or failed range still leaves a playable movie of the frames written so far.
    if (movie && IsAviWriterOpen())
        CloseAviWriter();
    ReleaseRenderCaches();
    return answer;
}
