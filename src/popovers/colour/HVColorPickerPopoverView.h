// The colour picker's content: the spectrum (HueLightnessField) on top, the hex field and the
// favourites under it. A click on the spectrum chooses the colour under it; moving over it
// previews that colour on the colour button that opened the picker (its preview ends when
// the pointer leaves the spectrum, a drag starts or the picker closes); pressing and
// dragging drags the colour out as a small square. The hex field chooses its colour when an
// edit ends, a favourite when clicked. The view decides nothing further: it tells its
// controller (colorChosen, colorDragEnded, closeRequested). Main thread only.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class HVColorPickerFavoriteButton;
class HVColorPickerHexTextField;
class HVTaskColorButton;
class UserDefaults;

class HVColorPickerPopoverView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 236;

    explicit HVColorPickerPopoverView(UserDefaults& defaults, QWidget* parent = nullptr);

    HVColorPickerHexTextField* hexField() const { return m_hexField; }
    const QList<HVColorPickerFavoriteButton*>& favorites() const { return m_favorites; }
    HVTaskColorButton* originTaskColorButton() const { return m_origin; }
    // The preview target (not owned; it may go first). A new one ends the old one's preview.
    void setOriginTaskColorButton(HVTaskColorButton* button);

    // The pointer at `point` (view coordinates) without a button: the preview follows.
    void pointerMovedTo(QPointF point);
    // Ends the origin button's preview, when it shows one.
    void endPreview();
    bool mouseIsDragging() const { return m_mouseIsDragging; }

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

signals:
    // A colour was chosen; `closes`: the picker closes after it (not for the hex field).
    void colorChosen(const QColor& color, bool closes);
    // A drag of `color` out of the spectrum or a favourite ended at `screenPoint`.
    void colorDragEnded(const QColor& color, QPoint screenPoint);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dragOut(QPointF point);

    QPointer<HVTaskColorButton> m_origin;
    HVColorPickerHexTextField* m_hexField;
    QList<HVColorPickerFavoriteButton*> m_favorites;
    bool m_mouseIsDragging = false;
    bool m_pressed = false;
    QPointF m_pressPoint;
};
