// An open page: a page window with one child window per EMBED and a plug-in instance in each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/browser_instance.h"
#include "browser/page.h"
#include "browser/plugin_host.h"

namespace minibrowser {

class PageSession {
 public:
  // Opens the page: makes its window and instances and delivers their src files.
  PageSession(PluginHost& host, const Page& page, int& nextInstanceNumber);
  // Closing the page destroys its instances and windows.
  ~PageSession();
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  HWND Window() const { return window_; }
  const std::vector<std::unique_ptr<BrowserInstance>>& Instances() const { return instances_; }

 private:
  void Embed(PluginHost& host, const minibrowser::Embed& embed, LONG top, int number);

  std::string path_;
  HWND window_ = NULLHANDLE;
  std::vector<std::unique_ptr<BrowserInstance>> instances_;
};

}  // namespace minibrowser
