#include "workbench/gui/file_dialog_filter.h"

#include <QStringList>
#include <vector>

#include "platform/text.h"
#include "services/gui/text.h"

namespace gui {

QString FileDialogFilter(const std::string& table_filter) {
  QStringList filters;
  QString all_files;
  std::vector<std::string> parts;
  std::string part;
  for (char c : table_filter + "|") {
    if (c != '|') {
      part += c;
      continue;
    }
    parts.push_back(part);
    part.clear();
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    // A mask lists its patterns with ";"; the dialog takes them apart at blanks.
    QStringList patterns;
    for (const QString& mask : ToQt(parts[i + 1]).split(';', Qt::SkipEmptyParts)) {
      if (mask == "*.*") {
        patterns << "*";
        continue;
      }
      patterns << mask;
      if (mask.toLower() != mask) patterns << mask.toLower();
    }
    if (auto open = description.find('('); open != std::string::npos) description.erase(open);
    const QString filter =
        ToQt(std::string(platform::TrimBlanks(description))) + " (" + patterns.join(' ') + ")";
    // The two tables' filters both end in "All Files": offer it once, last.
    if (patterns == QStringList{"*"}) {
      all_files = filter;
    } else {
      filters << filter;
    }
  }
  if (!all_files.isEmpty()) filters << all_files;
  return filters.join(";;");
}

}  // namespace gui
