// The project tree's pictures, drawn as small pictograms without anti-aliasing (the mask colour
// must stay exact round each picture).
#include "shell/project/TreeImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <memory>

namespace {

// Paints the tree's pictures in code as one wide strip and cuts that strip into separate
// transparent images. For each index, TreeImageBitmap takes a description from LookOf and has
// DrawPicture paint it into its own 16 x 16 cell on the mask colour; the TreeImageList constructor
// then slices the strip and makes that colour transparent. CreateTreeImageList runs both steps and
// stores the result in the single shared list, so it has to come before the two getters are of
// use. An image's position in the strip is its index in the list.
enum class Picture {
    Blank,
    Document,
    Model,
    Bones,
    Action,
    Decal,
    Globe,
    Rotoscope,
    Channel,
    ChannelItem,
    Constraint,
    Folder,
    Camera,
    Light,
    Null,
    Project,
    Material,
    Turbulence,
    Blobby,
    Path,
    Chor,
    Stamp,
    DopeSheet,
};

// What folders carry on their front to tell them apart.
enum class FolderMark { None, Model, Action, Material, Channel };

// The defaults describe an empty cell, which is what LookOf returns for an index without a case.
struct ImageLook {
    Picture picture = Picture::Blank;
    QRgb colour = 0;
    bool fileBadge = false; // the kind keeps the object in a file of its own
    FolderMark mark = FolderMark::None;
};

// Indices no kind answers (material nodes draw their own previews later) stay blank.
constexpr int kImageCount = 47;

// Maps a strip position to its look. Some pairs, such as 1 and 42, differ only in the file badge;
// others, such as 17 and 20, reuse a picture in another colour. An index without a case, such as
// 4, stays blank. A new case must lie below kImageCount, or TreeImageBitmap does not reach it.
ImageLook LookOf(int index) {
    switch (index) {
    case 0:
        return {Picture::Document, 0xff808080};
    case 1:
        return {Picture::Model, 0xff2060d0};
    case 42:
        return {Picture::Model, 0xff2060d0, true};
    case 2:
        return {Picture::Bones, 0xffb08040};
    case 3:
        return {Picture::Action, 0xffc02020};
    case 43:
        return {Picture::Action, 0xffc02020, true};
    case 5:
        return {Picture::Decal, 0xffe08000};
    case 6:
        return {Picture::Globe, 0xff00a0c0};
    case 7:
        return {Picture::Rotoscope, 0xff8040a0};
    case 9:
        return {Picture::Channel, 0xff207020};
    case 10:
        return {Picture::ChannelItem, 0xff20a020};
    case 11:
        return {Picture::Constraint, 0xff506080};
    case 12:
        // The badge flag is spelled out because the mark comes after it in ImageLook.
        return {Picture::Folder, 0xffe0c040, false, FolderMark::Model};
    case 13:
        return {Picture::Folder, 0xffe0c040, false, FolderMark::Action};
    case 14:
        return {Picture::Folder, 0xffe0c040, false, FolderMark::Material};
    case 25:
        return {Picture::Folder, 0xffe0c040, false, FolderMark::Channel};
    case 15:
        return {Picture::Model, 0xff008080};
    case 16:
        return {Picture::Action, 0xffe06000};
    case 17:
        return {Picture::Camera, 0xff404040};
    case 20:
        return {Picture::Camera, 0xff2050b0};
    case 18:
        return {Picture::Light, 0xffe0d000};
    case 21:
        return {Picture::Light, 0xffe08000};
    case 19:
        return {Picture::Null, 0xffc000c0};
    case 22:
        return {Picture::Null, 0xff2050b0};
    case 24:
        return {Picture::Project, 0xff905020};
    case 29:
        return {Picture::Material, 0xffd03030};
    case 44:
        return {Picture::Material, 0xffd03030, true};
    case 30:
        return {Picture::Material, 0xff8040c0};
    case 36:
        return {Picture::Turbulence, 0xff6080a0};
    case 38:
        return {Picture::Blobby, 0xff40a060};
    case 40:
        return {Picture::Path, 0xff2080c0};
    case 41:
        return {Picture::Chor, 0xff303030, true};
    case 45:
        return {Picture::Stamp, 0xffa04000};
    case 46:
        return {Picture::DopeSheet, 0xff406040};
    default:
        return {};
    }
}

void DrawFolder(QPainter& p, QColor colour, FolderMark mark) {
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // The outline adds a pixel to the width and height, so the body covers x 1 to 14 and y 4 to
    // 13; the marks below have to fit inside it.
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
    switch (mark) {
    case FolderMark::Model:
        // QColor built from a plain RGB number ignores the alpha byte and is opaque. The marks
        // repeat the colours that LookOf gives to indices 1, 3, 29 and 9, so a change of colour
        // there needs one here too.
        p.fillRect(7, 6, 3, 3, QColor(0x2060d0));
        p.fillRect(6, 9, 5, 2, QColor(0x2060d0));
        break;
    case FolderMark::Action:
        p.setPen(QColor(0xc02020));
        p.drawLine(4, 11, 7, 6);
        p.drawLine(7, 6, 11, 10);
        break;
    case FolderMark::Material:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd03030));
        p.drawEllipse(5, 6, 5, 5);
        break;
    case FolderMark::Channel:
        p.setPen(QColor(0x207020));
        p.drawLine(3, 9, 5, 6);
        p.drawLine(5, 6, 8, 11);
        p.drawLine(8, 11, 11, 7);
        break;
    case FolderMark::None:
        break;
    }
}

void DrawPicture(QPainter& p, const ImageLook& look) {
    // No picture may paint with the exact mask colour, because the TreeImageList constructor would
    // turn those pixels transparent as well.
    const QColor colour = QColor::fromRgba(look.colour);
    // darker(170) divides the brightness by 1.7: for 0x2060d0 the strongest channel falls from 208
    // to about 122.
    const QColor ink = colour.darker(170);
    // This pen and brush are what each case starts from. Cases change them without putting them
    // back, since TreeImageBitmap restores the painter after each picture.
    p.setPen(ink);
    p.setBrush(colour);
    switch (look.picture) {
    case Picture::Blank:
        break;
    case Picture::Document:
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 9, 13);
        p.drawLine(5, 4, 10, 4);
        p.drawLine(5, 7, 10, 7);
        p.drawLine(5, 10, 10, 10);
        break;
    case Picture::Model:
        p.drawEllipse(6, 0, 4, 4);
        p.drawRect(5, 5, 6, 5);
        p.drawLine(5, 6, 2, 9);
        p.drawLine(11, 6, 14, 9);
        p.drawLine(6, 10, 5, 15);
        p.drawLine(10, 10, 11, 15);
        break;
    case Picture::Bones:
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(5, 7), QPoint(7, 12)}));
        p.drawPolygon(QPolygon({QPoint(7, 12), QPoint(10, 3), QPoint(12, 8)}));
        break;
    case Picture::Action:
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 13, 11);
        p.setPen(QPen(colour, 2));
        p.drawLine(3, 11, 6, 5);
        p.drawLine(6, 5, 9, 9);
        p.drawLine(9, 9, 12, 4);
        break;
    case Picture::Decal:
        p.drawRect(2, 2, 11, 11);
        p.fillRect(4, 4, 4, 4, Qt::white);
        p.fillRect(8, 8, 4, 4, Qt::white);
        break;
    case Picture::Globe:
        p.drawEllipse(1, 1, 13, 13);
        // Without this, the narrow ellipse would be filled and its area painted over again instead
        // of just being outlined.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(5, 1, 5, 13);
        p.drawLine(1, 7, 14, 7);
        break;
    case Picture::Rotoscope:
        p.drawRect(1, 1, 13, 13);
        p.fillRect(4, 4, 8, 8, QColor(0xa0d0ff));
        p.fillRect(4, 9, 8, 3, QColor(0x40a040));
        break;
    case Picture::Channel:
        p.setPen(QPen(colour, 2));
        p.drawLine(1, 11, 4, 4);
        p.drawLine(4, 4, 8, 12);
        p.drawLine(8, 12, 11, 4);
        p.drawLine(11, 4, 14, 9);
        break;
    case Picture::ChannelItem:
        p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(13, 7), QPoint(7, 13), QPoint(1, 7)}));
        break;
    case Picture::Constraint:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2));
        p.drawEllipse(1, 4, 7, 6);
        p.drawEllipse(7, 4, 7, 6);
        break;
    case Picture::Folder:
        DrawFolder(p, colour, look.mark);
        break;
    case Picture::Camera:
        p.drawRect(1, 5, 9, 7);
        p.drawPolygon(QPolygon({QPoint(10, 8), QPoint(14, 5), QPoint(14, 12)}));
        p.drawEllipse(2, 1, 3, 3);
        p.drawEllipse(6, 1, 3, 3);
        break;
    case Picture::Light:
        p.drawEllipse(3, 1, 9, 9);
        p.setBrush(QColor(0x808080));
        p.drawRect(5, 10, 5, 4);
        break;
    case Picture::Null:
        p.setPen(QPen(colour, 2));
        p.drawLine(7, 1, 7, 14);
        p.drawLine(1, 7, 14, 7);
        p.drawLine(3, 3, 12, 12);
        break;
    case Picture::Project:
        p.drawRect(1, 4, 13, 10);
        p.setBrush(Qt::NoBrush);
        p.drawRect(5, 2, 5, 2);
        // fillRect, unlike drawRect, covers exactly its size: x 2 to 13 lies just inside the
        // outline at 1 and 14.
        p.fillRect(2, 8, 12, 2, colour.lighter(150));
        break;
    case Picture::Material:
        p.drawEllipse(1, 1, 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(4, 3, 3, 3);
        break;
    case Picture::Turbulence:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2));
        // Arc angles count in sixteenths of a degree, anticlockwise from three o'clock. The outer
        // arc runs three quarters round from there, the inner one three quarters round from twelve
        // o'clock.
        p.drawArc(2, 2, 11, 11, 0, 270 * 16);
        p.drawArc(5, 5, 5, 5, 90 * 16, 270 * 16);
        break;
    case Picture::Blobby:
        p.drawEllipse(1, 3, 7, 7);
        p.drawEllipse(6, 6, 8, 8);
        p.drawEllipse(7, 0, 6, 6);
        break;
    case Picture::Path:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2));
        p.drawLine(1, 13, 5, 5);
        p.drawLine(5, 5, 10, 10);
        p.drawLine(10, 10, 14, 2);
        // The 3 x 3 squares are centred on the two ends of the line, (1, 13) and (14, 2).
        p.fillRect(0, 12, 3, 3, ink);
        p.fillRect(13, 1, 3, 3, ink);
        break;
    case Picture::Chor:
        p.drawRect(1, 5, 13, 9);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(13, 1), QPoint(14, 3), QPoint(2, 7)}));
        break;
    case Picture::Stamp:
        p.drawRect(5, 1, 5, 7);
        p.drawRect(2, 8, 11, 3);
        p.fillRect(2, 12, 12, 2, ink);
        break;
    case Picture::DopeSheet:
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 13, 13);
        // Gives grid lines at 5, 9 and 13; the frame already supplies those at 1 and 14.
        for (int x = 5; x < 14; x += 4)
            p.drawLine(x, 1, x, 14);
        for (int y = 5; y < 14; y += 4)
            p.drawLine(1, y, 14, y);
        // Fills pixels 6 to 8 both ways, exactly the cell between the grid lines at 5 and 9.
        p.fillRect(6, 6, 3, 3, colour);
        break;
    }
    if (look.fileBadge) {
        // A small page in the lower right corner: the object lives in a file of its own.
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        // With its outline the page covers x 9 to 15 and y 8 to 15, right up to the cell's edge.
        // It is drawn after the picture so that it lies on top.
        p.drawRect(9, 8, 6, 7);
        p.drawLine(11, 10, 13, 10);
        p.drawLine(11, 12, 13, 12);
    }
}

// Returns a reference to the owning pointer itself, so that CreateTreeImageList can replace the
// list. The pointer is null until then.
std::unique_ptr<TreeImageList>& TheList() {
    static std::unique_ptr<TreeImageList> list;
    return list;
}

} // namespace

QImage TreeImageBitmap() {
    // 47 cells of 16 pixels make a strip 752 wide. The format has no transparency, which is why
    // the background is the mask colour.
    QImage bitmap(kTreeImageSize * kImageCount, kTreeImageSize, QImage::Format_RGB32);
    bitmap.fill(kTreeImageMaskColour);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int index = 0; index < kImageCount; ++index) {
        // Each cell is painted in its own coordinates from 0 to 15; index 3, for example, starts
        // at x 48. The clip is set after the translation so that it follows the cell, and it stops
        // wide pens from spilling into a neighbour. restore() undoes translation, clip, pen and
        // brush together.
        painter.save();
        painter.translate(index * kTreeImageSize, 0);
        painter.setClipRect(0, 0, kTreeImageSize, kTreeImageSize);
        DrawPicture(painter, LookOf(index));
        painter.restore();
    }
    return bitmap;
}

TreeImageList::TreeImageList(const QImage& bitmap) {
    // Only whole cells are taken: a bitmap 40 wide gives two images and its last 8 columns are
    // dropped. A null bitmap has width 0 and gives an empty list.
    for (int x = 0; x + kTreeImageSize <= bitmap.width(); x += kTreeImageSize) {
        // The conversion comes first because the pixels need an alpha channel before they can be
        // made transparent. It also gives strip pixels the alpha 0xff, which the exact comparison
        // with the mask colour below relies on.
        QImage image = bitmap.copy(x, 0, kTreeImageSize, kTreeImageSize)
                           .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int i = 0; i < image.width(); ++i)
                if (row[i] == kTreeImageMaskColour)
                    row[i] = 0;
        }
        images_.push_back(std::move(image));
    }
}

QImage TreeImageList::GetImage(int index) const {
    // Negative indices get the blank image too, so callers need not check an index first.
    if (index < 0 || index >= GetImageCount()) {
        QImage blank(kTreeImageSize, kTreeImageSize, QImage::Format_ARGB32);
        blank.fill(0);
        return blank;
    }
    return images_[static_cast<std::size_t>(index)];
}

QIcon TreeImageList::ItemIcon(int image, int selectedImage) const {
    QIcon icon;
    // The pixmaps are made from the images as they are now; a later ReplaceImage does not alter an
    // icon already handed out.
    icon.addPixmap(QPixmap::fromImage(GetImage(image)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(GetImage(selectedImage)), QIcon::Selected);
    return icon;
}

int TreeImageList::AddImage(const QImage& image) {
    // Unlike in the constructor, the mask colour is not replaced here, so a picture has to bring
    // its own transparency. On a freshly created list the first one added gets index 47.
    images_.push_back(image.convertToFormat(QImage::Format_ARGB32));
    return GetImageCount() - 1;
}

void TreeImageList::ReplaceImage(int index, const QImage& image) {
    // An index outside the list is ignored; this does not extend the list as AddImage does.
    if (index >= 0 && index < GetImageCount())
        images_[static_cast<std::size_t>(index)] = image.convertToFormat(QImage::Format_ARGB32);
}

bool CreateTreeImageList() {
    const QImage bitmap = TreeImageBitmap();
    if (bitmap.isNull())
        return false;
    // A second call destroys the previous list along with the pictures added to it, so pointers
    // obtained from the getters before that must not be used any more.
    TheList() = std::make_unique<TreeImageList>(bitmap);
    return TheList()->GetImageCount() > 0;
}

const TreeImageList* GetTreeImageList() {
    return TheList().get();
}

TreeImageList* GetMutableTreeImageList() {
    return TheList().get();
}
