// Widgets for a form's controls: labels (also used as buttons), pictures, option buttons, check boxes,
// frames and text boxes. A widget finds its control by name at each user action, so it never holds a
// control that a later load of the form has replaced.
#pragma once

#include <QFont>
#include <QWidget>

#include "platform/form.h"

namespace platform::qt {

QWidget* createControlWidget(Form& form, const Control& control, QWidget* parent);
// Whether `widget` was made for a control of this kind.
bool widgetFits(const QWidget* widget, const Control& control);
void syncControlWidget(QWidget* widget, const Control& control);
// `font` with the face, size and style the control's design gives.
QFont controlFont(QFont font, const Control& control);

// Twips to pixels and back.
inline int toPixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel); }
inline int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace platform::qt
