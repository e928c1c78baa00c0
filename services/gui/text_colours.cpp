#include "services/gui/text_colours.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace gui {

void UseTextPageColours(QWidget& view) {
  QPalette page = view.palette();
  page.setColor(QPalette::Base, Qt::white);
  page.setColor(QPalette::Text, Qt::black);
  // Dark enough for white text at 4.5:1 and more; a theme's light blue is not.
  page.setColor(QPalette::Highlight, QColor(0x00, 0x50, 0xA0));
  page.setColor(QPalette::HighlightedText, Qt::white);
  view.setPalette(page);
}

}  // namespace gui
