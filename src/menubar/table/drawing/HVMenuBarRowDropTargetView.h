// The mark over a task row of the menu-bar panel while a dragged task would become its
// subtask (an arrow) or be merged with it (a merge sign on the tier's block colour). The
// view lies one row above its row (80 × 72, its marks at its bottom, over the row) as a
// mouse-transparent overlay of the table. The merge look holds when `merge` is set or while
// a single modifier key is held.
//
// Marks for tier t (from the bottom-left corner, y up, as x, y, width, height):
//   t 1: merge fill (0, 5, 30, 25), merge sign at (1, 1); else the arrow at (22, 1)
//   t 2: merge fill (16, 5, 46, 25), merge sign at (17, 0); else the arrow at (25, 1)
//   t 3: merge fill (31, 5, 46, 25), merge sign at (32, 0); else nothing
// Every image is drawn at 0.9 opacity. Main thread only.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

#include <optional>

class HVMenuBarRowDropTargetView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{80, 72};
    static constexpr QSize kImageSize{28, 28};

    enum class Image { None, Merge, Arrow };
    struct Marks
    {
        std::optional<QRect> fill;  // in the view's own coordinates (y down)
        int fillTier = 1;           // the tier whose block colour fills it
        Image image = Image::None;
        QPoint imageOrigin;         // top-left, y down
        bool operator==(const Marks&) const = default;
    };
    // The marks of a view `viewHeight` high.
    static Marks marksFor(int tier, bool mergeLook, int viewHeight);

    explicit HVMenuBarRowDropTargetView(QWidget* parent = nullptr);

    int dropTargetRowTier() const { return m_tier; }
    void setDropTargetRowTier(int tier);
    bool merge() const { return m_merge; }
    void setMerge(bool merge);
    bool mergeLook() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tier = 1;
    bool m_merge = false;
};
