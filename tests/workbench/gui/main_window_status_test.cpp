// The main window's status line in a small window: a message shows whole, or as much of it as
// fits, ending in "…", with the whole of it in the panel's hint.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStatusBar>

#include "stored_option_start.h"

namespace {

class MainWindowStatusTest : public testing_gui::StoredOptionStart {};

TEST_F(MainWindowStatusTest, AMessageFitsOrShowsWholeInThePanelsHint) {
  StartWithEditorOption(true);
  const char* const messages[] = {
      "Device programmed",
      "Programming cancelled : the chip holds only part of the program; program it again before "
      "you run it",
      "QV-Key clock generator: 4.000 MHz, from the 50 MHz reference divided by 12.5, a clock "
      "signal of 0.2 % error",
      "The editor cannot hold the character \"\xF0\x9F\x98\x80\" (U+1F600).",
  };
  for (const int width : {800, 1024}) {
    form_->resize(width, 600);
    QApplication::processEvents();
    for (const char* message : messages) {
      SCOPED_TRACE(testing::Message() << width << ": " << message);
      form_->StatusLine(message);
      QApplication::processEvents();
      const gui::StatusText& panel = form_->StatusPanel2();
      const QString whole = QString::fromUtf8(message);
      const QString shown = panel.Shown();
      EXPECT_LE(panel.fontMetrics().horizontalAdvance(shown), panel.contentsRect().width())
          << shown.toStdString();
      EXPECT_EQ(panel.text(), whole);
      EXPECT_EQ(panel.toolTip(), whole);
      if (shown != whole) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      }
      // The panel stays inside the window, beside the caret's panel.
      EXPECT_LE(panel.geometry().right(), form_->statusBar()->width());
    }
  }
  form_->resize(1600, 600);
  form_->StatusLine("Device programmed");
  QApplication::processEvents();
  EXPECT_EQ(form_->StatusPanel2().Shown(), "Device programmed");
}

}  // namespace
