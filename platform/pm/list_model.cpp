/*
 * Keeps the items, selection and top index that list boxes and combo box lists share. ListMessage
 * answers LM_* messages on such a model and returns nothing for any other message. Its owner then
 * repaints or settles as it sees fit. The callback it is given runs on selection requests, so the
 * owner can scroll and notify. Insertions and deletions shift the stored selection so that it
 * keeps naming the same item.
 */
#include "platform/pm/list_model.h"

#include <algorithm>
#include <cstring>

namespace pm {
namespace {

bool Valid(const ListModel& list, LONG index) {
  return index >= 0 && index < LONG(list.items.size());
}

// LIT_END appends; the sort orders insert before the first item that sorts after the text.
LONG Insert(ListModel& list, SHORT where, const std::string& text) {
  auto& items = list.items;
  LONG index = LONG(items.size());
  if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
    auto place = std::find_if(items.begin(), items.end(), [&](const ListItem& item) {
      // Ascending order places new text after existing equal texts. Inserting "b" into "a", "c"
      // puts it at index 1.
      return where == LIT_SORTASCENDING ? item.text > text : item.text < text;
    });
    index = LONG(place - items.begin());
  } else if (where >= 0 && where < LONG(items.size())) {
    // LIT_END and every other index outside the list append.
    index = where;
  }
  items.insert(items.begin() + index, ListItem{text, 0});
  // A selected item at or after the insertion point moved down one place.
  if (list.selection >= index) ++list.selection;
  return index;
}

}  // namespace

std::optional<MRESULT> ListMessage(ListModel& list, ULONG msg, MPARAM mp1, MPARAM mp2,
                                   const std::function<void()>& selected) {
  auto& items = list.items;
  // The item index is the signed low short of mp1 for every LM message.
  auto index = LONG(SHORT(SHORT1FROMMP(mp1)));
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return MRFROMSHORT(items.size());
    case LM_INSERTITEM: {
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      return MRFROMSHORT(Insert(list, SHORT(index), text != nullptr ? text : ""));
    }
    case LM_DELETEITEM:
      // An invalid index deletes nothing, and the answer is still the item count.
      if (Valid(list, index)) {
        items.erase(items.begin() + index);
        // Deleting the selected item clears the selection; deleting one above it shifts the
        // selection up.
        if (list.selection == index)
          list.selection = LIT_NONE;
        else if (list.selection > index)
          --list.selection;
      }
      return MRFROMSHORT(items.size());
    case LM_DELETEALL:
      items.clear();
      list.selection = LIT_NONE;
      list.top = 0;
      return MRFROMLONG(TRUE);
    case LM_SELECTITEM: {
      bool select = SHORT1FROMMP(mp2) != 0;
      // Deselecting with LIT_NONE clears the selection and calls back only if there was one.
      if (index == LIT_NONE && !select) {
        bool had = list.selection != LIT_NONE;
        list.selection = LIT_NONE;
        if (had) selected();
        return MRFROMLONG(TRUE);
      }
      if (!Valid(list, index)) return MRFROMLONG(FALSE);
      // Deselecting an item that is not selected keeps the current selection, yet the callback
      // still runs for every valid index.
      LONG now = select ? index : (list.selection == index ? LIT_NONE : list.selection);
      list.selection = now;
      selected();
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION:
      // Single selection: the first selected item after the given one.
      return MRFROMSHORT(index == LIT_FIRST || list.selection > index ? list.selection : LIT_NONE);
    case LM_QUERYITEMTEXTLENGTH:
      return MRFROMSHORT(Valid(list, index) ? LONG(items[size_t(index)].text.size()) : LIT_ERROR);
    case LM_QUERYITEMTEXT: {
      auto* buffer = static_cast<PCHAR>(PVOIDFROMMP(mp2));
      size_t room = SHORT2FROMMP(mp1);
      if (!Valid(list, index) || buffer == nullptr || room == 0) return MRFROMSHORT(0);
      const std::string& text = items[size_t(index)].text;
      // At most room - 1 characters are copied, and a terminator follows. With room 4, "hello"
      // gives "hel" and the answer 3.
      size_t length = std::min(text.size(), room - 1);
      std::memcpy(buffer, text.data(), length);
      buffer[length] = '\0';
      return MRFROMSHORT(length);
    }
    case LM_SETITEMTEXT: {
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      if (!Valid(list, index)) return MRFROMLONG(FALSE);
      items[size_t(index)].text = text != nullptr ? text : "";
      return MRFROMLONG(TRUE);
    }
    case LM_SETITEMHANDLE:
      if (!Valid(list, index)) return MRFROMLONG(FALSE);
      items[size_t(index)].handle = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case LM_QUERYITEMHANDLE:
      return MRFROMLONG(Valid(list, index) ? items[size_t(index)].handle : 0);
    case LM_SEARCHSTRING: {
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      for (size_t i = 0; text != nullptr && i < items.size(); ++i)
        if (items[i].text == text) return MRFROMSHORT(i);
      return MRFROMSHORT(LIT_NONE);
    }
    case LM_SETTOPINDEX:
      // An invalid index keeps the current top.
      list.top = Valid(list, index) ? index : list.top;
      return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX:
      return MRFROMSHORT(items.empty() ? LIT_NONE : list.top);
    case LM_SETITEMHEIGHT:
      // Accepted, but the model stores no height.
      return MRFROMLONG(TRUE);
    default:
      return std::nullopt;
  }
}

}  // namespace pm
