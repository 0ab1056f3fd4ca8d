// Precompiled header of the window layer (the view folders' libraries and their tests): the
// core header (pch.h) and the Qt Widgets and painting headers most of those files use.
#pragma once

#include "pch.h"

#ifdef __cplusplus
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#endif
