/*
 * Edits a colour as hex text and announces it by signal. The validator screens what is typed,
 * while textDidEndEditing() completes short input through HEXParser, so the signal's colour comes
 * from a full six-digit form. Painting puts a rounded ground under the line edit's own text.
 */
#include "controls/fields/HVColorPickerHexTextField.h"

#include "controls/fields/HEXParser.h"
#include "controls/fields/HVHexTextFieldFormatter.h"
#include "platform/Feedback.h"
#include "util/colours/ColorAdditions.h"

#include <QPainter>
#include <QPainterPath>

HVColorPickerHexTextField::HVColorPickerHexTextField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("hexField"));
    setAccessibleName(QStringLiteral("Hex colour"));
    setValidator(new HVHexTextFieldFormatter(this));
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setTextMargins(6, 0, 6, 0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    setPalette(palette);
    connect(this, &QLineEdit::inputRejected, this, [] { Feedback::shared().playRefusalSound(); });
    // Only an edit the user made ends in a colour: the focus merely passing through the field
    // changes nothing.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // setText() clears this flag, so losing the focus after Return does not announce the same
        // colour twice.
        if (isModified())
            textDidEndEditing();
    });
}

void HVColorPickerHexTextField::textDidEndEditing()
{
    const QString normal = HEXParser::normalizeHexString(text());
    setText(normal.mid(1));
    setModified(false);
    emit colorEntered(ColorAdditions::colorFromHex(normal));
}

void HVColorPickerHexTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath ground;
        // The ground is at most 17 high and centred: in a field 21 high it starts at y = 2.
        const qreal h = std::min<qreal>(height(), 17);
        ground.addRoundedRect(QRectF(0, (height() - h) / 2, width(), h), 7, 7);
        painter.fillPath(ground, QColor::fromRgbF(0.729412f, 0.725490f, 0.721569f));
    }
    // The first painter has to end before the base class opens its own on this widget; the
    // transparent Base lets the ground show.
    QLineEdit::paintEvent(event);
}
