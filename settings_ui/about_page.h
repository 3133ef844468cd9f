// The last page of the settings notebook: product name, version, terms and contact lines, all
// in its template.
#pragma once

#include "settings_ui/notebook_page.h"
#include "settings_ui/resources/settings_dialog_ids.h"

namespace quorvex {

class AboutPage : public NotebookPage {
 public:
  AboutPage(WindowObject* notebook, HMODULE module)
      : NotebookPage(notebook, module, ID_ABOUT_PAGE, IDS_ABOUT_TAB) {}
};

}  // namespace quorvex
