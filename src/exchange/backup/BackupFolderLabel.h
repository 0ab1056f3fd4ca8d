// The backup pane's folder: a folder icon and the folder's path, shortened in the middle
// to fit, drawn as a link, the whole path in its tool tip. A button underneath: a click,
// Space or Return sends clicked() (the pane opens the folder); reachable by the keyboard
// and named "Backup folder" for assistive technology.
#pragma once

#include <QAbstractButton>

class BackupFolderLabel : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BackupFolderLabel(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString& path);
    // The path as shown: the home folder as "~", shortened to `width` pixels in the middle.
    QString shownText(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int textLeft() const;

    QString m_path;
};
