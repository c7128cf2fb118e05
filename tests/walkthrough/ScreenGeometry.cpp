// The widget lines the program writes of its screen.
#include "ScreenGeometry.h"

#include <sstream>

namespace {

// Splits at each tab and keeps empty fields, so a field's position keeps its meaning: "a\t\tb"
// gives "a", "" and "b", and an empty line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

ScreenGeometry ScreenGeometry::Parse(const std::string& text) {
    ScreenGeometry geometry;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = Fields(line);
        // Kind, key and rectangle are required; blank or shorter lines are dropped.
        if (fields.size() < 3)
            continue;
        ScreenWidget widget;
        widget.kind = fields[0];
        widget.key = fields[1];
        // A modified object's tree item ends in " *": the walks find items by their names.
        if (widget.kind == "tree")
            for (std::size_t mark; (mark = widget.key.find(" *")) != std::string::npos;)
                widget.key.erase(mark, 2);
        // Numbers that are absent or unreadable end as 0: "5 7" gives a rectangle at (5, 7) with
        // no size.
        int x = 0, y = 0, width = 0, height = 0;
        std::istringstream(fields[2]) >> x >> y >> width >> height;
        widget.rect = QRect(x, y, width, height);
        // Flags and text may be left out and then stay as the widget was constructed; fields past
        // the fifth are ignored.
        if (fields.size() > 3)
            widget.flags = fields[3];
        if (fields.size() > 4)
            widget.text = fields[4];
        geometry.widgets_.push_back(std::move(widget));
    }
    return geometry;
}

// The first match in the text's order wins. The pointer refers into widgets_, so it must not
// outlive this object.
const ScreenWidget* ScreenGeometry::Find(const std::string& kind, const std::string& key) const& {
    for (const ScreenWidget& widget : widgets_)
        if (widget.kind == kind && widget.key == key)
            return &widget;
    return nullptr;
}

// Searching backwards from position 0 can match only at the key's start, so "Render" finds "Render
// Panel".
const ScreenWidget* ScreenGeometry::FindPrefix(const std::string& kind,
                                               const std::string& prefix) const& {
    for (const ScreenWidget& widget : widgets_)
        if (widget.kind == kind && widget.key.rfind(prefix, 0) == 0)
            return &widget;
    return nullptr;
}

std::vector<const ScreenWidget*> ScreenGeometry::All(const std::string& kind) const& {
    std::vector<const ScreenWidget*> found;
    for (const ScreenWidget& widget : widgets_)
        if (widget.kind == kind)
            found.push_back(&widget);
    return found;
}
