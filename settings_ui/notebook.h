// A notebook whose pages are NotebookPage objects: turning away from a page that cannot be left,
// or to one that cannot be entered, is refused.
#pragma once

#include <memory>
#include <string>

#include "settings_ui/control.h"
#include "settings_ui/notebook_page.h"

namespace quorvex {

class Notebook : public Control {
 public:
  // pageStyle: the BKA_* style every inserted page gets.
  Notebook(WindowObject* parent, Attributes attributes, USHORT pageStyle)
      : Control(parent, attributes), pageStyle_(pageStyle) {}

  // Loads the page as a child of the notebook and adds it last with its tab text; the notebook
  // owns it. The page id, or 0 when it cannot be added.
  ULONG InsertPage(std::unique_ptr<NotebookPage> page, const std::string& tabText);
  ULONG FirstPageId() const;
  ULONG NextPageId(ULONG pageId) const;
  ULONG TopPageId() const;
  HWND PageWindow(ULONG pageId) const;
  NotebookPage* Page(ULONG pageId) const;
  void SetTabText(ULONG pageId, const std::string& text);
  // tabs: BKA_MAJORTAB or BKA_MINORTAB.
  void SetTabDimensions(LONG width, LONG height, USHORT tabs);
  void SetPageBackground(LONG color);
  // Turns to the page at the index (0 for the first), entering it; false when there is none or
  // it is refused.
  bool TurnToPage(int index);

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnPageSelectPending(MessageRecord& message);

 private:
  ULONG QueryPageId(ULONG pageId, USHORT which) const;

  USHORT pageStyle_;
};

}  // namespace quorvex
