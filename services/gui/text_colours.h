#pragma once
// The windows that draw text in colours of their own (the editors, the list, code and watch
// windows) draw it on a page of their own, whatever the desktop's theme: the configured
// colours (dark green comments, blue keywords, a yellow error line) are chosen for a light
// page and would be barely readable on a dark theme's background.

class QWidget;

namespace gui {

// Black text on white, white on dark blue where selected; the rest of the window (its frame,
// its scroll bars) keeps the theme's colours.
void UseTextPageColours(QWidget& view);

}  // namespace gui
