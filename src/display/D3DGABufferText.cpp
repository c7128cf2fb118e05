// Texts drawn into display buffers: axis letters, frame numbers and guide values.
#include "display/BitmapFont.h"
#include "display/D3DGABuffer.h"
#include "display/GAObjectRef.h"
#include "foundation/String.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cstring>

// Draws one line of fixed-width text centred on (x, y) straight into the picture and widens the
// view's dirty rectangle by the text's box. While recording, it also logs the box with a digest of
// the text. It returns 0 without a picture and 1 otherwise, also for a null or empty text, which
// draws nothing.
int D3DGABuffer::DrawText(int x, int y, const String* text, const GAObjectRef* color,
                          RenderInfo* view) {
    BeginDrawing();
    if (!picture_.Exists())
        return 0;
    if (!text || text->IsEmpty())
        return 1;
    const char* characters = text->CStr();
    const int length = static_cast<int>(std::strlen(characters));
    const int width = length * kFontCellWidth;
    // The box is centred on the point: a text 24 pixels wide at x = 100 covers columns 88 to 111.
    const int left = x - width / 2;
    const int top = y - kFontCellHeight / 2;
    // Text is drawn as the platform draws it: red, green and blue, no alpha.
    const std::uint32_t ink = PackedColorOf(color) & 0xFFFFFF;
    if (Recording()) {
        // The digest starts with the colour in its upper half and the length in its lower, then
        // folds in each character in order, so it depends on what is written as well as where.
        std::uint64_t digest = std::uint64_t{ink} << 32 | static_cast<std::uint32_t>(length);
        for (int i = 0; i < length; ++i)
            digest = digest * 131 + static_cast<unsigned char>(characters[i]);
        RecordDrawn(Intersect({left, top, left + width, top + kFontCellHeight}, picture_.Bounds()),
                    digest);
    }
    const GARect area = clip_ ? Intersect(*clip_, picture_.Bounds()) : picture_.Bounds();
    for (int row = 0; row < kFontCellHeight; ++row) {
        const int py = top + row;
        if (py < area.top || py >= area.bottom)
            continue;
        std::uint32_t* pixels = picture_.Row(py);
        for (int i = 0; i < length; ++i) {
            const std::uint8_t bits = GlyphRows(static_cast<unsigned char>(characters[i]))[row];
            for (int column = 0; column < kFontCellWidth; ++column) {
                const int px = left + i * kFontCellWidth + column;
                // The highest bit of a glyph row is its leftmost column. Unset bits leave the
                // picture as it was, so text has no background.
                if ((bits & (0x80 >> column)) && px >= area.left && px < area.right)
                    pixels[px] = ink;
            }
        }
    }
    if (view) {
        WindowRect& dirty = view->dirtyRect;
        dirty.left = std::min(dirty.left, left);
        dirty.top = std::min(dirty.top, top);
        dirty.right = std::max(dirty.right, left + width);
        dirty.bottom = std::max(dirty.bottom, top + kFontCellHeight);
    }
    return 1;
}
