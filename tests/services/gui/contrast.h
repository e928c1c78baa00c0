#pragma once
// How well text of one colour reads on another: the ratio of their relative luminances, from
// 1:1 (the same) to 21:1 (black on white); 4.5:1 is what ordinary text needs.

#include <QColor>
#include <algorithm>
#include <cmath>

namespace testing_gui {

inline double Luminance(const QColor& c) {
  const auto linear = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A stored colour, 0x00BBGGRR.
inline QColor FromStored(int colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A dark desktop's palette, as a dark theme gives it.
inline QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
  dark.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEC));
  dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  return dark;
}

}  // namespace testing_gui
