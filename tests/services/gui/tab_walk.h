#pragma once
// Keyboard use of a window in a test: the window in front, and the controls the focus goes
// through as the user presses Tab.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <ostream>

// Test failures show a control's name as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace testing_gui {

// The window shown and in front, so that the focus can go to its controls.
inline bool InFront(QWidget& window) {
  window.show();
  window.activateWindow();
  const bool active = QTest::qWaitForWindowActive(&window);
  QApplication::processEvents();
  return active;
}

// What a control is called in a walk: its object name, or a button's text when it has none.
inline QString ControlName(const QWidget* widget) {
  if (widget == nullptr) return "(none)";
  if (!widget->objectName().isEmpty()) return widget->objectName();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return widget->metaObject()->className();
}

// Presses Tab (Shift+Tab when `back`) `presses` times from the control that has the focus,
// naming each control the focus lands on.
inline QStringList TabWalk(int presses, bool back = false) {
  QStringList names;
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
      names.push_back(ControlName(nullptr));
      break;
    }
    QTest::keyClick(focus, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    names.push_back(ControlName(QApplication::focusWidget()));
  }
  return names;
}

// Goes once round the window by Tab from the control that has the focus (at most `presses`
// stops) and names each stop that does not show where the focus is: the window drawn with
// the focus on the control and drawn with the focus taken off it look the same around it.
inline QStringList StopsWithoutAFocusMark(QWidget& window, int presses) {
  QStringList unmarked;
  QWidget* first = QApplication::focusWidget();
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) break;
    QApplication::processEvents();
    // A mark may stand just outside the control, as a focus frame does.
    const QRect around =
        QRect(focus->mapTo(&window, QPoint(0, 0)), focus->size()).adjusted(-3, -3, 3, 3);
    const QImage marked = window.grab(around).toImage();
    focus->clearFocus();
    QApplication::processEvents();
    const QImage plain = window.grab(around).toImage();
    focus->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // A mark is a line round the control or its current item, not a pixel or two.
    int changed = 0;
    for (int y = 0; y < std::min(marked.height(), plain.height()); ++y)
      for (int x = 0; x < std::min(marked.width(), plain.width()); ++x)
        changed += marked.pixel(x, y) != plain.pixel(x, y);
    if (changed < 16) unmarked.push_back(ControlName(focus));
    QTest::keyClick(focus, Qt::Key_Tab);
    if (QApplication::focusWidget() == first) break;
  }
  return unmarked;
}

}  // namespace testing_gui
