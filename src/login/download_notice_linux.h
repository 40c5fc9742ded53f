// Linux: the small skinned notice at the bottom of a launcher window that tells where a download
// went, or why it failed, and goes away by itself.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace download_notice {

// How long a notice stays.
constexpr unsigned kShownSeconds = 6;

// Shows `line1` and `line2` on `window`'s surface above the page, in place of a notice shown
// before. With a `folder`, a click on the notice opens it; any click closes the notice.
void Show(GtkWidget* window, const std::wstring& line1, const std::wstring& line2, const std::string& folder);

}  // namespace download_notice
