// The row of the panel that holds the total-time fields (TotalTimeFields decides): two
// dark pills with white text, centred in the row with the fields' offset, and the round
// plus button at the first pill's right end. A pill answers clicks, hovering (its bounds
// inset by 10 points across and 9 down, as the pointer must really rest on it) and, from
// the keyboard, Space or Return as a click in its middle. Widths and the offset animate in
// 0.1 s while the panel shows; the texts fade as the fields ask.
//
// The row itself is transparent: the dark pills stand on whatever the panel paints.
// Main thread only.
#pragma once

#include "menubar/panel/TotalTimeFields.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;
class HVMenuBarTotalTimeView;

// One field with its background.
class HVMenuBarTotalTimeBackgroundView : public QWidget
{
    Q_OBJECT

public:
    HVMenuBarTotalTimeBackgroundView(TotalTimeFields& fields, TotalTimeFields::Which which, QWidget* parent);

    TotalTimeFields::Which which() const { return m_which; }
    // The text's opacity now (the fades move it).
    double textAlpha() const { return m_alpha; }
    void setTextAlpha(double alpha);
    void fadeText(double alpha, double seconds);
    // The whole field's opacity (field two fades in after it was added).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // The colour the pill is filled with now.
    QColor backgroundColor() const;

    static QColor restColour();
    static QColor hoverColour();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trackPointer(bool inside);

    TotalTimeFields& m_fields;
    TotalTimeFields::Which m_which;
    double m_alpha = 1;
    double m_opacity = 1;
    bool m_pointerInside = false;
    QPointer<QVariantAnimation> m_fade;
};

class HVMenuBarTotalTimePlusButton : public QAbstractButton
{
    Q_OBJECT

public:
    HVMenuBarTotalTimePlusButton(TotalTimeFields& fields, QWidget* parent);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    void fadeOut(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TotalTimeFields& m_fields;
    double m_alpha = 1;
    QPointer<QVariantAnimation> m_fade;
};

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
