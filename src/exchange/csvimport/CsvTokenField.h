// A row of token chips drawn inside the token field frame (HVTokenFieldCell): the CSV pane's
// palette of allowed tokens and its mapping. Chips flow left to right and wrap. A chip is
// dragged out of one field into another or to a new place in its own field; a click on a
// chip of the palette and a double click on a chip of the mapping are reported. Main thread.
#pragma once

#include <QStringList>
#include <QWidget>

class CsvTokenField : public QWidget
{
    Q_OBJECT

public:
    static const QString kMimeType;

    explicit CsvTokenField(QWidget* parent = nullptr);

    const QStringList& tokens() const { return m_tokens; }
    void setTokens(const QStringList& tokens);
    // Whether chips dropped here are placed (the mapping) or only taken away (the palette).
    void setOrdered(bool ordered) { m_ordered = ordered; }

    // The chip rectangles, in token order (tests, drags).
    QList<QRectF> chipRects() const;
    // The place a drop at `pos` inserts before (0 to the number of tokens).
    int insertionIndexAt(const QPointF& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tokenClicked(int index);
    void tokenDoubleClicked(int index);
    // `token` was dropped at `index`; `fromField` is the field it was dragged out of and
    // `fromIndex` its place there.
    void tokenDropped(const QString& token, int index, CsvTokenField* fromField, int fromIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int chipAt(const QPointF& pos) const;
    QList<QRectF> layoutChips(qreal width) const;

    QStringList m_tokens;
    bool m_ordered = true;
    int m_pressed = -1;
    QPoint m_pressPos;
    int m_dropIndex = -1;
};
