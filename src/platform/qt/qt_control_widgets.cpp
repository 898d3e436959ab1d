#include "platform/qt/qt_control_widgets.h"

#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <utility>

namespace platform::qt {
namespace {

const char* kKindProperty = "emblemoraKind";

// Runs the user's click on the control of that name, if the form still has it.
void clickControl(Form& form, const std::string& name) {
  auto it = form.controls().find(name);
  if (it != form.controls().end()) it->second->click();
}

void doubleClickControl(Form& form, const std::string& name) {
  auto it = form.controls().find(name);
  if (it != form.controls().end()) it->second->dblClick();
}

// A label or a picture: clickable, as the system uses labels and images as buttons. A double-click
// gives one click and then the double-click, as the toolkit the system was made for reports it.
class ClickableLabel : public QLabel {
 public:
  ClickableLabel(Form& form, std::string name, QWidget* parent)
      : QLabel(parent), form_(form), name_(std::move(name)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool endsDoubleClick = std::exchange(inDoubleClick_, false);
    if (event->button() == Qt::LeftButton && !endsDoubleClick && rect().contains(event->position().toPoint())) {
      clickControl(form_, name_);
    }
  }
  // A push button shows that it has the keyboard. It takes the keyboard only when its form gives it
  // (Tab goes round in the form's order), so the toolkit never picks one on its own.
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    inDoubleClick_ = true;  // its release is not a click of its own
    doubleClickControl(form_, name_);
  }

 private:
  Form& form_;
  std::string name_;
  bool inDoubleClick_ = false;
};

QString text(const std::string& s) { return QString::fromStdString(s); }

// Font, text colour and mouse pointer as the design set them.
void syncLook(QWidget* widget, const Control& control) {
  const QFont font = controlFont(widget->font(), control);
  if (font != widget->font()) widget->setFont(font);
  if (control.foreColor != 0) {
    const std::uint32_t bgr = control.foreColor;
    const QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) != colour) {
      palette.setColor(QPalette::WindowText, colour);
      palette.setColor(QPalette::Text, colour);
      widget->setPalette(palette);
    }
  }
  // Cursor pictures load only when they change: syncs follow every property write.
  const QString cursor = text(control.mouseIcon.picture);
  if (widget->property("emblemoraCursor").toString() != cursor) {
    widget->setProperty("emblemoraCursor", cursor);
    const QPixmap picture = cursor.isEmpty() ? QPixmap() : QPixmap(cursor);
    if (picture.isNull()) {
      widget->unsetCursor();
    } else {
      widget->setCursor(QCursor(picture, control.mouseIcon.hotX, control.mouseIcon.hotY));
    }
  }
}

// An option button or check box shows its whole caption: one that the design made too narrow for
// the font drawn here (the design's face may be missing) widens, as far as its window allows. One
// made only as wide as its mark (a label beside it names it) stays bare.
void fitCaption(QAbstractButton* button, QStyle::PixelMetric mark, QStyle::PixelMetric spacing) {
  const int bare = button->style()->pixelMetric(mark, nullptr, button) + button->style()->pixelMetric(spacing, nullptr, button);
  const int needed = button->sizeHint().width();
  if (button->width() <= bare || needed <= button->width() || !button->parentWidget()) return;
  const int room = button->parentWidget()->width() - button->x();
  button->resize(std::max(button->width(), std::min(needed, room)), button->height());
}

}  // namespace

QFont controlFont(QFont font, const Control& control) {
  if (!control.fontName().empty()) font.setFamily(text(control.fontName()));
  if (control.fontSize > 0) font.setPointSizeF(control.fontSize);
  if (control.fontBold) font.setBold(true);
  if (control.fontUnderline) font.setUnderline(true);
  return font;
}

QWidget* createControlWidget(Form& form, const Control& control, QWidget* parent) {
  QWidget* widget = nullptr;
  const std::string name = control.name();
  switch (control.kind()) {
    case ControlKind::Label:
    case ControlKind::Image: {
      auto* label = new ClickableLabel(form, name, parent);
      label->setWordWrap(control.kind() == ControlKind::Label);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      widget = label;
      break;
    }
    case ControlKind::OptionButton: {
      auto* option = new QRadioButton(parent);
      option->setAutoExclusive(false);  // the form model keeps one option of a group set
      QObject::connect(option, &QRadioButton::clicked, option, [&form, name, option] {
        clickControl(form, name);
        // A non-exclusive button unticks itself when clicked again; its mark is the model's.
        auto it = form.controls().find(name);
        if (it != form.controls().end()) option->setChecked(it->second->value() != 0);
      });
      widget = option;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(parent);
      QObject::connect(box, &QCheckBox::clicked, box, [&form, name] { clickControl(form, name); });
      widget = box;
      break;
    }
    case ControlKind::Frame:
      widget = new QGroupBox(parent);
      break;
    case ControlKind::TextBox: {
      auto* edit = new QLineEdit(parent);
      QObject::connect(edit, &QLineEdit::textEdited, edit, [&form, name](const QString& value) {
        auto it = form.controls().find(name);
        if (it != form.controls().end()) it->second->setCaption(value.toStdString());
      });
      widget = edit;
      break;
    }
  }
  widget->setObjectName(text(name));
  widget->setProperty(kKindProperty, static_cast<int>(control.kind()));
  return widget;
}

bool widgetFits(const QWidget* widget, const Control& control) {
  return widget && widget->property(kKindProperty).toInt() == static_cast<int>(control.kind());
}

void syncControlWidget(QWidget* widget, const Control& control) {
  widget->setGeometry(toPixels(control.left), toPixels(control.top), std::max(1, toPixels(control.width)),
                      std::max(1, toPixels(control.height)));
  widget->setVisible(control.visible());
  widget->setEnabled(control.enabled());
  syncLook(widget, control);
  const QString tip = text(control.toolTipText);
  if (widget->toolTip() != tip) widget->setToolTip(tip);
  const QString caption = text(control.caption());
  if (auto* label = dynamic_cast<QLabel*>(widget)) {
    if (control.kind() == ControlKind::Image || !control.picture().empty()) {
      // Pictures load only when they change: syncs follow every property write.
      const QString path = text(control.picture());
      if (label->property("emblemoraPicture").toString() != path || label->pixmap().isNull() != path.isEmpty()) {
        label->setProperty("emblemoraPicture", path);
        label->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
      }
      label->setScaledContents(control.stretch);
    } else if (label->text() != caption) {
      label->setText(caption);
    }
  } else if (auto* option = dynamic_cast<QRadioButton*>(widget)) {
    option->setText(caption);
    option->setChecked(control.value() != 0);
    fitCaption(option, QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_RadioButtonLabelSpacing);
  } else if (auto* box = dynamic_cast<QCheckBox*>(widget)) {
    box->setText(caption);
    box->setChecked(control.value() != 0);
    fitCaption(box, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing);
  } else if (auto* frame = dynamic_cast<QGroupBox*>(widget)) {
    frame->setTitle(caption);
  } else if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
    if (edit->text() != caption) edit->setText(caption);
  }
}

}  // namespace platform::qt
