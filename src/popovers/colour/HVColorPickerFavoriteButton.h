// A favourite colour of the colour picker: a colour swatch whose colour lives in the user
// defaults under its identifier (ColorFavorites). It reads its favourite when made, writes
// it on every setColor, and takes a colour dropped on it as its new favourite. A click
// applies it (the picker posts it and closes); a press and drag drags it like any swatch.
// Main thread only.
#pragma once

#include "controls/buttons/HVTaskColorButton.h"

class UserDefaults;

class HVColorPickerFavoriteButton : public HVTaskColorButton
{
    Q_OBJECT

public:
    HVColorPickerFavoriteButton(const QString& identifier, UserDefaults& defaults, QWidget* parent = nullptr);

    QString identifier() const { return m_identifier; }
    void setColor(const QColor& color) override;

protected:
    void dropEvent(QDropEvent* event) override;

private:
    QString m_identifier;
    UserDefaults& m_defaults;
};
