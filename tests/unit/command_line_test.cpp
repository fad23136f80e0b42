// The command line of a Windows program: each table row's arguments, joined, give the expected line
// (what CommandLineToArgvW splits back as they were); on Windows the real CommandLineToArgvW splits
// it back too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// One case, used in both directions: `args`, program name first, is the input to the join and, on
// Windows, also the result expected from splitting `line`. `what` only labels a failure.
struct Row {
    const char* what;
    std::vector<std::u16string> args;
    std::u16string line;
};

// The literals are C++-escaped, so count the backslashes after unescaping. In "backslashes before
// a quote" the argument holds two, then a quote: the two double to four and a fifth escapes the
// quote. A trailing backslash doubles only where a closing quote follows it.
const Row kRows[] = {
    {"plain words", {u"prog.exe", u"abc", u"-x"}, u"prog.exe abc -x"},
    {"a blank", {u"prog.exe", u"a b"}, u"prog.exe \"a b\""},
    {"a tab", {u"prog.exe", u"a\tb"}, u"prog.exe \"a\tb\""},
    {"empty arguments", {u"prog.exe", u"", u"x", u""}, u"prog.exe \"\" x \"\""},
    {"quotes inside", {u"prog.exe", u"say \"hi\""}, u"prog.exe \"say \\\"hi\\\"\""},
    {"a lone quote", {u"prog.exe", u"\""}, u"prog.exe \"\\\"\""},
    {"backslashes not before a quote stay",
     {u"prog.exe", u"C:\\dir\\f.txt", u"\\\\server\\share"},
     u"prog.exe C:\\dir\\f.txt \\\\server\\share"},
    {"a trailing backslash, unquoted", {u"prog.exe", u"C:\\dir\\"}, u"prog.exe C:\\dir\\"},
    {"a trailing backslash before the closing quote",
     {u"prog.exe", u"C:\\my dir\\"},
     u"prog.exe \"C:\\my dir\\\\\""},
    {"backslashes before a quote", {u"prog.exe", u"a\\\\\"b"}, u"prog.exe \"a\\\\\\\\\\\"b\""},
    {"backslashes before a blank", {u"prog.exe", u"a\\ b\\\\"}, u"prog.exe \"a\\ b\\\\\\\\\""},
    {"characters a shell would take",
     {u"prog.exe", u"*", u"%PATH%", u"a&b|c", u"$HOME"},
     u"prog.exe * %PATH% a&b|c $HOME"},
    {"Japanese", {u"prog.exe", u"日本語 の 図面", u"ｶﾅ", u"表"}, u"prog.exe \"日本語 の 図面\" ｶﾅ 表"},
    {"a program name with a blank",
     {u"C:\\Program Files\\py\\python.exe", u"f.py"},
     u"\"C:\\Program Files\\py\\python.exe\" f.py"},
    {"a plain program name", {u"C:\\tools\\x.exe"}, u"C:\\tools\\x.exe"},
};

TEST(WindowsCommandLine, BuildsTheLineThatSplitsBackIntoTheArguments) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(platform::WindowsCommandLine(row.args), row.line);
#ifdef _WIN32
        int n = 0;
        // Splits the table's own line, not the function's result, so a wrong expectation shows up
        // too. The casts rely on wchar_t being 16 bits wide on Windows.
        wchar_t** argv = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(row.line.c_str()), &n);
        // Fatal, since the loop below would read through a null pointer.
        ASSERT_NE(argv, nullptr);
        std::vector<std::u16string> back;
        for (int i = 0; i < n; ++i) back.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
        // One block holds the pointers and their strings, so they are copied into `back` before
        // this frees it.
        LocalFree(argv);
        EXPECT_EQ(back, row.args);
#endif
    }
}

}  // namespace
