// Button and pane pictures: the desktop icon theme's picture where a command has a standard icon
// name, a drawn pictogram for the rest and wherever the theme has none.
#include "shell/frame/BarBitmaps.h"

#include "shell/frame/ButtonPictograms.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <optional>
#include <vector>

namespace {

// The picture of one button image: the theme's icon of that name, else the pictogram.
struct ButtonPicture {
    const char* themeName; // null: always drawn
    Pictogram drawn;
};

// The Tools bitmap's images after the first belong to the editors' tool buttons; an image no
// button uses yet shows a plain mark of its own.
constexpr int kToolsBitmapImages = 34;

// An entry's place in its table is its image index in the strip, so inserting or moving one shifts
// the pictures of the buttons after it. The tables are static, so the returned pointer stays valid
// for the whole run; an unknown id gives null.
const std::vector<ButtonPicture>* PicturesOf(int id) {
    static const std::vector<ButtonPicture> standard = {
        {"document-new", Pictogram::NewPage},   {"document-open", Pictogram::OpenFolder},
        {"document-save", Pictogram::SaveDisk}, {"edit-cut", Pictogram::Scissors},
        {"edit-copy", Pictogram::CopyPages},    {"edit-paste", Pictogram::Clipboard},
        {"edit-undo", Pictogram::UndoArrow},    {"edit-redo", Pictogram::RedoArrow},
        {nullptr, Pictogram::RenderSphere},     {nullptr, Pictogram::ProgressiveRender},
        {nullptr, Pictogram::RenderToFile},     {"help-contents", Pictogram::ContextHelp}};
    // Only image 0 is listed; ToolBarBitmap draws the remaining ones by index.
    static const std::vector<ButtonPicture> tools = {{nullptr, Pictogram::EditPointer}};
    static const std::vector<ButtonPicture> mode = {{nullptr, Pictogram::DirectingCamera},
                                                    {nullptr, Pictogram::ModelingSpline},
                                                    {nullptr, Pictogram::Bone},
                                                    {nullptr, Pictogram::Muscle},
                                                    {nullptr, Pictogram::SkeletalChain}};
    static const std::vector<ButtonPicture> manipulator = {
        {nullptr, Pictogram::StandardPointer}, {nullptr, Pictogram::TranslateArrows},
        {nullptr, Pictogram::ScaleCorners},    {nullptr, Pictogram::RotateCircle},
        {nullptr, Pictogram::WorldGlobe},      {nullptr, Pictogram::SnapGrid},
        {nullptr, Pictogram::BiasHandles}};
    static const std::vector<ButtonPicture> navigation = {{nullptr, Pictogram::MoveHand},
                                                          {"zoom-in", Pictogram::ZoomLens},
                                                          {nullptr, Pictogram::TurnOrbit}};
    // The Frame bar: keying options, Make Keyframe, the scrubber's and the edit's places, steps.
    static const std::vector<ButtonPicture> frame = {{nullptr, Pictogram::TranslateArrows},
                                                     {nullptr, Pictogram::ScaleCorners},
                                                     {nullptr, Pictogram::RotateCircle},
                                                     {nullptr, Pictogram::Muscle},
                                                     {nullptr, Pictogram::Bone},
                                                     {nullptr, Pictogram::SkeletalChain},
                                                     {nullptr, Pictogram::ModelingSpline},
                                                     {nullptr, Pictogram::DirectingCamera},
                                                     {nullptr, Pictogram::MakeKeyframe},
                                                     {nullptr, Pictogram::FrameScrubber},
                                                     {nullptr, Pictogram::PreviousKeyframe},
                                                     {nullptr, Pictogram::PreviousFrame},
                                                     {nullptr, Pictogram::FrameNumber},
                                                     {nullptr, Pictogram::NextFrame},
                                                     {nullptr, Pictogram::NextKeyframe}};
    switch (id) {
    case 181:
        return &frame;
    case 133:
        return &standard;
    case 130:
        return &tools;
    case 132:
        return &mode;
    case 265:
        return &manipulator;
    case 136:
        return &navigation;
    default:
        return nullptr;
    }
}

// Off a desktop session the icon theme is unset and its folders unknown: the theme folders of
// the system's data folders are searched then, with the theme the setup installs.
void FindIconThemeOnce() {
    // The initializer of a static local runs once, on the first call, so the folder search is not
    // repeated for each picture. The value itself carries nothing.
    static const bool found = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        // A theme that is already set stays in charge, and Adwaita only fills in the icons it
        // lacks; without one, Adwaita becomes the theme itself.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        else
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)found;
}

std::optional<QPixmap> ThemePicture(const char* name) {
    // Pictures that are always drawn leave before the theme folders are looked up.
    if (!name)
        return std::nullopt;
    // Has to come before the first fromTheme call, which relies on the search paths and theme name
    // set there.
    FindIconThemeOnce();
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    const QPixmap picture =
        icon.isNull() ? QPixmap() : icon.pixmap(QSize(kButtonImageWidth, kButtonImageHeight));
    // An unknown icon and one that yields no pixmap end alike, so DrawPicture has a single case in
    // which to fall back on the pictogram.
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

QImage EmptyStrip(int images) {
    QImage strip(kButtonImageWidth * images, kButtonImageHeight,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels; without the fill, the gaps between the drawn
    // shapes would show whatever was in memory.
    strip.fill(Qt::transparent);
    return strip;
}

QRect ImageBox(int index) {
    // Images stand side by side in one row: index 0 starts at the left edge, index 3 three image
    // widths further on.
    return QRect(index * kButtonImageWidth, 0, kButtonImageWidth, kButtonImageHeight);
}

void DrawPicture(QPainter& painter, const QRect& box, const ButtonPicture& picture) {
    if (const std::optional<QPixmap> themed = ThemePicture(picture.themeName)) {
        // Measured in device-independent units, as the painter's coordinates are, because a pixmap
        // for a dense screen has more pixels than it covers. The theme may also give a smaller
        // picture than asked for, hence the centring: one 16 wide in a box 20 wide starts 2 in
        // from the left.
        const QSize size = themed->deviceIndependentSize().toSize();
        painter.drawPixmap(box.x() + (box.width() - size.width()) / 2,
                           box.y() + (box.height() - size.height()) / 2, *themed);
        return;
    }
    DrawPictogram(painter, box, picture.drawn);
}

// A status pane's icon: a small tile with its mark.
QIcon PaneIcon(const char* mark, QRgb colour) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box(0, 0, 16, 16);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor::fromRgba(colour));
    // Moving the edges in by 1 and 2 turns the 16 by 16 box into 13 by 13 at (1, 1), which leaves
    // room for the outline inside the pixmap.
    painter.drawRoundedRect(box.adjusted(1, 1, -2, -2), 2, 2);
    QFont font = painter.font();
    // 16 less 5 gives letters 11 pixels high, which fit the 13 pixel tile.
    font.setPixelSize(box.height() - 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(1, 1, -2, -2), Qt::AlignCenter, QString::fromUtf8(mark));
    // Painting must be finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

} // namespace

QImage ToolBarBitmap(int id) {
    const std::vector<ButtonPicture>* pictures = PicturesOf(id);
    // An unknown id gives a null image, which callers can tell from a strip.
    if (!pictures)
        return {};
    // The Tools strip has a fixed 34 images although its table holds one; the others are as long
    // as their tables.
    const int count = id == 130 ? kToolsBitmapImages : static_cast<int>(pictures->size());
    QImage strip = EmptyStrip(count);
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i) {
        // For the Tools strip, image 0 comes from the table and images 1 to 33 go to
        // DrawToolsPictogram by strip index. Where that returns false, a plain mark is drawn,
        // numbered from the end of the table: image 5 gets mark 4. The other strips never leave
        // the first branch.
        if (i < static_cast<int>(pictures->size()))
            DrawPicture(painter, ImageBox(i), (*pictures)[static_cast<std::size_t>(i)]);
        else if (!DrawToolsPictogram(painter, ImageBox(i), i))
            DrawPlainMark(painter, ImageBox(i), i - static_cast<int>(pictures->size()));
    }
    return strip;
}

QIcon StatusPaneIcon(int id) {
    // Pan across and up, the three angles, the zoom.
    switch (id) {
    // The colours are alpha, red, green, blue with full alpha, so the tiles are opaque: the three
    // angles get a red, a green and a blue tint, the other panes grey. An unlisted id gives a null
    // icon.
    case 405:
        return PaneIcon("\u2194", 0xffe0e0e0);
    case 406:
        return PaneIcon("\u2195", 0xffe0e0e0);
    case 269:
        return PaneIcon("x", 0xfff0c0c0);
    case 403:
        return PaneIcon("y", 0xffc0f0c0);
    case 404:
        return PaneIcon("z", 0xffc0c0f0);
    case 407:
        return PaneIcon("%", 0xffe0e0e0);
    default:
        return {};
    }
}
