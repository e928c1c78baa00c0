#include "services/gui/keyboard.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>

namespace gui {

void SetTabOrder(const QList<QWidget*>& widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

namespace {

class FocusMark : public QWidget {
 public:
  explicit FocusMark(QWidget& control) : QWidget(&control), control_(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    control.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &control_) return false;
    if (event->type() == QEvent::FocusIn) {
      setGeometry(control_.rect());
      raise();
      show();
    } else if (event->type() == QEvent::FocusOut) {
      hide();
    } else if (event->type() == QEvent::Resize) {
      setGeometry(control_.rect());
    }
    return false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }

 private:
  QWidget& control_;
};

}  // namespace

void MarkFocus(QWidget& control) { new FocusMark(control); }

void TabEntersAtChecked(const QList<QRadioButton*>& buttons) {
  if (buttons.isEmpty()) return;
  QList<QPointer<QRadioButton>> set;
  for (QRadioButton* button : buttons) set.push_back(button);
  // The others keep taking a click and the arrow keys' move; only Tab passes them over.
  const auto update = [set] {
    QRadioButton* entry = nullptr;
    for (const QPointer<QRadioButton>& button : set)
      if (button && button->isChecked()) entry = button;
    for (const QPointer<QRadioButton>& button : set)
      if (entry == nullptr && button) entry = button;
    for (const QPointer<QRadioButton>& button : set)
      if (button) button->setFocusPolicy(button == entry ? Qt::StrongFocus : Qt::ClickFocus);
  };
  for (QRadioButton* button : buttons)
    QObject::connect(button, &QAbstractButton::toggled, button, update);
  update();
}

}  // namespace gui
