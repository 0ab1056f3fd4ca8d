/*
 * Draws a folder icon and a path as a link-like button. setPath stores the path and asks for a new
 * layout and repaint; the size hints and paintEvent both get their text from shownText and their
 * left edge from textLeft, so measuring and drawing agree.
 */
#include "exchange/backup/BackupFolderLabel.h"

#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kIconSize = 16;
constexpr int kGap = 6;
constexpr int kMargin = 2;
} // namespace

BackupFolderLabel::BackupFolderLabel(QWidget* parent) : QAbstractButton(parent)
{
    // Makes Qt repaint when the mouse enters or leaves, which the underline in paintEvent depends
    // on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Backup folder"));
}

void BackupFolderLabel::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    setToolTip(QDir::toNativeSeparators(path));
    setAccessibleDescription(QDir::toNativeSeparators(path));
    // The size hint follows the path's length, so the layout has to ask again.
    updateGeometry();
    update();
}

QString BackupFolderLabel::shownText(int width) const
{
    QString text = QDir::toNativeSeparators(m_path);
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    // The separator keeps a mere common prefix from matching: with the home /home/me,
    // /home/me/Backups becomes ~/Backups but /home/meadow stays whole. A home of "/" is left out,
    // or the root folder would show as "~".
    if (!home.isEmpty() && home != QStringLiteral("/") &&
        (text == home || text.startsWith(home + QDir::separator())))
        text = QStringLiteral("~") + text.mid(home.size());
    return fontMetrics().elidedText(text, Qt::ElideMiddle, width);
}

int BackupFolderLabel::textLeft() const
{
    // 2 + 16 + 6 = 24 pixels from the widget's left edge.
    return kMargin + kIconSize + kGap;
}

QSize BackupFolderLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The huge width keeps the text from being shortened, so the hint asks for room for the full
    // path.
    const int text = metrics.horizontalAdvance(shownText(QWIDGETSIZE_MAX));
    return {textLeft() + text + kMargin, std::max(kIconSize, metrics.height()) + 2 * kMargin};
}

QSize BackupFolderLabel::minimumSizeHint() const
{
    // Lets a layout squeeze the label far below its hint; the path is then shortened when painted.
    return {textLeft() + fontMetrics().horizontalAdvance(QStringLiteral("…/…")) + kMargin, sizeHint().height()};
}

void BackupFolderLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon, nullptr, this);
    icon.paint(&painter, QRect(area.left(), area.center().y() - kIconSize / 2, kIconSize, kIconSize));
    QFont font = painter.font();
    font.setUnderline(hasFocus() || underMouse());
    painter.setFont(font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Link));
    const QRect textArea(textLeft(), area.top(), width() - textLeft() - kMargin, area.height());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, shownText(textArea.width()));
}

// QAbstractButton answers Space by itself but not Return or Enter, so these are turned into clicks
// here.
void BackupFolderLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}
