// The list box's frame over its contents.
#include "framework/ListBoxControl.h"

#include <QPainter>
#include <QPixmap>

// Covers the whole list above its contents and scroll bars; the mouse passes through it.
class ListBoxControl::FrameOver : public QWidget {
public:
    explicit FrameOver(ListBoxControl& list) : QWidget(&list), list_(list) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The frame as the style draws it a pixel to the pixel, scaled smoothly onto the screen.
    void paintEvent(QPaintEvent*) override {
        QPixmap frame(size());
        frame.fill(Qt::transparent);
        {
            QPainter painter(&frame);
            list_.drawFrame(&painter);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), frame);
    }

private:
    ListBoxControl& list_;
};

ListBoxControl::ListBoxControl(QWidget* parent)
    : QListWidget(parent), frameOver_(new FrameOver(*this)) {
    frameOver_->raise();
}

void ListBoxControl::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    frameOver_->setGeometry(rect());
}
