// The program's report of where its widgets lie (the control folder's "geometry"), read.
#pragma once

#include <QPoint>
#include <QRect>

#include <string>
#include <vector>

struct ScreenWidget {
    std::string kind, key, flags, text;
    QRect rect;
    QPoint Center() const { return rect.center(); }
    bool Enabled() const { return flags.find('e') != std::string::npos; }
    bool Checked() const { return flags.find('c') != std::string::npos; }
    bool Active() const { return flags.find('a') != std::string::npos; }
    bool Selected() const { return flags.find('s') != std::string::npos; }
};

class ScreenGeometry {
public:
    // Lines of tab-separated fields: kind, key, "x y width height", then any further fields,
    // of which the first two are the flags and the text. Tree items are keyed by their path
    // without the " *" of modified objects.
    static ScreenGeometry Parse(const std::string& text);
    // The widgets found point into the report, so they are asked of a report that outlives
    // them: a report read and dropped in one expression would leave them dangling.
    // The first widget of the kind with that key; null when none is shown.
    const ScreenWidget* Find(const std::string& kind, const std::string& key) const&;
    const ScreenWidget* Find(const std::string& kind, const std::string& key) const&& = delete;
    // The first widget of the kind whose key starts with `prefix`.
    const ScreenWidget* FindPrefix(const std::string& kind, const std::string& prefix) const&;
    const ScreenWidget* FindPrefix(const std::string&, const std::string&) const&& = delete;
    // Whether such a widget is shown: safe to ask of a report read in the same expression.
    bool Shows(const std::string& kind, const std::string& key) const { return Find(kind, key); }
    bool ShowsPrefix(const std::string& kind, const std::string& prefix) const {
        return FindPrefix(kind, prefix);
    }
    std::vector<const ScreenWidget*> All(const std::string& kind) const&;
    std::vector<const ScreenWidget*> All(const std::string& kind) const&& = delete;
    const std::vector<ScreenWidget>& Widgets() const& { return widgets_; }
    const std::vector<ScreenWidget>& Widgets() const&& = delete;

private:
    std::vector<ScreenWidget> widgets_;
};
