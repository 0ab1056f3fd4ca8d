// The small number field of the panels (up to three digits, e.g. minutes): a click starts
// a fresh entry, anything but decimal digits is refused with the refusal sound, and an
// empty field ends with "2". It looks dark while its window is active (or full screen)
// and light otherwise. Main thread only.
#pragma once

#include <QColor>
#include <QLineEdit>

class HVInputTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit HVInputTextField(QWidget* parent = nullptr);

    // Whether typing `replacement` into a field that holds `currentText` is allowed:
    // every character a decimal digit (any script; an empty replacement, a deletion,
    // counts) and the current length plus the replacement's below 4. The whole current
    // text counts, also where the replacement would overwrite part of it.
    static bool shouldChangeText(const QString& currentText, const QString& replacement);

    static QColor lightFill() { return QColor::fromRgbF(0.77f, 0.77f, 0.77f); }
    static QColor darkFill() { return QColor::fromRgbF(0.59f, 0.59f, 0.59f); }

    // The looks in use.
    bool hasDarkLooks() const { return m_dark; }
    QColor fillColor() const { return m_fillColor; }
    QColor dashColor() const { return m_dashColor; }
    QColor dashShadowColor() const { return m_dashShadowColor; }
    QColor textColor() const;
    // Dark looks while the window is active (the application too) or in full screen,
    // light looks otherwise; then redraws.
    void changeMain();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Inserts `text` when the typing rule allows it, else plays the refusal sound.
    void insertChecked(const QString& text);
    void endEditing();

    bool m_dark = true;
    QColor m_fillColor;
    QColor m_dashColor;
    QColor m_dashShadowColor;
};
