// The widget driven through QTest offscreen: Qt keys reach the core as the control's keys
// and characters, menu shortcuts do not steal the control's own keys, the mouse, the wheel,
// the popup menu, and text dropped from another control.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTest>
#include <sstream>
#include <vector>

#include "editor_control/gui/scrivlet_widget.h"

namespace scrivlet::gui {
namespace {

class ScrivletWidgetTest : public ::testing::Test {
 protected:
  QMainWindow window_;
  TScrivlet* w_ = nullptr;
  TMemoryClipboard clipboard_;
  void SetUp() override {
    TScrivletServices services;
    services.Clipboard = &clipboard_;
    w_ = new TScrivlet(&window_, services);
    window_.setCentralWidget(w_);
    window_.resize(400, 200);
    w_->SetFonts(QFont("DejaVu Sans Mono", 10), QFont("DejaVu Sans Mono", 10));
    w_->Memo().SetUpdateMode(TzkUpdateMode::umImmediate);
    w_->Memo().SetWordWrap(false);
    w_->Memo().ScrollTime = 0;
    window_.show();
    w_->setFocus();
    QApplication::setActiveWindow(&window_);
    QCoreApplication::processEvents();
  }
  void Load(const std::string& text) {
    std::istringstream in(text);
    w_->Memo().LoadFromStream(in);
  }
  QPoint PointOf(int32_t offset) {
    TScrivNavigator nav(w_->Memo());
    nav.SetOffset(offset);
    return QPoint(nav.GetX() + 1, nav.GetY() + w_->Memo().LineHeight() / 2);
  }
};

TEST_F(ScrivletWidgetTest, QtKeysBecomeTheControlsKeysWithShiftAndCtrl) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int32_t caret, anchor;
    const char* text;
  };
  const char* kText = "abc def\r\nghi jkl";
  const Case cases[] = {
      {Qt::Key_Right, Qt::NoModifier, 5, 5, kText},
      {Qt::Key_Right, Qt::ShiftModifier, 5, 4, kText},
      {Qt::Key_Right, Qt::ControlModifier, 9, 9, kText},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 9, 4, kText},
      {Qt::Key_Left, Qt::NoModifier, 3, 3, kText},
      {Qt::Key_Left, Qt::ControlModifier, 0, 0, kText},
      {Qt::Key_Home, Qt::NoModifier, 0, 0, kText},
      {Qt::Key_End, Qt::ShiftModifier, 7, 4, kText},
      {Qt::Key_End, Qt::ControlModifier, 16, 16, kText},
      {Qt::Key_Down, Qt::NoModifier, 13, 13, kText},
      {Qt::Key_PageDown, Qt::NoModifier, 13, 13, kText},
      {Qt::Key_Delete, Qt::NoModifier, 4, 4, "abc ef\r\nghi jkl"},
      {Qt::Key_Delete, Qt::ControlModifier, 4, 4, "abc \r\nghi jkl"},
      {Qt::Key_Backspace, Qt::NoModifier, 3, 3, "abcdef\r\nghi jkl"},
      {Qt::Key_Backspace, Qt::ControlModifier, 0, 0, "def\r\nghi jkl"},
      {Qt::Key_Return, Qt::NoModifier, 6, 6, "abc \r\ndef\r\nghi jkl"},
      {Qt::Key_Tab, Qt::NoModifier, 5, 5, "abc \tdef\r\nghi jkl"},
      {Qt::Key_T, Qt::ControlModifier, 5, 5, "abc \tdef\r\nghi jkl"},
      {Qt::Key_X, Qt::NoModifier, 5, 5, "abc xdef\r\nghi jkl"},
      {Qt::Key_X, Qt::ShiftModifier, 5, 5, "abc Xdef\r\nghi jkl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
    Load(kText);
    w_->Memo().SetSelStart(4);
    if (c.key != Qt::Key_X)
      QTest::keyClick(w_, c.key, c.mods);
    else
      QTest::keyClick(w_, (c.mods & Qt::ShiftModifier) ? 'X' : 'x', c.mods);
    EXPECT_EQ(w_->Memo().Text(), c.text);
    EXPECT_EQ(w_->Memo().GetSelStart(), c.caret);
    const int32_t anchor = w_->Memo().SelAnchor();
    EXPECT_EQ(anchor, c.anchor);
  }
}

TEST_F(ScrivletWidgetTest, TheControlClaimsItsOwnKeysBeforeMenuShortcutsSeeThem) {
  Load("abc");
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool read_only, claimed;
  };
  const Case cases[] = {
      {Qt::Key_Delete, Qt::NoModifier, false, true},
      {Qt::Key_Z, Qt::ControlModifier, false, true},
      {Qt::Key_C, Qt::ControlModifier, false, true},
      {Qt::Key_Left, Qt::ShiftModifier, false, true},
      {Qt::Key_O, Qt::ControlModifier, false, false},
      {Qt::Key_Z, Qt::ControlModifier, true, false},
      {Qt::Key_F, Qt::AltModifier, false, false},
  };
  for (const Case& c : cases) {
    w_->Memo().ReadOnly = c.read_only;
    QKeyEvent override(QEvent::ShortcutOverride, c.key, c.mods);
    override.ignore();
    QApplication::sendEvent(w_, &override);
    EXPECT_EQ(override.isAccepted(), c.claimed)
        << QKeySequence(c.key | c.mods).toString().toStdString();
  }
  w_->Memo().ReadOnly = false;
  w_->Memo().SetSelStart(0);
  QTest::keyClick(w_, Qt::Key_Delete);
  EXPECT_EQ(w_->Memo().Text(), "bc");
  QTest::keyClick(w_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w_->Memo().Text(), "abc");
}

TEST_F(ScrivletWidgetTest, TabStaysInTheControlWithWantTabs) {
  Load("ab");
  w_->Memo().SetSelStart(1);
  QTest::keyClick(w_, Qt::Key_Tab);
  EXPECT_TRUE(w_->hasFocus());
  EXPECT_EQ(w_->Memo().Text(), "a\tb");
}

TEST_F(ScrivletWidgetTest, ShiftAltArrowsSelectAColumnWithoutTypingTheirCharacter) {
  w_->Memo().SetOptions(w_->Memo().GetOptions() | zkoBlockSelection);
  Load("abcdef\r\nabcdef");
  w_->Memo().SetSelStart(1);
  QTest::keyClick(w_, Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
  QTest::keyClick(w_, Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
  QTest::keyClick(w_, 'x', Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(w_->Memo().BlockMode());
  EXPECT_EQ(w_->Memo().GetColumnText(), "b\r\nb\r\n");
  EXPECT_EQ(w_->Memo().Text(), "abcdef\r\nabcdef");
}

TEST_F(ScrivletWidgetTest, TheMouseSelectsAndADoubleClickSelectsAWord) {
  Load("MOVWF PORTB\r\nGOTO loop");
  QTest::mouseClick(w_->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(8));
  EXPECT_EQ(w_->Memo().GetSelStart(), 8);
  EXPECT_TRUE(w_->hasFocus());
  QTest::mouseClick(w_->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(15));
  EXPECT_EQ(w_->Memo().SelText(), "RTB\r\nGO");
  QTest::mouseClick(w_->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(2));
  QTest::mouseDClick(w_->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(2));
  EXPECT_EQ(w_->Memo().SelText(), "MOVWF");
}

TEST_F(ScrivletWidgetTest, WheelDeltasBelowANotchAccumulate) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "line\r\n";
  Load(text);
  w_->Memo().MouseWheelFactor = 1;
  const int32_t lh = w_->Memo().LineHeight();
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(20, 20), w_->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w_->viewport(), &e);
  };
  wheel(-60);
  EXPECT_EQ(w_->Memo().VertScroll(), 0);
  wheel(-60);
  EXPECT_EQ(w_->Memo().VertScroll(), lh);
  EXPECT_EQ(w_->verticalScrollBar()->value(), lh);
}

TEST_F(ScrivletWidgetTest, DraggingTheSelectionMovesItAsOneUndoStep) {
  Load("abc def ghi");
  w_->Memo().Select(0, 4);
  QTest::mousePress(w_->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(1));
  QTest::mouseMove(w_->viewport(), PointOf(8));
  QTest::mouseRelease(w_->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(8));
  EXPECT_EQ(w_->Memo().Text(), "def abc ghi");
  EXPECT_EQ(w_->Memo().SelText(), "abc ");
  QTest::keyClick(w_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w_->Memo().Text(), "abc def ghi");
}

TEST_F(ScrivletWidgetTest, TextDroppedFromAnotherControlGoesInAtThePoint) {
  Load("one two");
  QMimeData data;
  data.setText("NEW ");
  const QPoint at = PointOf(4);
  QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w_->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w_->viewport(), &drop);
  EXPECT_EQ(w_->Memo().Text(), "one NEW two");
  EXPECT_EQ(w_->Memo().SelText(), "NEW ");
  w_->Memo().ReadOnly = true;
  QDragEnterEvent refused(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w_->viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

// Characters from other programs are the control's Windows-1252 characters; one it cannot hold
// keeps the whole drop or commit out and is named. (Dropped text once went through Latin-1,
// "€" becoming "?", and a dead key's committed "é" was never typed.)
TEST_F(ScrivletWidgetTest, DroppedAndComposedTextIsTakenAsItsCharactersOrRefusedWhole) {
  char32_t refused = 0;
  w_->OnUnheldCharacter = [&](UnheldCharacter c) { refused = c.character; };
  Load("ab");
  struct Case {
    bool drop;  // else an input method's commit at the caret
    QString text;
    std::string after;
    char32_t refused;
  };
  const Case cases[] = {
      {true, QString::fromUtf16(u"\u00e9\u20ac"),
       "\xE9\x80"
       "ab",
       0},
      {true, QString::fromUtf16(u"x\u4e2d"),
       "\xE9\x80"
       "ab",
       U'\u4e2d'},
      {false, QString::fromUtf16(u"\u00e4"),
       "\xE9\x80"
       "ab\xE4",
       0},
      {false, QString::fromUtf16(u"\u0416"),
       "\xE9\x80"
       "ab\xE4",
       U'\u0416'},
  };
  for (const Case& c : cases) {
    refused = 0;
    if (c.drop) {
      QMimeData data;
      data.setText(c.text);
      const QPoint at = PointOf(0);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w_->viewport(), &enter);
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w_->viewport(), &drop);
    } else {
      w_->Memo().SetSelStart(w_->Memo().CharCount());
      QInputMethodEvent commit;
      commit.setCommitString(c.text);
      QApplication::sendEvent(w_, &commit);
    }
    EXPECT_EQ(w_->Memo().Text(), c.after) << c.text.toStdString();
    EXPECT_EQ(refused, c.refused) << c.text.toStdString();
  }
}

TEST_F(ScrivletWidgetTest, TheRightButtonOpensTheDefaultPopupAndItsItemsRunTheirCommands) {
  Load("abc");
  w_->Memo().Select(0, 3);
  QStringList seen;
  w_->OnInternalPopup = [&](QMenu& menu) {
    for (QAction* a : menu.actions())
      seen << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : "(off)"));
  };
  QTest::mouseClick(w_->viewport(), Qt::RightButton, Qt::NoModifier, PointOf(1));
  ASSERT_NE(w_->DefaultPopup(), nullptr);
  EXPECT_EQ(seen, (QStringList{"&Undo(off)", "&Redo(off)", "-", "Cu&t", "&Copy", "&Paste(off)", "-",
                               "&Select all"}));
  w_->DefaultPopup()->actions()[4]->trigger();  // Copy
  EXPECT_EQ(clipboard_.Text(), "abc");
  w_->DefaultPopup()->hide();
}

TEST_F(ScrivletWidgetTest, ADisplayOnlyControlScrollsWithArrowsAndShowsNoCaret) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "line\r\n";
  Load(text);
  w_->Memo().SetDisplayOnly(true);
  w_->Memo().SetSelStart(2);
  QTest::keyClick(w_, Qt::Key_Down);
  EXPECT_EQ(w_->Memo().VertScroll(), w_->Memo().LineHeight());
  EXPECT_EQ(w_->Memo().GetSelStart(), 2);
  QTest::keyClick(w_, 'x');
  EXPECT_EQ(w_->Memo().GetParagraphText(0), "line");
  w_->UpdateCaret();
  EXPECT_FALSE(w_->CaretShown());
}

TEST_F(ScrivletWidgetTest, ALongSessionOfKeysAndMouseLeavesCtrlESilent) {
  w_->Memo().SetStaticFormat(true);
  Load("start:\tMOVWF PORTB ; set\r\n  loop: GOTO start\r\n");
  std::string errors;
  w_->OnError = [&](const std::string& e) { errors += e; };
  const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,        Qt::Key_Down,
                          Qt::Key_Home,   Qt::Key_End,   Qt::Key_Backspace, Qt::Key_Delete,
                          Qt::Key_Return, Qt::Key_Tab,   Qt::Key_PageDown,  Qt::Key_PageUp,
                          Qt::Key_B,      Qt::Key_Z,     Qt::Key_A,         Qt::Key_Space};
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
  uint32_t seed = 22;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 1500; ++step) {
    if (next() % 5 == 0) {
      const QPoint p(static_cast<int>(next() % 380), static_cast<int>(next() % 150));
      QTest::mouseClick(w_->viewport(), Qt::LeftButton,
                        next() % 3 == 0 ? Qt::ShiftModifier : Qt::NoModifier, p);
    } else {
      QTest::keyClick(w_, keys[next() % std::size(keys)], mods[next() % std::size(mods)]);
    }
  }
  QTest::keyClick(w_, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(errors, "");
  EXPECT_NO_THROW(w_->Memo().SelfTest());
}

// What the viewport is asked to repaint, event by event.
class PaintRecorder : public QObject {
 public:
  std::vector<QRegion> Regions;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      Regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return QObject::eventFilter(object, event);
  }
};

TEST_F(ScrivletWidgetTest, ABlinkOfTheCaretRepaintsTheCaretAndNothingElse) {
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(100);  // a blink every 50 ms
  Load("; " + std::string(20000, 'x') + "\r\nsecond line");
  w_->Memo().SetSelStart(12000);
  w_->Memo().ScrollInView();
  w_->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w_->hasFocus());
  const QRect caret = w_->CaretArea();
  ASSERT_TRUE(w_->viewport()->rect().contains(caret));
  PaintRecorder recorder;
  w_->viewport()->installEventFilter(&recorder);
  QTest::qWait(300);
  w_->viewport()->removeEventFilter(&recorder);
  QApplication::setCursorFlashTime(flash);
  ASSERT_GE(recorder.Regions.size(), 2u) << "the caret blinks";
  for (const QRegion& r : recorder.Regions)
    EXPECT_EQ(r.boundingRect(), caret) << "a blink repaints the caret's rectangle only";
}

}  // namespace
}  // namespace scrivlet::gui
