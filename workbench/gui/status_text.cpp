#include "workbench/gui/status_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace gui {

void StatusText::SetMessage(const QString& text) {
  setText(text);
  setToolTip(text);
  update();
}

QString StatusText::Shown() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// The panel takes the room the status bar has left; a long message does not push the caret's
// panel out of the window.
QSize StatusText::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void StatusText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(), Shown(),
                        foregroundRole());
}

}  // namespace gui
