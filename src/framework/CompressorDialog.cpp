// The compressor dialog's controls, the rules that enable them and the check of OK.
#include "framework/CompressorDialog.h"

#include "platform/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

// Shows the compression settings in controls, keeps the unusable ones disabled and turns the
// controls back into settings. The constructor fills the controls from the given settings, and
// each change of the compressor or a check box runs EnableControls. OK goes through accept, which
// refuses bad numbers in enabled edits; the caller then reads the result with Chosen. Numbers are
// scaled on the way in and scaled back on the way out, so an odd amount comes back rounded down.
constexpr int kCompressorQualityStep = 100; // "Quality" runs to 10000, the slider to 100
constexpr int kCompressorBytesPerKilobyte = 1024;
constexpr int kMostKeyFrameEvery = 0x7FFFFFFF;
// The most KB a second whose bytes still fit "Bytes".
constexpr int kMostKilobytesPerSecond = 0x7FFFFFFF / kCompressorBytesPerKilobyte;

// Zero or less means "not set" and gives an empty edit rather than a "0", which accept would
// refuse anyway.
QString CompressorNumberText(int value) {
    return value > 0 ? QString::number(value) : QString();
}

// The whole number in `edit`, 0 when there is none in 1 to `most`.
int CompressorEditValue(const QLineEdit& edit, int most) {
    bool ok = false;
    // Read as a wider type so that a number too large for int is refused by the bound and not cut
    // off. " 30 " gives 30; "12.5", "0" and an empty text give 0.
    const long long value = edit.text().trimmed().toLongLong(&ok);
    return ok && value >= 1 && value <= most ? static_cast<int>(value) : 0;
}

} // namespace

CompressorDialog::CompressorDialog(QWidget* owner, std::vector<CompressorChoice> choices,
                                   const CompressorSettings& settings)
    : QDialog(owner), choices_(std::move(choices)), settings_(settings) {
    setWindowTitle(QStringLiteral("Compression Options"));
    compressor_ = new QComboBox(this);
    int current = 0;
    // The loop has no early exit, so of several choices with the same handler the last is
    // selected.
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        compressor_->addItem(QString::fromStdString(choices_[i].name));
        if (choices_[i].handler == settings.handler)
            current = static_cast<int>(i);
    }
    compressor_->setCurrentIndex(current);
    quality_ = new QSlider(Qt::Horizontal, this);
    quality_->setRange(0, 100);
    // Whole steps only: a quality of 7550 sets the slider to 75, and Chosen returns 7500 even when
    // the slider was not moved.
    quality_->setValue(std::clamp(settings.quality / kCompressorQualityStep, 0, 100));
    keyFrameCheck_ = new QCheckBox(QStringLiteral("Key Frame Every"), this);
    keyFrameCheck_->setChecked(settings.keyFrameEvery > 0);
    keyFrameEdit_ = new QLineEdit(CompressorNumberText(settings.keyFrameEvery), this);
    dataRateCheck_ = new QCheckBox(QStringLiteral("Data Rate"), this);
    // The check stands for a rate above zero, and the edit shows it in whole KB: 1536 bytes show
    // as 1 and come back as 1024.
    dataRateCheck_->setChecked(settings.bytesPerSecond > 0);
    dataRateEdit_ = new QLineEdit(
        CompressorNumberText(settings.bytesPerSecond / kCompressorBytesPerKilobyte), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Compressor:"), this), 0, 0);
    grid->addWidget(compressor_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Compression Quality:"), this), 1, 0);
    grid->addWidget(quality_, 1, 1, 1, 2);
    grid->addWidget(keyFrameCheck_, 2, 0);
    grid->addWidget(keyFrameEdit_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("frames"), this), 2, 2);
    grid->addWidget(dataRateCheck_, 3, 0);
    grid->addWidget(dataRateEdit_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("KB/sec"), this), 3, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the controls are filled, so filling the list does not run
    // EnableControls on a half-built dialog. That is why it is called once by hand at the end.
    connect(compressor_, &QComboBox::currentIndexChanged, this, [this] { EnableControls(); });
    connect(keyFrameCheck_, &QCheckBox::toggled, this, [this] { EnableControls(); });
    connect(dataRateCheck_, &QCheckBox::toggled, this, [this] { EnableControls(); });
    EnableControls();
}

// Changes only what is enabled. Checks and texts stay as they were, so going back to an earlier
// compressor brings its controls back with their values.
void CompressorDialog::EnableControls() {
    const int index = compressor_->currentIndex();
    // An empty list has the current index -1, which disables all the settings controls.
    const bool known = index >= 0 && index < static_cast<int>(choices_.size());
    const bool compresses = known && choices_[index].compresses;
    const bool keyFrames = compresses && !choices_[index].keyFramesOnly;
    quality_->setEnabled(compresses);
    keyFrameCheck_->setEnabled(keyFrames);
    keyFrameEdit_->setEnabled(keyFrames && keyFrameCheck_->isChecked());
    dataRateCheck_->setEnabled(compresses);
    dataRateEdit_->setEnabled(compresses && dataRateCheck_->isChecked());
}

CompressorSettings CompressorDialog::Chosen() const {
    // Starting from the given settings carries over the fields that have no control here.
    CompressorSettings chosen = settings_;
    const int index = compressor_->currentIndex();
    if (index >= 0 && index < static_cast<int>(choices_.size()))
        chosen.handler = choices_[index].handler;
    chosen.quality = quality_->value() * kCompressorQualityStep;
    // Goes by the check, not by whether the control is enabled. A text without a valid number
    // gives 0, the same as unchecked.
    chosen.keyFrameEvery =
        keyFrameCheck_->isChecked() ? CompressorEditValue(*keyFrameEdit_, kMostKeyFrameEvery) : 0;
    // The bound of 2097151 KB keeps the product within int: 2097151 * 1024 is 2147482624.
    chosen.bytesPerSecond = dataRateCheck_->isChecked()
                                ? CompressorEditValue(*dataRateEdit_, kMostKilobytesPerSecond) *
                                      kCompressorBytesPerKilobyte
                                : 0;
    return chosen;
}

void CompressorDialog::accept() {
    struct Checked {
        QLineEdit* edit;
        int most;
    };
    // Checked from top to bottom, and the first bad edit ends the check, so one press of OK shows
    // at most one message.
    for (const Checked checked : {Checked{keyFrameEdit_, kMostKeyFrameEvery},
                                  Checked{dataRateEdit_, kMostKilobytesPerSecond}}) {
        // An edit is enabled only while its box is checked and the compressor can use it, so this
        // one test skips settings that are not in use.
        if (!checked.edit->isEnabled() || CompressorEditValue(*checked.edit, checked.most) > 0)
            continue;
        ShowMessageText("Please enter an integer between 1 and " + std::to_string(checked.most) +
                            ".",
                        kMessageExclamation);
        checked.edit->setFocus(Qt::OtherFocusReason);
        checked.edit->selectAll();
        return;
    }
    // Reached only when both edits passed; the base class then closes the dialog with the accepted
    // result.
    QDialog::accept();
}
