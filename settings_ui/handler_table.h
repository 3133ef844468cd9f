// Handlers chosen by key: each class has a table of its own that also searches its base classes.
#pragma once

#include <span>

#include "settings_ui/message_record.h"

namespace quorvex {

class WindowObject;
using MessageHandler = void (WindowObject::*)(MessageRecord&);

struct HandlerEntry {
  ULONG key;
  MessageHandler handler;
};

struct HandlerTable {
  const HandlerTable* base;
  std::span<const HandlerEntry> entries;

  // The handler of the nearest class that has one for the key, or null.
  MessageHandler Find(ULONG key) const {
    for (const HandlerTable* table = this; table != nullptr; table = table->base) {
      for (const HandlerEntry& entry : table->entries) {
        if (entry.key == key) return entry.handler;
      }
    }
    return nullptr;
  }
};

// An entry for a handler of a class derived from WindowObject.
template <class Class>
inline HandlerEntry On(ULONG key, void (Class::*handler)(MessageRecord&)) {
  return {key, static_cast<MessageHandler>(handler)};
}

}  // namespace quorvex
