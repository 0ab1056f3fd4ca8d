// The row of the panel that holds the total-time fields (TotalTimeFields decides): two
// dark pills with white text (HVMenuBarTotalTimeBackgroundView), centred in the row with
// the fields' offset, and the round plus button at the first pill's right end
// (HVMenuBarTotalTimePlusButton). Widths and the offset animate in 0.1 s while the panel
// shows; the texts fade as the fields ask.
//
// The row itself is transparent: the dark pills stand on whatever the panel paints.
// Main thread only.
#pragma once

#include "menubar/panel/totals/TotalTimeFields.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class HVMenuBarTotalTimeBackgroundView;
class HVMenuBarTotalTimePlusButton;
class QVariantAnimation;

class HVMenuBarTotalTimeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kPlusWidth = 20;

    // Loads the fields at once (field one is set up 0.2 s later).
    HVMenuBarTotalTimeView(std::unique_ptr<TotalTimeSums> sums, QWidget* parent = nullptr);
    ~HVMenuBarTotalTimeView() override;

    TotalTimeFields& fields() { return *m_fields; }
    HVMenuBarTotalTimeBackgroundView* backgroundView(TotalTimeFields::Which which) const
    {
        return which == TotalTimeFields::One ? m_one : m_two;
    }
    HVMenuBarTotalTimePlusButton* plusButton() const { return m_plus; }
    // The widths and offset shown now (they trail the fields' while animating).
    double shownWidth(TotalTimeFields::Which which) const { return m_shown[which]; }
    double shownOffset() const { return m_shown[2]; }

    QSize sizeHint() const override { return QSize(400, kHeight); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutChanged(bool animated);
    void place();

    std::unique_ptr<TotalTimeSums> m_sums;
    std::unique_ptr<TotalTimeFields> m_fields;
    HVMenuBarTotalTimeBackgroundView* m_one;
    HVMenuBarTotalTimeBackgroundView* m_two;
    HVMenuBarTotalTimePlusButton* m_plus;
    // Field one's width, field two's width, the offset.
    double m_shown[3] = {0, 0, TotalTimeFields::kOffsetWithRoom};
    QPointer<QVariantAnimation> m_layoutAnimation;
    QPointer<QVariantAnimation> m_secondFade;
    double m_secondAlpha = 1;
};
