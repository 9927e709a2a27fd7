#pragma once

// What both programs say of a failure in their failure box (MainWindow, common/win/main_window.h). Where the
// system has a message for the failure, it follows on a line of its own.
namespace common {

// A failure that no handler of the window expected; the program goes on.
inline constexpr wchar_t kUnexpectedFailureText[] =
    L"予期しないエラーが発生しました。直前の操作は完了していない可能性があります。";

// The window could not be made; the program ends.
inline constexpr wchar_t kWindowCreationFailureText[] = L"ウィンドウを作成できないため、終了します。";

}  // namespace common
