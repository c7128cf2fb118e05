// Files dropped on a window open as if named on the command line, one after the other.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QWidget;

class FileDropTarget : public QObject {
public:
    // Lets `window` take drops of local files, each handed to `open`.
    FileDropTarget(QWidget& window, std::function<void(const std::string& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string&)> open_;
};
