// The task tree's advanced settings strip at the foot of the tree: 37 points high while
// closed, 65 while open (the tree's delegate opens and closes it). Open, it offers the
// check box that shows or hides the tree's rounding column (on unless
// "HVDataSelectionHideRounding" is set; its label clicks it too). Closed (40 points or
// less) it lets every click through to the views below and hides its controls. It paints
// a light panel with two lines along its top edge. Main thread only.
#pragma once

#include <QWidget>

class QCheckBox;
class HVTitleBarCheckBoxTextField;
class UserDefaults;

class HVDataSelectionSettingsView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kHideRoundingKey = QStringLiteral("HVDataSelectionHideRounding");
    static constexpr int kClosedHeight = 37;
    static constexpr int kOpenHeight = 65;

    // `defaults`: the standard user defaults when nullptr.
    explicit HVDataSelectionSettingsView(QWidget* parent = nullptr, UserDefaults* defaults = nullptr);

    QCheckBox* showRoundingCheckBox() const { return m_checkBox; }
    HVTitleBarCheckBoxTextField* showRoundingLabel() const { return m_label; }
    // Whether a point of the strip takes clicks (false everywhere while closed).
    bool takesClicks() const { return height() > 40; }

signals:
    // The check box was clicked; the argument is its new state (shown or not).
    void showRoundingToggled(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* m_checkBox;
    HVTitleBarCheckBoxTextField* m_label;
};
