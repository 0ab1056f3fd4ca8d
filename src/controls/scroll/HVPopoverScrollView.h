// The overlay scroll area inside popovers: no background of its own (the popover's shows
// through), the popover scroller 1 pixel further right, a height capped to the screen, and
// clicks on its empty area turned into focus changes.
//
// Height: a frame taller than the visible screen less 26 pixels is refused and the old
// one kept (setFrame); under a layout the same cap is the maximum height.
//
// Empty-area clicks: with an expanded calendar open, the click only closes it; otherwise,
// over the arrow pointer, it ends editing when a date picker is attached (nothing when
// none is); over another pointer (the text pointer over the notes) it puts the focus in
// the notes. Main thread only.
#pragma once

#include <QScrollArea>

#include <functional>
#include <optional>

class HVPopoverScroller;

class HVPopoverScrollView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kScreenMargin = 26;

    explicit HVPopoverScrollView(QWidget* parent = nullptr);

    // Whether a frame `height` high is taken, given the visible height of the main screen
    // (no screen: never).
    static bool acceptsHeight(int height, std::optional<int> visibleScreenHeight);
    // Sets the geometry unless the height is refused.
    void setFrame(const QRect& frame);

    enum class EmptyAreaClick { CloseCalendar, EndEditing, FocusNotes, Nothing };
    static EmptyAreaClick emptyAreaClick(bool hasDatePicker, bool calendarExpanded, bool arrowCursor);

    // The date picker the view lives with (both or neither), and the popover's notes focus.
    struct DatePickerHooks
    {
        std::function<bool()> isExpanded;
        std::function<void()> unExpand;
    };
    void setDatePicker(DatePickerHooks hooks) { m_datePicker = std::move(hooks); }
    void setNotesFocus(std::function<void()> makeNotesFirstResponder) { m_notesFocus = std::move(makeNotesFirstResponder); }

    HVPopoverScroller* scroller() const { return m_scroller; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void capHeight();
    static std::optional<int> visibleScreenHeight();

    HVPopoverScroller* m_scroller;
    DatePickerHooks m_datePicker;
    std::function<void()> m_notesFocus;
};
