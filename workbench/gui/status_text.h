#pragma once
// A status bar panel's message: where the panel is narrower than the message (a small window,
// a long file name) it shows as much as fits, ending in "…", and the panel's hint holds the
// whole message.

#include <QLabel>

namespace gui {

class StatusText : public QLabel {
 public:
  using QLabel::QLabel;

  void SetMessage(const QString& text);
  // What the panel shows of the message at its width.
  QString Shown() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace gui
