#pragma once
// The file dialogs' filters from the string tables' form, "Source Files (*.SRC)|*.SRC|All
// Files (*.*)|*.*", to the form the Qt file dialog takes.

#include <QString>
#include <string>

namespace gui {

// Extensions compare without regard to case here as on the system the filters were written
// for: a mask in capitals is offered in small letters too. "All Files" comes once, last.
QString FileDialogFilter(const std::string& table_filter);

}  // namespace gui
