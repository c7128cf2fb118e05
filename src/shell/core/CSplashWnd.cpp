// The start-up window.
#include "shell/core/CSplashWnd.h"

#include "platform/UserMessages.h"
#include "platform/ids/StringIds.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

// Paints a fixed picture of title and version once, while the base class is being constructed, and
// later puts it on screen without waiting for the normal event loop. The pixmap is larger than
// kWidth by kHeight by twice kShadow each way, 368 by 168. Since a QPixmap is built in the
// constructor, the QApplication must exist before the window is created.
constexpr int kWidth = 360;
constexpr int kHeight = 160;
constexpr int kShadow = 4;

// The picture framed in black, with a dark grey shadow along its right and bottom edges.
QPixmap SplashPicture() {
    QPixmap picture(kWidth + 2 * kShadow, kHeight + 2 * kShadow);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    // The strips cover x 360 to 363 and y 160 to 163. Each starts kShadow in, so the shadow looks
    // shifted down and right, and they overlap in the corner.
    painter.fillRect(kWidth, kShadow, kShadow, kHeight, Qt::darkGray);
    painter.fillRect(kShadow, kHeight, kWidth, kShadow, Qt::darkGray);
    painter.fillRect(2, 2, kWidth - 4, kHeight - 4, QColor(0, 128, 128));
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, kWidth - 4, kHeight - 4);
    QFont font = painter.font();
    font.setPointSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 30, kWidth - 4, 40), Qt::AlignCenter,
                     QString::fromStdString(LoadStringText(kStringAppTitle)));
    font.setPointSize(10);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 80, kWidth - 4, 30), Qt::AlignCenter,
                     QStringLiteral("Version ") + QStringLiteral(VESK_VERSION));
    return picture;
}

} // namespace

CSplashWnd::CSplashWnd() : QSplashScreen(SplashPicture()) {
    setObjectName(QStringLiteral("Splash"));
}

void CSplashWnd::ShowNow() {
    show();
    repaint();
    // Lets pending window and paint events through before the caller goes on. User input is not
    // lost: it stays queued for a later pass.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
