// Printing through QPrinter into a PDF file: a highlighted source in two columns with a
// header and line numbers, and an unwritable file reported with the document still ended.

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QPrinter>
#include <QTemporaryDir>
#include <sstream>

#include "editor_control/gui/qt_print_target.h"
#include "editor_control/gui/qt_text_measurer.h"
#include "editor_control/printer.h"

namespace scrivlet::gui {
namespace {

class PdfPrintTest : public ::testing::Test {
 protected:
  QFont font_{"DejaVu Sans Mono", 10};
  QtTextMeasurer screen_{font_, font_};
  TScrivlet memo_;
  TScrivletPrinter printer_;
  QTemporaryDir dir_;
  QPrinter pdf_{QPrinter::HighResolution};
  void SetUp() override {
    memo_.SetMeasurer(&screen_);
    memo_.Keywords.AddKeyword("MOVWF", kWholeWord, kStyleBold, 1, 0, kNoColor, 0x800000);
    memo_.StartStopKeys.AddStartStopKey(";", "", 0, 0, 2, 0, kNoColor, 0x008000, true);
    std::string text;
    for (int i = 0; i < 300; ++i)
      text += "loop" + std::to_string(i) + ":\tMOVWF\tPORTB\t; line " + std::to_string(i) + "\r\n";
    std::istringstream in(text);
    memo_.LoadFromStream(in);
    printer_.SetMemoToPrint(&memo_);
    pdf_.setResolution(300);
    pdf_.setOutputFormat(QPrinter::PdfFormat);
  }
};

TEST_F(PdfPrintTest, AHighlightedSourceInTwoColumnsWithHeaderAndNumbersBecomesItsPages) {
  pdf_.setOutputFileName(dir_.filePath("out.pdf"));
  QtPrintTarget target(pdf_, font_, font_);
  printer_.SetColumns(2);
  printer_.LineNumbers = true;
  printer_.Header = "blink.src page {p}";
  const std::string before = memo_.Text();
  const int32_t pages = printer_.PageCount(target);
  EXPECT_GT(pages, 1);
  int progress = 0;
  printer_.OnProgress = [&](TScrivletPrinter&) { ++progress; };
  printer_.Print(target);
  EXPECT_EQ(progress, pages + 1);
  EXPECT_EQ(memo_.Text(), before);
  QFile file(dir_.filePath("out.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // Every page object, and only those, is "/Type /Page" not followed by "s".
  int found = 0;
  for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0;
       at = bytes.indexOf("/Type /Page", at + 1))
    found += bytes.mid(at + 11, 1) != "s";
  EXPECT_EQ(found, pages);
}

TEST_F(PdfPrintTest, AFileThatCannotBeWrittenIsReportedAndTheRunStillEnds) {
  pdf_.setOutputFileName(dir_.filePath("no/such/folder/out.pdf"));
  QtPrintTarget target(pdf_, font_, font_);
  int progress = 0;
  printer_.OnProgress = [&](TScrivletPrinter&) { ++progress; };
  EXPECT_THROW(printer_.Print(target), EPrinterError);
  EXPECT_EQ(printer_.CurrentPage(), -1);
  EXPECT_EQ(progress, 1) << "the final progress after the failed start";
}

}  // namespace
}  // namespace scrivlet::gui
