// The Tip of the Day dialog.
#include "shell/prefs/CTipDlg.h"

#include "framework/DataExchange.h"
#include "platform/UserMessages.h"
#include "platform/ids/ShellStringIds.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Runs the tip dialog: the tip source supplies a text and the start-up switch, which the
// constructor copies into members that DoDataExchange ties to the controls. ShowNextTip advances
// the source, copies the new text and refreshes the controls. The switch goes back to the source
// only through OnOK, so closing the dialog another way stores nothing. The heading is no control's
// text: paintEvent draws it over the area of a placeholder control.
constexpr int kHeading = 1198;
constexpr int kTipText = 1004;
constexpr int kShowOnStartUp = 1001;
constexpr int kNextTip = 1167;
constexpr int kBitmapSize = 40;

} // namespace

QImage TipHeadingBitmap() {
    QImage image(kBitmapSize, kBitmapSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A lit bulb: glass, glow strokes, screw base.
    painter.setPen(QPen(QColor(120, 100, 0), 1.2));
    painter.setBrush(QColor(255, 230, 80));
    painter.drawEllipse(QRectF(12, 6, 16, 16));
    QPainterPath neck;
    neck.moveTo(15, 19);
    neck.lineTo(17, 27);
    neck.lineTo(23, 27);
    neck.lineTo(25, 19);
    painter.drawPath(neck);
    painter.setPen(Qt::NoPen);
    // This patch has no pen, so it hides the part of the circle's outline that crosses the neck
    // and makes glass and neck look like one piece.
    painter.setBrush(QColor(255, 230, 80));
    painter.drawRect(QRectF(16, 17, 8, 8));
    painter.setBrush(QColor(140, 140, 150));
    // Rings start at 27.5, 30 and 32.5; each is 2 high, which leaves a gap of 0.5 between them.
    for (int ring = 0; ring < 3; ++ring)
        painter.drawRoundedRect(QRectF(16.5, 27.5 + ring * 2.5, 7, 2), 1, 1);
    painter.setPen(QPen(QColor(230, 170, 0), 1.5));
    painter.drawLine(QPointF(20, 1), QPointF(20, 4));
    painter.drawLine(QPointF(7, 7), QPointF(10, 9));
    painter.drawLine(QPointF(33, 7), QPointF(30, 9));
    painter.drawLine(QPointF(5, 15), QPointF(9, 15));
    painter.drawLine(QPointF(35, 15), QPointF(31, 15));
    return image;
}

CTipDlg::CTipDlg(const QString& folder, QWidget* parent)
    : CDialog(1546, parent), tips_(folder.toStdString()) {
    startUp_ = tips_.showAtStartUp ? 1 : 0;
    tip_ = tips_.Tip();
    OnCommand(kNextTip, [this] { ShowNextTip(); });
}

bool CTipDlg::OnInitDialog() {
    if (auto* text = qobject_cast<QLabel*>(GetDlgItem(kTipText))) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A label paints its palette's Window colour only with this switched on; without it the
        // white set below would not show.
        text->setAutoFillBackground(true);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, Qt::white);
        text->setPalette(palette);
    }
    CDialog::OnInitDialog();
    EnableItem(kNextTip, tips_.HasTips());
    return true;
}

void CTipDlg::DoDataExchange(CDataExchange& exchange) {
    DDX_Check(exchange, kShowOnStartUp, startUp_);
    DDX_Text(exchange, kTipText, tip_);
}

void CTipDlg::ShowNextTip() {
    tips_.ReadNextTip();
    tip_ = tips_.Tip();
    UpdateData(false);
    EnableItem(kNextTip, tips_.HasTips());
}

// The controls are read first because startUp_ holds the user's choice only after that; if reading
// fails, the dialog stays open and nothing is stored.
void CTipDlg::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(kIdOk);
    tips_.showAtStartUp = startUp_ != 0;
    tips_.StoreStartUp();
}

void CTipDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    QWidget* heading = GetDlgItem(kHeading);
    if (!heading)
        return;
    const QRect area = heading->geometry();
    QPainter painter(this);
    painter.fillRect(area, Qt::white);
    const QImage bitmap = TipHeadingBitmap();
    painter.drawImage(area.topLeft(), bitmap);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    // The text gets what the picture leaves of the width: a heading 200 wide gives a strip 160
    // wide, starting 40 from its left edge.
    const QRect strip(area.left() + bitmap.width(), area.top(), area.width() - bitmap.width(),
                      bitmap.height());
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(LoadStringText(kStringDidYouKnow)));
}
