// The status bar: panes by indicator id, each with a width, a style and a text, drawn one by
// one through DrawItem so that a derived bar can draw them its own way; a prompt shown while a
// menu item is pointed at puts the bar in simple mode, one pane over its whole width.
#pragma once

#include <QColor>
#include <QIcon>
#include <QStatusBar>

#include <string>
#include <vector>

// Pane styles.
constexpr unsigned kPaneNoBorders = 0x0100;
constexpr unsigned kPanePopOut = 0x0200;
constexpr unsigned kPaneDisabled = 0x04000000;
constexpr unsigned kPaneStretch = 0x08000000;

// Which of a pane's looks are set.
constexpr unsigned char kPaneHasIcon = 0x80;
constexpr unsigned char kPaneHasBackground = 0x40;
constexpr unsigned char kPaneHasTextColour = 0x20;
constexpr unsigned char kPaneHasAlignment = 0x10;

// Text alignments of a pane.
constexpr int kPaneAlignLeft = 0;
constexpr int kPaneAlignRight = 2;
constexpr int kPaneAlignCentre = 6;

struct StatusPane {
    int id = 0;
    int width = 0;
    unsigned style = 0;
    std::string text;
    QColor textColour;
    QColor background;
    QIcon icon;
    int alignment = kPaneAlignLeft;
    unsigned char flags = 0;
};

class CStatusBar : public QStatusBar {
public:
    explicit CStatusBar(int id, QWidget* parent);

    int GetDlgCtrlID() const { return id_; }
    // One pane per indicator; pane 0 stretches over what the others leave.
    void SetIndicators(const std::vector<int>& ids);
    int GetPaneCount() const { return static_cast<int>(panes_.size()); }
    // The first pane of the indicator, or -1.
    int CommandToIndex(int id) const;
    void SetPaneInfo(int index, int id, unsigned style, int width);
    const StatusPane& GetPane(int index) const { return panes_[static_cast<std::size_t>(index)]; }
    StatusPane& Pane(int index) { return panes_[static_cast<std::size_t>(index)]; }
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    void SetPaneIcon(int index, const QIcon& icon);
    void SetPaneBackground(int index, const QColor& colour);
    void SetPaneTextColour(int index, const QColor& colour);
    void SetPaneAlignment(int index, int alignment);
    // The pane's rectangle in the bar.
    QRect GetItemRect(int index) const;
    bool IsSimple() const { return !currentMessage().isEmpty(); }

protected:
    // Draws one pane in its rectangle; the base writes its text at the left.
    virtual void DrawItem(QPainter& painter, int index, QRect rect);
    // The text a pane shows now: in simple mode, pane 0 shows the prompt.
    std::string DrawnText(int index) const;
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
    std::vector<StatusPane> panes_;
};
