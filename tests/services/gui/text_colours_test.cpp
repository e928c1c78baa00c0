#include "services/gui/text_colours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "services/options.h"
#include "tests/services/gui/contrast.h"

namespace {

using testing_gui::Contrast;
using testing_gui::FromStored;

// On a light desktop and on a dark one, a text page draws every colour it is given at 4.5:1
// or more against the background it is drawn on: its own text, the selection, and the
// configured defaults (keywords, comments, the error line's background).
TEST(TextPageColours, EveryTextColourReadsOnItsBackgroundOnALightAndADarkDesktop) {
  const QPalette before = QApplication::palette();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
    QApplication::setPalette(dark ? testing_gui::DarkPalette() : QPalette(Qt::white));
    QWidget page;
    gui::UseTextPageColours(page);
    const QPalette p = page.palette();
    const workbench::EditorOptions defaults;
    const QColor base = p.color(QPalette::Base);
    EXPECT_GE(Contrast(p.color(QPalette::Text), base), 4.5) << "text";
    EXPECT_GE(Contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 4.5)
        << "selection";
    EXPECT_GE(Contrast(FromStored(defaults.CodeColor), base), 4.5) << "keywords";
    EXPECT_GE(Contrast(FromStored(defaults.CommentColor), base), 4.5) << "comments";
    EXPECT_GE(Contrast(p.color(QPalette::Text), FromStored(defaults.ErrorBgColor)), 4.5)
        << "the error line";
    // The rest of the window keeps the desktop's colours.
    EXPECT_EQ(p.color(QPalette::Window), QApplication::palette().color(QPalette::Window));
  }
  QApplication::setPalette(before);
}

}  // namespace
