// libFuzzer target: the stored bar layout. A record is restored into a main window of the
// program's docks and bars only when the check takes it, as the check leaves it; the toolkit's
// restore must then neither crash, nor loop, nor draw a bar larger than the screen. The window
// returns to the seed's layout after each record.
#include "ScratchFolder.h"
#include "app/BarLayoutCheck.h"

#include <QApplication>
#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The names the program's docks and bars save their places under.
constexpr const char* kDocks[] = {"Bar59399", "Bar59400", "Bar59408", "Bar59409"};
constexpr const char* kBars[] = {"Bar59392", "Bar59396", "Bar59397", "Bar59398", "Bar59401"};

struct ScratchWindow {
    ScratchWindow() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a runtime folder from the session the toolkit makes one in the temporary
        // folder: the scratch folder serves, and goes at the end.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(FuzzScratchFolder().string()));
        static int argc = 1;
        static char name[] = "fuzz_bar_layout";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QTextEdit);
        const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                            Qt::BottomDockWidgetArea, Qt::TopDockWidgetArea};
        int area = 0;
        for (const char* dockName : kDocks) {
            auto* dock = new QDockWidget(QString::fromLatin1(dockName), window.get());
            dock->setObjectName(QString::fromLatin1(dockName));
            dock->setWidget(new QTextEdit);
            window->addDockWidget(areas[area++ % 4], dock);
        }
        for (const char* barName : kBars) {
            auto* bar = window->addToolBar(QString::fromLatin1(barName));
            bar->setObjectName(QString::fromLatin1(barName));
            bar->addAction(QStringLiteral("A"));
        }
        window->resize(1280, 800);
        window->show();
        initial = window->saveState();
    }

    std::unique_ptr<QApplication> application;
    std::unique_ptr<QMainWindow> window;
    QByteArray initial;
};

// Never destroyed: the toolkit's own statics are gone by the time the program's are.
ScratchWindow& Scratch() {
    static ScratchWindow* scratch = new ScratchWindow;
    return *scratch;
}

} // namespace

// The system's font configuration keeps what it caches for the life of the program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchWindow& scratch = Scratch();
    const QRect screen = scratch.window->screen()->geometry();
    const std::optional<std::string> record =
        RestorableBarLayout(std::string_view(reinterpret_cast<const char*>(data), size),
                            {screen.x(), screen.y(), screen.width(), screen.height()});
    if (!record)
        return 0;
    scratch.window->restoreState(QByteArray(record->data(), qsizetype(record->size())));
    QApplication::processEvents();
    if (!scratch.window->restoreState(scratch.initial))
        std::abort();
    return 0;
}
