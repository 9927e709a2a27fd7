#pragma once
// Recording stand-ins for the chooser's window, message boxes and shell. They share one
// event log so that tests can check the order in which things happen.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chooser/logic/chooser_ports.h"

namespace chooser::testing {

using EventLog = std::vector<std::wstring>;

class FakeView : public ChooserView {
 public:
  FakeView(EventLog& log, std::wstring fileName) : caption(std::move(fileName)), log_(log) {}

  std::wstring FileNameCaption() const override { return caption; }
  void SetPrompt(const std::wstring& text) override {
    prompt = text;
    log_.push_back(L"prompt");
  }
  void Close() override {
    log_.push_back(L"close");
    if (failClose) throw std::runtime_error("close failed");
    ++closes;
  }

  std::wstring caption;
  std::wstring prompt = L"選択肢を選び、[反映/起動/再起動(S)]をクリックしてください";
  int closes = 0;
  bool failClose = false;

 private:
  EventLog& log_;
};

class FakeDialogs : public ChooserDialogs {
 public:
  explicit FakeDialogs(EventLog& log) : log_(log) {}

  void ShowMessage(const std::wstring& text) override {
    log_.push_back(L"message");
    messages.push_back(text);
    if (failingMessages > 0) {
      --failingMessages;
      throw std::runtime_error("message box failed");
    }
  }
  void ShowLaunchFailure() override {
    log_.push_back(L"launch failure");
    ++launchFailures;
  }

  std::vector<std::wstring> messages;  // every text shown, a failing one included
  int launchFailures = 0;
  int failingMessages = 0;  // how many of the next messages throw after being recorded

 private:
  EventLog& log_;
};

class FakeShell : public Shell {
 public:
  explicit FakeShell(EventLog& log) : log_(log) {}

  std::uintptr_t Execute(const ShellRequest& request) override {
    log_.push_back(L"shell");
    requests.push_back(request);
    if (fail) throw std::runtime_error("shell failed");
    return result;
  }

  std::vector<ShellRequest> requests;
  std::uintptr_t result = 42;
  bool fail = false;

 private:
  EventLog& log_;
};

}  // namespace chooser::testing
