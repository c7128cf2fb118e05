// "Compression Options": the compressor of movies chosen from a list, with its quality, key
// frame and data rate settings. Controls that the chosen compressor cannot use are disabled.
#pragma once

#include "platform/HostServices.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

class CompressorDialog : public QDialog {
public:
    // Starts on the choice of `settings.handler` (the first when none has it).
    CompressorDialog(QWidget* owner, std::vector<CompressorChoice> choices,
                     const CompressorSettings& settings);

    // The settings as the dialog shows them: the chosen handler, quality 100 a slider step,
    // key frames every so many frames (0 unchecked) and the data rate in bytes a second
    // (1024 a KB, 0 unchecked); flags as given.
    CompressorSettings Chosen() const;

    QComboBox& CompressorBox() const { return *compressor_; }
    QSlider& QualitySlider() const { return *quality_; }
    QCheckBox& KeyFrameCheck() const { return *keyFrameCheck_; }
    QLineEdit& KeyFrameEdit() const { return *keyFrameEdit_; }
    QCheckBox& DataRateCheck() const { return *dataRateCheck_; }
    QLineEdit& DataRateEdit() const { return *dataRateEdit_; }

    // OK: a checked edit must hold a whole number in its range, or its message shows and the
    // dialog stays open.
    void accept() override;

private:
    void EnableControls();

    std::vector<CompressorChoice> choices_;
    CompressorSettings settings_;
    QComboBox* compressor_ = nullptr;
    QSlider* quality_ = nullptr;
    QCheckBox* keyFrameCheck_ = nullptr;
    QLineEdit* keyFrameEdit_ = nullptr;
    QCheckBox* dataRateCheck_ = nullptr;
    QLineEdit* dataRateEdit_ = nullptr;
};
