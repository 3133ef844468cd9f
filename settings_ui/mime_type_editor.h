#pragma once
#include "dialog.h"
#include "plugin_record.h"
namespace quorvex {
class MimeTypeEditor : public Dialog {
 public:
  MimeTypeEditor(WindowObject* parent, HMODULE module, PluginRecord&)
      : Dialog(parent, module, 2101) {}
};
}  // namespace quorvex
